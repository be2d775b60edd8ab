/*
 * Holds the contact lookups that need no window. One finds other contacts with the same name at a
 * named customer. The other reads a customer's telephone and fax.
 */
#include "records/CorrManRules.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"

bool FindSameCustomerCorrMen(const QString &name, const QString &customerName, int ownID,
                             QList<int> *others)
{
    QStringList ids;
    // Customer.Name=? sits after the LEFT JOIN, so a contact with no customer row has a NULL name
    // there and never matches. Only the contact name is trimmed here.
    if (!LoadColumnValues(ids,
                          QStringLiteral("SELECT CorrMan.ID FROM CorrMan LEFT JOIN Customer ON "
                                         "CorrMan.Customer=Customer.ID WHERE CorrMan.Name=? AND "
                                         "Customer.Name=?"),
                          {name.trimmed(), customerName}))
        return false;
    // others is cleared only after the query succeeds, so on failure it keeps whatever it held.
    others->clear();
    for (const QString &id : std::as_const(ids)) {
        const int value = id.toInt();
        // For example, with ownID 7 and rows 3 and 7, others becomes {3}; with ownID -1, both rows
        // are kept.
        if (ownID < 0 || value != ownID)
            others->append(value);
    }
    return true;
}

bool LoadCustomerTelephoneAndFax(int customerID, QString *telephone, QString *fax)
{
    QStringList record;
    // An empty record counts as no row, and the function returns false. telephone and fax are
    // written only on success.
    if (!LoadRecordByID(record, QStringLiteral("SELECT Telephone, Fax FROM Customer WHERE ID=:ID"),
                        customerID) ||
        record.isEmpty())
        return false;
    *telephone = RecordList::value(record, QStringLiteral("Telephone")).trimmed();
    *fax = RecordList::value(record, QStringLiteral("Fax")).trimmed();
    return true;
}
