#include "DatabaseFiles.h"

#include "DataModule.h"
#include "ResourceData.h"

#include "platform/ProgramFolder.h"
#include "platform/SqlConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>

#include <sqlite3.h>

#include <cstdio>

namespace ConnectionUsers {

namespace {
QMap<int, User> &users()
{
    static QMap<int, User> table;
    return table;
}
int nextKey = 1;
} // namespace

int add(const User &user)
{
    const int key = nextKey++;
    users().insert(key, user);
    return key;
}

void remove(int key)
{
    users().remove(key);
}

void releaseAll()
{
    const QList<User> all = users().values();
    for (const User &user : all) {
        if (user.release)
            user.release();
    }
}

void followAll(const QString &connectionString)
{
    const QList<User> all = users().values();
    for (const User &user : all) {
        if (user.follow)
            user.follow(connectionString);
    }
}

} // namespace ConnectionUsers

namespace {

QString mainDatabaseFile()
{
    return ProgramFolder::file(QStringLiteral("Database/Telmar.mdb"));
}

// A plain SQLite handle, closed when it goes out of scope.
class Handle
{
public:
    Handle(const QString &path, int flags)
    {
        m_rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, flags, nullptr);
        if (m_rc == SQLITE_OK)
            sqlite3_busy_timeout(m_db, 8000);
    }
    ~Handle() { sqlite3_close_v2(m_db); }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;

    bool ok() const { return m_rc == SQLITE_OK; }
    sqlite3 *get() const { return m_db; }
    QString error() const
    {
        return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                    : QString::fromUtf8(sqlite3_errstr(m_rc));
    }
    bool exec(const char *sql)
    {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3 *m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

Result copyPages(sqlite3 *source, sqlite3 *target)
{
    sqlite3_backup *backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        return Result::failure(QString::fromUtf8(sqlite3_errmsg(target)));
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        return Result::failure(
            QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished)));
    return Result::success();
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

void CloseProcessConnections()
{
    ConnectionUsers::releaseAll();
    if (DataModuleResourceData)
        DataModuleResourceData->CloseConnections();
    if (dmeDatabase) {
        dmeDatabase->Disconnect();
        // A thread's connection reopens at its next use when the text was set again.
        for (WorkerConnection *worker :
             {&dmeDatabase->cnnCheckThread, &dmeDatabase->cnnAutoexecuteThread}) {
            worker->closeInCurrentThread();
            worker->setConnectionString(worker->connectionString());
        }
    }
}

bool IsSystemDatabase(const QString &path)
{
    if (!SqlConnection::hasSystemMark(path))
        return false;
    Handle db(path, SQLITE_OPEN_READONLY);
    if (!db.ok())
        return false;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT Password_1 FROM SystemPassword WHERE ID=1", -1,
                           &statement, nullptr) != SQLITE_OK)
        return false;
    const bool found = sqlite3_step(statement) == SQLITE_ROW;
    sqlite3_finalize(statement);
    return found;
}

Result BackupDatabase(const QString &targetFile)
{
    return BackupDatabase(mainDatabaseFile(), targetFile);
}

Result BackupDatabase(const QString &sourceFile, const QString &targetFile)
{
    if (sameFile(sourceFile, targetFile))
        return Result::failure(QStringLiteral("备份文件不能是数据库文件本身。"));
    Handle source(sourceFile, SQLITE_OPEN_READWRITE);
    if (!source.ok())
        return Result::failure(source.error());

    // Written beside the target and renamed over it, so that a failed copy leaves
    // an earlier backup of that name as it was.
    QTemporaryFile partial(QFileInfo(targetFile).absolutePath() +
                           QStringLiteral("/.backup-XXXXXX"));
    if (!partial.open())
        return Result::failure(partial.errorString());
    partial.close();
    {
        Handle target(partial.fileName(), SQLITE_OPEN_READWRITE);
        if (!target.ok())
            return Result::failure(target.error());
        if (const Result copied = copyPages(source.get(), target.get()); !copied)
            return copied;
        // A backup is one self-contained file, whatever the journal of its source.
        if (!target.exec("PRAGMA journal_mode=DELETE"))
            return Result::failure(target.error());
    }
    if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                    QFile::encodeName(targetFile).constData()) != 0)
        return Result::failure(QString::fromLocal8Bit(std::strerror(errno)));
    partial.setAutoRemove(false);
    return Result::success();
}

Result RestoreDatabase(const QString &sourceFile)
{
    return RestoreDatabase(sourceFile, mainDatabaseFile());
}

Result RestoreDatabase(const QString &sourceFile, const QString &targetFile)
{
    if (!IsSystemDatabase(sourceFile))
        return Result::failure(QStringLiteral("文件“%1”不是本系统的数据库。").arg(sourceFile));
    if (sameFile(sourceFile, targetFile))
        return Result::success();

    CloseProcessConnections();

    Handle source(sourceFile, SQLITE_OPEN_READONLY);
    if (!source.ok())
        return Result::failure(source.error());
    Handle target(targetFile, SQLITE_OPEN_READWRITE);
    if (!target.ok())
        return Result::failure(target.error());
    // Leaving the write-ahead log needs the file to ourselves: this fails while
    // another process still has the database open.
    if (!target.exec("PRAGMA journal_mode=DELETE"))
        return Result::failure(target.error());
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(target.get(), "PRAGMA journal_mode", -1, &statement, nullptr);
    const bool leftLog =
        sqlite3_step(statement) == SQLITE_ROW &&
        qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)), "delete") == 0;
    sqlite3_finalize(statement);
    if (!leftLog)
        return Result::failure(QStringLiteral("数据库文件正被其他程序使用。"));
    return copyPages(source.get(), target.get());
}

Result SwitchDataSource(const QString &connectionString)
{
    if (!dmeDatabase)
        return Result::failure(QStringLiteral("数据模块不存在。"));
    ConnectionUsers::releaseAll();
    // The side module's second connection to the main database goes along, also
    // when the switch fails: it must not reopen later on the data the user left.
    if (DataModuleResourceData)
        DataModuleResourceData->ADOConnection_Main.setConnectionString(connectionString);
    const Result connected = dmeDatabase->Connect(connectionString);
    if (!connected) {
        // The scheduler threads go where the main connection went, even when it
        // failed there, rather than go on working on the data the user left.
        dmeDatabase->cnnCheckThread.setConnectionString(connectionString);
        dmeDatabase->cnnAutoexecuteThread.setConnectionString(connectionString);
        return connected;
    }
    if (DataModuleResourceData) {
        if (const Result opened = DataModuleResourceData->ADOConnection_Main.open(); !opened)
            return opened;
    }
    ConnectionUsers::followAll(connectionString);
    return Result::success();
}
