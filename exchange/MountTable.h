#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

// Where another machine's share is mounted here: a registered "\\host\share"
// is opened in the folder where "//host/share" is mounted (letter case ignored),
// as the kernel's mount table lists it.
struct MountEntry
{
    QString root; // the folder of the mounted file system seen at the mount point
    QString mountPoint;
    QString fsType;
    QString source;
};

// The lines of /proc/self/mountinfo, their octal escapes undone.
QList<MountEntry> ParseMountInfo(const QString &text);
// The mount point of the whole share in the table's text; empty when it is not mounted.
QString MountedShareFolder(const QString &sharePath, const QString &mountInfoText);
// The same on the mount table file (/proc/self/mountinfo unless a test set another).
QString MountedShareFolder(const QString &sharePath);
void setMountTableFile(const QString &path); // empty: /proc/self/mountinfo

// The main database of a registered client: Telmar.mdb in the folder where its
// share is mounted, which is then opened with the rollback journal. Fails with a
// message naming the share to mount.
Result ClientDatabaseFile(const QString &sharePath, QString *file);
