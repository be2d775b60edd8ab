#pragma once

#include "platform/Result.h"

#include <QString>
#include <QVariant>

struct sqlite3;

// Database files below the connections: what a file is, read without changing
// it, whether it can be written, and online copies.
namespace DatabaseFile {

// PRAGMA application_id of every database file of this system. Files of the
// first version carried it in PRAGMA user_version instead (with application_id 0).
inline constexpr int SystemMark = 0x54454C4D;

enum class State { System, Missing, Unreadable, NotSystem, Damaged };

struct Inspection
{
    State state = State::Missing;
    int version = 0;      // the schema version of a database of this system
    bool oldForm = false; // the mark of the first version
};

// Reads the mark and the schema version. Neither the file nor its folder
// change: nothing is written and no journal or log file is left beside it.
Inspection inspect(const QString &path);

// The message for a file that is not a usable database of this system
// (empty for State::System).
QString refusal(const QString &path, State state);

// The file and its folder (where the write-ahead log lives) can be written.
Result checkWritable(const QString &path);
QString readOnlyMessage(const QString &path);

// A plain SQLite handle, closed when it goes out of scope; it waits for a database
// another connection writes as the connections do.
class Handle
{
public:
    enum class Mode {
        ReadOnly, // never writes, and leaves no file beside the database
        ReadWrite // an existing file only
    };
    Handle(const QString &path, Mode mode);
    ~Handle();
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    bool ok() const { return m_opened; }
    sqlite3 *get() const { return m_db; }
    int code() const; // SQLite's result code of the last call
    QString error() const;
    // Runs a script: every statement of the text, in order.
    bool exec(const QString &sql);
    // The first column of the statement's first row; false when there is none.
    bool readValue(const char *sql, QVariant *value);
    bool readInt(const char *sql, qint64 *value);

private:
    sqlite3 *m_db = nullptr;
    bool m_opened = false;
    int m_rc = 1;
};

// Copies the source to the target through SQLite's online backup, committed
// content still in the write-ahead log included. The copy is written beside the
// target and renamed over it when complete, so a failure leaves an earlier file
// of that name as it was. The copy keeps its journal in one file of its own.
Result backup(const QString &source, const QString &target);

// Copies every page of one open database into another.
Result copyPages(sqlite3 *source, sqlite3 *target);

} // namespace DatabaseFile
