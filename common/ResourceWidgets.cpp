/*
 * Adapts the resource loaders to Qt widgets. Each loader gets a fill lambda that clears and
 * refills a combo or tree and stores each row's value or key under ListRecRole. The other helpers
 * read a combo's typed choice back as its stored value, and show a ResourceOutcome as a message
 * box before returning whether it was ok.
 */
#include "common/ResourceWidgets.h"

#include "common/MessageBox.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>

ResourceOutcome ComboBoxLoadData(QComboBox *combo, ResourceConnection *connection,
                                 const QString &connectionString, const QString &dataTable,
                                 const QString &dataNameField, const QString &dataValueField,
                                 const QString &tail, const QVariantList &boundValues)
{
    const auto fill = [combo](const QList<ComboEntry> &entries) {
        // Refilling is not a choice of the user: the combo's change signals stay quiet.
        const QSignalBlocker quiet(combo);
        // Updates are suspended around the clear and refill, so the widget repaints once at the
        // end.
        combo->setUpdatesEnabled(false);
        combo->clear();
        for (const ComboEntry &entry : entries) {
            // addItem appends, so count() - 1 is the index of the entry just added.
            combo->addItem(entry.text);
            combo->setItemData(combo->count() - 1, entry.value, ListRecRole);
        }
        combo->setUpdatesEnabled(true);
    };
    return ComboBoxLoadData(fill, connection, connectionString, dataTable, dataNameField,
                            dataValueField, tail, boundValues);
}

ResourceOutcome ListViewLoadData(QTreeWidget *list, ResourceConnection *connection,
                                 const QString &connectionString, const QString &statement,
                                 int keyCount, const QVariantList &boundValues)
{
    const auto fill = [list](const QList<ListViewRow> &rows) {
        list->setUpdatesEnabled(false);
        list->clear();
        QList<QTreeWidgetItem *> items;
        items.reserve(rows.size());
        for (const ListViewRow &row : rows) {
            // The caption fills column 0 and the sub-items fill the columns after it. The key is
            // stored on column 0 only, which is where ListViewItemKey reads it.
            auto *item = new QTreeWidgetItem(QStringList{row.caption} + row.subItems);
            item->setData(0, ListRecRole, row.key);
            items.append(item);
        }
        // Items are built first and added in a single call rather than one by one.
        list->addTopLevelItems(items);
        list->setUpdatesEnabled(true);
    };
    return ListViewLoadData(fill, connection, connectionString, statement, keyCount, boundValues);
}

QString ListViewItemKey(const QTreeWidgetItem *item)
{
    return item ? item->data(0, ListRecRole).toString() : QString();
}

void ComboBoxGetValue(QComboBox *combo, const QString &message, QString &value)
{
    // The result is -1 both for empty text and for text that matches no entry.
    value = QStringLiteral("-1");
    const QString text = combo->currentText();
    if (text.isEmpty())
        return;
    const int index =
        combo->findText(text, Qt::MatchFixedString); // whole text, letter case ignored
    // Text that matches no entry shows the message and returns focus to the combo so the user can
    // correct it.
    if (index < 0) {
        ShowPlainMessage(message);
        combo->setFocus();
        return;
    }
    // A match, found regardless of letter case, selects that entry and returns its stored
    // ListRecRole value as text.
    combo->setCurrentIndex(index);
    value = combo->itemData(index, ListRecRole).toString();
}

bool ShowRoutineMessage(const ResourceOutcome &outcome)
{
    switch (outcome.kind) {
    case ResourceOutcome::InfoMessage:
        ShowInfo(outcome.text);
        break;
    case ResourceOutcome::PlainMessage:
        ShowPlainMessage(outcome.text);
        break;
    case ResourceOutcome::Done:
    // A database error shows nothing here; ReportOutcome shows it before it calls this.
    case ResourceOutcome::DatabaseError:
        break;
    }
    return outcome.ok();
}

bool ReportOutcome(const ResourceOutcome &outcome)
{
    // Database errors get the error box, then the routine kinds go through ShowRoutineMessage,
    // which also supplies the ok result.
    if (outcome.kind == ResourceOutcome::DatabaseError)
        ShowErrorMessage(outcome.text);
    return ShowRoutineMessage(outcome);
}
