#pragma once

#include "data/SharedTypes.h"

#include <QString>
#include <QStringList>

// One e-mail job, owned by the sender window that holds it in its job list.
struct TEmailItem
{
    int ID = -1; // the customer or contact by Kind; -1 when there is no record
    TRecipientKind Kind = rcCustomer;
    QString Address;
    QString Subject;         // may hold placeholders
    QString Body;            // may hold placeholders
    QStringList Attachments; // full paths, in order
    bool Sent = false;
    QString Result; // the error text of a failed job
};
