/*
 * Tests the dial-up dialog TfrmRasCall, its RasDialer and SplitTerseLine against a shell script
 * named nmcli that init puts alone on PATH. The script answers from the files list, username and
 * password in its folder and changes behaviour when the marker files stall, upstall, notrunning or
 * upfail exist. It logs every call and records the passwd-file it is handed. calls and callTexts
 * read that log back, so tests can check which nmcli commands ran, in what order, and that no
 * argument carried the typed password. MessageBox runs headless and collects what it would show.
 */
#include "comm/RasCall.h"
#include "comm/RasDialStatus.h"
#include "comm/RasDialer.h"

#include "common/MessageBox.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <signal.h>

namespace {

// NetworkManager cannot run here: a stand-in nmcli first on PATH answers from
// files beside it and records every call, one line each, arguments ended by \x1f.
// A passwd-file's mode, its folder's mode and its text are kept when it is read.
const char *const StubScript = R"SH(#!/bin/sh
PATH=/usr/bin:/bin
dir=$(dirname "$0")
{ for a in "$@"; do printf '%s\037' "$a"; done; printf '\n'; } >> "$dir/calls.log"
if [ -f "$dir/stall" ]; then echo $$ > "$dir/pid"; exec /bin/sleep 600; fi
if [ -f "$dir/upstall" ] && [ "$1 $2" = "connection up" ]; then echo $$ > "$dir/pid"; exec /bin/sleep 600; fi
if [ -f "$dir/notrunning" ]; then echo "Error: NetworkManager is not running." >&2; exit 8; fi
case "$*" in
  *"-g "*".username connection show"*) cat "$dir/username" 2>/dev/null; exit 0;;
  *"-g "*".password connection show"*) cat "$dir/password" 2>/dev/null; exit 0;;
  *"connection show") cat "$dir/list"; exit 0;;
  "connection up"*)
    prev=""
    for a in "$@"; do
      if [ "$prev" = passwd-file ]; then
        stat -c '%a' "$a" > "$dir/passwd.mode"
        stat -c '%a' "$(dirname "$a")" > "$dir/passwd.dirmode"
        cat "$a" > "$dir/passwd.content"
        printf '%s' "$a" > "$dir/passwd.path"
      fi
      prev=$a
    done
    if [ -f "$dir/upfail" ]; then echo "Error: Connection activation failed." >&2; exit 4; fi
    exit 0;;
esac
exit 0
)SH";

// Terse lines of name, uuid and type; the first name holds an escaped colon, and the wired entry
// is the one the dialog is expected to leave out of its list.
const char *const Listing = "宽带\\:家里:uuid-pppoe:pppoe\n"
                            "有线连接 1:uuid-wired:802-3-ethernet\n"
                            "移动 4G:uuid-gsm:gsm\n";

} // namespace

class TestRasCall : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void splitTerseLine_data();
    void splitTerseLine();
    void listsDialUpEntriesWithTheirUserNames();
    void noNetworkManagerSaysSo_data();
    void noNetworkManagerSaysSo();
    void dialPassesThePasswordOnlyThroughAPrivateFile();
    void emptyPasswordUsesTheStoredSecret();
    void failedDialIsShownAndNotHungUp();
    void choosingAnotherEntryRefreshesTheEdits();
    void stalledNetworkManagerCanBeCancelled();
    void callsReturnBeforeNmcliAnswers();
    void hangingDialIsKilledWithTheDialog();

private:
    // Shows the dialog and waits until it has read the entries.
    static bool open(TfrmRasCall &dialog);
    void writeFile(const QString &name, const QByteArray &text);
    QList<QStringList> calls() const;
    QStringList callTexts() const;

    std::unique_ptr<QTemporaryDir> m_stub;
    QByteArray m_path;
};

void TestRasCall::init()
{
    // PATH is saved so cleanup can restore it after the test.
    m_path = qgetenv("PATH");
    m_stub = std::make_unique<QTemporaryDir>();
    QVERIFY(m_stub->isValid());
    writeFile(QStringLiteral("nmcli"), StubScript);
    // Owner-only execute permission is enough for the script to run, and it must be executable or
    // the dialog would find no nmcli.
    QFile::setPermissions(m_stub->filePath(QStringLiteral("nmcli")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(QStringLiteral("list"), Listing);
    // The escaped colon is what nmcli prints with -e yes; the dialog is expected to show
    // "user:one".
    writeFile(QStringLiteral("username"), "user\\:one\n");
    writeFile(QStringLiteral("password"), "stored-secret\n");
    // Only the stand-in: a real nmcli of the machine must never be reached.
    qputenv("PATH", m_stub->path().toLocal8Bit());
    // In headless mode messages are recorded in MessageBox::shown rather than opened, so a dialog
    // cannot block the test; clearShown empties the record of the previous test.
    MessageBox::setHeadless(true);
    MessageBox::clearShown();
}

void TestRasCall::cleanup()
{
    // PATH is restored before the folder goes, and resetting the QTemporaryDir deletes the script,
    // log and markers, so every test starts from the files init writes.
    qputenv("PATH", m_path);
    MessageBox::setHeadless(false);
    m_stub.reset();
}

bool TestRasCall::open(TfrmRasCall &dialog)
{
    dialog.show();
    // The listing runs asynchronously, so this polls entriesRead for up to 20 s and returns false
    // on timeout.
    return QTest::qWaitFor([&] { return dialog.entriesRead(); }, 20000);
}

void TestRasCall::writeFile(const QString &name, const QByteArray &text)
{
    QFile file(m_stub->filePath(name));
    // Truncate makes a rewrite replace the old answer completely, as
    // choosingAnotherEntryRefreshesTheEdits needs.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QList<QStringList> TestRasCall::calls() const
{
    QFile file(m_stub->filePath(QStringLiteral("calls.log")));
    QList<QStringList> result;
    // No log file means nmcli was never called, so the result is empty.
    if (!file.open(QIODevice::ReadOnly))
        return result;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList arguments = line.split(QChar(0x1f));
        // Each argument ends with \x1f, so splitting leaves one empty last element:
        // "connection\x1fup\x1f" gives "connection", "up" and "", and the "" is dropped.
        arguments.removeLast();
        result << arguments;
    }
    return result;
}

QStringList TestRasCall::callTexts() const
{
    QStringList texts;
    for (const QStringList &call : calls())
        texts << call.join(u' ');
    return texts;
}

void TestRasCall::splitTerseLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("plain") << "a:b:c" << QStringList{"a", "b", "c"};
    // A backslash before a colon keeps the colon inside the field.
    QTest::newRow("escaped colon") << "a\\:b:c" << QStringList{"a:b", "c"};
    // A doubled backslash is one literal backslash, so the colon after it still separates fields.
    QTest::newRow("escaped backslash") << "a\\\\:b" << QStringList{"a\\", "b"};
    // Two colons give three empty fields: empty fields are kept, not dropped.
    QTest::newRow("empty fields") << "::" << QStringList{"", "", ""};
}

void TestRasCall::splitTerseLine()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(SplitTerseLine(line), fields);
}

void TestRasCall::listsDialUpEntriesWithTheirUserNames()
{
    TfrmRasCall dialog;
    QVERIFY(open(dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("拨号上网"));
    auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("cmbConnection"));
    QVERIFY(combo);
    // Only the PPP kinds, the escaped ":" restored.
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QStringLiteral("宽带:家里"));
    QCOMPARE(combo->itemText(1), QStringLiteral("移动 4G"));
    // The first entry is selected at once, and its user name and stored password fill the edits.
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("edtUserName"))->text(),
             QStringLiteral("user:one"));
    auto *password = dialog.findChild<QLineEdit *>(QStringLiteral("edtPassword"));
    QCOMPARE(password->text(), QStringLiteral("stored-secret"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("btnDial"))->isEnabled());
    QVERIFY(MessageBox::shown().isEmpty());
    // The secret is asked for the chosen entry's own setting.
    QVERIFY(callTexts().contains(
        QStringLiteral("-e yes -s -g pppoe.password connection show uuid uuid-pppoe")));
}

void TestRasCall::noNetworkManagerSaysSo_data()
{
    QTest::addColumn<bool>("withNmcli");
    QTest::newRow("no nmcli") << false;
    QTest::newRow("NetworkManager not running") << true;
}

void TestRasCall::noNetworkManagerSaysSo()
{
    QFETCH(bool, withNmcli);
    // Two routes to the same message: with the notrunning marker the script exits 8 with an error
    // text, and without the script no nmcli is found at all.
    if (withNmcli)
        writeFile(QStringLiteral("notrunning"), "");
    else
        QFile::remove(m_stub->filePath(QStringLiteral("nmcli")));
    TfrmRasCall dialog;
    QVERIFY(open(dialog));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text,
             QStringLiteral("没有找到 NetworkManager，无法拨号上网。"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Information);
    // With no entries there is nothing to dial, so the list stays empty and the dial button
    // disabled.
    QCOMPARE(dialog.cmbConnection->count(), 0);
    QVERIFY(dialog.edtUserName->text().isEmpty());
    QVERIFY(!dialog.btnDial->isEnabled());
}

void TestRasCall::dialPassesThePasswordOnlyThroughAPrivateFile()
{
    const QString typedPassword = QStringLiteral("typed:秘密 word");
    {
        TfrmRasCall dialog;
        QVERIFY(open(dialog));
        // A user name different from the stored one should make the dialer change it temporarily
        // before dialling and set it back afterwards.
        dialog.edtUserName->setText(QStringLiteral("other-user"));
        dialog.edtPassword->setText(typedPassword);
        QSignalSpy ended(dialog.dialer(), &RasDialer::DialEnded);
        QTest::mouseClick(dialog.btnDial, Qt::LeftButton);
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().at(0).toBool(), true);
        QVERIFY(dialog.statusWindow());
        QCOMPARE(dialog.statusWindow()->lblStatus->text(), QStringLiteral("已连接到“宽带:家里”。"));

        QFile content(m_stub->filePath(QStringLiteral("passwd.content")));
        QVERIFY(content.open(QIODevice::ReadOnly));
        // The file holds one "setting:value" line, the setting name taken from the entry's type,
        // pppoe here.
        QCOMPARE(QString::fromUtf8(content.readAll()),
                 QStringLiteral("pppoe.password:") + typedPassword + u'\n');
        QFile mode(m_stub->filePath(QStringLiteral("passwd.mode")));
        QVERIFY(mode.open(QIODevice::ReadOnly));
        // Modes were captured while nmcli had the file: 600 for the file and 700 for its folder,
        // both owner-only.
        QCOMPARE(mode.readAll().trimmed(), QByteArray("600"));
        QFile folderMode(m_stub->filePath(QStringLiteral("passwd.dirmode")));
        QVERIFY(folderMode.open(QIODevice::ReadOnly));
        QCOMPARE(folderMode.readAll().trimmed(), QByteArray("700"));
        QFile path(m_stub->filePath(QStringLiteral("passwd.path")));
        QVERIFY(path.open(QIODevice::ReadOnly));
        const QString secretFile = QString::fromUtf8(path.readAll());
        // Once the dial has ended, both the password file and its folder are gone.
        QVERIFY(!QFile::exists(secretFile));
        QVERIFY(!QFileInfo::exists(QFileInfo(secretFile).path()));

        // Still connected while the dialog is open.
        QVERIFY(!callTexts().join(u'\n').contains(QStringLiteral("connection down")));
    }
    // Closing the dialog hangs up what it dialled, without waiting for nmcli.
    QTRY_VERIFY(callTexts().contains(QStringLiteral("connection down uuid uuid-pppoe")));
    const QStringList texts = callTexts();
    // No logged argument of any call may contain part of the typed password.
    for (const QStringList &call : calls()) {
        for (const QString &argument : call)
            QVERIFY2(!argument.contains(QStringLiteral("秘密")), qPrintable(call.join(u' ')));
    }
    const auto at = [&](const QString &text) { return texts.indexOf(text); };
    // The required order is: set the typed user name, connect, restore the stored name, and only
    // when the dialog closes, disconnect.
    const int swapped = at(
        QStringLiteral("connection modify --temporary uuid uuid-pppoe pppoe.username other-user"));
    const int up = [&] {
        for (int i = 0; i < texts.size(); ++i) {
            if (texts.at(i).startsWith(
                    QStringLiteral("connection up uuid uuid-pppoe passwd-file ")))
                return i;
        }
        return -1;
    }();
    const int restored =
        at(QStringLiteral("connection modify --temporary uuid uuid-pppoe pppoe.username user:one"));
    const int down = at(QStringLiteral("connection down uuid uuid-pppoe"));
    QVERIFY(swapped >= 0);
    QVERIFY(up > swapped);
    QVERIFY(restored > up);
    QVERIFY(down > restored);
}

void TestRasCall::emptyPasswordUsesTheStoredSecret()
{
    TfrmRasCall dialog;
    QVERIFY(open(dialog));
    dialog.edtPassword->clear();
    QSignalSpy ended(dialog.dialer(), &RasDialer::DialEnded);
    QTest::mouseClick(dialog.btnDial, Qt::LeftButton);
    QVERIFY(ended.wait(10000));
    const QStringList texts = callTexts();
    // With an empty password, "connection up" gets no passwd-file argument, so nmcli relies on the
    // secret it has stored.
    QVERIFY(texts.contains(QStringLiteral("connection up uuid uuid-pppoe")));
    // The user name was left as stored: nothing to set back.
    QVERIFY(!texts.join(u'\n').contains(QStringLiteral("modify")));
    // No passwd.content means the script never saw a passwd-file argument.
    QVERIFY(!QFile::exists(m_stub->filePath(QStringLiteral("passwd.content"))));
}

void TestRasCall::failedDialIsShownAndNotHungUp()
{
    // The upfail marker makes "connection up" exit 4 with an error line, which the status window
    // is expected to show after its prefix.
    writeFile(QStringLiteral("upfail"), "");
    {
        TfrmRasCall dialog;
        QVERIFY(open(dialog));
        dialog.edtUserName->setText(QStringLiteral("other-user"));
        QSignalSpy ended(dialog.dialer(), &RasDialer::DialEnded);
        QTest::mouseClick(dialog.btnDial, Qt::LeftButton);
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().at(0).toBool(), false);
        QCOMPARE(dialog.statusWindow()->lblStatus->text(),
                 QStringLiteral("拨号失败：Error: Connection activation failed."));
        // After a failure the dial button is usable again so the user can retry.
        QVERIFY(dialog.btnDial->isEnabled());
    }
    // The changed user name is restored even though the dial failed; with no connection made,
    // nothing is hung up.
    QTRY_VERIFY(callTexts().contains(
        QStringLiteral("connection modify --temporary uuid uuid-pppoe pppoe.username user:one")));
    QVERIFY(!callTexts().join(u'\n').contains(QStringLiteral("connection down")));
}

void TestRasCall::choosingAnotherEntryRefreshesTheEdits()
{
    TfrmRasCall dialog;
    QVERIFY(open(dialog));
    // The answer files are changed before switching, so the second entry reads back "mobile" and
    // an empty password.
    writeFile(QStringLiteral("username"), "mobile\n");
    writeFile(QStringLiteral("password"), "");
    dialog.cmbConnection->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's choice
    // would do.
    emit dialog.cmbConnection->activated(1);
    QTRY_COMPARE(dialog.edtUserName->text(), QStringLiteral("mobile"));
    QVERIFY(dialog.edtPassword->text().isEmpty());
    // The user name is now asked for with the gsm setting and the mobile entry's uuid.
    QVERIFY(callTexts().contains(
        QStringLiteral("-e yes -g gsm.username connection show uuid uuid-gsm")));
}

void TestRasCall::stalledNetworkManagerCanBeCancelled()
{
    // nmcli never answers: the dialog is up and says it is asking, the event loop
    // keeps turning, and 取消 ends the query and the dialog without a word.
    writeFile(QStringLiteral("stall"), "");
    TfrmRasCall dialog;
    bool asking = false;
    // The single-shot fires inside exec's event loop; it runs only if the dialog kept that loop
    // turning while nmcli hangs.
    QTimer::singleShot(300, &dialog, [&] {
        // Once a pid is written, the script has exec'd sleep, so the query is really hanging.
        QTRY_VERIFY(QFileInfo(m_stub->filePath(QStringLiteral("pid"))).size() > 0);
        asking = dialog.isVisible() && dialog.lblQuery->isVisible() &&
                 !dialog.btnDial->isEnabled() && !dialog.cmbConnection->isEnabled() &&
                 dialog.btnCancel->isEnabled();
        QTest::mouseClick(dialog.btnCancel, Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(asking);
    QVERIFY(MessageBox::shown().isEmpty());
    QFile pidFile(m_stub->filePath(QStringLiteral("pid")));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pidFile.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    // kill with signal 0 only tests whether the process exists; it must fail once cancelling has
    // ended the hanging query.
    QTRY_VERIFY(::kill(pid, 0) != 0);
}

// Nothing waits for nmcli on the interface thread: each call returns at once and
// its outcome follows as a signal.
void TestRasCall::callsReturnBeforeNmcliAnswers()
{
    RasDialer dialer;
    QStringList names;
    // A sentinel shows whether the slot has run: still "none yet" after ListEntries means the call
    // returned before nmcli answered.
    QString error = QStringLiteral("none yet");
    connect(&dialer, &RasDialer::EntriesListed, this,
            [&](const Result &result, const QStringList &listed) {
                error = result ? QString() : result.error();
                names = listed;
            });
    dialer.ListEntries();
    QCOMPARE(error, QStringLiteral("none yet"));
    QVERIFY(dialer.IsQuerying());
    // IsQuerying turns false once the answer has arrived and been delivered, here within 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(!dialer.IsQuerying(), 10000);
    QCOMPARE(error, QString());
    QCOMPARE(names, (QStringList{"宽带:家里", "移动 4G"}));

    QSignalSpy read(&dialer, &RasDialer::EntryRead);
    dialer.SetEntryName(QStringLiteral("移动 4G"));
    // SetEntryName also returns at once; EntryRead comes only later from the event loop.
    QVERIFY(read.isEmpty());
    QVERIFY(read.wait(10000));
    // The script answers the same username and password files for every entry, so these are the
    // values init wrote.
    QCOMPARE(dialer.UserName(), QStringLiteral("user:one"));
    QCOMPARE(dialer.Password(), QStringLiteral("stored-secret"));
}

// A dial that never ends is killed when the dialog goes, which neither waits for
// it nor leaves it running.
void TestRasCall::hangingDialIsKilledWithTheDialog()
{
    // upstall hangs only "connection up", so listing and reading the entry still work.
    writeFile(QStringLiteral("upstall"), "");
    {
        TfrmRasCall dialog;
        QVERIFY(open(dialog));
        // With the password cleared, the dial uses the stored secret, so only the connect call
        // hangs.
        dialog.edtPassword->clear();
        QTest::mouseClick(dialog.btnDial, Qt::LeftButton);
        QTRY_VERIFY(QFileInfo(m_stub->filePath(QStringLiteral("pid"))).size() > 0);
        QVERIFY(dialog.dialer()->IsDialling());
        QVERIFY(!dialog.btnDial->isEnabled());
    }
    QFile pidFile(m_stub->filePath(QStringLiteral("pid")));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pidFile.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    // The hanging connect process is gone once the dialog is destroyed, and the hang-up is still
    // sent afterwards.
    QTRY_VERIFY(::kill(pid, 0) != 0);
    QTRY_VERIFY(callTexts().contains(QStringLiteral("connection down uuid uuid-pppoe")));
}

// QTEST_MAIN provides the GUI application object that the dialog's widgets need.
QTEST_MAIN(TestRasCall)
#include "tst_rascall.moc"
