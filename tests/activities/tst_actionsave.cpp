/*
 * Drives SaveAction against the TestFixture database with a fixed clock and checks the rows it
 * writes into Action_1. A record is a list of Name=value strings, read and changed with
 * RecordList. SaveAction takes the ID by reference, where -1 means a new activity, and writes the
 * assigned ID back. A non-repeating record yields one row. A repeating one yields a master row
 * with FatherID -1, plus occurrence rows whose FatherID is the master's ID and whose RedoMode is
 * 0. A failed save must leave the table as it was and report through LastDataError.
 */
#include "activities/ActionSave.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/RecurrenceMask.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QtTest>

namespace {

// A record as the editor gathers it.
QStringList actionRecord(int mode, const QString &mask, const QString &doDate,
                         const QString &doTime, const QString &begin, int endMode,
                         const QString &endValue)
{
    // WarningSpace -2147483618 is 0x8000001E as a signed 32-bit value: pop-up with a 30-minute
    // lead. With endMode 0 the end is a count in RedoMaxTime and RedoEndDate copies the begin
    // date; otherwise endValue is the end date and the count is 0.
    return {QStringLiteral("Subject=周会"),
            QStringLiteral("Content=<NULL>"),
            QStringLiteral("Method=3"),
            QStringLiteral("Importance=1"),
            QStringLiteral("Customer=100000000"),
            QStringLiteral("CorrMan=100000000"),
            QStringLiteral("Project=100000000"),
            QStringLiteral("Contract=100000000"),
            QStringLiteral("Template=-1"),
            QStringLiteral("DoDate=") + doDate,
            QStringLiteral("DoTime=") + doTime,
            QStringLiteral("WarningSpace=-2147483618"),
            QStringLiteral("Autoexecute=0"),
            QStringLiteral("Finished=0"),
            QStringLiteral("FinishedResult=<NULL>"),
            QStringLiteral("RedoMode=%1").arg(mode),
            QStringLiteral("RedoStep=1"),
            QStringLiteral("RedoCondition=") + mask,
            QStringLiteral("RedoBeginDate=") + begin,
            QStringLiteral("RedoEndMode=%1").arg(endMode),
            QStringLiteral("RedoMaxTime=") + (endMode == 0 ? endValue : QStringLiteral("0")),
            QStringLiteral("RedoEndDate=") + (endMode != 0 ? endValue : begin),
            QStringLiteral("FatherID=-1"),
            QStringLiteral("CycFinished=0")};
}

// Daily at 9 and 14, three times from Monday 2026-12-14, due itself at 08:00.
QStringList dailyRecord()
{
    // End mode 0 with value 3 puts a limit of three in RedoMaxTime.
    return actionRecord(1, maskOf(24, {10, 15}), "2026-12-14", "1899-12-30 08:00:00", "2026-12-14",
                        0, "3");
}

} // namespace

class TestActionSave : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void tableDefaults();
    void singleActivity();
    void occurrences_data();
    void occurrences();
    void occurrencesCopyTheMaster();
    void saveAgainKeepsFinished();
    void failureLeavesNothing_data();
    void failureLeavesNothing();
    void deletedActivityIDsAreNotGivenAgain();

private:
    // Opened in init and closed in cleanup around every test.
    TestFixture m_fixture;
};

void TestActionSave::init()
{
    QVERIFY(m_fixture.begin());
    // A Monday, 10:00.
    Clock::setFixedNow(DateTimeText::parse("2026-12-14 10:00:00"));
}

void TestActionSave::cleanup()
{
    m_fixture.end();
}

void TestActionSave::tableDefaults()
{
    // Writers such as the sent-message records leave these columns out.
    QVERIFY(ExecuteSQL("INSERT INTO Action_1 (ID, Subject) VALUES (1, 'x')"));
    // Each omitted column must take its default: 100000000 for the four links, -1 for Template and
    // FatherID, and 0 for the flags, modes and WarningSpace.
    QCOMPARE(
        valueOf("SELECT Customer || '|' || CorrMan || '|' || Project || '|' || Contract || '|' || "
                "Template"
                " || '|' || FatherID || '|' || CycFinished || '|' || Autoexecute || '|' || Finished"
                " || '|' || RedoMode || '|' || WarningSpace FROM Action_1"),
        QStringLiteral("100000000|100000000|100000000|100000000|-1|-1|0|0|0|0|0"));
    // ActionMethod must already hold rows 1 to 8.
    QCOMPARE(valueOf("SELECT group_concat(ID) FROM ActionMethod WHERE ID BETWEEN 1 AND 8"),
             QStringLiteral("1,2,3,4,5,6,7,8"));
}

void TestActionSave::singleActivity()
{
    int id = -1;
    QStringList record =
        actionRecord(0, QString(), "2026-12-20", "1899-12-30 15:30:00", "2026-12-20", 0, "1");
    // A new record receives the first ID, 1.
    QVERIFY2(SaveAction(id, record), qPrintable(LastDataError()));
    QCOMPARE(id, 1);
    QCOMPARE(valueOf("SELECT COUNT(*) FROM Action_1"), QStringLiteral("1"));
    // RedoMode 0 writes a single row with no occurrences. DoDate keeps only its date at midnight,
    // DoTime keeps the zero-date form, and CreatedTime comes from the fixed clock.
    QCOMPARE(
        valueOf("SELECT RedoMode || '|' || FatherID || '|' || DoDate || '|' || DoTime || '|' || "
                "CreatedTime FROM Action_1"),
        QStringLiteral("0|-1|2026-12-20 00:00:00|1899-12-30 15:30:00|2026-12-14 10:00:00"));
    // Saving again with the ID now 1 updates that row in place: CreatedTime keeps the first moment
    // and UpdatedTime takes the new clock.
    Clock::setFixedNow(DateTimeText::parse("2026-12-15 08:00:00"));
    RecordList::setValue(record, "Subject", "改期");
    QVERIFY(SaveAction(id, record));
    QCOMPARE(id, 1);
    QCOMPARE(valueOf("SELECT Subject || '|' || CreatedTime || '|' || UpdatedTime FROM Action_1"),
             QStringLiteral("改期|2026-12-14 10:00:00|2026-12-15 08:00:00"));
}

void TestActionSave::occurrences_data()
{
    QTest::addColumn<QStringList>("record");
    // Occurrences in ID order: DoDate|DoTime|CycFinished.
    QTest::addColumn<QStringList>("expected");

    // Generated occurrences land on hh:06 with the full moment in both DoDate and DoTime, and
    // those before Now (10:00) get CycFinished 1. The count of three covers the generated moments,
    // and the master's own moment follows them.
    QTest::newRow("daily: hh:06 moments, past ones fired, own moment last")
        << dailyRecord()
        << QStringList{"2026-12-14 09:06:00|2026-12-14 09:06:00|1",
                       "2026-12-14 14:06:00|2026-12-14 14:06:00|0",
                       "2026-12-15 09:06:00|2026-12-15 09:06:00|0",
                       "2026-12-14 08:00:00|2026-12-14 08:00:00|1"};
    // The own 14:30 takes the first day's 14 o'clock slot, so only two occurrences are generated
    // and the total stays three; 14:30 is after Now, so it is not fired.
    QTest::newRow("daily: own moment's hour is not repeated")
        << actionRecord(1, maskOf(24, {10, 15}), "2026-12-14", "1899-12-30 14:30:00", "2026-12-14",
                        0, "3")
        << QStringList{"2026-12-14 09:06:00|2026-12-14 09:06:00|1",
                       "2026-12-15 09:06:00|2026-12-15 09:06:00|0",
                       "2026-12-14 14:30:00|2026-12-14 14:30:00|0"};
    // The weekly mask reads from Sunday, so positions 1 and 5 give Monday and Friday. DoDate stays
    // at midnight and DoTime is kept; Monday the 14th is the own occurrence, whose DoDate carries
    // 09:30.
    QTest::newRow("weekly: DoTime stays, own date not repeated")
        << actionRecord(2, "0100010", "2026-12-14", "1899-12-30 09:30:00", "2026-12-14", 0, "3")
        << QStringList{"2026-12-18 00:00:00|1899-12-30 09:30:00|0",
                       "2026-12-21 00:00:00|1899-12-30 09:30:00|0",
                       "2026-12-14 09:30:00|1899-12-30 09:30:00|1"};
    // Date end mode covers everything up to 2027-01-31. The November own occurrence lies before
    // Now and is fired, while 11:00 on 14 December is still ahead of 10:00.
    QTest::newRow("monthly begun last month: history is fired")
        << actionRecord(3, maskOf(31, {14}), "2026-11-14", "1899-12-30 11:00:00", "2026-11-14", 1,
                        "2027-01-31 00:00:00")
        << QStringList{"2026-12-14 00:00:00|1899-12-30 11:00:00|0",
                       "2027-01-14 00:00:00|1899-12-30 11:00:00|0",
                       "2026-11-14 11:00:00|1899-12-30 11:00:00|1"};
    // An end date before the begin generates nothing, yet the own occurrence is still written.
    QTest::newRow("end before begin: only the own occurrence")
        << actionRecord(2, "1111111", "2026-12-20", "1899-12-30 00:00:00", "2026-12-20", 1,
                        "2026-12-19 00:00:00")
        << QStringList{"2026-12-20 00:00:00|1899-12-30 00:00:00|0"};
    // A 7-character mask under mode 4 generates nothing, leaving only the own occurrence.
    QTest::newRow("wrong mask length: only the own occurrence")
        << actionRecord(4, "1111111", "2026-12-20", "1899-12-30 00:00:00", "2026-12-20", 0, "5")
        << QStringList{"2026-12-20 00:00:00|1899-12-30 00:00:00|0"};
    // Moments inside an hour that local clocks skipped.
    QTest::newRow("daily: ends in Berlin's skipped hour")
        << actionRecord(1, maskOf(24, {1, 2, 3, 4}), "2021-03-28", "1899-12-30 08:00:00",
                        "2021-03-28", 1, "2021-03-28 02:30:00")
        << QStringList{"2021-03-28 00:06:00|2021-03-28 00:06:00|1",
                       "2021-03-28 01:06:00|2021-03-28 01:06:00|1",
                       "2021-03-28 02:06:00|2021-03-28 02:06:00|1",
                       "2021-03-28 08:00:00|2021-03-28 08:00:00|1"};
    // The Berlin row above still yields 02:06 inside the skipped hour and stops before 03:06. Here
    // the begin is a Sunday whose midnight was skipped; the Sunday mask still gives the 11th and
    // 18th, and the 23:59 end includes the 18th.
    QTest::newRow("weekly: begins at Sao Paulo's skipped midnight")
        << actionRecord(2, "1000000", "2018-11-04 00:00:00", "1899-12-30 00:00:00",
                        "2018-11-04 00:00:00", 1, "2018-11-18 23:59:00")
        << QStringList{"2018-11-11 00:00:00|1899-12-30 00:00:00|1",
                       "2018-11-18 00:00:00|1899-12-30 00:00:00|1",
                       "2018-11-04 00:00:00|1899-12-30 00:00:00|1"};
    // The expected rows put mask position 3 at hour 2, as 10 and 15 give 9 and 14 above. The own
    // 02:30 takes the first day's slot, so a count of two leaves one generated occurrence.
    QTest::newRow("daily: due in Shanghai's skipped hour")
        << actionRecord(1, maskOf(24, {3}), "1986-05-04", "1899-12-30 02:30:00", "1986-05-04", 0,
                        "2")
        << QStringList{"1986-05-05 02:06:00|1986-05-05 02:06:00|1",
                       "1986-05-04 02:30:00|1986-05-04 02:30:00|1"};
}

void TestActionSave::occurrences()
{
    QFETCH(QStringList, record);
    QFETCH(QStringList, expected);
    int id = -1;
    QVERIFY2(SaveAction(id, record), qPrintable(LastDataError()));
    QCOMPARE(id, 1);
    // The master keeps the record's RedoMode and FatherID -1; only occurrences carry RedoMode 0.
    QCOMPARE(valueOf("SELECT RedoMode || '|' || FatherID FROM Action_1 WHERE ID=1"),
             RecordList::value(record, "RedoMode") + "|-1");
    QCOMPARE(rowsOf("SELECT DoDate || '|' || DoTime || '|' || CycFinished FROM Action_1 "
                    "WHERE FatherID=1 AND RedoMode=0 ORDER BY ID"),
             expected);
    // Plus one for the master row.
    QCOMPARE(valueOf("SELECT COUNT(*) FROM Action_1"), QString::number(expected.size() + 1));
}

void TestActionSave::occurrencesCopyTheMaster()
{
    int id = -1;
    QStringList record = dailyRecord();
    RecordList::setValue(record, "FatherID", "7"); // a master's FatherID is always -1
    QVERIFY(SaveAction(id, record));
    // SaveAction also rewrites the caller's list, so FatherID reads -1 after the save.
    QCOMPARE(RecordList::value(record, "FatherID"), QStringLiteral("-1"));
    QCOMPARE(RecordList::value(record, "RedoMode"), QStringLiteral("1"));
    const QString columns =
        "Subject || '|' || Content || '|' || Method || '|' || Customer || '|' || Template"
        " || '|' || WarningSpace || '|' || Finished || '|' || RedoStep || '|' || RedoCondition"
        " || '|' || RedoBeginDate || '|' || CreatedTime";
    const QString master = valueOf("SELECT " + columns + " FROM Action_1 WHERE ID=1");
    // DISTINCT over all occurrences must collapse to the master's own row, so every listed column
    // is copied unchanged.
    QCOMPARE(rowsOf("SELECT DISTINCT " + columns + " FROM Action_1 WHERE FatherID=1"),
             QStringList{master});
}

void TestActionSave::saveAgainKeepsFinished()
{
    int id = -1;
    QStringList record = dailyRecord();
    // The first save at 10:00 writes master 1 and occurrences 2 (09:06), 3 (14:06), 4 (next day
    // 09:06) and 5 (own 08:00).
    QVERIFY(SaveAction(id, record));
    // The 14:06 occurrence and the master's own one are done.
    QVERIFY(ExecuteSQL("UPDATE Action_1 SET Finished=-1, FinishedResult='好' WHERE ID IN (3, 5)"));

    // Resaving at 15:00 with a count of four keeps finished rows 3 and 5 untouched, old subject
    // included, and does not generate their slots again. Unfinished rows 2 and 4 give way to new
    // rows 6 to 8 with the new subject, and row 3 keeps CycFinished 0 although its moment has
    // passed.
    Clock::setFixedNow(DateTimeText::parse("2026-12-14 15:00:00"));
    RecordList::setValue(record, "Subject", "新主题");
    RecordList::setValue(record, "RedoMaxTime", "4");
    QVERIFY2(SaveAction(id, record), qPrintable(LastDataError()));
    QCOMPARE(id, 1);
    // Still a single master: the save updated it instead of adding one.
    QCOMPARE(valueOf("SELECT COUNT(*) FROM Action_1 WHERE FatherID=-1"), QStringLiteral("1"));
    QCOMPARE(
        rowsOf("SELECT ID || '|' || Subject || '|' || DoDate || '|' || CycFinished FROM Action_1 "
               "WHERE FatherID=1 ORDER BY DoDate"),
        (QStringList{"5|周会|2026-12-14 08:00:00|1", "6|新主题|2026-12-14 09:06:00|1",
                     "3|周会|2026-12-14 14:06:00|0", "7|新主题|2026-12-15 09:06:00|0",
                     "8|新主题|2026-12-15 14:06:00|0"}));
}

void TestActionSave::failureLeavesNothing_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<QString>("failOn"); // an occurrence date the database refuses, or empty
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("badValue");
    // Each row fails either through a temporary trigger that aborts one occurrence insert, or
    // through a column value the save cannot use.
    QTest::newRow("new master, occurrence refused") << false << "2026-12-15 09:06:00"
                                                    << ""
                                                    << "";
    QTest::newRow("existing master, occurrence refused") << true << "2026-12-15 09:06:00"
                                                         << ""
                                                         << "";
    QTest::newRow("new master, own occurrence refused") << false << "2026-12-14 08:00:00"
                                                        << ""
                                                        << "";
    QTest::newRow("step not a number") << false << ""
                                       << "RedoStep"
                                       << "x";
    // An empty end mode counts as not a number.
    QTest::newRow("end mode not a number") << true << ""
                                           << "RedoEndMode"
                                           << "";
    QTest::newRow("begin not a date") << false << ""
                                      << "RedoBeginDate"
                                      << "2026-13-01";
    QTest::newRow("time not a date-time") << true << ""
                                          << "DoTime"
                                          << "noon";
    QTest::newRow("mode not a number") << true << ""
                                       << "RedoMode"
                                       << "daily";
    // A column the table lacks must also fail the whole save.
    QTest::newRow("column unknown") << false << ""
                                    << "Colour"
                                    << "red";
}

void TestActionSave::failureLeavesNothing()
{
    QFETCH(bool, existing);
    QFETCH(QString, failOn);
    QFETCH(QString, column);
    QFETCH(QString, badValue);

    int id = -1;
    QStringList record = dailyRecord();
    // For an existing master the first save succeeds, and the later subject change must be rolled
    // back with everything else.
    if (existing) {
        QVERIFY(SaveAction(id, record));
        RecordList::setValue(record, "Subject", "改了");
    }
    const QString snapshot =
        "SELECT group_concat(ID || '|' || Subject || '|' || DoDate, ';') FROM Action_1";
    const QString before = valueOf(snapshot);
    if (!failOn.isEmpty()) {
        // The TEMP trigger aborts only the occurrence insert whose DoDate matches, so rows written
        // earlier in the same save, such as the master, must disappear with it.
        VERIFY_EXEC(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Action_1 "
                                   "WHEN NEW.FatherID > 0 AND NEW.DoDate = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(failOn));
    }
    QStringList bad = record;
    if (!column.isEmpty())
        RecordList::setValue(bad, column, badValue);
    const int before_id = id;
    // The failed save must keep the caller's ID, set an error text and leave the table identical
    // to the snapshot.
    QVERIFY(!SaveAction(id, bad));
    QVERIFY(!LastDataError().isEmpty());
    QCOMPARE(id, before_id);
    QCOMPARE(valueOf(snapshot), before);

    // Once the cause is gone, a retry writes one master, not a second one.
    (void)tryExec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
    // The retry uses the unchanged record; for an existing master it updates ID 1.
    QVERIFY2(SaveAction(id, record), qPrintable(LastDataError()));
    QCOMPARE(id, 1);
    QCOMPARE(valueOf("SELECT COUNT(*) FROM Action_1 WHERE FatherID=-1"), QStringLiteral("1"));
    // Four occurrences: three generated plus the own one.
    QCOMPARE(valueOf("SELECT COUNT(*) FROM Action_1 WHERE FatherID=1"), QStringLiteral("4"));
}

void TestActionSave::deletedActivityIDsAreNotGivenAgain()
{
    // A deleted activity's reminder state and links must not pass to a new one.
    int daily = -1;
    QStringList record = dailyRecord();
    QVERIFY(SaveAction(daily, record));
    const QString newest = valueOf("SELECT MAX(ID) FROM Action_1");
    QCOMPARE(newest, QStringLiteral("5")); // the master and its four occurrences
    // Emptying the table must not make later saves reuse IDs 1 to 5.
    QVERIFY(ExecuteSQL("DELETE FROM Action_1"));

    int single = -1;
    record = actionRecord(0, QString(), "2026-12-20", "1899-12-30 15:30:00", "2026-12-20", 0, "1");
    QVERIFY(SaveAction(single, record));
    // The new single activity continues at 6.
    QCOMPARE(single, 6);
    QVERIFY(ExecuteSQL("DELETE FROM Action_1 WHERE ID=6"));
    daily = -1;
    record = dailyRecord();
    QVERIFY(SaveAction(daily, record));
    // The master gets 7, and its four occurrences follow at 8 to 11.
    QCOMPARE(daily, 7);
    QCOMPARE(rowsOf("SELECT ID FROM Action_1 WHERE FatherID=7 ORDER BY ID"),
             QStringList({"8", "9", "10", "11"}));
}

QTEST_GUILESS_MAIN(TestActionSave)
#include "tst_actionsave.moc"
