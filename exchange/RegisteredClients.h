#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The registered network clients in RegisterClientInfo.ini beside the program:
// caption (the user name as registered) and share path, in list order.
using RegisteredClient = QPair<QString, QString>; // caption, path
using RegisteredClientList = QList<RegisteredClient>;

QString RegisteredClientsFile();

// Fills the list from the file: entries with an empty caption or path are
// skipped, a caption seen again replaces the earlier path in its place.
// Returns Count as read (0 without a file), -1 when Count is no number.
int ReadRegisteredClients(RegisteredClientList *list);
int ReadRegisteredClients(RegisteredClientList *list, const QString &file);
// Rewrites the file from the list; false when it cannot be written.
bool WriteRegisteredClients(const RegisteredClientList &list);
bool WriteRegisteredClients(const RegisteredClientList &list, const QString &file);

// Sets the caption's path: in its place when the caption is there (exact
// letter case), else appended.
void PutRegisteredClient(RegisteredClientList *list, const QString &caption, const QString &path);
