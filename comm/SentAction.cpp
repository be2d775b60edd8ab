/*
 * Writes a sent message into Action_1 as a finished activity. Kinds other than customer or contact
 * are skipped, and a contact is resolved to its customer. A new ID is then taken from the table's
 * high-water mark and the row is inserted. The reads and writes share one transaction, committed
 * only after every step has succeeded.
 */
#include "comm/SentAction.h"

#include "data/IdHighWater.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"
#include "platform/StatementCache.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// An empty text is stored as such, not as NULL.
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

Result failed(const QSqlQuery &query)
{
    return Result::failure(query.lastError().text());
}

// The customer of a contact; -1 when there is no such contact.
Result customerOfContact(const QSqlDatabase &db, int contactId, int *customerId)
{
    QSqlQuery own(db);
    QSqlQuery *query = &own;
    // run gets the pointer's address so it can use a cached statement instead of own; results are
    // read through query for that reason.
    if (!StatementCache::run(db, &query, QStringLiteral("SELECT Customer FROM CorrMan WHERE ID=?"),
                             {contactId}))
        return failed(*query);
    *customerId = query->next() ? query->value(0).toInt() : -1;
    // finish releases the result set, so the same statement can run again later.
    query->finish();
    return Result::success();
}

} // namespace

Result RecordSentAction(const QSqlDatabase &db, const SentMessage &message)
{
    if (message.kind != rcCustomer && message.kind != rcCorrMan)
        return Result::success();

    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    int customer = message.id;
    int contact = -1;
    if (message.kind == rcCorrMan) {
        contact = message.id;
        // An unknown contact still gets recorded: contact 7 with no CorrMan row is stored with
        // Customer -1 and CorrMan 7.
        if (const Result read = customerOfContact(db, contact, &customer); !read)
            return read;
    }
    int id = -1;
    // The ID is allocated inside the transaction opened above, before the insert that uses it.
    if (const Result taken =
            IdHighWater::allocate(db, QStringLiteral("Action_1"), QStringLiteral("ID"), 1, &id);
        !taken)
        return taken;

    // One timestamp fills DoDate, DoTime and both redo dates, so all of them hold the same moment.
    const QString now = DateTimeText::render(Clock::now());
    QSqlQuery own(db);
    QSqlQuery *query = &own;
    if (!StatementCache::run(
            db, &query,
            QStringLiteral(
                "INSERT INTO Action_1(ID, Finished, Subject, Content, Method, Customer, CorrMan, "
                "Project, Contract, DoDate, DoTime, WarningSpace, Importance, Template, RedoMode, "
                "RedoBeginDate, RedoEndDate, FinishedResult) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {QVariant(id), QVariant(true), text(message.subject), text(message.content),
             QVariant(int(message.method)), QVariant(customer), QVariant(contact), QVariant(NoneID),
             QVariant(NoneID), QVariant(now), QVariant(now), QVariant(0), QVariant(1), QVariant(-1),
             QVariant(0), QVariant(now), QVariant(now), text(message.finishedResult)}))
        return failed(*query);
    query->finish();
    if (!transaction.commit())
        return Result::failure(transaction.error());
    return Result::success();
}
