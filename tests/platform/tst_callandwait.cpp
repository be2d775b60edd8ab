#include "platform/CallAndWait.h"

#include <QThread>

#include <QtTest>

#include <atomic>

class TestCallAndWait : public QObject
{
    Q_OBJECT
private slots:
    void runsOnTheContextThread();
    void stopEndsTheWait();
    void postedCallRunsWhileTheWorkerGoesOn();
    void stopDropsAPostedCallNotYetRun();
};

void TestCallAndWait::runsOnTheContextThread()
{
    QThread *ranOn = nullptr;
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> worker(QThread::create(
        [&] { result = CallAndWait(this, [&] { ranOn = QThread::currentThread(); }) ? 1 : 0; }));
    worker->start();
    QTRY_VERIFY(worker->isFinished());
    QCOMPARE(result.load(), 1);
    QCOMPARE(ranOn, thread());

    // A context that is gone has no thread: the work never runs on the worker.
    ranOn = nullptr;
    result = -1;
    worker.reset(QThread::create(
        [&] { result = CallAndWait(nullptr, [&] { ranOn = QThread::currentThread(); }) ? 1 : 0; }));
    worker->start();
    QTRY_VERIFY(worker->isFinished());
    QCOMPARE(result.load(), 0);
    QCOMPARE(ranOn, nullptr);
}

// The user-interface thread stops and joins a worker that waits for it, without
// running its event loop in between: the join returns and the work never runs.
void TestCallAndWait::stopEndsTheWait()
{
    bool ran = false;
    std::atomic<bool> waiting{false};
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        waiting = true;
        result = CallAndWait(this, [&] { ran = true; }) ? 1 : 0;
    }));
    worker->start();
    while (!waiting)
        QThread::yieldCurrentThread();
    worker->requestInterruption();
    QVERIFY(worker->wait());
    QCOMPARE(result.load(), 0);
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

// The worker goes on after posting; its wait returns once the work has run, in
// the order posted, on the context's thread.
void TestCallAndWait::postedCallRunsWhileTheWorkerGoesOn()
{
    QStringList order;
    std::atomic<bool> posted{false};
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        PostedCall first(this, [&] { order << QStringLiteral("first"); });
        PostedCall second(this, [&] { order << QStringLiteral("second"); });
        posted = true;
        result = first.wait() && second.wait() ? 1 : 0;
    }));
    worker->start();
    // The worker does not wait for this thread to run the work before it goes on.
    QTRY_VERIFY(posted);
    QTRY_VERIFY(worker->isFinished());
    QCOMPARE(result.load(), 1);
    QCOMPARE(order, QStringList({QStringLiteral("first"), QStringLiteral("second")}));
}

void TestCallAndWait::stopDropsAPostedCallNotYetRun()
{
    bool ran = false;
    std::atomic<bool> posted{false};
    std::atomic<int> result{-1};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        PostedCall call(this, [&] { ran = true; });
        posted = true;
        while (!QThread::currentThread()->isInterruptionRequested())
            QThread::yieldCurrentThread();
        result = call.wait() ? 1 : 0;
    }));
    worker->start();
    while (!posted)
        QThread::yieldCurrentThread();
    worker->requestInterruption();
    QVERIFY(worker->wait());
    QCOMPARE(result.load(), 0);
    QCoreApplication::processEvents();
    QVERIFY(!ran);
}

QTEST_GUILESS_MAIN(TestCallAndWait)
#include "tst_callandwait.moc"
