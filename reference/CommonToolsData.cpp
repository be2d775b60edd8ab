#include "CommonToolsData.h"

#include "data/IdHighWater.h"
#include "platform/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

const PersonalListTable &CommonToolsList()
{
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
    return remark.isEmpty() ? QStringLiteral(" ") : remark;
}

} // namespace

Result InsertCommonTool(const QSqlDatabase &db, const CommonToolEntry &entry, int *id)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    int newID = -1;
    if (const Result taken = IdHighWater::allocate(db, QStringLiteral("CommonTools"),
                                                   QStringLiteral("CommonToolsID"), 1, &newID);
        !taken)
        return taken;
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("INSERT INTO CommonTools (CommonToolsID, CommonToolsName, "
                                      "CommonToolsFilePath, CommonToolsType, CommonToolsRemark) "
                                      "VALUES (?, ?, ?, ?, ?)")))
        return Result::failure(query.lastError().text());
    for (const QVariant &value : {QVariant(newID), QVariant(entry.name), QVariant(entry.filePath),
                                  QVariant(entry.type), QVariant(storedRemark(entry.remark))})
        query.addBindValue(value);
    if (!query.exec())
        return Result::failure(query.lastError().text());
    query.finish();
    if (!transaction.commit())
        return Result::failure(transaction.error());
    if (id)
        *id = newID;
    return Result::success();
}

Result UpdateCommonTool(const QSqlDatabase &db, int id, const CommonToolEntry &entry)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("UPDATE CommonTools SET CommonToolsName = ?, "
                                      "CommonToolsFilePath = ?, CommonToolsType = ?, "
                                      "CommonToolsRemark = ? WHERE CommonToolsID = ?")))
        return Result::failure(query.lastError().text());
    for (const QVariant &value :
         {QVariant(entry.name), QVariant(entry.filePath), QVariant(entry.type),
          QVariant(storedRemark(entry.remark)), QVariant(id)})
        query.addBindValue(value);
    if (!query.exec())
        return Result::failure(query.lastError().text());
    return Result::success();
}
