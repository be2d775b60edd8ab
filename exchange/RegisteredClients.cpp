/*
 * Keeps the registered clients in an INI file beside the program: a ClientList section with Count,
 * and sections Client0, Client1 and so on, each holding Caption and Path. Writing rebuilds the
 * whole file from the list, numbering from 0 in list order. Reading bounds its loop by the highest
 * numbered section present and merges repeated captions through PutRegisteredClient.
 */
#include "exchange/RegisteredClients.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"

#include <QFile>

#include <algorithm>

namespace {
const QString ListSection = QStringLiteral("ClientList");
const QString CountKey = QStringLiteral("Count");
const QString CaptionKey = QStringLiteral("Caption");
const QString PathKey = QStringLiteral("Path");

QString clientSection(int index)
{
    return QStringLiteral("Client") + QString::number(index);
}
} // namespace

QString RegisteredClientsFile()
{
    return ProgramFolder::file(QStringLiteral("RegisterClientInfo.ini"));
}

void PutRegisteredClient(RegisteredClientList *list, const QString &caption, const QString &path)
{
    // This is a linear search with an exact, case-sensitive compare. The first match is updated
    // where it stands, so its position in the list is kept.
    for (RegisteredClient &client : *list) {
        if (client.first == caption) {
            client.second = path;
            return;
        }
    }
    list->append({caption, path});
}

int ReadRegisteredClients(RegisteredClientList *list)
{
    return ReadRegisteredClients(list, RegisteredClientsFile());
}

int ReadRegisteredClients(RegisteredClientList *list, const QString &file)
{
    list->clear();
    IniFile ini;
    if (!ini.load(file))
        return 0;
    // A missing Count reads as "0", and surrounding spaces are trimmed, so " 3 " gives 3. "abc"
    // gives -1, with the list already cleared.
    bool numeric = false;
    const int count =
        ini.value(ListSection, CountKey, QStringLiteral("0")).trimmed().toInt(&numeric);
    if (!numeric)
        return -1;
    // A damaged Count must not make the reading run for ever: no section lies
    // beyond the highest numbered one.
    int highest = -1;
    // Only names beginning with Client whose remainder is a number count, for example Client12, in
    // any letter case. With Count=1000000 and only Client0 and Client2 present, highest is 2 and
    // the loop stops after i=2.
    for (const QString &section : ini.sections()) {
        if (section.startsWith(QLatin1String("Client"), Qt::CaseInsensitive)) {
            bool isIndex = false;
            const int index = section.mid(6).toInt(&isIndex);
            if (isIndex)
                highest = std::max(highest, index);
        }
    }
    // A negative Count reads nothing but is still returned as it was read.
    for (int i = 0; i < count && i <= highest; ++i) {
        const QString caption = ini.value(clientSection(i), CaptionKey);
        const QString path = ini.value(clientSection(i), PathKey);
        if (!caption.isEmpty() && !path.isEmpty())
            PutRegisteredClient(list, caption, path);
    }
    return count;
}

bool WriteRegisteredClients(const RegisteredClientList &list)
{
    return WriteRegisteredClients(list, RegisteredClientsFile());
}

bool WriteRegisteredClients(const RegisteredClientList &list, const QString &file)
{
    IniFile ini;
    ini.setValue(ListSection, CountKey, QString::number(list.size()));
    for (int i = 0; i < list.size(); ++i) {
        ini.setValue(clientSection(i), CaptionKey, list.at(i).first);
        ini.setValue(clientSection(i), PathKey, list.at(i).second);
    }
    // The old file is removed before saving. If the save then fails, no file remains, and that
    // reads back later as an empty list.
    QFile::remove(file);
    return ini.save(file);
}
