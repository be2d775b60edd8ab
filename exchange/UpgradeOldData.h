#pragma once

#include "exchange/OldDataReader.h"

#include <functional>
#include <memory>

class QWidget;

// The start-up's hint that points to the upgrade command, until the user
// declines further hints or an upgrade has succeeded (NeedNotprompt).
void ShowUpgradeHint();

// The File menu's upgrade of the earlier generation's data into the own main
// database: the question, the choice of the old file, the wait window and the
// outcome, in steps on the event loop. ended runs once when it is over, whatever
// the outcome: the caller ends the program then.
void UpgradeOldData(QWidget *parent, std::function<void()> ended);

// Test seams: the file the open dialog gives next (empty: cancelled), and the
// reader of a chosen file (TMdbToolsReader unless set). Empty functions reset them.
void SetUpgradeFileChooser(std::function<QString(QWidget *parent)> chooser);
void SetOldDataReaderFactory(
    std::function<std::unique_ptr<TOldDataReader>(const QString &file)> factory);
