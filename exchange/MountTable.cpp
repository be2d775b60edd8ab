/*
 * Finds where a registered Windows-style share is mounted locally by parsing the kernel mount
 * table. Each line is split into fields and its octal escapes are undone. The last entry whose
 * root is the whole file system and whose source matches the share gives the folder.
 * ClientDatabaseFile builds the client's database path in that folder, or fails with a message
 * saying which share to mount.
 */
#include "exchange/MountTable.h"

#include "platform/SharedDatabases.h"

#include <QDir>
#include <QFile>

namespace {

QString &mountTableFile()
{
    // Empty until a test sets another table file.
    static QString file;
    return file;
}

// mountinfo writes blank, tab, newline and backslash as \ and three octal digits.
QString unescape(const QString &field)
{
    QByteArray bytes = field.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (int i = 0; i < bytes.size(); ++i) {
        // i + 3 < size ensures three bytes follow the backslash. Working on UTF-8 bytes lets
        // multi-byte names pass through unchanged. "/mnt/a\040b" becomes "/mnt/a b", while "\09x"
        // fails the octal parse and is copied as it is.
        if (bytes.at(i) == '\\' && i + 3 < bytes.size()) {
            const QByteArray digits = bytes.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(bytes.at(i));
    }
    return QString::fromUtf8(out);
}

// "\\host\share" or "//host/share" as "//host/share", without a trailing slash.
QString shareKey(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

} // namespace

QList<MountEntry> ParseMountInfo(const QString &text)
{
    QList<MountEntry> entries;
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // id, parent, device, root, mount point, options, optional fields, "-",
        // file system type, source, super options.
        const qsizetype separator = fields.indexOf(QStringLiteral("-"), 6);
        if (fields.size() < 6 || separator < 0 || separator + 2 >= fields.size())
            continue;
        entries.append({unescape(fields.at(3)), unescape(fields.at(4)),
                        unescape(fields.at(separator + 1)), unescape(fields.at(separator + 2))});
    }
    return entries;
}

QString MountedShareFolder(const QString &sharePath, const QString &mountInfoText)
{
    const QString wanted = shareKey(sharePath);
    // Exactly three slashes keeps only host and share: "//host/share" passes, while "//host" and
    // "//host/share/sub" return empty.
    if (!wanted.startsWith(QLatin1String("//")) || wanted.count(QLatin1Char('/')) != 3)
        return {};
    QString folder;
    // The last mount of the share is the one on top.
    for (const MountEntry &entry : ParseMountInfo(mountInfoText)) {
        // Root "/" selects a mount of the whole share, not of a subfolder of it.
        if (entry.root == QLatin1String("/") &&
            shareKey(entry.source).compare(wanted, Qt::CaseInsensitive) == 0)
            folder = entry.mountPoint;
    }
    return folder;
}

QString MountedShareFolder(const QString &sharePath)
{
    const QString path =
        mountTableFile().isEmpty() ? QStringLiteral("/proc/self/mountinfo") : mountTableFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The kernel's file reports size 0: read to its end.
    return MountedShareFolder(sharePath, QString::fromUtf8(file.readAll()));
}

void setMountTableFile(const QString &path)
{
    mountTableFile() = path;
}

Result ClientDatabaseFile(const QString &sharePath, QString *file)
{
    const QString folder = MountedShareFolder(sharePath);
    // The message names the share both as registered and in the slash form used to mount it; *file
    // is set only on success.
    if (folder.isEmpty()) {
        QString unixForm = sharePath;
        unixForm.replace(QLatin1Char('\\'), QLatin1Char('/'));
        return Result::failure(
            QStringLiteral("共享“%1”没有挂载到本机，无法打开这个客户端的商务数据。"
                           "请先挂载共享 %2（例如挂载到 /mnt 下的一个文件夹）后重试.....")
                .arg(sharePath, unixForm));
    }
    SharedDatabases::addClientFolder(folder);
    *file = QDir(folder).filePath(QStringLiteral("Telmar.mdb"));
    return Result::success();
}
