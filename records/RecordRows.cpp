#include "RecordRows.h"

#include "data/QueryFunctions.h"

#include <QStringList>

bool DeleteRecordsByID(const QString &table, const QList<int> &ids)
{
    if (ids.isEmpty())
        return true;
    QStringList marks;
    QVariantList values;
    for (const int id : ids) {
        marks.append(QStringLiteral("?"));
        values.append(id);
    }
    return ExecuteSQL(
        QStringLiteral("DELETE FROM %1 WHERE ID IN (%2)").arg(table, marks.join(QLatin1Char(','))),
        values);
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
