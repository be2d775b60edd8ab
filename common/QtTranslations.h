#pragma once

// Qt's own dialogs and buttons (file chooser, printing, page set-up, the standard
// buttons of message boxes) speak Chinese like the rest of the program: installs
// Qt's Chinese translation from Qt's translations folder on the running
// application. False when the translation is not installed; they then stay in English.
bool LoadQtTranslations();
