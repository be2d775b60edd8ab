#pragma once

#include "data/SharedTypes.h"

#include <QString>

// One short-message job, owned by the sender window that holds it in its job list.
struct TShortMessageItem
{
    int ID = -1; // the customer or contact by Kind; -1 when there is no record
    TRecipientKind Kind = rcCustomer;
    QString Mobile;
    QString Content;   // may hold placeholders
    QString Signature; // sent as it is; may be empty
    bool Sent = false;
    QString Result; // the error text of a failed job
};
