#pragma once

#include "platform/Result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class OutsideProgram;
class QProcess;
class QTemporaryDir;

// One dial-up entry of NetworkManager: a mobile-broadband or PPPoE connection.
struct RasEntry
{
    QString name;
    QString uuid;
    QString type; // "gsm", "cdma" or "pppoe": also the stem of its secret settings
};

// One finished (or not) call of nmcli.
struct NmcliRun
{
    bool found = false;
    bool finished = false;
    bool cancelled = false;
    int exitCode = -1;
    QString output;
    QString error;

    bool ok() const { return finished && exitCode == 0; }
};

// The fields of one line of nmcli's terse output ("\:" and "\\" unescaped).
QStringList SplitTerseLine(const QString &line);

// The dial-up entries of NetworkManager through its command-line client: the
// entries and their stored user names and passwords are read with nmcli, a dial
// runs `nmcli connection up` in the background. The password never travels as
// an argument: it goes through a passwd-file readable only by the user, in a
// private folder that is removed as soon as the dial has ended. A user name
// typed for one dial is set with a temporary modification and set back after,
// so the stored entry is never written. Whatever this dialer connected is hung
// up when it is destroyed. Each nmcli call is bounded and waited for with the
// event loop turning (Busy brackets it); CancelQuery ends the one under way.
class RasDialer : public QObject
{
    Q_OBJECT
public:
    explicit RasDialer(QObject *parent = nullptr);
    ~RasDialer() override;

    static const QString NoNetworkManagerText;
    static constexpr int QueryTimeoutMilliseconds = 15000;

    // Reads the dial-up entries; their names in NetworkManager's order.
    Result ListEntries(QStringList &names);
    // Chooses the entry by name and reads its stored user name and password;
    // an unknown name leaves both empty.
    void SetEntryName(const QString &name);
    QString EntryName() const { return m_entry.name; }
    QString UserName() const { return m_userName; }
    QString Password() const { return m_password; }

    // Opens NetworkManager's editor on the current entry; EntryEdited follows when it exits.
    Result EditEntry();
    // Dials the entry in the background; StateChanged and DialEnded report it.
    Result Dial(const QString &entryName, const QString &userName, const QString &password);
    bool IsDialling() const;
    // Ends a dial under way and hangs up what this dialer connected.
    void HangUp();
    // Ends the query under way and refuses those after it: the dialog is closing.
    void CancelQuery();
    bool IsQuerying() const;

signals:
    void Busy(bool querying);
    void StateChanged(const QString &text);
    void DialEnded(bool connected, const QString &text);
    void EntryEdited(const Result &result);

private:
    const RasEntry *findEntry(const QString &name) const;
    QString readSetting(const RasEntry &entry, const QString &setting, bool secret);
    NmcliRun runNmcli(const QStringList &arguments);
    void runNmcliDetached(const QStringList &arguments);
    void dialFinished();
    void cleanUpDial(bool detached);

    QList<RasEntry> m_entries;
    RasEntry m_entry;
    QString m_userName;
    QString m_password;

    OutsideProgram *m_query;
    bool m_queriesCancelled = false;
    QProcess *m_dial = nullptr;
    QProcess *m_editor = nullptr;
    std::unique_ptr<QTemporaryDir> m_secretFolder;
    RasEntry m_dialled;        // the entry dialled from here, until hung up
    QString m_restoreUserName; // the stored user name while a typed one is in use
    bool m_userNameSwapped = false;
};
