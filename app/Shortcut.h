#pragma once

#include <QString>

// The folder where a shortcut for one of the tools menu's special folders goes:
// 16 the desktop, 7 the start-up group (autostart), 2, 11 and 3 (programs, start
// menu, quick launch) the user's applications menu.
QString ShortcutFolder(int specialFolder);

// One argument of a desktop entry's Exec key, quoted by the desktop-entry rules
// and escaped as the key's string value.
QString DesktopExecArgument(const QString &argument);

// The desktop entry that starts program in its own folder under the name title.
QString DesktopEntryText(const QString &title, const QString &program);

// Writes "<folder>/<title>.desktop" for the running program, replacing an
// existing one. False when it could not be written; callers stay silent.
bool CreateShortcut(int specialFolder);
