/*
 * Tests the pure calculations behind reminder popups and the side panel, with no windows involved.
 * It covers where a popup slot lands on a given screen, how the popup grows and fades per timer
 * tick, the slide timer interval, and which edge messages start a slide. It also covers the dated
 * titles and the row texts built from stored date and time strings. Each function is called
 * directly with literal inputs, and the results are compared with worked numbers.
 */
#include "activities/ReminderLayout.h"
#include "activities/SidePanel.h"

#include "platform/DateTimeText.h"

#include <QtTest>

class TestReminderLogic : public QObject
{
    Q_OBJECT
private slots:
    void popupPlaces_data();
    void popupPlaces();
    void smallScreenKeepsOnePlace();
    void growsInTwentyTicks();
    void fadesFrom255To5();
    void slideInterval_data();
    void slideInterval();
    void edgeMessages_data();
    void edgeMessages();
    void dayLabels_data();
    void dayLabels();
    void rowTexts();
};

// On a 1032x748 screen, slot 0 sits at left 1032-220-10 = 802 and bottom 748-10 = 738. Each
// further slot moves 200 up until three rows are used, then a column 220 further left. Slot 11 is
// thus at 802-3*220 = 142 and 738-2*200 = 338, and slot 12 wraps to slot 0.
void TestReminderLogic::popupPlaces_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");
    QTest::newRow("slot 0") << 0 << 802 << 738;
    QTest::newRow("slot 1") << 1 << 802 << 538;
    QTest::newRow("slot 2") << 2 << 802 << 338;
    QTest::newRow("slot 3, next column") << 3 << 582 << 738;
    QTest::newRow("slot 11, last place") << 11 << 142 << 338;
    QTest::newRow("slot 12 wraps") << 12 << 802 << 738;
}

void TestReminderLogic::popupPlaces()
{
    QFETCH(int, slot);
    const TReminderGrid grid = ReminderGrid(1032, 748);
    QCOMPARE(grid.columns, 4);
    QCOMPARE(grid.rows, 3);
    const TReminderPlace place = ReminderPlace(slot, 1032, 748);
    QTEST(place.left, "left");
    QTEST(place.bottom, "bottom");
}

void TestReminderLogic::smallScreenKeepsOnePlace()
{
    // When the screen is smaller than one popup, the grid still counts one column and one row, so
    // every slot maps to the same place even though left comes out negative (-130).
    const TReminderGrid grid = ReminderGrid(100, 50);
    QCOMPARE(grid.columns, 1);
    QCOMPARE(grid.rows, 1);
    for (const int slot : {0, 1, 7}) {
        const TReminderPlace place = ReminderPlace(slot, 100, 50);
        QCOMPARE(place.left, 100 - 220 - 10);
        QCOMPARE(place.bottom, 40);
    }
}

void TestReminderLogic::growsInTwentyTicks()
{
    // Growing to 200 in steps of 10 takes 20 ticks. The final call checks that a step would
    // otherwise overshoot (195 to 205) but is clamped to 200.
    QCOMPARE(ReminderGrowStep, 10);
    int height = 0;
    int ticks = 0;
    while (height < ReminderHeight) {
        height = ReminderGrownHeight(height);
        ++ticks;
    }
    QCOMPARE(height, 200);
    QCOMPARE(ticks, 20);
    QCOMPARE(ReminderGrownHeight(195), 200);
}

void TestReminderLogic::fadesFrom255To5()
{
    // Each tick takes 25 off alpha: 255, 230, ..., 30, 5. That is ten values, and the loop stops
    // once alpha falls below ReminderFadeEnd.
    int alpha = 255;
    QList<int> seen;
    while (alpha >= ReminderFadeEnd) {
        alpha = ReminderFadedAlpha(alpha);
        seen.append(alpha);
    }
    QCOMPARE(seen.size(), 10);
    QCOMPARE(seen.constFirst(), 230);
    QCOMPARE(seen.constLast(), 5);
}

void TestReminderLogic::slideInterval_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("duration");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("interval");
    // The interval is the duration divided by the number of steps across the width. 250/10 = 25
    // steps gives 500/25 = 20, and 250/30 = 8 steps gives 500/8 = 62. A width under one step
    // counts as a single step (500), and zero width with zero step gives 250 rather than a
    // division by zero.
    QTest::newRow("defaults") << 250 << 500 << 10 << 20;
    QTest::newRow("show index 2, move index 0") << 250 << 1500 << 10 << 60;
    QTest::newRow("move index 2") << 250 << 500 << 30 << 62;
    QTest::newRow("narrower than a step") << 5 << 500 << 30 << 500;
    QTest::newRow("zero width, zero step") << 0 << 500 << 0 << 250;
}

void TestReminderLogic::slideInterval()
{
    QFETCH(int, width);
    QFETCH(int, duration);
    QFETCH(int, step);
    // In a 1024-wide work area, the hidden panel sits at 1026 and the trigger line is at 1024-5 =
    // 1019, whatever the panel width.
    const TPanelGeometry geometry = PanelGeometry(QRect(0, 0, 1024, 738), width, 5);
    QCOMPARE(geometry.shownLeft, 1024 - width);
    QCOMPARE(geometry.hiddenLeft, 1026);
    QCOMPARE(geometry.triggerX, 1019);
    QCOMPARE(geometry.height, 738);
    QTEST(PanelSlideInterval(duration, geometry, step), "interval");
}

void TestReminderLogic::edgeMessages_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("wParam");
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("autosuspend");
    QTest::addColumn<bool>("desktop");
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("slides");
    // A slide starts only for wParam 0x200, an x strictly past the trigger, and a hidden panel.
    // The desktop message also needs the desktop flag. The window message needs the window flag
    // and autosuspend, and it ignores the desktop flag.
    const int d = WM_SHOWPANELDESKTOP;
    const int w = WM_SHOWPANELWINDOW;
    QTest::newRow("desktop beyond trigger")
        << d << 0x200 << 1020 << true << true << true << true << true;
    QTest::newRow("desktop at trigger x")
        << d << 0x200 << 1019 << true << true << true << true << false;
    QTest::newRow("desktop unchecked")
        << d << 0x200 << 1020 << true << false << true << true << false;
    QTest::newRow("other wParam") << d << 0x201 << 1020 << true << true << true << true << false;
    QTest::newRow("not hidden") << d << 0x200 << 1020 << true << true << true << false << false;
    QTest::newRow("window") << w << 0x200 << 1020 << true << false << true << true << true;
    QTest::newRow("window unchecked (only on desktop)")
        << w << 0x200 << 1020 << true << true << false << true << false;
    QTest::newRow("window without autosuspend")
        << w << 0x200 << 1020 << false << true << true << true << false;
    QTest::newRow("another message")
        << int(WM_RELOADTASKS) << 0x200 << 1020 << true << true << true << true << false;
}

void TestReminderLogic::edgeMessages()
{
    QFETCH(int, message);
    QFETCH(int, wParam);
    QFETCH(int, x);
    QFETCH(bool, autosuspend);
    QFETCH(bool, desktop);
    QFETCH(bool, window);
    QFETCH(bool, hidden);
    const TPanelTriggerState state{autosuspend, desktop, window, hidden, 1019};
    QTEST(PanelTriggers(message, wParam, x, state), "slides");
}

void TestReminderLogic::dayLabels_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("taskTitle");
    // Today, yesterday and tomorrow get their own label. Any other day, including the same month
    // and day in another year, gets the plain date label, so the comparison uses the full date.
    QTest::newRow("today") << QDate(2005, 3, 16) << "最近的任务（今天：03-16）";
    QTest::newRow("yesterday") << QDate(2005, 3, 15) << "最近的任务（昨天：03-15）";
    QTest::newRow("tomorrow") << QDate(2005, 3, 17) << "最近的任务（明天：03-17）";
    QTest::newRow("two days back") << QDate(2005, 3, 14) << "最近的任务（日期：03-14）";
    QTest::newRow("next year") << QDate(2006, 3, 16) << "最近的任务（日期：03-16）";
}

void TestReminderLogic::dayLabels()
{
    QFETCH(QDate, day);
    const QDate today(2005, 3, 16);
    QTEST(PanelTaskTitle(day, today), "taskTitle");
    QCOMPARE(PanelNoteTitle(day, today),
             QStringLiteral("我的记事本（") + PanelDayLabel(day, today) + QStringLiteral("）"));
}

void TestReminderLogic::rowTexts()
{
    const QDateTime now = DateTimeText::combine(QDate(2005, 3, 16), QTime(9, 5, 30));
    // Minutes are kept and seconds dropped from now (09:05:30 becomes 09:05).
    QCOMPARE(PanelReminderTitle(now), QString("今天的提醒（现在：03-16 09:05）"));
    // The subject is trimmed. The month and day come from the date string and the hours and
    // minutes from the separate time string, whose date part is not shown.
    QCOMPARE(ReminderRowText(" 见客户 ", "2005-03-16 00:00:00", "1899-12-30 10:00:00"),
             QString("[03-16 10:00]见客户"));
    // Auto-executed rows also append the current time in parentheses.
    QCOMPARE(AutoexecuteRowText("发邮件", "2005-03-17 00:00:00", "1899-12-30 08:30:00", now),
             QString("[03-17 08:30]发邮件(09:05)"));
}

QTEST_GUILESS_MAIN(TestReminderLogic)
#include "tst_reminderlogic.moc"
