#pragma once

#include "data/SharedTypes.h"

#include <QString>
#include <QStringList>

// One fax job, owned by the fax sender window that holds it in its job list.
struct TFaxItem
{
    int ID = -1; // the customer or contact by Kind; no record for an address from a file
    TRecipientKind Kind = rcCustomer;
    QString CoverFile;   // FaxCover.txt in the program folder
    QString HeaderTitle; // may hold placeholders
    QString HeaderLine;  // may hold placeholders
    QString RecipientName;
    QString SenderSignature; // empty when no signature is used
    QString FaxNumber;       // digits only
    QStringList Attachments; // full paths, in order; the converted list once converted
    // The cover as the communication centre wrote it, placeholders unfilled: what
    // a sent fax's activity keeps. Empty: the text read from CoverFile.
    QString CoverText;
    bool Sent = false;
    QString Result; // the error text of a failed job
};
