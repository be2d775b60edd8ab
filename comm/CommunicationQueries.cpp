/*
 * Returns SQL texts for recipient rows and template rows. Both recipient queries yield the same
 * six columns in the same order, so one list view can hold contacts and customers alike.
 */
#include "comm/CommunicationQueries.h"

QString RecipientCorrManSQL()
{
    // The RIGHT JOINs keep a contact row even without a matching customer; its customer name then
    // comes back null.
    return QStringLiteral(
        "SELECT CorrMan.Name, CorrMan.Email, CorrMan.MobileTelephone, CorrMan.Fax, Customer.Name, "
        "'1' FROM Customer RIGHT JOIN (Department RIGHT JOIN CorrMan ON "
        "Department.ID=CorrMan.Department) ON CorrMan.Customer=Customer.ID WHERE (CorrMan.ID=:ID)");
}

QString RecipientCustomerSQL()
{
    return QStringLiteral("SELECT '', '', '', Customer.Fax, Customer.Name, '0' FROM Customer "
                          "WHERE (Customer.ID=:ID)");
}

QString TemplateRowSQL()
{
    return QStringLiteral("SELECT Name, Remark, Path, ID FROM Vastrel");
}
