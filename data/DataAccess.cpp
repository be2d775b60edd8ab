/*
 * Gives each thread its own connection, shared query and last error text for the data functions.
 * The data module's thread uses the main connection; a worker thread must first create a
 * ThreadDataConnection, which records its WorkerConnection in thread-local state until its
 * destruction closes it. Every failure goes through fail, which stores the text for the calling
 * thread and returns false, so callers can return its result directly and read lastError later on
 * the same thread. The ID helpers and get-or-create functions build on database() and run() inside
 * the caller's transaction.
 */
#include "data/DataAccess.h"

#include "data/DataModule.h"
#include "data/IdHighWater.h"
#include "data/ThreadDataConnection.h"

#include "platform/ColumnValues.h"
#include "platform/SqliteDirect.h"
#include "platform/StatementCache.h"

#include <QSqlError>

#include <QThread>

#include <functional>
#include <memory>

namespace {

struct ThreadState
{
    // Set by ThreadDataConnection for its lifetime; null on threads that have none.
    const WorkerConnection *worker = nullptr;
    // Owns the worker thread's current shared query.
    std::unique_ptr<QSqlQuery> query;
};
thread_local ThreadState threadState;
// Per thread, so an error on one thread never overwrites another's.
thread_local QString lastErrorText;

bool onDataModuleThread()
{
    // False before the data module exists, so early callers take the worker path.
    return dmeDatabase && QThread::currentThread() == dmeDatabase->thread();
}

} // namespace

ThreadDataConnection::ThreadDataConnection(const WorkerConnection &connection)
{
    threadState.worker = &connection;
}

ThreadDataConnection::~ThreadDataConnection()
{
    // The query is released before the connection closes, so no live query remains on it.
    threadState.query.reset();
    threadState.worker->closeInCurrentThread();
    threadState.worker = nullptr;
}

namespace DataAccess {

QSqlDatabase database()
{
    if (onDataModuleThread()) {
        if (!dmeDatabase->EnsureOpen())
            return fail(QStringLiteral("数据库没有打开。")), QSqlDatabase();
        return dmeDatabase->ADOConnection1();
    }
    if (!threadState.worker)
        return fail(QStringLiteral("这个线程没有自己的数据库连接。")), QSqlDatabase();
    Result error = Result::success();
    const QSqlDatabase db = threadState.worker->database(&error);
    // The worker's error is kept, but its database is still returned.
    if (!error)
        fail(error.error());
    return db;
}

QSqlQuery *sharedQuery()
{
    if (onDataModuleThread()) {
        if (!dmeDatabase->EnsureOpen()) {
            fail(QStringLiteral("数据库没有打开。"));
            return nullptr;
        }
        QSqlQuery &query = dmeDatabase->tmpQuery();
        // finish resets the reused scratch query so a previous result set does not stay active.
        query.finish();
        return &query;
    }
    const QSqlDatabase db = database();
    // database() has already kept the reason when the connection is not open.
    if (!db.isOpen())
        return nullptr;
    // The worker's connection may have been reopened since: a fresh query each time.
    threadState.query = std::make_unique<QSqlQuery>(db);
    return threadState.query.get();
}

bool run(QSqlQuery &query, const QString &sql, const QVariantList &boundValues)
{
    if (!query.prepare(sql))
        return fail(SqliteDirect::errorText(query.lastError()));
    // Values bind by position in list order, matching the ? placeholders.
    for (const QVariant &value : boundValues)
        query.addBindValue(value);
    if (!query.exec())
        return fail(SqliteDirect::errorText(query.lastError()));
    return true;
}

bool runKept(QSqlQuery *&query, const QString &sql, const QVariantList &boundValues)
{
    // StatementCache::run may repoint query to the kept statement; the error text is read through
    // query after the call.
    if (!StatementCache::run(database(), &query, sql, boundValues))
        return fail(SqliteDirect::errorText(query->lastError()));
    return true;
}

StatementLease statement(const QString &sql)
{
    const QSqlDatabase db = database();
    if (!db.isOpen())
        return {}; // database() kept why
    sqlite3 *handle = SqliteDirect::handle(db);
    StatementCache *cache = StatementCache::of(db);
    if (!handle || !cache) {
        fail(QStringLiteral("数据库没有打开。"));
        return {};
    }
    QString error;
    StatementLease lease = cache->lease(handle, sql, &error);
    // A failed lease comes back empty with error filled in, and that text becomes the kept error.
    if (!lease)
        fail(error);
    return lease;
}

bool fail(const QString &error)
{
    // Overwrites, so only the latest failure on the thread is kept.
    lastErrorText = error;
    return false;
}

void clearError()
{
    lastErrorText.clear();
}

QString lastError()
{
    return lastErrorText;
}

QString checkedTable(const QSqlDatabase &db, const QString &table)
{
    const QString name = ColumnValues::tableName(db, table);
    if (name.isEmpty())
        fail(QStringLiteral("没有数据表“%1”。").arg(table));
    return name;
}

int largestID(const QString &table, const QString &key)
{
    qint64 id = 0;
    const Result read = IdHighWater::largestID(database(), table, key, &id);
    // The high-water ID on success, else -1 with the reason kept.
    return read ? int(id) : (fail(read.error()), -1);
}

int newID(const QString &table, const QString &key, int count)
{
    int id = -1;
    const Result taken = IdHighWater::allocate(database(), table, key, count, &id);
    return taken ? id : (fail(taken.error()), -1);
}

namespace {

// The ID of the first row the lookup finds, else a new row: the table's next ID
// given to the insert. -1 on error.
int findOrInsert(QSqlQuery &query, const QString &lookup, const QVariantList &lookupValues,
                 const QString &table, const std::function<bool(int)> &insert)
{
    if (!run(query, lookup, lookupValues))
        return -1;
    // Only the first matching row is used; further matches are ignored.
    const bool found = query.next();
    const int foundID = found ? query.value(0).toInt() : -1;
    // Finished before the insert, which runs on this same query object.
    query.finish();
    if (found)
        return foundID;
    const int id = newID(table);
    // An ID of 0 or less counts as failure, as does a failed insert; both give -1.
    return id > 0 && insert(id) ? id : -1;
}

// A null QString would be bound as NULL, which no Name equals.
QString textOf(const QString &name)
{
    return name.isNull() ? QStringLiteral("") : name;
}

} // namespace

int lookupOrCreate(QSqlQuery &query, const QString &table, const QString &givenName)
{
    // A null name becomes empty text so it can match a stored empty Name.
    const QString name = textOf(givenName);
    // The table is replaced by its declared spelling, or the call stops with -1 and the error
    // kept.
    const QString checked = checkedTable(database(), table);
    if (checked.isEmpty())
        return -1;
    return findOrInsert(
        query, QStringLiteral("SELECT ID FROM %1 WHERE Name=?").arg(checked), {name}, checked,
        [&](int id) {
            return run(query, QStringLiteral("INSERT INTO %1(ID, Name) VALUES(?, ?)").arg(checked),
                       {id, name});
        });
}

int cityOrCreate(QSqlQuery &query, const QString &givenName, int provinceID)
{
    const QString name = textOf(givenName);
    // A city counts as found only under the given province, so the same name under another
    // province gets a new City row.
    return findOrInsert(
        query,
        QStringLiteral("SELECT ID FROM City WHERE (Name=?) AND (ID IN(SELECT Child FROM "
                       "ProvinceCity WHERE Parent=?))"),
        {name, provinceID}, QStringLiteral("City"), [&](int id) {
            // The City row, then its ProvinceCity link; && stops at the first failure, and undoing
            // the first insert is left to the caller's transaction.
            return run(query, QStringLiteral("INSERT INTO City(ID, Name) VALUES(?, ?)"),
                       {id, name}) &&
                   run(query,
                       QStringLiteral("INSERT INTO ProvinceCity(Parent, Child) VALUES(?, ?)"),
                       {provinceID, id});
        });
}

} // namespace DataAccess
