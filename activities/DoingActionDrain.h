#pragma once

#include "data/SharedTypes.h"
#include "platform/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// One message that a queued row of DoingAction asks to send, as the e-mail or the
// short-message sender window takes it.
struct TAutoexecuteJob
{
    TMessageChannel channel = mcEmail; // mcEmail or mcShortMessage
    int id = -1;                       // the contact; -1 for a reminder to the user
    TRecipientKind kind = rcCorrMan;
    QString address; // e-mail address or mobile number; may be empty
    QString subject; // e-mail only
    QString text;    // the e-mail's body or the short message's content
};

// Where the reminders to the user go: the sender windows' own address and the
// login of the short-message account.
struct TReminderAddresses
{
    QString email;
    QString mobile;
};

// Takes every unfailed row of DoingAction, in ID order, with its activity and
// contact: the jobs of the rows (types 0, 1, 10 and 11; other types give none)
// are appended to jobs, and all the rows are deleted, in one immediate
// transaction. So two drains on one file never take the same row. On failure
// nothing is appended and the rows stay for the next drain.
Result DrainDoingAction(const QSqlDatabase &db, const TReminderAddresses &user,
                        QList<TAutoexecuteJob> *jobs);
