#include "app/AutoexecuteThread.h"
#include "app/AutoexecuteWindows.h"
#include "app/LurendThread.h"

#include "activities/DoingAction.h"
#include "comm/RasSendEmail.h"
#include "common/SenderWindow.h"
#include "data/ActionRecord.h"
#include "data/DatabaseFiles.h"
#include "data/ResourceData.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SecretStore.h"

#include "support/SmtpTestServer.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>

#include <QtTest>

#include <algorithm>

namespace {

// Records the window steps, which run on the test's thread.
struct WindowSteps
{
    QStringList calls;
    QList<TAutoexecuteJob> shown;
};

class RecordingWindows : public TAutoexecuteWindows
{
public:
    explicit RecordingWindows(WindowSteps &steps)
        : m_steps(steps)
    {}

    void CreateSenderWindows(TReminderAddresses *user) override
    {
        m_steps.calls << QStringLiteral("create");
        *user = {QStringLiteral("me@example.com"), QStringLiteral("13900000000")};
    }
    void ShowSenderWindows(const QList<TAutoexecuteJob> &jobs) override
    {
        m_steps.calls << QStringLiteral("show %1").arg(jobs.size());
        m_steps.shown = jobs;
    }
    void FreeIdleSenderWindows() override { m_steps.calls << QStringLiteral("free"); }

private:
    WindowSteps &m_steps;
};

} // namespace

class TestAutoexecuteThread : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drainShowsTheJobs();
    void nothingToSend_data();
    void nothingToSend();
    void closedMainConnection();
    void oneDrainAtATime();
    void stopWhileAWindowStepWaits_data();
    void stopWhileAWindowStepWaits();
    void checkPassStartsADrain();
    void automaticEmailGoesOutOnce();

private:
    // One check pass at the fixed now, with the runner it starts drains from.
    void runPass(TAutoexecuteRunner &runner);
    QSqlDatabase db() const { return dmeDatabase->ADOConnection1(); }
    TAutoexecuteRunner::WindowsFactory recording()
    {
        return [this] { return std::make_unique<RecordingWindows>(m_steps); };
    }

    TestFixture m_fixture;
    WindowSteps m_steps;
};

void TestAutoexecuteThread::init()
{
    QVERIFY(m_fixture.begin());
    m_steps = {};
    AutoexecuteThreadCount = 0;
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO Action_1 (ID, Subject, Content, Method, DoDate, DoTime) "
                       "VALUES (1, '周会', '议程', 3, '2026-12-14 00:00:00', "
                       "'1899-12-30 10:00:00')"));
}

void TestAutoexecuteThread::cleanup()
{
    m_fixture.end();
}

// The two reminders of one activity: an e-mail to the user's address and a short
// message to the account's login, handed to the windows in one step.
void TestAutoexecuteThread::drainShowsTheJobs()
{
    QVERIFY(QueueReminderEmail(db(), 1));
    QVERIFY(QueueReminderShortMessage(db(), 1));
    TAutoexecuteRunner runner(recording(), this);
    runner.start(true);
    QTRY_COMPARE(m_steps.calls, (QStringList{"create", "show 2", "free"}));
    QTRY_COMPARE(AutoexecuteThreadCount.load(), 0);
    QCOMPARE(m_steps.shown.size(), 2);
    QCOMPARE(m_steps.shown[0].channel, mcEmail);
    QCOMPARE(m_steps.shown[0].address, QStringLiteral("me@example.com"));
    QCOMPARE(m_steps.shown[1].channel, mcShortMessage);
    QCOMPARE(m_steps.shown[1].address, QStringLiteral("13900000000"));
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM DoingAction")), 0);
}

void TestAutoexecuteThread::nothingToSend_data()
{
    QTest::addColumn<bool>("unreadable");
    QTest::newRow("empty queue") << false;
    QTest::newRow("queue cannot be read") << true;
}

// The windows are created and freed without a job; a queue that cannot be read
// stays for the next drain.
void TestAutoexecuteThread::nothingToSend()
{
    QFETCH(bool, unreadable);
    if (unreadable) {
        QVERIFY(QueueAutoEmail(db(), 1));
        VERIFY_EXEC(QStringLiteral("ALTER TABLE Project RENAME TO ProjectAway"));
    }
    TAutoexecuteRunner runner(recording(), this);
    runner.start(true);
    QTRY_COMPARE(m_steps.calls, (QStringList{"create", "show 0", "free"}));
    QTRY_COMPARE(AutoexecuteThreadCount.load(), 0);
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM DoingAction")), unreadable ? 1 : 0);
}

void TestAutoexecuteThread::closedMainConnection()
{
    QVERIFY(QueueAutoEmail(db(), 1));
    TAutoexecuteRunner runner(recording(), this);
    runner.start(false);
    QTRY_COMPARE(AutoexecuteThreadCount.load(), 0);
    runner.stop();
    QCOMPARE(m_steps.calls, (QStringList{"free"})); // only the stop's sweep
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM DoingAction")), 1);
}

// While a drain runs (or its starter has counted it), no second one starts.
void TestAutoexecuteThread::oneDrainAtATime()
{
    AutoexecuteThreadCount = 1;
    TAutoexecuteRunner runner(recording(), this);
    // A start counts itself at once, before its thread runs.
    runner.start(true);
    QVERIFY(m_steps.calls.isEmpty());
    QCOMPARE(AutoexecuteThreadCount.load(), 1);
    AutoexecuteThreadCount = 0;
}

void TestAutoexecuteThread::stopWhileAWindowStepWaits_data()
{
    QTest::addColumn<QStringList>("beforeStop");
    QTest::newRow("waiting to create the windows") << QStringList();
    QTest::newRow("waiting to show them") << QStringList{"create"};
}

// The stop comes from the thread the window steps wait for, as a restore, a
// switch or the exit does: it returns, no further step runs, the windows left
// without jobs are freed and the counter is down.
void TestAutoexecuteThread::stopWhileAWindowStepWaits()
{
    QFETCH(QStringList, beforeStop);
    QVERIFY(QueueAutoEmail(db(), 1));
    TAutoexecuteRunner runner(recording(), this);
    runner.start(true);
    if (!beforeStop.isEmpty()) {
        // One step at a time: the showing, asked for later, must stay unserved.
        QDeadlineTimer deadline(10000);
        while (m_steps.calls.isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        QCOMPARE(m_steps.calls, beforeStop);
        while (count(db(), QStringLiteral("SELECT COUNT(*) FROM DoingAction")) != 0 &&
               !deadline.hasExpired())
            QThread::msleep(5);
        QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM DoingAction")),
                 0); // drained: the drain now waits to show
    }
    ConnectionUsers::releaseAll();
    QCOMPARE(m_steps.calls, beforeStop + QStringList{"free"});
    QCOMPARE(AutoexecuteThreadCount.load(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(m_steps.calls, beforeStop + QStringList{"free"});
}

// A check pass that queued a reminder e-mail drains it when it ends.
void TestAutoexecuteThread::checkPassStartsADrain()
{
    VERIFY_EXEC(QStringLiteral("UPDATE Action_1 SET WarningSpace=%1 WHERE ID=1")
                    .arg(EncodeWarningSpace({false, false, true, false}, 15)));
    Clock::setFixedNow(DateTimeText::parse(QStringLiteral("2026-12-14 09:50:00")));
    TAutoexecuteRunner runner(recording(), this);
    TWindowLurendEffects effects(this);
    ++LurendThreadCount;
    TLurendThread pass(effects, true, &runner);
    pass.start();
    QTRY_COMPARE(m_steps.calls, (QStringList{"create", "show 1", "free"}));
    QVERIFY(pass.wait());
    QVERIFY2(pass.result(), qPrintable(pass.result().error()));
    QCOMPARE(m_steps.shown[0].subject, QStringLiteral("活动提醒：2026-12-14 00:00:00  周会"));
    QTRY_COMPARE(AutoexecuteThreadCount.load(), 0);
    QCOMPARE(LurendThreadCount.load(), 0);
}

void TestAutoexecuteThread::runPass(TAutoexecuteRunner &runner)
{
    TWindowLurendEffects effects(this);
    ++LurendThreadCount;
    TLurendThread pass(effects, true, &runner);
    pass.start();
    QTRY_VERIFY(pass.isFinished());
    QVERIFY2(pass.result(), qPrintable(pass.result().error()));
    QTRY_COMPARE(AutoexecuteThreadCount.load(), 0);
}

// An automatic e-mail activity, due: one mail at the SMTP server and one recorded
// activity; a further pass, and one after a restart, send nothing.
void TestAutoexecuteThread::automaticEmailGoesOutOnce()
{
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    TDataModuleResourceData resources;
    DataModuleResourceData = &resources;
    resources.DataModuleCreate();
    const auto restore = qScopeGuard([] { DataModuleResourceData = nullptr; });
    VERIFY_EXEC(db(),
                QStringLiteral("UPDATE EmailAddress SET SMTPServerName='127.0.0.1', "
                               "SMTPServerUser='telmar', SMTPServerPassword=?, UserName='王经理', "
                               "Port=?, UserEmail='sales@telmar.test' WHERE ID=1"),
                {SecretStore::encrypt(QStringLiteral("secret")), server.port()});
    VERIFY_EXEC(QStringLiteral("INSERT INTO CorrMan (ID, Name, Customer, Email) "
                               "VALUES (12, '王五', 100000000, 'wang@example.com')"));
    VERIFY_EXEC(QStringLiteral("UPDATE Action_1 SET Method=5, CorrMan=12, Autoexecute=1, "
                               "Subject='报价', Content='请查收' WHERE ID=1"));
    Clock::setFixedNow(DateTimeText::parse(QStringLiteral("2026-12-14 10:01:00")));
    const auto sent = [this] {
        return count(db(), QStringLiteral("SELECT COUNT(*) FROM Action_1 WHERE ID<>1 AND Method=5 "
                                          "AND Finished<>0 AND CorrMan=12 AND Subject='报价'"));
    };
    const auto makeWindows = [] { return std::make_unique<TSenderAutoexecuteWindows>(); };
    {
        TAutoexecuteRunner runner(makeWindows, this);
        runPass(runner);
        QTRY_COMPARE_WITH_TIMEOUT(sent(), 1, 30000);
        QCOMPARE(server.receivedCount(), 1);
        const QJsonObject mail = server.receivedRecord(1);
        QVERIFY2(QJsonDocument(mail).toJson().contains("wang@example.com"),
                 QJsonDocument(mail).toJson().constData());
        runPass(runner);
    }
    // A restart: the main connection opened anew, new windows and threads.
    QVERIFY(dmeDatabase->Connect(dmeDatabase->ConnectionString()));
    {
        TAutoexecuteRunner runner(makeWindows, this);
        runPass(runner);
    }
    // A mail sent again would go out before its window's worker ends.
    const auto senderRunning = [] {
        // One list: each call makes a new one.
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.cbegin(), windows.cend(), [](QWidget *window) {
            const auto *sender = qobject_cast<SenderWindow *>(window);
            return sender && sender->isWorkerRunning();
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(!senderRunning(), 30000);
    QCOMPARE(server.receivedCount(), 1);
    QCOMPARE(sent(), 1);
    QCOMPARE(count(db(), QStringLiteral("SELECT COUNT(*) FROM DoingAction")), 0);
    const QWidgetList windows = QApplication::topLevelWidgets();
    int shown = 0;
    for (QWidget *window : windows) {
        if (qobject_cast<TfrmRasSendEmail *>(window)) {
            ++shown;
            delete window;
        }
    }
    QCOMPARE(shown, 1); // the windows of the passes without jobs were freed
}

QTEST_MAIN(TestAutoexecuteThread)
#include "tst_autoexecutethread.moc"
