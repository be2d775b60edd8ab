#pragma once

#include "platform/SqliteDirect.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// One prepared SQLite statement: prepared once, bound, stepped, read by column.
// Its owner (a connection's StatementCache, or the lease of a statement prepared
// for one use) finalizes it; a holder reaches it through a StatementLease. Its
// connection knows it too: closing the connection finalizes every statement still
// prepared on it (SQLite closes none that has statements), and those then only fail.
class Statement
{
public:
    enum class Step { Row, Done, Error };
    enum class Kind : char { Integer, Float, Text, Blob, Null };
    static constexpr int Ok = 0;        // SQLite's SQLITE_OK
    static constexpr int Mismatch = 20; // SQLITE_MISMATCH: a kind left to the driver

    // One statement: blanks, comments and semicolons may follow it, another
    // statement may not (it would never run). Empty on an error, which *error
    // tells: SQLite's words (SqliteDirect::errorText), or the program's for a text
    // of no statement or of more than one.
    static std::shared_ptr<Statement> prepare(sqlite3 *handle, const QString &sql,
                                              QString *error = nullptr);
    // For the connection's close alone: finalizes every statement prepared on it.
    static void finalizeAllOn(sqlite3 *connection);

    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement();

    // Finalizes now; the statement then only fails. For its owner.
    void finalize();
    bool isLive() const { return m_statement != nullptr; }
    // SQLite's statement, for the data layer's loops over every value of many rows;
    // the owner still finalizes it.
    sqlite3_stmt *raw() const { return m_statement; }
    sqlite3 *connection() const { return m_connection; }

    int parameterCount() const;
    // The 1-based index of a named parameter (":ID"); 0 when there is none.
    int parameterIndex(const char *name) const;
    // These return SQLite's result code. bind() binds as Qt's SQLite driver does
    // and gives SQLITE_MISMATCH for kinds left to the driver (SqliteDirect::bind).
    int bind(int index, const QVariant &value);
    int bindInteger(int index, qint64 value);
    // The bytes are read where they are: the caller keeps them while they are bound.
    int bindUtf8(int index, const QByteArray &text);

    Step step();
    void reset();
    void clearBindings();

    int columnCount() const;
    QString columnName(int column) const;
    Kind kind(int column) const;
    qint64 integer(int column) const;
    // The column's text as SQLite holds it, valid until the next step or reset;
    // a null view for NULL, and when SQLite runs out of memory.
    QByteArrayView utf8(int column) const;
    // The value as the driver gives it (SqliteDirect::value).
    QVariant value(int column) const;
    QMetaType declaredType(int column) const;
    QByteArray declaredName(int column) const;

    // The connection's last error, as SqliteDirect words it.
    QString errorText() const;
    QString driverErrorText(SqliteDirect::DriverStep step) const;

private:
    Statement(sqlite3 *connection, sqlite3_stmt *statement)
        : m_connection(connection)
        , m_statement(statement)
    {}

    sqlite3 *m_connection;
    sqlite3_stmt *m_statement;
};

// A holder's use of a statement. While a lease lives its statement is pinned: the
// owner's cache neither hands it to another holder nor finalizes it to make room.
// Letting go resets it and clears its bindings, so that it holds no read of the
// database and no bytes of the holder's.
class StatementLease
{
public:
    StatementLease() = default;
    explicit StatementLease(std::shared_ptr<Statement> statement)
        : m_statement(std::move(statement))
    {}
    StatementLease(StatementLease &&other) noexcept = default;
    StatementLease &operator=(StatementLease &&other) noexcept
    {
        if (this != &other) {
            release();
            m_statement = std::move(other.m_statement);
        }
        return *this;
    }
    ~StatementLease() { release(); }

    void release()
    {
        if (m_statement) {
            m_statement->reset();
            m_statement->clearBindings();
            m_statement.reset();
        }
    }

    explicit operator bool() const { return m_statement != nullptr; }
    Statement *operator->() const { return m_statement.get(); }
    Statement &operator*() const { return *m_statement; }

private:
    std::shared_ptr<Statement> m_statement;
};
