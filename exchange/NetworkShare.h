#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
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

// Runs a program with its arguments and gives its standard output and error;
// a failure carries the program's own text. Tests put recorded outputs here.
using ToolRunner =
    std::function<Result(const QString &program, const QStringList &arguments, QString *output)>;
void setToolRunner(ToolRunner runner); // empty: the real programs
Result RunTool(const QString &program, const QStringList &arguments, QString *output);

// Shares the folder under the name, readable and writable by every account
// that the share admits, guests refused. The host name is not needed here.
Result ShareDatabaseFolder(const QString &shareName, const QString &folder,
                           const QString &hostName);
// The folders shared as user shares, from the text of `net usershare info`.
QStringList ParseUsershareInfo(const QString &text);
// True when the folder is one of this user's shares.
bool IsFolderShared(const QString &folder);

// The groups (workgroups, domains) and their computers in `smbtree` output.
using NetworkTree = QList<QPair<QString, QStringList>>;
NetworkTree ParseSmbTree(const QString &text);
// Fill the list (cleared first); false when the browse list cannot be read.
bool ListNetworkGroups(QStringList *list);
bool ListGroupComputers(const QString &group, QStringList *list);

// Connections on the own database use the rollback journal while its Database
// folder is shared: as a user share, or by other means named in the
// installation settings ([Database] Shared=1 in Telmar.ini).
void ApplyOwnShareJournalMode();
