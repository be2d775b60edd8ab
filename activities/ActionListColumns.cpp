#include "ActionListColumns.h"

#include "common/ListView.h"

#include <QHeaderView>

void SetActionListColumns(TListView *listView)
{
    listView->setColumns({QStringLiteral("主题"), QStringLiteral("日期"), QStringLiteral("联系人"),
                          QStringLiteral("客户"), QStringLiteral("优先级"),
                          QStringLiteral("描述")});
    const int widths[] = {200, 100, 80, 200, 60, 250};
    for (int column = 0; column < int(std::size(widths)); ++column)
        listView->setColumnWidth(column, widths[column]);
}

TDataTypes ActionListFormats()
{
    return {dtString, dtDate, dtString, dtString, dtString, dtString};
}
