/*
 * Checks ChineseDateLabel and the leap flag of ChineseDateOf against chosen days. It then walks
 * every day from a month before the table to a month after it, checking that days and months
 * follow each other. As the rows show, a month's first day is labelled with the month's name: 正月,
 * 二月 and so on, with 冬月 and 腊月 for the last two months. Every other day is labelled with the day's
 * name, such as 初五, 一十, 廿, 廿九 or 卅.
 */
#include "platform/ChineseDate.h"

#include <QtTest>

class TestChineseDate : public QObject
{
    Q_OBJECT
private slots:
    void labels_data();
    void labels();
    void monthsFollowEachOther();
};

void TestChineseDate::labels_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("leap");

    // New year's day is labelled with its month; the day before it is labelled 卅, the thirtieth
    // day of the month before.
    QTest::newRow("2005 new year") << QDate(2005, 2, 9) << "正月" << false;
    QTest::newRow("2005 new year's eve") << QDate(2005, 2, 8) << "卅" << false;
    // The tenth and twentieth days take the forms 一十 and 廿.
    QTest::newRow("day 10") << QDate(2005, 2, 18) << "一十" << false;
    QTest::newRow("day 20") << QDate(2005, 2, 28) << "廿" << false;
    QTest::newRow("second month") << QDate(2005, 3, 10) << "二月" << false;
    QTest::newRow("day 5") << QDate(2005, 3, 14) << "初五" << false;

    // Each festival gets its own row, named by its year through addRow's printf-style format, and
    // must be labelled 正月.
    for (const QDate &springFestival :
         {QDate(1901, 2, 19), QDate(1949, 1, 29), QDate(1985, 2, 20), QDate(2000, 2, 5),
          QDate(2020, 1, 25), QDate(2023, 1, 22), QDate(2024, 2, 10), QDate(2025, 1, 29),
          QDate(2033, 1, 31), QDate(2100, 2, 9)})
        QTest::addRow("spring festival %d", springFestival.year())
            << springFestival << "正月" << false;

    // Days where ICU's Chinese calendar departs from the official one.
    QTest::newRow("2027 new year's eve") << QDate(2027, 2, 5) << "廿九" << false;
    // These rows expect the official day where the calendars differ, so a label taken straight
    // from ICU would fail them.
    QTest::newRow("2027 new moon 23:56") << QDate(2027, 2, 6) << "正月" << false;
    QTest::newRow("2030 new year's eve") << QDate(2030, 2, 2) << "卅" << false;
    QTest::newRow("2030 new moon 00:07") << QDate(2030, 2, 3) << "正月" << false;
    // A leap month carries the name of the month it repeats; only the leap column tells the two
    // apart, as in the pairs that follow.
    QTest::newRow("1917 leap second month") << QDate(1917, 3, 23) << "二月" << true;
    QTest::newRow("1922 leap fifth month") << QDate(1922, 6, 25) << "五月" << true;
    QTest::newRow("1987 sixth month") << QDate(1987, 6, 26) << "六月" << false;
    QTest::newRow("1987 leap sixth month") << QDate(1987, 7, 26) << "六月" << true;
    QTest::newRow("1987 seventh month") << QDate(1987, 8, 24) << "七月" << false;

    QTest::newRow("2020 fourth month") << QDate(2020, 4, 23) << "四月" << false;
    QTest::newRow("2020 leap fourth month") << QDate(2020, 5, 23) << "四月" << true;
    QTest::newRow("2020 fifth month") << QDate(2020, 6, 21) << "五月" << false;
    QTest::newRow("2023 second month") << QDate(2023, 2, 20) << "二月" << false;
    QTest::newRow("2023 leap second month") << QDate(2023, 3, 22) << "二月" << true;
    QTest::newRow("2023 third month") << QDate(2023, 4, 20) << "三月" << false;
    QTest::newRow("2033 eleventh month") << QDate(2033, 11, 22) << "冬月" << false;
    QTest::newRow("2033 leap eleventh month") << QDate(2033, 12, 22) << "冬月" << true;
    QTest::newRow("2034 twelfth month") << QDate(2034, 1, 20) << "腊月" << false;

    // 1912-1928 follow the calendars of the time, reckoned at Beijing's local mean time;
    // 1906 keeps UTC+8.
    QTest::newRow("1914 ninth month's last day") << QDate(1914, 11, 16) << "廿九" << false;
    QTest::newRow("1914 tenth month, mean time") << QDate(1914, 11, 17) << "十月" << false;
    QTest::newRow("1916 new year's eve") << QDate(1916, 2, 2) << "廿九" << false;
    QTest::newRow("1916 new year, mean time") << QDate(1916, 2, 3) << "正月" << false;
    QTest::newRow("1920 ninth month's last day") << QDate(1920, 11, 9) << "廿九" << false;
    QTest::newRow("1920 tenth month, mean time") << QDate(1920, 11, 10) << "十月" << false;
    QTest::newRow("1906 third month's last day") << QDate(1906, 4, 23) << "卅" << false;
    QTest::newRow("1906 fourth month, UTC+8") << QDate(1906, 4, 24) << "四月" << false;
    QTest::newRow("1917 leap second month's last day") << QDate(1917, 4, 20) << "廿九" << true;
    QTest::newRow("1917 third month") << QDate(1917, 4, 21) << "三月" << false;

    // New moons within 90 s of a Beijing midnight: the day the computation gives.
    QTest::newRow("2057 new moon 00:00:36") << QDate(2057, 9, 29) << "九月" << false;
    QTest::newRow("2057 day before") << QDate(2057, 9, 28) << "卅" << false;
    QTest::newRow("2089 new moon 23:59:05") << QDate(2089, 9, 4) << "八月" << false;
    QTest::newRow("2089 day after") << QDate(2089, 9, 5) << "初二" << false;
    QTest::newRow("2097 new moon 00:01:26") << QDate(2097, 8, 8) << "七月" << false;
    QTest::newRow("2097 day before") << QDate(2097, 8, 7) << "卅" << false;

    // Both ends of the table get labels: the first day falls mid-month, and the last day starts a
    // month.
    QTest::newRow("first day of the table") << QDate(1901, 1, 1) << "十一" << false;
    QTest::newRow("last day of the table") << QDate(2100, 12, 31) << "腊月" << false;

    // Days just outside the table still get labels; the row names say ICU supplies them.
    QTest::newRow("ICU before the table") << QDate(1900, 1, 31) << "正月" << false;
    QTest::newRow("ICU after the table") << QDate(2101, 1, 29) << "正月" << false;
}

void TestChineseDate::labels()
{
    QFETCH(QDate, date);
    QFETCH(QString, label);
    QFETCH(bool, leap);
    QCOMPARE(ChineseDateLabel(date), label);
    QCOMPARE(ChineseDateOf(date).leap, leap);
}

// Every day from a month before the table to a month after it: each day follows the one
// before, each month lasts 29 or 30 days, a leap month repeats the number of the month
// before it, and the table holds the 73 leap months of 1901-2100.
void TestChineseDate::monthsFollowEachOther()
{
    const QDate first(1900, 12, 1);
    const QDate last(2101, 1, 31);
    // previous starts one day before the loop, so the first day checked already has a predecessor.
    ChineseDate previous = ChineseDateOf(first);
    int leapMonths = 0;
    for (QDate date = first.addDays(1); date <= last; date = date.addDays(1)) {
        const ChineseDate current = ChineseDateOf(date);
        const QByteArray where = date.toString(Qt::ISODate).toLatin1();
        // A first day closes the previous month, whose last day must be the 29th or the 30th.
        if (current.day == 1) {
            QVERIFY2(previous.day == 29 || previous.day == 30, where);
            if (current.leap) {
                // A leap month repeats the number of the month just ended, and that month may not
                // itself be a leap month.
                QVERIFY2(current.month == previous.month && !previous.leap, where);
                // Only leap months that begin in 1901-2100 are counted; the margin months on
                // either side are checked but not counted.
                if (date.year() >= 1901 && date.year() <= 2100)
                    ++leapMonths;
            } else {
                // A plain month follows the one before it and wraps after twelve: previous month
                // 12 gives 12 % 12 + 1 = 1, and 5 gives 6. After a leap month, this works because
                // the leap month shares its number with the month it repeats.
                QVERIFY2(current.month == previous.month % 12 + 1, where);
            }
        } else {
            // Within a month, the day rises by one while both the month and its leap flag stay the
            // same.
            QVERIFY2(current.day == previous.day + 1, where);
            QVERIFY2(current.month == previous.month && current.leap == previous.leap, where);
        }
        previous = current;
    }
    QCOMPARE(leapMonths, 73);
}

QTEST_GUILESS_MAIN(TestChineseDate)
#include "tst_chinesedate.moc"
