#include "NetworkShare.h"

#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/InstallSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedDatabases.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace {

ToolRunner &toolRunner()
{
    static ToolRunner runner;
    return runner;
}

constexpr int ToolTimeoutMilliseconds = 20000;

Result runProcess(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return Result::failure(QStringLiteral("无法运行程序“%1”").arg(program));
    process.closeWriteChannel();
    if (!process.waitForFinished(ToolTimeoutMilliseconds)) {
        process.kill();
        process.waitForFinished();
        return Result::failure(QStringLiteral("程序“%1”没有及时结束").arg(program));
    }
    const QString text = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = text;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return Result::failure(text.trimmed().isEmpty()
                                   ? QStringLiteral("程序“%1”出错").arg(program)
                                   : text.trimmed());
    return Result::success();
}

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

QString ShareNameAt(const QDateTime &moment)
{
    const double serial = DateTimeText::toSerial(moment);
    return QString::number(serial, 'g', 15).left(11) + QLatin1Char('$');
}

QString SharePath(const QString &hostName, const QString &shareName)
{
    return QStringLiteral("\\\\") + hostName + QLatin1Char('\\') + shareName;
}

QByteArray RegistrationMessage(const QString &userName, const QString &sharePath)
{
    return GbkText::encode(userName + QLatin1Char('\t') + sharePath);
}

QString DatabaseFolderToShare()
{
    return ProgramFolder::path() + QStringLiteral("Database");
}

void setToolRunner(ToolRunner runner)
{
    toolRunner() = std::move(runner);
}

Result RunTool(const QString &program, const QStringList &arguments, QString *output)
{
    if (toolRunner())
        return toolRunner()(program, arguments, output);
    return runProcess(program, arguments, output);
}

Result ShareDatabaseFolder(const QString &shareName, const QString &folder, const QString &hostName)
{
    Q_UNUSED(hostName)
    // S-1-1-0 is "Everyone" by its SID: naming it needs no running smbd.
    return RunTool(QStringLiteral("net"),
                   {QStringLiteral("usershare"), QStringLiteral("add"), shareName, folder,
                    QString(), QStringLiteral("S-1-1-0:F"), QStringLiteral("guest_ok=n")},
                   nullptr);
}

QStringList ParseUsershareInfo(const QString &text)
{
    QStringList folders;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("path="), Qt::CaseInsensitive))
            folders.append(trimmed.mid(5));
    }
    return folders;
}

bool IsFolderShared(const QString &folder)
{
    QString output;
    if (!RunTool(QStringLiteral("net"), {QStringLiteral("usershare"), QStringLiteral("info")},
                 &output))
        return false;
    const QString wanted = cleanFolder(folder);
    const QStringList shared = ParseUsershareInfo(output);
    return std::any_of(shared.begin(), shared.end(),
                       [&](const QString &path) { return cleanFolder(path) == wanted; });
}

NetworkTree ParseSmbTree(const QString &text)
{
    // A group starts at the margin, its computers ("\\NAME" and a comment) one tab
    // in, their shares two tabs in.
    NetworkTree tree;
    static const QRegularExpression computer(QStringLiteral("^\\t\\\\\\\\([^\\s\\\\]+)"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        if (!line.at(0).isSpace()) {
            tree.append({line.trimmed(), {}});
            continue;
        }
        const QRegularExpressionMatch match = computer.match(line);
        if (match.hasMatch() && !tree.isEmpty())
            tree.last().second.append(match.captured(1));
    }
    return tree;
}

namespace {

bool readNetworkTree(NetworkTree *tree)
{
    QString output;
    // -N: no password; -S: groups and computers, not their shares.
    if (!RunTool(QStringLiteral("smbtree"), {QStringLiteral("-N"), QStringLiteral("-S")}, &output))
        return false;
    *tree = ParseSmbTree(output);
    return true;
}

} // namespace

bool ListNetworkGroups(QStringList *list)
{
    list->clear();
    NetworkTree tree;
    if (!readNetworkTree(&tree))
        return false;
    for (const auto &group : std::as_const(tree))
        list->append(group.first);
    return true;
}

bool ListGroupComputers(const QString &group, QStringList *list)
{
    list->clear();
    NetworkTree tree;
    if (!readNetworkTree(&tree))
        return false;
    for (const auto &entry : std::as_const(tree)) {
        if (entry.first.compare(group, Qt::CaseInsensitive) == 0)
            list->append(entry.second);
    }
    return true;
}

void ApplyOwnShareJournalMode()
{
    const QString folder = DatabaseFolderToShare();
    const bool shared =
        InstallSettings::value(QStringLiteral("Database"), QStringLiteral("Shared")).trimmed() ==
            QLatin1String("1") ||
        IsFolderShared(folder);
    SharedDatabases::setOwnSharedFolder(shared ? folder : QString());
}
