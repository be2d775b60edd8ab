#pragma once

#include "platform/Result.h"
#include "platform/WindowRef.h"

#include <QByteArray>
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class FolderShare;
class QTcpSocket;
class TfrmNethoodListView;

// "注册我的商务数据": shares the own Database folder and registers it with the
// server named in edtComputer over TCP; the server's reply closes the window.
class TfrmRegisterInServer : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRegisterInServer(QWidget *parent = nullptr);

    void btnPreviewClick();
    void btnRegisterClick();

    // This machine's name as the sockets layer reports it; tests name another.
    static void setLocalHostNameProvider(std::function<QString()> provider);
    // Runs after a share was made: the own data's connections are reopened in
    // the rollback journal that a shared file needs.
    std::function<void()> onShared;

    QLineEdit *edtComputer = nullptr;
    QLineEdit *edtUserName = nullptr;
    QPushButton *btnPreview = nullptr;
    QPushButton *btnRegister = nullptr;
    QPushButton *btnClose = nullptr;
    QTcpSocket *ClientSocket1 = nullptr;

private:
    void shareFinished(const Result &shared);
    void setControlsEnabled(bool enabled);
    void ClientSocket1Connect();
    void ClientSocket1Read();
    void ClientSocket1Error();

    QByteArray m_pending;
    // The server and message of the registration whose share is being made.
    QString m_server;
    QByteArray m_message;
    FolderShare *m_share;
    TfrmNethoodListView *m_nethood = nullptr;
};

inline TWindowRef<TfrmRegisterInServer> frmRegisterInServer;
