/*
 * Builds the SQL texts and bound queries of the project list and its picker, maps the state
 * commands to process values, and writes single project columns through the shared record helpers;
 * the functions keep no state and can be called in any order.
 */
#include "records/ProjectQueries.h"

#include "records/RecordRows.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

QString ProjectDisplaySQL()
{
    return QStringLiteral(
        "SELECT Project.ID AS ID, Project.Subject AS Subject, Customer.Name AS Customer, "
        "ProjectProcess.Name AS Process, Probability.Name AS Probability, "
        "Project.Premoney AS Premoney, Project.Remark AS Remark FROM Project "
        "LEFT JOIN Customer ON Project.Customer=Customer.ID "
        "LEFT JOIN ProjectProcess ON Project.Process=ProjectProcess.ID "
        "LEFT JOIN Probability ON Project.Probability=Probability.ID");
}

// A state view binds one process value to the same ID select; for example, pvmLost gives "SELECT
// Project.ID FROM Project WHERE Project.Process=?" with ppFailed bound. pvmSearch falls to the
// default and gets an empty query.
BoundQuery ProjectViewQuery(int mode, int customerID)
{
    const QString select = QStringLiteral("SELECT Project.ID FROM Project");
    const QString byProcess = select + QStringLiteral(" WHERE Project.Process=?");
    switch (mode) {
    case pvmInProgress:
        return {byProcess, {int(ppInProgress)}};
    case pvmLost:
        return {byProcess, {int(ppFailed)}};
    case pvmWon:
        return {byProcess, {int(ppSucceeded)}};
    case pvmByCustomer:
        // NoneID in the by-customer view drops the filter, giving the same query as pvmAll.
        if (customerID == NoneID)
            return {select, {}};
        return {select + QStringLiteral(" WHERE Project.Customer=?"), {customerID}};
    case pvmAll:
        return {select, {}};
    default:
        return {};
    }
}

// Start and Continue both lead to in progress. The trailing return is reached only by a value
// outside the named actions.
int ProjectStateOf(TProjectStateAction action)
{
    switch (action) {
    case TProjectStateAction::Start:
    case TProjectStateAction::Continue:
        return ppInProgress;
    case TProjectStateAction::Pause:
        return ppPaused;
    case TProjectStateAction::Complete:
        return ppSucceeded;
    case TProjectStateAction::Fail:
        return ppFailed;
    }
    return ppNotStarted;
}

// A project that has not started offers every action but Pause, and a paused one offers Continue,
// Complete and Fail. Any process not listed, won and lost included, offers none.
bool ProjectStateActionAllowed(TProjectStateAction action, int process)
{
    switch (process) {
    case ppNotStarted:
        return action != TProjectStateAction::Pause;
    case ppInProgress:
        return action == TProjectStateAction::Pause || action == TProjectStateAction::Complete ||
               action == TProjectStateAction::Fail;
    case ppPaused:
        return action == TProjectStateAction::Continue || action == TProjectStateAction::Complete ||
               action == TProjectStateAction::Fail;
    default:
        return false;
    }
}

QString ProjectStatusText(int selected, int total)
{
    return QStringLiteral("选择了 %1 个项目对象（共 %2 个项目对象）").arg(selected).arg(total);
}

QString ProjectDeleteQuestion(int count)
{
    return QStringLiteral("正在删除当前选中的%1条项目信息，如果删除这些数据，它们将永久丢失而无法"
                          "恢复。\r\n\r\n确实要删除这些选中的项目数据吗？")
        .arg(count);
}

Result DeleteProjects(const QList<int> &ids)
{
    return DeleteRecordsByID(QStringLiteral("Project"), ids);
}

Result SetProjectProcess(int id, int process)
{
    return SetRecordValue(QStringLiteral("Project"), QStringLiteral("Process"), process, id);
}

// Status holds one of two fixed texts rather than a number or flag.
Result SetProjectValid(int id, bool valid)
{
    return SetRecordValue(QStringLiteral("Project"), QStringLiteral("Status"),
                          valid ? QStringLiteral("有效") : QStringLiteral("无效"), id);
}

Result LoadProjectFields(int id, QStringList *fields)
{
    return ReadRecordFields(QStringLiteral("SELECT * FROM Project WHERE ID=?"), {id}, fields,
                            QStringLiteral("读取项目的数据时发生错误："));
}

// The text is bound as a parameter and wrapped in percent signs, so "abc" becomes "%abc%"; an
// empty text gives "%%", which matches every non-null subject.
BoundQuery ProjectPickerQuery(const QString &text)
{
    return {QStringLiteral("SELECT ID FROM Project WHERE (Project.Subject LIKE ?)"),
            {QLatin1Char('%') + text + QLatin1Char('%')}};
}

QString ProjectPickerRowSQL()
{
    // Has the list's columns plus StartTime, with the joins nested in parentheses.
    return QStringLiteral(
        "SELECT Project.ID AS ID, Project.Subject AS Subject, Customer.Name AS Customer, "
        "ProjectProcess.Name AS Process, Probability.Name AS Probability, Project.Premoney AS "
        "Premoney, Project.StartTime AS StartTime, Project.Remark AS Remark FROM ((Project LEFT "
        "JOIN Customer ON Project.Customer=Customer.ID) LEFT JOIN ProjectProcess ON "
        "Project.Process=ProjectProcess.ID) LEFT JOIN Probability ON "
        "Project.Probability=Probability.ID");
}
