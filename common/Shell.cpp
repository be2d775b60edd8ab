/*
 * Starts outside programs and hands files and addresses to the desktop's openers. findProgram
 * tries candidate names on the search path in list order, and it underlies the calculator lookup
 * and both xdg-open uses. startProgram, openFile and openDocument start detached processes and
 * report only whether the start worked. openAddress is the one path that may finish later: it
 * checks the address, then passes it to the opener installed through setDesktopOpener, or else to
 * an xdg-open process, and its done callback shows the unopened-address box on failure.
 */
#include "common/Shell.h"

#include "common/MessageBox.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Shell {

bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingDirectory)
{
    // An empty program name is refused here, so no start is attempted for it.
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
    // An empty list or no match gives an empty string, which startProgram then refuses.
    return {};
}

QString calculatorProgram()
{
    // The first one installed wins: with kcalc and xcalc both present, kcalc is chosen unless
    // gnome-calculator is also there.
    return findProgram({QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                        QStringLiteral("mate-calc"), QStringLiteral("galculator"),
                        QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")});
}

bool openUrl(const QUrl &url)
{
    // An invalid URL short-circuits, so the desktop service is never asked.
    return url.isValid() && QDesktopServices::openUrl(url);
}

namespace {

// xdg-open ends when the program it chose has taken the address, or with an
// error when none could; in a session without a desktop it runs the browser in
// the foreground and ends with it.
void openWithXdgOpen(const QUrl &url, const std::function<void(bool)> &done)
{
    const QString opener = findProgram({QStringLiteral("xdg-open")});
    if (opener.isEmpty()) {
        // Without xdg-open the desktop service answers at once, so done runs before this function
        // returns.
        done(QDesktopServices::openUrl(url));
        return;
    }
    // Parented to the application object so the process outlives this call; report schedules its
    // deletion once an outcome is known.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({url.toString(QUrl::FullyEncoded)});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Both finished and errorOccurred can fire for one process; the shared flag makes done run
    // once and deleteLater happen once.
    auto reported = std::make_shared<bool>(false);
    const auto report = [process, reported, done](bool opened) {
        if (*reported)
            return;
        *reported = true;
        process->deleteLater();
        done(opened);
    };
    QObject::connect(process, &QProcess::finished, process,
                     [report](int code, QProcess::ExitStatus status) {
                         // Only a normal exit with code 0 counts as opened; a crash or any nonzero
                         // code reports false.
                         report(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [report](QProcess::ProcessError error) {
                         // A process that fails to start emits no finished, so that case reports
                         // here; other errors are left to finished.
                         if (error == QProcess::FailedToStart)
                             report(false);
                     });
    process->start();
}

DesktopOpener &desktopOpener()
{
    // Built on first use; an empty function means no opener is installed.
    static DesktopOpener opener;
    return opener;
}

} // namespace

QString unopenedAddressText(const QUrl &url)
{
    // For mailto the box shows the path, the bare address without the scheme; other addresses show
    // their display form.
    if (url.scheme() == QLatin1String("mailto"))
        return QStringLiteral("无法打开邮件程序，请用您的邮件程序给下面的地址写信：\n\n") +
               url.path();
    return QStringLiteral("无法打开网页，请在浏览器中打开下面的地址：\n\n") + url.toDisplayString();
}

void openAddress(const QUrl &url)
{
    const auto done = [url](bool opened) {
        if (!opened)
            ShowInfo(unopenedAddressText(url));
    };
    // Invalid or empty addresses go straight to the failure box without starting anything.
    if (!url.isValid() || url.isEmpty()) {
        done(false);
        return;
    }
    // The std::function converts to false when empty, which selects the xdg-open path.
    if (const DesktopOpener &opener = desktopOpener())
        opener(url, done);
    else
        openWithXdgOpen(url, done);
}

void setDesktopOpener(DesktopOpener opener)
{
    desktopOpener() = std::move(opener);
}

bool openFile(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.exists())
        return false;
    const QString absolute = file.absoluteFilePath();
    // Launchers are checked before the executable test, so an executable .desktop file goes
    // through gio instead of being run.
    if (file.isFile() && file.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0)
        return startProgram(QStringLiteral("gio"), {QStringLiteral("launch"), absolute});
    // Run with no arguments and its own folder as working directory.
    if (file.isFile() && file.isExecutable())
        return startProgram(absolute, {}, file.absolutePath());
    // Folders and all other files go to the desktop service as file URLs.
    return openUrl(QUrl::fromLocalFile(absolute));
}

bool openDocument(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString opener = findProgram({QStringLiteral("xdg-open")});
    // True only says xdg-open started, not that it found a program for the file.
    return !opener.isEmpty() &&
           QProcess::startDetached(opener, {QFileInfo(path).absoluteFilePath()});
}

} // namespace Shell
