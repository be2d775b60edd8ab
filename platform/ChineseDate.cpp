/*
 * Finds the Chinese date by a binary search over the Julian days on which the table's lunar years
 * begin, then by walking that year's 29- and 30-day months. Outside the table's span ICU's Chinese
 * calendar answers, and ChineseDateLabel turns either result into calendar text.
 */
#include "platform/ChineseDate.h"

#include "platform/ChineseCalendarTable.h"

#include <unicode/ucal.h>

#include <QStringList>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const QDate tableFirst(1901, 1, 1);
const QDate tableLast(2100, 12, 31);

const std::vector<qint64> &yearStarts()
{
    // Built once, on first use, from the table rows; upper_bound below needs the rows in ascending
    // order of first day.
    static const std::vector<qint64> starts = [] {
        std::vector<qint64> days;
        for (int i = 0; i < ChineseCalendarTable::rowCount; ++i) {
            const auto &row = ChineseCalendarTable::rows[i];
            days.push_back(QDate(row.year, row.month, row.day).toJulianDay());
        }
        return days;
    }();
    return starts;
}

ChineseDate fromTable(const QDate &date)
{
    const qint64 day = date.toJulianDay();
    const auto &starts = yearStarts();
    // The first start after the day, so the row before it is the year holding the day; a day equal
    // to a year's start lands in that year with offset 0, which is 正月初一.
    const auto next = std::upper_bound(starts.begin(), starts.end(), day);
    if (next == starts.begin())
        return {};
    const auto &row = ChineseCalendarTable::rows[next - starts.begin() - 1];
    qint64 offset = day - *(next - 1);
    const int months = int(std::strlen(row.bigMonths));
    for (int i = 0; i < months; ++i) {
        const int length = row.bigMonths[i] == '1' ? 30 : 29;
        if (offset < length) {
            ChineseDate result;
            result.day = int(offset) + 1;
            // With leap month 4, indices 0-3 are months 1-4, index 4 is leap month 4 and index 5
            // is month 5: from the leap month on, the index itself is the month number.
            result.leap = row.leapMonth != 0 && i == row.leapMonth;
            result.month = row.leapMonth != 0 && i >= row.leapMonth ? i : i + 1;
            return result;
        }
        offset -= length;
    }
    // Reached only when the offset runs past the year's last month.
    return {};
}

// ICU counts the Chinese day in the calendar's zone: a fixed UTC+8 at noon is the
// Beijing date, whatever the history of the zone "Asia/Shanghai".
ChineseDate fromIcu(const QDate &date)
{
    constexpr qint64 unixEpochJulianDay = 2440588;
    constexpr double msPerDay = 86400000.0;
    // The Julian-day difference times a day gives UTC midnight of the date, and four hours more
    // makes it 12:00 at UTC+8.
    constexpr double noonBeijingInUtc = 4 * 3600000.0;
    UErrorCode status = U_ZERO_ERROR;
    UCalendar *calendar =
        ucal_open(u"GMT+08:00", -1, "zh_CN@calendar=chinese", UCAL_DEFAULT, &status);
    if (U_FAILURE(status))
        return {};
    ucal_setMillis(calendar,
                   double(date.toJulianDay() - unixEpochJulianDay) * msPerDay + noonBeijingInUtc,
                   &status);
    ChineseDate result;
    result.month = ucal_get(calendar, UCAL_MONTH, &status) + 1;
    result.day = ucal_get(calendar, UCAL_DATE, &status);
    result.leap = ucal_get(calendar, UCAL_IS_LEAP_MONTH, &status) != 0;
    ucal_close(calendar);
    // An ICU error in any of the reads empties the whole result.
    return U_FAILURE(status) ? ChineseDate() : result;
}

} // namespace

ChineseDate ChineseDateOf(const QDate &date)
{
    if (!date.isValid())
        return {};
    if (date >= tableFirst && date <= tableLast)
        return fromTable(date);
    return fromIcu(date);
}

QString ChineseDateLabel(const ChineseDate &date)
{
    static const QStringList days = {"初一", "初二", "初三", "初四", "初五", "初六", "初七", "初八",
                                     "初九", "一十", "十一", "十二", "十三", "十四", "十五", "十六",
                                     "十七", "十八", "十九", "廿",   "廿一", "廿二", "廿三", "廿四",
                                     "廿五", "廿六", "廿七", "廿八", "廿九", "卅"};
    static const QStringList months = {"正", "二", "三", "四", "五", "六",
                                       "七", "八", "九", "十", "冬", "腊"};
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 30)
        return {};
    // Day 1 returns the month name, so month 11 gives 冬月; every other day indexes days by day - 1,
    // so day 20 gives 廿.
    if (date.day == 1)
        return months[date.month - 1] + "月";
    return days[date.day - 1];
}

QString ChineseDateLabel(const QDate &date)
{
    return ChineseDateLabel(ChineseDateOf(date));
}
