/*
 * Tests RecordSentAction, which stores a sent message as a finished activity row in Action_1, on
 * the database the fixture begins before each test. init pins the clock so every date column
 * matches one known text, and seeds customer 7 with its contact 12. The tests check the stored
 * columns and how IDs are chosen. They also check that a refused insert leaves nothing behind, and
 * that statements and schema kept across a batch still see another connection's changes.
 */
#include "comm/SentAction.h"

#include "platform/Clock.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/StatementCache.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

class TestSentAction : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsTheRecipient_data();
    void recordsTheRecipient();
    void takesAnIdNeverGiven();
    void aFailedInsertLeavesNothing();
    void keptStatementsSeeAnotherConnection();

private:
    QSqlDatabase db() const { return m_fixture.installation().dataModule()->ADOConnection1(); }
    int count(const QString &sql);
    TestFixture m_fixture;
};

void TestSentAction::init()
{
    QVERIFY(m_fixture.begin());
    // Pinning the clock lets DoDate, DoTime and both Redo dates be compared to one exact text.
    Clock::setFixedNow(DateTimeText::parse(QStringLiteral("2026-12-14 10:20:30")));
    // A contact recipient's Customer column is copied from this row, so contact 12 yields customer
    // 7.
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(7, '甲公司')"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO CorrMan(ID, Name, Customer) VALUES(12, '王五', 7)"));
}

void TestSentAction::cleanup()
{
    m_fixture.end();
}

// Returns the first value of the first row, or -1 when the query fails or yields no row; a NULL
// value, such as MAX over an empty table, gives 0 instead.
int TestSentAction::count(const QString &sql)
{
    QSqlQuery query(db());
    if (!query.exec(sql) || !query.next())
        return -1;
    return query.value(0).toInt();
}

void TestSentAction::recordsTheRecipient_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("customer");
    QTest::addColumn<int>("contact");
    // A customer fills only Customer and leaves CorrMan at -1; a contact fills CorrMan and looks
    // up its customer, so unknown contact 99 gets Customer -1, while unknown customer 98 is stored
    // as given.
    QTest::newRow("customer") << int(rcCustomer) << 7 << 7 << -1;
    QTest::newRow("contact and its customer") << int(rcCorrMan) << 12 << 7 << 12;
    QTest::newRow("contact that does not exist") << int(rcCorrMan) << 99 << -1 << 99;
    QTest::newRow("customer that does not exist") << int(rcCustomer) << 98 << 98 << -1;
}

void TestSentAction::recordsTheRecipient()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(int, customer);
    QFETCH(int, contact);
    // The subject keeps its <%...%> placeholder and the content holds a single quote, so the row
    // must store both texts exactly as given.
    const SentMessage message{
        TRecipientKind(kind),          id,       QStringLiteral("<%客户名称%>：报价单"),
        QStringLiteral("正文 ' 引号"), pamEmail, QStringLiteral("成功发送电子邮件")};
    QVERIFY(RecordSentAction(db(), message));

    QSqlQuery query(db());
    QVERIFY(query.exec(QStringLiteral("SELECT * FROM Action_1")));
    QVERIFY(query.next());
    const QSqlRecord row = query.record();
    const QString now = QStringLiteral("2026-12-14 10:20:30");
    QCOMPARE(row.value("ID").toInt(), 1);
    QCOMPARE(row.value("Finished").toInt(), 1);
    QCOMPARE(row.value("Subject").toString(), message.subject);
    QCOMPARE(row.value("Content").toString(), message.content);
    // The test expects pamEmail stored as Method 5, and fixed values for every column a sent
    // message does not set.
    QCOMPARE(row.value("Method").toInt(), 5);
    QCOMPARE(row.value("Customer").toInt(), customer);
    QCOMPARE(row.value("CorrMan").toInt(), contact);
    QCOMPARE(row.value("Project").toInt(), NoneID);
    QCOMPARE(row.value("Contract").toInt(), NoneID);
    QCOMPARE(row.value("DoDate").toString(), now);
    QCOMPARE(row.value("DoTime").toString(), now);
    QCOMPARE(row.value("WarningSpace").toInt(), 0);
    QCOMPARE(row.value("Importance").toInt(), 1);
    QCOMPARE(row.value("Template").toInt(), -1);
    QCOMPARE(row.value("RedoMode").toInt(), 0);
    QCOMPARE(row.value("RedoBeginDate").toString(), now);
    QCOMPARE(row.value("RedoEndDate").toString(), now);
    QCOMPARE(row.value("FinishedResult").toString(), message.finishedResult);
    QCOMPARE(row.value("FatherID").toInt(), -1);
    QVERIFY(!query.next());

    // A message to an address read from a text file is not recorded.
    QVERIFY(RecordSentAction(db(), SentMessage{rcTextFile,
                                               -1,
                                               QStringLiteral("s"),
                                               {},
                                               pamEmail,
                                               QStringLiteral("成功发送电子邮件")}));
    // The count stays at 1 although the call succeeded: a text-file recipient is skipped without
    // an error.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Action_1")), 1);
}

// An activity deleted after it was given its ID leaves that ID unused for good.
void TestSentAction::takesAnIdNeverGiven()
{
    VERIFY_EXEC(QStringLiteral("INSERT INTO Action_1(ID, Subject) VALUES(40, 'x')"));
    const SentMessage message{rcCustomer,          7,
                              QStringLiteral("a"), {},
                              pamShortMessage,     QStringLiteral("成功发送手机短消息")};
    QVERIFY(RecordSentAction(db(), message));
    // The largest ID falls back to 40, yet the next message gets 42, one more than the larger of
    // 40 and the last ID handed out, 41.
    VERIFY_EXEC(QStringLiteral("DELETE FROM Action_1 WHERE ID=41"));
    QVERIFY(RecordSentAction(db(), message));
    QCOMPARE(count(QStringLiteral("SELECT MAX(ID) FROM Action_1")), 42);
    QCOMPARE(count(QStringLiteral("SELECT Method FROM Action_1 WHERE ID=42")), 6);
}

void TestSentAction::aFailedInsertLeavesNothing()
{
    VERIFY_EXEC(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Action_1 "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const Result recorded = RecordSentAction(
        db(), SentMessage{rcCustomer, 7, QStringLiteral("a"), {}, pamEmail, QStringLiteral("x")});
    QVERIFY(!recorded);
    QVERIFY(recorded.error().contains(QStringLiteral("refused")));
    // The failed call leaves no IdHighWater entry for Action_1, and once the trigger is gone the
    // next message takes ID 1, as if the failure never happened.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM IdHighWater WHERE TableName='Action_1'")),
             0);
    VERIFY_EXEC(QStringLiteral("DROP TRIGGER refuse"));
    QVERIFY(RecordSentAction(
        db(), SentMessage{rcCustomer, 7, QStringLiteral("a"), {}, pamEmail, QStringLiteral("x")}));
    QCOMPARE(count(QStringLiteral("SELECT MAX(ID) FROM Action_1")), 1);
}

// A batch keeps its statements from one message to the next, but each transaction
// still reads the largest ID itself, so that rows another connection inserted
// meanwhile (a peer on a shared database) keep their IDs; and nothing the batch
// keeps holds a read of the database between its messages.
void TestSentAction::keptStatementsSeeAnotherConnection()
{
    const QString peerName = QStringLiteral("peer");
    {
        // A second connection to the same file plays the peer; its 8000 ms busy timeout lets its
        // writes wait out the main connection's locks.
        QSqlDatabase peer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), peerName);
        peer.setDatabaseName(m_fixture.installation().databasePath());
        peer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=8000"));
        QVERIFY(peer.open());
        ColumnValues::KeptSchema schema;
        const SentMessage message{rcCorrMan, 12,       QStringLiteral("a"),
                                  {},        pamEmail, QStringLiteral("成功发送电子邮件")};
        auto record = [&] {
            const StatementCache::Scope statementScope;
            const ColumnValues::SchemaCacheScope schemaScope(schema);
            return RecordSentAction(db(), message);
        };
        QVERIFY(record());
        QSqlQuery peerQuery(peer);
        // The peer takes ID 5 and moves contact 12 to customer 8, so the second message must get
        // ID 6 and Customer 8.
        QVERIFY(peerQuery.exec(QStringLiteral("INSERT INTO Action_1(ID, Subject) VALUES(5, 'p')")));
        QVERIFY(peerQuery.exec(QStringLiteral("UPDATE CorrMan SET Customer=8 WHERE ID=12")));
        QVERIFY(record());
        // The mark of 9 has no row behind it; the third message must get 10, one more than the
        // larger of the table's maximum 6 and the mark 9.
        QVERIFY(peerQuery.exec(QStringLiteral("INSERT INTO IdHighWater(TableName, LastID) "
                                              "VALUES('Action_1', 9) ON CONFLICT(TableName) "
                                              "DO UPDATE SET LastID=9")));
        const Result third = record();
        QVERIFY2(third, qPrintable(third.error()));
        // The checkpoint's first column is its busy flag, set when a read on another connection
        // still pins the log.
        QVERIFY(peerQuery.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        QVERIFY(peerQuery.next());
        QCOMPARE(peerQuery.value(0).toInt(), 0); // not busy: no reader held it back
    }
    QSqlDatabase::removeDatabase(peerName);
    QSqlQuery query(db());
    QVERIFY(query.exec(QStringLiteral("SELECT ID, Customer FROM Action_1 ORDER BY ID")));
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString();
    // Row 5 reads NoneID for Customer because the peer set only ID and Subject.
    QCOMPARE(rows, QStringList({"1 7", QStringLiteral("5 %1").arg(NoneID), "6 8", "10 8"}));
}

QTEST_GUILESS_MAIN(TestSentAction)
#include "tst_sentaction.moc"
