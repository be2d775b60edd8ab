/*
 * Drives the system login dialog and the change-password dialog through their named widgets on the
 * fixture database, checking which typed passwords are accepted, what message is shown on refusal
 * and what ends up stored. Each test runs between init, which opens the fixture and, unless the
 * data tag starts with "shipped", rewrites row 1 of SystemPassword with a hash of the empty
 * string, and cleanup, which ends the fixture. passwordMatches checks the comparison rule on its
 * own, the login tests go through the button, Enter, Escape and the automatic-login timer, and the
 * last tests break the database with DROP or triggers. Shown message boxes are read back through
 * MessageBox::shown() and messages().
 */
#include "app/ChangeSystemPassword.h"
#include "app/SystemLogin.h"
#include "app/SystemPassword.h"

#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "data/SystemSettings.h"
#include "platform/SecretStore.h"

#include "support/MessageCapture.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <optional>

// Each private slot is one QtTest test; a slot with a _data partner runs once per row, and QFETCH
// reads that row's values by column name.
class TestSystemLogin : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void passwordMatches_data();
    void passwordMatches();
    void login_data();
    void login();
    void enterLogsInOnce();
    void retryReplacesRefusedText();
    void escapeDoesNothing();
    void automaticLogin_data();
    void automaticLogin();
    void automaticLoginChecksTheStoredPasswordOfItsMoment_data();
    void automaticLoginChecksTheStoredPasswordOfItsMoment();
    void databaseErrorKeepsTheDialog_data();
    void databaseErrorKeepsTheDialog();
    void changePassword_data();
    void changePassword();

private:
    // begin() in init and end() in cleanup bracket every test with the fixture's database; init
    // fails the test at once if begin() fails.
    TestFixture m_fixture;
};

void TestSystemLogin::initTestCase()
{
    // Sets the title that the login tests later expect as the caption of every refusal box.
    SetApplicationTitle(ApplicationTitleText());
    // The hashes' work is the library's; these tests check what is stored and asked.
    SecretStore::setMinimalLimitsForTests(true);
}

void TestSystemLogin::init()
{
    QVERIFY(m_fixture.begin());
    // Only tests that store and reload an automatic login themselves see the flag switched on; the
    // others start with it off in memory.
    Settings.AHAutologin = false;
    // The shipped row holds the product's hash of the empty password: the rows that
    // test it keep it, the others check the same password at the least cost.
    if (!QByteArray(QTest::currentDataTag()).startsWith("shipped"))
        VERIFY_EXEC(QStringLiteral("UPDATE SystemPassword SET Password_1 = ? WHERE ID = 1"),
                    {SecretStore::hashPassword(QString())});
}

void TestSystemLogin::cleanup()
{
    m_fixture.end();
}

void TestSystemLogin::passwordMatches_data()
{
    QTest::addColumn<QString>("stored"); // "<none>" for a missing row
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("right");
    // One hash serves all the hash rows; its non-ASCII characters are part of what must match.
    const QString hash = SecretStore::hashPassword(QStringLiteral("秘密abc"));
    // Matching trims blanks on both sides, on the typed and on the stored text, but keeps letter
    // case, for plain and hashed values alike.
    QTest::newRow("plain, blanks around the typed text") << "abc"
                                                         << " abc " << true;
    QTest::newRow("plain, blanks around the stored text") << " abc "
                                                          << "abc" << true;
    QTest::newRow("plain, other letter case") << "abc"
                                              << "ABC" << false;
    QTest::newRow("plain empty, blanks typed") << ""
                                               << "   " << true;
    QTest::newRow("hash, right") << hash << "秘密abc" << true;
    QTest::newRow("hash, right with blanks") << hash << " 秘密abc  " << true;
    QTest::newRow("hash, other letter case") << hash << "秘密ABC" << false;
    QTest::newRow("hash, empty") << hash << "" << false;
    // A missing row acts like an empty stored password: empty or blank input passes, any other
    // text fails.
    QTest::newRow("no row, empty") << "<none>"
                                   << "" << true;
    QTest::newRow("no row, blanks") << "<none>"
                                    << "  " << true;
    QTest::newRow("no row, text") << "<none>"
                                  << "abc" << false;
}

void TestSystemLogin::passwordMatches()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, right);
    const std::optional<QString> value =
        stored == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(stored);
    QCOMPARE(SystemPassword::matches(value, typed), right);
}

void TestSystemLogin::login_data()
{
    QTest::addColumn<QString>(
        "stored"); // "<shipped>" keeps the installation's row, "<none>" removes it
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<bool>("accepted");
    // The "shipped" tags make init skip its rewrite, so these rows test the installation's own row
    // as it is.
    QTest::newRow("shipped empty password") << "<shipped>"
                                            << "" << false << true;
    QTest::newRow("shipped, wrong") << "<shipped>"
                                    << "x" << false << false;
    QTest::newRow("plain with blanks") << "abc"
                                       << " abc " << false << true;
    QTest::newRow("plain, other case") << "abc"
                                       << "ABC" << false << false;
    QTest::newRow("no row 1, blanks") << "<none>"
                                      << "  " << false << true;
    // The remember column ticks the automatic-login box before the click; the last check of login
    // shows that only an accepted password is saved.
    QTest::newRow("right and remembered") << "abc"
                                          << " abc" << true << true;
    QTest::newRow("wrong is not remembered") << "abc"
                                             << "abd" << true << false;
}

void TestSystemLogin::login()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, remember);
    QFETCH(bool, accepted);
    if (stored == QLatin1String("<none>"))
        VERIFY_EXEC(QStringLiteral("DELETE FROM SystemPassword"));
    else if (stored != QLatin1String("<shipped>"))
        VERIFY_EXEC(QStringLiteral("UPDATE SystemPassword SET Password_1 = ? WHERE ID = 1"),
                    {stored});

    TfrmSystemLogin dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("登录系统......"));
    dialog.show();
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    password->setText(typed);
    // The box is set before the click so the remember step runs in the same login.
    dialog.findChild<QCheckBox *>(QStringLiteral("cbxAutologin"))->setChecked(remember);
    dialog.findChild<QPushButton *>(QStringLiteral("bbnLogin"))->click();

    // Acceptance closes the dialog; a refusal leaves it open with exactly one wrong-password
    // message, the editor enabled and the text still as typed.
    QCOMPARE(dialog.result() == QDialog::Accepted, accepted);
    QCOMPARE(dialog.isVisible(), !accepted);
    QCOMPARE(messages(),
             accepted ? QStringList() : QStringList{SystemPassword::WrongPasswordMessage});
    if (!accepted) {
        // The caption is the title set in initTestCase, and the refusal box carries no icon.
        QCOMPARE(MessageBox::shown().first().caption, ApplicationTitleText());
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::None);
        QVERIFY(password->isEnabled());
        QCOMPARE(password->text(), typed);
    }
    // The remembered password is the text as typed, kept encrypted.
    QVERIFY(LoadSystemSettings());
    // A refusal with the box ticked stores nothing: the setting reads back empty.
    QCOMPARE(Settings.AHAutologinPassword, remember && accepted ? typed : QString());
}

// Return in the password field must log in exactly once: one finished signal on success, none plus
// one message on failure, so a doubly handled key would show up in the counts.
void TestSystemLogin::enterLogsInOnce()
{
    for (const bool right : {true, false}) {
        // Cleared each round so the failing round counts only its own message.
        MessageBox::clearShown();
        TfrmSystemLogin dialog;
        QSignalSpy finished(&dialog, &QDialog::finished);
        dialog.show();
        // Key events go to the active window's focused widget, so the test waits until the dialog
        // is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"));
        // Init stored the hash of the empty string, so empty text is right and "wrong" is not.
        password->setText(right ? QString() : QStringLiteral("wrong"));
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(finished.size(), right ? 1 : 0);
        QCOMPARE(MessageBox::shown().size(), right ? 0 : 1);
    }
}

// After a refusal the editor keeps focus with its text selected, so typing "abc123" replaces
// "wrong"; the exact text check would fail if it were appended.
void TestSystemLogin::retryReplacesRefusedText()
{
    VERIFY_EXEC(QStringLiteral("UPDATE SystemPassword SET Password_1 = ? WHERE ID = 1"),
                {SecretStore::hashPassword(QStringLiteral("abc123"))});
    TfrmSystemLogin dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"));
    QTest::keyClicks(password, QStringLiteral("wrong"));
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(messages(), QStringList{SystemPassword::WrongPasswordMessage});
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), password);

    QTest::keyClicks(password, QStringLiteral("abc123"));
    QCOMPARE(password->text(), QStringLiteral("abc123"));
    QTest::keyClick(password, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Still one box: the accepted second attempt adds no message.
    QCOMPARE(MessageBox::shown().size(), 1);
}

// Escape is swallowed; only the Cancel button or closing the window rejects the dialog.
void TestSystemLogin::escapeDoesNothing()
{
    TfrmSystemLogin dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword")), Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    dialog.findChild<QPushButton *>(QStringLiteral("bbnCancel"))->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // Shown again so close() acts on a visible dialog.
    dialog.show();
    QVERIFY(dialog.close()); // the close box cancels too
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestSystemLogin::automaticLogin_data()
{
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("accepted");
    // Against init's hash of the empty string, a remembered "" matches and "old" does not.
    QTest::newRow("right remembered password") << "" << true;
    QTest::newRow("wrong remembered password") << "old" << false;
}

void TestSystemLogin::automaticLogin()
{
    QFETCH(QString, remembered);
    QFETCH(bool, accepted);
    // StoreAutoLogin saves the remembered password with the flag; LoadSystemSettings brings both
    // into Settings, as the next check confirms.
    QVERIFY(StoreAutoLogin(remembered));
    QVERIFY(LoadSystemSettings());
    QVERIFY(Settings.AHAutologin);

    TfrmSystemLogin dialog;
    dialog.show();
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"));
    auto *autologin = dialog.findChild<QCheckBox *>(QStringLiteral("cbxAutologin"));
    QVERIFY(autologin->isChecked());
    // While the automatic login waits, every button, the editor and the box are disabled, and the
    // editor already shows the remembered text.
    for (const char *name : {"bbnLogin", "bbnCancel", "bbnChangePassword"})
        QVERIFY(!dialog.findChild<QPushButton *>(QLatin1String(name))->isEnabled());
    QVERIFY(!password->isEnabled() && !autologin->isEnabled());
    QCOMPARE(password->text(), remembered);

    // Nothing happens at once; the timer logs in half a second later.
    auto *timer = dialog.findChild<QTimer *>(QStringLiteral("tmrAutologin"));
    // The timer must be running after show() with a 500 ms interval; nothing has been checked yet.
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 500);
    QVERIFY(dialog.isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
    if (accepted) {
        // QTRY polls for up to its default timeout, well beyond the 500 ms the timer needs.
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        return;
    }
    QTRY_COMPARE(messages(), QStringList{SystemPassword::WrongPasswordMessage});
    QVERIFY(dialog.isVisible());
    // A refused automatic login gives the controls back so the user can type.
    QVERIFY(password->isEnabled() && autologin->isEnabled());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("bbnLogin"))->isEnabled());
    // Showing the dialog again starts over.
    dialog.hide();
    MessageBox::clearShown();
    dialog.show();
    QCOMPARE(password->text(), remembered);
    QVERIFY(!password->isEnabled());
    // Reshowing refills the remembered text, disables the editor again and runs the timer anew,
    // giving a second refusal counted from a cleared list.
    QTRY_COMPARE(MessageBox::shown().size(), 1);
}

void TestSystemLogin::automaticLoginChecksTheStoredPasswordOfItsMoment_data()
{
    QTest::addColumn<QString>("changedTo"); // the system password set after the showing
    QTest::addColumn<bool>("accepted");
    QTest::newRow("changed away from the remembered one") << "new" << false;
    QTest::newRow("changed to the remembered one") << "remembered" << true;
}

void TestSystemLogin::automaticLoginChecksTheStoredPasswordOfItsMoment()
{
    // The remembered password is hashed while the timer runs; a system password
    // changed meanwhile is still the one it is checked against.
    QFETCH(QString, changedTo);
    QFETCH(bool, accepted);
    // The first store makes the system password differ from its final value: "remembered" when it
    // will change to "new", "old" when it will change to "remembered".
    QVERIFY(SystemPassword::store(changedTo == QLatin1String("new") ? QStringLiteral("remembered")
                                                                    : QStringLiteral("old")));
    QVERIFY(StoreAutoLogin(QStringLiteral("remembered")));
    QVERIFY(LoadSystemSettings());
    TfrmSystemLogin dialog;
    dialog.show();
    // Changed after show() but before the timer fires; the expected result follows this value, not
    // the one stored at show time.
    QVERIFY(SystemPassword::store(changedTo));
    if (accepted) {
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    } else {
        QTRY_COMPARE(messages(), QStringList{SystemPassword::WrongPasswordMessage});
        QVERIFY(dialog.isVisible());
    }
}

void TestSystemLogin::databaseErrorKeepsTheDialog_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("message"); // ours, before the driver's text
    // Dropping the table makes the password read fail; remember stays off so only the read is
    // exercised.
    QTest::newRow("password table missing")
        << "DROP TABLE SystemPassword" << false << "无法读取系统口令：";
    // The trigger aborts every insert into SystemSettings, so the empty password is still accepted
    // but saving it for automatic login fails; remember is on to reach that save.
    QTest::newRow("settings cannot be written")
        << "CREATE TRIGGER ReadOnly BEFORE INSERT ON SystemSettings BEGIN "
           "SELECT RAISE(ABORT, 'attempt to write a readonly database'); END"
        << true << "无法保存自动登录的口令：";
}

void TestSystemLogin::databaseErrorKeepsTheDialog()
{
    QFETCH(QString, fault);
    QFETCH(bool, remember);
    QFETCH(QString, message);
    VERIFY_EXEC(fault);
    TfrmSystemLogin dialog;
    dialog.show();
    dialog.findChild<QCheckBox *>(QStringLiteral("cbxAutologin"))->setChecked(remember);
    dialog.findChild<QPushButton *>(QStringLiteral("bbnLogin"))->click();
    // A database error keeps the dialog open with one critical box whose text starts with the
    // expected prefix, and leaves the editor and Cancel usable for another try.
    QVERIFY(dialog.isVisible());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Critical);
    QVERIFY2(MessageBox::shown().first().text.startsWith(message),
             qPrintable(MessageBox::shown().first().text));
    QVERIFY(dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"))->isEnabled());
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("bbnCancel"))->isEnabled());
}

void TestSystemLogin::changePassword_data()
{
    QTest::addColumn<QString>("setup"); // "row", "no row", "write fails"
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("message"); // empty when it succeeds; "error" for the error box
    // Blanks around the new password and its confirmation are kept in both, so the two still
    // agree; the later check trims them as matching does.
    QTest::newRow("changed") << "row"
                             << ""
                             << " 新口令 "
                             << " 新口令 "
                             << "";
    // With no row, a single blank counts as the empty old password and the change creates row 1.
    QTest::newRow("row 1 missing is made") << "no row"
                                           << " "
                                           << "abc"
                                           << "abc"
                                           << "";
    // The confirmation is compared without trimming: "abc " differs from "abc", unlike a login.
    QTest::newRow("confirmation with a trailing blank")
        << "row"
        << ""
        << "abc"
        << "abc " << QString(SystemPassword::ConfirmationDiffersMessage);
    QTest::newRow("wrong old password") << "row"
                                        << "x"
                                        << "abc"
                                        << "abc" << QString(SystemPassword::WrongPasswordMessage);
    // The trigger aborts every update of SystemPassword, so the save fails with a critical box.
    QTest::newRow("failed write is reported") << "write fails"
                                              << ""
                                              << "abc"
                                              << "abc"
                                              << "error";
}

void TestSystemLogin::changePassword()
{
    QFETCH(QString, setup);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(QString, message);
    if (setup == QLatin1String("no row"))
        VERIFY_EXEC(QStringLiteral("DELETE FROM SystemPassword"));
    if (setup == QLatin1String("write fails"))
        VERIFY_EXEC(QStringLiteral("CREATE TRIGGER NoChange BEFORE UPDATE ON SystemPassword BEGIN "
                                   "SELECT RAISE(ABORT, 'read only'); END"));
    QVERIFY(StoreAutoLogin(oldPassword)); // remembered with the old password

    TfrmChangeSystemPassword dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("修改系统登录口令"));
    dialog.show();
    auto edit = [&](const char *name) {
        return dialog.findChild<QLineEdit *>(QLatin1String(name));
    };
    // LabeledEdit1 to 3 hold the old password, the new one and its confirmation; Return in the
    // last one submits.
    edit("LabeledEdit1")->setText(oldPassword);
    edit("LabeledEdit2")->setText(newPassword);
    edit("LabeledEdit3")->setText(confirmation);
    QTest::keyClick(edit("LabeledEdit3"), Qt::Key_Return);

    bool newWorks = false;
    // check() returns whether the lookup worked and writes into the flag whether the text matches
    // the stored password.
    QVERIFY(SystemPassword::check(newPassword, &newWorks));
    bool oldWorks = false;
    QVERIFY(SystemPassword::check(oldPassword, &oldWorks));
    if (message.isEmpty()) {
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(newWorks);
        // The old password no longer matches: "" and " " both differ from the new text.
        QVERIFY(!oldWorks);
        QSqlQuery query(dmeDatabase->ADOConnection1());
        QVERIFY(query.exec(QStringLiteral("SELECT Password_1 FROM SystemPassword WHERE ID = 1")) &&
                query.next());
        // The row holds a hash, not the typed text.
        QVERIFY(SecretStore::isPasswordHash(query.value(0).toString()));
        // The remembered automatic-login password is not changed, so it fails now.
        QVERIFY(LoadSystemSettings());
        bool rememberedWorks = true;
        // Settings.AHAutologinPassword still holds the old password stored before the dialog
        // opened.
        QVERIFY(SystemPassword::check(Settings.AHAutologinPassword, &rememberedWorks));
        QVERIFY(!rememberedWorks);
        return;
    }
    QVERIFY(dialog.isVisible());
    QCOMPARE(MessageBox::shown().size(), 1);
    if (message == QLatin1String("error"))
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Critical);
    else
        QCOMPARE(MessageBox::shown().first().text, message);
    // Every failing row uses "abc" as the new password, which does not match the stored empty
    // password.
    QVERIFY(!newWorks); // the stored password is unchanged
    // A mismatched confirmation is cleared and the new password selected so both are typed again;
    // the other failures keep the confirmation as typed.
    if (message == SystemPassword::ConfirmationDiffersMessage) {
        QCOMPARE(edit("LabeledEdit3")->text(), QString());
        QVERIFY(edit("LabeledEdit2")->hasSelectedText());
    } else {
        QCOMPARE(edit("LabeledEdit3")->text(), confirmation);
    }
    if (message == SystemPassword::WrongPasswordMessage) {
        // the next attempt replaces the refused old password instead of appending to it
        QCOMPARE(edit("LabeledEdit1")->selectedText(), oldPassword);
    }
}

// QTEST_MAIN creates the application and runs each slot in order; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSystemLogin)
#include "tst_systemlogin.moc"
