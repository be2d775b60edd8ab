#pragma once

#include "platform/SqliteDirect.h"
#include "platform/Statement.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

// The shared discipline of the data functions and of the logic libraries' own
// statements (the contract and activity queries, the import, the templates);
// never of a window.
namespace DataAccess {

// The calling thread's connection: the main connection on the data module's
// thread, the bound worker connection (ThreadDataConnection) on a worker thread.
// Invalid, with the error kept, when there is none or it cannot be opened.
QSqlDatabase database();

// The calling thread's shared query on its open connection, closed and ready;
// nullptr when the connection cannot be opened.
QSqlQuery *sharedQuery();

// Prepares, binds and executes; false (with the error kept) on failure.
bool run(QSqlQuery &query, const QString &sql, const QVariantList &boundValues = {});
// The same on the statement kept for a long run of writes (StatementCache), when
// a scope keeps one: query then points to it, and its results are read there.
bool runKept(QSqlQuery *&query, const QString &sql, const QVariantList &boundValues = {});
// The calling thread's SQLite statement for the text, kept prepared by its
// connection: for one statement run record after record (a sender filling its
// messages), which would cost more to prepare than to run. Empty, with the error
// kept, when it cannot be prepared.
StatementLease statement(const QString &sql);
bool fail(const QString &error);
void clearError();
QString lastError();

// The declared name of a table of the database, or empty.
QString checkedTable(const QSqlDatabase &db, const QString &table);

// Parts of get-or-create and new-row saves, run inside the caller's transaction.
// -1 on error.
// The largest ID the table has given, deleted rows' included (IdHighWater).
int largestID(const QString &table, const QString &key = QStringLiteral("ID"));
// The first of count new IDs, never given before.
int newID(const QString &table, const QString &key = QStringLiteral("ID"), int count = 1);
int lookupOrCreate(QSqlQuery &query, const QString &table, const QString &name);
int cityOrCreate(QSqlQuery &query, const QString &name, int provinceID);

} // namespace DataAccess
