#pragma once

#include "data/ActionRecord.h"
#include "data/SharedTypes.h"
#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// A message that a sender delivered, with its texts as they stood in the job
// (placeholders not filled).
struct SentMessage
{
    TRecipientKind kind = rcCustomer;
    int id = -1; // the customer or contact, by kind
    QString subject;
    QString content;
    TPresetActionMethod method = pamEmail;
    QString finishedResult;
};

// Records a sent message as a finished activity at the moment of recording. A
// contact's message is linked to the contact and to its customer (-1 when the
// contact does not exist), a customer's to the customer and contact -1; a message
// to an address read from a text file is not recorded. The new ID and the row are
// written in one immediate transaction. The senders ignore the outcome: a message
// that went out stays sent when it cannot be recorded. Within a statement cache
// scope (platform/StatementCache.h) its statements are the scope's.
Result RecordSentAction(const QSqlDatabase &db, const SentMessage &message);
