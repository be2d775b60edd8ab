#pragma once

// The official Chinese calendar's lunar years 1900 to 2100, which hold every day from
// 1901-01-01 to 2100-12-31, as computed by scripts/chinese-calendar/generate (1912-1928
// at Beijing's local mean time, as the calendars of those years had them).
namespace ChineseCalendarTable {

struct YearRow
{
    // Gregorian date of the year's first day (正月初一)
    short year;
    signed char month;
    signed char day;
    signed char leapMonth; // the month that a leap month follows; 0 when the year has none
    const char *bigMonths; // one digit per month in order, the leap month included: 1 = 30 days
};

extern const YearRow rows[];
extern const int rowCount;

} // namespace ChineseCalendarTable
