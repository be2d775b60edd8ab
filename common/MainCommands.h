#pragma once

#include <QAnyStringView>

#include <functional>

// The main window's commands that open windows living in other areas, each named
// by a text ("CustomerList"). The area that opens the window registers the
// handler under that name in its Register…Commands; menu entries and other
// areas run it by the name. A command without a handler does nothing, so the
// main window never has to know a window of a later area.
namespace MainCommands {
using Handler = std::function<void(int argument)>;

// Replaces the command's handler; an empty handler removes it.
void setHandler(QAnyStringView command, Handler handler);
bool hasHandler(QAnyStringView command);
// Runs the handler; false when the command has none.
bool run(QAnyStringView command, int argument = 0);
// Removes every handler: the run's tear-down, and tests between their cases.
void clearHandlers();
} // namespace MainCommands
