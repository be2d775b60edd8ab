/*
 * Builds the statements of the option pages. Values travel as bound parameters, and a keyword
 * table's name enters the SQL text only after keywordTable has matched it against KeywordKinds and
 * returned the list's own string.
 */
#include "app/OptionsQueries.h"

#include "data/KeywordFunctions.h"
#include "data/QueryFunctions.h"

namespace {

// The table's name from the keyword list itself, never the caller's text.
QString keywordTable(const QString &table)
{
    for (const TKeywordKind &kind : KeywordKinds()) {
        if (table == QLatin1String(kind.table))
            return QString::fromLatin1(kind.table);
    }
    // An unknown name gives an empty string, which KeywordRowsStatement passes on and
    // UpdateKeyword refuses.
    return {};
}

} // namespace

Result LoadProvinces(QStringList *ids, QStringList *names)
{
    // LoadColumnLists fills ids and names in column order, ID first.
    if (!LoadColumnLists({ids, names}, QStringLiteral("SELECT ID, Name FROM Province ORDER BY ID")))
        return Result::failure(QStringLiteral("读取省份时发生错误：") + LastDataError());
    return Result::success();
}

BoundQuery ProvinceCityRows(int provinceID)
{
    return {QStringLiteral("SELECT Name, ID FROM City WHERE City.ID IN (SELECT Child FROM "
                           "ProvinceCity WHERE Parent=?)"),
            {provinceID}};
}

QString KeywordRowsStatement(const QString &table)
{
    const QString known = keywordTable(table);
    return known.isEmpty() ? QString() : QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(known);
}

Result UpdateKeyword(const QString &table, int id, const QVariant &name, const QVariant &remark)
{
    const QString known = keywordTable(table);
    if (known.isEmpty())
        return Result::failure(QStringLiteral("数据表“%1”不存在。").arg(table));
    // Bound in placeholder order: name, remark, then id.
    if (!ExecuteSQL(QStringLiteral("UPDATE %1 SET Name=?, Remark=? WHERE ID=?").arg(known),
                    {name, remark, id}))
        return Result::failure(LastDataError());
    return Result::success();
}
