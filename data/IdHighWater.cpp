#include "IdHighWater.h"

#include "platform/ColumnValues.h"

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
    return Result::failure(query.lastError().text());
}

} // namespace

Result largestID(const QSqlDatabase &db, const QString &table, const QString &key, qint64 *id)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, table)) || !query.next())
        return failure(query);
    *id = query.value(0).toLongLong();
    if (!hasMarks(db))
        return Result::success();
    query.prepare(QStringLiteral("SELECT LastID FROM IdHighWater WHERE TableName=?"));
    query.addBindValue(table);
    if (!query.exec())
        return failure(query);
    if (query.next())
        *id = qMax(*id, query.value(0).toLongLong());
    return Result::success();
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
    if (!hasMarks(db))
        return Result::success();
    QSqlQuery query(db);
    query.prepare(
        QStringLiteral("INSERT INTO IdHighWater(TableName, LastID) VALUES(?, ?) "
                       "ON CONFLICT(TableName) DO UPDATE SET LastID=MAX(LastID, excluded.LastID)"));
    query.addBindValue(table);
    query.addBindValue(id);
    if (!query.exec())
        return failure(query);
    return Result::success();
}

} // namespace IdHighWater
