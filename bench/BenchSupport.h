#pragma once

#include <QList>
#include <QString>

class TestInstallation;

// The command line of a benchmark: "--rounds=N" and bare numbers (runs, rows, sizes), in order.
class BenchArguments
{
public:
    BenchArguments(int argc, char **argv);

    // "--rounds=N" (at least 1), or the fallback when it is not given.
    int rounds(int fallback) const;
    // The bare number at this place among them (0 is the first), or the fallback.
    int number(qsizetype index, int fallback) const;
    // The same as a count of runs, rounds or rows: at least 1.
    int count(qsizetype index, int fallback) const;
    const QList<int> &numbers() const { return m_numbers; }

private:
    int m_rounds = 0;
    QList<int> m_numbers;
};

// Windows are drawn off screen unless a platform is chosen (QT_QPA_PLATFORM=xcb to watch
// them). Called before the application is made.
void drawOffscreenUnlessChosen();

// Copies the staged installation and opens its main data module; says so when it cannot.
bool openInstallation(TestInstallation &installation);

// The least and the middle of the rounds' figures (the mean of the two middle ones for an
// even count); 0 for none.
double minimum(const QList<double> &values);
double median(QList<double> values);

// The process's resident memory now, and its peak so far, in KiB; and the peak in MiB.
long residentKiB();
long peakKiB();
long peakMegabytes();

// One line of a benchmark's timings: its label, the minimum and the median.
void printTimings(const char *label, const QList<double> &values, const char *unit = "ms");
// The median of the timings over the median of the bare work's, and the same of
// the minima, printed as the benchmark's ratio.
void printRatio(const QList<double> &timings, const QList<double> &bare);
