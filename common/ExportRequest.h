#pragma once

#include "data/SharedTypes.h"

#include <QList>

// The export wizard lives above the list windows: they ask for it through the
// main window's Export command, leaving the selected IDs here for the wizard.
// The main menu runs the command without IDs.
void RequestExport(TRecordKind kind, const QList<int> &ids);
// The IDs left by the last request, given once; empty when none were left.
QList<int> TakeExportRequestIDs();
