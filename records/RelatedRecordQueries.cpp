/*
 * Builds the SQL that the related-record pages run for an owner record: a query for the IDs a page
 * lists, a statement that reads one row by :ID, the relation page's combined row query, and
 * deletion of selected rows. Small switches map a page to its table, and an owner kind to the
 * column or attachment code that links rows to it. linksTo decides which page and owner pairs get
 * an ID query at all. Relation pages go through the relation queries instead, since their rows are
 * pairs of records and not rows with IDs of their own.
 */
#include "records/RelatedRecordQueries.h"

#include "records/RecordRows.h"
#include "records/RelationQueries.h"

#include "data/QueryFunctions.h"

namespace {

// Gives the column in a child table that holds the owner's ID. Owner kinds with no such column get
// nullptr, which linksTo turns into "no rows" for the activity pages.
const char *linkColumn(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::Customer:
        return "Customer";
    case TRecordKind::CorrMan:
        return "CorrMan";
    case TRecordKind::Project:
        return "Project";
    case TRecordKind::Contract:
        return "Contract";
    default:
        return nullptr;
    }
}

// Both activity pages read the same table and differ only in the filters RelatedPageIDQuery adds.
// A nullptr here makes DeleteRelatedRows return false without running a statement.
const char *tableOf(TRelatedPage page)
{
    switch (page) {
    case TRelatedPage::ActionPlan:
    case TRelatedPage::ActionHistory:
        return "Action_1";
    case TRelatedPage::CorrMan:
        return "CorrMan";
    case TRelatedPage::Project:
        return "Project";
    case TRelatedPage::Contract:
        return "Contract";
    case TRelatedPage::Attachment:
        return "Attachment";
    case TRelatedPage::Relation:
        break; // rows between two records, without IDs of their own
    }
    return nullptr;
}

// Which owners a page's table links to by a column of the owner's name.
bool linksTo(TRelatedPage page, TRecordKind owner)
{
    switch (page) {
    case TRelatedPage::ActionPlan:
    case TRelatedPage::ActionHistory:
        // Activities link to every owner kind that has a link column, so this case defers to
        // linkColumn.
        return linkColumn(owner) != nullptr;
    case TRelatedPage::CorrMan:
        return owner == TRecordKind::Customer;
    case TRelatedPage::Project:
        return owner == TRecordKind::Customer || owner == TRecordKind::CorrMan;
    case TRelatedPage::Contract:
        return owner == TRecordKind::Customer || owner == TRecordKind::Project;
    default:
        return false;
    }
}

// Attachments name their owner by a code in Related, not by a column. Any kind other than contact,
// project or contract falls back to the customer code.
TAttachmentOwner attachmentOwner(TRecordKind kind)
{
    switch (kind) {
    case TRecordKind::CorrMan:
        return aoCorrMan;
    case TRecordKind::Project:
        return aoProject;
    case TRecordKind::Contract:
        return aoContract;
    default:
        return aoCustomer;
    }
}

// Both activity pages share this row statement. %1 is filled with Content for plans and
// FinishedResult for history. The columns ending in _10 come after the page's own columns.
const QString ActionRow =
    QStringLiteral("SELECT Action_1.DoDate AS DoDate, Action_1.Subject AS Subject, "
                   "Action_1.Customer AS Customer, Action_1.CorrMan AS CorrMan, "
                   "ActionImportance.Name AS ImportanceName, Action_1.%1 AS %1, "
                   "Action_1.Method AS Method_10, Action_1.Finished AS Finished_10, "
                   "Action_1.DoDate AS DoDate_10, Action_1.DoTime AS DoTime_10, "
                   "Action_1.WarningSpace AS WarningSpace_10 FROM Action_1 "
                   "LEFT JOIN ActionImportance ON ActionImportance.ID=Action_1.Importance "
                   "WHERE Action_1.ID=:ID");

} // namespace

BoundQuery RelatedPageIDQuery(TRelatedPage page, const TRelatedOwner &owner)
{
    // Attachments are checked first because they link through Related and RelatedID, which linksTo
    // does not cover.
    if (page == TRelatedPage::Attachment)
        return {QStringLiteral("SELECT ID FROM Attachment WHERE Related=? AND RelatedID=?"),
                {int(attachmentOwner(owner.kind)), owner.id}};
    // An empty BoundQuery tells the caller that this page has nothing for this owner kind. Every
    // pair that passes has a non-null table and link column, so the arguments below are never
    // null.
    if (!linksTo(page, owner.kind))
        return {};
    QString sql = QStringLiteral("SELECT ID FROM %1 WHERE %2=?")
                      .arg(QLatin1String(tableOf(page)), QLatin1String(linkColumn(owner.kind)));
    // Example: the plan page of customer 12 gives "SELECT ID FROM Action_1 WHERE Customer=? AND
    // Finished=0 AND RedoMode=0", bound to 12. The history page differs only in Finished<>0.
    if (page == TRelatedPage::ActionPlan)
        sql += QStringLiteral(" AND Finished=0 AND RedoMode=0");
    else if (page == TRelatedPage::ActionHistory)
        sql += QStringLiteral(" AND Finished<>0 AND RedoMode=0");
    return {sql, {owner.id}};
}

QString RelatedPageRowSQL(TRelatedPage page, TRecordKind owner)
{
    // This case is checked before the switch so that a project's contract page gets its own column
    // set. Every other owner uses the general contract columns.
    if (page == TRelatedPage::Contract && owner == TRecordKind::Project)
        return QStringLiteral(
            "SELECT ContractType.Name AS TypeName, Contract.Subject AS Subject, "
            "Contract.Code AS Code, Contract.TotalMoney AS TotalMoney, Contract.Remark AS Remark "
            "FROM Contract LEFT JOIN ContractType ON ContractType.ID=Contract.Type "
            "WHERE Contract.ID=:ID");
    switch (page) {
    case TRelatedPage::ActionPlan:
        return ActionRow.arg(QStringLiteral("Content"));
    case TRelatedPage::ActionHistory:
        return ActionRow.arg(QStringLiteral("FinishedResult"));
    case TRelatedPage::CorrMan:
        return QStringLiteral("SELECT CorrMan.Name AS Name, Department.Name AS DepartmentName, "
                              "Rank.Name AS RankName, CorrMan.Telephone AS Telephone, "
                              "CorrMan.MobileTelephone AS MobileTelephone, CorrMan.Email AS Email, "
                              "CorrMan.Birthday AS Birthday, CorrMan.Remark AS Remark FROM CorrMan "
                              "LEFT JOIN Department ON Department.ID=CorrMan.Department "
                              "LEFT JOIN Rank ON Rank.ID=CorrMan.Rank WHERE CorrMan.ID=:ID");
    case TRelatedPage::Project:
        return QStringLiteral(
            "SELECT Project.Subject AS Subject, ProjectProcess.Name AS ProcessName, "
            "Probability.Name AS ProbabilityName, Project.Premoney AS Premoney, "
            "Project.StartTime AS StartTime, Project.Remark AS Remark FROM Project "
            "LEFT JOIN ProjectProcess ON ProjectProcess.ID=Project.Process "
            "LEFT JOIN Probability ON Probability.ID=Project.Probability "
            "WHERE Project.ID=:ID");
    case TRelatedPage::Contract:
        return QStringLiteral(
            "SELECT Code, Subject, TotalMoney, Payed, TotalMoney-Payed AS Unpaid, SignDate, "
            "Remark FROM Contract WHERE ID=:ID");
    case TRelatedPage::Attachment:
        return QStringLiteral(
            "SELECT Attachment.Subject AS Subject, AttachmentType.Name AS TypeName, "
            "Attachment.UpdatedTime AS UpdatedTime, Attachment.Size_1 AS Size_1, "
            "Attachment.Remark AS Remark FROM Attachment "
            "LEFT JOIN AttachmentType ON AttachmentType.ID=Attachment.Type "
            "WHERE Attachment.ID=:ID");
    // The relation page is filled by RelatedPageRows, so it has no per-ID statement and gets an
    // empty string.
    case TRelatedPage::Relation:
        break;
    }
    return {};
}

QString RelatedPageWord(TRelatedPage page)
{
    switch (page) {
    case TRelatedPage::ActionPlan:
    case TRelatedPage::ActionHistory:
        return QStringLiteral("活动");
    case TRelatedPage::CorrMan:
        return QStringLiteral("联系人");
    case TRelatedPage::Project:
        return QStringLiteral("项目");
    case TRelatedPage::Contract:
        return QStringLiteral("合同");
    case TRelatedPage::Relation:
        return QStringLiteral("关联");
    case TRelatedPage::Attachment:
        return QStringLiteral("附件");
    }
    return {};
}

QString RelatedDeleteQuestion(TRelatedPage page, int count)
{
    const QString word = RelatedPageWord(page);
    // %1 takes the count and both %2 take the page word. Three rows selected on the project page
    // give "3条项目信息" and "选中的项目数据吗".
    return QStringLiteral("正在删除当前选中的%1条%2信息，如果删除这些数据，它们将永久丢失而无法恢"
                          "复。\r\n\r\n确实要删除这些选中的%2数据吗？")
        .arg(count)
        .arg(word);
}

// Only customers and contacts have relation tables. Every other owner gets no relation kind, which
// leaves its relation page empty and makes its relation deletes return false.
std::optional<TRelationKind> RelationKindOf(TRecordKind owner)
{
    if (owner == TRecordKind::Customer)
        return rkCustomer;
    if (owner == TRecordKind::CorrMan)
        return rkCorrMan;
    return std::nullopt;
}

BoundQuery RelatedPageRows(TRelatedPage page, const TRelatedOwner &owner)
{
    // Pages other than relations are filled by IDs, so they get an empty query here.
    if (page != TRelatedPage::Relation)
        return {};
    const std::optional<TRelationKind> kind = RelationKindOf(owner.kind);
    return kind ? RelationPageRows(*kind, owner.id) : BoundQuery{};
}

bool DeleteRelatedRows(TRelatedPage page, const TRelatedOwner &owner, const QList<int> &ids)
{
    if (page == TRelatedPage::Relation) {
        // The listed IDs are the other records: every row between the pair goes.
        const std::optional<TRelationKind> kind = RelationKindOf(owner.kind);
        return kind && DeleteRelationsBetween(*kind, owner.id, ids);
    }
    const char *table = tableOf(page);
    // A page without a table returns false; otherwise the result is whether the single delete
    // statement succeeded.
    return table && DeleteRecordsByID(QLatin1String(table), ids).ok();
}

Result LoadAttachmentFields(int id, QStringList *fields)
{
    // The single placeholder is bound to the attachment ID. The column list fixes which fields the
    // attachment editor receives.
    return ReadRecordFields(
        QStringLiteral("SELECT Related, RelatedID, Type, Subject, Size_1, Path, Remark, "
                       "CreatedTime, UpdatedTime FROM Attachment WHERE ID=?"),
        {id}, fields, QStringLiteral("读取附件的数据时发生错误："));
}
