#pragma once

#include <QDate>
#include <QList>
#include <QString>

// The contact rules that need no window.

// A new contact's birthday, and the one shown for a stored empty birthday.
inline const QDate DefaultCorrManBirthday{1990, 1, 1};

// The IDs of the contacts other than ownID whose name equals the trimmed name
// and whose customer's name equals customerName (both compared as the database
// compares text, a contact without customer row never matching). An ID below 0
// counts as new.
bool FindSameCustomerCorrMen(const QString &name, const QString &customerName, int ownID,
                             QList<int> *others);

// The customer's telephone and fax as stored (trimmed); false when it has no row.
bool LoadCustomerTelephoneAndFax(int customerID, QString *telephone, QString *fax);
