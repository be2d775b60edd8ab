#include "BrowserFixtures.h"

#include <QCoreApplication>
#include <QStringList>

#include <csignal>
#include <cstdio>

// firefox_fixture <home> [--hold]
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: firefox_fixture <home> [--hold]\n");
        return 2;
    }
    if (!BrowserFixtures::MakeFirefoxProfile(arguments.at(1)))
        return 1;
    std::printf("%s\n", qPrintable(BrowserFixtures::FirefoxProfileFolder(arguments.at(1))));
    std::fflush(stdout);
    if (!arguments.contains(QStringLiteral("--hold"))) {
        BrowserFixtures::ReleaseFirefox();
        return 0;
    }
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    const int result = app.exec();
    BrowserFixtures::ReleaseFirefox();
    return result;
}
