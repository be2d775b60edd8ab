/*
 * Tests the network-share helpers: naming a share from the clock, building and parsing the
 * registration message, reading smbtree and net usershare output, the background browse and
 * own-share check, and making a user share through net. Most tests replace the external tools with
 * a runner installed by setToolRunner, so cleanup must clear it and the fixed clock after each
 * test function. shareTakesNetsExitCode and realUserShare run real processes instead. runTool and
 * shareFolder turn the signal-based ToolRun and FolderShare into blocking calls by turning the
 * event loop until finished arrives.
 */
#include "exchange/NetworkShare.h"
#include "exchange/RegistrationServer.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedDatabases.h"

#include "support/FakePrograms.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// One run of a tool through the background runner, waited for here.
Result runTool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    ToolRun run(20000);
    // The optional stays empty until finished arrives, so a run that never answers is told apart
    // from one that ends in failure.
    std::optional<Result> result;
    QObject::connect(&run, &ToolRun::finished, [&](const Result &ended, const QString &text) {
        result = ended;
        if (output)
            *output = text;
    });
    run.start(program, arguments);
    // qWaitFor keeps the event loop turning, which the background run needs in order to deliver
    // its signal. After 30 seconds without an answer the helper gives up with "no answer".
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000))
        return Result::failure(QStringLiteral("no answer"));
    return *result;
}

// The share made through the window's background step, waited for here.
Result shareFolder(const QString &shareName, const QString &folder)
{
    FolderShare share;
    std::optional<Result> result;
    // Same pattern as runTool: the optional tells a missing answer from a failed share.
    QObject::connect(&share, &FolderShare::finished, [&](const Result &ended) { result = ended; });
    share.start(shareName, folder);
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 30000))
        return Result::failure(QStringLiteral("no answer"));
    return *result;
}

} // namespace

class TestNetworkShare : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void shareNameFromTheClock_data();
    void shareNameFromTheClock();
    void registrationMessageBytes();
    void serverTakesAMessage_data();
    void serverTakesAMessage();
    void smbtreeOutputGivesGroupsAndComputers();
    void usershareInfoGivesTheSharedFolders();
    void ownSharedFolderTakesTheRollbackJournal_data();
    void ownSharedFolderTakesTheRollbackJournal();
    void shareTakesNetsExitCode_data();
    void shareTakesNetsExitCode();
    void realUserShare();
};

void TestNetworkShare::cleanup()
{
    Clock::reset();
    setToolRunner({});
}

void TestNetworkShare::shareNameFromTheClock_data()
{
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("share");
    // The fractional part follows the time of day: noon gives .5, six o'clock gives .25, and
    // midnight leaves neither fraction nor dot. One second past noon adds about 0.0000116 to the
    // fraction, so the text grows too long and is cut to 11 characters, giving 45292.50001, with
    // the $ still appended.
    QTest::newRow("noon") << "2024-01-01 12:00:00"
                          << "45292.5$";
    QTest::newRow("a second later: cut to 11 characters") << "2024-01-01 12:00:01"
                                                          << "45292.50001$";
    QTest::newRow("midnight: no separator") << "2024-01-01 00:00:00"
                                            << "45292$";
    QTest::newRow("a quarter of the day") << "2024-01-01 06:00:00"
                                          << "45292.25$";
}

void TestNetworkShare::shareNameFromTheClock()
{
    QFETCH(QString, now);
    QFETCH(QString, share);
    Clock::setFixedNow(DateTimeText::parse(now));
    QCOMPARE(ShareNameAt(Clock::now()), share);
    // SharePath joins host and share as \\host\share, using backslashes.
    QCOMPARE(SharePath(QStringLiteral("vm"), share), QStringLiteral("\\\\vm\\") + share);
}

void TestNetworkShare::registrationMessageBytes()
{
    // The name as typed, blanks kept; GBK; no terminator.
    QCOMPARE(RegistrationMessage(QStringLiteral("  小王 "), QStringLiteral("\\\\vm\\45292.5$")),
             QByteArray("  \xD0\xA1\xCD\xF5 \t\\\\vm\\45292.5$"));
}

void TestNetworkShare::serverTakesAMessage_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("host");
    const QByteArray path = "\\\\vm\\45292.5$";
    // Caption and path are split at a TAB. The caption keeps its blanks and any '=', the path is
    // trimmed, and the host is read from the path. A second TAB stays in the path and makes the
    // message refused, as do a missing TAB, a line break on either side, or more than 1024 bytes.
    // The last row sits exactly at the limit: the path is 13 bytes, so 1010 letters plus the TAB
    // plus the path make 1024, and that is taken.
    QTest::newRow("caption with blanks, path trimmed")
        << QByteArray("  \xD0\xA1\xCD\xF5 \t " + path + " ") << true << "  小王 "
        << "\\\\vm\\45292.5$"
        << "vm";
    QTest::newRow("caption with '='") << QByteArray("a=b\t" + path) << true << "a=b"
                                      << "\\\\vm\\45292.5$"
                                      << "vm";
    QTest::newRow("second TAB belongs to the path") << QByteArray("x\t\\\\vm\\s\tt") << false << ""
                                                    << ""
                                                    << "";
    QTest::newRow("no TAB") << QByteArray("x " + path) << false << ""
                            << ""
                            << "";
    QTest::newRow("line break in the caption")
        << QByteArray("x\r\n[Client0]\t" + path) << false << ""
        << ""
        << "";
    QTest::newRow("line break in the path") << QByteArray("x\t\\\\vm\\s\r\nPath=y") << false << ""
                                            << ""
                                            << "";
    QTest::newRow("over 1 KiB") << QByteArray(QByteArray(1100, 'a') + "\t" + path) << false << ""
                                << ""
                                << "";
    QTest::newRow("exactly 1 KiB")
        << QByteArray(QByteArray(1024 - 1 - path.size(), 'a') + "\t" + path) << true
        << QString(1024 - 1 - path.size(), QLatin1Char('a')) << "\\\\vm\\45292.5$"
        << "vm";
}

void TestNetworkShare::serverTakesAMessage()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, taken);
    QFETCH(QString, caption);
    QFETCH(QString, path);
    QFETCH(QString, host);
    QString readCaption;
    QString readPath;
    QCOMPARE(ParseRegistration(message, &readCaption, &readPath), taken);
    // For a refused message the out-strings are not compared.
    if (!taken)
        return;
    QCOMPARE(readCaption, caption);
    QCOMPARE(readPath, path);
    QCOMPARE(HostOfSharePath(readPath), host);
}

void TestNetworkShare::smbtreeOutputGivesGroupsAndComputers()
{
    // Recorded from `smbtree -N -S` on a network with two workgroups.
    const QString recorded = QStringLiteral("WORKGROUP\n"
                                            "\t\\\\VM             \t\tvm server (Samba, Debian)\n"
                                            "\t\\\\XIAOWANG-PC    \t\t\n"
                                            "SALES\r\n"
                                            "\t\\\\FRONTDESK      \t\tfront desk\r\n"
                                            "\t\t\\\\FRONTDESK\\IPC$    \tIPC Service\r\n"
                                            "EMPTYGROUP\n");
    // Unindented lines name workgroups. One TAB introduces a computer whose name ends at the first
    // blank. Deeper lines, such as the IPC$ share, are skipped. CRLF endings read the same, and a
    // group with no computers is kept with an empty list.
    const NetworkTree tree = ParseSmbTree(recorded);
    QVERIFY(tree == NetworkTree({{"WORKGROUP", {"VM", "XIAOWANG-PC"}},
                                 {"SALES", {"FRONTDESK"}},
                                 {"EMPTYGROUP", {}}}));

    // The browse runs smbtree once, in the background.
    QStringList calls;
    // The fake runner records each call as one command line and answers with the recorded text, so
    // the test sees exactly what the browse runs.
    setToolRunner([&](const QString &program, const QStringList &arguments, QString *output) {
        calls << program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '));
        *output = recorded;
        return Result::success();
    });
    NetworkBrowse browse;
    int answers = 0;
    Result result = Result::failure(QStringLiteral("none"));
    NetworkTree found;
    connect(&browse, &NetworkBrowse::finished, this,
            [&](const Result &browsed, const NetworkTree &browsedTree) {
                ++answers;
                result = browsed;
                found = browsedTree;
            });
    browse.start();
    // start returns while the browse is still running. The answer comes later, and QTRY_COMPARE
    // waits for it.
    QVERIFY(browse.isRunning());
    QTRY_COMPARE(answers, 1);
    QCOMPARE(calls, QStringList{"smbtree -N -S"});
    QVERIFY(result);
    QVERIFY(found == tree);

    // No browse list: the tree is empty and the result says why.
    setToolRunner([](const QString &, const QStringList &, QString *) {
        return Result::failure(QStringLiteral("Unable to connect"));
    });
    browse.start();
    QTRY_COMPARE(answers, 2);
    // The failure text comes through unchanged from the runner.
    QCOMPARE(result.error(), QStringLiteral("Unable to connect"));
    QVERIFY(found.isEmpty());

    // A cancelled browse reports nothing.
    browse.start();
    browse.cancel();
    QVERIFY(!browse.isRunning());
    // The tests' runner answers as soon as the event loop turns.
    QCoreApplication::processEvents();
    // The count stays at two, so the answer of the cancelled run is dropped rather than reported.
    QCOMPARE(answers, 2);
}

void TestNetworkShare::usershareInfoGivesTheSharedFolders()
{
    const QString recorded = QStringLiteral("[45292.5$]\n"
                                            "path=/home/wang/Telmar/Database\n"
                                            "comment=\n"
                                            "usershare_acl=S-1-1-0:F,\n"
                                            "guest_ok=n\n"
                                            "\n"
                                            "[music]\n"
                                            "path=/srv/music files\n"
                                            "comment=songs\n"
                                            "usershare_acl=Everyone:R,\n"
                                            "guest_ok=y\n");
    // The path= value of each section is taken in order, with its blanks kept. The other keys are
    // ignored.
    QCOMPARE(ParseUsershareInfo(recorded),
             QStringList({"/home/wang/Telmar/Database", "/srv/music files"}));
    // A trailing slash on the asked folder still matches, while a parent of a listed folder does
    // not.
    QVERIFY(IsFolderListed(QStringLiteral("/home/wang/Telmar/Database/"), recorded));
    QVERIFY(!IsFolderListed(QStringLiteral("/home/wang/Telmar"), recorded));
}

void TestNetworkShare::ownSharedFolderTakesTheRollbackJournal_data()
{
    QTest::addColumn<QString>("shares");  // the folders net lists, "%1" the own one
    QTest::addColumn<QString>("setting"); // Telmar.ini's [Database] Shared
    QTest::addColumn<bool>("shared");
    // In these rows "%1" becomes this test's own Database folder. "<no net>" makes the runner fail
    // as if net could not start. Besides a listed folder, Shared=1 in the ini also counts as
    // shared. With net missing and Shared=0 the folder is not shared. A stalled net counts as
    // shared even with no setting.
    QTest::newRow("not shared") << "/srv/music"
                                << "" << false;
    QTest::newRow("a user share of the folder") << "/srv/music\n%1"
                                                << "" << true;
    QTest::newRow("shared otherwise, as the installation says") << ""
                                                                << "1" << true;
    QTest::newRow("no net, setting 0") << "<no net>"
                                       << "0" << false;
    QTest::newRow("net stalls: counted as shared") << "<stalled>"
                                                   << "" << true;
}

void TestNetworkShare::ownSharedFolderTakesTheRollbackJournal()
{
    QFETCH(QString, shares);
    QFETCH(QString, setting);
    QFETCH(bool, shared);
    QTemporaryDir dir;
    // Telmar.ini and the Database folder are taken from the temporary folder. The guard undoes the
    // override and clears SharedDatabases' own shared folder, so the next row starts without one.
    ProgramFolder::setOverride(dir.path());
    const auto reset = qScopeGuard([] {
        ProgramFolder::setOverride({});
        SharedDatabases::setOwnSharedFolder({});
    });
    // Written in GBK with CRLF line ends. An empty setting writes "Shared=" with no value.
    QVERIFY(GbkText::writeFile(dir.filePath(QStringLiteral("Telmar.ini")),
                               QStringLiteral("[Database]\r\nShared=") + setting +
                                   QStringLiteral("\r\n")));
    const QString folder = dir.filePath(QStringLiteral("Database"));
    FakePrograms programs;
    programs.addStalled(QStringLiteral("net"));
    // Only the <stalled> row keeps the default runner, so only there does the stalled net added
    // above answer.
    if (shares != QLatin1String("<stalled>"))
        setToolRunner([&](const QString &, const QStringList &, QString *output) {
            if (shares == QLatin1String("<no net>"))
                return Result::failure(QStringLiteral("无法运行程序“net”"));
            QString text;
            // Each listed line becomes its own [s] section with one path= key, the form
            // ParseUsershareInfo reads.
            const QString listed = QString(shares).replace(QStringLiteral("%1"), folder);
            for (const QString &path : listed.split(QLatin1Char('\n')))
                text += QStringLiteral("[s]\npath=") + path + QStringLiteral("\n\n");
            *output = text;
            return Result::success();
        });
    OwnShareCheck check(1500);
    QSignalSpy decided(&check, &OwnShareCheck::decided);
    // The check never holds up the event loop: a timer fires while it waits.
    bool timerFired = false;
    // In the stalled row the timer waits 300 ms, so it fires only if the event loop keeps turning
    // while net hangs. In the other rows it fires on the first turn, which shows that decided is
    // not emitted inside start.
    QTimer::singleShot(shares == QLatin1String("<stalled>") ? 300 : 0, this,
                       [&] { timerFired = decided.isEmpty(); });
    check.start();
    QVERIFY(decided.wait(10000));
    QVERIFY(timerFired);
    QCOMPARE(decided.first().at(0).toBool(), shared);
    // The decision reaches SharedDatabases: the own Telmar.mdb uses the rollback journal exactly
    // when the folder counts as shared, and in no row is it treated as a client's file.
    QCOMPARE(SharedDatabases::usesRollbackJournal(folder + QStringLiteral("/Telmar.mdb")), shared);
    QVERIFY(!SharedDatabases::isClientFile(folder + QStringLiteral("/Telmar.mdb")));
}

void TestNetworkShare::shareTakesNetsExitCode_data()
{
    // The fake net's body sets its exit code and its stderr. A non-zero exit with a message on
    // stderr gives that message as the error, and a silent non-zero exit gives a generic error
    // naming net.
    QTest::addColumn<QByteArray>("script"); // the fake net's body
    QTest::addColumn<QString>("error");     // empty: shared

    QTest::newRow("made") << QByteArray("exit 0") << "";
    const QString refusal = QStringLiteral("net usershare add: cannot open usershare directory "
                                           "/var/lib/samba/usershares. Error Permission denied");
    QTest::newRow("refused with its reason")
        << QByteArray("echo '" + refusal.toUtf8() + "' >&2; exit 255") << refusal;
    QTest::newRow("refused without a word") << QByteArray("exit 255") << "程序“net”出错";
}

// The real programs run: the share is made only when net says so by its exit code.
void TestNetworkShare::shareTakesNetsExitCode()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, error);
    FakePrograms programs;
    const QString calls = programs.folder() + QStringLiteral("/calls");
    // The fake net first writes each argument followed by '|' to the calls file, so an empty
    // argument shows as two bars in a row.
    programs.add(QStringLiteral("net"),
                 "printf '%s|' \"$@\" > '" + calls.toUtf8() + "'\n" + script);
    const Result shared = shareFolder(QStringLiteral("45292.5$"), QStringLiteral("/srv/Database"));
    QCOMPARE(shared.error(), error);
    QFile called(calls);
    QVERIFY(called.open(QIODevice::ReadOnly));
    // The expected call is net usershare add with the share name, the folder, an empty comment,
    // the ACL S-1-1-0:F and guest_ok=n.
    QCOMPARE(called.readAll(),
             QByteArray("usershare|add|45292.5$|/srv/Database||S-1-1-0:F|guest_ok=n|"));
}

void TestNetworkShare::realUserShare()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("Database"));
    QVERIFY(QDir().mkpath(folder));
    // A name of the same form as the program's, unique to this run.
    const QString share = QStringLiteral("%1.5$").arg(QCoreApplication::applicationPid());
    const Result added = shareFolder(share, folder);
    // Machines where net cannot add user shares skip this test instead of failing it.
    if (!added)
        QSKIP(qPrintable(QStringLiteral("net cannot make user shares on this machine "
                                        "(install samba and join the group sambashare): ") +
                         added.error()));
    QString info;
    // Reading the info and deleting the share both happen before any check. A failing QVERIFY
    // returns at once and would otherwise leave the share behind.
    const Result read = runTool(
        QStringLiteral("net"), {QStringLiteral("usershare"), QStringLiteral("info"), share}, &info);
    const Result removed = runTool(QStringLiteral("net"),
                                   {QStringLiteral("usershare"), QStringLiteral("delete"), share});
    QVERIFY2(read, qPrintable(read.error()));
    QVERIFY2(removed, qPrintable(removed.error()));
    QVERIFY2(info.contains(QStringLiteral("[") + share + QStringLiteral("]")), qPrintable(info));
    // The share's section lists the temporary folder as its only path.
    QCOMPARE(ParseUsershareInfo(info), QStringList{folder});
    QVERIFY(info.contains(QStringLiteral("usershare_acl=S-1-1-0:F")));
    QVERIFY(info.contains(QStringLiteral("guest_ok=n")));
    // Deleted again: the folder is no longer shared.
    QVERIFY(runTool(QStringLiteral("net"), {QStringLiteral("usershare"), QStringLiteral("info")},
                    &info));
    QVERIFY(!IsFolderListed(folder, info));
}

QTEST_GUILESS_MAIN(TestNetworkShare)
#include "tst_networkshare.moc"
