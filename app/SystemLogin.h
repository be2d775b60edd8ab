#pragma once

#include <QDialog>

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

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setControlsEnabled(bool enabled);

    QLineEdit *edtPassword;
    QPushButton *bbnLogin;
    QPushButton *bbnCancel;
    QPushButton *bbnChangePassword;
    QCheckBox *cbxAutologin;
    QTimer *tmrAutologin;
    bool m_loggingIn = false;
};

inline TfrmSystemLogin *frmSystemLogin = nullptr;
