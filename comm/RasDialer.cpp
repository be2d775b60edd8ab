/*
 * Drives nmcli for the dial-up dialog. Queries (listing, reading settings, a temporary user-name
 * change) go through one queue on m_query and run one at a time, each followed by its continuation
 * with an NmcliRun. The dial itself runs on m_dial and the connection editor on m_editor, both
 * without a timeout. A dial may write the password into a private temporary file and swap the
 * stored user name; cleanUpDial undoes both when the dial ends or is refused. HangUp brings down a
 * connection dialled here. Results reach the dialog only through signals.
 */
#include "comm/RasDialer.h"

#include "platform/OutsideProgram.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// nmcli's exit code when NetworkManager is not running.
constexpr int NotRunningExitCode = 8;

// Only connections of these types are listed as dial-up entries.
const QStringList DialUpTypes{QStringLiteral("gsm"), QStringLiteral("cdma"),
                              QStringLiteral("pppoe")};

QString nmcliProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("nmcli"));
}

// The reasons are checked in order: a cancel first; then a missing nmcli, or exit code 8, both
// taken as no NetworkManager; then a run that did not finish normally; then `what` followed by
// nmcli's error text, if it gave any.
QString failureText(const QString &what, const NmcliRun &run)
{
    if (run.cancelled)
        return QStringLiteral("已取消。");
    if (!run.found || (run.finished && run.exitCode == NotRunningExitCode))
        return RasDialer::NoNetworkManagerText;
    if (!run.finished)
        return what + QStringLiteral("：NetworkManager 没有响应。");
    return run.error.isEmpty() ? what + QStringLiteral("。")
                               : what + QStringLiteral("：") + run.error;
}

// Connections are named to nmcli by UUID, not by name.
QStringList connectionArguments(const RasEntry &entry)
{
    return {QStringLiteral("uuid"), entry.uuid};
}

} // namespace

// Without nmcli, or after CancelQuery, the continuation is called at once, before query returns,
// with found false or cancelled true; otherwise the query is queued.
void RasDialer::query(const QStringList &arguments, std::function<void(const NmcliRun &)> then)
{
    NmcliRun run;
    run.found = !nmcliProgram().isEmpty();
    run.cancelled = run.found && m_queriesCancelled;
    if (!run.found || run.cancelled) {
        then(run);
        return;
    }
    m_queries.append({arguments, std::move(then)});
    // A call made from the outcome of another starts after that outcome is taken.
    if (!m_query->isRunning() && !m_takingOutcome)
        startNextQuery();
}

// Busy(true) is emitted once, when the queue starts running. The head query stays in the queue
// until it finishes.
void RasDialer::startNextQuery()
{
    if (!m_busy) {
        m_busy = true;
        emit Busy(true);
    }
    m_query->start(nmcliProgram(), m_queries.constFirst().arguments);
}

// The head is removed before its continuation runs. m_takingOutcome holds back any query queued
// from the continuation, and that query is started here afterwards. An empty queue means
// CancelQuery has run, and the outcome is dropped.
void RasDialer::queryFinished(const ProgramOutcome &outcome)
{
    if (m_queries.isEmpty())
        return; // cancelled, and dropped with those after it
    const Query done = m_queries.takeFirst();
    NmcliRun run;
    run.found = true;
    run.cancelled = outcome.status == ProgramOutcome::Status::Cancelled;
    // Only a normal exit counts as finished; a crash or any other status counts as not finished.
    run.finished = outcome.status == ProgramOutcome::Status::Finished && !outcome.crashed;
    run.exitCode = outcome.exitCode;
    run.output = QString::fromUtf8(outcome.output);
    run.error = QString::fromUtf8(outcome.errors).trimmed();
    m_takingOutcome = true;
    done.then(run);
    m_takingOutcome = false;
    if (!m_queries.isEmpty()) {
        startNextQuery();
    } else if (m_busy) {
        m_busy = false;
        emit Busy(false);
    }
}

// Calls whose outcome nobody waits for (the dialer may be going): left to run on their own.
void RasDialer::runNmcliDetached(const QStringList &arguments)
{
    const QString program = nmcliProgram();
    if (program.isEmpty())
        return;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
}

// The queue is cleared before the cancel, so queryFinished finds it empty and drops the cancelled
// run. m_preparingDial is cleared so that a dial waiting on a query no longer counts as dialling.
void RasDialer::CancelQuery()
{
    m_queriesCancelled = true;
    m_queries.clear();
    m_query->cancel();
    m_preparingDial = false;
    if (m_busy) {
        m_busy = false;
        emit Busy(false);
    }
}

const QString RasDialer::NoNetworkManagerText =
    QStringLiteral("没有找到 NetworkManager，无法拨号上网。");

// Splits nmcli's terse output at ':', where a backslash makes the next character literal:
// "My\:Net:1234:pppoe" gives "My:Net", "1234", "pppoe". A trailing lone backslash is kept, and an
// empty line gives one empty field.
QStringList SplitTerseLine(const QString &line)
{
    QStringList fields;
    QString field;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size()) {
            field += line.at(++i);
        } else if (c == u':') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

RasDialer::RasDialer(QObject *parent)
    : QObject(parent)
    , m_query(new OutsideProgram(this))
    , m_dial(new OutsideProgram(this))
    , m_editor(new OutsideProgram(this))
{
    // Only queries time out.
    m_query->setTimeout(QueryTimeoutMilliseconds);
    connect(m_query, &OutsideProgram::finished, this, &RasDialer::queryFinished);
    // A dial ends when NetworkManager says so; the editor when the user closes it.
    m_dial->setTimeout(0);
    connect(m_dial, &OutsideProgram::finished, this, &RasDialer::dialFinished);
    m_editor->setTimeout(0);
    connect(m_editor, &OutsideProgram::finished, this, &RasDialer::editorFinished);
}

// The programs still running are killed with their OutsideProgram and reaped
// later; nothing is reported to an opener that is going too.
RasDialer::~RasDialer()
{
    // Blocked signals keep Busy and DialEnded from reaching an opener that is going, and the
    // cleared queue makes any finishing query be dropped.
    blockSignals(true);
    m_queries.clear();
    HangUp();
}

// Asks for terse, escaped NAME,UUID,TYPE lines. m_entries is rebuilt, and left empty on a failure.
// Lines with fewer than three fields or a type that is not dial-up are skipped.
void RasDialer::ListEntries()
{
    query({QStringLiteral("-t"), QStringLiteral("-e"), QStringLiteral("yes"), QStringLiteral("-f"),
           QStringLiteral("NAME,UUID,TYPE"), QStringLiteral("connection"), QStringLiteral("show")},
          [this](const NmcliRun &run) {
              m_entries.clear();
              QStringList names;
              if (!run.ok()) {
                  emit EntriesListed(
                      Result::failure(failureText(QStringLiteral("读取拨号连接失败"), run)), names);
                  return;
              }
              for (const QString &line : run.output.split(u'\n', Qt::SkipEmptyParts)) {
                  const QStringList fields = SplitTerseLine(line);
                  if (fields.size() < 3 || !DialUpTypes.contains(fields.at(2)))
                      continue;
                  m_entries << RasEntry{fields.at(0), fields.at(1), fields.at(2)};
                  names << fields.at(0);
              }
              emit EntriesListed(Result::success(), names);
          });
}

const RasEntry *RasDialer::findEntry(const QString &name) const
{
    for (const RasEntry &entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Reads "<type>.<setting>", such as "pppoe.username"; "-s" is added so nmcli shows a secret. A
// failed read gives an empty string.
void RasDialer::readSetting(const RasEntry &entry, const QString &setting, bool secret,
                            std::function<void(const QString &)> then)
{
    QStringList arguments{QStringLiteral("-e"), QStringLiteral("yes")};
    if (secret)
        arguments << QStringLiteral("-s");
    arguments << QStringLiteral("-g") << entry.type + u'.' + setting << QStringLiteral("connection")
              << QStringLiteral("show") << connectionArguments(entry);
    query(arguments, [then = std::move(then)](const NmcliRun &run) {
        if (!run.ok()) {
            then({});
            return;
        }
        QString value = run.output;
        if (value.endsWith(u'\n'))
            value.chop(1);
        // Splitting and joining with ':' removes nmcli's escapes, so "a\:b" becomes "a:b".
        then(SplitTerseLine(value).join(u':'));
    });
}

// The names are cleared at once. An unknown name emits EntryRead straight away; a known one reads
// the user name, then the password, and emits EntryRead after the password.
void RasDialer::SetEntryName(const QString &name)
{
    const RasEntry *entry = findEntry(name);
    m_entry = entry ? *entry : RasEntry{};
    m_userName.clear();
    m_password.clear();
    if (!entry) {
        emit EntryRead();
        return;
    }
    // An entry chosen meanwhile makes these readings stale.
    const QString uuid = m_entry.uuid;
    readSetting(m_entry, QStringLiteral("username"), false, [this, uuid](const QString &userName) {
        if (m_entry.uuid != uuid)
            return;
        m_userName = userName;
        readSetting(m_entry, QStringLiteral("password"), true,
                    [this, uuid](const QString &password) {
                        if (m_entry.uuid != uuid)
                            return;
                        m_password = password;
                        emit EntryRead();
                    });
    });
}

// A chosen entry is needed. The editor is started only if it is not already running; its result
// comes through EntryEdited.
Result RasDialer::EditEntry()
{
    if (m_entry.uuid.isEmpty())
        return Result::failure(QStringLiteral("请先选择一个拨号连接。"));
    const QString editor = QStandardPaths::findExecutable(QStringLiteral("nm-connection-editor"));
    if (editor.isEmpty())
        return Result::failure(
            QStringLiteral("没有找到 NetworkManager 的连接编辑器（nm-connection-editor），"
                           "无法编辑连接属性。"));
    if (!m_editor->isRunning())
        m_editor->start(editor, {QStringLiteral("--edit=") + m_entry.uuid});
    return Result::success();
}

// A cancelled editor reports nothing. A failure that is not a start failure carries the editor's
// error text when it gave one.
void RasDialer::editorFinished(const ProgramOutcome &outcome)
{
    if (outcome.status == ProgramOutcome::Status::Cancelled)
        return;
    if (outcome.status == ProgramOutcome::Status::NotStarted) {
        emit EntryEdited(Result::failure(QStringLiteral("无法启动 nm-connection-editor。")));
        return;
    }
    if (outcome.succeeded()) {
        emit EntryEdited(Result::success());
        return;
    }
    const QString error = QString::fromUtf8(outcome.errors).trimmed();
    emit EntryEdited(
        Result::failure(QStringLiteral("编辑连接属性失败") +
                        (error.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + error)));
}

// Checked in order: a dial already under way, nmcli, then the entry. The dial itself, or the
// user-name change before it, runs after this returns; success here only means it was started.
Result RasDialer::Dial(const QString &entryName, const QString &userName, const QString &password)
{
    if (IsDialling())
        return Result::failure(QStringLiteral("正在拨号，请稍候。"));
    if (nmcliProgram().isEmpty())
        return Result::failure(NoNetworkManagerText);
    const RasEntry *found = findEntry(entryName);
    if (!found)
        return Result::failure(QStringLiteral("没有找到拨号连接“") + entryName +
                               QStringLiteral("”。"));
    const RasEntry entry = *found;
    const QString secretKey = entry.type + QStringLiteral(".password");

    QStringList arguments{QStringLiteral("connection"), QStringLiteral("up")};
    arguments << connectionArguments(entry);
    // Without a password, no passwd-file is passed to nmcli.
    if (!password.isEmpty()) {
        // nmcli reads a passwd-file line as "setting.property:value" up to the line's end.
        if (password.contains(u'\n') || password.contains(u'\r'))
            return Result::failure(QStringLiteral("登录口令不能包含换行。"));
        // A new folder for each dial; assigning it deletes any earlier one with its file.
        m_secretFolder = std::make_unique<QTemporaryDir>();
        if (!m_secretFolder->isValid()) {
            m_secretFolder.reset();
            return Result::failure(QStringLiteral("无法建立临时文件夹，不能拨号。"));
        }
        QFile::setPermissions(m_secretFolder->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile file(m_secretFolder->filePath(QStringLiteral("passwd")));
        // The folder and the file are readable by the owner only, and NewOnly fails if the file
        // already exists. The line reads, for example, "pppoe.password:" followed by the password
        // and a newline.
        const bool written = file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                                       QFile::ReadOwner | QFile::WriteOwner) &&
                             file.write((secretKey + u':' + password + u'\n').toUtf8()) > 0 &&
                             file.flush();
        file.close();
        if (!written) {
            m_secretFolder.reset();
            return Result::failure(QStringLiteral("无法写入临时口令文件，不能拨号。"));
        }
        arguments << QStringLiteral("passwd-file") << file.fileName();
    }

    // The typed user name serves this dial only.
    m_preparingDial = true;
    // For the chosen entry the stored user name has already been read; for any other entry it is
    // read first.
    if (entry.uuid == m_entry.uuid) {
        setUserNameAndDial(entry, userName, m_userName, arguments);
    } else {
        readSetting(entry, QStringLiteral("username"), false,
                    [this, entry, userName, arguments](const QString &stored) {
                        setUserNameAndDial(entry, userName, stored, arguments);
                    });
    }
    return Result::success();
}

void RasDialer::setUserNameAndDial(const RasEntry &entry, const QString &userName,
                                   const QString &storedUserName, const QStringList &arguments)
{
    // A user name equal to the stored one dials directly. Otherwise the name is changed with
    // --temporary, and the old one is kept so that cleanUpDial can restore it.
    if (userName == storedUserName) {
        startDial(entry, arguments);
        return;
    }
    query({QStringLiteral("connection"), QStringLiteral("modify"), QStringLiteral("--temporary"),
           QStringLiteral("uuid"), entry.uuid, entry.type + QStringLiteral(".username"), userName},
          [this, entry, storedUserName, arguments](const NmcliRun &modified) {
              if (!modified.ok()) {
                  refuseDial(failureText(QStringLiteral("设置用户名失败"), modified));
                  return;
              }
              m_userNameSwapped = true;
              m_restoreUserName = storedUserName;
              startDial(entry, arguments);
          });
}

// m_dialled is set before the start, so cleanUpDial and HangUp know which connection is meant.
void RasDialer::startDial(const RasEntry &entry, const QStringList &arguments)
{
    m_preparingDial = false;
    m_dialled = entry;
    emit StateChanged(QStringLiteral("正在拨号连接“") + entry.name +
                      QStringLiteral("”，请稍候 ......"));
    m_dial->start(nmcliProgram(), arguments);
}

// Called when a dial cannot start: the temporary file and the user-name swap are undone, and
// nothing counts as dialled.
void RasDialer::refuseDial(const QString &text)
{
    m_preparingDial = false;
    cleanUpDial();
    m_dialled = {};
    emit DialRefused(text);
}

// The preparation counts as dialling too, so Dial refuses a second dial while a user-name read or
// change is still pending.
bool RasDialer::IsDialling() const
{
    return m_preparingDial || m_dial->isRunning();
}

// A cancel comes from HangUp, which has already cleaned up. A dial that could not start is
// refused. Otherwise the dial is cleaned up and DialEnded reports the result. m_dialled is kept on
// success so that HangUp can later bring the connection down.
void RasDialer::dialFinished(const ProgramOutcome &outcome)
{
    if (outcome.status == ProgramOutcome::Status::Cancelled)
        return; // hung up
    if (outcome.status == ProgramOutcome::Status::NotStarted) {
        refuseDial(NoNetworkManagerText);
        return;
    }
    const bool connected = outcome.succeeded();
    const QString error = QString::fromUtf8(outcome.errors).trimmed();
    cleanUpDial();
    // The name is copied before m_dialled may be reset, because the message still needs it.
    const QString name = m_dialled.name;
    if (!connected)
        m_dialled = {};
    emit DialEnded(connected, connected ? QStringLiteral("已连接到“") + name + QStringLiteral("”。")
                                        : QStringLiteral("拨号失败") +
                                              (error.isEmpty() ? QStringLiteral("。")
                                                               : QStringLiteral("：") + error));
}

// The secret file goes and the stored user name comes back as soon as the dial has ended.
void RasDialer::cleanUpDial()
{
    // Deleting the folder removes the password file. The old user name is restored by a detached
    // nmcli run, again with --temporary.
    m_secretFolder.reset();
    if (m_userNameSwapped) {
        m_userNameSwapped = false;
        runNmcliDetached({QStringLiteral("connection"), QStringLiteral("modify"),
                          QStringLiteral("--temporary"), QStringLiteral("uuid"), m_dialled.uuid,
                          m_dialled.type + QStringLiteral(".username"), m_restoreUserName});
    }
}

// A running dial is cancelled and cleaned up. Then a connection dialled here is brought down by a
// detached nmcli run, and m_dialled is cleared, so a second call does nothing.
void RasDialer::HangUp()
{
    if (m_dial->isRunning()) {
        m_dial->cancel();
        cleanUpDial();
    }
    if (m_dialled.uuid.isEmpty())
        return;
    runNmcliDetached({QStringLiteral("connection"), QStringLiteral("down"), QStringLiteral("uuid"),
                      m_dialled.uuid});
    m_dialled = {};
}
