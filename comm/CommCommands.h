#pragma once

// Registers the main commands of the communication centre, the dial-up dialog and the template
// picker: a window opened from the main window's menus registers its command here.
void RegisterCommCommands();
