/*
 * Builds a Firefox profile under the home folder given first, in the current schema or, with
 * --old, the Firefox 3.5 one, and prints the profile folder on stdout. Without --hold, the
 * browser-like lock is released at once and --cyclic then damages places.sqlite. With --hold, the
 * lock stays until SIGTERM or SIGINT ends the event loop.
 */
#include "BrowserFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include <csignal>
#include <cstdio>

// firefox_fixture <home> [--hold | --old | --cyclic]
// --old: a Firefox 3.5 profile (no guids); --cyclic: a current one whose folder
// links form a cycle.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: firefox_fixture <home> [--hold | --old | --cyclic]\n");
        return 2;
    }
    const QString home = arguments.at(1);
    const bool old = arguments.contains(QStringLiteral("--old"));
    if (!BrowserFixtures::MakeFirefoxProfile(home, old ? BrowserFixtures::FirefoxSchema::Firefox35
                                                       : BrowserFixtures::FirefoxSchema::Current))
        return 1;
    const QString folder = BrowserFixtures::FirefoxProfileFolder(home);
    std::printf("%s\n", qPrintable(folder));
    // Flushed so that a process reading the pipe gets the folder while this one waits in --hold.
    std::fflush(stdout);
    if (!arguments.contains(QStringLiteral("--hold"))) {
        // The statements can only run after the exclusive lock is released. --cyclic is applied
        // only on this branch, so it has no effect together with --hold.
        BrowserFixtures::ReleaseFirefox();
        if (arguments.contains(QStringLiteral("--cyclic")) &&
            !BrowserFixtures::RunOnPlaces(QDir(folder).filePath(QStringLiteral("places.sqlite")),
                                          {BrowserFixtures::FolderCycleStatement}))
            return 1;
        return 0;
    }
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    const int result = app.exec();
    BrowserFixtures::ReleaseFirefox();
    return result;
}
