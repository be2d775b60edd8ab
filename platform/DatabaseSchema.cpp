/*
 * Checks and upgrades the schema version of database files by kind. kindOf picks the kind from the
 * file name, and currentVersion finds the highest numbered step file of that kind in the step
 * folder. checkVersion reads the file's mark and version through DatabaseFile and compares them
 * with that number. upgrade reads every missing step before writing anything, can make a backup
 * first, and then runs the steps and the new mark in one transaction. The step folder is the only
 * shared state: a mutex guards it, and setStepFolder can point it away from the resources.
 */
#include "platform/DatabaseSchema.h"

#include "platform/DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

namespace DatabaseSchema {

namespace {

// Guards stepFolderOverride, which stepFolder reads and setStepFolder writes.
QMutex mutex;
QString stepFolderOverride;

QString stepFolder()
{
    QMutexLocker lock(&mutex);
    return stepFolderOverride.isEmpty() ? QStringLiteral(":/database/upgrades")
                                        : stepFolderOverride;
}

// The version is padded to three digits to match the \d{3} that currentVersion looks for. For
// example, kind "telmar" and version 7 give "<folder>/telmar-007.sql".
QString stepFile(const QString &kind, int version)
{
    return stepFolder() + QLatin1Char('/') + kind +
           QStringLiteral("-%1.sql").arg(version, 3, 10, QLatin1Char('0'));
}

QString newerMessage(const QString &path, int version, int current)
{
    return QStringLiteral(
               "数据库“%1”的数据版本是 %2，比本程序使用的数据版本 %3 新，请使用新版本的程序。")
        .arg(path)
        .arg(version)
        .arg(current);
}

QString olderMessage(const QString &path, int version, int current)
{
    return QStringLiteral("数据库“%1”的数据版本是 %2，比本程序使用的数据版本 %3 "
                          "旧，需要先由它所在计算机上的本程序升级。")
        .arg(path)
        .arg(version)
        .arg(current);
}

} // namespace

// The whole lower-cased file name must equal "<kind>.mdb". So "TrainTime.mdb" gives "traintime",
// while "Telmar.mdb.null" and any other name fall through to "telmar".
QString kindOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    for (const char *kind : {"traintime", "aerotime", "postalcode", "mobiletelephone", "ulvex"}) {
        if (name == QLatin1String(kind) + QStringLiteral(".mdb"))
            return QString::fromLatin1(kind);
    }
    return QStringLiteral("telmar");
}

// Starts at 1, so a kind with no step file is at version 1. File names are matched without regard
// to case, and only the highest number counts: steps 002 and 005 give 5. A gap is not noticed
// here, but upgrade then fails when it cannot open the missing step.
int currentVersion(const QString &kind)
{
    const QRegularExpression stepName(
        QStringLiteral("^%1-(\\d{3})\\.sql$").arg(QRegularExpression::escape(kind)),
        QRegularExpression::CaseInsensitiveOption);
    int current = 1;
    const QStringList names = QDir(stepFolder()).entryList(QDir::Files);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = stepName.match(name);
        if (match.hasMatch())
            current = qMax(current, match.captured(1).toInt());
    }
    return current;
}

// The file is inspected first, so a missing or foreign file gets DatabaseFile's refusal message
// rather than a version message. A newer version is always refused; an older one is refused only
// under Older::Refused.
Result checkVersion(const QString &path, const QString &kind, Older older)
{
    const DatabaseFile::Inspection found = DatabaseFile::inspect(path);
    if (found.state != DatabaseFile::State::System)
        return Result::failure(DatabaseFile::refusal(path, found.state));
    const int current = currentVersion(kind);
    if (found.version > current)
        return Result::failure(newerMessage(path, found.version, current));
    if (found.version < current && older == Older::Refused)
        return Result::failure(olderMessage(path, found.version, current));
    return Result::success();
}

// The version is checked before writability, so a newer or foreign file reports that cause rather
// than a read-only folder.
Result checkUsable(const QString &path, const QString &kind)
{
    if (const Result version = checkVersion(path, kind, Older::Refused); !version)
        return version;
    return DatabaseFile::checkWritable(path);
}

Result upgrade(const QString &path, const QString &kind, Backup backup)
{
    if (const Result version = checkVersion(path, kind, Older::Allowed); !version)
        return version;
    // The file is inspected a second time, after checkVersion has passed, to get the starting
    // version.
    const int from = DatabaseFile::inspect(path).version;
    const int current = currentVersion(kind);
    // A file already at the current version returns here without a writability check, a backup or
    // any write.
    if (from >= current)
        return Result::success();
    if (const Result writable = DatabaseFile::checkWritable(path); !writable)
        return writable;

    const QString failed =
        QStringLiteral("数据库“%1”从数据版本 %2 升级到 %3 时失败，数据库没有改变。")
            .arg(path)
            .arg(from)
            .arg(current);
    // Every step is read before anything is written.
    QStringList steps;
    // With from = 3 and current = 5, this reads step 004 and then step 005. A step that is missing
    // fails here, before the backup or any write.
    for (int version = from + 1; version <= current; ++version) {
        QFile step(stepFile(kind, version));
        if (!step.open(QIODevice::ReadOnly))
            return Result::failure(
                failed + QStringLiteral("本程序缺少升级到数据版本 %1 的步骤。").arg(version));
        steps.append(QString::fromUtf8(step.readAll()));
    }
    // The backup is made before the file is opened for writing. If the backup fails, the upgrade
    // does not start.
    if (backup == Backup::Beside) {
        const QString copy = backupPath(path, from);
        if (const Result made = DatabaseFile::backup(path, copy); !made)
            return Result::failure(
                QStringLiteral("升级数据库“%1”之前无法建立备份“%2”，数据库没有升级。\n\n%3")
                    .arg(path, copy, made.error()));
    }

    DatabaseFile::Handle db(path, DatabaseFile::Handle::Mode::ReadWrite);
    // IMMEDIATE takes the write lock before the first step runs, instead of at the first write
    // inside a step.
    if (!db.ok() || !db.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return Result::failure(failed + QStringLiteral("\n\n") + db.error());
    // The new mark goes in as the last script of the same transaction, so the version changes only
    // together with the steps. It also writes application_id, which a file of the old form lacks.
    steps.append(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;")
                     .arg(DatabaseFile::SystemMark)
                     .arg(current));
    for (const QString &step : std::as_const(steps)) {
        if (!db.exec(step)) {
            // The error is saved before ROLLBACK, whose own result would replace it in db.error().
            const QString error = db.error();
            db.exec(QStringLiteral("ROLLBACK"));
            return Result::failure(failed + QStringLiteral("\n\n") + error);
        }
    }
    if (!db.exec(QStringLiteral("COMMIT"))) {
        const QString error = db.error();
        db.exec(QStringLiteral("ROLLBACK"));
        return Result::failure(failed + QStringLiteral("\n\n") + error);
    }
    return Result::success();
}

QString backupPath(const QString &path, int version)
{
    // For "a.mdb" at version 3 this tries "a.mdb.v3.bak", then "a.mdb.v3.2.bak", "a.mdb.v3.3.bak",
    // and so on, until it finds a name that does not exist.
    const QString first = path + QStringLiteral(".v%1.bak").arg(version);
    QString candidate = first;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = path + QStringLiteral(".v%1.%2.bak").arg(version).arg(n);
    return candidate;
}

void setStepFolder(const QString &folder)
{
    QMutexLocker lock(&mutex);
    stepFolderOverride = folder;
}

} // namespace DatabaseSchema
