// Telmar's own run for bench_startup, which starts it in a process of its own and
// reads the moment of the main window's first paint from its output.

#include "FirstPaintWatch.h"

#include "app/Program.h"

#include <QCoreApplication>

Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaintOfMainWindow)

int main(int argc, char *argv[])
{
    return RunProgram(argc, argv);
}
