/*
 * Runs real shell scripts and system programs through OutsideProgram and checks the ProgramOutcome
 * it reports through finished(). The checks cover output and error bytes, the exit code, a start
 * failure, a time bound and cancellation. Each script is written into a temporary directory that
 * initTestCase checks first. runToEnd watches finished() before calling start() and then waits
 * while the event loop turns, which lets timers in the stalled tests fire during a run. The
 * stalled scripts record their process id, so the tests can check afterwards that the program
 * itself was ended.
 */
#include "platform/OutsideProgram.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <signal.h>

namespace {
// Starts a run and waits for its one finished().
ProgramOutcome runToEnd(OutsideProgram &run, const QString &program, const QStringList &arguments)
{
    // The spy exists before start(), so a finished() emitted inside start() is still caught and
    // the isEmpty check skips the wait. A run that does not end within ten seconds yields a
    // default outcome.
    QSignalSpy ended(&run, &OutsideProgram::finished);
    run.start(program, arguments);
    if (ended.isEmpty() && !ended.wait(10000))
        return {};
    // The first emission's first argument is the outcome.
    return ended.first().first().value<ProgramOutcome>();
}
} // namespace

class TestOutsideProgram : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void finishedRunGivesItsOutput();
    void missingProgramNeverStarts();
    void runWithinItsBoundFinishesOnce();
    void stalledRunLeavesTheEventLoopTurning_data();
    void stalledRunLeavesTheEventLoopTurning();
    void destroyingKillsTheRun();

private:
    QString script(const QString &name, const QByteArray &body);
    // Holds the scripts and is removed, with its contents, when the test object is destroyed.
    QTemporaryDir m_dir;
};

void TestOutsideProgram::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestOutsideProgram::script(const QString &name, const QByteArray &body)
{
    QFile file(m_dir.filePath(name));
    // Returns an empty path if the file cannot be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write("#!/bin/sh\n" + body + '\n');
    file.close();
    // Only the owner may read, write and run the script.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file.fileName();
}

void TestOutsideProgram::finishedRunGivesItsOutput()
{
    const QString program = script(QStringLiteral("answer"), "echo \"out $1\"; echo err >&2; "
                                                             "read line; echo \"[$line]\"; exit 3");
    OutsideProgram run;
    // "a b" arrives as one argument, so the quoted $1 prints with its space.
    ProgramOutcome outcome = runToEnd(run, program, {QStringLiteral("a b")});
    QCOMPARE(outcome.status, ProgramOutcome::Status::Finished);
    QCOMPARE(outcome.exitCode, 3);
    QVERIFY(!outcome.succeeded());
    // The input is closed at once: a program that reads it never waits.
    QCOMPARE(outcome.output, QByteArray("out a b\n[]\n"));
    QCOMPARE(outcome.errors, QByteArray("err\n"));

    // With merged channels, the error text joins the output in the order it was written.
    run.setMergedChannels(true);
    outcome = runToEnd(run, QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("echo a; "
                                                             "echo b >&2")});
    QVERIFY(outcome.succeeded());
    QCOMPARE(outcome.output, QByteArray("a\nb\n"));
}

void TestOutsideProgram::missingProgramNeverStarts()
{
    OutsideProgram run;
    const ProgramOutcome outcome = runToEnd(run, m_dir.filePath(QStringLiteral("missing")), {});
    QCOMPARE(outcome.status, ProgramOutcome::Status::NotStarted);
    QVERIFY(!outcome.startError.isEmpty());
    QVERIFY(!run.isRunning());
}

// The bound of a run that ended in time never ends it a second time.
void TestOutsideProgram::runWithinItsBoundFinishesOnce()
{
    OutsideProgram run;
    // The later 800 ms pause outlasts this 500 ms bound, so a bound left armed after the run ended
    // would emit a second finished().
    run.setTimeout(500);
    QSignalSpy ended(&run, &OutsideProgram::finished);
    run.start(QStringLiteral("/bin/true"), {});
    QVERIFY(ended.wait(5000));
    QTest::qWait(800);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().value<ProgramOutcome>().status,
             ProgramOutcome::Status::Finished);
    QVERIFY(!run.isRunning());
}

void TestOutsideProgram::stalledRunLeavesTheEventLoopTurning_data()
{
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("ended by its bound") << false;
    QTest::newRow("cancelled") << true;
}

void TestOutsideProgram::stalledRunLeavesTheEventLoopTurning()
{
    QFETCH(bool, cancelled);
    const QString program =
        script(QStringLiteral("stalled"), "echo $$ > \"$1\"; exec /bin/sleep 600");
    const QString pidFile = m_dir.filePath(QStringLiteral("stalled.pid"));
    QFile::remove(pidFile);
    OutsideProgram run;
    // The cancelled row uses a bound of 0 and still expects Cancelled, so a bound of 0 must not
    // end the run before the timer fires at 300 ms.
    run.setTimeout(cancelled ? 0 : 1500);
    // While the run waits, a timer fires and finds the program still going.
    bool firedDuringTheRun = false;
    QTimer::singleShot(300, this, [&] {
        firedDuringTheRun = run.isRunning();
        if (cancelled)
            run.cancel();
    });
    QSignalSpy ended(&run, &OutsideProgram::finished);
    const ProgramOutcome outcome = runToEnd(run, program, {pidFile});
    QVERIFY(firedDuringTheRun);
    QCOMPARE(outcome.status,
             cancelled ? ProgramOutcome::Status::Cancelled : ProgramOutcome::Status::TimedOut);
    QCOMPARE(ended.size(), 1);
    QVERIFY(!run.isRunning());
    // The program itself is gone, not left behind.
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    // kill with signal 0 only tests whether the process exists, so a failure means it is gone.
    // QTRY_VERIFY retries while the event loop turns.
    QTRY_VERIFY(::kill(pid, 0) != 0);
}

void TestOutsideProgram::destroyingKillsTheRun()
{
    const QString program =
        script(QStringLiteral("stalled"), "echo $$ > \"$1\"; exec /bin/sleep 600");
    const QString pidFile = m_dir.filePath(QStringLiteral("destroyed.pid"));
    auto run = std::make_unique<OutsideProgram>();
    QSignalSpy ended(run.get(), &OutsideProgram::finished);
    run->start(program, {pidFile});
    // Waits until the script has written its id, so the id can be read before the run is
    // destroyed.
    QTRY_VERIFY(QFile::exists(pidFile) && QFileInfo(pidFile).size() > 0);
    QFile file(pidFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const pid_t pid = file.readAll().trimmed().toInt();
    run.reset();
    // Destroying the run ends the program without emitting finished().
    QCOMPARE(ended.size(), 0);
    QTRY_VERIFY(::kill(pid, 0) != 0);
}

// Creates a core application, whose event loop the spies, timers and waits need.
QTEST_GUILESS_MAIN(TestOutsideProgram)
#include "tst_outsideprogram.moc"
