#pragma once

#include <QString>

// The installation folder the program works in (with a trailing '/'): the folder
// of the running executable when it holds Database/ and is writable, else the
// user's data folder, filled on first use from the installed copy; without
// such a copy, an executable's folder holding Database/ stays the program folder.
// Nothing else computes these paths.
namespace ProgramFolder {
QString path();
QString file(const QString &relativePath);
void setOverride(const QString &folder); // tests and portable copies; empty to clear
} // namespace ProgramFolder
