/*
 * Tests IdHighWater, which hands out new IDs for a table from a kept mark of the largest ID given
 * rather than from the rows present, on a SQLite connection named ids. init opens that connection
 * in a temporary directory and creates the mark table, keyed by table name without regard to
 * letter case, plus a Customer table. cleanup closes the connection and deletes the file, so every
 * test function and data row starts with no marks. insertNew allocates one ID and inserts a row
 * with it, as a caller of allocate would.
 */
#include "data/IdHighWater.h"

#include "support/SqlSteps.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include <limits>
#include <optional>

// New IDs on a database of their own: a table and the marks of the IDs given.
class TestIdHighWater : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void deletedIDsStayGiven_data();
    void deletedIDsStayGiven();
    void exhaustedIDsAreRefused();

private:
    int insertNew();
    QSqlDatabase m_db;
    // The temporary directory lives as long as the test object, across every init and cleanup.
    QTemporaryDir m_dir;
};

void TestIdHighWater::init()
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ids"));
    m_db.setDatabaseName(m_dir.filePath(QStringLiteral("ids.db")));
    QVERIFY(m_db.open());
    VERIFY_EXEC(m_db, "CREATE TABLE IdHighWater (TableName TEXT PRIMARY KEY COLLATE NOCASE, "
                      "LastID INTEGER NOT NULL)");
    VERIFY_EXEC(m_db, "CREATE TABLE Customer (ID INTEGER PRIMARY KEY, Name TEXT)");
}

void TestIdHighWater::cleanup()
{
    m_db.close();
    // The handle is dropped before removeDatabase, which would otherwise warn that the connection
    // is still in use.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("ids"));
    QFile::remove(m_dir.filePath(QStringLiteral("ids.db")));
}

int TestIdHighWater::insertNew()
{
    int id = -1;
    // Asks for a count of 1 on Customer's ID column. A failed allocation or a failed insert both
    // give -1.
    if (!IdHighWater::allocate(m_db, QStringLiteral("Customer"), QStringLiteral("ID"), 1, &id))
        return -1;
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("INSERT INTO Customer(ID) VALUES(?)"));
    query.addBindValue(id);
    return query.exec() ? id : -1;
}

void TestIdHighWater::deletedIDsStayGiven_data()
{
    QTest::addColumn<bool>("kept");
    QTest::newRow("read each time") << false;
    QTest::newRow("kept for a run") << true;
}

// The highest deleted ID never comes back, whatever is deleted after it and whatever
// lower ID a row is inserted with by number of its own.
void TestIdHighWater::deletedIDsStayGiven()
{
    QFETCH(bool, kept);
    // With kept, a TransactionScope stays alive across every call of the test, and both data rows
    // must give the same IDs.
    std::optional<IdHighWater::TransactionScope> largestIDs;
    if (kept)
        largestIDs.emplace();
    QCOMPARE(insertNew(), 1);
    QCOMPARE(insertNew(), 2);
    QCOMPARE(insertNew(), 3);
    VERIFY_EXEC(m_db, "DELETE FROM Customer WHERE ID=3");
    VERIFY_EXEC(m_db, "DELETE FROM Customer WHERE ID=2");
    // The result is 4, not 2: the mark stays at 3 though rows 2 and 3 are gone.
    QCOMPARE(insertNew(), 4);
    VERIFY_EXEC(m_db, "DELETE FROM Customer WHERE ID=4");
    // A row inserted with its own ID 2 is reported through advance, but the mark, already at 4,
    // does not drop, so the next ID is 5.
    VERIFY_EXEC(m_db, "INSERT INTO Customer(ID) VALUES(2)");
    QVERIFY(IdHighWater::advance(m_db, QStringLiteral("Customer"), 2));
    QCOMPARE(insertNew(), 5);
    VERIFY_EXEC(m_db, "DELETE FROM Customer");
    qint64 largest = 0;
    // largestID reports the mark, 5, though the table is now empty.
    QVERIFY(
        IdHighWater::largestID(m_db, QStringLiteral("Customer"), QStringLiteral("ID"), &largest));
    QCOMPARE(largest, 5);
    QCOMPARE(insertNew(), 6);
}

void TestIdHighWater::exhaustedIDsAreRefused()
{
    // last is 2147483647, the largest 32-bit ID.
    const qint64 last = std::numeric_limits<qint32>::max();
    // A mark at last - 2 leaves exactly two IDs: allocating 2 returns the first, last - 1, and
    // also uses up last.
    QVERIFY(IdHighWater::advance(m_db, QStringLiteral("Customer"), last - 2));
    int first = -1;
    const Result two =
        IdHighWater::allocate(m_db, QStringLiteral("Customer"), QStringLiteral("ID"), 2, &first);
    QVERIFY2(two, qPrintable(two.error()));
    QCOMPARE(first, int(last - 1));
    // Past the end, every count tried is refused with a message naming the table, and first keeps
    // -1.
    for (const int count : {1, 2}) {
        first = -1;
        const Result none = IdHighWater::allocate(m_db, QStringLiteral("Customer"),
                                                  QStringLiteral("ID"), count, &first);
        QVERIFY(!none);
        QCOMPARE(none.error(), QStringLiteral("数据表“Customer”的编号已经用完。"));
        QCOMPARE(first, -1);
    }
    qint64 largest = 0;
    QVERIFY(
        IdHighWater::largestID(m_db, QStringLiteral("Customer"), QStringLiteral("ID"), &largest));
    // The refused calls left the mark at last.
    QCOMPARE(largest, last);
}

QTEST_GUILESS_MAIN(TestIdHighWater)
#include "tst_idhighwater.moc"
