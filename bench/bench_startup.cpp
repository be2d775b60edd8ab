// Start-up on a 100,000-customer database, as the user waits for it: from the
// start of the program in its own process (bench_startup_program, Telmar's own
// run) to the main window's first paint, on the X display of the environment
// (Xvfb for a measurement): single copy, share check with the real `net`, login
// with its automatic login 500 ms after the login shows, data modules, splash,
// main window and the windows of the run. The target is 700 ms, the automatic
// login's 500 ms included, with the login check's Argon2id settings as they are.
// Beside it, in turns, the floor of a start-up of the same shape with nothing of
// Telmar's own (bench_startup_floor): what Qt, the display and the 500 ms take.
// Run on demand: DISPLAY=:N bench_startup [rounds]

#include "BenchSupport.h"

#include "CustomerRows.h"

#include "data/DataModule.h"
#include "exchange/OldDataUpgrade.h"
#include "platform/SqlConnection.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

constexpr int Customers = 100000;
constexpr double TargetMilliseconds = 700;

long long steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One start of the program; the milliseconds to its first paint, or -1.
double startOnce(const QString &program, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long started = steadyNanoseconds();
    process.start(program, {});
    double milliseconds = -1;
    QByteArray output;
    while (milliseconds < 0 && process.waitForReadyRead(60000)) {
        output += process.readAllStandardOutput();
        const qsizetype at = output.indexOf("first-paint ");
        const qsizetype end = output.indexOf('\n', at);
        if (at >= 0 && end > at)
            milliseconds = (output.mid(at + 12, end - at - 12).toLongLong() - started) / 1e6;
    }
    if (!process.waitForFinished(30000))
        process.kill();
    process.waitForFinished();
    return milliseconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no X display: run under Xvfb, e.g. DISPLAY=:99 bench_startup\n");
        return 1;
    }
    // The single-copy lock and the local settings in folders of this run, for the
    // program too.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTemporaryDir userSettings;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", userSettings.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    const int rounds = BenchArguments(argc, argv).count(0, 5);
    SetNeedNotprompt(QStringLiteral("1")); // no upgrade hint: this is no new installation

    TestInstallation installation;
    {
        const QString name = QStringLiteral("fill");
        if (!installation.isValid() ||
            !SqlConnection::open(name, BuildConnectionString(installation.databasePath(), {})) ||
            !InsertCustomerRows(SqlConnection::database(name), GenerateCustomerRows(Customers))) {
            std::fprintf(stderr, "cannot fill the database\n");
            return 1;
        }
        SqlConnection::close(name);
    }
    // The programs work in the folder they lie in: beside the copied installation.
    const QString program = installation.path() + QStringLiteral("Telmar");
    const QString floor = installation.path() + QStringLiteral("StartupFloor");
    if (!QFile::copy(QStringLiteral(TELMAR_STARTUP_PROGRAM), program) ||
        !QFile::copy(QStringLiteral(TELMAR_STARTUP_FLOOR), floor)) {
        std::fprintf(stderr, "cannot copy the programs into the installation\n");
        return 1;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));

    QList<double> times;
    QList<double> floorTimes;
    for (int round = 0; round < rounds; ++round) {
        const double milliseconds = startOnce(program, environment);
        const double floorMilliseconds = startOnce(floor, environment);
        if (milliseconds < 0 || floorMilliseconds < 0) {
            std::fprintf(stderr, "a main window never painted\n");
            return 1;
        }
        times.append(milliseconds);
        floorTimes.append(floorMilliseconds);
    }
    std::printf("start-up to the main window's first paint, own process, %d customers\n",
                Customers);
    std::printf("%-40s %9.1f ms\n", "target (500 ms automatic login + 200)", TargetMilliseconds);
    printTimings("floor: Qt, login 500 ms, main window", floorTimes);
    printTimings("program start to first paint", times);
    std::printf("over the floor: %.1f ms (medians)   %.1f ms (minima)\n",
                median(times) - median(floorTimes), minimum(times) - minimum(floorTimes));
    std::printf("ratio: %.2f (medians)   %.2f (minima) of the target\n",
                median(times) / TargetMilliseconds, minimum(times) / TargetMilliseconds);
    return 0;
}
