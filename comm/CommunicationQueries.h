#pragma once

#include <QString>

// The statements of the communication windows.

// A recipient row of the communication centre by ID (placeholder :ID): name,
// e-mail, mobile, fax, customer name and the kind ('1' contact, '0' customer).
// A customer has only its fax and its name.
QString RecipientCorrManSQL();
QString RecipientCustomerSQL();

// A row of the template picker: name, remark, path, ID.
QString TemplateRowSQL();
