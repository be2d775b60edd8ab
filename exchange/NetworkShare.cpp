/*
 * Builds the pieces for sharing the own Database folder over Samba and for browsing the network,
 * all on ToolRun, which runs one external tool in the background and turns its end into a Result
 * plus its merged output. FolderShare runs `net usershare add`, NetworkBrowse runs `smbtree` and
 * parses its tree, and OwnShareCheck runs `net usershare info` to set the own database's shared
 * folder once through SharedDatabases. A runner installed by setToolRunner replaces every real
 * program run and answers on the next event loop turn. Each ToolRun drops the answer of a run that
 * was cancelled or replaced by a newer start().
 */
#include "exchange/NetworkShare.h"

#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/InstallSettings.h"
#include "platform/OutsideProgram.h"
#include "platform/ProgramFolder.h"
#include "platform/SharedDatabases.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

namespace {

// One runner for the whole process, created on first use; while it is an empty function the real
// programs run.
ToolRunner &toolRunner()
{
    static ToolRunner runner;
    return runner;
}

QString programName(const QString &program)
{
    return QFileInfo(program).fileName();
}

// The program's own text when it has one, else ours.
Result toolResult(const QString &program, const ProgramOutcome &outcome, QString *text)
{
    *text = QString::fromLocal8Bit(outcome.output);
    // Start failures, time-outs and cancels get fixed messages naming the program; only a finished
    // run whose outcome failed uses the program's trimmed output as the error, or a generic
    // message when that output is blank.
    switch (outcome.status) {
    case ProgramOutcome::Status::NotStarted:
        return Result::failure(QStringLiteral("无法运行程序“%1”").arg(program));
    case ProgramOutcome::Status::TimedOut:
        return Result::failure(QStringLiteral("程序“%1”没有及时结束").arg(program));
    case ProgramOutcome::Status::Cancelled:
        return Result::failure(QStringLiteral("程序“%1”已被取消").arg(program));
    case ProgramOutcome::Status::Finished:
        break;
    }
    if (!outcome.succeeded())
        return Result::failure(text->trimmed().isEmpty()
                                   ? QStringLiteral("程序“%1”出错").arg(program)
                                   : text->trimmed());
    return Result::success();
}

QString cleanFolder(const QString &folder)
{
    // A relative folder resolves against the current directory, and cleanPath removes "." parts
    // and doubled or trailing separators, so "/opt/app/Database/" and "/opt/app/./Database"
    // compare equal.
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

QString ShareNameAt(const QDateTime &moment)
{
    const double serial = DateTimeText::toSerial(moment);
    // Example: a serial of 37500.123456789 prints as "37500.123456789", and its first 11
    // characters give the share name "37500.12345$".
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
    // Passing an empty function returns later runs to the real programs.
    toolRunner() = std::move(runner);
}

ToolRun::ToolRun(int timeoutMilliseconds, QObject *parent)
    : QObject(parent)
    , m_program(new OutsideProgram(this))
{
    m_program->setTimeout(timeoutMilliseconds);
    m_program->setMergedChannels(true);
    // A cancelled outcome is dropped and leaves m_running as cancel() set it; every other outcome
    // clears the running flag, records whether the time ran out, and reports once.
    connect(m_program, &OutsideProgram::finished, this, [this](const ProgramOutcome &outcome) {
        if (outcome.status == ProgramOutcome::Status::Cancelled)
            return;
        m_running = false;
        m_timedOut = outcome.status == ProgramOutcome::Status::TimedOut;
        QString output;
        const Result result = toolResult(m_name, outcome, &output);
        emit finished(result, output);
    });
}

void ToolRun::start(const QString &program, const QStringList &arguments)
{
    // Cancelling first means a run still under way can never report after this start.
    cancel();
    m_name = programName(program);
    m_running = true;
    m_timedOut = false;
    if (!toolRunner()) {
        m_program->start(program, arguments);
        return;
    }
    // The generation is captured now and compared when the queued call runs; cancel() or a later
    // start() increments it, so only the latest uncancelled request answers.
    const int generation = m_generation;
    QTimer::singleShot(0, this, [this, generation, program, arguments] {
        if (generation != m_generation || !toolRunner())
            return;
        QString output;
        const Result result = toolRunner()(program, arguments, &output);
        m_running = false;
        emit finished(result, output);
    });
}

void ToolRun::cancel()
{
    ++m_generation;
    m_running = false;
    m_program->cancel();
}

FolderShare::FolderShare(QObject *parent)
    : QObject(parent)
    , m_run(new ToolRun(TimeoutMilliseconds, this))
{
    connect(m_run, &ToolRun::finished, this,
            [this](const Result &result, const QString &) { emit finished(result); });
}

// After the folder come an empty comment, an access list giving full control, and guests refused;
// the run is bounded by FolderShare's 20 seconds.
void FolderShare::start(const QString &shareName, const QString &folder)
{
    // S-1-1-0 is "Everyone" by its SID: naming it needs no running smbd.
    m_run->start(QStringLiteral("net"),
                 {QStringLiteral("usershare"), QStringLiteral("add"), shareName, folder, QString(),
                  QStringLiteral("S-1-1-0:F"), QStringLiteral("guest_ok=n")});
}

void FolderShare::cancel()
{
    m_run->cancel();
}

bool FolderShare::isRunning() const
{
    return m_run->isRunning();
}

QStringList ParseUsershareInfo(const QString &text)
{
    QStringList folders;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        // Only "path=" lines count, matched without letter case; "path=/srv/data" yields
        // "/srv/data", with the rest of the line kept as it stands.
        if (trimmed.startsWith(QLatin1String("path="), Qt::CaseInsensitive))
            folders.append(trimmed.mid(5));
    }
    return folders;
}

bool IsFolderListed(const QString &folder, const QString &usershareInfo)
{
    const QString wanted = cleanFolder(folder);
    const QStringList shared = ParseUsershareInfo(usershareInfo);
    return std::any_of(shared.begin(), shared.end(),
                       [&](const QString &path) { return cleanFolder(path) == wanted; });
}

NetworkTree ParseSmbTree(const QString &text)
{
    // A group starts at the margin, its computers ("\\NAME" and a comment) one tab
    // in, their shares two tabs in.
    NetworkTree tree;
    // Exactly one tab and two backslashes, then the name up to the first blank or backslash:
    // "\t\\\\PC1   comment" gives "PC1", while share lines, two tabs in, do not match.
    static const QRegularExpression computer(QStringLiteral("^\\t\\\\\\\\([^\\s\\\\]+)"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        // A line that starts with a non-blank is a group; a computer line met before any group is
        // dropped.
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

NetworkBrowse::NetworkBrowse(QObject *parent)
    : QObject(parent)
    , m_run(new ToolRun(TimeoutMilliseconds, this))
{
    connect(m_run, &ToolRun::finished, this, [this](const Result &result, const QString &output) {
        // A failed run gives an empty tree, whatever the tool printed.
        emit finished(result, result ? ParseSmbTree(output) : NetworkTree());
    });
}

void NetworkBrowse::start()
{
    // -N: no password; -S: groups and computers, not their shares.
    m_run->start(QStringLiteral("smbtree"), {QStringLiteral("-N"), QStringLiteral("-S")});
}

void NetworkBrowse::cancel()
{
    m_run->cancel();
}

bool NetworkBrowse::isRunning() const
{
    return m_run->isRunning();
}

OwnShareCheck::OwnShareCheck(int timeoutMilliseconds, QObject *parent)
    : QObject(parent)
    , m_run(new ToolRun(timeoutMilliseconds, this))
{
    // A time-out decides shared; any other failure of net, or a listing without the Database
    // folder, decides not shared.
    connect(m_run, &ToolRun::finished, this, [this](const Result &result, const QString &output) {
        // No net, or usershares switched off: nothing is shared that way.
        decide(m_run->timedOut() || (result && IsFolderListed(DatabaseFolderToShare(), output)));
    });
}

void OwnShareCheck::start()
{
    // Set before either branch, so decide() accepts only the first answer after this start.
    m_active = true;
    if (InstallSettings::value(QStringLiteral("Database"), QStringLiteral("Shared")).trimmed() ==
        QLatin1String("1")) {
        // The setting decides without running net; the queued call keeps decided() out of start()
        // itself.
        QTimer::singleShot(0, this, [this] { decide(true); });
        return;
    }
    m_run->start(QStringLiteral("net"), {QStringLiteral("usershare"), QStringLiteral("info")});
}

void OwnShareCheck::cancel()
{
    m_active = false;
    m_run->cancel();
}

void OwnShareCheck::decide(bool shared)
{
    // After cancel() or a first decision, later answers change nothing, so the shared folder is
    // set at most once per start().
    if (!m_active)
        return;
    m_active = false;
    // An empty folder records that the own database is not shared.
    SharedDatabases::setOwnSharedFolder(shared ? DatabaseFolderToShare() : QString());
    emit decided(shared);
}
