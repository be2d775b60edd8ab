// Start-up to the main window on a 100,000-customer database: from the call of
// the start-up (single copy, share check, login dialog with its automatic login,
// data modules, splash, main window and the windows of the run) to the main
// window's first showing, in this process; the real `net` answers the share
// check. The target is the automatic login's 500 ms timer plus 200 ms, with the
// login check's Argon2id settings as they are.
// Run on demand: bench_startup [rounds]

#include "BenchSupport.h"

#include "CustomerRows.h"

#include "app/MainWindow.h"
#include "app/Startup.h"

#include "common/MessageBox.h"
#include "exchange/OldDataUpgrade.h"
#include "platform/SqlConnection.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Customers = 100000;
constexpr double TargetMilliseconds = 500 + 200;

// Notes the moment the main window first shows and ends the run.
class MainWindowShown : public QObject
{
public:
    explicit MainWindowShown(const QElapsedTimer &clock)
        : m_clock(clock)
    {}
    double milliseconds = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && milliseconds < 0 &&
            qobject_cast<TfrmMain *>(watched)) {
            milliseconds = m_clock.nsecsElapsed() / 1e6;
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenUnlessChosen();
    QApplication app(argc, argv);
    const int rounds = BenchArguments(argc, argv).count(0, 5);
    // The single-copy lock and the local settings in folders of this run.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QTemporaryDir userSettings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, userSettings.path());
    MessageBox::setHeadless(true);
    SetNeedNotprompt(QStringLiteral("1")); // no upgrade hint: this is no new installation

    TestInstallation installation;
    {
        const QString name = QStringLiteral("fill");
        if (!SqlConnection::open(name, BuildConnectionString(installation.databasePath(), {})) ||
            !InsertCustomerRows(SqlConnection::database(name), GenerateCustomerRows(Customers))) {
            std::fprintf(stderr, "cannot fill the database\n");
            return 1;
        }
        SqlConnection::close(name);
    }

    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        MainWindowShown shown(clock);
        app.installEventFilter(&shown);
        clock.start();
        RunTelmar();
        app.removeEventFilter(&shown);
        if (shown.milliseconds < 0) {
            std::fprintf(stderr, "the main window never showed\n");
            return 1;
        }
        times.append(shown.milliseconds);
    }
    const double best = minimum(times);
    const double middle = median(times);
    std::printf("start-up to the main window, %d customers, %d rounds\n", Customers, rounds);
    std::printf("  target (500 ms automatic login + 200 ms): %.0f ms\n", TargetMilliseconds);
    std::printf("  start-up: min %.0f ms, median %.0f ms\n", best, middle);
    std::printf("  ratio (median / target): %.2f\n", middle / TargetMilliseconds);
    std::printf("  peak memory: %ld MiB\n", peakMegabytes());
    return 0;
}
