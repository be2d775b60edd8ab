#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>

// What a queued row of DoingAction asks the auto-execute thread to send.
enum class TDoingActionType {
    AutoEmail = 0,             // e-mail to the activity's contact
    AutoShortMessage = 1,      // short message to the contact
    ReminderEmail = 10,        // reminder e-mail to the user
    ReminderShortMessage = 11, // reminder short message to the user
};

// Each adds one row for the activity, not failed, with the next ID of the table.
// Run them inside the caller's write transaction.
Result QueueAutoEmail(const QSqlDatabase &db, int actionId);
Result QueueAutoShortMessage(const QSqlDatabase &db, int actionId);
Result QueueReminderEmail(const QSqlDatabase &db, int actionId);
Result QueueReminderShortMessage(const QSqlDatabase &db, int actionId);
