#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QSqlQuery;

// Statements prepared once for a long run of writes on one thread (an import):
// while a scope lives, prepared() gives, for the same connection and text, the
// same query each time, already prepared. A scope inside another adds nothing.
namespace StatementCache {

class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    bool m_owner = false;
};

// The scope's query for the text, prepared on first use; nullptr when no scope
// lives on this thread or the text cannot be prepared (the caller then prepares
// a query of its own, which reports the error). The query is reset when handed
// out: its bound values are the caller's to set, all of them.
QSqlQuery *prepared(const QSqlDatabase &db, const QString &sql);

// Runs the statement with the values: on the scope's query for it while a scope
// lives, else on *query, prepared anew. *query is then the query that ran;
// false on an error, which its lastError() tells.
bool run(const QSqlDatabase &db, QSqlQuery **query, const QString &sql, const QVariantList &values);

} // namespace StatementCache
