#pragma once

#include <QList>
#include <QString>

// The middle of the rounds' figures (the mean of the two middle ones for an even count).
double median(QList<double> values);

// The process's peak resident memory so far, in MiB.
long peakMegabytes();

// One line of a benchmark's timings: its label, the minimum and the median.
void printTimings(const char *label, const QList<double> &values, const char *unit = "ms");
// The median of the timings over the median of the bare work's, and the same of
// the minima, printed as the benchmark's ratio.
void printRatio(const QList<double> &timings, const QList<double> &bare);
