/*
 * Wraps two data-layer writes on records by ID in Result values, turning a false return into a
 * failure whose text ends with LastDataError().
 */
#include "records/RecordRows.h"

#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"

#include <QStringList>

Result DeleteRecordsByID(const QString &table, const QList<int> &ids)
{
    if (!DeleteRowsByID(table, ids))
        return Result::failure(QStringLiteral("删除记录时发生错误：") + LastDataError());
    return Result::success();
}

Result SetRecordValue(const QString &table, const QString &column, const QVariant &value, int id)
{
    const QString failed = QStringLiteral("保存记录时发生错误：");
    QStringList found;
    // The existence check runs first, so an UPDATE that would match no row is reported as a gone
    // record instead of passing as a success.
    if (!LoadColumnValues(found, QStringLiteral("SELECT ID FROM %1 WHERE ID=?").arg(table), {id}))
        return Result::failure(failed + LastDataError());
    if (found.isEmpty())
        return Result::failure(QStringLiteral("该记录已经不存在，可能已经被删除。"));
    if (!ExecuteSQL(QStringLiteral("UPDATE %1 SET %2=? WHERE ID=?").arg(table, column),
                    {value, id}))
        return Result::failure(failed + LastDataError());
    return Result::success();
}
