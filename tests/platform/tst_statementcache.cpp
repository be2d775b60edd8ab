/*
 * Checks a cache of prepared SQLite statements that hands them out as StatementLease holders, and
 * the driver-side path in which StatementCache::run and prepared give QSqlQuery objects inside a
 * StatementCache::Scope. Most tests create a TestFixture database, open a connection under one
 * shared name through SqlConnection or ModuleConnection, and take the raw sqlite3 handle from
 * SqliteDirect. Results are read through the leases and also through SQLite's own list of
 * statements that are not yet finalized, which shows what the connection still holds. Tests that
 * use SqlConnection close it only after their QSqlDatabase copy has left its inner block.
 */
#include "platform/ModuleConnection.h"
#include "platform/SqlConnection.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"
#include "platform/StatementCache.h"

#include "support/TestFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

#include <optional>

// QtTest test class: each private slot is one test, and a slot ending in _data supplies the rows
// for the test of the same name.
class TestStatementCache : public QObject
{
    Q_OBJECT

private slots:
    void heldStatementOutlivesMoreTextsThanTheCacheHolds_data();
    void heldStatementOutlivesMoreTextsThanTheCacheHolds();
    void evictsTheLeastRecentlyUsed();
    void sameTextWhileHeldIsAnotherStatement();
    void letGoKeepsNoReadAndNoBindings();
    void closingFinalizesKeptStatements();
    void closingFinalizesEveryStatementItPrepared();
    void oneStatementATime_data();
    void oneStatementATime();
    void innerRunLeavesTheOuterRunGoing();
    void valuesReadAsStored_data();
    void valuesReadAsStored();

private:
    // Connection string naming the fixture's database file.
    static QString connectionText(const TestInstallation &installation)
    {
        return QStringLiteral("Data Source=%1").arg(installation.databasePath());
    }
};

namespace {

// Connection name shared by the cache and the connection in each test that opens one.
const QString Name = QStringLiteral("cache");
// One placeholder: with 10 bound over the rows of insertAreas it yields a, b, c in ID order; with
// 12 bound only c.
const QString AreasSql = QStringLiteral("SELECT ID, Name FROM Area WHERE ID > ? ORDER BY ID");

// The texts of the statements the connection has prepared and not finalized.
QStringList preparedTexts(const QSqlDatabase &db)
{
    // Lets a test see what the connection really holds, beyond what the cache reports.
    QStringList texts;
    sqlite3 *handle = SqliteDirect::handle(db);
    // sqlite3_next_stmt with nullptr starts the walk over every unfinalized statement on the
    // handle; sorting afterwards makes the list independent of SQLite's internal order.
    for (sqlite3_stmt *s = sqlite3_next_stmt(handle, nullptr); s; s = sqlite3_next_stmt(handle, s))
        texts << QString::fromUtf8(sqlite3_sql(s));
    texts.sort();
    return texts;
}

// Adds IDs 11 to 13 named a, b, c, the rows AreasSql reads; returns false when the insert fails.
bool insertAreas(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("INSERT INTO Area(ID, Name) VALUES(11, 'a'), (12, 'b'), "
                                     "(13, 'c')"));
}

} // namespace

void TestStatementCache::heldStatementOutlivesMoreTextsThanTheCacheHolds_data()
{
    // false leases SQLite's statement directly; true goes through StatementCache::run inside a
    // Scope.
    QTest::addColumn<bool>("driver");
    QTest::newRow("SQLite's statement, leased") << false;
    QTest::newRow("the driver's query, in a run of writes") << true;
}

// A statement read row by row while more other texts than the cache holds come
// and go: the holder's statement is never the one that makes room, and stays
// kept when it is let go.
void TestStatementCache::heldStatementOutlivesMoreTextsThanTheCacheHolds()
{
    QFETCH(bool, driver);
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    StatementCache cache(Name);
    QVERIFY(SqlConnection::open(Name, connectionText(fixture.installation())));
    {
        const QSqlDatabase db = SqlConnection::database(Name);
        sqlite3 *handle = SqliteDirect::handle(db);
        QVERIFY(insertAreas(db));
        // Kept in an optional so the scope can end at a chosen point, after the lease is released
        // and before prepared statements are counted.
        std::optional<StatementCache::Scope> run(std::in_place);
        QSqlQuery own(db);
        QSqlQuery *query = &own;
        StatementLease held;
        // Advances whichever holder this row uses and returns the name column, or "<end>" once the
        // rows run out.
        const auto nextName = [&]() -> QString {
            if (driver)
                return query->next() ? query->value(1).toString() : QStringLiteral("<end>");
            return held->step() == Statement::Step::Row ? held->value(1).toString()
                                                        : QStringLiteral("<end>");
        };
        if (driver) {
            QVERIFY(StatementCache::run(db, &query, AreasSql, {10}));
            // run swaps in a query of its own, so the pointer no longer points at own.
            QVERIFY(query != &own);
        } else {
            held = cache.lease(handle, AreasSql);
            QVERIFY(held);
            QCOMPARE(held->bind(1, 10), Statement::Ok);
        }
        QCOMPARE(nextName(), QStringLiteral("a"));
        // At least ten more distinct texts than the cache can hold, so evictions must happen while
        // the first read is still under way.
        const int texts = int(cache.capacity()) + 10;
        for (int k = 0; k < texts; ++k) {
            const QString sql = QStringLiteral("SELECT ? + %1").arg(k);
            if (driver) {
                QSqlQuery other(db);
                QSqlQuery *ran = &other;
                QVERIFY(StatementCache::run(db, &ran, sql, {1000}));
                QVERIFY(ran->next());
                QCOMPARE(ran->value(0).toInt(), 1000 + k);
            } else {
                const StatementLease other = cache.lease(handle, sql);
                QVERIFY(other);
                QCOMPARE(other->bind(1, 1000), Statement::Ok);
                QCOMPARE(other->step(), Statement::Step::Row);
                QCOMPARE(other->value(0).toInt(), 1000 + k);
            }
        }
        // Leased statements go back after each pass, so only the held one may sit above capacity;
        // in the driver path every text run inside the Scope is allowed to remain.
        QVERIFY(cache.size() <= cache.capacity() + (driver ? texts : 1));
        // The held read continues where it stopped, so the churn neither finalized it nor reset
        // it.
        QCOMPARE(nextName(), QStringLiteral("b"));
        QCOMPARE(nextName(), QStringLiteral("c"));
        QCOMPARE(nextName(), QStringLiteral("<end>"));
        // Let go, it stays prepared: the cache kept it while it was held.
        held.release();
        run.reset();
        // (The driver writes its placeholders its own way.)
        QCOMPARE(preparedTexts(db).filter(QStringLiteral("FROM Area")).size(), 1);
    }
    SqlConnection::close(Name);
}

void TestStatementCache::evictsTheLeastRecentlyUsed()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    // Capacity 3. Trace: 1, 2 and 3 fill the cache; leasing 1 again makes it the most recent, so 2
    // becomes the oldest; leasing 4 evicts 2, leaving 1, 3 and 4.
    StatementCache cache(Name, 3);
    QVERIFY(SqlConnection::open(Name, connectionText(fixture.installation())));
    {
        const QSqlDatabase db = SqlConnection::database(Name);
        sqlite3 *handle = SqliteDirect::handle(db);
        for (const char *sql : {"SELECT 1", "SELECT 2", "SELECT 3", "SELECT 1", "SELECT 4"})
            QVERIFY(cache.lease(handle, QString::fromLatin1(sql)));
        QCOMPARE(preparedTexts(db), QStringList({"SELECT 1", "SELECT 3", "SELECT 4"}));
    }
    SqlConnection::close(Name);
}

// Two holders of one text each have their own statement, bindings and row.
void TestStatementCache::sameTextWhileHeldIsAnotherStatement()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    StatementCache cache(Name);
    QVERIFY(SqlConnection::open(Name, connectionText(fixture.installation())));
    {
        const QSqlDatabase db = SqlConnection::database(Name);
        sqlite3 *handle = SqliteDirect::handle(db);
        QVERIFY(insertAreas(db));
        const StatementLease first = cache.lease(handle, AreasSql);
        QCOMPARE(first->bind(1, 10), Statement::Ok);
        QCOMPARE(first->step(), Statement::Step::Row);
        {
            const StatementLease second = cache.lease(handle, AreasSql);
            // While the first is held, the same text gives a different statement object.
            QVERIFY(&*second != &*first);
            QCOMPARE(second->bind(1, 12), Statement::Ok);
            QCOMPARE(second->step(), Statement::Step::Row);
            // With 12 bound, the first row is c, while the first holder stays on its own row.
            QCOMPARE(second->value(1).toString(), QStringLiteral("c"));
        }
        // The first holder's cursor and bindings were untouched by the second.
        QCOMPARE(first->value(1).toString(), QStringLiteral("a"));
        QCOMPARE(first->step(), Statement::Step::Row);
        QCOMPARE(first->value(1).toString(), QStringLiteral("b"));
        // The cache keeps one entry for the text; the statement made for the second holder was not
        // added.
        QCOMPARE(cache.size(), std::size_t(1));
    }
    SqlConnection::close(Name);
}

// A statement let go holds no read of the database and none of its holder's
// values: the next holder of the kept statement starts from nothing bound.
void TestStatementCache::letGoKeepsNoReadAndNoBindings()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    StatementCache cache(Name);
    QVERIFY(SqlConnection::open(Name, connectionText(fixture.installation())));
    {
        const QSqlDatabase db = SqlConnection::database(Name);
        sqlite3 *handle = SqliteDirect::handle(db);
        QVERIFY(insertAreas(db));
        StatementLease first = cache.lease(handle, AreasSql);
        // Address kept so the next lease can be shown to reuse this same object.
        const Statement *kept = &*first;
        QCOMPARE(first->bind(1, 11), Statement::Ok);
        QCOMPARE(first->step(), Statement::Step::Row);
        first.release();
        // After release the statement is no longer stepping, so it holds no read open on the
        // database.
        QVERIFY(!sqlite3_stmt_busy(kept->raw()));

        const StatementLease next = cache.lease(handle, AreasSql);
        // The kept statement is handed out again rather than prepared anew.
        QCOMPARE(&*next, kept);
        QCOMPARE(next->step(), Statement::Step::Done); // "ID > NULL" matches nothing
    }
    SqlConnection::close(Name);
}

// SQLite closes no connection that still has statements: one that stayed open
// would keep its write-ahead log, which the last connection's close removes.
void TestStatementCache::closingFinalizesKeptStatements()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    // SQLite's write-ahead log sits next to the database file under this name.
    const QString wal = fixture.installation().databasePath() + QStringLiteral("-wal");
    ModuleConnection connection(Name);
    QVERIFY(connection.open(connectionText(fixture.installation())));
    sqlite3 *handle = SqliteDirect::handle(connection.database());
    QVERIFY(insertAreas(connection.database()));
    // The log exists after a write, so its removal later can show the connection really closed.
    QVERIFY(QFile::exists(wal));
    StatementLease held = connection.statements().lease(handle, AreasSql);
    QCOMPARE(held->bind(1, 10), Statement::Ok);
    QCOMPARE(held->step(), Statement::Step::Row); // a read still under way
    // Five further texts, each kept after its temporary lease is released.
    for (int k = 0; k < 5; ++k)
        QVERIFY(connection.statements().lease(handle, QStringLiteral("SELECT %1").arg(k)));
    {
        // Adds a driver query through run, so the cache also holds one of those when closing.
        const StatementCache::Scope run;
        QSqlQuery own(connection.database());
        QSqlQuery *query = &own;
        QVERIFY(StatementCache::run(connection.database(), &query, AreasSql, {11}));
        QVERIFY(query->next());
    }
    // AreasSql, the five SELECT texts and the driver's query give the cache at least seven
    // entries.
    QVERIFY(connection.statements().size() >= 7);

    connection.close();
    QVERIFY(!QFile::exists(wal));
    QCOMPARE(connection.statements().size(), std::size_t(0));
    // A held statement outlives the close but is marked dead, and stepping it reports Error.
    QVERIFY(!held->isLive());
    QCOMPARE(held->step(), Statement::Step::Error);
    held.release();

    // Open again, the connection prepares anew.
    QVERIFY(connection.open(connectionText(fixture.installation())));
    // Reopening gives a new handle, so the old one must not be reused.
    handle = SqliteDirect::handle(connection.database());
    const StatementLease again = connection.statements().lease(handle, AreasSql);
    QCOMPARE(again->bind(1, 12), Statement::Ok);
    QCOMPARE(again->step(), Statement::Step::Row);
    QCOMPARE(again->value(1).toString(), QStringLiteral("c"));
}

// A second holder of a text gets a statement prepared for its lease alone, and a
// one-off statement is nobody's to keep: the connection knows both all the same.
// Closed while they are held, it closes, and opened again on another file, the
// held statements only fail: none reads that file's rows.
void TestStatementCache::closingFinalizesEveryStatementItPrepared()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    TestFixture other;
    QVERIFY(other.begin(TestFixture::NoData));
    const QString wal = fixture.installation().databasePath() + QStringLiteral("-wal");
    ModuleConnection connection(Name);
    // Opening on the other file first and writing rows there means that a stale statement reading
    // after the later reopen would find rows to return.
    QVERIFY(connection.open(connectionText(other.installation())));
    QVERIFY(insertAreas(connection.database()));
    QVERIFY(connection.open(connectionText(fixture.installation())));
    QVERIFY(insertAreas(connection.database()));
    QVERIFY(QFile::exists(wal));
    sqlite3 *handle = SqliteDirect::handle(connection.database());
    const StatementLease kept = connection.statements().lease(handle, AreasSql);
    const StatementLease alone = connection.statements().lease(handle, AreasSql);
    // Prepared directly, outside the cache, yet the close below still has to finalize it.
    const StatementLease oneOff(Statement::prepare(handle, AreasSql));
    QVERIFY(kept && alone && oneOff);
    QVERIFY(&*alone != &*kept);
    for (const StatementLease *held : {&kept, &alone, &oneOff}) {
        QCOMPARE((*held)->bind(1, 10), Statement::Ok);
        QCOMPARE((*held)->step(), Statement::Step::Row); // a read under way
    }

    connection.close();
    // The log is removed only when the last connection closes, so its presence would mean SQLite
    // refused the close.
    QVERIFY2(!QFile::exists(wal), "the connection stayed open");
    QVERIFY(connection.open(connectionText(other.installation())));
    for (const StatementLease *held : {&kept, &alone, &oneOff}) {
        QVERIFY(!(*held)->isLive());
        (*held)->reset();
        QVERIFY((*held)->bind(1, 10) != Statement::Ok);
        QCOMPARE((*held)->step(), Statement::Step::Error);
    }
}

void TestStatementCache::oneStatementATime_data()
{
    QTest::addColumn<QString>("sql");
    // Each row that sets it expects the error message to start with this text.
    QTest::addColumn<QString>("refusal"); // the error's start; empty when the text is taken
    // Expected start of the refusal for a text that holds more than one statement.
    const QString second = QStringLiteral("一次只能执行一条语句");
    // Semicolons, blanks, empty statements and comments after the statement are accepted.
    QTest::newRow("closing semicolon") << "SELECT 7;" << QString();
    QTest::newRow("blanks and empty statements after it") << "SELECT 7 ;\r\n\t; ;" << QString();
    QTest::newRow("comments after it") << "SELECT 7; -- 注释\n/* 说明 */" << QString();
    QTest::newRow("an open block comment at the end") << "SELECT 7 /* 说明" << QString();
    // A second statement is refused even when it would not parse.
    QTest::newRow("a second statement") << "SELECT 7; DELETE FROM Area" << second;
    QTest::newRow("a second statement after a comment")
        << "SELECT 7; -- 注释\nDELETE FROM Area" << second;
    QTest::newRow("a second statement that does not parse") << "SELECT 7; 删除" << second;
    // A text that is only a comment is refused with a different message.
    QTest::newRow("no statement at all") << " -- 注释" << QStringLiteral("没有要执行的语句");
}

// SQLite would run the first statement of a text and drop the rest without a word.
void TestStatementCache::oneStatementATime()
{
    QFETCH(QString, sql);
    QFETCH(QString, refusal);
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    ModuleConnection connection(Name);
    QVERIFY(connection.open(connectionText(fixture.installation())));
    sqlite3 *handle = SqliteDirect::handle(connection.database());
    QString error;
    // error is filled only when the text is refused.
    const StatementLease lease = connection.statements().lease(handle, sql, &error);
    if (refusal.isEmpty()) {
        QVERIFY2(lease, qPrintable(error));
        QCOMPARE(lease->step(), Statement::Step::Row);
        QCOMPARE(lease->integer(0), 7);
        QCOMPARE(lease->step(), Statement::Step::Done);
    } else {
        QVERIFY(!lease);
        QVERIFY2(error.startsWith(refusal), qPrintable(error));
        // A refused text leaves nothing kept in the cache.
        QCOMPARE(connection.statements().size(), std::size_t(0));
    }
}

// A run of writes inside another, and the transaction it writes in, add nothing
// to the outer ones: when they end, the outer run still gives its queries, one
// still reading stays on its rows, and the outer transaction decides alone.
void TestStatementCache::innerRunLeavesTheOuterRunGoing()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    ModuleConnection connection(Name);
    QVERIFY(connection.open(connectionText(fixture.installation())));
    const QSqlDatabase db = connection.database();
    QVERIFY(insertAreas(db));
    const QString insertArea = QStringLiteral("INSERT INTO Area(ID, Name) VALUES(?, ?)");
    // Runs the insert through StatementCache::run with a fresh query each time.
    const auto insert = [&](int id) {
        QSqlQuery own(db);
        QSqlQuery *query = &own;
        return StatementCache::run(db, &query, insertArea, {id, QStringLiteral("new")});
    };
    {
        const StatementCache::Scope outerRun;
        // prepared returns the query the running Scope keeps for this text.
        QSqlQuery *reading = StatementCache::prepared(db, AreasSql);
        QVERIFY(reading);
        reading->bindValue(0, 10);
        QVERIFY(reading->exec() && reading->next());
        QCOMPARE(reading->value(1).toString(), QStringLiteral("a"));
        {
            SqlTransaction outer(db);
            QVERIFY(outer.isActive());
            QVERIFY(insert(21));
            // Recorded so it can be compared with what prepared returns after the inner scope
            // ends.
            QSqlQuery *inserting = StatementCache::prepared(db, insertArea);
            {
                const StatementCache::Scope innerRun;
                SqlTransaction inner(db);
                QVERIFY(inner.isActive());
                QVERIFY(insert(22));
                // Committing the nested transaction does not commit the outer one.
                QVERIFY(inner.commit());
            }
            // The inner scope's end did not clear the outer scope's queries.
            QCOMPARE(StatementCache::prepared(db, insertArea), inserting);
            QVERIFY(reading->next());
            QCOMPARE(reading->value(1).toString(), QStringLiteral("b"));
            // Ends the read before the next write in the same transaction.
            reading->finish();
            QVERIFY(insert(23));
        } // not committed: the inner transaction's row goes with the outer's
    }
    QSqlQuery rows(db);
    QVERIFY(rows.exec(QStringLiteral("SELECT COUNT(*) FROM Area WHERE ID > 20")) && rows.next());
    // Rows 21, 22 and 23 all went with the outer rollback, including the one whose transaction
    // committed.
    QCOMPARE(rows.value(0).toInt(), 0);
}

void TestStatementCache::valuesReadAsStored_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<Statement::Kind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("a real number")
        << "2.5" << Statement::Kind::Float << QVariant(2.5) << QByteArray("2.5");
    QTest::newRow("a real number of no fraction")
        << "CAST(3 AS REAL)" << Statement::Kind::Float << QVariant(3.0) << QByteArray("3.0");
    QTest::newRow("a negative real number")
        << "-0.125" << Statement::Kind::Float << QVariant(-0.125) << QByteArray("-0.125");
    QTest::newRow("a whole number")
        << "7" << Statement::Kind::Integer << QVariant(qlonglong(7)) << QByteArray("7");
    QTest::newRow("a text of digits")
        << "'7'" << Statement::Kind::Text << QVariant(QStringLiteral("7")) << QByteArray("7");
    // NULL reads as a null QVariant typed as QString, with empty UTF-8.
    QTest::newRow("NULL") << "NULL" << Statement::Kind::Null
                          << QVariant(QMetaType::fromType<QString>()) << QByteArray();
}

void TestStatementCache::valuesReadAsStored()
{
    QFETCH(QString, expression);
    QFETCH(Statement::Kind, kind);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, utf8);
    // A bare in-memory database: Statement is tested with no cache or named connection.
    sqlite3 *handle = nullptr;
    QCOMPARE(sqlite3_open(":memory:", &handle), SQLITE_OK);
    // The guard closes the handle on every exit, including a failed check.
    const auto closeHandle = qScopeGuard([handle] { sqlite3_close(handle); });
    const std::shared_ptr<Statement> read =
        Statement::prepare(handle, QStringLiteral("SELECT ") + expression);
    QVERIFY(read);
    QCOMPARE(read->step(), Statement::Step::Row);
    // The column reports its stored kind, so a text of digits is not read as a number.
    QCOMPARE(read->kind(0), kind);
    QCOMPARE(read->value(0).metaType(), value.metaType());
    QCOMPARE(read->value(0), value);
    QCOMPARE(read->utf8(0).toByteArray(), utf8);
}

// Test entry point with no GUI application object.
QTEST_GUILESS_MAIN(TestStatementCache)
#include "tst_statementcache.moc"
