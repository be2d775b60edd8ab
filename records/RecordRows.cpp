#include "records/RecordRows.h"

#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"

#include <QStringList>

bool DeleteRecordsByID(const QString &table, const QList<int> &ids)
{
    return DeleteRowsByID(table, ids);
}

bool SetRecordValue(const QString &table, const QString &column, const QVariant &value, int id)
{
    QStringList found;
    if (!LoadColumnValues(found, QStringLiteral("SELECT ID FROM %1 WHERE ID=?").arg(table), {id}) ||
        found.isEmpty())
        return false;
    return ExecuteSQL(QStringLiteral("UPDATE %1 SET %2=? WHERE ID=?").arg(table, column),
                      {value, id});
}
