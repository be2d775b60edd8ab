#pragma once

#include "platform/Result.h"

#include <QString>

#include <functional>

// Whoever holds a database connection of the process besides the main data module
// and the side-database module (the scheduler threads) registers here, so that a
// restore or a data-source switch can make it let go of the old file first.
namespace ConnectionUsers {
struct User
{
    // Stops using the connection and closes it; a thread is stopped and joined,
    // and closes its worker connection (closeInCurrentThread) before it ends: a
    // connection left open on the file makes a restore fail.
    std::function<void()> release;
    // Takes the main database's new connection text into use (may be empty).
    std::function<void(const QString &connectionString)> follow;
};
int add(const User &user); // returns the key for remove()
void remove(int key);
void releaseAll();
void followAll(const QString &connectionString);
} // namespace ConnectionUsers

// Closes every connection of the process: the registered users, the side-database
// module's connections, ADOConnection1 and the worker connections, which reopen on their next use
// wherever the main connection then points.
void CloseProcessConnections();

// True when the file is a database of this system (of any version): its mark and
// row 1 of SystemPassword. Reads without changing the file.
bool IsSystemDatabase(const QString &path);

// Brings the installation's own database files that are older than this program
// to its version, each after a backup beside it (data of another machine is never
// upgraded). Files that are missing, not of this system or newer are left for
// their connections to report.
Result UpgradeInstalledDatabases();

// Copies the own main database (Database/Telmar.mdb) to the target through SQLite's
// online backup, committed content still in the write-ahead log included. The
// target is replaced only when the copy is complete.
Result BackupDatabase(const QString &targetFile);
Result BackupDatabase(const QString &sourceFile, const QString &targetFile);

// Replaces the content of the own main database with that of a database of this
// system, after closing every connection of the process. Nothing is reopened. A
// backup of an older version is upgraded on the way; a newer one is refused.
Result RestoreDatabase(const QString &sourceFile);
Result RestoreDatabase(const QString &sourceFile, const QString &targetFile);

// Points the main connection at another database: the registered users let go of
// the old one first and follow the new one once it is open, as does the side
// module's ADOConnection_Main; the worker connections and the settings follow the
// main connection.
Result SwitchDataSource(const QString &connectionString);
