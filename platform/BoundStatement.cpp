/*
 * Values are bound by position with addBindValue, so their order must follow the statement's ?
 * placeholders; a failed prepare or exec returns the driver's error text.
 */
#include "platform/BoundStatement.h"
#include "platform/SqliteDirect.h"

#include <QSqlError>

Result RunBound(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    if (!query.prepare(sql))
        return Result::failure(SqliteDirect::errorText(query.lastError()));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return Result::failure(SqliteDirect::errorText(query.lastError()));
    return Result::success();
}
