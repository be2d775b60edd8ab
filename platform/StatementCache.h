#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <memory>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

// Statements prepared once for a long run of writes on one thread (an import):
// while a scope lives, prepared() gives, for the same connection and text, the
// same query each time, already prepared. A scope inside another adds nothing.
namespace StatementCache {

struct Queries;

// Queries kept from one scope to the next: for a run of short scopes, such as a
// batch of messages each recorded in a transaction of its own. It must go before
// the connections it was used on are closed.
class Kept
{
public:
    Kept();
    ~Kept();
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;

private:
    friend class Scope;
    std::unique_ptr<Queries> m_queries;
};

class Scope
{
public:
    Scope();
    // Uses the kept queries and keeps there what it prepares; they are finished
    // when the scope ends, so that none holds a read of the database meanwhile.
    explicit Scope(Kept &kept);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    std::unique_ptr<Queries> m_own;
    Queries *m_used = nullptr; // null when a scope around this one serves
};

// The scope's query for the text, prepared on first use; nullptr when no scope
// lives on this thread or the text cannot be prepared (the caller then prepares
// a query of its own, which reports the error). The query is reset when handed
// out: its bound values are the caller's to set, all of them.
QSqlQuery *prepared(const QSqlDatabase &db, const QString &sql);

// The scope's SQLite statement for the text on that connection, prepared on
// first use; nullptr when no scope lives on this thread or the text cannot be
// prepared. The caller steps it and resets it. It is finalized when the scope
// ends, also a scope over kept queries: SQLite closes no connection that still
// has statements.
sqlite3_stmt *direct(sqlite3 *handle, const QString &sql);

// Runs the statement with the values: on the scope's query for it while a scope
// lives, else on *query, prepared anew. *query is then the query that ran;
// false on an error, which its lastError() tells.
bool run(const QSqlDatabase &db, QSqlQuery **query, const QString &sql, const QVariantList &values);

} // namespace StatementCache
