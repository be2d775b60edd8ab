#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The contacts of an address-book file, as the contact import takes them: a vCard
// file (2.1 as Outlook writes it, 3.0, 4.0) or Outlook's CSV export.

// One contact, its values trimmed; empty where the source has none.
struct TContactItem
{
    QString companyName;
    QString lastName;
    QString firstName;
    QString title; // courtesy title
    QDate birthday;
    QString department;
    QString email1Address;
    QString assistantName;
    QString assistantTelephoneNumber;
    QString jobTitle;
};

// The persons of a vCard text; group cards are left out. Text without a CHARSET
// parameter is decoded by GbkText's rule over the whole file; in a plain-ASCII file
// the bytes of each quoted-printable or BASE64 value, by that rule over their own.
// A card whose N gives no name takes it from FN.
QList<TContactItem> ReadVCardContacts(const QByteArray &bytes);
// The rows of Outlook's CSV export (English column names), decoded by GbkText's
// rule; false when the first line names none of its name, company or e-mail columns.
bool ReadOutlookCsvContacts(const QByteArray &bytes, QList<TContactItem> *items);
// A vCard or Outlook CSV file, told apart by its content; the failure names the file.
Result ReadContactFile(const QString &path, QList<TContactItem> *items);

// The date of a vCard BDAY value ("19700315", "1970-03-15", "1970-03-15T08:00:00Z",
// ...) or of the CSV's Birthday ("3/15/1970", "1970/3/15"); invalid for one without
// a year ("--0315"), for Outlook's "0/0/00" and for text.
QDate ContactBirthday(const QString &text);
