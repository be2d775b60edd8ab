#include "MobileBlocks.h"

#include <QSqlError>
#include <QSqlQuery>

namespace MobileBlocks {

namespace {

constexpr int CodeLength = 7;

Result run(QSqlQuery &query, const QString &statement, const QVariantList &values)
{
    if (!query.prepare(statement))
        return Result::failure(query.lastError().text());
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return Result::failure(query.lastError().text());
    return Result::success();
}

} // namespace

QString problem(const QString &code, int typeID, int cityID)
{
    if (code.isEmpty())
        return QStringLiteral("请填写号码段！");
    if (code.size() != CodeLength)
        return QStringLiteral("填写的号码段长度不正确！");
    if (typeID < 0)
        return QStringLiteral("请选择SIM卡类型！");
    if (cityID < 0)
        return QStringLiteral("请选择归属地！");
    return {};
}

Result insert(const QSqlDatabase &db, const QString &code, int cityID, int typeID, int *blockID)
{
    QSqlQuery query(db);
    const Result inserted = run(query,
                                QStringLiteral("INSERT INTO MobileTelephone(MobileTelephoneCode, "
                                               "MobileTelephoneCity, MobileTelephoneType) "
                                               "VALUES(?, ?, ?)"),
                                {code, cityID, typeID});
    if (inserted && blockID)
        *blockID = query.lastInsertId().toInt();
    return inserted;
}

Result update(const QSqlDatabase &db, int blockID, const QString &code, int cityID, int typeID)
{
    QSqlQuery query(db);
    return run(query,
               QStringLiteral("UPDATE MobileTelephone SET MobileTelephoneCode=?, "
                              "MobileTelephoneCity=?, MobileTelephoneType=? "
                              "WHERE MobileTelephoneID=?"),
               {code, cityID, typeID, blockID});
}

Result remove(const QSqlDatabase &db, int blockID)
{
    QSqlQuery query(db);
    return run(query, QStringLiteral("DELETE FROM MobileTelephone WHERE MobileTelephoneID=?"),
               {blockID});
}

} // namespace MobileBlocks
