/*
 * Opens TfrmSystemOption on the fixture database and drives its widgets by object name, through
 * child<>() and the local retype helper, then compares table dumps and single values read by
 * dump() and value() with what was typed. init clears the recorded message boxes and opens the
 * fixture; cleanup deletes the side-panel and activity-editor windows a test may have made before
 * ending it. The connection tests swap in the dialog's internet check and SMTP login tester, or
 * talk to SmtpTestServer or a silent QTcpServer on localhost. openerSelectsItsPage reaches the
 * dialog through actions, editor buttons and the command, reading it from a modal hook.
 */
#include "app/MainWindow.h"
#include "app/SystemOption.h"

#include "activities/ActionProperty.h"
#include "activities/SuspendedWindow.h"
#include "comm/FaxDevice.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "data/DataModule.h"
#include "data/SystemSettings.h"
#include "platform/SecretStore.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SmtpTestServer.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

// The options dialog on a copy of the installation: its fields, what OK and
// Cancel write, the passwords, the connection test and the openers.
class TestSystemOption : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void portFollowsCheckBox_data();
    void portFollowsCheckBox();
    void everyTabShownWhole();
    void digitsOnly_data();
    void digitsOnly();
    void backspaceKeepsTheService();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void okSavesEveryPage();
    void faxDeviceIsAMachineSetting();
    void passwordsStoredEncrypted();
    void olderPlainPasswordShownAsItIs();
    void failedStepKeepsTheDialogOpen_data();
    void failedStepKeepsTheDialogOpen();
    void suspendControlsFollowTheCheckBox();
    void missingRowsShowWhatTheProgramRunsWith();
    void aLongWidthStillLoads();
    void connectionTest_data();
    void connectionTest();
    void connectionTestPort_data();
    void connectionTestPort();
    void connectionTestKeepsTheDialogResponsive();
    void openerSelectsItsPage_data();
    void openerSelectsItsPage();

private:
    // Returns each row as its fields joined by '|', ordered by ID; a failed query returns one
    // entry holding the error text, so a comparison fails and shows it.
    QStringList dump(const QString &table);
    QString value(const QString &sql);

    TestFixture m_fixture;
    QTemporaryDir m_userSettings; // this machine's settings, away from the user's own
};

namespace {
// The controls whose enabled state follows cbxAutosuspend, checked together in
// suspendControlsFollowTheCheckBox.
const char *const suspendControls[] = {
    "cbxAutosuspendOnlyOnDesktop", "edtSuspendedWindowWidth", "rgpAutosuspendPick",
    "rgpAutosuspendMove",          "rgpAutosuspendShow",      "rgpAutosuspendHide",
};

// Counts only direct radio-button children, in child order, and returns -1 when none is checked;
// okSavesEveryPage expects 5 for rgpFaxVelocity after rbnFaxVelocity5 was clicked.
int checkedIndex(QGroupBox *group)
{
    const QList<QRadioButton *> items =
        group->findChildren<QRadioButton *>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < items.size(); ++i) {
        if (items.at(i)->isChecked())
            return i;
    }
    return -1;
}

// Clears the field with select-all and Delete, so the field's key handling sees a real edit, then
// types the new text.
void retype(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Chinese comes in as an input method commits it.
    bool ascii = true;
    // One character at or above 0x80 sends the whole text through insert(): "张三" is inserted,
    // "smtp.example.com" is typed key by key, and an empty text leaves only the Delete.
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}
} // namespace

void TestSystemOption::initTestCase()
{
    SetApplicationTitle(ApplicationTitleText());
    QVERIFY(m_userSettings.isValid());
    // Every QSettings in native user scope written during the tests goes to the temporary
    // directory, which is removed with the test object.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userSettings.path());
}

void TestSystemOption::init()
{
    MessageBox::clearShown();
    QVERIFY(m_fixture.begin());
}

void TestSystemOption::cleanup()
{
    // Reset to null so the next test starts without the side panel okSavesEveryPage creates.
    delete frmSuspendedWindow;
    frmSuspendedWindow = nullptr;
    delete frmActionProperty;
    m_fixture.end();
}

QStringList TestSystemOption::dump(const QString &table)
{
    QStringList rows;
    QSqlQuery query(dmeDatabase->ADOConnection1());
    // The table name is formatted into the SQL; these tests pass only fixed names.
    if (!query.exec(QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(table)))
        return {query.lastError().text()};
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << query.value(i).toString();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

QString TestSystemOption::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).toString();
}

void TestSystemOption::portFollowsCheckBox_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("action"); // "type" the text, "click" the box, or nothing
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("checked");
    // The box is checked exactly when the port text is "25": "025" and "2525" leave it unchecked,
    // and clicking it writes 25 into the field, also when it was already checked.
    QTest::newRow("stored 25") << "25"
                               << ""
                               << ""
                               << "25" << true;
    QTest::newRow("stored 110") << "110"
                                << ""
                                << ""
                                << "110" << false;
    QTest::newRow("typing 25") << "110"
                               << "type"
                               << "25"
                               << "25" << true;
    QTest::newRow("typing 2525") << "25"
                                 << "type"
                                 << "2525"
                                 << "2525" << false;
    QTest::newRow("typing 025") << "110"
                                << "type"
                                << "025"
                                << "025" << false;
    QTest::newRow("click with 2525") << "2525"
                                     << "click"
                                     << ""
                                     << "25" << true;
    QTest::newRow("click on a checked box") << "25"
                                            << "click"
                                            << ""
                                            << "25" << true;
}

void TestSystemOption::portFollowsCheckBox()
{
    QFETCH(QString, stored);
    QFETCH(QString, action);
    QFETCH(QString, typed);
    // Port is stored as an integer, so the field shows the plain number.
    VERIFY_EXEC("UPDATE EmailAddress SET Port = ?", {stored.toInt()});
    TfrmSystemOption dialog;
    dialog.show();
    auto *port = child<QLineEdit>(&dialog, "edtPort");
    auto *box = child<QCheckBox>(&dialog, "cbxDefaultPort");
    QCOMPARE(port->text(), stored);
    if (action == QLatin1String("click"))
        QTest::mouseClick(box, Qt::LeftButton);
    else if (action == QLatin1String("type"))
        retype(port, typed);
    // QTEST compares against the current row's column of that name.
    QTEST(port->text(), "port");
    QTEST(box->isChecked(), "checked");
}

void TestSystemOption::everyTabShownWhole()
{
    // At 1024×768 the dialog still fits the screen and shows its eight tabs uncut.
    TfrmSystemOption dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *tabs = child<QTabWidget>(&dialog, "pgcOptions");
    QCOMPARE(tabs->count(), 8);
    const QTabBar *bar = tabs->tabBar();
    for (int tab = 0; tab < bar->count(); ++tab) {
        // Each tab must fit in the bar, and eliding its label to the tab's width must change
        // nothing, so no label is cut.
        QVERIFY2(bar->rect().contains(bar->tabRect(tab)), qPrintable(bar->tabText(tab)));
        QCOMPARE(bar->fontMetrics().elidedText(bar->tabText(tab), Qt::ElideRight,
                                               bar->tabRect(tab).width()),
                 bar->tabText(tab));
    }
    QVERIFY2(dialog.frameGeometry().width() <= 1024, qPrintable(QString::number(dialog.width())));
    QVERIFY2(dialog.frameGeometry().height() <= 768 - 40,
             qPrintable(QString::number(dialog.height())));
}

void TestSystemOption::digitsOnly_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("dial attempts") << QByteArray("edtDialAttempts");
    QTest::newRow("retry wait") << QByteArray("edtRetryWait");
    QTest::newRow("side panel width") << QByteArray("edtSuspendedWindowWidth");
}

void TestSystemOption::digitsOnly()
{
    QFETCH(QByteArray, field);
    TfrmSystemOption dialog;
    dialog.show();
    auto *edit = child<QLineEdit>(&dialog, field.constData());
    // Letters, the minus and the blank are dropped as they are typed, leaving "123"; Backspace
    // still deletes normally.
    retype(edit, QStringLiteral("1a-2 3"));
    QCOMPARE(edit->text(), QStringLiteral("123"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), QStringLiteral("12"));
}

void TestSystemOption::backspaceKeepsTheService()
{
    TfrmSystemOption dialog;
    // The page is chosen before show(), so the combo's page is current when the key arrives.
    dialog.SelectPage(opShortMessage);
    dialog.show();
    auto *services = child<QComboBox>(&dialog, "cbxISP");
    QCOMPARE(services->count(), 4);
    QCOMPARE(services->itemText(2), QStringLiteral("163 短消息服务（http://sms.163.com）"));
    services->setCurrentIndex(2);
    services->setFocus();
    // Backspace in the combo keeps the chosen service and does not close the dialog.
    QTest::keyClick(services, Qt::Key_Backspace);
    QCOMPARE(services->currentIndex(), 2);
    QVERIFY(dialog.isVisible());
}

void TestSystemOption::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("取消(&C)") << false;
    QTest::newRow("Esc") << true;
}

void TestSystemOption::cancelChangesNothing()
{
    QFETCH(bool, escape);
    // Rows of every table the dialog writes, taken before it opens, to compare after cancelling.
    const QStringList tables{"EmailAddress", "ShortMessageSettings", "FaxSettings",
                             "SystemSettings"};
    QList<QStringList> before;
    for (const QString &table : tables)
        before << dump(table);

    TfrmSystemOption dialog;
    dialog.show();
    retype(child<QLineEdit>(&dialog, "edtSMTPServerName"), "smtp.example.com");
    retype(child<QLineEdit>(&dialog, "edtSMTPServerPassword"), "secret");
    child<QComboBox>(&dialog, "cbxISP")->setCurrentIndex(3);
    retype(child<QLineEdit>(&dialog, "edtSmsLogin"), "13900000000");
    retype(child<QLineEdit>(&dialog, "edtStationID"), "123");
    child<QCheckBox>(&dialog, "cbxAutosuspend")->click();
    // Escape is sent to a focused field, so it must reach the dialog from inside an editor.
    if (escape)
        QTest::keyClick(child<QLineEdit>(&dialog, "edtStationID"), Qt::Key_Escape);
    else
        child<QPushButton>(&dialog, "bbnCancel")->click();

    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    // Each table must match its snapshot row for row.
    for (int i = 0; i < tables.size(); ++i)
        QCOMPARE(dump(tables.at(i)), before.at(i));
}

void TestSystemOption::okSavesEveryPage()
{
    // The panel takes the message before OK returns: its settings are new at once.
    frmSuspendedWindow = new TfrmSuspendedWindow;
    // Zeroed first so the 300 seen after OK can only come from this save.
    Settings.AHSuspendedWindowWidth = 0;
    TfrmSystemOption dialog;
    dialog.show();
    retype(child<QLineEdit>(&dialog, "edtSMTPServerName"), "smtp.example.com");
    retype(child<QLineEdit>(&dialog, "edtSMTPServerUser"), "zhang");
    retype(child<QLineEdit>(&dialog, "edtUserName"), "张三");
    retype(child<QLineEdit>(&dialog, "edtPort"), "587");
    retype(child<QLineEdit>(&dialog, "edtUserEmail"), "zhang@example.com");
    child<QComboBox>(&dialog, "cbxISP")->setCurrentIndex(2);
    retype(child<QLineEdit>(&dialog, "edtSmsLogin"), "13900000000");
    retype(child<QLineEdit>(&dialog, "edtSmsName"), "小张");
    retype(child<QLineEdit>(&dialog, "edtStationID"), "8613900");
    retype(child<QLineEdit>(&dialog, "edtFaxName"), "张三 敬上");
    retype(child<QLineEdit>(&dialog, "edtDialPrefix"), "9,");
    retype(child<QLineEdit>(&dialog, "edtDialAttempts"), "5");
    retype(child<QLineEdit>(&dialog, "edtRetryWait"), "30");
    retype(child<QLineEdit>(&dialog, "edtModemInit"), "AT&F");
    child<QRadioButton>(&dialog, "rbnFaxClass3")->click();
    child<QRadioButton>(&dialog, "rbnFaxVelocity5")->click();
    child<QCheckBox>(&dialog, "cbxShowIcon")->click();
    child<QCheckBox>(&dialog, "cbxAutosuspendOnlyOnDesktop")->click();
    retype(child<QLineEdit>(&dialog, "edtSuspendedWindowWidth"), "300");
    child<QRadioButton>(&dialog, "rbnAutosuspendPick2")->click();
    child<QRadioButton>(&dialog, "rbnAutosuspendMove1")->click();
    child<QRadioButton>(&dialog, "rbnAutosuspendShow2")->click();
    child<QRadioButton>(&dialog, "rbnAutosuspendHide1")->click();
    // Enter in a field is OK.
    QTest::keyClick(child<QLineEdit>(&dialog, "edtSuspendedWindowWidth"), Qt::Key_Return);

    QVERIFY2(MessageBox::shown().isEmpty(), qPrintable(messages().join('\n')));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The in-memory width is already 300 once OK returns.
    QCOMPARE(Settings.AHSuspendedWindowWidth, 300);
    QCOMPARE(value("SELECT SMTPServerName || '|' || SMTPServerUser || '|' || UserName || '|' || "
                   "Port || '|' || UserEmail FROM EmailAddress"),
             QStringLiteral("smtp.example.com|zhang|张三|587|zhang@example.com"));
    QCOMPARE(value("SELECT ISP || '|' || Login || '|' || Name || '|' || \"Default\" FROM "
                   "ShortMessageSettings WHERE ID = 1"),
             QStringLiteral("2|13900000000|小张|1"));
    // The fax row in column order, ending with class 3 and velocity 5 from the clicked radio
    // buttons.
    QCOMPARE(dump("FaxSettings"), QStringList{"1|8613900|张三 敬上|9,|5|30|AT&F|3|5"});
    // The first ten settings rows by ID; AHShowIcon is 0 after its box was clicked, and the
    // untouched AHAutologin and AHAutohide keep 1.
    QCOMPARE(
        dump("SystemSettings").mid(0, 10),
        (QStringList{"1|AHAutologin|1", "2|AHAutohide|1", "3|AHShowIcon|0", "4|AHAutosuspend|1",
                     "5|AHAutosuspendOnlyOnDesktop|1", "6|AHSuspendedWindowWidth|300",
                     "7|AHAutosuspendPick|2", "8|AHAutosuspendMove|1", "9|AHAutosuspendShow|2",
                     "10|AHAutosuspendHide|1"}));

    // Opened again, it shows what was saved.
    TfrmSystemOption again;
    QCOMPARE(child<QLineEdit>(&again, "edtFaxName")->text(), QStringLiteral("张三 敬上"));
    QCOMPARE(child<QComboBox>(&again, "cbxISP")->currentIndex(), 2);
    QCOMPARE(checkedIndex(child<QGroupBox>(&again, "rgpFaxVelocity")), 5);
    QCOMPARE(checkedIndex(child<QGroupBox>(&again, "rgpAutosuspendShow")), 2);
    QVERIFY(!child<QCheckBox>(&again, "cbxShowIcon")->isChecked());
}

void TestSystemOption::faxDeviceIsAMachineSetting()
{
    // The device is kept apart from FaxSettings, whose dump is taken next to prove OK leaves it
    // alone.
    FaxDevice::store(QStringLiteral("/dev/ttyS0"));
    const QStringList faxSettings = dump(QStringLiteral("FaxSettings"));
    {
        TfrmSystemOption dialog;
        // Page 2 is the fax page, as the captions list in openerSelectsItsPage shows.
        dialog.SelectPage(2);
        dialog.show();
        auto *device = child<QComboBox>(&dialog, "cbxFaxDevice");
        QVERIFY(device->isEditable());
        QCOMPARE(device->currentText(), QStringLiteral("/dev/ttyS0"));
        device->lineEdit()->selectAll();
        // Typed with blanks on both sides; the stored value comes back trimmed.
        QTest::keyClicks(device->lineEdit(), " /dev/ttyUSB3 ");
        child<QPushButton>(&dialog, "bbnOk")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(FaxDevice::stored(), QStringLiteral("/dev/ttyUSB3"));
    QCOMPARE(dump(QStringLiteral("FaxSettings")), faxSettings);

    TfrmSystemOption dialog;
    dialog.show();
    auto *device = child<QComboBox>(&dialog, "cbxFaxDevice");
    QCOMPARE(device->currentText(), QStringLiteral("/dev/ttyUSB3"));
    // Changed and then cancelled: the stored device stays the one saved by OK.
    device->setEditText(QStringLiteral("/dev/ttyACM0"));
    child<QPushButton>(&dialog, "bbnCancel")->click();
    QCOMPARE(FaxDevice::stored(), QStringLiteral("/dev/ttyUSB3"));
}

void TestSystemOption::passwordsStoredEncrypted()
{
    const QString mailPassword = QStringLiteral("邮件 pass-1");
    // Holds both quote characters, so the value must survive being written to and read from SQL.
    const QString gatewayPassword = QStringLiteral("gw'2\"");
    {
        TfrmSystemOption dialog;
        dialog.show();
        auto *mail = child<QLineEdit>(&dialog, "edtSMTPServerPassword");
        QCOMPARE(mail->echoMode(), QLineEdit::Password);
        retype(mail, mailPassword);
        retype(child<QLineEdit>(&dialog, "edtSmsPassword"), gatewayPassword);
        child<QPushButton>(&dialog, "bbnOk")->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    const QString storedMail = value("SELECT SMTPServerPassword FROM EmailAddress");
    const QString storedGateway = value("SELECT Password_1 FROM ShortMessageSettings WHERE ID = 1");
    // Each stored value is encrypted, does not contain the typed text and decrypts back to it
    // exactly.
    for (const auto &[stored, typed] :
         {std::pair{storedMail, mailPassword}, std::pair{storedGateway, gatewayPassword}}) {
        QVERIFY(SecretStore::isEncrypted(stored));
        QVERIFY(!stored.contains(typed));
        QString plain;
        QVERIFY(SecretStore::decrypt(stored, &plain));
        QCOMPARE(plain, typed);
    }
    // Opened again without show(), the fields hold the decrypted passwords.
    TfrmSystemOption again;
    QCOMPARE(child<QLineEdit>(&again, "edtSMTPServerPassword")->text(), mailPassword);
    QCOMPARE(child<QLineEdit>(&again, "edtSmsPassword")->text(), gatewayPassword);
}

void TestSystemOption::olderPlainPasswordShownAsItIs()
{
    // Plain text in both columns, as a store that never encrypted it would hold.
    VERIFY_EXEC("UPDATE EmailAddress SET SMTPServerPassword = 'old-plain'");
    VERIFY_EXEC("UPDATE ShortMessageSettings SET Password_1 = 'old-gateway' WHERE ID = 1");
    TfrmSystemOption dialog;
    QCOMPARE(child<QLineEdit>(&dialog, "edtSMTPServerPassword")->text(),
             QStringLiteral("old-plain"));
    QCOMPARE(child<QLineEdit>(&dialog, "edtSmsPassword")->text(), QStringLiteral("old-gateway"));
    // Saved again, it is protected.
    child<QPushButton>(&dialog, "bbnOk")->click();
    // After OK the mail password is stored encrypted.
    QVERIFY(SecretStore::isEncrypted(value("SELECT SMTPServerPassword FROM EmailAddress")));
}

void TestSystemOption::failedStepKeepsTheDialogOpen_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("refuseSettings");
    QTest::addColumn<QString>("serverSaved"); // EmailAddress.SMTPServerName afterwards
    QTest::addColumn<QString>("error");
    // "25x" fails before anything is written, so the server name reads back empty.
    QTest::newRow("port not a number") << "25x" << false << ""
                                       << "“25x”不是有效的整数值。";
    // The email row is already saved with the new server name when the settings insert is refused
    // at row 7.
    QTest::newRow("settings refused at row 7") << "25" << true << "smtp.example.com"
                                               << "refused by test";
}

void TestSystemOption::failedStepKeepsTheDialogOpen()
{
    QFETCH(QString, port);
    QFETCH(bool, refuseSettings);
    // Only four settings rows are left, so the save must insert the missing ones and reaches row
    // 7, where the trigger aborts.
    VERIFY_EXEC("DELETE FROM SystemSettings");
    VERIFY_EXEC("INSERT INTO SystemSettings (ID, Name, Value_1) VALUES (1, 'AHAutologin', '0'), "
                "(4, 'AHAutosuspend', '0'), (6, 'AHSuspendedWindowWidth', '180'), "
                "(11, 'AHAutologinPassword', 'x')");
    if (refuseSettings)
        VERIFY_EXEC("CREATE TRIGGER refuse BEFORE INSERT ON SystemSettings WHEN NEW.ID = 7 "
                    "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    const QStringList settingsBefore = dump("SystemSettings");
    const QStringList faxBefore = dump("FaxSettings");

    TfrmSystemOption dialog;
    dialog.show();
    retype(child<QLineEdit>(&dialog, "edtSMTPServerName"), "smtp.example.com");
    retype(child<QLineEdit>(&dialog, "edtPort"), port);
    child<QCheckBox>(&dialog, "cbxAutosuspend")->click();
    child<QPushButton>(&dialog, "bbnOk")->click();

    QVERIFY(dialog.isVisible());
    // Rejected here only means OK never accepted the dialog; it is still open.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown box = MessageBox::shown().constFirst();
    QCOMPARE(box.caption, ApplicationTitle());
    // The fixed prefix ends with a blank line, and the driver's or conversion error text follows
    // it.
    QVERIFY2(box.text.startsWith(QStringLiteral("保存系统选项时发生错误，请重试......\r\n\r\n")),
             qPrintable(box.text));
    QFETCH(QString, error);
    QVERIFY2(box.text.contains(error), qPrintable(box.text));
    QTEST(value("SELECT SMTPServerName FROM EmailAddress"), "serverSaved");
    // Settings rows 1 to 6 are written before row 7 is refused, yet the table equals its snapshot,
    // so the settings write is undone as a whole.
    QCOMPARE(dump("SystemSettings"), settingsBefore);
    // FaxSettings is compared only in the row whose port check stops the save.
    if (!refuseSettings)
        QCOMPARE(dump("FaxSettings"), faxBefore);
}

void TestSystemOption::suspendControlsFollowTheCheckBox()
{
    // Stores automatic suspend as off so the dialog opens with the box unchecked.
    VERIFY_EXEC(
        "INSERT OR REPLACE INTO SystemSettings (ID, Name, Value_1) VALUES (4, 'AHAutosuspend', "
        "'0')");
    TfrmSystemOption dialog;
    dialog.SelectPage(opAutoHide);
    dialog.show();
    auto *autosuspend = child<QCheckBox>(&dialog, "cbxAutosuspend");
    QVERIFY(!autosuspend->isChecked());
    for (const char *name : suspendControls)
        QVERIFY2(!child<QWidget>(&dialog, name)->isEnabled(), name);
    // The show-icon box does not follow automatic suspend.
    QVERIFY(child<QCheckBox>(&dialog, "cbxShowIcon")->isEnabled());

    autosuspend->click();
    for (const char *name : suspendControls)
        QVERIFY2(child<QWidget>(&dialog, name)->isEnabled(), name);

    // Off again: the rows below it are still written.
    autosuspend->click();
    for (const char *name : suspendControls)
        QVERIFY2(!child<QWidget>(&dialog, name)->isEnabled(), name);
    child<QPushButton>(&dialog, "bbnOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // All ten settings rows are written even with automatic suspend off, and row 4 holds 0.
    QCOMPARE(value("SELECT COUNT(*) FROM SystemSettings WHERE ID BETWEEN 1 AND 10"),
             QStringLiteral("10"));
    QCOMPARE(value("SELECT Value_1 FROM SystemSettings WHERE ID = 4"), QStringLiteral("0"));
}

void TestSystemOption::missingRowsShowWhatTheProgramRunsWith()
{
    VERIFY_EXEC("DELETE FROM SystemSettings");
    VERIFY_EXEC("DELETE FROM EmailAddress");
    VERIFY_EXEC("DELETE FROM ShortMessageSettings");
    VERIFY_EXEC("DELETE FROM FaxSettings");
    TfrmSystemOption dialog;
    dialog.show();
    // With every row gone, the dialog shows the defaults: four boxes checked, desktop-only
    // unchecked, width 250 and the first choice in each group.
    for (const char *name : {"cbxAutologin", "cbxAutohide", "cbxShowIcon", "cbxAutosuspend"})
        QVERIFY2(child<QCheckBox>(&dialog, name)->isChecked(), name);
    QVERIFY(!child<QCheckBox>(&dialog, "cbxAutosuspendOnlyOnDesktop")->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, "edtSuspendedWindowWidth")->text(), QStringLiteral("250"));
    for (const char *name :
         {"rgpAutosuspendPick", "rgpAutosuspendMove", "rgpAutosuspendShow", "rgpAutosuspendHide"})
        QVERIFY2(checkedIndex(child<QGroupBox>(&dialog, name)) == 0, name);

    // Saved so, with an empty width, the program runs with exactly the same.
    retype(child<QLineEdit>(&dialog, "edtSuspendedWindowWidth"), QString());
    retype(child<QLineEdit>(&dialog, "edtSmsLogin"), "13900000000");
    child<QPushButton>(&dialog, "bbnOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(value("SELECT Value_1 FROM SystemSettings WHERE ID = 6"), QStringLiteral("250"));
    // Reloaded, the four choices equal SystemSettingValues::defaults() and the width is 250, so
    // the dialog showed what the program runs with.
    QVERIFY(LoadSystemSettings());
    const SystemSettingValues defaults = SystemSettingValues::defaults();
    QCOMPARE(Settings.AHAutosuspendPick, defaults.AHAutosuspendPick);
    QCOMPARE(Settings.AHAutosuspendMove, defaults.AHAutosuspendMove);
    QCOMPARE(Settings.AHAutosuspendShow, defaults.AHAutosuspendShow);
    QCOMPARE(Settings.AHAutosuspendHide, defaults.AHAutosuspendHide);
    QCOMPARE(Settings.AHSuspendedWindowWidth, 250);

    // The seed rows are back: the short-message row as the default account.
    QCOMPARE(value("SELECT Login || '|' || \"Default\" FROM ShortMessageSettings WHERE ID = 1"),
             QStringLiteral("13900000000|1"));
    QCOMPARE(value("SELECT COUNT(*) FROM EmailAddress"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM FaxSettings WHERE ID = 1"), QStringLiteral("1"));
}

// A width beyond an integer would make every later settings load fail.
void TestSystemOption::aLongWidthStillLoads()
{
    TfrmSystemOption dialog;
    dialog.show();
    // The width is beyond the range of an int.
    retype(child<QLineEdit>(&dialog, "edtSuspendedWindowWidth"), QStringLiteral("99999999999"));
    child<QPushButton>(&dialog, "bbnOk")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(LoadSystemSettings());
    // Reloading succeeds, and the width loads as 9999.
    QCOMPARE(Settings.AHSuspendedWindowWidth, 9999);
}

void TestSystemOption::connectionTest_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    // The internet check answers online for the first two rows, and only "secret" logs in; the
    // third row answers offline, giving the offline message.
    QTest::newRow("right password") << true << "secret"
                                    << "测试链接成功！";
    QTest::newRow("wrong password") << true << "secreT"
                                    << "测试链接失败！";
    QTest::newRow("no network") << false << "secret"
                                << "您没有链接到 Internet！";
}

void TestSystemOption::connectionTest()
{
    QFETCH(bool, online);
    QFETCH(QString, password);
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    TfrmSystemOption dialog;
    dialog.show();
    retype(child<QLineEdit>(&dialog, "edtSMTPServerName"), "127.0.0.1");
    retype(child<QLineEdit>(&dialog, "edtSMTPServerUser"), "telmar");
    retype(child<QLineEdit>(&dialog, "edtSMTPServerPassword"), password);
    retype(child<QLineEdit>(&dialog, "edtPort"), QString::number(server.port()));
    // The dialog asks this function whether it is online instead of testing the network.
    dialog.setInternetCheck([online] { return online; });
    const QStringList before = dump("EmailAddress");
    child<QPushButton>(&dialog, "btnTestSmtp")->click();
    // The test runs without blocking, so QTRY waits until the dialog reports it finished.
    QTRY_VERIFY(!dialog.isTestingSmtp());

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().constFirst().icon, MessageBox::Icon::None);
    QCOMPARE(MessageBox::shown().constFirst().caption, ApplicationTitle());
    QTEST(MessageBox::shown().constFirst().text, "message");
    // A connection test writes nothing to EmailAddress.
    QCOMPARE(dump("EmailAddress"), before);
    QVERIFY(dialog.isVisible());
}

void TestSystemOption::connectionTestPort_data()
{
    QTest::addColumn<QStringList>("ports"); // typed before each test in turn
    QTest::addColumn<QList<int>>("tried");
    // "x" as the first port tries 25; after a number has been tried, an empty text or "x" keeps
    // trying 2525.
    QTest::newRow("a number") << QStringList{"2525"} << QList<int>{2525};
    QTest::newRow("no number at first") << QStringList{"x"} << QList<int>{25};
    QTest::newRow("no number keeps the last")
        << QStringList{"2525", "", "x"} << QList<int>{2525, 2525, 2525};
}

void TestSystemOption::connectionTestPort()
{
    QFETCH(QStringList, ports);
    TfrmSystemOption dialog;
    dialog.show();
    retype(child<QLineEdit>(&dialog, "edtSMTPServerName"), "smtp.example.com");
    retype(child<QLineEdit>(&dialog, "edtSMTPServerUser"), "zhang");
    retype(child<QLineEdit>(&dialog, "edtSMTPServerPassword"), "pw");
    dialog.setInternetCheck([] { return true; });
    QList<int> tried;
    // Records each port tried and succeeds only for the exact host, login and password typed, so
    // every success box shows the fields arrived unchanged.
    dialog.setSmtpLoginTester(
        [&](const QString &host, int port, const QString &login, const QString &password) {
            tried << port;
            return host == QLatin1String("smtp.example.com") && login == QLatin1String("zhang") &&
                   password == QLatin1String("pw");
        });
    for (const QString &port : ports) {
        retype(child<QLineEdit>(&dialog, "edtPort"), port);
        child<QPushButton>(&dialog, "btnTestSmtp")->click();
        QTRY_VERIFY(!dialog.isTestingSmtp());
    }
    QTEST(tried, "tried");
    // Every test shown a box, and each one reported success.
    for (const MessageBox::Shown &box : MessageBox::shown())
        QCOMPARE(box.text, QStringLiteral("测试链接成功！"));
}

// A server that takes the connection and never answers: the dialog goes on
// working, and cancel closes the connection without a word.
void TestSystemOption::connectionTestKeepsTheDialogResponsive()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    TfrmSystemOption dialog;
    dialog.show();
    retype(child<QLineEdit>(&dialog, "edtSMTPServerName"), "127.0.0.1");
    retype(child<QLineEdit>(&dialog, "edtSMTPServerUser"), "telmar");
    retype(child<QLineEdit>(&dialog, "edtSMTPServerPassword"), "secret");
    retype(child<QLineEdit>(&dialog, "edtPort"), QString::number(silent.serverPort()));
    dialog.setInternetCheck([] { return true; });
    auto *button = child<QPushButton>(&dialog, "btnTestSmtp");
    button->click();

    // Waits until the dialog's connection arrives; the server then never answers it.
    QTRY_VERIFY(silent.hasPendingConnections());
    QTcpSocket *peer = silent.nextPendingConnection();
    bool fired = false;
    // A 50 ms single-shot timer firing shows the event loop still runs while the test waits.
    QTimer::singleShot(50, this, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QVERIFY(dialog.isTestingSmtp());
    // While testing, the dialog shows a busy cursor, the button offers cancelling, and the other
    // fields still take typing.
    QCOMPARE(dialog.cursor().shape(), Qt::BusyCursor);
    QCOMPARE(button->text(), QStringLiteral("取消测试"));
    retype(child<QLineEdit>(&dialog, "edtUserName"), "typed meanwhile");
    QCOMPARE(child<QLineEdit>(&dialog, "edtUserName")->text(), QStringLiteral("typed meanwhile"));

    // The second click cancels: the label and cursor return, the server's peer sees the connection
    // closed, and no message is shown.
    button->click();
    QCOMPARE(button->text(), QStringLiteral("链接测试"));
    QCOMPARE(dialog.cursor().shape(), Qt::ArrowCursor);
    QTRY_COMPARE(peer->state(), QAbstractSocket::UnconnectedState);
    QTRY_VERIFY(!dialog.isTestingSmtp());
    QVERIFY(button->isEnabled());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestSystemOption::openerSelectsItsPage_data()
{
    QTest::addColumn<QString>("opener");
    QTest::addColumn<int>("page");
    // Numeric openers go through the command with that page; page "9" does not exist and falls
    // back to page 0.
    QTest::newRow("选项(&O)...") << "miToolsOptions" << 0;
    QTest::newRow("tray 设置(&O)") << "pmiOptions" << 0;
    QTest::newRow("activity editor, e-mail") << "btnEmailSettings" << 0;
    QTest::newRow("activity editor, short message") << "btnShortMessageSettings" << 1;
    QTest::newRow("fax page") << "2" << 2;
    QTest::newRow("keyword page") << "5" << 5;
    QTest::newRow("area page") << "6" << 6;
    QTest::newRow("side-panel page") << "7" << 7;
    QTest::newRow("envelope page") << "3" << 3;
    QTest::newRow("a page that does not exist") << "9" << 0;
}

void TestSystemOption::openerSelectsItsPage()
{
    QFETCH(QString, opener);
    // Registers the command that MainCommands::run and the openers reach.
    RegisterSystemOptionCommand();
    int shownPage = -1;
    QString caption;
    bool modal = false;
    // Read while the dialog runs, then cancelled.
    whenModal([&](QWidget *) {
        QVERIFY(frmSystemOption);
        shownPage = frmSystemOption->currentPage();
        caption =
            frmSystemOption->findChild<QTabWidget *>("pgcOptions")
                ->tabText(frmSystemOption->findChild<QTabWidget *>("pgcOptions")->currentIndex());
        modal = frmSystemOption->isModal();
        frmSystemOption->reject();
    });
    bool ok = false;
    const int number = opener.toInt(&ok);
    if (ok) {
        // Every opener goes through the command with its page.
        QVERIFY(MainCommands::run(Commands::SystemOption, number));
    } else if (opener.startsWith(QLatin1String("btn"))) {
        TfrmActionProperty *editor = ActionPropertyWindow();
        // The editor is loaded first, with -1, before its button is found.
        editor->LoadAction(-1);
        auto *button = editor->findChild<QPushButton *>(opener);
        QVERIFY(button);
        // click() on a disabled button does nothing, so it is enabled first.
        button->setEnabled(true);
        button->click();
    } else {
        TfrmMain window;
        QAction *action = nullptr;
        // Takes the last QAction with that name in the window; the tray menu is searched only if
        // none is found.
        for (QAction *candidate : window.findChildren<QAction *>(opener))
            action = candidate;
        if (!action) {
            for (QAction *candidate : window.trayMenu()->actions()) {
                if (candidate->objectName() == opener)
                    action = candidate;
            }
        }
        QVERIFY(action);
        action->trigger();
    }
    QTEST(shownPage, "page");
    QVERIFY(modal);
    const QStringList captions{"发件服务器设置", "手机短消息设置", "传真设置", "信封打印",
                               "信封落款",       "分类关键词",     "地区设置", "自动隐藏/悬挂窗口"};
    // captions.value() gives an empty string for an out-of-range page, so an unexpected page fails
    // here too.
    QCOMPARE(caption, captions.value(shownPage));
    // The global pointer is null again once the dialog has been used.
    QVERIFY(!frmSystemOption); // freed after use
}

// QTEST_MAIN creates the application and runs each slot in order; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSystemOption)
#include "tst_systemoption.moc"
