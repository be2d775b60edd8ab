/*
 * Checks the activity list queries against a small database refilled in init for every test, with
 * the clock fixed at Wednesday 2005-03-16 10:00. Each view filter is run merged with the display
 * SQL and its bound values, then cross-checked against a day-difference condition, so every date
 * range is verified two ways. Further tests cover the subject search pattern, toggling and reading
 * the finished state, deleting lists of rows, and loading a row's record or reminder fields,
 * including how failures and missing rows are reported.
 */
#include "activities/ActionListQueries.h"

#include "common/ListHelpers.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

const QDate Wednesday(2005, 3, 16);

// Sorting makes the comparisons independent of the order in which rows come back.
QList<int> sorted(QList<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

class TestActionListQueries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void timeItemTexts();
    void viewFilters_data();
    void viewFilters();
    void subjectPattern_data();
    void subjectPattern();
    void finishToggle();
    void finishOfMissingRow();
    void deleteOnlyTheGivenRows();
    void deleteBeyondTheLimitOfBoundValues();
    void stateOfARow();
    void recordOfARow();

private:
    QList<int> ids(const QString &sql, const QVariantList &values = {});
    // Begun in init and ended in cleanup, so every test starts from the same rows.
    TestFixture m_fixture;
};

void TestActionListQueries::init()
{
    QVERIFY(m_fixture.begin());
    // With now at 10:00, row 1's 08:00 time has already passed, while row 2's 15:00 has not.
    Clock::setFixedNow(DateTimeText::combine(Wednesday, QTime(10, 0)));
    // Contact 1 is personal and contact 2 a company contact; the 100000000 used in rows 3 and 4
    // matches no contact.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Personal) VALUES(1, '张三', 1), (2, '李四', 0)");
    // Row 10 is a master with RedoMode 2, and row 11 is its child through FatherID 10. The
    // expected lists leave out 10, so masters are never listed, while 11, due 03-14, counts as
    // overdue.
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司')");
    // ID, subject, due day (with or without a time of day), time, finished, method,
    // contact, recurrence mode, father.
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, DoDate, DoTime, Finished, Method, CorrMan, Customer, "
        "RedoMode, FatherID) VALUES"
        "(1, '今早', '2005-03-16 00:00:00', '1899-12-30 08:00:00', 0, 1, 1, 1, 0, -1),"
        "(2, '今天下午', '2005-03-16 15:00:00', '1899-12-30 15:00:00', 0, 3, 2, 1, 0, -1),"
        "(3, '周日', '2005-03-13 00:00:00', '1899-12-30 00:00:00', 0, 1, 100000000, 100000000, "
        "0, -1),"
        "(4, '上周六', '2005-03-12 23:59:59', '1899-12-30 00:00:00', 1, 1, 100000000, 1, 0, -1),"
        "(5, '明天', '2005-03-17 00:00:00', '1899-12-30 00:00:00', 0, 1, 1, 1, 0, -1),"
        "(6, '周六', '2005-03-19 00:00:00', '1899-12-30 00:00:00', 0, 1, 2, 1, 0, -1),"
        "(7, '月底', '2005-03-31 23:59:59', '1899-12-30 00:00:00', 0, 1, 2, 1, 0, -1),"
        "(8, '下月', '2005-04-01 00:00:00', '1899-12-30 00:00:00', 0, 1, 2, 1, 0, -1),"
        "(9, '上月', '2005-02-28 00:00:00', '1899-12-30 00:00:00', 0, 1, 2, 1, 0, -1),"
        "(10, '周会', '2005-03-16 00:00:00', '1899-12-30 00:00:00', 0, 1, 2, 1, 2, -1),"
        "(11, '周会', '2005-03-14 00:00:00', '1899-12-30 00:00:00', 0, 1, 2, 1, 0, 10)");
}

void TestActionListQueries::cleanup()
{
    m_fixture.end();
}

// A failed prepare or exec yields {-1}, which matches no expected list, so an SQL error fails the
// comparison instead of reading as no rows.
QList<int> TestActionListQueries::ids(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.prepare(sql))
        return {-1};
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return {-1};
    QList<int> result;
    while (query.next())
        result.append(query.value(QStringLiteral("ID")).toInt());
    return sorted(result);
}

void TestActionListQueries::timeItemTexts()
{
    QCOMPARE(ActionTimeItemTexts(Wednesday),
             QStringList({"今天（03月16日）", "明天（03月17日）", "本周（03月13日 -  03月19日）",
                          "本月（03月01日 -  03月31日）", "-- 自定义时间段 --"}));
    // A week runs from Sunday to Saturday, also seen from its ends.
    for (const QDate &day : {QDate(2005, 3, 13), QDate(2005, 3, 19)}) {
        // Starting from either Sunday 03-13 or Saturday 03-19, the week runs from 03-13 to 03-19.
        const TDayRange week = ActionTimeItemDays(atiThisWeek, day);
        QCOMPARE(week.first, QDate(2005, 3, 13));
        QCOMPARE(week.last, QDate(2005, 3, 19));
    }
}

void TestActionListQueries::viewFilters_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("selection");
    QTest::addColumn<QList<int>>("listed");
    // The Jet-style condition by day difference that the range must equal ("" for none).
    QTest::addColumn<QString>("dayDifference");
    // Every row except master 10.
    const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    // DateDiff('d', DoDate, X) counts the days from DoDate to X, so =0 means the same day and >0
    // an earlier day, whatever the time of day.
    const QString today = "DateDiff('d', DoDate, '2005-03-16')=0";
    QTest::newRow("today, not earlier today's overdue mark")
        << int(avmToday) << 0 << QList<int>{1, 2} << today;
    // Row 1's 08:00 has passed but falls on today, so the whole-day count keeps it out; row 4 is
    // overdue but finished.
    QTest::newRow("overdue counts whole days, skips the finished")
        << int(avmOverdue) << 0 << QList<int>{3, 9, 11}
        << "DateDiff('d', DoDate, '2005-03-16')>0 AND Finished=0";
    QTest::newRow("all, never a master") << int(avmAll) << 0 << all << "";
    QTest::newRow("time: today equals the today view")
        << int(avmByTime) << int(atiToday) << QList<int>{1, 2} << today;
    QTest::newRow("time: tomorrow") << int(avmByTime) << int(atiTomorrow) << QList<int>{5}
                                    << "DateDiff('d', DoDate, '2005-03-17')=0";
    // Row 4 at 03-12 23:59:59 stays out, while row 3 at 03-13 00:00 is in.
    QTest::newRow("time: this week has Sunday 03-13, not Saturday 03-12")
        << int(avmByTime) << int(atiThisWeek) << QList<int>{1, 2, 3, 5, 6, 11}
        << "DateDiff('d', DoDate, '2005-03-13')<=0 AND DateDiff('d', DoDate, '2005-03-19')>=0";
    QTest::newRow("time: this month")
        << int(avmByTime) << int(atiThisMonth) << QList<int>{1, 2, 3, 4, 5, 6, 7, 11}
        << "DateDiff('d', DoDate, '2005-03-01')<=0 AND DateDiff('d', DoDate, '2005-03-31')>=0";
    // The custom range 03-19 to 03-31, passed in viewFilters, takes in row 6 on its first day and
    // row 7 at 23:59:59 on its last.
    QTest::newRow("time: custom, both days included")
        << int(avmByTime) << int(atiCustom) << QList<int>{6, 7}
        << "DateDiff('d', DoDate, '2005-03-19')<=0 AND DateDiff('d', DoDate, '2005-03-31')>=0";
    QTest::newRow("time: all activities") << int(avmByTime) << NoneID << all << "";
    QTest::newRow("method") << int(avmByMethod) << 3 << QList<int>{2} << "";
    QTest::newRow("method: all") << int(avmByMethod) << NoneID << all << "";
    QTest::newRow("personal contact")
        << int(avmByContactType) << int(actPersonal) << QList<int>{1, 5} << "";
    // Rows 3 and 4 have contact 100000000, so they fall under neither contact type.
    QTest::newRow("company contact, no contact in neither")
        << int(avmByContactType) << int(actCompany) << QList<int>{2, 6, 7, 8, 9, 11} << "";
    QTest::newRow("contact type: all") << int(avmByContactType) << NoneID << all << "";
}

void TestActionListQueries::viewFilters()
{
    QFETCH(int, view);
    QFETCH(int, selection);
    QFETCH(QList<int>, listed);
    QFETCH(QString, dayDifference);
    const BoundQuery filter =
        ActionViewQuery(view, selection, Wednesday, {QDate(2005, 3, 19), QDate(2005, 3, 31)});
    QVERIFY(filter.sql.startsWith("SELECT ID FROM Action_1"));
    // No date appears as text in the SQL, so the dates must arrive through boundValues.
    QVERIFY(!filter.sql.contains("2005"));
    QCOMPARE(ids(MergeFilter(filter.sql, ActionDisplaySQL()), filter.boundValues), listed);
    if (!dayDifference.isEmpty())
        QCOMPARE(ids("SELECT ID FROM Action_1 WHERE RedoMode=0 AND " + dayDifference), listed);
}

void TestActionListQueries::subjectPattern_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("found");
    // Row 6 also contains O'Brien but is a master (RedoMode 2), so no pattern finds it.
    QTest::newRow("empty finds every listed row") << "" << QList<int>{1, 2, 3, 4, 5};
    QTest::newRow("a quote finds itself") << "O'B" << QList<int>{1};
    QTest::newRow("letter case does not matter") << "o'b" << QList<int>{1};
    // "1%5" matches both "up 15%" and "125".
    QTest::newRow("percent keeps its pattern meaning") << "1%5" << QList<int>{2, 3};
    // "a_c" matches "a_c" and, ignoring case, "ABC".
    QTest::newRow("underscore keeps its pattern meaning") << "a_c" << QList<int>{4, 5};
    // The text reaches the database only as a bound value, so it is matched literally and finds
    // nothing.
    QTest::newRow("typed text cannot end the statement") << "') OR ('1'='1" << QList<int>{};
}

void TestActionListQueries::subjectPattern()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, found);
    VERIFY_EXEC("DELETE FROM Action_1");
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, DoDate, RedoMode) VALUES"
        "(1, 'Meet O''Brien', '2005-03-16', 0), (2, 'up 15%', '2005-03-16', 0),"
        "(3, '125', '2005-03-16', 0), (4, 'a_c', '2005-03-16', 0), (5, 'ABC', '2005-03-16', 0),"
        "(6, 'O''Brien master', '2005-03-16', 2)");
    const BoundQuery query = ActionSubjectQuery(text);
    // The whole pattern is the single bound value: the typed text unchanged, wrapped in %.
    QCOMPARE(query.boundValues, QVariantList({"%" + text + "%"}));
    QCOMPARE(ids(query.sql, query.boundValues), found);
}

void TestActionListQueries::finishToggle()
{
    QVERIFY(SetActionFinished(5, true, "谈妥了 'ok'"));
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec("SELECT Finished, FinishedResult FROM Action_1 WHERE ID=5") && query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    QCOMPARE(query.value(1).toString(), QString("谈妥了 'ok'"));
    QVERIFY(IsActionFinished(5));

    // Clearing the state also empties FinishedResult, whatever text is passed.
    QVERIFY(SetActionFinished(5, false, "ignored"));
    QVERIFY(query.exec("SELECT Finished, FinishedResult FROM Action_1 WHERE ID=5") && query.next());
    QCOMPARE(query.value(0).toInt(), 0);
    QCOMPARE(query.value(1).toString(), QString());
}

void TestActionListQueries::finishOfMissingRow()
{
    // ID 99 does not exist, so nothing is updated and the call fails.
    const Result result = SetActionFinished(99, true, "x");
    QVERIFY(!result);
    QVERIFY(!result.error().isEmpty());
    // A database that refuses the write reports it in our words, first.
    VERIFY_EXEC(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Action_1 BEGIN SELECT RAISE(ABORT, 'locked'); "
        "END");
    // The trigger aborts every update on Action_1 until cleanup. The error starts with the
    // function's own prefix, and row 5 stays unfinished.
    const Result refused = SetActionFinished(5, true, "x");
    QVERIFY(!refused);
    QVERIFY(refused.error().startsWith("修改活动的完成状态时发生错误"));
    QVERIFY(!IsActionFinished(5));
}

void TestActionListQueries::deleteOnlyTheGivenRows()
{
    // The order of the given ids does not matter.
    QVERIFY(DeleteActions({11, 3}));
    QCOMPARE(ids("SELECT ID FROM Action_1"), QList<int>({1, 2, 4, 5, 6, 7, 8, 9, 10}));
    // An empty list succeeds and removes nothing, leaving the nine remaining rows.
    QVERIFY(DeleteActions({}));
    QCOMPARE(ids("SELECT ID FROM Action_1").size(), 9);
}

void TestActionListQueries::deleteBeyondTheLimitOfBoundValues()
{
    // Adds IDs 100 to 40099, that is 40000 rows; deleting all of them must leave exactly the 11
    // fixture rows.
    VERIFY_EXEC("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 40099) "
                "INSERT INTO Action_1(ID, Subject, RedoMode) SELECT i, 'x', 0 FROM n");
    QList<int> many;
    for (int id = 100; id < 40100; ++id)
        many.append(id);
    QVERIFY(DeleteActions(many));
    QCOMPARE(ids("SELECT ID FROM Action_1").size(), 11);
}

void TestActionListQueries::stateOfARow()
{
    QCOMPARE(LoadActionState(1), std::optional(asiOverdue)); // earlier today
    // Row 5 is due tomorrow, row 4 is finished, and a missing ID gives no state rather than an
    // error.
    QCOMPARE(LoadActionState(5), std::optional(asiLater));
    QCOMPARE(LoadActionState(4), std::optional(asiFinished));
    QCOMPARE(LoadActionState(99), std::nullopt);
}

void TestActionListQueries::recordOfARow()
{
    QStringList record;
    QVERIFY(LoadActionRecord(11, &record));
    QCOMPARE(RecordList::value(record, QStringLiteral("FatherID")), QStringLiteral("10"));
    QCOMPARE(RecordList::value(record, QStringLiteral("Subject")), QStringLiteral("周会"));
    // The reminder fields replace the list's earlier contents with just these three entries.
    QVERIFY(LoadActionReminderFields(2, &record));
    QCOMPARE(record, QStringList({"Subject=今天下午", "DoDate=2005-03-16 15:00:00",
                                  "DoTime=1899-12-30 15:00:00"}));
    // A row that is gone is no error, and leaves the list empty.
    QVERIFY(LoadActionReminderFields(99, &record));
    QVERIFY(record.isEmpty());
    // A failed read says so.
    VERIFY_EXEC("ALTER TABLE Action_1 RENAME TO Action_gone");
    const Result failed = LoadActionRecord(1, &record);
    QVERIFY(!failed);
    QVERIFY(failed.error().startsWith(QStringLiteral("读取活动时发生错误")));
    VERIFY_EXEC("ALTER TABLE Action_gone RENAME TO Action_1");
}

QTEST_MAIN(TestActionListQueries)
#include "tst_actionlistqueries.moc"
