/*
 * Adds rows to the DoingAction queue. Each public function inserts one unfailed row of its own
 * type for an activity. All of them go through one helper, which reads MAX(ID), adds one and
 * inserts with bound values.
 */
#include "activities/DoingAction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

Result failed(const QSqlQuery &query)
{
    return Result::failure(QStringLiteral("无法写入待执行的活动：") + query.lastError().text());
}

Result queue(const QSqlDatabase &db, int actionId, TDoingActionType type)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT MAX(ID) FROM DoingAction")) || !query.next())
        return failed(query);
    // On an empty table MAX(ID) is NULL, which converts to 0, so the first ID is 1.
    const qint64 id = query.value(0).toLongLong() + 1;
    // Finishing releases the read before the same query object is reused for the insert.
    query.finish();
    query.prepare(QStringLiteral("INSERT INTO DoingAction(ID, Action_1, [Type], Failed) "
                                 "VALUES (:ID, :Action_1, :Type, :Failed)"));
    query.bindValue(QStringLiteral(":ID"), id);
    query.bindValue(QStringLiteral(":Action_1"), actionId);
    query.bindValue(QStringLiteral(":Type"), int(type));
    query.bindValue(QStringLiteral(":Failed"), false);
    if (!query.exec())
        return failed(query);
    return Result::success();
}

} // namespace

Result QueueAutoEmail(const QSqlDatabase &db, int actionId)
{
    return queue(db, actionId, TDoingActionType::AutoEmail);
}

Result QueueAutoShortMessage(const QSqlDatabase &db, int actionId)
{
    return queue(db, actionId, TDoingActionType::AutoShortMessage);
}

Result QueueReminderEmail(const QSqlDatabase &db, int actionId)
{
    return queue(db, actionId, TDoingActionType::ReminderEmail);
}

Result QueueReminderShortMessage(const QSqlDatabase &db, int actionId)
{
    return queue(db, actionId, TDoingActionType::ReminderShortMessage);
}
