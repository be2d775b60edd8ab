#pragma once

#include "data/QueryFunctions.h"

#include <QHash>

#include <functional>

class QComboBox;
class QString;

// Lets the data functions' fillers append to a combo box: text shown, ID as item data.
ItemAppender comboAppender(QComboBox *combo);
// Appends the entries a data function's filler gives. A failure is shown to the
// user with its reason, the entries read before it kept; false then.
bool fillComboItems(QComboBox *combo, const std::function<bool(const ItemAppender &)> &fill);
// The ID kept with the current item, or -1 when nothing is selected.
int comboCurrentID(const QComboBox *combo);

// Appends "-- 新建 --" (NoneID) to a lookup combo.
void addNewEntry(QComboBox *combo);
// Selects a lookup combo's first row; none when its list could not be read and it
// holds only "-- 新建 --", which no record saves.
void selectFirstLookupRow(QComboBox *combo);
// Empties a lookup combo and fills it again through fillComboItems, "-- 新建 --" last.
void refillLookup(QComboBox *combo, const std::function<bool(const ItemAppender &)> &fill);
// Appends "-- 选择 --" (NoneID) to a record picker combo.
void addChooseEntry(QComboBox *combo);
// The choice of "-- 新建 --" in a lookup combo: asks for the new value and
// selects it, creating it when it is new. create returns the new row's ID, or
// a negative value on error. True when the combo's selection is handled here.
bool handleNewLookupValue(QComboBox *combo, const QString &word,
                          const std::function<int(const QString &)> &create);

// The IDs a loaded record's lookup combos have no entry for (a row their table
// lacks, or a list that could not be read). Each is saved again as it was until
// the user picks an entry, so that neither a missing row nor "-- 新建 --" replaces it.
class StoredLookupIDs
{
public:
    void clear() { m_ids.clear(); }
    // Selects the entry whose ID is id; without one, none is shown and id kept.
    void select(QComboBox *combo, int id);
    // The ID the combo stands for: its entry's; on no entry or on "-- 新建 --" the
    // kept ID, or fallback when none is kept.
    int value(const QComboBox *combo, int fallback) const;

private:
    QHash<const QComboBox *, int> m_ids;
};
