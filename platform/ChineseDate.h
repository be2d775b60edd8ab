#pragma once

#include <QDate>
#include <QString>

// A day of the Chinese lunisolar calendar.
struct ChineseDate
{
    int month = 0; // 1-12; 0 when the date has no Chinese date
    int day = 0;   // 1-30
    bool leap = false;
};

// The official calendar from 1901 to 2100 (our own table, which published calendars follow);
// outside those years ICU's Chinese calendar, read at noon Beijing time.
ChineseDate ChineseDateOf(const QDate &date);

// The day's label in the month calendar: "初一" to "卅", or on a month's first day the
// month's name ("正月" ... "冬月", "腊月"); a leap month shows its plain month's name.
QString ChineseDateLabel(const ChineseDate &date);
QString ChineseDateLabel(const QDate &date);
