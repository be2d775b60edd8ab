#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

namespace {

QMutex mutex;
QString overrideFolder;
QString resolved;

QString withSlash(QString folder)
{
    folder = QDir::cleanPath(folder);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

bool isUsableInstallation(const QString &folder)
{
    const QFileInfo database(folder + QStringLiteral("Database"));
    return database.isDir() && QFileInfo(folder).isWritable() && database.isWritable();
}

void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QDir(from).relativeFilePath(source);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFileInfo::exists(target))
            QFile::copy(source, target);
    }
}

QString resolve()
{
    const QString executableFolder = withSlash(QCoreApplication::applicationDirPath());
    if (isUsableInstallation(executableFolder))
        return executableFolder;
    const QString dataFolder =
        withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                  QStringLiteral("/Telmar"));
    // An installed copy keeps its pristine files under <prefix>/share/telmar.
    const QString shared = withSlash(executableFolder + QStringLiteral("../share/telmar"));
    if (!QFileInfo::exists(dataFolder + QStringLiteral("Database")) && QFileInfo(shared).isDir()) {
        QDir().mkpath(dataFolder);
        copyTree(shared, dataFolder);
    }
    // A copy with a Database folder it may not write, and nothing to fill a data
    // folder from, stays the program folder: the files that cannot be written are
    // then named where they are, not missing ones in an empty data folder.
    if (!QFileInfo::exists(dataFolder + QStringLiteral("Database")) &&
        QFileInfo(executableFolder + QStringLiteral("Database")).isDir())
        return executableFolder;
    return dataFolder;
}

} // namespace

namespace ProgramFolder {

QString path()
{
    QMutexLocker lock(&mutex);
    if (!overrideFolder.isEmpty())
        return overrideFolder;
    if (resolved.isEmpty())
        resolved = resolve();
    return resolved;
}

QString file(const QString &relativePath)
{
    return path() + relativePath;
}

void setOverride(const QString &folder)
{
    QMutexLocker lock(&mutex);
    overrideFolder = folder.isEmpty() ? QString() : withSlash(folder);
}

} // namespace ProgramFolder
