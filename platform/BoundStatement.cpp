#include "platform/BoundStatement.h"

#include <QSqlError>

Result RunBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        return Result::failure(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return Result::failure(query.lastError().text());
    return Result::success();
}
