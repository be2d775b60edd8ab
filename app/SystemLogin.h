#pragma once

#include "app/SystemPassword.h"
#include "platform/WindowRef.h"

#include <QDialog>
#include <QElapsedTimer>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;

// The login dialog: checks the system password at start-up and at every switch
// of the data source, and logs in by itself when automatic login is on.
class TfrmSystemLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSystemLogin(QWidget *parent = nullptr);

    void bbnLoginClick();
    void bbnChangePasswordClick();

    // At start-up the dialog shows before the data are open (the share check
    // decides how they are opened): until they are, only 取消 answers, and the
    // settings' part of the showing waits. The automatic login still comes 500 ms
    // after the showing, or at once when the data came later than that.
    void setDataPending(bool pending);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setControlsEnabled(bool enabled);
    void applyLoginSettings(int autologinDelay);

    QLineEdit *edtPassword;
    QPushButton *bbnLogin;
    QPushButton *bbnCancel;
    QPushButton *bbnChangePassword;
    QCheckBox *cbxAutologin;
    QTimer *tmrAutologin;
    bool m_loggingIn = false;
    bool m_dataPending = false;
    SystemPassword::AheadCheck m_aheadCheck;
    QElapsedTimer m_shown;
};

inline TWindowRef<TfrmSystemLogin> frmSystemLogin;
