#pragma once

#include "data/BoundQuery.h"
#include "data/ResourceData.h"
#include "platform/Result.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>

#include <functional>

// A personal list (favourites, password book, tools): its table, its key, its
// category column and table, and the columns its grid shows after the category.
struct PersonalListTable
{
    QString table;
    QString keyField;
    QString typeField;
    TypeTable typeTable;
    QString lookupField; // the category's name in the list, looked up by typeField
    QStringList fields;
    QString orderBy; // a field of the table, or empty for the table's order
};

// The list's statement: the looked-up category name, the shown fields, then the
// key and the category key; the conditions (each a fragment with its bound
// values, on the table's fields) joined by AND.
BoundQuery PersonalListStatement(const PersonalListTable &list,
                                 const QList<BoundQuery> &conditions = {});
// Field = the category key.
BoundQuery PersonalTypeCondition(const PersonalListTable &list, const QString &typeKey);
// Field contains the text (a substring, bound).
BoundQuery PersonalContainsCondition(const QString &field, const QString &text);
// The row with this key, or the rows with these keys (no rows for no keys).
BoundQuery PersonalKeyCondition(const PersonalListTable &list, const QList<QVariant> &keys);
// The rows keyed firstKey or above: those a batch stored after taking firstKey.
BoundQuery PersonalKeysFromCondition(const PersonalListTable &list, int firstKey);
// The rows that meet all the conditions, and those that meet alsoShow as well.
BoundQuery PersonalEitherCondition(const QList<BoundQuery> &all, const BoundQuery &alsoShow);

Result DeletePersonalRow(const QSqlDatabase &db, const PersonalListTable &list,
                         const QVariant &key);
// A new row: its key taken above every key the table has given, then the values
// of the list's fields (in their order) and the category, in one transaction.
Result InsertPersonalRow(const QSqlDatabase &db, const PersonalListTable &list,
                         const QVariantList &fieldValues, const QVariant &type, int *id);
// The list's fields (in their order) and the category of the row with this key.
Result UpdatePersonalRow(const QSqlDatabase &db, const PersonalListTable &list, int id,
                         const QVariantList &fieldValues, const QVariant &type);

// The rows a personal list window shows. A list may show a field otherwise than it
// is stored (the password book its decrypted texts) through a transform of the field.
class TPersonalRows : public QSqlQueryModel
{
    Q_OBJECT
public:
    using FieldTransform = std::function<QVariant(const QVariant &stored)>;

    explicit TPersonalRows(QObject *parent = nullptr);

    void setFieldTransform(const QString &field, FieldTransform transform);

    // Runs the statement and reads all its rows; the rows stay as they were on failure.
    Result open(const QSqlDatabase &db, const BoundQuery &statement);
    bool isOpen() const { return columnCount() > 0; }
    // The field of the row as shown (transformed).
    QVariant value(int row, const QString &field) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QHash<QString, FieldTransform> m_transforms; // by field name in lower case
    QHash<int, FieldTransform> m_columnTransforms;
};
