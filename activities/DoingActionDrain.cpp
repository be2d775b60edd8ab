/*
 * Turns the rows of the DoingAction queue into send jobs. DrainDoingAction opens a transaction and
 * reads every unfailed queued row, joined to its activity, contact and lookup names. buildJob
 * turns each row into a TAutoexecuteJob, then every row read is deleted by ID and the transaction
 * commits. Only after the commit are the jobs handed to the caller. A row whose type builds no job
 * is still deleted, so it is dropped, not retried.
 */
#include "activities/DoingActionDrain.h"

#include "activities/DoingAction.h"

#include "platform/ColumnValues.h"
#include "platform/SqlTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace {

// DoingID comes first so the drain can read each row's ID as column 0; a.* brings every activity
// column, including Subject, Content and DoDate.
const QString QueuedJobsSql = QStringLiteral(
    "SELECT d.ID AS DoingID, d.Type AS DoingType, a.*, Customer.Name AS CustomerName, "
    "CorrMan.Name AS CorrManName, CorrMan.ID AS CorrManID, CorrMan.Email AS CorrManEmail, "
    "CorrMan.MobileTelephone AS CorrManMobile, ActionMethod.Name AS MethodName, "
    "Project.Subject AS ProjectSubject, Contract.Subject AS ContractSubject, "
    "ActionImportance.Name AS ImportanceName "
    "FROM DoingAction d "
    "LEFT JOIN Action_1 a ON a.ID=d.Action_1 "
    "LEFT JOIN Customer ON Customer.ID=a.Customer "
    "LEFT JOIN CorrMan ON CorrMan.ID=a.CorrMan "
    "LEFT JOIN ActionMethod ON ActionMethod.ID=a.Method "
    "LEFT JOIN Project ON Project.ID=a.Project "
    "LEFT JOIN Contract ON Contract.ID=a.Contract "
    "LEFT JOIN ActionImportance ON ActionImportance.ID=a.Importance "
    "WHERE d.Failed = 0 ORDER BY d.ID");

// The job of one queued row; false for a type that asks for nothing.
bool buildJob(const QSqlQuery &query, const TReminderAddresses &user, TAutoexecuteJob *job)
{
    const QSqlRecord row = query.record();
    // Columns are looked up by name because a.* fixes no positions; the values are trimmed.
    const auto text = [&](const char *name) {
        return ColumnValues::text(query, row.indexOf(QLatin1String(name))).trimmed();
    };
    const QString subject = text("Subject");
    const QString content = text("Content");
    // The date as the database gives it, time of day included.
    const QString doDate = ColumnValues::text(query, row.indexOf(QLatin1String("DoDate")));
    const int contact = row.value(QStringLiteral("CorrManID")).toInt();
    // Every job is addressed as a contact-kind recipient, reminders to the user included; for
    // those, id is -1.
    job->kind = rcCorrMan;
    switch (TDoingActionType(row.value(QStringLiteral("DoingType")).toInt())) {
    case TDoingActionType::AutoEmail:
        job->channel = mcEmail;
        job->id = contact;
        job->address = text("CorrManEmail");
        job->subject = subject;
        job->text = content;
        return true;
    case TDoingActionType::AutoShortMessage:
        job->channel = mcShortMessage;
        job->id = contact;
        job->address = text("CorrManMobile");
        // A short message has no subject line, so the subject goes into the text.
        job->text = QStringLiteral("主题：") + subject + QStringLiteral("  ") + content;
        return true;
    case TDoingActionType::ReminderEmail:
        job->channel = mcEmail;
        job->id = -1;
        job->address = user.email;
        job->subject = QStringLiteral("活动提醒：") + doDate + QStringLiteral("  ") + subject;
        job->text =
            QStringLiteral("活动主题：") + subject + QStringLiteral("\r\n活动内容：") + content;
        return true;
    case TDoingActionType::ReminderShortMessage:
        job->channel = mcShortMessage;
        job->id = -1;
        job->address = user.mobile;
        job->text = QStringLiteral("活动提醒:") + doDate + QStringLiteral("  ") + subject;
        return true;
    }
    // Any type outside the four known values ends up here.
    return false;
}

Result databaseError(const QString &what, const QString &error)
{
    return Result::failure(what + error);
}

} // namespace

Result DrainDoingAction(const QSqlDatabase &db, const TReminderAddresses &user,
                        QList<TAutoexecuteJob> *jobs)
{
    // Read and delete under one write lock: a second drain waits for this one and
    // then finds the rows gone.
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return databaseError(QStringLiteral("无法开始事务："), transaction.error());
    QList<TAutoexecuteJob> taken;
    QStringList ids;
    {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.exec(QueuedJobsSql))
            return databaseError(QStringLiteral("无法读取待执行的活动："),
                                 query.lastError().text());
        while (query.next()) {
            ids << QString::number(query.value(0).toLongLong());
            TAutoexecuteJob job;
            if (buildJob(query, user, &job))
                taken.append(job);
        }
        // next() also returns false on a read error, so the error is checked after the loop;
        // returning before the commit appends nothing.
        if (query.lastError().isValid())
            return databaseError(QStringLiteral("无法读取待执行的活动："),
                                 query.lastError().text());
    }
    // With no rows read there is nothing to delete, and the empty IN() list is never built.
    if (!ids.isEmpty()) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("DELETE FROM DoingAction WHERE ID IN(") +
                        ids.join(QStringLiteral(", ")) + QLatin1Char(')')))
            return databaseError(QStringLiteral("无法删除待执行的活动："),
                                 query.lastError().text());
    }
    if (!transaction.commit())
        return databaseError(QStringLiteral("无法提交事务："), transaction.error());
    // The jobs were gathered in a local list, so no early return leaves only part of them in the
    // caller's list.
    jobs->append(taken);
    return Result::success();
}
