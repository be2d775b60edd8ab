#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// SQLite's own interface under a Qt connection, for the few paths that read or
// write so many rows that the driver's conversions would cost more than SQLite.
namespace SqliteDirect {

// The connection's SQLite handle; nullptr for any other driver.
sqlite3 *handle(const QSqlDatabase &db);

struct StatementDeleter
{
    void operator()(sqlite3_stmt *statement) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The prepared statement; empty on an error (see errorText).
Statement prepare(sqlite3 *handle, const QString &sql);
// SQLite's text of the connection's last error.
QString errorText(sqlite3 *handle);

// Binds the value to the 1-based index as Qt's SQLite driver does: NULL, whole
// numbers, numbers and texts. SQLITE_MISMATCH for other kinds (dates, bytes),
// which are left to the driver; else SQLite's result code.
int bind(sqlite3_stmt *statement, int index, const QVariant &value);

} // namespace SqliteDirect
