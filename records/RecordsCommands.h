#pragma once

// Registers the main commands of the record windows: the lists, the editors, the relation and
// attachment dialogs, and the pickers: a window opened from the main window's menus registers its
// command here.
void RegisterRecordsCommands();
