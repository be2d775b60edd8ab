/*
 * Builds the SQL text and bound values that the contact list and its picker run against the
 * CorrMan table, and wraps the shared record helpers for deleting contacts, writing their flags
 * and reading one contact. The display, view and picker functions only return statements for the
 * caller to run. The delete, flag and field functions pass their work to helpers, along with the
 * CorrMan table and their own error text.
 */
#include "records/RelatedManQueries.h"

#include "records/CustomerQueries.h"
#include "records/RecordRows.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/DateTimeText.h"

QString CorrManDisplaySQL()
{
    return QStringLiteral(
        "SELECT CorrMan.ID AS ID, CorrMan.Name AS Name, Customer.Name AS Customer, "
        "CorrMan.Personal AS Personal, Rank.Name AS Rank, CorrMan.Telephone AS Telephone, "
        "CorrMan.Main AS Main, CorrMan.Email AS Email, CorrMan.CreatedTime AS CreatedTime, "
        "CorrMan.UpdatedTime AS UpdatedTime FROM CorrMan "
        "LEFT JOIN Rank ON CorrMan.Rank=Rank.ID "
        "LEFT JOIN Customer ON CorrMan.Customer=Customer.ID");
}

// Each mode selects only IDs, which the caller pairs with the display rows. The recent view
// renders one cutoff from now and binds that same text to both values. Business views are the rows
// whose Personal equals zero. A customer of NoneID widens the customer view to every business
// contact instead of filtering on Customer.
BoundQuery CorrManViewQuery(int mode, int customerID, const QDateTime &now)
{
    const QString select = QStringLiteral("SELECT CorrMan.ID FROM CorrMan");
    switch (mode) {
    case rvmRecent: {
        const QString cutoff = DateTimeText::render(RecentCutoff(now));
        return {select + QStringLiteral(" WHERE ") + RecentCondition(QStringLiteral("CorrMan")),
                {cutoff, cutoff}};
    }
    case rvmPersonal:
        return {select + QStringLiteral(" WHERE CorrMan.Personal<>0"), {}};
    case rvmByCustomer:
        if (customerID == NoneID)
            return {select + QStringLiteral(" WHERE CorrMan.Personal=0"), {}};
        return {select + QStringLiteral(" WHERE (CorrMan.Personal=0) AND (CorrMan.Customer=?)"),
                {customerID}};
    case rvmAll:
        return {select, {}};
    // Search and any unknown mode give a default BoundQuery; its empty sql tells the caller that
    // the mode has no query here.
    default:
        return {};
    }
}

QString CorrManStatusText(int selected, int total)
{
    return QStringLiteral("选择了 %1 个联系人对象（共 %2 个联系人对象）").arg(selected).arg(total);
}

QString CorrManDeleteQuestion(int count)
{
    return QStringLiteral("正在删除当前选中的%1条联系人信息，如果删除这些数据，它们将永久丢失而无"
                          "法恢复。\r\n\r\n确实要删除这些选中的联系人数据吗？")
        .arg(count);
}

Result DeleteCorrMen(const QList<int> &ids)
{
    return DeleteRecordsByID(QStringLiteral("CorrMan"), ids);
}

// Valid is stored as one of two texts in the Status column. Main and Personal are written as
// booleans to columns of the same name.
Result SetCorrManFlag(int id, TCorrManFlag flag, bool on)
{
    const QString table = QStringLiteral("CorrMan");
    switch (flag) {
    case TCorrManFlag::Valid:
        return SetRecordValue(table, QStringLiteral("Status"),
                              on ? QStringLiteral("有效") : QStringLiteral("无效"), id);
    case TCorrManFlag::Main:
        return SetRecordValue(table, QStringLiteral("Main"), on, id);
    case TCorrManFlag::Personal:
        return SetRecordValue(table, QStringLiteral("Personal"), on, id);
    }
    // Reached only for a value outside the three enumerators, which fails without touching the
    // table.
    return Result::failure(QStringLiteral("未知的联系人状态。"));
}

Result LoadCorrManFields(int id, QStringList *fields)
{
    return ReadRecordFields(QStringLiteral("SELECT * FROM CorrMan WHERE ID=?"), {id}, fields,
                            QStringLiteral("读取联系人的数据时发生错误："));
}

BoundQuery CorrManPickerQuery(const QString &text)
{
    // The text is wrapped in % on both sides and bound to both the name test and the customer
    // sub-select, so it can match anywhere inside either name. An empty text gives %% and so
    // matches every non-null name. Any % or _ the user types keeps its LIKE meaning.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    return {QStringLiteral("SELECT ID FROM CorrMan WHERE (CorrMan.Name LIKE ?) OR "
                           "(CorrMan.Customer IN (SELECT ID FROM Customer WHERE Name LIKE ?))"),
            {pattern, pattern}};
}

QString CorrManPickerRowSQL()
{
    return QStringLiteral(
        "SELECT CorrMan.ID AS ID, CorrMan.Name AS Name, Customer.Name AS Customer, Personal, "
        "Rank.Name AS Rank, CorrMan.Telephone AS Telephone, Main, Email FROM (CorrMan LEFT JOIN "
        "Rank ON CorrMan.Rank=Rank.ID) LEFT JOIN Customer ON CorrMan.Customer=Customer.ID");
}
