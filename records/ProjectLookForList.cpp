/*
 * Implements the project picker as one shared window, created on first request through
 * frmProjectLookForList and registered for TPickerKind::Project. Its fill combines the picker's
 * bound filter with the row statement, showing 持续时间 as a date.
 */
#include "records/ProjectLookForList.h"

#include "records/ProjectQueries.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

TfrmProjectLookForList *ProjectLookForListWindow()
{
    return frmProjectLookForList.getOrCreate();
}

void RegisterProjectPickers()
{
    RegisterLookForList(TPickerKind::Project,
                        []() -> TLookForList * { return ProjectLookForListWindow(); });
}

TfrmProjectLookForList::TfrmProjectLookForList(QWidget *parent)
    : TLookForList(QStringLiteral("frmProjectLookForList"), QStringLiteral("项目查找列表"),
                   QStringLiteral("项目主题包含"), parent)
{
    lvwAll->setColumns({QStringLiteral("主题"), QStringLiteral("客户"), QStringLiteral("状态"),
                        QStringLiteral("可能性"), QStringLiteral("预计金额"),
                        QStringLiteral("持续时间"), QStringLiteral("描述")});
    setConfirmBeforeSelection(true);
}

Result TfrmProjectLookForList::fill(const QString &text)
{
    const BoundQuery filter = ProjectPickerQuery(text);
    // The formats follow the seven columns in order, so index 5, 持续时间, is formatted as a date.
    return FillListViewFiltered(
        filter.sql, lvwAll, ProjectPickerRowSQL(),
        {dtString, dtString, dtString, dtString, dtString, dtDate, dtString}, false,
        filter.boundValues);
}
