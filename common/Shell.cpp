#include "Shell.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Shell {

bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingDirectory)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, arguments, workingDirectory);
}

QString findProgram(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        const QString found = QStandardPaths::findExecutable(candidate);
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString calculatorProgram()
{
    return findProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                        QStringLiteral("mate-calc"), QStringLiteral("galculator"),
                        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")});
}

bool openUrl(const QUrl &url)
{
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace Shell
