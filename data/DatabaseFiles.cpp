#include "data/DatabaseFiles.h"

#include "data/DataModule.h"
#include "data/ResourceData.h"

#include "platform/DatabaseFile.h"
#include "platform/DatabaseSchema.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>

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
    if (DatabaseFile::inspect(path).state != DatabaseFile::State::System)
        return false;
    DatabaseFile::Handle db(path, DatabaseFile::Handle::Mode::ReadOnly);
    qint64 rows = 0;
    return db.ok() && db.readInt("SELECT COUNT(*) FROM SystemPassword WHERE ID=1", &rows) &&
           rows == 1;
}

Result UpgradeInstalledDatabases()
{
    // The main database first: it is the one the program cannot do without.
    for (const char *name : {"Telmar.mdb", "Telmar.mdb.null", "TrainTime.mdb", "AeroTime.mdb",
                             "PostalCode.mdb", "MobileTelephone.mdb"}) {
        const QString path = ProgramFolder::file(QStringLiteral("Database/") + QLatin1String(name));
        const QString kind = DatabaseSchema::kindOf(path);
        const DatabaseFile::Inspection found = DatabaseFile::inspect(path);
        // A file that is missing, not ours or newer is reported where it is opened.
        if (found.state != DatabaseFile::State::System ||
            found.version >= DatabaseSchema::currentVersion(kind))
            continue;
        if (const Result upgraded = DatabaseSchema::upgrade(path, kind); !upgraded)
            return upgraded;
    }
    return Result::success();
}

Result BackupDatabase(const QString &targetFile)
{
    return BackupDatabase(mainDatabaseFile(), targetFile);
}

Result BackupDatabase(const QString &sourceFile, const QString &targetFile)
{
    if (sameFile(sourceFile, targetFile))
        return Result::failure(QStringLiteral("备份文件不能是数据库文件本身。"));
    return DatabaseFile::backup(sourceFile, targetFile);
}

Result RestoreDatabase(const QString &sourceFile)
{
    return RestoreDatabase(sourceFile, mainDatabaseFile());
}

Result RestoreDatabase(const QString &sourceFile, const QString &targetFile)
{
    if (!IsSystemDatabase(sourceFile))
        return Result::failure(QStringLiteral("文件“%1”不是本系统的数据库。").arg(sourceFile));
    const QString kind = DatabaseSchema::kindOf(targetFile);
    if (const Result version =
            DatabaseSchema::checkVersion(sourceFile, kind, DatabaseSchema::Older::Allowed);
        !version)
        return version;
    if (sameFile(sourceFile, targetFile))
        return Result::success();

    // An older backup is upgraded on a copy beside the database first, so that a
    // failed step leaves the data in use as it was.
    QString restored = sourceFile;
    const QString upgraded = targetFile + QStringLiteral(".restoring");
    const auto removeUpgraded = qScopeGuard([&] { QFile::remove(upgraded); });
    if (DatabaseFile::inspect(sourceFile).version < DatabaseSchema::currentVersion(kind)) {
        if (const Result copied = DatabaseFile::backup(sourceFile, upgraded); !copied)
            return copied;
        if (const Result stepped =
                DatabaseSchema::upgrade(upgraded, kind, DatabaseSchema::Backup::None);
            !stepped)
            return stepped;
        restored = upgraded;
    }

    CloseProcessConnections();

    DatabaseFile::Handle source(restored, DatabaseFile::Handle::Mode::ReadOnly);
    if (!source.ok())
        return Result::failure(source.error());
    DatabaseFile::Handle target(targetFile, DatabaseFile::Handle::Mode::ReadWrite);
    if (!target.ok())
        return Result::failure(target.error());
    // Leaving the write-ahead log needs the file to ourselves: this fails while
    // another process still has the database open.
    if (!target.exec(QStringLiteral("PRAGMA journal_mode=DELETE")))
        return Result::failure(target.error());
    QVariant mode;
    if (!target.readValue("PRAGMA journal_mode", &mode) ||
        mode.toString() != QLatin1String("delete"))
        return Result::failure(QStringLiteral("数据库文件正被其他程序使用。"));
    return DatabaseFile::copyPages(source.get(), target.get());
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
