#include "common/Shell.h"

#include <QDesktopServices>
#include <QFileInfo>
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

bool openFile(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return false;
    const QString absolute = file.absoluteFilePath();
    if (file.isFile() && file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return startProgram(QStringLiteral("gio"), {QStringLiteral("launch"), absolute});
    if (file.isFile() && file.isExecutable())
        return startProgram(absolute, {}, file.absolutePath());
    return openUrl(QUrl::fromLocalFile(absolute));
}

bool openDocument(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString opener = findProgram({QStringLiteral("xdg-open")});
    return !opener.isEmpty() &&
           QProcess::startDetached(opener, {QFileInfo(path).absoluteFilePath()});
}

} // namespace Shell
