#include "platform/DatabaseFile.h"

#include "platform/SqlConnection.h"
#include "platform/Statement.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace DatabaseFile {

namespace {

enum class Header { Sqlite, Other, Unreadable };

// Reads through SQLite's own file layer: closing a descriptor of our own would
// release every lock this process's connections hold on the file (POSIX locks
// belong to the process and file, not the descriptor), and another program
// could then check out or delete the write-ahead log under them.
Header readHeader(const QString &path)
{
    static const QByteArray magic("SQLite format 3", 16); // with its closing zero byte
    sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return Header::Unreadable;
    // A main database's name must carry the layout that SQLite's own names have.
    const QByteArray absolute = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    sqlite3_filename name = sqlite3_create_filename(absolute.constData(), "", "", 0, nullptr);
    std::vector<char> storage(size_t(vfs->szOsFile));
    auto *file = reinterpret_cast<sqlite3_file *>(storage.data());
    int flags = 0;
    Header header = Header::Unreadable;
    if (vfs->xOpen(vfs, name, file, SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READONLY, &flags) ==
        SQLITE_OK) {
        QByteArray bytes(magic.size(), '\0');
        // a file shorter than the header reads as a short read, and is no database
        const int rc = file->pMethods->xRead(file, bytes.data(), int(bytes.size()), 0);
        header = rc == SQLITE_OK && bytes == magic ? Header::Sqlite : Header::Other;
        file->pMethods->xClose(file);
    }
    sqlite3_free_filename(name);
    return header;
}

// A read-only connection still creates the log and index files of a WAL
// database when they are missing, and leaves them behind. A file with no log
// or journal beside it is complete in itself and is read as unchangeable.
QByteArray readOnlyUri(const QString &path)
{
    const bool complete = !QFileInfo::exists(path + QStringLiteral("-wal")) &&
                          !QFileInfo::exists(path + QStringLiteral("-journal"));
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() +
           (complete ? "?mode=ro&immutable=1" : "?mode=ro");
}

State failureState(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? State::Damaged
                                                                 : State::Unreadable;
}

bool writable(const QString &path)
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace

Handle::Handle(const QString &path, Mode mode)
{
    if (mode == Mode::ReadOnly)
        m_rc = sqlite3_open_v2(readOnlyUri(path).constData(), &m_db,
                               SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    else
        m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE,
                               nullptr);
    m_opened = m_rc == SQLITE_OK;
    if (m_opened)
        SqlConnection::waitWhenBusy(m_db);
}

Handle::~Handle()
{
    sqlite3_close_v2(m_db);
}

int Handle::code() const
{
    return m_rc;
}

QString Handle::error() const
{
    return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(m_rc));
}

bool Handle::exec(const QString &sql)
{
    m_rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    return m_rc == SQLITE_OK;
}

bool Handle::readValue(const char *sql, QVariant *value)
{
    const std::shared_ptr<Statement> statement = Statement::prepare(m_db, QString::fromUtf8(sql));
    const Statement::Step step = statement ? statement->step() : Statement::Step::Error;
    switch (step) {
    case Statement::Step::Row:
        *value = statement->value(0);
        m_rc = SQLITE_OK;
        return true;
    case Statement::Step::Done:
        m_rc = SQLITE_DONE;
        return false;
    case Statement::Step::Error:
        break;
    }
    m_rc = sqlite3_extended_errcode(m_db);
    return false;
}

bool Handle::readInt(const char *sql, qint64 *value)
{
    QVariant read;
    if (!readValue(sql, &read))
        return false;
    *value = read.toLongLong();
    return true;
}

Inspection inspect(const QString &path)
{
    Inspection result;
    const QFileInfo info(path);
    if (!info.exists())
        return result;
    if (!info.isFile()) {
        result.state = State::NotSystem;
        return result;
    }
    // An empty file or one of another format is never handed to SQLite, which
    // would take the first for an empty database.
    switch (readHeader(path)) {
    case Header::Unreadable:
        result.state = State::Unreadable;
        return result;
    case Header::Other:
        result.state = State::NotSystem;
        return result;
    case Header::Sqlite:
        break;
    }

    Handle db(path, Handle::Mode::ReadOnly);
    qint64 applicationId = 0;
    qint64 userVersion = 0;
    if (!db.ok() || !db.readInt("PRAGMA application_id", &applicationId) ||
        !db.readInt("PRAGMA user_version", &userVersion)) {
        result.state = failureState(db.code());
        return result;
    }
    if (applicationId == SystemMark) {
        result.version = int(userVersion); // a 32-bit field
    } else if (applicationId == 0 && userVersion == SystemMark) {
        result.version = 1;
        result.oldForm = true;
    } else {
        result.state = State::NotSystem;
        return result;
    }
    qint64 tables = 0;
    if (result.version < 1 || !db.readInt("SELECT COUNT(*) FROM sqlite_master", &tables)) {
        result.state = State::Damaged;
        return result;
    }
    result.state = State::System;
    return result;
}

QString refusal(const QString &path, State state)
{
    switch (state) {
    case State::System:
        return {};
    case State::Missing:
        return QStringLiteral("找不到数据库文件“%1”。").arg(path);
    case State::Unreadable:
        return QStringLiteral("无法读取数据库文件“%1”，请检查这个文件的访问权限。").arg(path);
    case State::NotSystem:
        return QStringLiteral("文件“%1”不是本系统的数据库。").arg(path);
    case State::Damaged:
        return QStringLiteral("数据库文件“%1”已经损坏，无法使用。").arg(path);
    }
    return {};
}

QString readOnlyMessage(const QString &path)
{
    return QStringLiteral(
               "数据库文件“%1”是只读的，本程序无法在其中保存数据，请检查这个文件的访问权限。")
        .arg(path);
}

Result checkWritable(const QString &path)
{
    if (!writable(path))
        return Result::failure(readOnlyMessage(path));
    const QString folder = QFileInfo(path).absolutePath();
    if (!writable(folder))
        return Result::failure(
            QStringLiteral("数据库文件夹“%1”不允许写入，"
                           "本程序无法在其中保存数据，请检查这个文件夹的访问权限。")
                .arg(folder));
    return Result::success();
}

Result copyPages(sqlite3 *source, sqlite3 *target)
{
    sqlite3_backup *copy = sqlite3_backup_init(target, "main", source, "main");
    if (!copy)
        return Result::failure(QString::fromUtf8(sqlite3_errmsg(target)));
    const int stepped = sqlite3_backup_step(copy, -1);
    const int finished = sqlite3_backup_finish(copy);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        return Result::failure(
            QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished)));
    return Result::success();
}

Result backup(const QString &sourceFile, const QString &targetFile)
{
    Handle source(sourceFile, Handle::Mode::ReadWrite);
    if (!source.ok())
        return Result::failure(source.error());
    QTemporaryFile partial(QFileInfo(targetFile).absolutePath() +
                           QStringLiteral("/.backup-XXXXXX"));
    if (!partial.open())
        return Result::failure(partial.errorString());
    partial.close();
    {
        Handle target(partial.fileName(), Handle::Mode::ReadWrite);
        if (!target.ok())
            return Result::failure(target.error());
        if (const Result copied = copyPages(source.get(), target.get()); !copied)
            return copied;
        // A backup is one self-contained file, whatever the journal of its source.
        if (!target.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
            return Result::failure(target.error());
    }
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(targetFile).constData()) != 0)
        return Result::failure(QString::fromLocal8Bit(std::strerror(errno)));
    partial.setAutoRemove(false);
    return Result::success();
}

} // namespace DatabaseFile
