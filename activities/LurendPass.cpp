#include "LurendPass.h"

#include "ActionRecord.h"
#include "DoingAction.h"

#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace {

constexpr int ContentExcerptBytes = 100;

const QString OpenActivitiesSql = QStringLiteral(
    "SELECT a.*, Customer.Name AS CustomerName, CorrMan.Name AS CorrManName, "
    "ActionMethod.Name AS MethodName, Project.Subject AS ProjectSubject, "
    "Contract.Subject AS ContractSubject, ActionImportance.Name AS ImportanceName "
    "FROM Action_1 a "
    "LEFT JOIN Customer ON Customer.ID=a.Customer "
    "LEFT JOIN CorrMan ON CorrMan.ID=a.CorrMan "
    "LEFT JOIN ActionMethod ON ActionMethod.ID=a.Method "
    "LEFT JOIN Project ON Project.ID=a.Project "
    "LEFT JOIN Contract ON Contract.ID=a.Contract "
    "LEFT JOIN ActionImportance ON ActionImportance.ID=a.Importance "
    "WHERE a.Finished = 0 AND a.RedoMode = 0 AND "
    "((a.CycFinished = 0 AND a.WarningSpace <> 0) OR (a.Autoexecute <> 0 AND a.Autoexecuted = 0)) "
    "ORDER BY a.ID");

Result databaseError(const QString &what, const QSqlError &error)
{
    return Result::failure(what + error.text());
}

struct OpenActivity
{
    int id = 0;
    QString subject;
    TReminderBodyFields body;
    QDateTime due;
    TWarningSetting warning;
    bool armed = false; // CycFinished 0
    bool autoexecute = false;
    bool autoexecuted = false;
    QString method;
};

OpenActivity readActivity(const QSqlQuery &query)
{
    const QSqlRecord row = query.record();
    const auto text = [&row](const char *name) {
        return row.value(QLatin1String(name)).toString();
    };
    OpenActivity activity;
    activity.id = row.value(QStringLiteral("ID")).toInt();
    activity.subject = text("Subject");
    activity.body.doDate = DateTimeText::parse(text("DoDate"));
    activity.body.doTime = DateTimeText::parse(text("DoTime"));
    activity.body.methodName = text("MethodName");
    activity.body.importanceName = text("ImportanceName");
    activity.body.content = text("Content");
    activity.body.customerName = text("CustomerName");
    activity.body.corrManName = text("CorrManName");
    activity.body.projectSubject = text("ProjectSubject");
    activity.body.contractSubject = text("ContractSubject");
    activity.due = ActionDueMoment(text("DoDate"), text("DoTime"));
    activity.warning = DecodeWarningSpace(text("WarningSpace"));
    activity.armed = row.value(QStringLiteral("CycFinished")).toInt() == 0;
    activity.autoexecute = row.value(QStringLiteral("Autoexecute")).toBool();
    activity.autoexecuted = row.value(QStringLiteral("Autoexecuted")).toBool();
    activity.method = text("Method").trimmed();
    return activity;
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
    QList<OpenActivity> activities;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(OpenActivitiesSql))
            return databaseError(QStringLiteral("无法读取需要提醒的活动："), query.lastError());
        while (query.next())
            activities.append(readActivity(query));
    }
    // Read to the end first: the reads of an open statement would hold back the writes.
    for (const OpenActivity &activity : std::as_const(activities)) {
        if (stopRequested && stopRequested())
            return Result::success();
        bool stopped = false;
        const int lead = activity.warning.minutes;
        if (activity.armed && lead > 0 && now >= activity.due.addSecs(-60LL * lead)) {
            if (const Result fired = fireReminder(db, activity, effects, &stopped); !fired)
                return fired;
            if (stopped)
                return Result::success();
        }
        if (activity.autoexecute && !activity.autoexecuted && now > activity.due) {
            if (const Result queued = executeAutomatically(db, activity, effects, &stopped);
                !queued)
                return queued;
            if (stopped)
                return Result::success();
        }
    }
    return Result::success();
}
