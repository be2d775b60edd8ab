#pragma once

#include "platform/Result.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class OutsideProgram;
class QTemporaryDir;
struct ProgramOutcome;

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
// up when it is destroyed. Every nmcli call is driven by its signals, one after
// the other, and bounded (Busy brackets them); nothing waits for a program, not
// even the destructor, which leaves a killed one to be reaped. CancelQuery ends
// the call under way and drops those after it.
class RasDialer : public QObject
{
    Q_OBJECT
public:
    explicit RasDialer(QObject *parent = nullptr);
    ~RasDialer() override;

    static const QString NoNetworkManagerText;
    static constexpr int QueryTimeoutMilliseconds = 15000;

    // Reads the dial-up entries: EntriesListed follows with their names in
    // NetworkManager's order.
    void ListEntries();
    // Chooses the entry by name and reads its stored user name and password:
    // EntryRead follows. An unknown name leaves both empty.
    void SetEntryName(const QString &name);
    QString EntryName() const { return m_entry.name; }
    QString UserName() const { return m_userName; }
    QString Password() const { return m_password; }

    // Opens NetworkManager's editor on the current entry; EntryEdited follows when
    // it exits or could not start.
    Result EditEntry();
    // Dials the entry in the background. What is refused at once is returned;
    // DialRefused follows a refusal before the dial (the user name could not be
    // set, nmcli did not start), StateChanged and DialEnded report the dial.
    Result Dial(const QString &entryName, const QString &userName, const QString &password);
    bool IsDialling() const;
    // Ends a dial under way and hangs up what this dialer connected.
    void HangUp();
    // Ends the query under way and refuses those after it: the dialog is closing.
    void CancelQuery();
    bool IsQuerying() const { return m_busy; }

signals:
    void Busy(bool querying);
    void EntriesListed(const Result &result, const QStringList &names);
    void EntryRead();
    void StateChanged(const QString &text);
    void DialRefused(const QString &text);
    void DialEnded(bool connected, const QString &text);
    void EntryEdited(const Result &result);

private:
    struct Query
    {
        QStringList arguments;
        std::function<void(const NmcliRun &)> then;
    };

    const RasEntry *findEntry(const QString &name) const;
    void readSetting(const RasEntry &entry, const QString &setting, bool secret,
                     std::function<void(const QString &)> then);
    // Runs nmcli after the calls before it, then `then` with its outcome.
    void query(const QStringList &arguments, std::function<void(const NmcliRun &)> then);
    void startNextQuery();
    void queryFinished(const ProgramOutcome &outcome);
    void runNmcliDetached(const QStringList &arguments);
    void setUserNameAndDial(const RasEntry &entry, const QString &userName,
                            const QString &storedUserName, const QStringList &arguments);
    void startDial(const RasEntry &entry, const QStringList &arguments);
    void refuseDial(const QString &text);
    void dialFinished(const ProgramOutcome &outcome);
    void editorFinished(const ProgramOutcome &outcome);
    void cleanUpDial();

    QList<RasEntry> m_entries;
    RasEntry m_entry;
    QString m_userName;
    QString m_password;

    OutsideProgram *m_query;
    QList<Query> m_queries; // the first one runs
    bool m_busy = false;
    bool m_takingOutcome = false;
    bool m_queriesCancelled = false;
    OutsideProgram *m_dial;
    OutsideProgram *m_editor;
    bool m_preparingDial = false;
    std::unique_ptr<QTemporaryDir> m_secretFolder;
    RasEntry m_dialled;        // the entry dialled from here, until hung up
    QString m_restoreUserName; // the stored user name while a typed one is in use
    bool m_userNameSwapped = false;
};
