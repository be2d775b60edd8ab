/*
 * Checks the month grid and text helpers of the calendar view. Slot dates count from a
 * Sunday-started grid of 42 cells, and row texts map back to days of the month. The tests also
 * cover how query rows are grouped per day with the last three kept, how moved IDs become an SQL
 * condition, and how drag data survives encoding and rejects malformed input.
 */
#include "activities/CalendarMonth.h"

#include <QtTest>

class TestCalendarMonth : public QObject
{
    Q_OBJECT
private slots:
    void slotDates_data();
    void slotDates();
    void texts();
    void rowDay_data();
    void rowDay();
    void monthRowsKeepTheLastThree();
    void moveCondition();
    void dragRoundTrip();
    void foreignDragData_data();
    void foreignDragData();
};

void TestCalendarMonth::slotDates_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QDate>("date");
    // March 2005 begins on a Tuesday.
    QTest::newRow("2005-03 slot 1") << QDate(2005, 3, 14) << 1 << QDate(2005, 2, 27);
    QTest::newRow("2005-03 slot 3") << QDate(2005, 3, 14) << 3 << QDate(2005, 3, 1);
    QTest::newRow("2005-03 slot 42") << QDate(2005, 3, 14) << 42 << QDate(2005, 4, 9);
    // May 2005 begins on a Sunday: its 1st is in the first slot.
    QTest::newRow("2005-05 slot 1") << QDate(2005, 5, 31) << 1 << QDate(2005, 5, 1);
    // Only the month of the shown date matters: the 31st and the 1st of May give the same grid,
    // which ends on June 11.
    QTest::newRow("2005-05 slot 42") << QDate(2005, 5, 1) << 42 << QDate(2005, 6, 11);
    // A Saturday 1st: the first row holds six days of the month before.
    QTest::newRow("2005-01 slot 7") << QDate(2005, 1, 20) << 7 << QDate(2005, 1, 1);
}

void TestCalendarMonth::slotDates()
{
    QFETCH(QDate, shown);
    QFETCH(int, slot);
    QFETCH(QDate, date);
    QCOMPARE(CalendarSlotDate(shown, slot), date);
}

void TestCalendarMonth::texts()
{
    // The title takes its year and month from the shown date and the bracketed date from today,
    // which may lie in another year. The window caption pads month and day to two digits; the
    // title does not.
    QCOMPARE(CalendarMonthTitle(QDate(2005, 3, 14), QDate(2005, 3, 14)),
             QString("2005 年 3 月(今天：2005年3月14日)"));
    QCOMPARE(CalendarMonthTitle(QDate(2027, 2, 6), QDate(2005, 12, 1)),
             QString("2027 年 2 月(今天：2005年12月1日)"));
    QCOMPARE(CalendarWindowCaption(QDate(2005, 3, 8)), QString("我的日历[2005年03月08日]"));
    // The cell caption is the day number, five blanks, then the given text unchanged.
    QCOMPARE(CalendarCellCaption(QDate(2005, 2, 9), "正月"), QString("9     正月"));
    QCOMPARE(CalendarRowDateText(QDate(2005, 3, 8)), QString("2005-03-08"));
}

void TestCalendarMonth::rowDay_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("day");
    // The day is read from the last dash part of a bare date, whether the year has two or four
    // digits. Blank text, or a date followed by a time, gives 0.
    QTest::newRow("list format") << "05-03-08" << 8;
    QTest::newRow("moved row") << "2005-03-31" << 31;
    QTest::newRow("unreadable") << "  " << 0;
    QTest::newRow("left unformatted") << "2005-03-08 10:00:00" << 0;
}

void TestCalendarMonth::rowDay()
{
    QFETCH(QString, text);
    QFETCH(int, day);
    QCOMPARE(CalendarRowDay(text), day);
}

void TestCalendarMonth::monthRowsKeepTheLastThree()
{
    // Rows in query order: five on the 2nd, one on the 5th, one unreadable.
    const QList<int> rowDays = {2, 2, 5, 2, 0, 2, 2};
    // Entry i of the result is day i+1, one per day of the month. Query rows 0, 1, 3, 5 and 6 fall
    // on day 2; only the last three stay and more is set. Row 4, with day 0, lands nowhere.
    const QList<TCalendarDayRows> days = CalendarMonthRows(rowDays, 30);
    QCOMPARE(days.size(), 30);
    QCOMPARE(days.at(1).rows, QList<int>({3, 5, 6}));
    QVERIFY(days.at(1).more);
    QCOMPARE(days.at(4).rows, QList<int>({2}));
    QVERIFY(!days.at(4).more);
    QVERIFY(days.at(0).rows.isEmpty());
    // Exactly three rows need no ">>".
    QVERIFY(!CalendarMonthRows({7, 7, 7}, 31).at(6).more);
}

void TestCalendarMonth::moveCondition()
{
    // Conditions are joined with OR in the order given, not sorted.
    QCOMPARE(CalendarMoveCondition({12}), QString("(ID=12)"));
    QCOMPARE(CalendarMoveCondition({3, 1, 2}), QString("(ID=3) OR (ID=1) OR (ID=2)"));
}

void TestCalendarMonth::dragRoundTrip()
{
    // Fields are calendar key, source and dragged IDs, in that order.
    const TCalendarDrag drag{"k-1", 17, {4, 2, 9}};
    const std::optional<TCalendarDrag> back = TCalendarDrag::decode(drag.encode());
    QVERIFY(back);
    QCOMPARE(back->calendar, QByteArray("k-1"));
    QCOMPARE(back->source, 17);
    QCOMPARE(back->ids, QList<int>({4, 2, 9}));
}

void TestCalendarMonth::foreignDragData_data()
{
    QTest::addColumn<QByteArray>("data");
    // The rows here use semicolons between calendar, source and IDs, and commas between IDs. Each
    // malformed part must make decode give nothing rather than a partial drag; a source of 43 is
    // refused while 17 is accepted.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no calendar") << QByteArray(";3;1");
    QTest::newRow("no place") << QByteArray("k;43;1");
    QTest::newRow("text ID") << QByteArray("k;3;1,x");
    QTest::newRow("no IDs") << QByteArray("k;3;");
}

void TestCalendarMonth::foreignDragData()
{
    QFETCH(QByteArray, data);
    QVERIFY(!TCalendarDrag::decode(data));
}

QTEST_GUILESS_MAIN(TestCalendarMonth)
#include "tst_calendarmonth.moc"
