/*
 * Checks and saves the number blocks of the MobileTelephone table. problem validates the input
 * before a save. insert, update and remove each run one bound statement on the given connection
 * and return its Result.
 */
#include "reference/MobileBlocks.h"

#include "platform/BoundStatement.h"

#include <QSqlQuery>

namespace MobileBlocks {

namespace {

// A block code must have exactly this many characters; a six-character code, for example, gets the
// length message.
constexpr int CodeLength = 7;

} // namespace

QString problem(const QString &code, int typeID, int cityID)
{
    if (code.isEmpty())
        return QStringLiteral("请填写号码段！");
    if (code.size() != CodeLength)
        return QStringLiteral("填写的号码段长度不正确！");
    // Negative keys mean nothing was chosen; 0 and above pass.
    if (typeID < 0)
        return QStringLiteral("请选择SIM卡类型！");
    if (cityID < 0)
        return QStringLiteral("请选择归属地！");
    return {};
}

Result insert(const QSqlDatabase &db, const QString &code, int cityID, int typeID, int *blockID)
{
    QSqlQuery query(db);
    const Result inserted =
        RunBound(query,
                 QStringLiteral("INSERT INTO MobileTelephone(MobileTelephoneCode, "
                                "MobileTelephoneCity, MobileTelephoneType) "
                                "VALUES(?, ?, ?)"),
                 {code, cityID, typeID});
    // The new key is read only after a successful insert, and only when the caller passed
    // somewhere to put it.
    if (inserted && blockID)
        *blockID = query.lastInsertId().toInt();
    return inserted;
}

Result update(const QSqlDatabase &db, int blockID, const QString &code, int cityID, int typeID)
{
    QSqlQuery query(db);
    return RunBound(query,
                    QStringLiteral("UPDATE MobileTelephone SET MobileTelephoneCode=?, "
                                   "MobileTelephoneCity=?, MobileTelephoneType=? "
                                   "WHERE MobileTelephoneID=?"),
                    {code, cityID, typeID, blockID});
}

Result remove(const QSqlDatabase &db, int blockID)
{
    QSqlQuery query(db);
    return RunBound(query, QStringLiteral("DELETE FROM MobileTelephone WHERE MobileTelephoneID=?"),
                    {blockID});
}

} // namespace MobileBlocks
