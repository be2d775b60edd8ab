/*
 * Launches Xvfb, which picks a free display itself and reports the number, and returns that
 * display as ":N".
 */
#include "PrivateDisplay.h"

#include <QProcess>

QByteArray StartPrivateXvfb(QProcess *process)
{
    // -displayfd 1 picks a free display and writes its number to standard output.
    process->start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                    QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp")});
    if (!process->waitForStarted(5000))
        return {};
    QByteArray number;
    // Reads until a whole line arrives or ten seconds pass with no output. No output means an
    // empty result.
    while (!number.endsWith('\n') && process->waitForReadyRead(10000))
        number += process->readAllStandardOutput();
    return number.trimmed().isEmpty() ? QByteArray() : ':' + number.trimmed();
}
