/*
 * Wraps one prepared SQLite statement per object and records each live one in a process-wide table
 * keyed by its connection handle, so that a connection's statements can all be finalized before it
 * closes. prepare() creates a statement, refuses a text holding more than one statement, and
 * registers the result. finalize(), which the destructor runs, removes the entry and then
 * finalizes. finalizeAllOn() empties a connection's entry and leaves each of its objects with a
 * null statement, after which the methods that check for one report the database as not open.
 */
#include "platform/Statement.h"

#include <QHash>
#include <QMutex>
#include <QSet>

#include <sqlite3.h>

// The header's result constants are used without sqlite3.h; the build stops if they differ from
// SQLite's.
static_assert(Statement::Ok == SQLITE_OK && Statement::Mismatch == SQLITE_MISMATCH);

namespace {

// The live statements of every connection. A statement is used on its
// connection's thread alone; the lock keeps the table whole across threads.
QMutex liveMutex;
QHash<sqlite3 *, QSet<Statement *>> &liveStatements()
{
    // A function-local static, built on first use, so the table exists before any statement is
    // registered.
    static QHash<sqlite3 *, QSet<Statement *>> statements;
    return statements;
}

// What follows the first statement, when it is more than blanks, comments and
// semicolons; SQLite parses it as it would parse a second statement.
QByteArray nextStatement(sqlite3 *handle, const char *tail, const char *end)
{
    // Each pass prepares what is left. A pass that yields no statement and moves forward held only
    // blanks or comments. A tail of " SELECT 2" does yield a statement, so its trimmed text
    // "SELECT 2" is returned.
    for (const char *rest = tail; rest < end;) {
        sqlite3_stmt *next = nullptr;
        const char *after = nullptr;
        const int rc = sqlite3_prepare_v2(handle, rest, int(end - rest), &next, &after);
        // Finalizing a null statement does nothing, so each trial is released whatever it yielded.
        sqlite3_finalize(next);
        // A failed prepare also counts as more text, and after <= rest stops a pass that consumes
        // nothing, which would otherwise never end.
        if (rc != SQLITE_OK || next || after <= rest)
            return QByteArray(tail, end - tail).trimmed();
        rest = after;
    }
    return {};
}

std::shared_ptr<Statement> refuse(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return {};
}

} // namespace

std::shared_ptr<Statement> Statement::prepare(sqlite3 *handle, const QString &sql, QString *error)
{
    if (!handle)
        return refuse(error, QStringLiteral("数据库没有打开。"));
    const QByteArray text = sql.toUtf8();
    const char *end = text.constData() + text.size();
    sqlite3_stmt *statement = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, &tail) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return refuse(error, SqliteDirect::errorText(handle));
    }
    // An empty text, or one of comments alone, prepares to no statement with SQLITE_OK.
    if (!statement)
        return refuse(error, QStringLiteral("没有要执行的语句。"));
    // SQLite would run the first statement and leave the rest without a word.
    if (const QByteArray next = nextStatement(handle, tail, end); !next.isEmpty()) {
        sqlite3_finalize(statement);
        return refuse(error, QStringLiteral("一次只能执行一条语句：语句之后还有“%1”。")
                                 .arg(QString::fromUtf8(next)));
    }
    // Registered only once every check has passed, so a refused text leaves nothing in the table.
    std::shared_ptr<Statement> prepared(new Statement(handle, statement));
    const QMutexLocker lock(&liveMutex);
    liveStatements()[handle].insert(prepared.get());
    return prepared;
}

void Statement::finalizeAllOn(sqlite3 *connection)
{
    const QMutexLocker lock(&liveMutex);
    // take() removes the connection's whole entry at once; each object's later finalize() then
    // returns at once on its null statement.
    const QSet<Statement *> statements = liveStatements().take(connection);
    for (Statement *statement : statements) {
        sqlite3_finalize(statement->m_statement);
        statement->m_statement = nullptr;
    }
}

Statement::~Statement()
{
    finalize();
}

void Statement::finalize()
{
    // The null check sits under the lock because finalizeAllOn() clears m_statement under the same
    // lock.
    const QMutexLocker lock(&liveMutex);
    if (!m_statement)
        return;
    auto live = liveStatements().find(m_connection);
    if (live != liveStatements().end()) {
        live->remove(this);
        // An emptied set is erased, so the table keeps no key for a connection without statements.
        if (live->isEmpty())
            liveStatements().erase(live);
    }
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_statement);
}

int Statement::parameterIndex(const char *name) const
{
    return sqlite3_bind_parameter_index(m_statement, name);
}

int Statement::bind(int index, const QVariant &value)
{
    // A finalized statement gives SQLITE_MISUSE here instead of reaching SQLite.
    return m_statement ? SqliteDirect::bind(m_statement, index, value) : SQLITE_MISUSE;
}

int Statement::bindInteger(int index, qint64 value)
{
    return sqlite3_bind_int64(m_statement, index, value);
}

int Statement::bindUtf8(int index, const QByteArray &text)
{
    // SQLITE_STATIC makes SQLite keep the pointer, so the caller's QByteArray has to stay
    // unchanged until the parameter is rebound, the bindings are cleared or the statement is
    // finalized.
    return sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
}

Statement::Step Statement::step()
{
    // Busy, error and misuse codes all become Error; the cause is read afterwards through
    // errorText() or driverErrorText().
    switch (sqlite3_step(m_statement)) {
    case SQLITE_ROW:
        return Step::Row;
    case SQLITE_DONE:
        return Step::Done;
    default:
        return Step::Error;
    }
}

void Statement::reset()
{
    sqlite3_reset(m_statement);
}

void Statement::clearBindings()
{
    if (m_statement)
        sqlite3_clear_bindings(m_statement);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

Statement::Kind Statement::kind(int column) const
{
    // This is the type of the current row's value, not the declared column type, so one column can
    // give different kinds from row to row.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return Kind::Integer;
    case SQLITE_FLOAT:
        return Kind::Float;
    case SQLITE_BLOB:
        return Kind::Blob;
    case SQLITE_NULL:
        return Kind::Null;
    default:
        return Kind::Text;
    }
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QByteArrayView Statement::utf8(int column) const
{
    // A NULL value gives a null pointer and so an empty view. The view points into SQLite's
    // memory, which the next step or reset invalidates.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(m_statement, column) : 0);
}

QVariant Statement::value(int column) const
{
    return SqliteDirect::value(m_statement, column);
}

QMetaType Statement::declaredType(int column) const
{
    return SqliteDirect::declaredType(m_statement, column);
}

QByteArray Statement::declaredName(int column) const
{
    return QByteArray(sqlite3_column_decltype(m_statement, column));
}

QString Statement::errorText() const
{
    // Once finalizeAllOn() has taken the statement, this reports the database as not open instead
    // of reading the connection's last error.
    return m_statement ? SqliteDirect::errorText(m_connection) : QStringLiteral("数据库没有打开。");
}

QString Statement::driverErrorText(SqliteDirect::DriverStep step) const
{
    return m_statement ? SqliteDirect::driverErrorText(m_connection, step)
                       : QStringLiteral("数据库没有打开。");
}
