#include "platform/Statement.h"

#include <sqlite3.h>

static_assert(Statement::Ok == SQLITE_OK && Statement::Mismatch == SQLITE_MISMATCH);

std::shared_ptr<Statement> Statement::prepare(sqlite3 *handle, const QString &sql)
{
    if (!handle)
        return {};
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &statement, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(statement);
        return {};
    }
    return std::shared_ptr<Statement>(new Statement(handle, statement));
}

Statement::~Statement()
{
    finalize();
}

void Statement::finalize()
{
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
    return m_statement ? SqliteDirect::bind(m_statement, index, value) : SQLITE_MISUSE;
}

int Statement::bindInteger(int index, qint64 value)
{
    return sqlite3_bind_int64(m_statement, index, value);
}

int Statement::bindUtf8(int index, const QByteArray &text)
{
    return sqlite3_bind_text(m_statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
}

Statement::Step Statement::step()
{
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
    return m_statement ? SqliteDirect::errorText(m_connection) : QStringLiteral("数据库没有打开。");
}

QString Statement::driverErrorText(SqliteDirect::DriverStep step) const
{
    return m_statement ? SqliteDirect::driverErrorText(m_connection, step)
                       : QStringLiteral("数据库没有打开。");
}
