/*
 * Options dialog that fills its controls from each settings group on the main connection when
 * built. On OK it writes the groups back in turn and then asks the side panel to reload. Tabs are
 * ordered and found by their integer "optionsPage" property. The SMTP test runs on a QThread that
 * holds only copies of the account and a shared client. Its result comes back through a queued
 * call guarded by a QPointer. The thread is waited on and freed there, or in the destructor.
 * OpenSystemOption keeps one dialog at a time through frmSystemOption.
 */
#include "app/SystemOption.h"
#include "app/SystemOptionEnvelope.h"
#include "app/SystemOptionSender.h"

#include "app/AreaOptionsPage.h"
#include "app/KeywordOptionsPage.h"

#include "ui_SystemOption.h"

#include "activities/SidePanel.h"
#include "activities/SuspendedWindow.h"
#include "comm/FaxDevice.h"
#include "comm/SmsService.h"
#include "comm/SmtpClient.h"
#include "common/DialogKeys.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/NetworkState.h"
#include "data/DataModule.h"
#include "data/OptionsSettings.h"
#include "print/PrintLetterStore.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>
#include <QThread>

namespace {

const QString OptionsPageProperty = QStringLiteral("optionsPage");

QList<QRadioButton *> radios(const QGroupBox *group)
{
    // Direct children in the order findChildren returns them; the indices saved and loaded below
    // count in that order.
    return group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
}

// The checked item's index, 0 when none is checked.
int radioIndex(const QGroupBox *group)
{
    const QList<QRadioButton *> items = radios(group);
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->isChecked())
            return i;
    }
    return 0;
}

// Checks the item; an index outside the group checks none.
void setRadioIndex(QGroupBox *group, int index)
{
    const QList<QRadioButton *> items = radios(group);
    // Exclusivity is off while setting, so every item can end unchecked. Example: index 5 in a
    // group of three checks none, and radioIndex then reads 0, which is what a later save writes.
    for (QRadioButton *item : items)
        item->setAutoExclusive(false);
    for (int i = 0; i < items.size(); ++i)
        items.at(i)->setChecked(i == index);
    for (QRadioButton *item : items)
        item->setAutoExclusive(true);
}

} // namespace

TfrmSystemOption::TfrmSystemOption(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmSystemOption>())
    , m_internetCheck(IsInternetConnected)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmSystemOption"));
    m_letterSenderPage = new TLetterSenderPage(this);
    m_letterPrintPage = new TLetterPrintPage(m_letterSenderPage, this);
    // Insertion order does not matter here: insertPage places each page by its index.
    insertPage(m_letterPrintPage, QStringLiteral("信封打印"), opPrintLetter);
    insertPage(m_letterSenderPage, QStringLiteral("信封落款"), opLetterSender);
    // The keyword and area pages write at once; OK and Cancel leave them as they are.
    insertPage(new TKeywordOptionsPage(this), QStringLiteral("分类关键词"), opKeywords);
    insertPage(new TAreaOptionsPage(this), QStringLiteral("地区设置"), opAreas);
    // Passwords are masked with "*".
    for (QLineEdit *edit : {m_ui->edtSMTPServerPassword, m_ui->edtSmsPassword})
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    // Items are added in TSmsService order, so the combo's index is the service value that is
    // stored.
    for (int isp = 0; isp < SmsServiceCount; ++isp)
        m_ui->cbxISP->addItem(smsServiceListText(TSmsService(isp)));
    m_ui->cbxISP->installEventFilter(this);
    for (QLineEdit *edit :
         {m_ui->edtDialAttempts, m_ui->edtRetryWait, m_ui->edtSuspendedWindowWidth})
        SetDigitsOnly(edit);

    // The box always shows whether the port is 25, also after a click that
    // leaves the text as it was.
    connect(m_ui->cbxDefaultPort, &QCheckBox::clicked, this, [this] {
        m_ui->edtPort->setText(QStringLiteral("25"));
        m_ui->cbxDefaultPort->setChecked(true);
    });
    connect(m_ui->edtPort, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_ui->cbxDefaultPort->setChecked(text == QLatin1String("25"));
    });
    connect(m_ui->cbxAutosuspend, &QCheckBox::toggled, this,
            &TfrmSystemOption::applySuspendEnabling);
    connect(m_ui->btnTestSmtp, &QPushButton::clicked, this, &TfrmSystemOption::btnTestSmtpClick);
    connect(m_ui->bbnOk, &QPushButton::clicked, this, &TfrmSystemOption::bbnOkClick);
    connect(m_ui->bbnCancel, &QPushButton::clicked, this, &QDialog::reject);
    DialogKeys::install(this, m_ui->bbnOk);

    // Runs after the connections, so filling the controls already drives the port box and the
    // suspend enabling.
    loadSettings();
}

TfrmSystemOption::~TfrmSystemOption()
{
    // The connection closes at once; its thread ends with it.
    cancelSmtpTest();
    if (m_smtpTestThread) {
        // The worker is waited on before the thread object is freed. A result it has already
        // queued is dropped, because the guarded dialog pointer is null by then.
        m_smtpTestThread->wait();
        delete m_smtpTestThread;
    }
}

void TfrmSystemOption::insertPage(QWidget *page, const QString &title, int index)
{
    page->setProperty("optionsPage", index);
    // Goes to the first tab whose index is not lower. Example: with tabs 1 and 3, a page with
    // index 2 lands at position 1, and an equal index goes before the existing tab.
    int tab = 0;
    while (tab < m_ui->pgcOptions->count() &&
           m_ui->pgcOptions->widget(tab)->property("optionsPage").toInt() < index)
        ++tab;
    m_ui->pgcOptions->insertTab(tab, page, title);
}

void TfrmSystemOption::SelectPage(int page)
{
    for (int tab = 0; tab < m_ui->pgcOptions->count(); ++tab) {
        // The first tab with the index wins; when none matches, the shown tab stays.
        if (m_ui->pgcOptions->widget(tab)->property("optionsPage").toInt() == page) {
            m_ui->pgcOptions->setCurrentIndex(tab);
            return;
        }
    }
}

int TfrmSystemOption::currentPage() const
{
    // A tab without the property reads as 0.
    return m_ui->pgcOptions->currentWidget()->property("optionsPage").toInt();
}

void TfrmSystemOption::setInternetCheck(std::function<bool()> check)
{
    m_internetCheck = std::move(check);
}

void TfrmSystemOption::setSmtpLoginTester(SmtpLoginTester tester)
{
    m_smtpLoginTester = std::move(tester);
}

bool TfrmSystemOption::eventFilter(QObject *watched, QEvent *event)
{
    // Backspace does nothing in the drop-down lists.
    if (watched == m_ui->cbxISP && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Backspace)
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmSystemOption::applySuspendEnabling()
{
    // The width field and the four radio groups are only editable while automatic suspending is
    // on.
    const bool on = m_ui->cbxAutosuspend->isChecked();
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_ui->cbxAutosuspendOnlyOnDesktop, m_ui->lblSuspendedWindowWidth,
             m_ui->edtSuspendedWindowWidth, m_ui->rgpAutosuspendPick, m_ui->rgpAutosuspendMove,
             m_ui->rgpAutosuspendShow, m_ui->rgpAutosuspendHide})
        control->setEnabled(on);
}

void TfrmSystemOption::loadSettings()
{
    const QSqlDatabase db = MainConnection();
    QStringList errors;
    // A failed group does not stop the loading: each control takes whatever its struct holds, and
    // all errors are shown in one message at the end.
    auto note = [&errors](const Result &result) {
        if (!result)
            errors << result.error();
    };

    EmailAccountSettings email;
    note(LoadEmailAccount(db, &email));
    m_ui->edtSMTPServerName->setText(email.SMTPServerName);
    m_ui->edtSMTPServerUser->setText(email.SMTPServerUser);
    m_ui->edtSMTPServerPassword->setText(email.SMTPServerPassword);
    m_ui->edtUserName->setText(email.UserName);
    m_ui->edtPort->setText(email.Port);
    m_ui->cbxDefaultPort->setChecked(email.Port == QLatin1String("25"));
    m_ui->edtUserEmail->setText(email.UserEmail);

    ShortMessageAccountSettings sms;
    note(LoadShortMessageAccount(db, &sms));
    // A stored service outside the list selects nothing (-1), and a later save writes -1 back.
    m_ui->cbxISP->setCurrentIndex(sms.ISP >= 0 && sms.ISP < SmsServiceCount ? sms.ISP : -1);
    m_ui->edtSmsLogin->setText(sms.Login);
    m_ui->edtSmsPassword->setText(sms.Password_1);
    m_ui->edtSmsName->setText(sms.Name);

    FaxOptionSettings fax;
    note(LoadFaxModemSettings(db, &fax));
    m_ui->edtStationID->setText(fax.StationID);
    m_ui->edtFaxName->setText(fax.Name);
    m_ui->edtDialPrefix->setText(fax.DialPrefix);
    m_ui->edtDialAttempts->setText(fax.DialAttempts);
    m_ui->edtRetryWait->setText(fax.RetryWait);
    m_ui->edtModemInit->setText(fax.ModemInit);
    setRadioIndex(m_ui->rgpFaxClass, fax.FaxClass);
    setRadioIndex(m_ui->rgpFaxVelocity, fax.FaxVelocity);
    // The modem hangs on this machine: its device is kept here, not in the shared data.
    m_ui->cbxFaxDevice->addItems(FaxDevice::serialDevices());
    m_ui->cbxFaxDevice->setCurrentText(FaxDevice::stored());

    PrintLetterSettingsRow letter;
    note(LoadPrintLetterSettingsRow(db, &letter));
    note(m_letterPrintPage->load(db, letter));
    m_letterSenderPage->showRow(letter);

    // Starts from the defaults, so a failed load still shows default values.
    SidePanelSettings panel = SidePanelSettings::defaults();
    note(LoadSidePanelSettings(db, &panel));
    m_ui->cbxAutologin->setChecked(panel.AHAutologin);
    m_ui->cbxAutohide->setChecked(panel.AHAutohide);
    m_ui->cbxShowIcon->setChecked(panel.AHShowIcon);
    m_ui->cbxAutosuspend->setChecked(panel.AHAutosuspend);
    m_ui->cbxAutosuspendOnlyOnDesktop->setChecked(panel.AHAutosuspendOnlyOnDesktop);
    m_ui->edtSuspendedWindowWidth->setText(panel.AHSuspendedWindowWidth);
    setRadioIndex(m_ui->rgpAutosuspendPick, panel.AHAutosuspendPick);
    setRadioIndex(m_ui->rgpAutosuspendMove, panel.AHAutosuspendMove);
    setRadioIndex(m_ui->rgpAutosuspendShow, panel.AHAutosuspendShow);
    setRadioIndex(m_ui->rgpAutosuspendHide, panel.AHAutosuspendHide);
    // Called directly because toggled does not fire when the loaded state equals the box's state.
    applySuspendEnabling();

    // OpenSystemOption calls SelectPage after construction, which overrides this first tab.
    m_ui->pgcOptions->setCurrentIndex(0);
    if (!errors.isEmpty())
        ShowInfo(QStringLiteral("读取系统选项时发生错误......\r\n\r\n") +
                 errors.join(QStringLiteral("\r\n")));
}

Result TfrmSystemOption::saveSettings()
{
    // Stops at the first group that fails and returns its error; the groups before it stay
    // written.
    const QSqlDatabase db = MainConnection();

    EmailAccountSettings email;
    email.SMTPServerName = m_ui->edtSMTPServerName->text();
    email.SMTPServerUser = m_ui->edtSMTPServerUser->text();
    email.SMTPServerPassword = m_ui->edtSMTPServerPassword->text();
    email.UserName = m_ui->edtUserName->text();
    email.Port = m_ui->edtPort->text();
    email.UserEmail = m_ui->edtUserEmail->text();
    if (const Result saved = SaveEmailAccount(db, email); !saved)
        return saved;

    ShortMessageAccountSettings sms;
    sms.ISP = m_ui->cbxISP->currentIndex();
    sms.Login = m_ui->edtSmsLogin->text();
    sms.Password_1 = m_ui->edtSmsPassword->text();
    sms.Name = m_ui->edtSmsName->text();
    if (const Result saved = SaveShortMessageAccount(db, sms); !saved)
        return saved;

    FaxOptionSettings fax;
    fax.StationID = m_ui->edtStationID->text();
    fax.Name = m_ui->edtFaxName->text();
    fax.DialPrefix = m_ui->edtDialPrefix->text();
    fax.DialAttempts = m_ui->edtDialAttempts->text();
    fax.RetryWait = m_ui->edtRetryWait->text();
    fax.ModemInit = m_ui->edtModemInit->text();
    fax.FaxClass = radioIndex(m_ui->rgpFaxClass);
    fax.FaxVelocity = radioIndex(m_ui->rgpFaxVelocity);
    if (const Result saved = SaveFaxModemSettings(db, fax); !saved)
        return saved;
    // Kept on this machine only after the shared fax settings were saved.
    FaxDevice::store(m_ui->cbxFaxDevice->currentText());

    PrintLetterSettingsRow letter;
    m_letterPrintPage->fillRow(&letter);
    m_letterSenderPage->fillRow(&letter);
    if (const Result saved = SavePrintLetterSettingsRow(db, letter); !saved)
        return saved;

    SidePanelSettings panel;
    panel.AHAutologin = m_ui->cbxAutologin->isChecked();
    panel.AHAutohide = m_ui->cbxAutohide->isChecked();
    panel.AHShowIcon = m_ui->cbxShowIcon->isChecked();
    panel.AHAutosuspend = m_ui->cbxAutosuspend->isChecked();
    panel.AHAutosuspendOnlyOnDesktop = m_ui->cbxAutosuspendOnlyOnDesktop->isChecked();
    panel.AHSuspendedWindowWidth = m_ui->edtSuspendedWindowWidth->text();
    panel.AHAutosuspendPick = radioIndex(m_ui->rgpAutosuspendPick);
    panel.AHAutosuspendMove = radioIndex(m_ui->rgpAutosuspendMove);
    panel.AHAutosuspendShow = radioIndex(m_ui->rgpAutosuspendShow);
    panel.AHAutosuspendHide = radioIndex(m_ui->rgpAutosuspendHide);
    return SaveSidePanelSettings(db, panel);
}

void TfrmSystemOption::bbnOkClick()
{
    // A failed step keeps the steps before it saved and the dialog open.
    if (const Result saved = saveSettings(); !saved) {
        ShowInfo(QStringLiteral("保存系统选项时发生错误，请重试......\r\n\r\n") + saved.error());
        return;
    }
    // The side panel is told to reload only after every group was saved.
    SendPanelMessage(WM_RELOADSETTINGS, 0, 0);
    accept();
}

void TfrmSystemOption::btnTestSmtpClick()
{
    if (m_smtpTestThread)
        cancelSmtpTest();
    else
        startSmtpTest();
}

void TfrmSystemOption::startSmtpTest()
{
    if (!m_internetCheck || !m_internetCheck()) {
        ShowPlainMessage(QStringLiteral("您没有链接到 Internet！"));
        return;
    }
    bool isNumber = false;
    // A field that is not a base-10 number keeps the port of the last test, 25 at first, so "25x"
    // tests with the earlier port.
    const int port = m_ui->edtPort->text().toInt(&isNumber, 10);
    if (isNumber)
        m_smtpTestPort = port;
    const SmtpAccount account{m_ui->edtSMTPServerName->text(), m_smtpTestPort,
                              m_ui->edtSMTPServerUser->text(), m_ui->edtSMTPServerPassword->text()};
    // The worker owns copies only: the dialog may close while it waits on the server.
    auto client = std::make_shared<SmtpClient>(account);
    const SmtpLoginTester tester = m_smtpLoginTester;
    QPointer<TfrmSystemOption> dialog(this);
    m_smtpTestClient = client;
    m_smtpTestCancelled = false;
    // The tester seam replaces the real login when set. Either way, the worker touches no widget:
    // it posts the result to the dialog's thread.
    m_smtpTestThread = QThread::create([dialog, client, tester, account] {
        const bool accepted =
            tester ? tester(account.host, account.port, account.login, account.password)
                   : client->testLogin().ok();
        // Using the dialog as the context, the call is dropped if the dialog is gone; the inner
        // check guards the same case.
        QMetaObject::invokeMethod(
            dialog,
            [dialog, accepted] {
                if (dialog)
                    dialog->smtpTestFinished(accepted);
            },
            Qt::QueuedConnection);
    });
    // The caption is kept so cancel or finish can put it back.
    m_smtpTestCaption = m_ui->btnTestSmtp->text();
    m_ui->btnTestSmtp->setText(QStringLiteral("取消测试"));
    setCursor(Qt::BusyCursor);
    m_smtpTestThread->start();
}

void TfrmSystemOption::cancelSmtpTest()
{
    if (!m_smtpTestThread || m_smtpTestCancelled)
        return;
    m_smtpTestCancelled = true;
    // Aborting closes the connection. The button stays disabled until smtpTestFinished sees the
    // worker end, and the cancelled flag makes that call show nothing.
    m_smtpTestClient->abort();
    m_ui->btnTestSmtp->setText(m_smtpTestCaption);
    // Until the worker has let go of the connection, a moment at most.
    m_ui->btnTestSmtp->setEnabled(false);
    unsetCursor();
}

void TfrmSystemOption::smtpTestFinished(bool accepted)
{
    // The worker has already posted its result, so this wait only covers the thread's exit.
    m_smtpTestThread->wait();
    delete m_smtpTestThread;
    m_smtpTestThread = nullptr;
    m_smtpTestClient.reset();
    m_ui->btnTestSmtp->setEnabled(true);
    // The flag is reset here so the next test starts uncancelled.
    if (std::exchange(m_smtpTestCancelled, false))
        return;
    m_ui->btnTestSmtp->setText(m_smtpTestCaption);
    unsetCursor();
    ShowPlainMessage(accepted ? QStringLiteral("测试链接成功！")
                              : QStringLiteral("测试链接失败！"));
}

int OpenSystemOption(int page)
{
    if (frmSystemOption) {
        // Opened again while it is shown (from the tray, say): that one shows the page.
        frmSystemOption->SelectPage(page);
        frmSystemOption->raise();
        frmSystemOption->activateWindow();
        // The second opener gets Rejected at once; the dialog that is open returns its own result
        // to its opener.
        return QDialog::Rejected;
    }
    // Parented to the active window, so it is centred over whatever window the command came from.
    frmSystemOption = new TfrmSystemOption(QApplication::activeWindow());
    frmSystemOption->SelectPage(page);
    const int result = frmSystemOption->exec();
    delete frmSystemOption;
    return result;
}

void RegisterSystemOptionCommand()
{
    // The dialog's result is not used by the command.
    MainCommands::setHandler(Commands::SystemOption, [](int page) { OpenSystemOption(page); });
}
