#include "records/ProjectLookForList.h"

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

TfrmProjectLookForList::~TfrmProjectLookForList() = default;

BoundQuery TfrmProjectLookForList::Filter(const QString &text)
{
    return {QStringLiteral("SELECT ID FROM Project WHERE (Project.Subject LIKE ?)"),
            {QLatin1Char('%') + text + QLatin1Char('%')}};
}

QString TfrmProjectLookForList::DisplaySQL()
{
    return QStringLiteral(
        "SELECT Project.ID AS ID, Project.Subject AS Subject, Customer.Name AS Customer, "
        "ProjectProcess.Name AS Process, Probability.Name AS Probability, Project.Premoney AS "
        "Premoney, Project.StartTime AS StartTime, Project.Remark AS Remark FROM ((Project LEFT "
        "JOIN Customer ON Project.Customer=Customer.ID) LEFT JOIN ProjectProcess ON "
        "Project.Process=ProjectProcess.ID) LEFT JOIN Probability ON "
        "Project.Probability=Probability.ID");
}

Result TfrmProjectLookForList::fill(const QString &text)
{
    const BoundQuery filter = Filter(text);
    return FillListViewFiltered(
        filter.sql, lvwAll, DisplaySQL(),
        {dtString, dtString, dtString, dtString, dtString, dtDate, dtString}, false,
        filter.boundValues);
}
