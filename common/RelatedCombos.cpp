#include "common/RelatedCombos.h"

#include "common/ListHelpers.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

// Adds the records of one kind that belong to the customer, newest insertion on
// top, and selects selectID when given, else the first entry. Like a program
// setting an item index, nothing here reaches the combo's change handlers.
void fillLinked(QComboBox *combo, const QString &idQuery, int customerID, QString (*nameOf)(int),
                int selectID)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    QStringList ids;
    if (LoadColumnValues(ids, idQuery, {customerID})) {
        for (const QString &text : ids) {
            const int id = text.toInt();
            if (FindObjectIndex(id, combo) < 0)
                combo->insertItem(0, nameOf(id), id);
        }
    }
    const int selected = selectID >= 0 ? FindObjectIndex(selectID, combo) : -1;
    combo->setCurrentIndex(selected >= 0 ? selected : (combo->count() > 0 ? 0 : -1));
}

void fillByOwner(const char *table, int id, QComboBox *customerCombo, QComboBox *contactCombo,
                 QComboBox *projectCombo, QComboBox *contractCombo, TRelatedCombosFiller filler,
                 TRelatedKind kind)
{
    if (id < 0 || !filler)
        return;
    QStringList record;
    LoadRecordByID(record,
                   QStringLiteral("SELECT Customer FROM %1 WHERE ID=:ID").arg(QLatin1String(table)),
                   id);
    const QString customer = RecordList::value(record, QStringLiteral("Customer")).trimmed();
    if (customer.isEmpty())
        return;
    filler(customer.toInt(), customerCombo, contactCombo, projectCombo, contractCombo, id, kind);
}

} // namespace

void FillRelatedCombos(int customerID, QComboBox *customerCombo, QComboBox *contactCombo,
                       QComboBox *projectCombo, QComboBox *contractCombo, int selectID,
                       TRelatedKind selectKind)
{
    if (customerID < 0)
        return;
    if (customerCombo) {
        const QSignalBlocker blocker(customerCombo);
        const int present = FindObjectIndex(customerID, customerCombo);
        if (present >= 0)
            customerCombo->removeItem(present);
        customerCombo->insertItem(0, GetCustomerName(customerID), customerID);
        customerCombo->setCurrentIndex(0);
    }
    const auto selectFor = [&](TRelatedKind kind) { return selectKind == kind ? selectID : -1; };
    fillLinked(contactCombo, QStringLiteral("SELECT ID FROM CorrMan WHERE Customer=?"), customerID,
               GetCorrManName, selectFor(TRelatedKind::CorrMan));
    fillLinked(projectCombo, QStringLiteral("SELECT ID FROM Project WHERE Customer=?"), customerID,
               GetProjectSubject, selectFor(TRelatedKind::Project));
    fillLinked(contractCombo, QStringLiteral("SELECT ID FROM Contract WHERE Customer=?"),
               customerID, GetContractSubject, selectFor(TRelatedKind::Contract));
}

void FillRelatedCombosByCorrMan(int corrManID, QComboBox *customerCombo, QComboBox *contactCombo,
                                QComboBox *projectCombo, QComboBox *contractCombo,
                                TRelatedCombosFiller filler)
{
    fillByOwner("CorrMan", corrManID, customerCombo, contactCombo, projectCombo, contractCombo,
                filler, TRelatedKind::CorrMan);
}

void FillRelatedCombosByProject(int projectID, QComboBox *customerCombo, QComboBox *contactCombo,
                                QComboBox *projectCombo, QComboBox *contractCombo,
                                TRelatedCombosFiller filler)
{
    fillByOwner("Project", projectID, customerCombo, contactCombo, projectCombo, contractCombo,
                filler, TRelatedKind::Project);
}

void FillRelatedCombosByContract(int contractID, QComboBox *customerCombo, QComboBox *contactCombo,
                                 QComboBox *projectCombo, QComboBox *contractCombo,
                                 TRelatedCombosFiller filler)
{
    fillByOwner("Contract", contractID, customerCombo, contactCombo, projectCombo, contractCombo,
                filler, TRelatedKind::Contract);
}
