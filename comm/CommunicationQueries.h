#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// The statements of the communication windows.

// A recipient row of the communication centre by ID (placeholder :ID): name,
// e-mail, mobile, fax, customer name and the kind ('1' contact, '0' customer).
// A customer has only its fax and its name.
QString RecipientCorrManSQL();
QString RecipientCustomerSQL();

// The template picker: the IDs of the templates, to be filtered, and a row of
// each: name, remark, path, ID.
QString TemplateIDSQL();
QString TemplateRowSQL();

// The SMTP account the e-mail sender uses: the first EmailAddress row.
struct EmailSenderAccount
{
    QString serverName;
    QString login;
    QString password; // opened from its stored protected form
    QString userEmail;
    QString userName;
    int port = 0;
};

// Reads the account; a missing row leaves it as it was. A password that cannot
// be opened (another installation's key) is read as none.
Result ReadEmailSenderAccount(const QSqlDatabase &db, EmailSenderAccount *account);
