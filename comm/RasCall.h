#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RasDialer;
class TRasDialStatus;

// The dial-up dialog: picks a NetworkManager dial-up entry and dials it with the
// user name and password of the two edits. A connection dialled from here is
// hung up when the dialog goes.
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

    RasDialer *dialer() const { return m_dialer; }
    TRasDialStatus *statusWindow() const { return m_status; }

private:
    void loadEntries();
    void cmbConnectionChange();
    void refreshEdits();
    void btnPropertyClick();
    void btnDialClick();
    void updateCommands();

    RasDialer *m_dialer;
    TRasDialStatus *m_status = nullptr;
};

// Opens the dial-up dialog modally and frees it afterwards.
void OpenRasCall(QWidget *parent = nullptr);
void RegisterRasCallCommand();
