#pragma once

#include "data/BoundQuery.h"

#include "platform/Money.h"
#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The contracts' queries and writes, apart from their windows.

// The views of the contract list (TfrmContract's view modes).
enum TContractViewMode {
    cvmUnpaid = -2,
    cvmByCustomer = 0,
    cvmAll = -3,
    cvmSearch = -10,
};

// The rows of the list: code, subject, amount, paid, unpaid, sign date, remark. An
// empty paid amount counts as 0.
QString ContractDisplaySQL();
// The ID query of a view; customerID is the selection combo's ID (NoneID for the
// contracts of every customer). Empty for the search and unknown modes.
BoundQuery ContractViewQuery(int mode, int customerID);

QString ContractStatusText(int selected, int total);
QString ContractDeleteQuestion(int count);
// Deletes the contracts; their product lines, activities and attachments stay.
Result DeleteContracts(const QList<int> &ids);

// A stored currency value as text; an empty one counts as 0, one that is no number
// is empty.
std::optional<Money> StoredMoney(const QString &text);

// Adds the amount to the contract's paid amount: read, add and write in one
// immediate transaction, the sum exact. False when the contract is gone, its paid
// amount is no number or the sum lies beyond the range.
bool AddContractPayment(int contractID, Money amount);

// Saves the editor's contract (list without Payed). The paid amount becomes the
// stored one plus what the editor's new payment adds beyond what it added before
// since its load, so a payment made elsewhere meanwhile is kept. On success id
// holds the contract's ID.
bool SaveContractWithPayment(int &id, QStringList list, Money newPayment, Money addedBefore);

// The line rules of a contract's product: the texts of deal price, quantity and
// amount; empty when the rule changes nothing (a text that is no number, a zero
// quantity, values that already agree within 0.005).
// Deal price or quantity changed: the amount as price × quantity.
std::optional<QString> LineAmountFor(const QString &price, const QString &quantity,
                                     const QString &amount);
// Amount changed: the deal price as amount ÷ quantity.
std::optional<QString> LinePriceFor(const QString &price, const QString &quantity,
                                    const QString &amount);

// One product line of the contract by the parameter :ID (the product): the
// product's current name, model and code, then the line's list price, deal price,
// quantity, unit, amount and remark. A line whose product is gone is still shown.
QString ContractProductRowSQL(int contractID);
QString ContractProductDeleteQuestion(int count);
// Deletes the contract's lines of these products in one statement.
bool DeleteContractProducts(int contractID, const QList<int> &productIDs);

// Every column of the contract as "Column=value" entries (see RecordList); empty
// when the contract is gone.
Result LoadContractFields(int id, QStringList *fields);
// The IDs of the products on the contract's lines, as decimal texts.
Result LoadContractProductIDs(int contractID, QStringList *ids);
// Every column of the contract's line of the product, as "Column=value" entries;
// empty when there is no such line.
Result LoadContractProductFields(int contractID, int productID, QStringList *fields);

// The picker's filter: the IDs of the contracts whose subject holds the text.
BoundQuery ContractPickerQuery(const QString &text);
// The picker's rows, each with its ID.
QString ContractPickerRowSQL();
