/*
 * Expands a stored recurrence (mode, step, a mask of "1"/"0" positions, begin date and end rule)
 * into concrete occurrence moments. ExpandRecurrenceMoments walks from the begin date's day one
 * period at a time, tests each position of the period against the mask, and stops at the end
 * moment or once the count limit is reached; ExpandRecurrence renders the result as texts.
 * RedoMaskLength also serves as the validity check for a mode.
 */
#include "activities/ActionRecurrence.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

namespace {

// A by-count recurrence has no date limit of its own; this keeps the scan finite.
constexpr qint64 ByCountHorizonDays = 730000;

// Positions are 1-based. The caller keeps position within the mask, which ExpandRecurrenceMoments
// ensures by requiring the mask length of the mode.
bool selected(const QString &mask, int position)
{
    return mask.at(position - 1) == QLatin1Char('1');
}

QDateTime midnight(const QDate &day)
{
    return DateTimeText::combine(day);
}

} // namespace

// A length of 0 (rmOnce or an unknown mode) makes ExpandRecurrenceMoments return an empty list.
int RedoMaskLength(int mode)
{
    switch (mode) {
    case rmDaily:
        return 24;
    case rmWeekly:
        return 7;
    case rmMonthly:
        return 31;
    case rmYearly:
        return 366;
    default:
        return 0;
    }
}

QList<QDateTime> ExpandRecurrenceMoments(int mode, int step, const QString &mask,
                                         const QDateTime &beginDate, int endMode,
                                         const QString &endValue)
{
    QList<QDateTime> list;
    const int length = RedoMaskLength(mode);
    if (length == 0 || step < 1 || mask.size() != length || !beginDate.isValid())
        return list;

    int max = MaxExpandedDates;
    QDateTime end;
    // End mode 0 counts occurrences. For example, endValue "5" gives max 5, and a count above
    // MaxExpandedDates is cut to it. The end moment is then only the far horizon.
    if (endMode == 0) {
        bool ok = false;
        const int count = endValue.trimmed().toInt(&ok);
        if (!ok)
            return list;
        max = qMin(count, MaxExpandedDates);
        end = Clock::now().addDays(ByCountHorizonDays);
    } else {
        // Any other end mode reads endValue as the last allowed moment. A text that does not parse
        // yields no dates.
        end = DateTimeText::parse(endValue);
        if (!end.isValid())
            return list;
    }
    // Nothing to produce; also spares a scan to the horizon.
    if (max <= 0 || !mask.contains(QLatin1Char('1')))
        return list;

    // True when the expansion is complete.
    const auto append = [&](const QDateTime &moment) {
        list.append(moment);
        return list.size() >= max;
    };

    // Only the day of the begin date is used; its time of day is dropped.
    QDate cur = DateTimeText::datePart(beginDate);
    while (cur.isValid()) {
        QDate next;
        switch (mode) {
        case rmDaily:
            // A daily mask has one place per hour, with each moment at minute 6. A "1" at position
            // 9 gives 08:06 on every step-th day.
            next = cur.addDays(step);
            for (int hour = 0; hour < 24; ++hour) {
                const QDateTime moment = DateTimeText::combine(cur, QTime(hour, 6));
                if (moment > end)
                    return list;
                if (selected(mask, hour + 1) && append(moment))
                    return list;
            }
            break;
        case rmWeekly:
            next = cur.addDays(7 * qint64(step));
            for (int j = 0; j < 7; ++j) {
                const QDate day = cur.addDays(j);
                if (midnight(day) > end)
                    return list;
                // dayOfWeek() is 1 for Monday ... 7 for Sunday; the mask starts at Sunday.
                if (selected(mask, day.dayOfWeek() % 7 + 1) && append(midnight(day)))
                    return list;
            }
            break;
        case rmMonthly:
            next = cur.addMonths(step);
            for (int j = 0; j < 31; ++j) {
                const QDate day = cur.addDays(j);
                // Stopping at next keeps one period from overlapping the following one. Beginning
                // on the 15th with step 1, the scan covers the 15th to the 14th of the next month,
                // and the mask is read by day of month.
                if (day >= next)
                    break;
                if (midnight(day) > end)
                    return list;
                if (selected(mask, day.day()) && append(midnight(day)))
                    return list;
            }
            break;
        case rmYearly:
            next = cur.addYears(step);
            for (int j = 0; j < 367; ++j) {
                const QDate day = cur.addDays(j);
                if (day >= next)
                    break;
                if (midnight(day) > end)
                    return list;
                // The mask is laid out for a leap year: common years skip February 29.
                int position = day.dayOfYear();
                // In a common year, March 1 (day 60) is read from place 61, so place 60 (February
                // 29) matches only in leap years.
                if (!QDate::isLeapYear(day.year()) && position >= 60)
                    ++position;
                if (selected(mask, position) && append(midnight(day)))
                    return list;
            }
            break;
        }
        cur = next;
        // The scan ends when the next period starts at or after the end moment, so a by-count
        // recurrence stops at its horizon.
        if (!cur.isValid() || midnight(cur) >= end)
            return list;
    }
    return list;
}

// Appends to list without clearing it first.
void ExpandRecurrence(int mode, int step, const QString &mask, const QDateTime &beginDate,
                      int endMode, const QString &endValue, QStringList &list)
{
    const QList<QDateTime> moments =
        ExpandRecurrenceMoments(mode, step, mask, beginDate, endMode, endValue);
    for (const QDateTime &moment : moments)
        list.append(DateTimeText::render(moment));
}
