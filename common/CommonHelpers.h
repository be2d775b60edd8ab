#pragma once

#include <QString>

#include <functional>

class QWidget;

// Shows frmMyInputBox with the caption, prompt and default text; the text as
// typed (blanks kept) when closed with OK, otherwise the default.
QString InputText(const QString &caption, const QString &prompt, const QString &defaultText);

// Writes the first panel of the main window's status bar; nothing before the
// main window exists. The main window installs its writer when it is created
// and removes it (an empty function) when it goes.
void ShowStatusText(const QString &text);
void SetStatusTextWriter(std::function<void(const QString &)> writer);

// The application's main window; nullptr before it exists (tools, tests).
QWidget *ApplicationMainWindow();
// The window a dialog opened by a command belongs to: the active window, else the
// main window (a command can run while no window of ours is active).
QWidget *DialogOwner();

// The text without its blank lines at the end, each remaining line followed by
// CR LF; a text of blank lines only (or an empty one) comes back unchanged.
QString TrimTrailingBlankLines(const QString &text);
