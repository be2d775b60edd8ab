#pragma once

#include "exchange/RegisteredClients.h"
#include "platform/WindowRef.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class RegistrationServer;

// "客户端管理器": the registered clients; while it is open the registration
// server listens and adds the clients that register. Closing writes the list.
class TfrmRegisteredClientList : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRegisteredClientList(QWidget *parent = nullptr);

    void FormShow();
    void BitBtn2Click(); // deletes the selected clients
    void done(int result) override;

    // The rows as caption=path pairs, a repeated caption once.
    RegisteredClientList clients() const;
    QString statusText() const;

    QTreeWidget *lvwClientList = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QPushButton *BitBtn3 = nullptr;
    QStatusBar *sbrRegister = nullptr;
    RegistrationServer *ServerSocket1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void addRow(const QString &caption, const QString &path);
    void ServerSocket1Registered(const QString &caption, const QString &path);

    QLabel *m_statusPanel = nullptr;
};

inline TWindowRef<TfrmRegisteredClientList> frmRegisteredClientList;
