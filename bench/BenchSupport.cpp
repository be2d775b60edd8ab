/*
 * Shared helpers for the benchmark programs: parsing the command line, choosing the off-screen
 * platform, opening the test installation, reducing a list of round timings to minimum and median,
 * and reading memory figures from /proc and getrusage. printTimings and printRatio build on
 * minimum and median, so a list with no figures prints 0 for it.
 */
#include "BenchSupport.h"

#include "support/TestInstallation.h"

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

BenchArguments::BenchArguments(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // "--rounds=" is nine characters long, so mid(9) is the number, clamped to at least 1 even
        // for "--rounds=0" or non-numeric text. Any other argument counts as a bare number in
        // command-line order, and text that is not a number becomes 0.
        if (argument.startsWith("--rounds="))
            m_rounds = std::max(1, argument.mid(9).toInt());
        else
            m_numbers.append(argument.toInt());
    }
}

int BenchArguments::rounds(int fallback) const
{
    // m_rounds stays 0 only when no --rounds argument was given, because parsing never stores less
    // than 1.
    return m_rounds > 0 ? m_rounds : fallback;
}

int BenchArguments::number(qsizetype index, int fallback) const
{
    // QList::value returns the fallback for an index past the end.
    return m_numbers.value(index, fallback);
}

int BenchArguments::count(qsizetype index, int fallback) const
{
    // A bare "0" or "-3" still yields 1 here.
    return std::max(1, number(index, fallback));
}

void drawOffscreenUnlessChosen()
{
    // Must run before the QApplication is made, because the platform plugin is chosen then. An
    // existing setting is left as it is.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

bool openInstallation(TestInstallation &installation)
{
    if (installation.isValid() && installation.openDataModule())
        return true;
    std::printf("no installation to work on\n");
    return false;
}

double minimum(const QList<double> &values)
{
    return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
}

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    // Values arrive by copy, so sorting leaves the caller's list alone. For example, {4,1,3,2}
    // sorts to {1,2,3,4}, middle is 2, and the result is (2+3)/2 = 2.5, while {3,1,2} gives 2.
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm is the resident page count. It is scaled by the page size in KiB,
    // so 1000 pages of 4096 bytes give 4000 KiB. The result is -1 when the file cannot be opened
    // or has fewer than two fields.
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux ru_maxrss is already in kilobytes.
    return usage.ru_maxrss;
}

long peakMegabytes()
{
    // Integer division truncates, so 2047 KiB reports as 1 MiB.
    return peakKiB() / 1024;
}

void printTimings(const char *label, const QList<double> &values, const char *unit)
{
    std::printf("%-40s min %9.1f %s   median %9.1f %s   (%lld runs)\n", label, minimum(values),
                unit, median(values), unit, static_cast<long long>(values.size()));
}

void printRatio(const QList<double> &timings, const QList<double> &bare)
{
    std::printf("ratio: %.2f (medians)   %.2f (minima)\n", median(timings) / median(bare),
                minimum(timings) / minimum(bare));
}
