/*
 * Builds the SQL text and bound values that the customer list, search and picker run, plus the
 * customer rules that need no window: the recent cut-off, same-name lookups, status and delete
 * writes, and the web address to open. A view first picks customer IDs with CustomerViewQuery or
 * CustomerPickerQuery. The rows for those IDs then come from CustomerDisplaySQL or
 * CustomerPickerRowSQL. Writes go through DeleteRecordsByID and SetRecordValue on the Customer
 * table.
 */
#include "records/CustomerQueries.h"

#include "records/RecordRows.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/DateTimeText.h"

namespace {
// startsWith compares case by case, so only this exact lower-case prefix counts as already
// present.
const QString HttpPrefix = QStringLiteral("http://");
}

QString CustomerDisplaySQL()
{
    return QStringLiteral(
        "SELECT Customer.ID AS ID, Customer.Name AS CustomerName, Trade.Name AS TradeName, "
        "CustomerType.Name AS TypeName, Customer.Status AS Status, Area.Name AS AreaName, "
        "Customer.Telephone AS Telephone, Customer.Fax AS Fax, Customer.WebURL AS WebURL, "
        "Customer.Address AS Address, Customer.CreatedTime AS CreatedTime, "
        "Customer.UpdatedTime AS UpdatedTime FROM Customer "
        "LEFT JOIN Trade ON Trade.ID=Customer.Trade "
        "LEFT JOIN CustomerType ON CustomerType.ID=Customer.Type "
        "LEFT JOIN Area ON Area.ID=Customer.Area");
}

QDateTime RecentCutoff(const QDateTime &now)
{
    // Five days back, keeping the time of day; RecentCondition compares by calendar day, so the
    // time does not matter.
    return now.addDays(-5);
}

QString RecentCondition(const QString &table)
{
    // DateDiff('d', a, b) counts day boundaries from a to b, so below 0 means the record's day is
    // after the cut-off's day. With now on the 10th, the cut-off is the 5th: a record created on
    // the 6th gives -1 and is recent, while one created on the 5th gives 0 and is not. Either date
    // qualifies a record.
    return QStringLiteral("(DateDiff('d', %1.CreatedTime, ?) < 0) OR (DateDiff('d', "
                          "%1.UpdatedTime, ?) < 0)")
        .arg(table);
}

BoundQuery CustomerViewQuery(int mode, int selectedID, const QDateTime &now)
{
    const QString select = QStringLiteral("SELECT Customer.ID FROM Customer");
    switch (mode) {
    case cvmRecent: {
        // Rendered once and bound twice, once for each placeholder of RecentCondition.
        const QString cutoff = DateTimeText::render(RecentCutoff(now));
        return {select + QStringLiteral(" WHERE ") + RecentCondition(QStringLiteral("Customer")),
                {cutoff, cutoff}};
    }
    case cvmByArea:
    case cvmByType:
    case cvmByTrade: {
        // With no selection, every customer is listed, the same query as cvmAll.
        if (selectedID == NoneID)
            return {select, {}};
        // For example, cvmByType gives "SELECT Customer.ID FROM Customer WHERE Customer.Type=?"
        // with the selected ID bound.
        const char *column = mode == cvmByArea ? "Area" : mode == cvmByType ? "Type" : "Trade";
        return {select + QStringLiteral(" WHERE Customer.%1=?").arg(QLatin1String(column)),
                {selectedID}};
    }
    case cvmAll:
        return {select, {}};
    // cvmSearch lands here too, since its IDs come from the search dialog, and gets an empty
    // query.
    default:
        return {};
    }
}

QString CustomerStatusText(int selected, int total)
{
    return QStringLiteral("选择了 %1 个客户对象（共 %2 个客户对象）").arg(selected).arg(total);
}

QString CustomerDeleteQuestion(int count)
{
    return QStringLiteral("正在删除当前选中的%1条客户信息，如果删除这些数据，它们将永久丢失而无法恢"
                          "复。\r\n\r\n确实要删除这些选中的客户数据吗？")
        .arg(count);
}

bool FindSameNameCustomers(const QString &name, int ownID, QList<int> *others)
{
    QStringList ids;
    // A failed load returns false before others is cleared, so the caller's list is left
    // untouched.
    if (!LoadColumnValues(ids, QStringLiteral("SELECT ID FROM Customer WHERE Name=?"),
                          {name.trimmed()}))
        return false;
    others->clear();
    for (const QString &id : std::as_const(ids)) {
        // An ID text that is not a number becomes 0.
        const int value = id.toInt();
        // An ownID below 0 keeps every match; otherwise only the record itself is dropped, so an
        // empty list means the name is free.
        if (ownID < 0 || value != ownID)
            others->append(value);
    }
    return true;
}

Result DeleteCustomers(const QList<int> &ids)
{
    return DeleteRecordsByID(QStringLiteral("Customer"), ids);
}

Result SetCustomerStatus(int id, bool valid)
{
    return SetRecordValue(QStringLiteral("Customer"), QStringLiteral("Status"),
                          valid ? QStringLiteral("有效") : QStringLiteral("无效"), id);
}

QString PrefixedWebAddress(const QString &text)
{
    const QString address = text.trimmed();
    // Empty text stays empty so that WebAddressToOpen can reject it; a prefixed address is not
    // prefixed twice.
    if (address.isEmpty() || address.startsWith(HttpPrefix))
        return address;
    return HttpPrefix + address;
}

QUrl WebAddressToOpen(const QString &text)
{
    const QString address = PrefixedWebAddress(text);
    if (address.isEmpty())
        return {};
    // Strict parsing makes malformed text invalid instead of repairing it; "abc" becomes http with
    // host "abc" and is accepted.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty())
        return {};
    return url;
}

Result LoadCustomerFields(int id, QStringList *fields)
{
    return ReadRecordFields(
        QStringLiteral("SELECT Name, Abbreviation, Trade, Type, Status, Area, Remark, "
                       "Telephone, Fax, WebURL, Province, City, Address, PostalCode, "
                       "Bank, Account, Taxation FROM Customer WHERE Customer.ID=?"),
        {id}, fields, QStringLiteral("读取客户的数据时发生错误："));
}

BoundQuery CustomerPickerQuery(const QString &text)
{
    // The text is wrapped in %, so an empty text matches every customer whose name is not null.
    return {QStringLiteral("SELECT ID FROM Customer WHERE (Customer.Name LIKE ?)"),
            {QLatin1Char('%') + text + QLatin1Char('%')}};
}

QString CustomerPickerRowSQL()
{
    return QStringLiteral(
        "SELECT Customer.ID AS ID, Customer.Name, Trade.Name, CustomerType.Name, Status, "
        "Area.Name, Telephone, Fax, WebURL, Address FROM ((Customer LEFT JOIN Trade ON "
        "Customer.Trade=Trade.ID) LEFT JOIN CustomerType ON Customer.Type=CustomerType.ID) "
        "LEFT JOIN Area ON Customer.Area=Area.ID");
}
