/*
 * Holds the statement for one contact's envelope row; the LEFT joins keep contacts that lack a
 * department or customer.
 */
#include "print/PrintLetterQueries.h"

QString EnvelopeContactRowSQL()
{
    return QStringLiteral(
        "SELECT CorrMan.Name, Customer.Name, Department.Name, Customer.PostalCode, "
        "Customer.Address FROM CorrMan LEFT JOIN Department ON Department.ID=CorrMan.Department "
        "LEFT JOIN Customer ON CorrMan.Customer=Customer.ID WHERE (CorrMan.ID=:ID)");
}
