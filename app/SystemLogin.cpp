/*
 * Builds the login dialog and runs its password check. Each showing clears the field and, unless
 * the data are still pending, applies the stored automatic-login setting. With that setting on,
 * the controls lock, the stored password fills the field, a check of it starts in advance, and a
 * single-shot timer later presses Login. setDataPending releases a held showing and shortens the
 * timer by the time already shown. bbnLoginClick checks the password, stores the automatic-login
 * password when the box is ticked, and accepts only on success.
 */
#include "app/SystemLogin.h"

#include "app/ChangeSystemPassword.h"
#include "app/MainWindow.h"
#include "app/SystemPassword.h"

#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "common/ProductBanner.h"
#include "common/ProductInfo.h"
#include "data/SystemSettings.h"
#include "platform/ProgramFolder.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmSystemLogin::TfrmSystemLogin(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , edtPassword(new QLineEdit(this))
    , bbnLogin(new QPushButton(QStringLiteral("登录(&L)"), this))
    , bbnCancel(new QPushButton(QStringLiteral("取消(&C)"), this))
    , bbnChangePassword(new QPushButton(QStringLiteral("修改口令(&M)"), this))
    , cbxAutologin(new QCheckBox(QStringLiteral("下次启动时使用这个口令自动登录"), this))
    , tmrAutologin(new QTimer(this))
{
    setObjectName(QStringLiteral("frmSystemLogin"));
    setWindowTitle(QStringLiteral("登录系统......"));

    QLabel *header = CreateProductBanner(this);

    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    auto *passwordLabel = new QLabel(QStringLiteral("登录口令(&P)："), this);
    passwordLabel->setBuddy(edtPassword);
    bbnLogin->setObjectName(QStringLiteral("bbnLogin"));
    bbnLogin->setDefault(true);
    bbnCancel->setObjectName(QStringLiteral("bbnCancel"));
    bbnChangePassword->setObjectName(QStringLiteral("bbnChangePassword"));
    cbxAutologin->setObjectName(QStringLiteral("cbxAutologin"));
    tmrAutologin->setObjectName(QStringLiteral("tmrAutologin"));
    // Each start below passes its own delay, which replaces this interval.
    tmrAutologin->setInterval(500);
    tmrAutologin->setSingleShot(true);

    connect(bbnLogin, &QPushButton::clicked, this, &TfrmSystemLogin::bbnLoginClick);
    connect(bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bbnChangePassword, &QPushButton::clicked, this,
            &TfrmSystemLogin::bbnChangePasswordClick);
    // The timer presses Login through the same method as a click, so it passes the same re-entry
    // guard and checks.
    connect(tmrAutologin, &QTimer::timeout, this, [this] {
        tmrAutologin->stop();
        bbnLoginClick();
    });

    auto *form = new QHBoxLayout;
    form->addWidget(passwordLabel);
    form->addWidget(edtPassword, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bbnChangePassword);
    buttons->addStretch();
    buttons->addWidget(bbnLogin);
    buttons->addWidget(bbnCancel);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(18, 14, 18, 14);
    body->addLayout(form);
    body->addWidget(cbxAutologin);
    body->addSpacing(8);
    body->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addLayout(body);
    // The dialog is as wide as the banner picture, 420 when the banner has none; the height comes
    // from the layout.
    const QPixmap picture = header->pixmap();
    setFixedSize(picture.isNull() ? 420 : picture.width(), sizeHint().height());

    // Enter logs in; Esc does nothing here, only Cancel or the close box cancel.
    DialogKeys::install(this, bbnLogin, DialogKeys::EscapeIgnored);
}

namespace {
constexpr int AutologinMilliseconds = 500;
}

void TfrmSystemLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // setDataPending measures the wait already spent from this moment.
    m_shown.start();
    edtPassword->clear();
    edtPassword->setFocus();
    edtPassword->selectAll();
    // A timer left from an earlier showing is stopped, so no login fires before the data are open.
    if (m_dataPending) {
        tmrAutologin->stop();
        setControlsEnabled(false);
        bbnCancel->setEnabled(true);
        return;
    }
    applyLoginSettings(AutologinMilliseconds);
}

void TfrmSystemLogin::setDataPending(bool pending)
{
    // Only a change from pending to not pending counts; while hidden, the next showEvent applies
    // the settings instead.
    const bool arrived = m_dataPending && !pending;
    m_dataPending = pending;
    if (!arrived || !isVisible())
        return;
    setControlsEnabled(true);
    edtPassword->setFocus();
    // Example: data arriving 200 ms after the showing give a 300 ms delay; data arriving after 800
    // ms give 0, so the login runs on the next timer pass.
    applyLoginSettings(qMax(0, AutologinMilliseconds - int(m_shown.elapsed())));
}

void TfrmSystemLogin::applyLoginSettings(int autologinDelay)
{
    cbxAutologin->setChecked(Settings.AHAutologin);
    if (Settings.AHAutologin) {
        setControlsEnabled(false);
        edtPassword->setText(Settings.AHAutologinPassword);
        // The hashing takes the better part of the wait: it runs meanwhile.
        m_aheadCheck.start(Settings.AHAutologinPassword);
        tmrAutologin->start(autologinDelay);
    } else {
        tmrAutologin->stop();
    }
}

void TfrmSystemLogin::setControlsEnabled(bool enabled)
{
    for (QWidget *control :
         {static_cast<QWidget *>(bbnLogin), static_cast<QWidget *>(bbnChangePassword),
          static_cast<QWidget *>(bbnCancel), static_cast<QWidget *>(cbxAutologin),
          static_cast<QWidget *>(edtPassword)})
        control->setEnabled(enabled);
}

void TfrmSystemLogin::bbnLoginClick()
{
    // A second press while a check runs, from the timer or a message box's loop, is dropped.
    if (m_loggingIn)
        return;
    m_loggingIn = true;
    setControlsEnabled(false);
    bool right = false;
    // checked tells whether the check could run at all; right tells whether the password matched.
    // The check started in applyLoginSettings is handed in.
    const Result checked = SystemPassword::check(edtPassword->text(), &right, &m_aheadCheck);
    bool loggedIn = false;
    if (!checked) {
        ShowErrorMessage(checked.error());
    } else if (!right) {
        ShowPlainMessage(SystemPassword::WrongPasswordMessage);
    } else if (cbxAutologin->isChecked()) {
        if (const Result stored = StoreAutoLogin(edtPassword->text()); !stored)
            ShowErrorMessage(stored.error());
        else
            loggedIn = true;
    } else {
        loggedIn = true;
    }
    setControlsEnabled(true);
    edtPassword->setFocus();
    m_loggingIn = false;
    if (loggedIn)
        accept();
    else
        edtPassword->selectAll(); // the next attempt replaces the refused text
}

void TfrmSystemLogin::bbnChangePasswordClick()
{
    // Centred on the main form when there is one (the data-source switch), else on the login.
    TfrmChangeSystemPassword dialog(frmMain ? static_cast<QWidget *>(frmMain) : this);
    dialog.exec();
}
