#pragma once

#include "data/ResourceData.h"

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

// The value kept with a combo item or list item that these helpers fill.
inline constexpr int ListRecRole = Qt::UserRole + 1;

// The side-database module's fillers on combo boxes and report-style list views.
// The widget keeps its items when the rows cannot be read.
ResourceOutcome ComboBoxLoadData(QComboBox *combo, ResourceConnection *connection,
                                 const QString &connectionString, const QString &dataTable,
                                 const QString &dataNameField, const QString &dataValueField,
                                 const QString &tail = {}, const QVariantList &boundValues = {});
ResourceOutcome ListViewLoadData(QTreeWidget *list, ResourceConnection *connection,
                                 const QString &connectionString, const QString &statement,
                                 int keyCount, const QVariantList &boundValues = {});
QString ListViewItemKey(const QTreeWidgetItem *item);

// The value kept with the item whose text is the combo's text (letter case
// ignored): "-1" for an empty text; "-1" after showing the message (and focusing
// the combo) for a text that is no item.
void ComboBoxGetValue(QComboBox *combo, const QString &message, QString &value);

// Shows a routine's own message (argument error, duplicate name); true when it
// succeeded. AddTypeRow's callers use this: its database errors give false silently.
bool ShowRoutineMessage(const ResourceOutcome &outcome);
// As ShowRoutineMessage, and a database error in the error box.
bool ReportOutcome(const ResourceOutcome &outcome);
