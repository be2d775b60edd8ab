#include "activities/LurendPass.h"

#include "activities/DoingAction.h"
#include "data/ActionRecord.h"

#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

namespace {

constexpr int ContentExcerptBytes = 100;
constexpr qint64 MillisecondsPerMinute = 60 * 1000;
constexpr qint64 MillisecondsPerDay = 24 * 60 * MillisecondsPerMinute;

// A date and time of day as milliseconds on one scale: the due check of every
// open activity compares numbers, not date-times built for it.
qint64 momentOf(const QDate &date, const QTime &time)
{
    return date.toJulianDay() * MillisecondsPerDay + time.msecsSinceStartOfDay();
}

// The open activities with what the due check needs, in ID order. Most open
// activities are not due: their names and texts are read only for the due ones.
const QString OpenActivitiesSql = QStringLiteral(
    "SELECT a.ID, a.DoDate, a.DoTime, a.WarningSpace, a.CycFinished, a.Autoexecute, "
    "a.Autoexecuted FROM Action_1 a "
    "WHERE a.Finished = 0 AND a.RedoMode = 0 AND "
    "((a.CycFinished = 0 AND a.WarningSpace <> 0) OR (a.Autoexecute <> 0 AND a.Autoexecuted = 0)) "
    "ORDER BY a.ID");

// What the reminder of a due activity shows and its execution needs.
const QString DueActivitySql = QStringLiteral(
    "SELECT a.Subject, a.Content, a.Method, Customer.Name, CorrMan.Name, ActionMethod.Name, "
    "Project.Subject, Contract.Subject, ActionImportance.Name "
    "FROM Action_1 a "
    "LEFT JOIN Customer ON Customer.ID=a.Customer "
    "LEFT JOIN CorrMan ON CorrMan.ID=a.CorrMan "
    "LEFT JOIN ActionMethod ON ActionMethod.ID=a.Method "
    "LEFT JOIN Project ON Project.ID=a.Project "
    "LEFT JOIN Contract ON Contract.ID=a.Contract "
    "LEFT JOIN ActionImportance ON ActionImportance.ID=a.Importance "
    "WHERE a.ID=?");

Result databaseError(const QString &what, const QSqlError &error)
{
    return Result::failure(what + error.text());
}

Result readError(sqlite3 *handle)
{
    return Result::failure(QStringLiteral("无法读取需要提醒的活动：") +
                           SqliteDirect::errorText(handle));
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
        return armed && lead > 0 && now >= due - lead * MillisecondsPerMinute;
    }
    bool executeAt(qint64 now) const { return autoexecute && !autoexecuted && now > due; }
};

// A whole number straight from SQLite; a value of another kind (a text, NULL) as
// the driver gives it.
qint64 wholeNumber(sqlite3_stmt *row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(row, column);
    return SqliteDirect::value(row, column).toLongLong();
}

bool flag(sqlite3_stmt *row, int column)
{
    if (sqlite3_column_type(row, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(row, column) != 0;
    return SqliteDirect::value(row, column).toBool();
}

QByteArrayView utf8Text(sqlite3_stmt *row, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(row, column));
    return QByteArrayView(text, text ? sqlite3_column_bytes(row, column) : 0);
}

// The due check's fields from a row of OpenActivitiesSql, read as the driver
// would give them but without making texts and values of them: the pass reads
// every open activity once a minute and few of them are due.
OpenActivity readDueCheck(sqlite3_stmt *row)
{
    OpenActivity activity;
    activity.id = int(wholeNumber(row, 0));
    QDate date;
    QTime time;
    ActionDueParts(utf8Text(row, 1), utf8Text(row, 2), &date, &time);
    activity.due = momentOf(date, time);
    activity.warning = sqlite3_column_type(row, 3) == SQLITE_INTEGER
                           ? DecodeWarningSpace(sqlite3_column_int64(row, 3))
                           : DecodeWarningSpace(SqliteDirect::value(row, 3).toString());
    activity.armed = wholeNumber(row, 4) == 0;
    activity.autoexecute = flag(row, 5);
    activity.autoexecuted = flag(row, 6);
    return activity;
}

// The rest of a due activity from its row of DueActivitySql.
void readDue(sqlite3_stmt *row, OpenActivity *activity)
{
    const auto text = [row](int column) { return SqliteDirect::value(row, column).toString(); };
    activity->subject = text(0);
    activity->body.content = text(1);
    activity->method = text(2).trimmed();
    activity->body.customerName = text(3);
    activity->body.corrManName = text(4);
    activity->body.methodName = text(5);
    activity->body.projectSubject = text(6);
    activity->body.contractSubject = text(7);
    activity->body.importanceName = text(8);
}

// The open activities due at now, in ID order, read through SQLite itself: the
// pass looks at every open activity once a minute.
Result readDueActivities(const QSqlDatabase &db, qint64 now, QList<OpenActivity> *activities)
{
    sqlite3 *handle = SqliteDirect::handle(db);
    if (!handle)
        return Result::failure(
            QStringLiteral("无法读取需要提醒的活动：数据库不是 SQLite 数据库。"));
    const SqliteDirect::Statement open = SqliteDirect::prepare(handle, OpenActivitiesSql);
    const SqliteDirect::Statement details = SqliteDirect::prepare(handle, DueActivitySql);
    if (!open || !details)
        return readError(handle);
    int rc = SQLITE_ROW;
    // The details are read while the open statement runs, so both see the same rows.
    while ((rc = sqlite3_step(open.get())) == SQLITE_ROW) {
        OpenActivity activity = readDueCheck(open.get());
        if (!activity.remindAt(now) && !activity.executeAt(now))
            continue;
        sqlite3_reset(details.get());
        if (sqlite3_bind_int(details.get(), 1, activity.id) != SQLITE_OK)
            return readError(handle);
        const int found = sqlite3_step(details.get());
        if (found == SQLITE_ROW) {
            readDue(details.get(), &activity);
            activity.body.doDate = DateTimeText::parse(QString::fromUtf8(utf8Text(open.get(), 1)));
            activity.body.doTime = DateTimeText::parse(QString::fromUtf8(utf8Text(open.get(), 2)));
            activities->append(activity);
        } else if (found != SQLITE_DONE) {
            return readError(handle);
        }
    }
    return rc == SQLITE_DONE ? Result::success() : readError(handle);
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
    if (query.numRowsAffected() == 0)
        return Result::success(); // rolled back: nothing was written
    for (const auto writer : writers) {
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
    lines << QStringLiteral("内容  ：") + ReminderContentExcerpt(fields.content) << QString();
    if (!fields.customerName.isEmpty())
        lines << QStringLiteral("客户  ：") + fields.customerName;
    if (!fields.corrManName.isEmpty())
        lines << QStringLiteral("联系人：") + fields.corrManName << QString();
    if (!fields.projectSubject.isEmpty())
        lines << QStringLiteral("项目  ：") + fields.projectSubject;
    if (!fields.contractSubject.isEmpty())
        lines << QStringLiteral("合同  ：") + fields.contractSubject;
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
    for (const OpenActivity &activity : std::as_const(activities)) {
        if (stopRequested && stopRequested())
            return Result::success();
        bool stopped = false;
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
