/*
 * Keeps the normalised own shared folder and the client folders under one mutex. Each question
 * about a file is answered by comparing the file's cleaned absolute folder with them as exact
 * strings, so only spellings that clean to the same text match. isInWalMode reads the file's
 * header bytes itself, without opening an SQLite connection.
 */
#include "platform/SharedDatabases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStringList>

namespace {

QMutex mutex;
QString ownFolder;
QStringList clientFolders;

// Folders and the folders of files get the same form: "/srv/data/../db/" becomes "/srv/db", so the
// file "/srv/db/a.db" matches it.
QString folderKey(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString folderOfFile(const QString &file)
{
    return QDir::cleanPath(QFileInfo(file).absolutePath());
}

} // namespace

namespace SharedDatabases {

void setOwnSharedFolder(const QString &folder)
{
    QMutexLocker lock(&mutex);
    ownFolder = folder.isEmpty() ? QString() : folderKey(folder);
}

QString ownSharedFolder()
{
    QMutexLocker lock(&mutex);
    return ownFolder;
}

void addClientFolder(const QString &folder)
{
    QMutexLocker lock(&mutex);
    const QString key = folderKey(folder);
    // A duplicate is skipped, so adding one folder twice leaves one entry.
    if (!clientFolders.contains(key))
        clientFolders.append(key);
}

bool isClientFile(const QString &file)
{
    QMutexLocker lock(&mutex);
    return clientFolders.contains(folderOfFile(file));
}

bool usesRollbackJournal(const QString &file)
{
    // The path work runs before locking, which keeps the lock short. An empty own folder matches
    // no file, since a file's absolute folder is never empty.
    const QString folder = folderOfFile(file);
    QMutexLocker lock(&mutex);
    return (!ownFolder.isEmpty() && folder == ownFolder) || clientFolders.contains(folder);
}

bool isInWalMode(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A file that cannot be opened, or is shorter than 20 bytes, counts as not in WAL.
    const QByteArray header = f.read(20);
    return header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
}

QString walClientMessage(const QString &file)
{
    return QStringLiteral("数据库“%1”还在使用预写日志（WAL）方式，不能通过网络共享打开。"
                          "请在该计算机上重新注册（共享数据库文件夹）并重新启动程序后再试.....")
        .arg(QDir::toNativeSeparators(file));
}

} // namespace SharedDatabases
