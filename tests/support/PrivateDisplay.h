#pragma once

#include <QByteArray>

class QProcess;

// Starts Xvfb in process on a free display of its own; the display's name
// (":N"), or empty when no X server could be started.
QByteArray StartPrivateXvfb(QProcess *process);

// The exit code of a test that cannot run here (no X server, no tray program):
// CTest reports it as skipped (SKIP_RETURN_CODE), not as passed.
inline constexpr int SkippedTestExitCode = 77;
