#include "platform/WriteTurns.h"

#include <QtTest>

class TestWriteTurns : public QObject
{
    Q_OBJECT
private slots:
    void turnAfterHoldingTheLock_data();
    void turnAfterHoldingTheLock();
    void aTransactionCountsOnce();
};

void TestWriteTurns::turnAfterHoldingTheLock_data()
{
    // Each transaction holds the lock for its time, then the lock is free for its
    // gap; the turns are the transactions (1-based) after whose commit the run paused.
    QTest::addColumn<QList<int>>("held");
    QTest::addColumn<QList<int>>("gaps");
    QTest::addColumn<QList<int>>("turns");
    QTest::newRow("short batches add up") << QList<int>{100, 100, 100, 100, 100, 100}
                                          << QList<int>{1, 1, 1, 1, 1, 1} << QList<int>{3, 6};
    QTest::newRow("exactly the hold")
        << QList<int>{250, 250} << QList<int>{0, 0} << QList<int>{1, 2};
    QTest::newRow("just under it") << QList<int>{249} << QList<int>{0} << QList<int>{};
    QTest::newRow("one long batch, then short ones")
        << QList<int>{900, 100, 100} << QList<int>{0, 0, 0} << QList<int>{1};
    // A prompt's wait leaves the lock free: it counts for nothing.
    QTest::newRow("free time is not held")
        << QList<int>{100, 100, 100} << QList<int>{5000, 5000, 0} << QList<int>{3};
}

void TestWriteTurns::turnAfterHoldingTheLock()
{
    QFETCH(QList<int>, held);
    QFETCH(QList<int>, gaps);
    QFETCH(QList<int>, turns);
    qint64 now = 1000;
    QList<int> pausedAfter;
    int transaction = 0;
    WriteTurns::setTiming([&] { return now; },
                          [&](int milliseconds) {
                              QCOMPARE(milliseconds, WriteTurns::TurnMilliseconds);
                              pausedAfter.append(transaction);
                              now += milliseconds;
                          });
    const auto restore = qScopeGuard([] { WriteTurns::setTiming({}, {}); });
    WriteTurns writeTurns;
    writeTurns.committed(); // nothing began: nothing held
    for (transaction = 1; transaction <= held.size(); ++transaction) {
        writeTurns.began();
        now += held.at(transaction - 1);
        writeTurns.committed();
        now += gaps.at(transaction - 1);
    }
    QCOMPARE(pausedAfter, turns);
}

// A commit reported again without a new begin adds nothing: the time since the
// first is not held.
void TestWriteTurns::aTransactionCountsOnce()
{
    qint64 now = 1000;
    int pauses = 0;
    WriteTurns::setTiming([&] { return now; }, [&](int) { ++pauses; });
    const auto restore = qScopeGuard([] { WriteTurns::setTiming({}, {}); });
    WriteTurns writeTurns;
    writeTurns.began();
    now += 200;
    writeTurns.committed();
    now += 5000;
    writeTurns.committed();
    QCOMPARE(pauses, 0);
    writeTurns.began();
    now += 100;
    writeTurns.committed();
    QCOMPARE(pauses, 1);
}

QTEST_GUILESS_MAIN(TestWriteTurns)
#include "tst_writeturns.moc"
