#include "comm/RasDialer.h"

#include "platform/OutsideProgram.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// nmcli's exit code when NetworkManager is not running.
constexpr int NotRunningExitCode = 8;

const QStringList DialUpTypes{QStringLiteral("gsm"), QStringLiteral("cdma"),
                              QStringLiteral("pppoe")};

QString nmcliProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("nmcli"));
}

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

QStringList connectionArguments(const RasEntry &entry)
{
    return {QStringLiteral("uuid"), entry.uuid};
}

} // namespace

NmcliRun RasDialer::runNmcli(const QStringList &arguments)
{
    NmcliRun run;
    const QString program = nmcliProgram();
    if (program.isEmpty())
        return run;
    run.found = true;
    if (m_queriesCancelled) {
        run.cancelled = true;
        return run;
    }
    emit Busy(true);
    const ProgramOutcome outcome = m_query->run(program, arguments);
    emit Busy(false);
    run.cancelled = outcome.status == ProgramOutcome::Status::Cancelled;
    run.finished = outcome.status == ProgramOutcome::Status::Finished && !outcome.crashed;
    run.exitCode = outcome.exitCode;
    run.output = QString::fromUtf8(outcome.output);
    run.error = QString::fromUtf8(outcome.errors).trimmed();
    return run;
}

// While the dialer goes no event loop may turn: these calls are left to run on their own.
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

void RasDialer::CancelQuery()
{
    m_queriesCancelled = true;
    m_query->cancel();
}

bool RasDialer::IsQuerying() const
{
    return m_query->isRunning();
}

const QString RasDialer::NoNetworkManagerText =
    QStringLiteral("没有找到 NetworkManager，无法拨号上网。");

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
{
    m_query->setTimeout(QueryTimeoutMilliseconds);
}

RasDialer::~RasDialer()
{
    m_query->cancel();
    HangUp();
    if (m_editor) {
        m_editor->disconnect(this);
        m_editor->kill();
        m_editor->waitForFinished();
    }
}

Result RasDialer::ListEntries(QStringList &names)
{
    names.clear();
    m_entries.clear();
    const NmcliRun run = runNmcli(
        {QStringLiteral("-t"), QStringLiteral("-e"), QStringLiteral("yes"), QStringLiteral("-f"),
         QStringLiteral("NAME,UUID,TYPE"), QStringLiteral("connection"), QStringLiteral("show")});
    if (!run.ok())
        return Result::failure(failureText(QStringLiteral("读取拨号连接失败"), run));
    for (const QString &line : run.output.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = SplitTerseLine(line);
        if (fields.size() < 3 || !DialUpTypes.contains(fields.at(2)))
            continue;
        m_entries << RasEntry{fields.at(0), fields.at(1), fields.at(2)};
        names << fields.at(0);
    }
    return Result::success();
}

const RasEntry *RasDialer::findEntry(const QString &name) const
{
    for (const RasEntry &entry : m_entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

QString RasDialer::readSetting(const RasEntry &entry, const QString &setting, bool secret)
{
    QStringList arguments{QStringLiteral("-e"), QStringLiteral("yes")};
    if (secret)
        arguments << QStringLiteral("-s");
    arguments << QStringLiteral("-g") << entry.type + u'.' + setting << QStringLiteral("connection")
              << QStringLiteral("show") << connectionArguments(entry);
    const NmcliRun run = runNmcli(arguments);
    if (!run.ok())
        return {};
    QString value = run.output;
    if (value.endsWith(u'\n'))
        value.chop(1);
    return SplitTerseLine(value).join(u':');
}

void RasDialer::SetEntryName(const QString &name)
{
    const RasEntry *entry = findEntry(name);
    m_entry = entry ? *entry : RasEntry{};
    m_userName.clear();
    m_password.clear();
    if (!entry)
        return;
    m_userName = readSetting(m_entry, QStringLiteral("username"), false);
    m_password = readSetting(m_entry, QStringLiteral("password"), true);
}

Result RasDialer::EditEntry()
{
    if (m_entry.uuid.isEmpty())
        return Result::failure(QStringLiteral("请先选择一个拨号连接。"));
    const QString editor = QStandardPaths::findExecutable(QStringLiteral("nm-connection-editor"));
    if (editor.isEmpty())
        return Result::failure(
            QStringLiteral("没有找到 NetworkManager 的连接编辑器（nm-connection-editor），"
                           "无法编辑连接属性。"));
    if (m_editor)
        return Result::success();
    m_editor = new QProcess(this);
    connect(m_editor, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        const QString error = QString::fromUtf8(m_editor->readAllStandardError()).trimmed();
        m_editor->deleteLater();
        m_editor = nullptr;
        if (status == QProcess::NormalExit && exitCode == 0)
            emit EntryEdited(Result::success());
        else
            emit EntryEdited(Result::failure(
                QStringLiteral("编辑连接属性失败") +
                (error.isEmpty() ? QStringLiteral("。") : QStringLiteral("：") + error)));
    });
    m_editor->setProcessChannelMode(QProcess::SeparateChannels);
    m_editor->start(editor, {QStringLiteral("--edit=") + m_entry.uuid});
    if (!m_editor->waitForStarted()) {
        m_editor->deleteLater();
        m_editor = nullptr;
        return Result::failure(QStringLiteral("无法启动 nm-connection-editor。"));
    }
    return Result::success();
}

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
    const QString userKey = entry.type + QStringLiteral(".username");

    QStringList arguments{QStringLiteral("connection"), QStringLiteral("up")};
    arguments << connectionArguments(entry);
    if (!password.isEmpty()) {
        // nmcli reads a passwd-file line as "setting.property:value" up to the line's end.
        if (password.contains(u'\n') || password.contains(u'\r'))
            return Result::failure(QStringLiteral("登录口令不能包含换行。"));
        m_secretFolder = std::make_unique<QTemporaryDir>();
        if (!m_secretFolder->isValid()) {
            m_secretFolder.reset();
            return Result::failure(QStringLiteral("无法建立临时文件夹，不能拨号。"));
        }
        QFile::setPermissions(m_secretFolder->path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile file(m_secretFolder->filePath(QStringLiteral("passwd")));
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
    const QString storedUserName = entry.uuid == m_entry.uuid
                                       ? m_userName
                                       : readSetting(entry, QStringLiteral("username"), false);
    if (userName != storedUserName) {
        const NmcliRun modified = runNmcli({QStringLiteral("connection"), QStringLiteral("modify"),
                                            QStringLiteral("--temporary"), QStringLiteral("uuid"),
                                            entry.uuid, userKey, userName});
        if (!modified.ok()) {
            m_secretFolder.reset();
            return Result::failure(failureText(QStringLiteral("设置用户名失败"), modified));
        }
        m_userNameSwapped = true;
        m_restoreUserName = storedUserName;
    }

    m_dialled = entry;
    m_dial = new QProcess(this);
    connect(m_dial, &QProcess::finished, this, &RasDialer::dialFinished);
    emit StateChanged(QStringLiteral("正在拨号连接“") + entry.name +
                      QStringLiteral("”，请稍候 ......"));
    m_dial->start(nmcliProgram(), arguments);
    if (!m_dial->waitForStarted()) {
        m_dial->deleteLater();
        m_dial = nullptr;
        cleanUpDial(false);
        m_dialled = {};
        return Result::failure(NoNetworkManagerText);
    }
    return Result::success();
}

bool RasDialer::IsDialling() const
{
    return m_dial != nullptr;
}

void RasDialer::dialFinished()
{
    const bool connected = m_dial->exitStatus() == QProcess::NormalExit && m_dial->exitCode() == 0;
    const QString error = QString::fromUtf8(m_dial->readAllStandardError()).trimmed();
    m_dial->deleteLater();
    m_dial = nullptr;
    cleanUpDial(false);
    const QString name = m_dialled.name;
    if (!connected)
        m_dialled = {};
    emit DialEnded(connected, connected ? QStringLiteral("已连接到“") + name + QStringLiteral("”。")
                                        : QStringLiteral("拨号失败") +
                                              (error.isEmpty() ? QStringLiteral("。")
                                                               : QStringLiteral("：") + error));
}

// The secret file goes and the stored user name comes back as soon as the dial has ended.
void RasDialer::cleanUpDial(bool detached)
{
    m_secretFolder.reset();
    if (m_userNameSwapped) {
        m_userNameSwapped = false;
        const QStringList restore{QStringLiteral("connection"),
                                  QStringLiteral("modify"),
                                  QStringLiteral("--temporary"),
                                  QStringLiteral("uuid"),
                                  m_dialled.uuid,
                                  m_dialled.type + QStringLiteral(".username"),
                                  m_restoreUserName};
        if (detached)
            runNmcliDetached(restore);
        else
            runNmcli(restore);
    }
}

void RasDialer::HangUp()
{
    if (m_dial) {
        m_dial->disconnect(this);
        m_dial->kill();
        m_dial->waitForFinished(); // killed: it ends at once
        delete m_dial;
        m_dial = nullptr;
        cleanUpDial(true);
    }
    if (m_dialled.uuid.isEmpty())
        return;
    runNmcliDetached({QStringLiteral("connection"), QStringLiteral("down"), QStringLiteral("uuid"),
                      m_dialled.uuid});
    m_dialled = {};
}
