/*
 * Tests ExpandRecurrence, which appends date-time strings for a repeating schedule to a caller's
 * list. The schedule is given by mode, step, a selection mask, a begin time and an end rule (a
 * count or an end date). expand_data lists normal cases for every mode, period edge cases, invalid
 * input that must yield nothing, and days with clock changes. expand compares the output exactly.
 * The bounded rows check that an end rule far away is still capped at MaxExpandedDates.
 * appendsToTheList checks that earlier list entries are kept. init and cleanup pin Clock to one
 * instant around every test function.
 */
#include "activities/ActionRecurrence.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/RecurrenceMask.h"

#include <QtTest>

namespace {

// Builds a date-only begin value through DateTimeText::combine, so rows can name a day without a
// time; most rows use it as begin.
QDateTime day(int y, int m, int d)
{
    return DateTimeText::combine(QDate(y, m, d));
}

} // namespace

class TestRecurrence : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void expand_data();
    void expand();
    void bounded_data();
    void bounded();
    void appendsToTheList();
};

void TestRecurrence::init()
{
    // The rows expect output such as 09:06 on 2026-12-14, which is earlier than this fixed now, so
    // expansion is not cut off at the current time.
    Clock::setFixedNow(DateTimeText::parse("2026-12-14 10:00:00"));
}

void TestRecurrence::cleanup()
{
    // Resetting the clock keeps the fixed time from leaking into later test functions.
    Clock::reset();
}

// The expected rows show that mode 1 is daily, 2 weekly, 3 monthly and 4 yearly. endMode 0 reads
// endValue as a count, and endMode 1 reads it as an inclusive end date-time.
void TestRecurrence::expand_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QDateTime>("begin");
    QTest::addColumn<int>("endMode");
    QTest::addColumn<QString>("endValue");
    QTest::addColumn<QStringList>("expected");

    const QDateTime monday = day(2026, 12, 14);
    // The mask positions are 1-based. In a 24-character daily mask, position 10 gives 09:06 and
    // position 15 gives 14:06. A count of 3 takes two times on day one and the first time on day
    // two.
    QTest::newRow("daily 9 and 14, by count")
        << 1 << 1 << maskOf(24, {10, 15}) << monday << 0 << "3"
        << QStringList{"2026-12-14 09:06:00", "2026-12-14 14:06:00", "2026-12-15 09:06:00"};
    QTest::newRow("daily 9 and 14, ends today at noon")
        << 1 << 1 << maskOf(24, {10, 15}) << monday << 1 << "2026-12-14 12:00:00"
        << QStringList{"2026-12-14 09:06:00"};
    // The 17:00 begin time is ignored. Position 1 gives 00:06 and position 24 gives 23:06, and
    // step 2 jumps from the 14th straight to the 16th.
    QTest::newRow("daily, begin time ignored, step 2")
        << 1 << 2 << maskOf(24, {1, 24}) << DateTimeText::parse("2026-12-14 17:00:00") << 0 << "4"
        << QStringList{"2026-12-14 00:06:00", "2026-12-14 23:06:00", "2026-12-16 00:06:00",
                       "2026-12-16 23:06:00"};
    // The weekly mask starts with Sunday. Beginning on Wednesday 16th, the first Monday is the
    // 21st, and step 2 then skips a week each time, giving Jan 4 and Jan 18.
    QTest::newRow("weekly Monday, step 2, from a Wednesday")
        << 2 << 2 << QStringLiteral("0100000") << day(2026, 12, 16) << 0 << "3"
        << QStringList{"2026-12-21 00:00:00", "2027-01-04 00:00:00", "2027-01-18 00:00:00"};
    QTest::newRow("weekly Sunday and Saturday, by date")
        << 2 << 1 << QStringLiteral("1000001") << monday << 1 << "2026-12-26 23:59:00"
        << QStringList{"2026-12-19 00:00:00", "2026-12-20 00:00:00", "2026-12-26 00:00:00"};
    // The end on Mar 16 00:00 would match an occurrence, but the period that begins exactly there
    // is not scanned. Compare the weekly row below, where an end equal to an occurrence inside a
    // scanned period is kept.
    QTest::newRow("by date, a period starting at the end is not scanned")
        << 3 << 1 << maskOf(31, {16}) << day(2027, 1, 16) << 1 << "2027-03-16 00:00:00"
        << QStringList{"2027-01-16 00:00:00", "2027-02-16 00:00:00"};
    QTest::newRow("weekly, end on the day itself counts")
        << 2 << 1 << QStringLiteral("0000001") << monday << 1 << "2026-12-19 00:00:00"
        << QStringList{"2026-12-19 00:00:00"};
    QTest::newRow("monthly day 31 skips short months")
        << 3 << 1 << maskOf(31, {31}) << day(2027, 1, 1) << 0 << "4"
        << QStringList{"2027-01-31 00:00:00", "2027-03-31 00:00:00", "2027-05-31 00:00:00",
                       "2027-07-31 00:00:00"};
    QTest::newRow("monthly day 16 from the 16th, February included")
        << 3 << 1 << maskOf(31, {16}) << day(2027, 1, 16) << 1 << "2027-04-30 00:00:00"
        << QStringList{"2027-01-16 00:00:00", "2027-02-16 00:00:00", "2027-03-16 00:00:00",
                       "2027-04-16 00:00:00"};
    // The period starts on the 31st and falls back to Feb 28, and later periods keep the 28th. So
    // the 28th appears in every month, and the 31st appears only where a period contains it (Jan
    // 31, Mar 31).
    QTest::newRow("monthly from the 31st: the period drifts to the 28th")
        << 3 << 1 << maskOf(31, {28, 31}) << day(2027, 1, 31) << 1 << "2027-04-30 00:00:00"
        << QStringList{"2027-01-31 00:00:00", "2027-02-28 00:00:00", "2027-03-28 00:00:00",
                       "2027-03-31 00:00:00", "2027-04-28 00:00:00"};
    // With step 2, each period is two months long, but only one month from begin is scanned. Jan
    // 10 to Feb 10 gives Jan 15 and Feb 1, and Mar 10 to Apr 10 gives Mar 15 and Apr 1.
    QTest::newRow("monthly step 2 scans one month of each period")
        << 3 << 2 << maskOf(31, {1, 15}) << day(2027, 1, 10) << 0 << "4"
        << QStringList{"2027-01-15 00:00:00", "2027-02-01 00:00:00", "2027-03-15 00:00:00",
                       "2027-04-01 00:00:00"};
    // The yearly mask counts days as in a leap year. Position 60 is Feb 29, so it only appears in
    // leap years, while 59 (Feb 28) and 61 (Mar 1) occur every year.
    QTest::newRow("yearly February 29 only in leap years")
        << 4 << 1 << maskOf(366, {60}) << day(2027, 1, 1) << 0 << "2"
        << QStringList{"2028-02-29 00:00:00", "2032-02-29 00:00:00"};
    QTest::newRow("yearly February 28 every year")
        << 4 << 1 << maskOf(366, {59}) << day(2027, 1, 1) << 0 << "3"
        << QStringList{"2027-02-28 00:00:00", "2028-02-28 00:00:00", "2029-02-28 00:00:00"};
    QTest::newRow("yearly March 1 every year")
        << 4 << 1 << maskOf(366, {61}) << day(2027, 1, 1) << 0 << "3"
        << QStringList{"2027-03-01 00:00:00", "2028-03-01 00:00:00", "2029-03-01 00:00:00"};
    // Periods run from June 1 to June 1 and every other one is skipped. That gives Dec 31 and Jan
    // 1 from 2027/28 and 2029/30, then Dec 31 2031, which the inclusive end keeps.
    QTest::newRow("yearly first and last day, step 2")
        << 4 << 2 << maskOf(366, {1, 366}) << day(2027, 6, 1) << 1 << "2031-12-31 00:00:00"
        << QStringList{"2027-12-31 00:00:00", "2028-01-01 00:00:00", "2029-12-31 00:00:00",
                       "2030-01-01 00:00:00", "2031-12-31 00:00:00"};
    // From here on, each row must produce an empty list: a wrong mask length for the mode, a step
    // of zero or less, once or unknown modes, an unparsable or zero end value, or no selected
    // position.
    QTest::newRow("end before begin") << 2 << 1 << QStringLiteral("1111111") << monday << 1
                                      << "2026-12-13 00:00:00" << QStringList{};
    QTest::newRow("daily mask too short")
        << 1 << 1 << QString(23, QLatin1Char('1')) << monday << 0 << "3" << QStringList{};
    QTest::newRow("yearly mask of a common year")
        << 4 << 1 << QString(365, QLatin1Char('1')) << monday << 0 << "3" << QStringList{};
    QTest::newRow("step 0") << 2 << 0 << QStringLiteral("1111111") << monday << 0 << "3"
                            << QStringList{};
    QTest::newRow("negative step")
        << 2 << -1 << QStringLiteral("1111111") << monday << 0 << "3" << QStringList{};
    QTest::newRow("once") << 0 << 1 << QString() << monday << 0 << "3" << QStringList{};
    QTest::newRow("unknown mode") << 5 << 1 << QStringLiteral("1111111") << monday << 0 << "3"
                                  << QStringList{};
    QTest::newRow("count not a number")
        << 2 << 1 << QStringLiteral("1111111") << monday << 0 << "x" << QStringList{};
    QTest::newRow("end date not a date")
        << 2 << 1 << QStringLiteral("1111111") << monday << 1 << "tomorrow" << QStringList{};
    QTest::newRow("count 0") << 2 << 1 << QStringLiteral("1111111") << monday << 0 << "0"
                             << QStringList{};
    QTest::newRow("nothing selected")
        << 1 << 1 << QString(24, QLatin1Char('0')) << monday << 0 << "3" << QStringList{};
    // Dates and ends inside an hour that local clocks skipped.
    QTest::newRow("daily, ends in Berlin's skipped hour")
        << 1 << 1 << maskOf(24, {1, 2, 3, 4}) << day(2021, 3, 28) << 1 << "2021-03-28 02:30:00"
        << QStringList{"2021-03-28 00:06:00", "2021-03-28 01:06:00", "2021-03-28 02:06:00"};
    // A begin at a midnight that the local clock skipped still yields 00:06 on that day and the
    // next.
    QTest::newRow("daily, begins at Sao Paulo's skipped midnight")
        << 1 << 1 << maskOf(24, {1}) << DateTimeText::parse("2018-11-04 00:00:00") << 0 << "2"
        << QStringList{"2018-11-04 00:06:00", "2018-11-05 00:06:00"};
    QTest::newRow("weekly Sunday, begins at Sao Paulo's skipped midnight")
        << 2 << 1 << QStringLiteral("1000000") << DateTimeText::parse("2018-11-04 00:00:00") << 1
        << "2018-11-11 23:59:00" << QStringList{"2018-11-04 00:00:00", "2018-11-11 00:00:00"};
    // Position 122 is May 1 in leap-year numbering; both years keep midnight text although the
    // first begins on a skipped midnight.
    QTest::newRow("yearly May 1, from Shanghai's skipped midnight of 1949")
        << 4 << 1 << maskOf(366, {122}) << day(1949, 5, 1) << 0 << "2"
        << QStringList{"1949-05-01 00:00:00", "1950-05-01 00:00:00"};
}

void TestRecurrence::expand()
{
    QFETCH(int, mode);
    QFETCH(int, step);
    QFETCH(QString, mask);
    QFETCH(QDateTime, begin);
    QFETCH(int, endMode);
    QFETCH(QString, endValue);
    QFETCH(QStringList, expected);
    QStringList list;
    // ExpandRecurrence appends to list, so starting from an empty list makes the comparison cover
    // only this call's output.
    ExpandRecurrence(mode, step, mask, begin, endMode, endValue, list);
    QCOMPARE(list, expected);
}

// Both end rules reach far beyond the cap, so each must stop at the same last entry.
void TestRecurrence::bounded_data()
{
    QTest::addColumn<int>("endMode");
    QTest::addColumn<QString>("endValue");
    QTest::addColumn<QString>("last");
    // 1024 hours fill 42 days and 16 hours from 2026-12-14.
    QTest::newRow("by count") << 0 << "5000"
                              << "2027-01-25 15:06:00";
    QTest::newRow("by date") << 1 << "2100-01-01 00:00:00"
                             << "2027-01-25 15:06:00";
}

void TestRecurrence::bounded()
{
    QFETCH(int, endMode);
    QFETCH(QString, endValue);
    QFETCH(QString, last);
    QStringList list;
    ExpandRecurrence(1, 1, QString(24, QLatin1Char('1')), day(2026, 12, 14), endMode, endValue,
                     list);
    QCOMPARE(list.size(), MaxExpandedDates);
    QCOMPARE(list.last(), last);
    // Converting to a set and comparing sizes proves that no time was emitted twice before the cap
    // was reached.
    QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), list.size());
}

void TestRecurrence::appendsToTheList()
{
    QStringList list{"kept"};
    // The count is given as " 1 " with spaces and is still read as one. The Saturday after Monday
    // the 14th is the 19th, which is appended after "kept".
    ExpandRecurrence(2, 1, QStringLiteral("0000001"), day(2026, 12, 14), 0, " 1 ", list);
    QCOMPARE(list, (QStringList{"kept", "2026-12-19 00:00:00"}));
}

QTEST_GUILESS_MAIN(TestRecurrence)
#include "tst_recurrence.moc"
