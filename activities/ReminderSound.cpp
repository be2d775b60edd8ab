/*
 * Replaces the reminder sound, first copying the current file under a backup name made from the
 * time. Both copies go through copyThroughTemporary. It streams the source into a QSaveFile in 64
 * KiB chunks and commits only after every read and write has succeeded, so an early return
 * discards the partial target. Each failure returns a Result whose message carries the path and
 * Qt's error text.
 */
#include "activities/ReminderSound.h"

#include "platform/DateTimeText.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QSaveFile>

namespace {

Result copyThroughTemporary(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Result::failure(
            QStringLiteral("无法读取声音文件“%1”：%2").arg(source, in.errorString()));
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return Result::failure(QStringLiteral("无法写入“%1”：%2").arg(target, out.errorString()));
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = in.read(buffer, sizeof buffer);
        if (read < 0)
            return Result::failure(
                QStringLiteral("无法读取声音文件“%1”：%2").arg(source, in.errorString()));
        if (read == 0)
            break;
        if (out.write(buffer, read) != read)
            return Result::failure(
                QStringLiteral("无法写入“%1”：%2").arg(target, out.errorString()));
    }
    if (!out.commit())
        return Result::failure(QStringLiteral("无法写入“%1”：%2").arg(target, out.errorString()));
    return Result::success();
}

} // namespace

QString ReminderSoundPath()
{
    return ProgramFolder::file(QStringLiteral("Template/Remind.wav"));
}

QString ReminderSoundBackupPath(const QDateTime &now)
{
    const QString serial = QString::number(DateTimeText::toSerial(now), 'g', 15);
    return ProgramFolder::file(QStringLiteral("Template/Remind%1.wav").arg(serial));
}

Result ReplaceReminderSound(const QString &source, const QDateTime &now)
{
    // The chosen file is opened only to check that it can be read, so an unreadable source fails
    // before any backup is written.
    if (QFile chosen(source); !chosen.open(QIODevice::ReadOnly))
        return Result::failure(
            QStringLiteral("无法读取声音文件“%1”：%2").arg(source, chosen.errorString()));
    const QString current = ReminderSoundPath();
    // With no current sound there is nothing to keep, and the new file is copied straight into
    // place.
    if (QFile::exists(current)) {
        if (const Result kept = copyThroughTemporary(current, ReminderSoundBackupPath(now)); !kept)
            return kept;
    }
    return copyThroughTemporary(source, current);
}
