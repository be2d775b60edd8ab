// Another copy of the program on the same database, as bench_importturns starts it:
// saves a new customer every interval until its standard input closes or it has
// saved the most it may, and prints each save's time.
// Usage: bench_import_neighbour <database> <interval ms> <most saves> <name>
#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <thread>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 5)
        return 2;
    const QString database = QString::fromLocal8Bit(argv[1]);
    const int interval = QByteArray(argv[2]).toInt();
    const int most = QByteArray(argv[3]).toInt();
    const QString name = QString::fromLocal8Bit(argv[4]);
    TdmeDatabase data;
    dmeDatabase = &data;
    if (const Result connected = data.Connect(BuildConnectionString(database, QString()));
        !connected) {
        std::printf("error %s\n", qPrintable(connected.error()));
        return 1;
    }
    std::atomic<bool> stop{false};
    std::thread watch([&stop] {
        char buffer[64];
        while (std::fread(buffer, 1, sizeof buffer, stdin) > 0) {
        }
        stop = true;
    });
    std::puts("ready");
    std::fflush(stdout);
    QElapsedTimer since;
    since.start();
    for (int i = 1; i <= most && !stop; ++i) {
        QElapsedTimer timer;
        timer.start();
        int id = -1;
        QStringList list{QStringLiteral("Name=%1-%2").arg(name).arg(i),
                         QStringLiteral("Telephone=%1").arg(i)};
        const bool saved = SaveCustomer(id, list);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (saved)
            std::printf("saved %.1f\n", ms);
        else
            std::printf("failed %.1f %s\n", ms, qPrintable(LastDataError()));
        std::fflush(stdout);
        const qint64 next = qint64(i) * interval - since.elapsed();
        if (next > 0)
            QThread::msleep(next);
    }
    std::puts("done");
    std::fflush(stdout);
    watch.join();
    return 0;
}
