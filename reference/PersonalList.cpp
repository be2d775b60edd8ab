/*
 * Builds the SQL of a personal list from its PersonalListTable description and reads the results
 * into a model. PersonalListStatement joins the list to its category table and adds condition
 * fragments. Each condition helper returns SQL with ? marks plus its values in the same order, so
 * joining fragments and their boundValues in step keeps marks and values aligned. Insert, update
 * and delete run directly on the table and report through Result, and the insert takes its key
 * from IdHighWater inside a transaction. TPersonalRows runs a bound statement, fetches every row
 * and passes the display and edit values of chosen columns through per-field transforms.
 */
#include "reference/PersonalList.h"

#include "data/IdHighWater.h"
#include "platform/BoundStatement.h"
#include "platform/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

BoundQuery PersonalListStatement(const PersonalListTable &list, const QList<BoundQuery> &conditions)
{
    // The category's name comes first, under the alias lookupField. The LEFT JOIN keeps rows whose
    // category key has no match, and those rows get a null name.
    QStringList columns = {
        QStringLiteral("T.%1 AS %2").arg(list.typeTable.nameField, list.lookupField)};
    // The key and category key come last. With fields {Name, Url} the columns are the alias, then
    // L.Name, L.Url, L.key and L.type.
    for (const QString &field : list.fields + QStringList{list.keyField, list.typeField})
        columns.append(QStringLiteral("L.") + field);
    BoundQuery statement;
    statement.sql = QStringLiteral("SELECT %1 FROM %2 L LEFT JOIN %3 T ON T.%4 = L.%5")
                        .arg(columns.join(QStringLiteral(", ")), list.table, list.typeTable.table,
                             list.typeTable.keyField, list.typeField);
    QStringList parts;
    for (const BoundQuery &condition : conditions) {
        // Empty conditions add neither SQL nor values, so their absence cannot shift the bound
        // values.
        if (condition.isEmpty())
            continue;
        parts.append(condition.sql);
        statement.boundValues += condition.boundValues;
    }
    if (!parts.isEmpty())
        statement.sql += QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    if (!list.orderBy.isEmpty())
        statement.sql += QStringLiteral(" ORDER BY L.") + list.orderBy;
    return statement;
}

BoundQuery PersonalTypeCondition(const PersonalListTable &list, const QString &typeKey)
{
    // The key text is converted to int, so a non-numeric key binds 0.
    return {QStringLiteral("(L.%1 = ?)").arg(list.typeField), {typeKey.toInt()}};
}

BoundQuery PersonalContainsCondition(const QString &field, const QString &text)
{
    // The text is bound, not formatted in, wrapped in % so that it matches anywhere in the field:
    // "abc" becomes "%abc%".
    return {QStringLiteral("(L.%1 LIKE ?)").arg(field),
            {QStringLiteral("%") + text + QStringLiteral("%")}};
}

BoundQuery PersonalKeyCondition(const PersonalListTable &list, const QList<QVariant> &keys)
{
    // No keys gives a condition that is always false, so the statement returns no rows instead of
    // failing on an empty IN list.
    if (keys.isEmpty())
        return {QStringLiteral("(1=2)"), {}};
    QStringList marks;
    // One mark per key: three keys give "(L.key IN (?,?,?))", bound to the keys in order.
    for (qsizetype i = 0; i < keys.size(); ++i)
        marks.append(QStringLiteral("?"));
    return {QStringLiteral("(L.%1 IN (%2))").arg(list.keyField, marks.join(QLatin1Char(','))),
            keys};
}

BoundQuery PersonalKeysFromCondition(const PersonalListTable &list, int firstKey)
{
    return {QStringLiteral("(L.%1 >= ?)").arg(list.keyField), {firstKey}};
}

BoundQuery PersonalEitherCondition(const QList<BoundQuery> &all, const BoundQuery &alsoShow)
{
    BoundQuery either;
    QStringList parts;
    // The values follow the order of the marks: first all the values of the fragments in turn,
    // then those of alsoShow. rerunStatement calls this only with a non-empty list.
    for (const BoundQuery &condition : all) {
        parts.append(condition.sql);
        either.boundValues += condition.boundValues;
    }
    either.sql = QStringLiteral("((") + parts.join(QStringLiteral(" AND ")) +
                 QStringLiteral(") OR ") + alsoShow.sql + QStringLiteral(")");
    either.boundValues += alsoShow.boundValues;
    return either;
}

Result DeletePersonalRow(const QSqlDatabase &db, const PersonalListTable &list, const QVariant &key)
{
    QSqlQuery query(db);
    // Table and key field are formatted into the SQL; only the key value is bound.
    if (!query.prepare(
            QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(list.table, list.keyField)))
        return Result::failure(query.lastError().text());
    query.addBindValue(key);
    if (!query.exec())
        return Result::failure(query.lastError().text());
    return Result::success();
}

Result InsertPersonalRow(const QSqlDatabase &db, const PersonalListTable &list,
                         const QVariantList &fieldValues, const QVariant &type, int *id)
{
    // The key allocation and the insert share one transaction, so a taken key and its row are
    // committed together; any failure returns before commit.
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    int newID = -1;
    if (const Result taken = IdHighWater::allocate(db, list.table, list.keyField, 1, &newID);
        !taken)
        return taken;
    // The column order is key, the list's fields, then category. It matches the value list built
    // below, so fieldValues must follow list.fields in count and order.
    const QStringList columns =
        QStringList{list.keyField} + list.fields + QStringList{list.typeField};
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    QSqlQuery query(db);
    if (const Result inserted = RunBound(query,
                                         QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                             .arg(list.table, columns.join(QStringLiteral(", ")),
                                                  marks.join(QStringLiteral(", "))),
                                         QVariantList{newID} + fieldValues + QVariantList{type});
        !inserted)
        return inserted;
    // The query is finished so that no statement of it is still active when the transaction
    // commits.
    query.finish();
    if (!transaction.commit())
        return Result::failure(transaction.error());
    // The new key is handed out only after the commit has succeeded.
    if (id)
        *id = newID;
    return Result::success();
}

Result UpdatePersonalRow(const QSqlDatabase &db, const PersonalListTable &list, int id,
                         const QVariantList &fieldValues, const QVariant &type)
{
    QStringList assignments;
    // The SET order is the fields and then the category, so the values are fieldValues, then type,
    // then id for the WHERE mark.
    for (const QString &field : list.fields + QStringList{list.typeField})
        assignments.append(field + QStringLiteral(" = ?"));
    QSqlQuery query(db);
    return RunBound(query,
                    QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                        .arg(list.table, assignments.join(QStringLiteral(", ")), list.keyField),
                    fieldValues + QVariantList{type, id});
}

TPersonalRows::TPersonalRows(QObject *parent)
    : QSqlQueryModel(parent)
{}

void TPersonalRows::setFieldTransform(const QString &field, FieldTransform transform)
{
    // Names are stored in lower case so they match the record's field names without regard to
    // case.
    m_transforms.insert(field.toLower(), std::move(transform));
}

Result TPersonalRows::open(const QSqlDatabase &db, const BoundQuery &statement)
{
    QSqlQuery query(db);
    if (!query.prepare(statement.sql))
        return Result::failure(query.lastError().text());
    for (const QVariant &value : statement.boundValues)
        query.addBindValue(value);
    if (!query.exec())
        return Result::failure(query.lastError().text());
    // Column transforms are rebuilt only after exec has succeeded, so a failed open leaves both
    // the rows and their transforms as they were.
    m_columnTransforms.clear();
    const QSqlRecord fields = query.record();
    for (int column = 0; column < fields.count(); ++column) {
        const auto transform = m_transforms.constFind(fields.fieldName(column).toLower());
        if (transform != m_transforms.cend())
            m_columnTransforms.insert(column, *transform);
    }
    setQuery(std::move(query));
    // Every row is fetched now, so rowCount is the full count and value() can reach any row.
    while (canFetchMore())
        fetchMore();
    return Result::success();
}

QVariant TPersonalRows::value(int row, const QString &field) const
{
    const int column = record().indexOf(field);
    // An unknown field gives an empty QVariant. The value goes through data(), so a transformed
    // field comes back transformed.
    return column < 0 ? QVariant() : data(index(row, column), Qt::EditRole);
}

QVariant TPersonalRows::data(const QModelIndex &index, int role) const
{
    const QVariant stored = QSqlQueryModel::data(index, role);
    // Only the display and edit roles are transformed; other roles return the stored data.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return stored;
    const auto transform = m_columnTransforms.constFind(index.column());
    return transform == m_columnTransforms.cend() ? stored : (*transform)(stored);
}
