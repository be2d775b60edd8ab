/*
 * Qt Test cases for data access from a worker thread. One worker saves Customer records through
 * its own ThreadDataConnection while the main thread keeps loading IDs, and another worker with no
 * connection must fail. TestFixture begin and end wrap every test.
 */
#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"
#include "data/ThreadDataConnection.h"

#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QThread>

#include <QtTest>

#include <atomic>

class TestThreadData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void workerUsesItsOwnConnection();
    void workerWithoutConnectionFails();

private:
    TestFixture m_fixture;
};

void TestThreadData::init()
{
    QVERIFY(m_fixture.begin());
}

void TestThreadData::cleanup()
{
    m_fixture.end();
}

// Data functions on a worker thread while the main thread keeps querying: both
// see the same data, and the main connection stays the main thread's own.
void TestThreadData::workerUsesItsOwnConnection()
{
    std::atomic<int> saved{0};
    std::atomic<bool> workerOk{true};
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // The connection lives for the whole lambda, so every save and GetMaxID call below runs on
        // it.
        ThreadDataConnection connection(dmeDatabase->cnnCheckThread);
        for (int i = 0; i < 40; ++i) {
            int id = -1;
            QStringList record{QStringLiteral("Name=线程%1").arg(i)};
            // GetMaxID not being below the new id shows that the worker's connection sees its own
            // insert at once.
            if (!SaveTableRecord(id, record, QStringLiteral("Customer")) || id <= 0 ||
                GetMaxID(QStringLiteral("Customer")) < id) {
                workerOk = false;
                return;
            }
            ++saved;
        }
    }));
    worker->start();
    int mainQueries = 0;
    // The loop runs at least once even if the worker has already finished, so the main thread
    // always queries.
    while (!worker->isFinished() || mainQueries == 0) {
        QStringList ids;
        QVERIFY(LoadIDValues(ids, QStringLiteral("SELECT ID FROM Customer")));
        ++mainQueries;
        QThread::yieldCurrentThread();
    }
    worker->wait();
    QVERIFY(workerOk);
    QCOMPARE(saved.load(), 40);
    // The count runs on the main connection, so all 40 rows saved by the worker must be visible
    // here.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE Name LIKE '线程%'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 40);
}

void TestThreadData::workerWithoutConnectionFails()
{
    // Starts true, so the check below passes only if the call on the bare thread returned false.
    bool loaded = true;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        QStringList ids;
        loaded = LoadIDValues(ids, QStringLiteral("SELECT ID FROM Customer"));
    }));
    worker->start();
    worker->wait();
    QVERIFY(!loaded);
    QStringList ids;
    QVERIFY(LoadIDValues(ids, QStringLiteral("SELECT ID FROM Customer")));
}

QTEST_GUILESS_MAIN(TestThreadData)
#include "tst_threaddata.moc"
