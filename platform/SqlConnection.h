#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// Database connections in place of ADO over Jet: each opened from the exact Jet
// connection text (its Data Source and Database Password keys), on SQLite, in
// WAL mode with a busy timeout and foreign keys on. A connection belongs to the
// thread that opened it.
namespace SqlConnection {

struct JetText
{
    QString dataSource;
    QString password; // SQLite has no encryption; kept but not applied
};
JetText parseConnectionString(const QString &connectionString);

// Opens, or reopens, the named connection on the calling thread. Only a database
// of this system of the current version that can be written is opened; any
// other file is refused before anything is written to it, and stays as it was.
// A missing file is an error, never a new empty database.
Result open(const QString &name, const QString &connectionString);
void close(const QString &name); // closes and forgets the connection
bool isOpen(const QString &name);
QSqlDatabase database(const QString &name);

// How long a statement waits while another connection writes the database, 8 s;
// a test may shorten it (for every connection, from its next wait).
void setBusyTimeout(int milliseconds);
// The pause before a waiting statement looks again for the count-th time (0 is
// the first), in milliseconds: a few at most, so that a moment's turn another
// writer leaves is seen; 0 or less once the timeout is spent.
int busyPause(int count, int timeout);
// The same wait, with its notice, on a handle opened outside these connections.
void waitWhenBusy(sqlite3 *handle);
// Called on the waiting thread when a statement begins to wait for a database
// another connection holds (once per wait, before the first pause): the windows
// show the busy cursor, as the thread does not return to its events meanwhile.
void setBusyWaitNotice(void (*notice)());

// True when the file is an SQLite database marked as one of this system's
// (of any version). Reads without changing the file.
bool hasSystemMark(const QString &path);

} // namespace SqlConnection
