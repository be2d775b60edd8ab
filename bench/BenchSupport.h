#pragma once

#include <QList>
#include <QString>

// The middle of the rounds' figures (the mean of the two middle ones for an even count).
double median(QList<double> values);

// The process's peak resident memory so far, in MiB.
long peakMegabytes();
