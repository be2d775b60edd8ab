#include "records/CustomerLookForList.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

#include <QHeaderView>

TfrmCustomerLookForList *CustomerLookForListWindow()
{
    return frmCustomerLookForList.getOrCreate();
}

void RegisterCustomerPickers()
{
    RegisterLookForList(TPickerKind::Customer,
                        []() -> TLookForList * { return CustomerLookForListWindow(); });
}

TfrmCustomerLookForList::TfrmCustomerLookForList(QWidget *parent)
    : TLookForList(QStringLiteral("frmCustomerLookForList"), QStringLiteral("客户查找列表"),
                   QStringLiteral("客户名称包含"), parent)
{
    lvwAll->setColumns({QStringLiteral("名称"), QStringLiteral("行业"), QStringLiteral("类型"),
                        QStringLiteral("状态"), QStringLiteral("区域"), QStringLiteral("电话"),
                        QStringLiteral("传真"), QStringLiteral("网址"), QStringLiteral("地址")});
    lvwAll->header()->resizeSection(0, 200);
}

TfrmCustomerLookForList::~TfrmCustomerLookForList() = default;

BoundQuery TfrmCustomerLookForList::Filter(const QString &text)
{
    return {QStringLiteral("SELECT ID FROM Customer WHERE (Customer.Name LIKE ?)"),
            {QLatin1Char('%') + text + QLatin1Char('%')}};
}

QString TfrmCustomerLookForList::DisplaySQL()
{
    return QStringLiteral(
        "SELECT Customer.ID AS ID, Customer.Name, Trade.Name, CustomerType.Name, Status, "
        "Area.Name, Telephone, Fax, WebURL, Address FROM ((Customer LEFT JOIN Trade ON "
        "Customer.Trade=Trade.ID) LEFT JOIN CustomerType ON Customer.Type=CustomerType.ID) "
        "LEFT JOIN Area ON Customer.Area=Area.ID");
}

Result TfrmCustomerLookForList::fill(const QString &text)
{
    const BoundQuery filter = Filter(text);
    return FillListViewFiltered(filter.sql, lvwAll, DisplaySQL(), TDataTypes(9, dtString), false,
                                filter.boundValues);
}
