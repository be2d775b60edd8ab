/*
 * Builds the SQL texts and messages for a project's four participant link tables, each chosen by a
 * TParticipantTab value. linkOf maps each tab to its link table and to the column there that holds
 * the linked record's ID, and every statement below takes its table and column names from it. The
 * add, delete and remark functions run their statements through ExecuteSQL with bound values and
 * return its result. The query functions only build text for the caller to run.
 */
#include "records/ProjectParticipantQueries.h"

#include "data/QueryFunctions.h"

#include <QStringList>

namespace {

// The link table of a tab, and the column of that table that holds the linked record's ID.
struct LinkTable
{
    const char *table;
    const char *column;
};

// Rivals use the same column name as important customers but have their own table. An enum value
// outside the four cases gives two empty names.
LinkTable linkOf(TParticipantTab tab)
{
    switch (tab) {
    case TParticipantTab::ImportantCustomer:
        return {"ProjectCustomer", "Customer"};
    case TParticipantTab::ImportantCorrMan:
        return {"ProjectCorrMan", "CorrMan"};
    case TParticipantTab::Rival:
        return {"ProjectRival", "Customer"};
    case TParticipantTab::Product:
        return {"ProjectProduct", "Product"};
    }
    return {"", ""};
}

QString table(TParticipantTab tab)
{
    return QLatin1String(linkOf(tab).table);
}

QString column(TParticipantTab tab)
{
    return QLatin1String(linkOf(tab).column);
}

} // namespace

BoundQuery ParticipantIDQuery(TParticipantTab tab, int projectID)
{
    // For Rival and project 12 this gives "SELECT Customer FROM ProjectRival WHERE Project=?",
    // with 12 bound.
    return {QStringLiteral("SELECT %1 FROM %2 WHERE Project=?").arg(column(tab), table(tab)),
            {projectID}};
}

QString ParticipantRowSQL(TParticipantTab tab, int projectID)
{
    // The project's ID is the editor's own number, never a typed text.
    const QString project = QString::number(projectID);
    switch (tab) {
    case TParticipantTab::ImportantCustomer:
    case TParticipantTab::Rival:
        // Every %1 is replaced by the table name, so one text serves both ProjectCustomer and
        // ProjectRival. :ID is left as a named placeholder for the caller to bind once for each
        // listed ID.
        return QStringLiteral("SELECT Customer.Name AS Name, Area.Name AS AreaName, "
                              "Customer.Telephone AS Telephone, Customer.Fax AS Fax, "
                              "%1.Remark AS Remark FROM %1 "
                              "LEFT JOIN Customer ON Customer.ID=%1.Customer "
                              "LEFT JOIN Area ON Area.ID=Customer.Area "
                              "WHERE %1.Project=%2 AND %1.Customer=:ID")
            .arg(table(tab), project);
    case TParticipantTab::ImportantCorrMan:
        return QStringLiteral("SELECT CorrMan.Name AS Name, Rank.Name AS RankName, "
                              "CorrMan.Telephone AS Telephone, CorrMan.Email AS Email, "
                              "ProjectCorrMan.Remark AS Remark FROM ProjectCorrMan "
                              "LEFT JOIN CorrMan ON CorrMan.ID=ProjectCorrMan.CorrMan "
                              "LEFT JOIN Rank ON Rank.ID=CorrMan.Rank "
                              "WHERE ProjectCorrMan.Project=%1 AND ProjectCorrMan.CorrMan=:ID")
            .arg(project);
    case TParticipantTab::Product:
        return QStringLiteral("SELECT ProductType.Name AS TypeName, Product.ProductName AS "
                              "ProductName, Product.ProductModel AS ProductModel, "
                              "Product.ProductCode AS ProductCode, Product.ProductUnit AS "
                              "ProductUnit, Product.ProductPrice AS ProductPrice, "
                              "Product.ProductRemark AS ProductRemark FROM ProjectProduct "
                              "LEFT JOIN Product ON Product.ProductID=ProjectProduct.Product "
                              "LEFT JOIN ProductType ON ProductType.ID=Product.ProductType "
                              "WHERE ProjectProduct.Project=%1 AND ProjectProduct.Product=:ID")
            .arg(project);
    }
    // Reached only for an enum value outside the four cases.
    return {};
}

bool AddParticipant(TParticipantTab tab, int projectID, int linkedID)
{
    // Every new link is inserted with Importance 1. Its remark is not set here.
    return ExecuteSQL(QStringLiteral("INSERT INTO %1(Project, %2, Importance) VALUES(?, ?, 1)")
                          .arg(table(tab), column(tab)),
                      {projectID, linkedID});
}

bool DeleteParticipants(TParticipantTab tab, int projectID, const QList<int> &linkedIDs)
{
    // With nothing to delete, no statement runs and the call counts as a success.
    if (linkedIDs.isEmpty())
        return true;
    // One bound list however many rows are selected.
    QStringList ids;
    for (const int id : linkedIDs)
        ids.append(QString::number(id));
    // The IDs go in as one JSON array text bound to the second ?, and SQLite's json_each expands
    // it into rows. For example, IDs 3, 7 and 12 are bound as "[3,7,12]".
    return ExecuteSQL(
        QStringLiteral("DELETE FROM %1 WHERE Project=? AND %2 IN "
                       "(SELECT value FROM json_each(?))")
            .arg(table(tab), column(tab)),
        {projectID, QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')});
}

bool SetParticipantRemark(TParticipantTab tab, int projectID, int linkedID, const QString &remark)
{
    // Product links are refused with false before any statement runs.
    if (tab == TParticipantTab::Product)
        return false;
    return ExecuteSQL(QStringLiteral("UPDATE %1 SET Remark=? WHERE Project=? AND %2=?")
                          .arg(table(tab), column(tab)),
                      {remark, projectID, linkedID});
}

QString ParticipantDeleteQuestion(TParticipantTab tab, int count)
{
    const char *rows = "";
    const char *links = "";
    switch (tab) {
    case TParticipantTab::ImportantCustomer:
        rows = "重要客户";
        links = "客户";
        break;
    case TParticipantTab::ImportantCorrMan:
        rows = "重要联系人";
        links = "联系人";
        break;
    case TParticipantTab::Rival:
        rows = "竞争对手";
        links = "客户";
        break;
    case TParticipantTab::Product:
        rows = "产品";
        links = "产品";
        break;
    }
    // .arg(count) fills %1 first. The two-argument arg then fills the lowest markers left, %2 with
    // rows and %3 with links. Deleting 2 rivals puts 2, the rival caption and the customer word
    // into the text.
    return QStringLiteral("正在删除当前选中的%1条%2，如果删除这些关联，它们将永久丢失与该项目的影响"
                          "关系。\r\n\r\n确实要删除这些选中的%3关联吗？")
        .arg(count)
        .arg(QString::fromUtf8(rows), QString::fromUtf8(links));
}

QString ParticipantExistsMessage(TParticipantTab tab, const QString &name)
{
    // Important customers and rivals both fall to the default, since both tabs pick customers.
    switch (tab) {
    case TParticipantTab::ImportantCorrMan:
        return QStringLiteral("选定的联系人 “%1” 已经存在，请选择其他联系人！").arg(name);
    case TParticipantTab::Product:
        return QStringLiteral("选定的产品 “%1” 已经存在，请选择其他产品！").arg(name);
    default:
        return QStringLiteral("选定的客户 “%1” 已经存在，请选择其他客户！").arg(name);
    }
}
