#pragma once

// Registers the main commands of the activity windows, their picker and the month calendar:
// a window opened from the main window's menus registers its command here.
void RegisterActivitiesCommands();
