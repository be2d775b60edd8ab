#include "BenchSupport.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

void printTimings(const char *label, const QList<double> &values, const char *unit)
{
    const double least = values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
    std::printf("%-40s min %9.1f %s   median %9.1f %s   (%lld runs)\n", label, least, unit,
                median(values), unit, static_cast<long long>(values.size()));
}

void printRatio(const QList<double> &timings, const QList<double> &bare)
{
    const auto least = [](const QList<double> &values) {
        return values.isEmpty() ? 0 : *std::min_element(values.begin(), values.end());
    };
    std::printf("ratio: %.2f (medians)   %.2f (minima)\n", median(timings) / median(bare),
                least(timings) / least(bare));
}
