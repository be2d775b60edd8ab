/*
 * Maps declared column types to a Kind, looks up declared table names and table_info columns,
 * renders stored values as text and converts typed text into values to bind. A thread-local
 * pointer names the cache installed by the outermost SchemaCacheScope; while it is set, tableName
 * and columns ask the database only on a miss. A KeptSchema owns a cache that scopes only borrow,
 * so its contents outlast each scope.
 */
#include "platform/ColumnValues.h"

#include "platform/DateTimeText.h"
#include "platform/Money.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace ColumnValues {

// Matching is by prefix after trimming and upper-casing, so "int(11)" and "INTEGER" are Integer,
// "DATE" alone is Text, "NUMERIC(10,2)" is Double, and any type not listed falls back to Text.
Kind kindOfDeclaredType(const QString &declaredType)
{
    const QString type = declaredType.trimmed().toUpper();
    if (type.startsWith(QLatin1String("INT")))
        return Kind::Integer;
    if (type.startsWith(QLatin1String("BOOL")))
        return Kind::Boolean;
    if (type.startsWith(QLatin1String("DATETIME")))
        return Kind::DateTime;
    if (type.startsWith(QLatin1String("CURRENCY")))
        return Kind::Currency;
    if (type.startsWith(QLatin1String("DOUBLE")) || type.startsWith(QLatin1String("REAL")) ||
        type.startsWith(QLatin1String("FLOAT")) || type.startsWith(QLatin1String("NUMERIC")))
        return Kind::Double;
    return Kind::Text;
}

struct SchemaCache
{
    QHash<QString, QString> names;
    QHash<QString, QHash<QString, Column>> columns;
};

namespace {

// Per thread, so a scope on one thread never serves another thread's look-ups; null means no scope
// is active.
thread_local SchemaCache *schemaCache = nullptr;

QString cacheKey(const QSqlDatabase &db, const QString &table)
{
    // The connection name keeps equal table names on two connections apart; the table part is
    // trimmed and lower-cased to match the case-insensitive look-up.
    return db.connectionName() + u'\x1f' + table.trimmed().toLower();
}

QString askTableName(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                 "AND name = ? COLLATE NOCASE"));
    query.addBindValue(table.trimmed());
    // Empty when the query fails or when no table or view has the name; otherwise the name as
    // declared.
    if (query.exec() && query.next())
        return query.value(0).toString();
    return {};
}

QHash<QString, Column> askColumns(const QSqlDatabase &db, const QString &table)
{
    QHash<QString, Column> result;
    const QString name = tableName(db, table);
    if (name.isEmpty())
        return result;
    QSqlQuery query(db);
    // The name comes from sqlite_master itself, so quoting it is safe.
    if (!query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name)))
        return result;
    while (query.next()) {
        Column column{query.value(1).toString(), kindOfDeclaredType(query.value(2).toString())};
        result.insert(column.name.toLower(), column);
    }
    return result;
}

} // namespace

KeptSchema::KeptSchema()
    : m_cache(std::make_unique<SchemaCache>())
{}

KeptSchema::~KeptSchema() = default;

SchemaCacheScope::SchemaCacheScope()
    : m_owner(!schemaCache)
{
    // Only the outermost scope on a thread installs a cache, and only it removes the cache again.
    if (!m_owner)
        return;
    m_own = std::make_unique<SchemaCache>();
    schemaCache = m_own.get();
}

SchemaCacheScope::SchemaCacheScope(KeptSchema &kept)
    : m_owner(!schemaCache)
{
    // The scope points at the kept cache without owning it, so the KeptSchema must outlive the
    // scope; inside another scope the kept cache is not used.
    if (m_owner)
        schemaCache = kept.m_cache.get();
}

SchemaCacheScope::~SchemaCacheScope()
{
    if (m_owner)
        schemaCache = nullptr;
}

QString tableName(const QSqlDatabase &db, const QString &table)
{
    if (!schemaCache)
        return askTableName(db, table);
    // Cached per connection and name; a missing table is stored as empty and so is asked only
    // once.
    const QString key = cacheKey(db, table);
    if (const auto found = schemaCache->names.constFind(key); found != schemaCache->names.cend())
        return found.value();
    const QString name = askTableName(db, table);
    schemaCache->names.insert(key, name);
    return name;
}

bool tableExists(const QSqlDatabase &db, const QString &table)
{
    return !tableName(db, table).isEmpty();
}

QHash<QString, Column> columns(const QSqlDatabase &db, const QString &table)
{
    if (!schemaCache)
        return askColumns(db, table);
    const QString key = cacheKey(db, table);
    if (const auto found = schemaCache->columns.constFind(key);
        found != schemaCache->columns.cend())
        return found.value();
    const QHash<QString, Column> result = askColumns(db, table);
    schemaCache->columns.insert(key, result);
    return result;
}

QString renderNumber(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Six fixed decimals, then trailing zeros and a bare point are cut: 2.5 gives "2.500000" then
    // "2.5", 3.0 gives "3", and 0.1234567 gives "0.123457".
    QString text = QString::number(value, 'f', 6);
    while (text.contains(QLatin1Char('.')) &&
           (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
        text.chop(1);
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and arrives here as "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

QString text(const QSqlQuery &query, int field)
{
    const QVariant value = query.value(field);
    if (value.isNull())
        return {};
    return text(value, query.record().field(field).metaType());
}

QString text(const QVariant &value, QMetaType declared)
{
    if (value.isNull())
        return {};
    // For a declared Bool the stored number decides: 0 gives False, and any other value gives
    // True.
    if (declared.id() == QMetaType::Bool)
        return value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    switch (value.typeId()) {
    case QMetaType::Double:
        return renderNumber(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

namespace {

// A finite number: Qt also reads "nan" and "inf", which no numeric column can take.
bool readNumber(const QString &text, double *number)
{
    bool ok = false;
    *number = text.toDouble(&ok);
    return ok && std::isfinite(*number);
}

} // namespace

bool convert(const QString &text, Kind kind, QVariant *value)
{
    const QString trimmed = text.trimmed();
    // Text is kept untrimmed; the trimmed copy serves only the other kinds.
    if (kind == Kind::Text) {
        // A null QString would be bound as NULL; an empty text stays a text.
        *value = text.isNull() ? QStringLiteral("") : text;
        return true;
    }
    if (trimmed.isEmpty()) {
        *value = QVariant();
        return true;
    }
    bool ok = false;
    switch (kind) {
    case Kind::Integer: {
        // Integer columns hold 32 bits, as Jet's did: a larger number is refused
        // rather than stored where every reader would misread it.
        const qlonglong whole = trimmed.toLongLong(&ok);
        if (ok) {
            if (whole < std::numeric_limits<qint32>::min() ||
                whole > std::numeric_limits<qint32>::max())
                return false;
            *value = whole;
            return true;
        }
        // A text that is no whole number, such as "2.5" or "1e3", is read as a number and rounded
        // half away from zero: 2.5 gives 3, -2.5 gives -3, and 1e3 gives 1000.
        double number = 0;
        if (!readNumber(trimmed, &number) || std::abs(number) > 2147483647.0)
            return false;
        *value = qlonglong(std::llround(number));
        return true;
    }
    case Kind::Boolean: {
        // The words are matched without letter case after trimming; any other text must be a
        // finite number, a non-zero one giving 1 and zero, as in "0.0", giving 0.
        const QString lower = trimmed.toLower();
        if (lower == QLatin1String("true") || lower == QLatin1String("yes") ||
            lower == QLatin1String("on")) {
            *value = 1;
            return true;
        }
        if (lower == QLatin1String("false") || lower == QLatin1String("no") ||
            lower == QLatin1String("off")) {
            *value = 0;
            return true;
        }
        double number = 0;
        if (!readNumber(trimmed, &number))
            return false;
        *value = number != 0 ? 1 : 0;
        return true;
    }
    case Kind::DateTime: {
        // Whatever form DateTimeText::parse accepts is bound in the form that DateTimeText::render
        // gives.
        const QDateTime moment = DateTimeText::parse(trimmed);
        if (!moment.isValid())
            return false;
        *value = DateTimeText::render(moment);
        return true;
    }
    case Kind::Currency: {
        // Read as a decimal and rounded there, so that no binary noise decides a
        // tie ("12.34565" is 12.3457); the count's range is the column's.
        const std::optional<Money> amount = Money::fromText(trimmed);
        if (!amount)
            return false;
        *value = amount->toDouble();
        return true;
    }
    case Kind::Double: {
        double number = 0;
        if (!readNumber(trimmed, &number))
            return false;
        *value = number;
        return true;
    }
    case Kind::Text:
        break;
    }
    // Reached only for a value outside the listed kinds, since Text returns before the switch.
    return false;
}

} // namespace ColumnValues
