/*
 * Fills lookup and picker combos through the data functions' appenders, each item carrying its
 * record ID as item data. It also manages the NoneID rows "-- 新建 --" and "-- 选择 --".
 * handleNewLookupValue turns a choice of the new-entry row into an existing or newly created
 * entry. StoredLookupIDs keeps the IDs a combo cannot show, so saving does not lose them.
 */
#include "common/ComboItems.h"

#include "common/CommonHelpers.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"

#include "data/SharedTypes.h"

#include <QComboBox>

ItemAppender comboAppender(QComboBox *combo)
{
    return [combo](const QString &text, int id) { combo->addItem(text, id); };
}

bool fillComboItems(QComboBox *combo, const std::function<bool(const ItemAppender &)> &fill)
{
    if (fill(comboAppender(combo)))
        return true;
    ShowErrorMessage(QStringLiteral("读取下拉列表的选项时发生错误，列表不完整：") +
                     LastDataError());
    return false;
}

int comboCurrentID(const QComboBox *combo)
{
    const QVariant data = combo->currentData();
    // An empty combo, or current index -1, gives an invalid QVariant, hence -1.
    return data.isValid() ? data.toInt() : -1;
}

void addNewEntry(QComboBox *combo)
{
    combo->addItem(QStringLiteral("-- 新建 --"), NoneID);
}

void selectFirstLookupRow(QComboBox *combo)
{
    // When row 0 is NoneID, the list holds only the new-entry row that refillLookup appends last,
    // so nothing is selected.
    combo->setCurrentIndex(combo->itemData(0).toInt() == NoneID ? -1 : 0);
}

void refillLookup(QComboBox *combo, const std::function<bool(const ItemAppender &)> &fill)
{
    combo->clear();
    fillComboItems(combo, fill);
    addNewEntry(combo);
}

void addChooseEntry(QComboBox *combo)
{
    combo->addItem(QStringLiteral("-- 选择 --"), NoneID);
}

bool handleNewLookupValue(QComboBox *combo, const QString &word,
                          const std::function<int(const QString &)> &create)
{
    const int newEntry = combo->currentIndex();
    // Only a selected NoneID row is handled here; any other choice returns false and is left to
    // the caller.
    if (newEntry < 0 || combo->itemData(newEntry).toInt() != NoneID)
        return false;
    const QString text =
        InputText(QStringLiteral("新建"),
                  QStringLiteral("请输入新的“%1”值，然后单击“确定”...").arg(word), QString())
            .trimmed();
    // A blank answer falls back to row 0 rather than leaving the new-entry row selected.
    if (text.isEmpty()) {
        combo->setCurrentIndex(0);
        return true;
    }
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    // A value already listed is reselected, not created a second time.
    const int existing = FindTextIndex(text, texts);
    if (existing >= 0) {
        combo->setCurrentIndex(existing);
        return true;
    }
    const int id = create(text);
    if (id < 0) {
        combo->setCurrentIndex(0);
        return true;
    }
    // Inserting at the new-entry row's index pushes that row down one, so it stays last. For
    // example, with A, B and 新建 at rows 0 to 2, a new C lands at row 2 and 新建 moves to row 3.
    combo->insertItem(newEntry, text, id);
    combo->setCurrentIndex(newEntry);
    return true;
}

void StoredLookupIDs::select(QComboBox *combo, int id)
{
    // FindObjectIndex gives -1 for an ID with no entry, which leaves nothing selected; only in
    // that case is the ID remembered.
    combo->setCurrentIndex(FindObjectIndex(id, combo));
    if (combo->currentIndex() < 0)
        m_ids.insert(combo, id);
}

int StoredLookupIDs::value(const QComboBox *combo, int fallback) const
{
    const int id = comboCurrentID(combo);
    // A real selected entry wins over a kept ID. Both NoneID and no selection fall back to the
    // hash.
    if (combo->currentIndex() >= 0 && id != NoneID)
        return id;
    return m_ids.value(combo, fallback);
}
