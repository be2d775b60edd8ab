#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// How an activity repeats (Action_1.RedoMode) and the length of its mask
// (RedoCondition, one "1" or "0" per position).
enum TRedoMode {
    rmOnce = 0,
    rmDaily = 1,   // 24 places, hour 0 to 23; every RedoStep days
    rmWeekly = 2,  // 7 places, Sunday first; every RedoStep weeks
    rmMonthly = 3, // 31 places, day of month; every RedoStep calendar months
    rmYearly = 4   // 366 places laid out for a leap year; every RedoStep years
};

// The mask length of a mode, 0 for a mode without recurrence.
int RedoMaskLength(int mode);

// The largest number of dates one expansion produces, whatever its end rule.
inline constexpr int MaxExpandedDates = 1024;

// Appends the occurrence moments of a recurrence to list as stored date-time texts:
// daily ones at minute 6 of their hour, the others at midnight. endValue is the
// RedoEndDate text when endMode is not 0, else the RedoMaxTime text. A wrong mode,
// a step below 1, a mask of the wrong length or an end value that does not convert
// appends nothing. Each period is scanned from its own start (the begin date
// advanced by whole periods; monthly and yearly ones clamp to the month's last day
// and keep that day), so no date is listed twice.
void ExpandRecurrence(int mode, int step, const QString &mask, const QDateTime &beginDate,
                      int endMode, const QString &endValue, QStringList &list);

// The same moments as date-times, before rendering.
QList<QDateTime> ExpandRecurrenceMoments(int mode, int step, const QString &mask,
                                         const QDateTime &beginDate, int endMode,
                                         const QString &endValue);
