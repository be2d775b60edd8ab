#pragma once

#include "platform/Result.h"

#include <QString>

// Schema versions of the database files. A file carries the system mark in
// PRAGMA application_id and its version in PRAGMA user_version. Each kind of
// database (the file's base name: telmar, traintime, ...) goes from version N-1
// to N by the step <kind>-NNN.sql among the program's resources; its current
// version is the number of its highest step, 1 when it has none.
namespace DatabaseSchema {

// telmar for Telmar.mdb and Telmar.mdb.null, traintime for TrainTime.mdb, ...;
// a file of any other name is taken for a copy of the main database (a backup,
// a client's data).
QString kindOf(const QString &path);
int currentVersion(const QString &kind);

enum class Older { Refused, Allowed };

// True when the file is a database of this system not newer than the current
// version of its kind (nor older, unless allowed); else the message names the
// file and the cause, both versions for a version refused. Nothing is written.
Result checkVersion(const QString &path, const QString &kind, Older older);
// checkVersion with older versions refused, and the file and its folder can be written.
Result checkUsable(const QString &path, const QString &kind);

enum class Backup { Beside, None };

// Brings an older database of this system to the current version: an online
// backup beside it first (backupPath), then every step and the new mark in one
// transaction, so a failed step leaves the file as it was. A file of the current
// version is left alone; a newer one, or one that is no database of this
// system, is refused and left alone.
Result upgrade(const QString &path, const QString &kind, Backup backup = Backup::Beside);

// The backup name of a file of the version before its upgrade: the first free
// one of <file>.v<version>.bak, <file>.v<version>.2.bak, ...
QString backupPath(const QString &path, int version);

// Test seam: the steps are read from this folder instead of the resources
// (empty to clear).
void setStepFolder(const QString &folder);

} // namespace DatabaseSchema
