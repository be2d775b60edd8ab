/*
 * Checks that DrainDoingAction turns each unfailed DoingAction row into at most one outgoing job
 * and deletes the row. It works on the contact and activities that init writes into each test's
 * fresh fixture. Queue types choose between e-mail or short message to the activity's contact and
 * reminders to the user's own addresses; rows marked failed stay untouched. When reading or
 * deleting fails, the drain reports an error, hands out nothing and keeps the queue. A threaded
 * case runs two drains against a feeder to show no row is lost or taken twice.
 */
#include "activities/DoingAction.h"
#include "activities/DoingActionDrain.h"

#include "platform/SqlTransaction.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <QtTest>

#include <algorithm>
#include <atomic>
#include <latch>
#include <numeric>

namespace {

// The user's own e-mail address and mobile number, which the reminder jobs of types 10 and 11 are
// sent to.
const TReminderAddresses User{QStringLiteral("me@example.com"), QStringLiteral("13900000000")};

QString describe(const TAutoexecuteJob &job)
{
    // One string per job, fields joined by bars (channel, ID, kind, address, subject, text), so a
    // whole job compares at once.
    return QStringLiteral("%1|%2|%3|%4|%5|%6")
        .arg(int(job.channel))
        .arg(job.id)
        .arg(int(job.kind))
        .arg(job.address, job.subject, job.text);
}

} // namespace

class TestDoingActionDrain : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void jobOfEachType_data();
    void jobOfEachType();
    void emptyQueue();
    void failureLeavesTheRows_data();
    void failureLeavesTheRows();
    void twoDrainsNeverTakeTheSameRow();

private:
    int queuedRows();
    QSqlDatabase db() const { return dmeDatabase->ADOConnection1(); }
    TestFixture m_fixture;
};

void TestDoingActionDrain::init()
{
    QVERIFY(m_fixture.begin());
    // Activity 1 of contact 7, with blanks around every text the jobs trim.
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO CorrMan (ID, Name, Customer, Email, MobileTelephone) "
                       "VALUES (7, '王红', 100000000, ' wang@example.com ', ' 13800000001 ')"));
    // Activity 1 is due 2026-12-14 and its DoTime carries only the 09:30 time of day; the reminder
    // subjects below show the two joined.
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO Action_1 (ID, Subject, Content, Method, CorrMan, DoDate, "
                       "DoTime) VALUES (1, ' 报价 ', ' 请查收报价单 ', 5, 7, "
                       "'2026-12-14 09:30:00', '1899-12-30 09:30:00')"));
    // Activity 2 has no contact.
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO Action_1 (ID, Subject, Content, Method, DoDate, DoTime) "
                       "VALUES (2, '回访', '', 5, '2026-12-15 00:00:00', '1899-12-30 10:00:00')"));
}

void TestDoingActionDrain::cleanup()
{
    m_fixture.end();
}

int TestDoingActionDrain::queuedRows()
{
    QSqlQuery query(db());
    // Gives -1 when the count fails, so a broken query can never pass for an expected 0 or 2.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM DoingAction")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

void TestDoingActionDrain::jobOfEachType_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("job"); // empty: no job
    // Type 0 mails the contact with trimmed address, subject and content; the contact's ID fills
    // the ID field.
    QTest::newRow("0 e-mail to the contact")
        << 1 << 0 << QStringLiteral("0|7|1|wang@example.com|报价|请查收报价单");
    // Type 1 texts the contact's mobile with an empty subject, folding the subject into the text
    // ahead of the content.
    QTest::newRow("1 short message to the contact")
        << 1 << 1 << QStringLiteral("1|7|1|13800000001||主题：报价  请查收报价单");
    // Types 10 and 11 go to User with ID -1, and their subjects begin with the activity's due date
    // and time.
    QTest::newRow("10 reminder e-mail")
        << 1 << 10
        << QStringLiteral("0|-1|1|me@example.com|活动提醒：2026-12-14 09:30:00  报价|"
                          "活动主题：报价\r\n活动内容：请查收报价单");
    QTest::newRow("11 reminder short message")
        << 1 << 11 << QStringLiteral("1|-1|1|13900000000||活动提醒:2026-12-14 09:30:00  报价");
    QTest::newRow("99 asks for nothing") << 1 << 99 << QString();
    // Without a contact, or with the activity gone, a job still comes out, with ID 0 and empty
    // fields, rather than being dropped.
    QTest::newRow("0 without a contact") << 2 << 0 << QStringLiteral("0|0|1||回访|");
    QTest::newRow("0 of a deleted activity") << 55 << 0 << QStringLiteral("0|0|1|||");
    QTest::newRow("1 of a deleted activity") << 55 << 1 << QStringLiteral("1|0|1|||主题：  ");
}

// Every row goes, whether or not it gave a job.
void TestDoingActionDrain::jobOfEachType()
{
    QFETCH(int, action);
    QFETCH(int, type);
    QFETCH(QString, job);
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO DoingAction (ID, Action_1, Type, Failed) VALUES (3, %1, %2, 0)")
            .arg(action)
            .arg(type));
    QList<TAutoexecuteJob> jobs;
    const Result drained = DrainDoingAction(db(), User, &jobs);
    QVERIFY2(drained, qPrintable(drained.error()));
    QStringList described;
    for (const TAutoexecuteJob &each : std::as_const(jobs))
        described << describe(each);
    // One job or none is expected, and the row is deleted either way, so a type 99 row does not
    // stay queued.
    QCOMPARE(described, job.isEmpty() ? QStringList() : QStringList{job});
    QCOMPARE(queuedRows(), 0);
}

// Failed rows are never taken; an empty queue gives nothing.
void TestDoingActionDrain::emptyQueue()
{
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO DoingAction (ID, Action_1, Type, Failed) VALUES (1, 1, 0, 1)"));
    QList<TAutoexecuteJob> jobs;
    QVERIFY(DrainDoingAction(db(), User, &jobs));
    QVERIFY(jobs.isEmpty());
    QCOMPARE(queuedRows(), 1);
}

void TestDoingActionDrain::failureLeavesTheRows_data()
{
    QTest::addColumn<QString>("breaking");
    QTest::addColumn<QString>("mending");
    // Renaming Project makes the drain's read fail, as the row name states; the trigger makes the
    // delete fail instead. Each pair breaks and then restores the database.
    QTest::newRow("the queue cannot be read")
        << QStringLiteral("ALTER TABLE Project RENAME TO ProjectAway")
        << QStringLiteral("ALTER TABLE ProjectAway RENAME TO Project");
    QTest::newRow("the rows cannot be deleted")
        << QStringLiteral("CREATE TRIGGER KeepQueue BEFORE DELETE ON DoingAction "
                          "BEGIN SELECT RAISE(ABORT, 'kept'); END")
        << QStringLiteral("DROP TRIGGER KeepQueue");
}

// Nothing is handed out and every row waits for the next drain, which takes them.
void TestDoingActionDrain::failureLeavesTheRows()
{
    QFETCH(QString, breaking);
    QFETCH(QString, mending);
    QVERIFY(QueueAutoEmail(db(), 1));
    QVERIFY(QueueReminderShortMessage(db(), 1));
    VERIFY_EXEC(breaking);
    QList<TAutoexecuteJob> jobs;
    const Result drained = DrainDoingAction(db(), User, &jobs);
    QVERIFY(!drained);
    // Both failures must report an error with the same leading text, hand out no job and keep both
    // queued rows.
    QVERIFY(drained.error().startsWith(QStringLiteral("无法")));
    QVERIFY(jobs.isEmpty());
    QCOMPARE(queuedRows(), 2);
    VERIFY_EXEC(mending);
    // Once restored, the same two rows drain normally: the failed drain removed nothing, so
    // nothing is lost.
    QVERIFY(DrainDoingAction(db(), User, &jobs));
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(queuedRows(), 0);
}

// Two drains on their own connections to one file (two processes sharing it)
// while the queue fills: every row becomes exactly one job.
void TestDoingActionDrain::twoDrainsNeverTakeTheSameRow()
{
    constexpr int Rows = 300;
    constexpr int Waiting = 150; // queued before the drains start, the rest while they run
    {
        // All 300 activities, and the queue rows of the first 150, go in one transaction. Each
        // subject is its ID as text, so every job traces back to its row.
        SqlTransaction transaction(db());
        QSqlQuery query(db());
        query.prepare(QStringLiteral("INSERT INTO Action_1 (ID, Subject, Content, Method, "
                                     "DoDate, DoTime) VALUES (?, ?, '', 5, "
                                     "'2026-12-14 00:00:00', '1899-12-30 10:00:00')"));
        for (int id = 100; id < 100 + Rows; ++id) {
            query.addBindValue(id);
            query.addBindValue(QString::number(id));
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
            if (id < 100 + Waiting)
                QVERIFY(QueueAutoEmail(db(), id));
        }
        QVERIFY(transaction.commit());
    }
    std::atomic<bool> fed{false};
    std::atomic<bool> failed{false};
    std::unique_ptr<QThread> feeder(QThread::create([&] {
        // The feeder has a connection of its own and commits each queued row separately, so the
        // drains see the queue grow row by row.
        const QSqlDatabase feed = dmeDatabase->cnnCheckThread.database();
        for (int id = 100 + Waiting; id < 100 + Rows; ++id) {
            SqlTransaction transaction(feed);
            if (!QueueAutoEmail(feed, id) || !transaction.commit())
                failed = true;
        }
        // Closes this thread's connection before the thread ends.
        dmeDatabase->cnnCheckThread.closeInCurrentThread();
        fed = true;
    }));
    QList<TAutoexecuteJob> taken[2];
    std::unique_ptr<QThread> drains[2];
    std::latch together(2);
    for (QList<TAutoexecuteJob> &jobs : taken) {
        // Each thread's index is the position of its list in taken; each drain appends only to its
        // own list.
        drains[&jobs - taken] = std::unique_ptr<QThread>(QThread::create([&] {
            const QSqlDatabase drain = dmeDatabase->cnnAutoexecuteThread.database();
            // The latch holds each drain until both are running, so their passes overlap.
            together.arrive_and_wait();
            bool last = false;
            // fed is read before each drain, not after. So the last drain starts only once every
            // feeder row is committed, and no row can be left queued.
            while (!last) {
                last = fed; // one more drain after the feeder ended
                if (!DrainDoingAction(drain, User, &jobs))
                    failed = true;
                QThread::usleep(100); // lets the feeder in
            }
            dmeDatabase->cnnAutoexecuteThread.closeInCurrentThread();
        }));
    }
    feeder->start();
    for (const auto &drain : drains)
        drain->start();
    feeder->wait();
    for (const auto &drain : drains)
        drain->wait();
    QVERIFY(!failed);
    QList<int> subjects;
    for (const auto &jobs : taken) {
        for (const TAutoexecuteJob &job : jobs)
            subjects << job.subject.toInt();
    }
    // Sorting the subjects from both drains and comparing them with 100 to 399 fails on any row
    // taken twice or never taken.
    std::sort(subjects.begin(), subjects.end());
    QList<int> expected(Rows);
    std::iota(expected.begin(), expected.end(), 100);
    QCOMPARE(subjects, expected);
    QCOMPARE(queuedRows(), 0);
}

QTEST_GUILESS_MAIN(TestDoingActionDrain)
#include "tst_doingactiondrain.moc"
