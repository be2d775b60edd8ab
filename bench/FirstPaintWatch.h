#pragma once

// For the programs bench_startup starts: on the first paint of a main window
// (a QMainWindow) the moment on the monotonic clock is written to the output as
// "first-paint <ns>", and the run ends. Installed by Q_COREAPP_STARTUP_FUNCTION.
void WatchFirstPaintOfMainWindow();
