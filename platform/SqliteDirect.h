#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

// SQLite's own interface under a Qt connection, for the few paths that read or
// write so many rows that the driver's conversions would cost more than SQLite.
namespace SqliteDirect {

// The connection's SQLite handle; nullptr for any other driver.
sqlite3 *handle(const QSqlDatabase &db);

// SQLite's text of the connection's last error, after the cause in Chinese where
// the user can act on it (see causedText).
QString errorText(sqlite3 *handle);
// A database text with the cause of its SQLite result code before it, in Chinese:
// a database that another user or program holds (busy or locked), a file that is
// no database. Other codes keep the text alone.
QString causedText(int code, const QString &databaseText);
// A message of the program's, then after a blank line the cause in Chinese that
// begins such an error text; the message alone when the error names none.
QString withCause(const QString &message, const QString &errorText);
// The text of a driver's error (QSqlError::text()), with its cause as above.
QString errorText(const QSqlError &error);
// The same error as Qt's SQLite driver words it when the statement fails at that
// step: SQLite's text, then the driver's own words (translated as the driver's
// are), such as "... Unable to fetch row". For a path that took the driver's
// place where its error texts are shown.
enum class DriverStep { Prepare, Bind, Run };
QString driverErrorText(sqlite3 *handle, DriverStep step);

// Binds the value to the 1-based index as Qt's SQLite driver does: NULL, whole
// numbers, numbers and texts. SQLITE_MISMATCH for other kinds (dates, bytes),
// which are left to the driver; else SQLite's result code.
int bind(sqlite3_stmt *statement, int index, const QVariant &value);

// The value of the current row's 0-based column as Qt's SQLite driver gives it:
// NULL as a null text, whole numbers as qlonglong, other numbers as double, bytes
// as QByteArray, texts as QString. What the data functions make of a value read
// through the driver, they make of this one alike.
QVariant value(sqlite3_stmt *statement, int column);
// The type the driver gives a column by its declared type; none for a column
// without one (an expression). Only a boolean one changes a value's text.
QMetaType declaredType(sqlite3_stmt *statement, int column);

} // namespace SqliteDirect
