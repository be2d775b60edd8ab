/*
 * Reads and writes the relation tables. Each stores one row per pair of customers or of contacts:
 * ID1, ID2, a relation-definition ID and a remark. Table names follow the relation kind. Saving
 * replaces each pair in one transaction, while loading, deleting and listing match a pair in
 * either direction.
 */
#include "records/RelationQueries.h"

#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"

#include "platform/SqlTransaction.h"

namespace {

// Example: {3, 7} gives "[3,7]", a JSON array bound as one parameter and expanded by json_each in
// DeleteRelationsBetween.
QString idList(const QList<int> &ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    for (const int id : ids)
        texts.append(QString::number(id));
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString objectTable(TRelationKind kind)
{
    return kind == rkCorrMan ? QStringLiteral("CorrMan") : QStringLiteral("Customer");
}

} // namespace

QString RelationTable(TRelationKind kind)
{
    return kind == rkCorrMan ? QStringLiteral("CorrManRelation")
                             : QStringLiteral("CustomerRelation");
}

QString RelationDefTable(TRelationKind kind)
{
    return kind == rkCorrMan ? QStringLiteral("CorrManRelationDef")
                             : QStringLiteral("CustomerRelationDef");
}

QString StoredRelationRemark(const QString &memoText)
{
    // Each line gets a CRLF ending and a space is always appended. So "a\nb" is stored as
    // "a\r\nb\r\n ", and an empty memo as " ".
    QString stored;
    if (!memoText.isEmpty()) {
        const QStringList lines = memoText.split(QLatin1Char('\n'));
        for (const QString &line : lines)
            stored += line + QStringLiteral("\r\n");
    }
    return stored + QLatin1Char(' ');
}

Result SaveRelations(TRelationKind kind, int objectOne, const QList<int> &objectTwo, int relation,
                     const QString &memoText)
{
    // Without an open database the call fails before any statement runs.
    if (!dmeDatabase)
        return Result::failure(QStringLiteral("数据库没有打开。"));
    const QString table = RelationTable(kind);
    const QString remark = StoredRelationRemark(memoText);
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    // Each pair is deleted and then inserted, so saving an existing pair replaces its relation and
    // remark. The reverse pair (ID2, ID1) is left untouched. Any failed statement returns before
    // the commit.
    for (const int id : objectTwo) {
        if (!ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE ID1=? AND ID2=?").arg(table),
                        {objectOne, id}) ||
            !ExecuteSQL(QStringLiteral("INSERT INTO %1 (ID1, ID2, Relation, Remark) "
                                       "VALUES (?, ?, ?, ?)")
                            .arg(table),
                        {objectOne, id, relation, remark}))
            return Result::failure(LastDataError());
    }
    if (!transaction.commit())
        return Result::failure(transaction.error());
    return Result::success();
}

std::optional<TRelationRow> LoadRelationBetween(TRelationKind kind, int thisID, int otherID)
{
    QStringList ids1, ids2, relations, remarks;
    // Both directions are matched, and ORDER BY ID1=? DESC puts the row where this record is ID1
    // first. For this record 5 and other record 9, with rows (9,5) and (5,9), the row (5,9) is
    // returned.
    if (!LoadColumnLists({&ids1, &ids2, &relations, &remarks},
                         QStringLiteral("SELECT ID1, ID2, Relation, Remark FROM %1 WHERE "
                                        "(ID1=? AND ID2=?) OR (ID1=? AND ID2=?) "
                                        "ORDER BY ID1=? DESC")
                             .arg(RelationTable(kind)),
                         {thisID, otherID, otherID, thisID, thisID}) ||
        ids1.isEmpty())
        return std::nullopt;
    // Only the first row is used, and its relation and remark are trimmed.
    return TRelationRow{ids1.first().toInt(), ids2.first().toInt(),
                        relations.first().trimmed().toInt(), remarks.first().trimmed()};
}

bool DeleteRelationsBetween(TRelationKind kind, int thisID, const QList<int> &otherIDs)
{
    // An empty list deletes nothing and counts as success.
    if (otherIDs.isEmpty())
        return true;
    const QString others = idList(otherIDs);
    return ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE (ID1=? AND ID2 IN (SELECT value FROM "
                                     "json_each(?))) OR (ID2=? AND ID1 IN (SELECT value FROM "
                                     "json_each(?)))")
                          .arg(RelationTable(kind)),
                      {thisID, others, thisID, others});
}

BoundQuery RelationPageRows(TRelationKind kind, int ownerID)
{
    // %1 is the relation table, %2 the object table and %3 the definition table. %4 is the owner's
    // column and %5 the other record's column, which is returned as ID.
    const QString rows = QStringLiteral(
        "SELECT %2.Name AS Name, %3.Name AS RelationName, %1.Remark AS Remark, %1.%5 AS ID "
        "FROM %1 LEFT JOIN %2 ON %2.ID=%1.%5 LEFT JOIN %3 ON %3.ID=%1.Relation WHERE %1.%4=?");
    const QString table = RelationTable(kind);
    const QString objects = objectTable(kind);
    const QString names = RelationDefTable(kind);
    // The second half swaps ID1 and ID2. So owner 5 with rows (5,9) and (9,5) lists record 9
    // twice, once for each direction.
    return {rows.arg(table, objects, names, QStringLiteral("ID1"), QStringLiteral("ID2")) +
                QStringLiteral(" UNION ALL ") +
                rows.arg(table, objects, names, QStringLiteral("ID2"), QStringLiteral("ID1")),
            {ownerID, ownerID}};
}

QString RelationObjectRowSQL(TRelationKind kind)
{
    // The columns line up with the dialog's objectColumns, and the row is chosen by the named
    // parameter :ID.
    if (kind == rkCorrMan)
        return QStringLiteral("SELECT CorrMan.Name AS Name, CorrMan.Customer AS Customer, "
                              "CorrMan.Personal AS Personal, Rank.Name AS RankName FROM CorrMan "
                              "LEFT JOIN Rank ON Rank.ID=CorrMan.Rank WHERE CorrMan.ID=:ID");
    return QStringLiteral("SELECT Customer.Name AS Name, Trade.Name AS TradeName, "
                          "CustomerType.Name AS TypeName, Customer.Status AS Status FROM Customer "
                          "LEFT JOIN Trade ON Trade.ID=Customer.Trade "
                          "LEFT JOIN CustomerType ON CustomerType.ID=Customer.Type "
                          "WHERE Customer.ID=:ID");
}
