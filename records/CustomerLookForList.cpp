/*
 * Implements the customer picker window and registers it with the picker framework. The
 * constructor sets the picker's nine columns. `fill` turns the typed text into a filter query and
 * refills the list from it, showing every column as a string.
 */
#include "records/CustomerLookForList.h"

#include "records/CustomerQueries.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

#include <QHeaderView>

TfrmCustomerLookForList *CustomerLookForListWindow()
{
    return frmCustomerLookForList.getOrCreate();
}

void RegisterCustomerPickers()
{
    // The registered factory calls CustomerLookForListWindow, so a picker closed earlier is
    // created again when next wanted.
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
    // Only the name column is widened, to 200 pixels.
    lvwAll->header()->resizeSection(0, 200);
}

Result TfrmCustomerLookForList::fill(const QString &text)
{
    const BoundQuery filter = CustomerPickerQuery(text);
    // The nine string formats match the nine columns. The filter's bound values go with its SQL.
    return FillListViewFiltered(filter.sql, lvwAll, CustomerPickerRowSQL(), TDataTypes(9, dtString),
                                false, filter.boundValues);
}
