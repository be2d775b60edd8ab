/*
 * Fills an editor's customer, contact, project and contract combos from a customer. It can also
 * start from a contact, project or contract by first loading that record's owning customer.
 * Entries carry record IDs as item data and are found with FindObjectIndex, so a refill adds only
 * what is missing. ShowLinkedRecord and PickLinkedRecord handle a combo that shows one linked
 * record plus a choose entry, and they run the kind's registered picker when that entry is chosen.
 */
#include "common/RelatedCombos.h"

#include "common/ComboItems.h"
#include "common/ListHelpers.h"

#include "data/CommonQueries.h"
#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// Adds the records of one kind that belong to the customer, newest insertion on
// top, and selects selectID when given, else the first entry. Like a program
// setting an item index, nothing here reaches the combo's change handlers.
void fillLinked(QComboBox *combo, CustomerLink link, int customerID, QString (*nameOf)(int),
                int selectID)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    QList<int> ids;
    // Records that cannot be read are not offered.
    (void)LoadCustomerLinkIDs(link, customerID, &ids);
    // Each new ID is inserted at index 0, so the last one loaded ends up first. For example,
    // loaded IDs 3, 5 and 9 give the order 9, 5, 3, above any entries that were already there.
    for (const int id : std::as_const(ids)) {
        if (FindObjectIndex(id, combo) < 0)
            combo->insertItem(0, nameOf(id), id);
    }
    // selectID is looked up only when it is 0 or more. If it is not in the combo, the first entry
    // is selected, and an empty combo gets index -1, which means no selection.
    const int selected = selectID >= 0 ? FindObjectIndex(selectID, combo) : -1;
    combo->setCurrentIndex(selected >= 0 ? selected : (combo->count() > 0 ? 0 : -1));
}

void fillByOwner(CustomerLink link, int id, QComboBox *customerCombo, QComboBox *contactCombo,
                 QComboBox *projectCombo, QComboBox *contractCombo, TRelatedCombosFiller filler,
                 TRelatedKind kind)
{
    // Nothing happens for a negative starting ID, a missing filler, an owner that cannot be
    // loaded, or an owner of -1.
    if (id < 0 || !filler)
        return;
    int customer = -1;
    if (!LoadOwnerCustomer(link, id, &customer) || customer == -1)
        return;
    // The starting record's ID and kind go in as selectID and selectKind, so the filler selects it
    // in its own combo.
    filler(customer, customerCombo, contactCombo, projectCombo, contractCombo, id, kind);
}

} // namespace

void FillRelatedCombos(int customerID, QComboBox *customerCombo, QComboBox *contactCombo,
                       QComboBox *projectCombo, QComboBox *contractCombo, int selectID,
                       TRelatedKind selectKind)
{
    // A negative customer leaves every combo untouched.
    if (customerID < 0)
        return;
    if (customerCombo) {
        const QSignalBlocker blocker(customerCombo);
        // An existing customer entry is removed and inserted again at index 0, so the customer
        // appears once and always first.
        const int present = FindObjectIndex(customerID, customerCombo);
        if (present >= 0)
            customerCombo->removeItem(present);
        customerCombo->insertItem(0, GetCustomerName(customerID), customerID);
        customerCombo->setCurrentIndex(0);
    }
    // Only the combo of selectKind receives selectID. For example, kind Project with ID 12 selects
    // project 12, while the contact and contract combos get -1 and select their first entry.
    const auto selectFor = [&](TRelatedKind kind) { return selectKind == kind ? selectID : -1; };
    fillLinked(contactCombo, CustomerLink::CorrMan, customerID, GetCorrManName,
               selectFor(TRelatedKind::CorrMan));
    fillLinked(projectCombo, CustomerLink::Project, customerID, GetProjectSubject,
               selectFor(TRelatedKind::Project));
    fillLinked(contractCombo, CustomerLink::Contract, customerID, GetContractSubject,
               selectFor(TRelatedKind::Contract));
}

void FillRelatedCombosByCorrMan(int corrManID, QComboBox *customerCombo, QComboBox *contactCombo,
                                QComboBox *projectCombo, QComboBox *contractCombo,
                                TRelatedCombosFiller filler)
{
    fillByOwner(CustomerLink::CorrMan, corrManID, customerCombo, contactCombo, projectCombo,
                contractCombo, filler, TRelatedKind::CorrMan);
}

void FillRelatedCombosByProject(int projectID, QComboBox *customerCombo, QComboBox *contactCombo,
                                QComboBox *projectCombo, QComboBox *contractCombo,
                                TRelatedCombosFiller filler)
{
    fillByOwner(CustomerLink::Project, projectID, customerCombo, contactCombo, projectCombo,
                contractCombo, filler, TRelatedKind::Project);
}

void FillRelatedCombosByContract(int contractID, QComboBox *customerCombo, QComboBox *contactCombo,
                                 QComboBox *projectCombo, QComboBox *contractCombo,
                                 TRelatedCombosFiller filler)
{
    fillByOwner(CustomerLink::Contract, contractID, customerCombo, contactCombo, projectCombo,
                contractCombo, filler, TRelatedKind::Contract);
}

void ShowLinkedRecord(QComboBox *combo, int id, const QString &name)
{
    // Unlike the fills, this clears the combo, which leaves the record at index 0 and the choose
    // entry after it.
    combo->clear();
    combo->addItem(name, id);
    addChooseEntry(combo);
    combo->setCurrentIndex(0);
}

std::optional<TPickedRecord> PickLinkedRecord(QComboBox *combo, TPickerKind kind, int *shownIndex,
                                              QWidget *parent)
{
    // Choosing a real record only remembers its index as the shown one; no picker runs.
    if (comboCurrentID(combo) != NoneID) {
        *shownIndex = combo->currentIndex();
        return std::nullopt;
    }
    const std::optional<TPickedRecord> picked = RecordPickers::pick(kind, parent);
    if (!picked) {
        combo->setCurrentIndex(*shownIndex);
        return std::nullopt;
    }
    ShowLinkedRecord(combo, picked->id, picked->text);
    *shownIndex = 0;
    return picked;
}
