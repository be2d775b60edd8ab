#pragma once

#include "common/RecordPickers.h"

#include <optional>

class QComboBox;
class QString;
class QWidget;

// The four linked combos of the project, contract and activity editors. Any
// combo may be null. The combos are never cleared here: entries already present
// stay where they are, new ones go to the top, so repeated calls add nothing twice.

// Puts the customer at the top of its combo and adds the customer's contacts,
// projects and contracts. SelectID (-1 for none) is selected only in the combo
// of its own kind, given by selectKind; the others select their first entry.
enum class TRelatedKind { None, CorrMan, Project, Contract };
void FillRelatedCombos(int customerID, QComboBox *customerCombo, QComboBox *contactCombo,
                       QComboBox *projectCombo, QComboBox *contractCombo, int selectID = -1,
                       TRelatedKind selectKind = TRelatedKind::None);

using TRelatedCombosFiller = void (*)(int customerID, QComboBox *customerCombo,
                                      QComboBox *contactCombo, QComboBox *projectCombo,
                                      QComboBox *contractCombo, int selectID,
                                      TRelatedKind selectKind);

// Start from a contact, project or contract: find its customer and call filler
// with it, selecting the starting record in its own combo.
void FillRelatedCombosByCorrMan(int corrManID, QComboBox *customerCombo, QComboBox *contactCombo,
                                QComboBox *projectCombo, QComboBox *contractCombo,
                                TRelatedCombosFiller filler = FillRelatedCombos);
void FillRelatedCombosByProject(int projectID, QComboBox *customerCombo, QComboBox *contactCombo,
                                QComboBox *projectCombo, QComboBox *contractCombo,
                                TRelatedCombosFiller filler = FillRelatedCombos);
void FillRelatedCombosByContract(int contractID, QComboBox *customerCombo, QComboBox *contactCombo,
                                 QComboBox *projectCombo, QComboBox *contractCombo,
                                 TRelatedCombosFiller filler = FillRelatedCombos);

// A combo of linked records: the record chosen and "-- 选择 --" (NoneID) last.
void ShowLinkedRecord(QComboBox *combo, int id, const QString &name);
// The user's choice of an entry in such a combo; shownIndex is the entry shown
// before it. Only "-- 选择 --" runs the kind's picker: the record picked becomes the
// combo's entry and is returned, for the fill that follows; a cancelled picker
// brings back the entry shown before, so the link stays. Nothing is returned but
// for a record picked.
std::optional<TPickedRecord> PickLinkedRecord(QComboBox *combo, TPickerKind kind, int *shownIndex,
                                              QWidget *parent);
