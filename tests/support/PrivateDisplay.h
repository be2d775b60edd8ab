#pragma once

#include <QByteArray>

class QProcess;

// Starts Xvfb in process on a free display of its own; the display's name
// (":N"), or empty when no X server could be started.
QByteArray StartPrivateXvfb(QProcess *process);
