/*
 * Hands out new record IDs above both a table's largest key and its mark in IdHighWater, and
 * raises that mark. A TransactionScope puts a KeptLargest on the thread, through which largestID
 * reads each table's largest ID once and allocate() then moves it on. The kept values are dropped
 * whenever SqlTransaction's rollback count has changed since they were read. With Marks::AtCommit,
 * allocate() only records the table in unmarked, and writeMarks() reads the largest ID again and
 * advances the mark once per table before the owner commits.
 */
#include "data/IdHighWater.h"

#include "platform/ColumnValues.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"
#include "platform/StatementCache.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>
#include <utility>

namespace IdHighWater {

namespace {

const QString MarkTable = QStringLiteral("IdHighWater");

bool hasMarks(const QSqlDatabase &db)
{
    return ColumnValues::tableExists(db, MarkTable);
}

Result failure(const QSqlQuery &query)
{
    return Result::failure(SqliteDirect::errorText(query.lastError()));
}

// A table whose mark is left for the commit.
struct Unmarked
{
    QSqlDatabase db;
    QString table;
    QString key;
};

// The largest IDs of a transaction's scope, by connection and table, as of a
// number of rollbacks: a rollback may have taken back IDs given since.
struct KeptLargest
{
    QHash<QString, qint64> ids;
    quint64 rollbacks = 0;
    bool marksAtCommit = false;
    // Kept over rollbacks: the largest ID is read again when the marks are written.
    QHash<QString, Unmarked> unmarked;
};
// Set only by the outermost TransactionScope of the thread and deleted by it; while it is null
// every call reads the database afresh.
thread_local KeptLargest *keptLargest = nullptr;

QString keptKey(const QSqlDatabase &db, const QString &table)
{
    // Lower-cased, so City and city share one entry; the connection name keeps the same table on
    // two connections apart.
    return db.connectionName() + u'\x1f' + table.toLower();
}

// MAX over an empty table gives NULL, which toLongLong turns into 0, so an empty table without a
// mark gives 0.
Result readLargestID(const QSqlDatabase &db, const QString &table, const QString &key, qint64 *id)
{
    QSqlQuery own(db);
    QSqlQuery *query = &own;
    if (!StatementCache::run(db, &query, QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table),
                             {}) ||
        !query->next())
        return failure(*query);
    *id = query->value(0).toLongLong();
    query->finish();
    if (!hasMarks(db))
        return Result::success();
    // Reset to the own query before the second run, since the first run may have pointed query at
    // another statement.
    query = &own;
    if (!StatementCache::run(db, &query,
                             QStringLiteral("SELECT LastID FROM IdHighWater WHERE TableName=?"),
                             {table}))
        return failure(*query);
    if (query->next())
        *id = qMax(*id, query->value(0).toLongLong());
    query->finish();
    return Result::success();
}

} // namespace

TransactionScope::TransactionScope(Marks marks)
    : m_owner(!keptLargest)
{
    if (m_owner)
        keptLargest =
            new KeptLargest{{}, SqlTransaction::rollbacks(), marks == Marks::AtCommit, {}};
}

TransactionScope::~TransactionScope()
{
    if (!m_owner)
        return;
    delete keptLargest;
    keptLargest = nullptr;
}

Result TransactionScope::writeMarks()
{
    if (!m_owner)
        return Result::success();
    // Taken out with exchange, so a second call before the commit finds nothing left to write.
    const QHash<QString, Unmarked> unmarked = std::exchange(keptLargest->unmarked, {});
    for (const Unmarked &table : unmarked) {
        qint64 largest = 0;
        // After a rollback largestID rereads the table, so the mark rises only to what the table
        // then holds or had marked, not to IDs taken back.
        if (const Result read = largestID(table.db, table.table, table.key, &largest); !read)
            return read;
        if (const Result marked = advance(table.db, table.table, largest); !marked)
            return marked;
    }
    return Result::success();
}

Result largestID(const QSqlDatabase &db, const QString &table, const QString &key, qint64 *id)
{
    if (!keptLargest)
        return readLargestID(db, table, key, id);
    // A rollback since the values were kept may have removed rows with IDs given since, so every
    // kept value must be read again.
    if (keptLargest->rollbacks != SqlTransaction::rollbacks()) {
        keptLargest->ids.clear();
        keptLargest->rollbacks = SqlTransaction::rollbacks();
    }
    const QString kept = keptKey(db, table);
    if (const auto found = keptLargest->ids.constFind(kept); found != keptLargest->ids.cend()) {
        *id = found.value();
        return Result::success();
    }
    const Result read = readLargestID(db, table, key, id);
    if (read)
        keptLargest->ids.insert(kept, *id);
    return read;
}

Result allocate(const QSqlDatabase &db, const QString &table, const QString &key, int count,
                int *firstID)
{
    qint64 largest = 0;
    if (const Result read = largestID(db, table, key, &largest); !read)
        return read;
    // Example: largest 10 and count 3 give last 13 and firstID 11. A count of 0 or below reserves
    // nothing and still reports largest + 1. IDs are int, so largest 2147483645 with count 3
    // fails.
    const qint64 last = largest + qMax(count, 0);
    if (last > std::numeric_limits<qint32>::max())
        return Result::failure(QStringLiteral("数据表“%1”的编号已经用完。").arg(table));
    // Keeps last as the table's largest, so the next allocate() in the scope goes on from 14 in
    // the example, and leaves the mark to writeMarks().
    if (count > 0 && keptLargest && keptLargest->marksAtCommit) {
        const QString kept = keptKey(db, table);
        keptLargest->ids[kept] = last;
        keptLargest->unmarked.insert(kept, {db, table, key});
    } else if (const Result marked = count > 0 ? advance(db, table, last) : Result::success();
               !marked) {
        return marked;
    }
    *firstID = int(largest + 1);
    return Result::success();
}

Result advance(const QSqlDatabase &db, const QString &table, qint64 id)
{
    if (keptLargest) {
        // Only a value already kept is raised; one not kept is read from the table and mark when
        // it is first needed.
        if (const auto found = keptLargest->ids.find(keptKey(db, table));
            found != keptLargest->ids.end())
            found.value() = qMax(found.value(), id);
    }
    if (!hasMarks(db))
        return Result::success();
    QSqlQuery own(db);
    QSqlQuery *query = &own;
    // MAX in the upsert keeps a mark from going down when a smaller ID is advanced.
    if (!StatementCache::run(
            db, &query,
            QStringLiteral(
                "INSERT INTO IdHighWater(TableName, LastID) VALUES(?, ?) "
                "ON CONFLICT(TableName) DO UPDATE SET LastID=MAX(LastID, excluded.LastID)"),
            {table, id}))
        return failure(*query);
    return Result::success();
}

} // namespace IdHighWater
