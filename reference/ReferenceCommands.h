#pragma once

// Registers the main commands of the personal lists and the reference lookups:
// a window opened from the main window's menus registers its command here.
void RegisterReferenceCommands();
