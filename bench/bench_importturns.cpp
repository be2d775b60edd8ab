// An import beside other copies of the program writing the same database, each
// other copy a process of its own (bench_import_neighbour) saving a new customer
// at a fixed interval while the import runs:
//  - 100,000 lines beside one copy saving every 0.5 s: every save must succeed,
//    none may wait more than 1 s;
//  - 50,000 lines beside eight copies saving every 50 ms: the import must complete.
// Prints the import's time and the saves' times (min, median, max) of each run.
// Run on demand: bench_importturns [runs] [lines] [busy lines]

#include "BenchSupport.h"
#include "ImportLines.h"

#include "exchange/ImportRunner.h"

#include "data/DataModule.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct Figures
{
    bool imported = false;
    double importMs = 0;
    QList<double> saves; // ms of each successful save
    int failed = 0;
};

double loadAverage()
{
    double load = 0;
    return getloadavg(&load, 1) == 1 ? load : -1;
}

Figures importBeside(const QString &path, int lines, int neighbours, int interval)
{
    Figures figures;
    TestInstallation installation;
    if (!openInstallation(installation))
        return figures;
    // Bounded in count: a minute of saves at most, then the copy stops by itself.
    const int most = 60000 / interval;
    std::vector<std::unique_ptr<QProcess>> copies;
    for (int i = 0; i < neighbours; ++i) {
        auto copy = std::make_unique<QProcess>();
        copy->start(QStringLiteral(TELMAR_IMPORT_NEIGHBOUR),
                    {installation.databasePath(), QString::number(interval), QString::number(most),
                     QStringLiteral("旁%1").arg(i + 1)});
        if (!copy->waitForStarted(10000))
            std::fprintf(stderr, "copy %d did not start\n", i + 1);
        copies.push_back(std::move(copy));
    }
    for (auto &copy : copies) {
        while (!copy->canReadLine() && copy->waitForReadyRead(10000)) {
        }
        const QByteArray first = copy->readLine().trimmed();
        if (first != "ready")
            std::fprintf(stderr, "copy: %s\n", first.constData());
    }

    TImportFile file;
    if (const Result opened = file.open(path); !opened) {
        std::fprintf(stderr, "%s\n", qPrintable(opened.error()));
        return figures;
    }
    const TImportOptions options{idTab, QChar(), u'"', true};
    TImportRun run;
    run.targets = ImportCaptions();
    QElapsedTimer timer;
    timer.start();
    const TImportRunResult result = RunImport(ikCustomer, run, file, options, run.targets.size());
    figures.importMs = timer.nsecsElapsed() / 1e6;
    if (!result.ok)
        std::fprintf(stderr, "import: %s\n", qPrintable(result.reason));

    for (auto &copy : copies) {
        copy->closeWriteChannel();
        if (!copy->waitForFinished(30000)) {
            copy->kill();
            copy->waitForFinished(5000);
        }
        const QList<QByteArray> outputLines = copy->readAllStandardOutput().split('\n');
        for (const QByteArray &line : outputLines) {
            if (line.startsWith("saved "))
                figures.saves.append(line.mid(6).toDouble());
            else if (line.startsWith("failed ")) {
                ++figures.failed;
                std::fprintf(stderr, "save %s\n", line.constData());
            }
        }
    }
    QSqlQuery count(dmeDatabase->ADOConnection1());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM Customer WHERE Name LIKE '客户%'"));
    figures.imported = result.ok && count.next() && count.value(0).toInt() == lines;
    return figures;
}

void runScenario(const char *label, int runs, int lines, int neighbours, int interval)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("customers.txt"));
    if (!WriteImportFile(path, lines))
        return;
    std::printf("%s: %d lines beside %d copies saving every %d ms\n", label, lines, neighbours,
                interval);
    QList<double> imports, longest;
    for (int i = 0; i < runs; ++i) {
        const double loadBefore = loadAverage();
        const Figures figures = importBeside(path, lines, neighbours, interval);
        imports << figures.importMs;
        longest << (figures.saves.isEmpty()
                        ? 0
                        : *std::max_element(figures.saves.begin(), figures.saves.end()));
        std::printf("  run %d (load %.1f-%.1f): import %s in %.0f ms; %lld saves, %d failed, "
                    "min %.1f / median %.1f / max %.1f ms\n",
                    i + 1, loadBefore, loadAverage(), figures.imported ? "whole" : "NOT WHOLE",
                    figures.importMs, static_cast<long long>(figures.saves.size()), figures.failed,
                    minimum(figures.saves), median(figures.saves), longest.last());
    }
    printTimings("import run", imports);
    printTimings("longest save of a run", longest);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const BenchArguments arguments(argc, argv);
    const int runs = arguments.count(0, 3);
    runScenario("one copy", runs, arguments.count(1, 100000), 1, 500);
    runScenario("eight copies", runs, arguments.count(2, 50000), 8, 50);
    return 0;
}
