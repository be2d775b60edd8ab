/*
 * Describes the tool programs' list table once and sends inserts and updates of a tool through the
 * generic personal-list row functions. Both pass name, file path and remark in the order of the
 * column list given here, so that order and the value lists below must change together.
 */
#include "reference/CommonToolsData.h"

const PersonalListTable &CommonToolsList()
{
    // Built on the first call and then returned by reference on every later call.
    static const PersonalListTable list{
        QStringLiteral("CommonTools"),
        QStringLiteral("CommonToolsID"),
        QStringLiteral("CommonToolsType"),
        TypeTable{QStringLiteral("CommonToolsType"), QStringLiteral("CommonToolsType"),
                  QStringLiteral("CommonToolsTypeID")},
        QStringLiteral("Up_Type"),
        {QStringLiteral("CommonToolsName"), QStringLiteral("CommonToolsFilePath"),
         QStringLiteral("CommonToolsRemark")},
        QString(),
    };
    return list;
}

namespace {

QString storedRemark(const QString &remark)
{
    // An empty remark becomes a single space, for example "" is stored as " ". Any other text,
    // even all blanks, is kept as it is.
    return remark.isEmpty() ? QStringLiteral(" ") : remark;
}

} // namespace

Result InsertCommonTool(const QSqlDatabase &db, const CommonToolEntry &entry, int *id)
{
    // The values follow the three data columns of CommonToolsList in order. The category is passed
    // on its own, and id is passed through unchanged.
    return InsertPersonalRow(db, CommonToolsList(),
                             {entry.name, entry.filePath, storedRemark(entry.remark)}, entry.type,
                             id);
}

Result UpdateCommonTool(const QSqlDatabase &db, int id, const CommonToolEntry &entry)
{
    return UpdatePersonalRow(db, CommonToolsList(), id,
                             {entry.name, entry.filePath, storedRemark(entry.remark)}, entry.type);
}
