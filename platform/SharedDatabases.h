#pragma once

#include <QString>

// Database files that other machines open over a network file system. SQLite's
// write-ahead log lives in shared memory that only one machine sees, so every
// connection on such a file uses the rollback journal instead. Two kinds:
// the own Database folder while it is shared (its files leave WAL when they are
// opened), and the folders of other machines' data (a file still in WAL there is
// refused: converting it would need the other machine to let go of it).
namespace SharedDatabases {

void setOwnSharedFolder(const QString &folder); // empty: the own data is not shared
QString ownSharedFolder();
void addClientFolder(const QString &folder);
bool isClientFile(const QString &file);
// True when connections on the file use the rollback journal (DELETE mode).
bool usesRollbackJournal(const QString &file);

// The file's header says it is in WAL mode (bytes 18 and 19 are 2).
bool isInWalMode(const QString &file);
QString walClientMessage(const QString &file);

} // namespace SharedDatabases
