#include "data/IdHighWater.h"

#include "platform/ColumnValues.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"
#include "platform/StatementCache.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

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

// The largest IDs of a transaction's scope, by connection and table, as of a
// number of rollbacks: a rollback may have taken back IDs given since.
struct KeptLargest
{
    QHash<QString, qint64> ids;
    quint64 rollbacks = 0;
};
thread_local KeptLargest *keptLargest = nullptr;

QString keptKey(const QSqlDatabase &db, const QString &table)
{
    return db.connectionName() + u'\x1f' + table.toLower();
}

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

TransactionScope::TransactionScope()
    : m_owner(!keptLargest)
{
    if (m_owner)
        keptLargest = new KeptLargest{{}, SqlTransaction::rollbacks()};
}

TransactionScope::~TransactionScope()
{
    if (!m_owner)
        return;
    delete keptLargest;
    keptLargest = nullptr;
}

Result largestID(const QSqlDatabase &db, const QString &table, const QString &key, qint64 *id)
{
    if (!keptLargest)
        return readLargestID(db, table, key, id);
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
    const qint64 last = largest + qMax(count, 0);
    if (last > std::numeric_limits<qint32>::max())
        return Result::failure(QStringLiteral("数据表“%1”的编号已经用完。").arg(table));
    if (const Result marked = count > 0 ? advance(db, table, last) : Result::success(); !marked)
        return marked;
    *firstID = int(largest + 1);
    return Result::success();
}

Result advance(const QSqlDatabase &db, const QString &table, qint64 id)
{
    if (keptLargest) {
        if (const auto found = keptLargest->ids.find(keptKey(db, table));
            found != keptLargest->ids.end())
            found.value() = qMax(found.value(), id);
    }
    if (!hasMarks(db))
        return Result::success();
    QSqlQuery own(db);
    QSqlQuery *query = &own;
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
