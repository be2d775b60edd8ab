/*
 * Runs the shared windows' queries: customer-linked ID lists, a record's owning customer, and
 * deletion of category rows. The customer links map to fixed table names through tableOf, so no
 * caller text reaches those statements. Read failures become a Result carrying LastDataError.
 * Category deletion checks the table and the key column against the schema, then puts their stored
 * names into the statement and binds only the key value.
 */
#include "data/CommonQueries.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"

#include "platform/ColumnValues.h"
#include "platform/SqliteDirect.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString tableOf(CustomerLink link)
{
    switch (link) {
    case CustomerLink::CorrMan:
        return QStringLiteral("CorrMan");
    case CustomerLink::Project:
        return QStringLiteral("Project");
    case CustomerLink::Contract:
        return QStringLiteral("Contract");
    }
    return {};
}

Result readFailure()
{
    return Result::failure(QStringLiteral("无法读取数据：") + LastDataError());
}

} // namespace

QString RecordIDsSQL(const QString &table)
{
    return QStringLiteral("SELECT ID FROM ") + table;
}

Result LoadCustomerLinkIDs(CustomerLink link, int customerID, QList<int> *ids)
{
    QStringList texts;
    if (!LoadColumnValues(texts, RecordIDsSQL(tableOf(link)) + QStringLiteral(" WHERE Customer=?"),
                          {customerID}))
        return readFailure();
    for (const QString &text : std::as_const(texts))
        ids->append(text.toInt());
    return Result::success();
}

Result LoadOwnerCustomer(CustomerLink link, int id, int *customerID)
{
    *customerID = -1;
    // customerID is already -1 here, so a failed read or a missing or blank Customer leaves it at
    // -1.
    QStringList record;
    if (!LoadRecordByID(
            record, QStringLiteral("SELECT Customer FROM %1 WHERE ID=:ID").arg(tableOf(link)), id))
        return readFailure();
    const QString customer = RecordList::value(record, QStringLiteral("Customer")).trimmed();
    // A blank Customer keeps -1 instead of becoming 0.
    if (!customer.isEmpty())
        *customerID = customer.toInt();
    return Result::success();
}

Result DeleteCategoryRow(const QSqlDatabase &db, const QString &table, const QString &keyField,
                         const QVariant &key)
{
    const QString storedTable = ColumnValues::tableName(db, table);
    const auto columns = ColumnValues::columns(db, table);
    // The column map is searched by the lowercased key, so the caller's case does not matter; the
    // stored spelling goes into the statement.
    const auto column = columns.constFind(keyField.toLower());
    // The lookups run before these checks; an empty table name is reported first.
    if (storedTable.isEmpty())
        return Result::failure(QStringLiteral("无法删除分类：没有分类表 ") + table);
    if (column == columns.cend())
        return Result::failure(QStringLiteral("无法删除分类：分类表没有列 ") + keyField);
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(storedTable, column->name)))
        return Result::failure(QStringLiteral("无法删除分类：") +
                               SqliteDirect::errorText(query.lastError()));
    query.addBindValue(key);
    // A still-used category is told apart from other failures by the error text, matched
    // case-insensitively.
    if (!query.exec()) {
        // The category's items refer to it through a declared foreign key.
        if (query.lastError().text().contains(QLatin1String("FOREIGN KEY"), Qt::CaseInsensitive))
            return Result::failure(CategoryInUseText);
        return Result::failure(QStringLiteral("无法删除分类：") +
                               SqliteDirect::errorText(query.lastError()));
    }
    return Result::success();
}
