#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

// The share of the own Database folder for another machine, the registration
// message that names it, and the browsing of the network. Samba user shares
// (`net usershare`) stand in for the system's shares, `smbtree` for its browse list.

// The hidden share name for a moment: the first 11 characters of its date serial
// (15 significant digits, "." as separator) and "$".
QString ShareNameAt(const QDateTime &moment);
// "\\" + host + "\" + share name.
QString SharePath(const QString &hostName, const QString &shareName);
// The user name as typed, a TAB and the share path, in GBK, without terminator.
QByteArray RegistrationMessage(const QString &userName, const QString &sharePath);
// The program folder followed by "Database", without a trailing separator.
QString DatabaseFolderToShare();

class OutsideProgram;

// Runs a program with its arguments and gives its standard output and error;
// a failure carries the program's own text. Tests put recorded outputs here.
using ToolRunner =
    std::function<Result(const QString &program, const QStringList &arguments, QString *output)>;
void setToolRunner(ToolRunner runner); // empty: the real programs

// One run of a tool in the background, bounded; finished() reports it unless it
// was cancelled (or the object went first). A tool runner set for tests answers
// in its place, as soon as the event loop turns.
class ToolRun : public QObject
{
    Q_OBJECT
public:
    explicit ToolRun(int timeoutMilliseconds, QObject *parent = nullptr);

    void start(const QString &program, const QStringList &arguments);
    void cancel();
    bool isRunning() const { return m_running; }
    // Whether the run that just finished ran out its time.
    bool timedOut() const { return m_timedOut; }

signals:
    void finished(const Result &result, const QString &output);

private:
    OutsideProgram *m_program;
    QString m_name;
    bool m_running = false;
    bool m_timedOut = false;
    int m_generation = 0; // a cancelled answer of the tests' runner is dropped
};

// Shares the folder under the name in the background, readable and writable by
// every account that the share admits, guests refused; finished() reports it.
class FolderShare : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutMilliseconds = 20000;
    explicit FolderShare(QObject *parent = nullptr);

    void start(const QString &shareName, const QString &folder);
    void cancel();
    bool isRunning() const;

signals:
    void finished(const Result &result);

private:
    ToolRun *m_run;
};
// The folders shared as user shares, from the text of `net usershare info`.
QStringList ParseUsershareInfo(const QString &text);
// True when the folder is one of the shares that text lists.
bool IsFolderListed(const QString &folder, const QString &usershareInfo);

// The groups (workgroups, domains) and their computers in `smbtree` output.
using NetworkTree = QList<QPair<QString, QStringList>>;
NetworkTree ParseSmbTree(const QString &text);
// Reads the browse list in the background: `smbtree` once, for groups and computers.
class NetworkBrowse : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutMilliseconds = 20000;
    explicit NetworkBrowse(QObject *parent = nullptr);

    void start();
    void cancel();
    bool isRunning() const;

signals:
    // On failure the tree is empty and the result names the cause.
    void finished(const Result &result, const NetworkTree &tree);

private:
    ToolRun *m_run;
};

// Connections on the own database use the rollback journal while its Database
// folder is shared: as a user share, or by other means named in the
// installation settings ([Database] Shared=1 in Telmar.ini). The check runs
// `net usershare info` in the background; an answer that does not come within
// the bound counts as shared, the mode that is safe either way. decided()
// follows once the mode is set for the connections to come.
class OwnShareCheck : public QObject
{
    Q_OBJECT
public:
    static constexpr int TimeoutMilliseconds = 3000;
    explicit OwnShareCheck(int timeoutMilliseconds = TimeoutMilliseconds,
                           QObject *parent = nullptr);

    void start();
    void cancel();

signals:
    void decided(bool shared);

private:
    void decide(bool shared);

    ToolRun *m_run;
    bool m_active = false;
};
