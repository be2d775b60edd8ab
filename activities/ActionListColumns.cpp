/*
 * Defines the six columns of the activity lists, with widths and alignments, and a display format
 * per column in the same order, the second being a date.
 */
#include "activities/ActionListColumns.h"

#include "common/ListView.h"

void SetActionListColumns(TListView *listView)
{
    listView->setColumns(QList<TListColumn>{{"主题", 200},
                                            {"日期", 100, Qt::AlignHCenter},
                                            {"联系人", 80},
                                            {"客户", 200},
                                            {"优先级", 60, Qt::AlignHCenter},
                                            {"描述", 250}});
}

TDataTypes ActionListFormats()
{
    return {dtString, dtDate, dtString, dtString, dtString, dtString};
}
