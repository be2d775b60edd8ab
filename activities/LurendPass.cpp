/*
 * One pass of the reminder loop over the open activities. RunLurendPass turns now into a
 * millisecond moment and first reads every activity due at that moment. Then, for each one, it
 * fires the reminder, starts automatic execution, or both. Each step first reports to
 * TLurendEffects, and a false answer ends the pass. Otherwise the step marks the activity and
 * queues its messages in one transaction, and a guarded UPDATE makes the step happen only once,
 * even across passes. ReminderTitle and ReminderBody build the popup texts.
 */
#include "activities/LurendPass.h"

#include "activities/DoingAction.h"
#include "data/ActionRecord.h"
#include "data/OpenActivities.h"

#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// The excerpt is measured in bytes through GbkText::leftBytes, not in characters.
constexpr int ContentExcerptBytes = 100;
constexpr qint64 MillisecondsPerMinute = 60 * 1000;
constexpr qint64 MillisecondsPerDay = 24 * 60 * MillisecondsPerMinute;

// A date and time of day as milliseconds on one scale: the due check of every
// open activity compares numbers, not date-times built for it.
qint64 momentOf(const QDate &date, const QTime &time)
{
    // Julian day times one day's milliseconds, plus the time of day. Example: 10:30 adds
    // 37,800,000, and moments on different days still compare correctly.
    return date.toJulianDay() * MillisecondsPerDay + time.msecsSinceStartOfDay();
}

Result databaseError(const QString &what, const QSqlError &error)
{
    return Result::failure(what + error.text());
}

struct OpenActivity
{
    int id = 0;
    QString subject;
    TReminderBodyFields body;
    qint64 due = 0; // in milliseconds (momentOf)
    TWarningSetting warning;
    bool armed = false; // CycFinished 0
    bool autoexecute = false;
    bool autoexecuted = false;
    QString method;

    bool remindAt(qint64 now) const
    {
        const int lead = warning.minutes;
        // A lead of 0 or less means no reminder. Example: an activity due at 10:00 with a
        // 15-minute lead reminds from 9:45 onward, but only while armed.
        return armed && lead > 0 && now >= due - lead * MillisecondsPerMinute;
    }
    // Execution waits until strictly after the due moment and stops once Autoexecuted is set.
    bool executeAt(qint64 now) const { return autoexecute && !autoexecuted && now > due; }
};

// The open activities due at now, in ID order.
Result readDueActivities(const QSqlDatabase &db, qint64 now, QList<OpenActivity> *activities)
{
    // Only the due check's fields are set for each row; a due one is filled whole.
    OpenActivity activity;
    // One activity object is reused. isDue overwrites its check fields for every row, and onDue
    // adds the remaining fields to those it last set before appending a copy.
    const auto isDue = [&](const OpenActivityRow &row) {
        activity.id = row.id;
        QDate date;
        QTime time;
        ActionDueParts(row.doDate, row.doTime, &date, &time);
        activity.due = momentOf(date, time);
        activity.warning = row.warning;
        activity.armed = row.cycFinished == 0;
        activity.autoexecute = row.autoexecute;
        activity.autoexecuted = row.autoexecuted;
        return activity.remindAt(now) || activity.executeAt(now);
    };
    const auto onDue = [&](const OpenActivityRow &row, const DueActivityDetails &details) {
        activity.subject = details.subject;
        activity.body.content = details.content;
        activity.method = details.method;
        activity.body.customerName = details.customerName;
        activity.body.corrManName = details.corrManName;
        activity.body.methodName = details.methodName;
        activity.body.projectSubject = details.projectSubject;
        activity.body.contractSubject = details.contractSubject;
        activity.body.importanceName = details.importanceName;
        activity.body.doDate = DateTimeText::parse(QString::fromUtf8(row.doDate));
        activity.body.doTime = DateTimeText::parse(QString::fromUtf8(row.doTime));
        activities->append(activity);
    };
    const Result read = ReadOpenActivities(db, isDue, onDue);
    // A success passes through unchanged; a failure gets a context prefix.
    return read ? read : Result::failure(QStringLiteral("无法读取需要提醒的活动：") + read.error());
}

// Marks the step done and queues its messages in one transaction; a row that
// another pass (or machine) marked first is left as it is, with nothing queued.
Result claimOnce(const QSqlDatabase &db, int id, const QString &update,
                 const QList<Result (*)(const QSqlDatabase &, int)> &writers)
{
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(QStringLiteral("无法开始事务：") + transaction.error());
    QSqlQuery query(db);
    query.prepare(update);
    query.addBindValue(id);
    if (!query.exec())
        return databaseError(QStringLiteral("无法标记提醒："), query.lastError());
    // The guard in the WHERE clause found the step already done.
    if (query.numRowsAffected() == 0)
        return Result::success(); // rolled back: nothing was written
    for (const auto writer : writers) {
        // The first failing writer returns before the commit, so neither the mark nor any earlier
        // queued row is committed.
        if (const Result queued = writer(db, id); !queued)
            return queued;
    }
    if (!transaction.commit())
        return Result::failure(QStringLiteral("无法提交事务：") + transaction.error());
    return Result::success();
}

Result fireReminder(const QSqlDatabase &db, const OpenActivity &activity, TLurendEffects &effects,
                    bool *stopped)
{
    // The checks run in order: reminderFired, then the sound if asked, then the popup if asked.
    // The first one that returns false stops the pass, and nothing is marked or queued.
    const TWarningFlags &flags = activity.warning.flags;
    *stopped = !effects.reminderFired(activity.id) || (flags.sound && !effects.playSound()) ||
               (flags.popup && !effects.showReminder(activity.id, ReminderTitle(activity.subject),
                                                     ReminderBody(activity.body)));
    if (*stopped)
        return Result::success();
    QList<Result (*)(const QSqlDatabase &, int)> writers;
    if (flags.email)
        writers.append(&QueueReminderEmail);
    if (flags.shortMessage)
        writers.append(&QueueReminderShortMessage);
    // CycFinished goes from 0 to 1, which disarms remindAt for later passes.
    return claimOnce(db, activity.id,
                     QStringLiteral("UPDATE Action_1 SET CycFinished=CycFinished+1 "
                                    "WHERE ID=? AND CycFinished=0"),
                     writers);
}

Result executeAutomatically(const QSqlDatabase &db, const OpenActivity &activity,
                            TLurendEffects &effects, bool *stopped)
{
    *stopped = !effects.autoexecuteStarted(activity.id);
    if (*stopped)
        return Result::success();
    QList<Result (*)(const QSqlDatabase &, int)> writers;
    // Only these two method values queue a message; any other method still marks the activity as
    // executed, with nothing queued.
    if (activity.method == QLatin1String("5"))
        writers.append(&QueueAutoEmail);
    else if (activity.method == QLatin1String("6"))
        writers.append(&QueueAutoShortMessage);
    return claimOnce(db, activity.id,
                     QStringLiteral("UPDATE Action_1 SET Autoexecuted=1 "
                                    "WHERE ID=? AND Autoexecuted=0"),
                     writers);
}

} // namespace

QString ReminderTitle(const QString &subject)
{
    return QStringLiteral("提醒：") + subject.trimmed();
}

QString ReminderContentExcerpt(const QString &content)
{
    QString compact = content;
    // Example: "a b\r\nc" becomes "abc" before it is cut.
    compact.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QLatin1Char(' '));
    return GbkText::leftBytes(compact, ContentExcerptBytes);
}

QString ReminderBody(const TReminderBodyFields &fields)
{
    QStringList lines;
    lines << QStringLiteral("时间  ：") + fields.doDate.toString(QStringLiteral("yyyy-MM-dd")) +
                 QStringLiteral("  ") + fields.doTime.toString(QStringLiteral("HH:mm:ss"));
    lines << QStringLiteral("方式  ：") + fields.methodName;
    if (!fields.importanceName.isEmpty())
        lines << QStringLiteral("优先级：") + fields.importanceName;
    // Once joined, the empty strings become blank lines after the content and after the contact.
    lines << QStringLiteral("内容  ：") + ReminderContentExcerpt(fields.content) << QString();
    if (!fields.customerName.isEmpty())
        lines << QStringLiteral("客户  ：") + fields.customerName;
    if (!fields.corrManName.isEmpty())
        lines << QStringLiteral("联系人：") + fields.corrManName << QString();
    if (!fields.projectSubject.isEmpty())
        lines << QStringLiteral("项目  ：") + fields.projectSubject;
    if (!fields.contractSubject.isEmpty())
        lines << QStringLiteral("合同  ：") + fields.contractSubject;
    // Lines are separated by a lone carriage return.
    return lines.join(QLatin1Char('\r'));
}

Result RunLurendPass(QSqlDatabase db, const QDateTime &now, TLurendEffects &effects,
                     const std::function<bool()> &stopRequested)
{
    if (!db.isOpen())
        return Result::failure(QStringLiteral("数据库没有打开。"));
    // Read to the end first: the reads of an open statement would hold back the writes.
    const qint64 moment = momentOf(now.date(), now.time());
    QList<OpenActivity> activities;
    if (const Result read = readDueActivities(db, moment, &activities); !read)
        return read;
    // The same moment serves both the read and these checks, so every activity read as due is
    // still due here.
    for (const OpenActivity &activity : std::as_const(activities)) {
        // The stop request is checked before each activity, never partway through one.
        if (stopRequested && stopRequested())
            return Result::success();
        bool stopped = false;
        // An activity can remind and execute in the same pass; the reminder comes first.
        if (activity.remindAt(moment)) {
            if (const Result fired = fireReminder(db, activity, effects, &stopped); !fired)
                return fired;
            if (stopped)
                return Result::success();
        }
        if (activity.executeAt(moment)) {
            if (const Result queued = executeAutomatically(db, activity, effects, &stopped);
                !queued)
                return queued;
            if (stopped)
                return Result::success();
        }
    }
    return Result::success();
}
