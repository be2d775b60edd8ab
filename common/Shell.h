#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

// Starting outside programs and opening documents. Programs get an argument list
// and never pass through a command shell; nothing is waited for.
namespace Shell {
bool startProgram(const QString &program, const QStringList &arguments = {},
                  const QString &workingDirectory = {});
// The first of the programs found on the search path, or empty.
QString findProgram(const QStringList &candidates);
// The desktop's calculator, or empty when none is installed.
QString calculatorProgram();
// Opens a file or web address with the program the desktop has for it.
bool openUrl(const QUrl &url);
// Opens a web page or a mail address (mailto:) with the desktop's program for
// it, without waiting. When none can (no xdg-open, or it ends in failure), a box
// says so and shows the address, so that the user can take it elsewhere.
void openAddress(const QUrl &url);
// That box's text.
QString unopenedAddressText(const QUrl &url);
// The desktop's opening of an address: reports once, maybe later, whether a
// program took it. Test seam: an empty opener restores xdg-open.
using DesktopOpener = std::function<void(const QUrl &url, std::function<void(bool opened)> done)>;
void setDesktopOpener(DesktopOpener opener);
// Starts or opens a file as the desktop's "open" does: an executable program with
// no arguments in its own folder, a .desktop launcher through "gio launch", any
// other file with the desktop's program for it. A missing file starts nothing.
bool openFile(const QString &path);
// Opens a document (never runs it) with the desktop's program for its type: xdg-open, given the
// absolute path as its only argument. False when xdg-open cannot be started.
bool openDocument(const QString &path);
} // namespace Shell
