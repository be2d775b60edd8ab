#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>

class QSqlQuery;

// Column kinds of the schema, value texts as the data functions see them, and the
// conversion of a value text to its column's kind before it is bound.
namespace ColumnValues {

enum class Kind { Integer, Text, Boolean, DateTime, Currency, Double };

struct Column
{
    QString name; // as declared
    Kind kind = Kind::Text;
};

// The columns of a table keyed by lower-case name; empty when no such table.
QHash<QString, Column> columns(const QSqlDatabase &db, const QString &table);
bool tableExists(const QSqlDatabase &db, const QString &table);
// The declared name of a table or column, compared without letter case; empty when unknown.
QString tableName(const QSqlDatabase &db, const QString &table);
Kind kindOfDeclaredType(const QString &declaredType);

struct SchemaCache;

// What scopes learnt of the schema, kept from one scope to the next: for a run of
// short scopes (a batch of messages, each recorded in a transaction of its own)
// on connections that stay open and whose schema does not change meanwhile.
class KeptSchema
{
public:
    KeptSchema();
    ~KeptSchema();
    KeptSchema(const KeptSchema &) = delete;
    KeptSchema &operator=(const KeptSchema &) = delete;

private:
    friend class SchemaCacheScope;
    std::unique_ptr<SchemaCache> m_cache;
};

// While one lives, the look-ups of tables and columns on its thread are asked
// of the database once and then remembered: for a long run of writes that does
// not change the schema. A scope inside another adds nothing.
class SchemaCacheScope
{
public:
    SchemaCacheScope();
    // Remembers in the kept schema, and knows what earlier scopes on it learnt.
    explicit SchemaCacheScope(KeptSchema &kept);
    ~SchemaCacheScope();
    SchemaCacheScope(const SchemaCacheScope &) = delete;
    SchemaCacheScope &operator=(const SchemaCacheScope &) = delete;

private:
    std::unique_ptr<SchemaCache> m_own;
    bool m_owner = false;
};

// The value text of field i of the current row: integers in decimal, booleans
// "True"/"False", date-times in the stored form, numbers as plain decimals.
QString text(const QSqlQuery &query, int field);
// The same for a value read from a column of the declared type: a statement run
// for many rows reads the declared types once.
QString text(const QVariant &value, QMetaType declared);
QString renderNumber(double value);

// The value to bind for a text written into a column of this kind; false when
// the column cannot take it. Empty (or blank) texts become NULL outside text columns.
// Currency texts are read as Money: rounded half away from zero to four decimals.
bool convert(const QString &text, Kind kind, QVariant *value);

} // namespace ColumnValues
