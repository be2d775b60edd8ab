#pragma once

#include "platform/Result.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RasDialer;
class TRasDialStatus;

// The dial-up dialog: picks a NetworkManager dial-up entry and dials it with the
// user name and password of the two edits. A connection dialled from here is
// hung up when the dialog goes. The entries are read once it shows, the user
// name and password of an entry when it is chosen; while nmcli is asked, lblQuery
// says so and only 取消 answers, which stops the query.
class TfrmRasCall : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRasCall(QWidget *parent = nullptr);
    ~TfrmRasCall() override;

    QComboBox *cmbConnection;
    QLineEdit *edtUserName;
    QLineEdit *edtPassword;
    QPushButton *btnDial;
    QPushButton *btnCancel;
    QPushButton *btnProperty;
    QLabel *lblQuery;

    RasDialer *dialer() const { return m_dialer; }
    TRasDialStatus *statusWindow() const { return m_status; }
    // The entries have been read, and the first one's user name and password.
    bool entriesRead() const { return m_entriesRead; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadEntries();
    void entriesListed(const Result &listed, const QStringList &names);
    void cmbConnectionChange();
    void refreshEdits();
    void btnPropertyClick();
    void btnDialClick();
    void updateCommands();
    void showQuerying(bool querying);

    RasDialer *m_dialer;
    TRasDialStatus *m_status = nullptr;
    bool m_entriesRead = false;
    bool m_loadStarted = false;
};

// Opens the dial-up dialog modally and frees it afterwards.
void OpenRasCall(QWidget *parent = nullptr);
void RegisterRasCallCommand();
