/*
 * Exercises the activity form logic: validation faults and their order, conversion of a form to
 * and from the name=value record used for saving, the labels of each recurrence mask, replacement
 * of the reminder sound with a dated backup, and the record of an activity method. Each
 * data-driven case starts from validForm and changes only the fields it is about, so every fault
 * or record entry can be traced to that change. Faults are compared as short prefixed texts, which
 * checks the order and kind of each fault without matching the full messages.
 */
#include "activities/ActionForm.h"
#include "activities/ActionRecurrence.h"
#include "activities/ReminderSound.h"

#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/DateTimeText.h"
#include "platform/ProgramFolder.h"

#include "support/RecurrenceMask.h"

#include <QTemporaryDir>
#include <QtTest>

// Registration lets TActionForm serve as a QTest data column and pass through QFETCH.
Q_DECLARE_METATYPE(TActionForm)

namespace {

// Builds a date-time from calendar parts through DateTimeText::combine; hour and minute default to
// midnight.
QDateTime at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return DateTimeText::combine(QDate(year, month, day), QTime(hour, minute));
}

// A form that passes every check.
TActionForm validForm()
{
    // The four fields set below are the ones that the 'every fault at once' row clears to raise
    // the first four faults.
    TActionForm form = NewActionForm(at(2005, 3, 16, 10));
    form.importance = 1;
    form.method = 1;
    form.customer = 1;
    form.subject = QStringLiteral("拜访");
    return form;
}

// Turns each fault into a marker plus its first 12 characters: a Question becomes "? ...", a
// Notice "i ...", and any other kind "! ...". The list then keeps both order and severity but
// ignores the rest of the wording.
QStringList faultTexts(const QList<TActionFault> &faults)
{
    QStringList texts;
    for (const TActionFault &fault : faults)
        texts.append((fault.kind == TActionFault::Question ? QStringLiteral("? ")
                      : fault.kind == TActionFault::Notice ? QStringLiteral("i ")
                                                           : QStringLiteral("! ")) +
                     fault.text.left(12));
    return texts;
}

// True only if the file opened and every byte was written, so a short write fails the QVERIFY that
// calls this.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be opened reads as "<missing>", which no expected content equals, so an
// absent file fails the comparison instead of matching an empty one.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class TestActionForm : public QObject
{
    Q_OBJECT
private slots:
    void faultsInOrder_data();
    void faultsInOrder();
    void recordOfAForm_data();
    void recordOfAForm();
    void finishedActivityKeepsItsResult();
    void maskItems_data();
    void maskItems();
    void reminderSound();
    void methodRecord();
};

void TestActionForm::faultsInOrder_data()
{
    QTest::addColumn<TActionForm>("form");
    QTest::addColumn<QStringList>("faults");

    QTest::newRow("none") << validForm() << QStringList();

    // Each field below breaks one rule. The expected list fixes the order in which
    // ActionFormFaults reports them, one fault per rule, with the missing customer as the only
    // question.
    TActionForm all = validForm();
    all.importance = NoneID;
    all.method = NoneID;
    all.customer = NoneID;
    all.subject = QStringLiteral("   ");
    all.warningOn = true;
    all.leadNumber = QStringLiteral("11651"); // days: beyond 24 bits of minutes
    // 11651 days × 1440 = 16,777,440 minutes, just above 2^24 = 16,777,216; 11650 days would give
    // 16,776,000 and fit.
    all.leadUnit = luDays;
    all.redoMode = 2;
    // All seven weekday positions are off, which raises the fault for choosing no recurrence day.
    all.redoCondition = QStringLiteral("0000000");
    all.redoStep = QString(); // empty counts as 0
    all.endByDate = true;
    all.redoBeginDate = at(2005, 3, 16);
    // One minute before the begin day, so the end falls on an earlier calendar day.
    all.redoEndDate = at(2005, 3, 15, 23, 59);
    QTest::newRow("every fault at once")
        << all << QStringList{"! 必须为活动指定“优先级”", "! 必须为活动指定“活动方式",
                              "? 活动可以不指定“客户”和", "! 必须为活动指定“主题”，",
                              "! “打开警告，提前”的时间", "! 没有选择任何循环可执行的",
                              "! 循环的间隔“每”必须至少", "! 循环的起始日期大于结束日"};

    // Daily recurrence at hour slot 10 of 24, ended by count. Each row below changes this same
    // form further, so the rows build on one another.
    TActionForm byCount = validForm();
    byCount.redoMode = 1;
    byCount.redoCondition = maskOf(24, {10});
    byCount.redoMaxTime = QString();
    QTest::newRow("empty count") << byCount << QStringList{"! 循环的总次数小于一次，这"};
    // Exactly MaxExpandedDates passes, and one more raises only a notice ("i"), not an error.
    byCount.redoMaxTime = QString::number(MaxExpandedDates);
    QTest::newRow("count at the cap") << byCount << QStringList();
    byCount.redoMaxTime = QString::number(MaxExpandedDates + 1);
    QTest::newRow("count above the cap") << byCount << QStringList{"i 循环的总次数超过 102"};
    // Once the recurrence ends by date, the over-cap count raises nothing, so the count is checked
    // only when the recurrence ends by count.
    byCount.endByDate = true;
    byCount.redoEndDate = byCount.redoBeginDate.addYears(5);
    QTest::newRow("a count not used") << byCount << QStringList();

    // The recurrence mode stays as in validForm, which the plain record shows as RedoMode=0, and
    // an empty step and a zero count are then not checked.
    TActionForm once = validForm();
    once.redoStep = QString();
    once.redoMaxTime = QStringLiteral("0");
    QTest::newRow("once ignores the recurrence") << once << QStringList();

    // A contact without a customer is enough to remove the customer question.
    TActionForm contactOnly = validForm();
    contactOnly.customer = NoneID;
    contactOnly.corrMan = 3;
    QTest::newRow("a contact is enough") << contactOnly << QStringList();

    TActionForm longest = validForm();
    longest.warningOn = true;
    // With the lead unit left at validForm's value, the maximum itself is accepted.
    longest.leadNumber = QString::number(MaxWarningMinutes);
    QTest::newRow("longest lead time") << longest << QStringList();

    TActionForm sameDay = validForm();
    // Yearly mode, slot 60 (February 29). Here the end time of 09:00 is earlier than the begin
    // time of 18:00 on the same day, yet no fault is raised, so begin and end are compared by
    // calendar day.
    sameDay.redoMode = 4;
    sameDay.redoCondition = maskOf(366, {60});
    sameDay.endByDate = true;
    sameDay.redoBeginDate = at(2005, 3, 16, 18);
    sameDay.redoEndDate = at(2005, 3, 16, 9);
    QTest::newRow("end on the begin day") << sameDay << QStringList();
}

void TestActionForm::faultsInOrder()
{
    QFETCH(TActionForm, form);
    QFETCH(QStringList, faults);
    QCOMPARE(faultTexts(ActionFormFaults(form)), faults);
}

void TestActionForm::recordOfAForm_data()
{
    QTest::addColumn<TActionForm>("form");
    QTest::addColumn<QStringList>("expected"); // entries that must be in the record

    // The padding in the subject is trimmed, whitespace-only content is stored as <NULL>, and
    // without a time of day DoTime holds 1899-12-30 00:00:00.
    TActionForm plain = validForm();
    plain.subject = QStringLiteral("  拜访 ");
    plain.content = QStringLiteral(" ");
    plain.redoStep = QString();
    QTest::newRow("plain") << plain
                           << QStringList{"DoDate=2005-03-16 10:00:00",
                                          "DoTime=1899-12-30 00:00:00",
                                          "WarningSpace=0",
                                          "Subject=拜访",
                                          "Content=<NULL>",
                                          "RedoMode=0",
                                          "RedoStep=0",
                                          "RedoEndMode=0",
                                          "Finished=0",
                                          "FinishedResult=<NULL>",
                                          "FatherID=-1",
                                          "CycFinished=0"};

    // DoTime takes the due day 2005-03-18 with the 14:30 time. WarningSpace packs the four flags
    // with the lead in minutes: 2 hours × 60 = 120.
    TActionForm timed = validForm();
    timed.doDate = at(2005, 3, 18, 10);
    timed.timeControlled = true;
    timed.doTime = QTime(14, 30);
    timed.warningOn = true;
    timed.leadNumber = QStringLiteral("2");
    timed.leadUnit = luHours;
    timed.flags = {true, false, true, false};
    QTest::newRow("time and reminder")
        << timed
        << QStringList{"DoTime=2005-03-18 14:30:00",
                       QStringLiteral("WarningSpace=%1")
                           .arg(EncodeWarningSpace({true, false, true, false}, 120))};

    TActionForm weekly = validForm();
    weekly.redoMode = 2;
    weekly.redoStep = QStringLiteral("2");
    // Positions 2 and 5 of 7 become "0100100", one character per slot, counted from 1. The begin
    // date in the record is the form's due moment.
    weekly.redoCondition = maskOf(7, {2, 5});
    weekly.endByDate = true;
    weekly.redoEndDate = at(2005, 4, 16, 10);
    QTest::newRow("weekly until a date") << weekly
                                         << QStringList{"RedoMode=2",
                                                        "RedoStep=2",
                                                        "RedoCondition=0100100",
                                                        "RedoEndMode=1",
                                                        "RedoEndDate=2005-04-16 10:00:00",
                                                        "RedoBeginDate=2005-03-16 10:00:00"};

    TActionForm daily = validForm();
    daily.redoMode = 1;
    daily.redoCondition = maskOf(24, {10, 15});
    // Leading zeros in the count are dropped: "007" is stored as 7.
    daily.redoMaxTime = QStringLiteral("007");
    QTest::newRow("daily by count")
        << daily
        << QStringList{"RedoMode=1", "RedoCondition=" + maskOf(24, {10, 15}), "RedoEndMode=0",
                       "RedoMaxTime=7"};
}

void TestActionForm::recordOfAForm()
{
    QFETCH(TActionForm, form);
    QFETCH(QStringList, expected);
    const QStringList record = ActionFormRecord(form);
    QCOMPARE(record.size(), 24); // every column the save expects, once
    // Each expected entry is looked up anywhere in the record, so the column order is not checked.
    // On failure the whole record is printed.
    for (const QString &entry : expected)
        QVERIFY2(record.contains(entry), qPrintable(entry + " in " + record.join(" | ")));
}

void TestActionForm::finishedActivityKeepsItsResult()
{
    const QStringList stored{"ID=4",
                             "Subject=报价",
                             "DoDate=2005-03-10 00:00:00",
                             "DoTime=1899-12-30 00:00:00",
                             "WarningSpace=0",
                             "Finished=True",
                             "FinishedResult=已报价",
                             "RedoMode=0",
                             "RedoEndMode=0",
                             "RedoMaxTime=1",
                             "FatherID=2"};
    // Reading a stored record and writing it back must keep the Finished text, the result and
    // FatherID. Customer, absent from the stored list, comes back as NoneID.
    const TActionForm form = ActionFormFromRecord(stored, at(2005, 3, 16));
    const QStringList record = ActionFormRecord(form);
    QCOMPARE(RecordList::value(record, "Finished"), QString("True"));
    QCOMPARE(RecordList::value(record, "FinishedResult"), QString("已报价"));
    QCOMPARE(RecordList::value(record, "FatherID"), QString("2"));
    QCOMPARE(RecordList::value(record, "Customer"), QString::number(NoneID));
}

void TestActionForm::maskItems_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("position"); // 1-based
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("daily first") << 1 << 1 << "0时" << 24;
    QTest::newRow("daily last") << 1 << 24 << "23时" << 24;
    QTest::newRow("weekly Sunday first") << 2 << 1 << "星期日" << 7;
    QTest::newRow("weekly Saturday last") << 2 << 7 << "星期六" << 7;
    QTest::newRow("monthly 31st") << 3 << 31 << "第31日" << 31;
    // With 366 slots, February 29 sits at position 60 in every year: 31 January days + 28 = 59 for
    // February 28, then 60 for the 29th and 61 for March 1.
    QTest::newRow("yearly February 28") << 4 << 59 << "2月28日" << 366;
    QTest::newRow("yearly February 29") << 4 << 60 << "2月29日" << 366;
    QTest::newRow("yearly March 1") << 4 << 61 << "3月1日" << 366;
    QTest::newRow("yearly December 31") << 4 << 366 << "12月31日" << 366;
}

void TestActionForm::maskItems()
{
    QFETCH(int, mode);
    QFETCH(int, position);
    QFETCH(QString, text);
    QFETCH(int, count);
    const QStringList items = RedoMaskItems(mode);
    QCOMPARE(items.size(), count);
    // The position is counted from 1, hence the -1.
    QCOMPARE(items.at(position - 1), text);
}

void TestActionForm::reminderSound()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Points the program folder at the temporary directory, so Template/Remind.wav is the file
    // created here. The override is cleared at the end so that later tests see the real folder.
    ProgramFolder::setOverride(folder.path());
    QVERIFY(QDir(folder.path()).mkpath("Template"));
    const QString sound = folder.filePath("Template/Remind.wav");
    QVERIFY(writeFile(sound, "old"));
    const QString chosen = folder.filePath("bell.WAV");
    QVERIFY(writeFile(chosen, "new"));

    // Noon of 2005-03-16 is serial 38427.5; a later change that day keeps its own copy.
    QVERIFY(ReplaceReminderSound(chosen, at(2005, 3, 16, 12)).ok());
    QCOMPARE(readFile(sound), QByteArray("new"));
    QCOMPARE(readFile(folder.filePath("Template/Remind38427.5.wav")), QByteArray("old"));
    // 18:00 adds 0.25 of a day to the noon serial, giving 38427.75 and a different backup name.
    QCOMPARE(ReminderSoundBackupPath(at(2005, 3, 16, 18)),
             folder.filePath("Template/Remind38427.75.wav"));

    // With a missing source the call fails and names the file. Remind.wav stays "new" and no
    // backup is added, so Template still holds only Remind.wav and the noon backup.
    const Result failed = ReplaceReminderSound(folder.filePath("missing.wav"), at(2005, 3, 16, 18));
    QVERIFY(!failed.ok());
    QVERIFY(failed.error().contains("missing.wav"));
    QCOMPARE(readFile(sound), QByteArray("new"));
    QCOMPARE(QDir(folder.filePath("Template")).entryList(QDir::Files).size(), 2);
    ProgramFolder::setOverride({});
}

void TestActionForm::methodRecord()
{
    // The name is trimmed, a blank remark becomes <NULL>, and the two flags are written as 1 and
    // 0.
    QCOMPARE(ActionMethodRecord(" 培训 ", "  ", true, false),
             (QStringList{"Name=培训", "Remark=<NULL>", "CanUseTemplate=1", "CanAutoexecute=0"}));
}

QTEST_GUILESS_MAIN(TestActionForm)
#include "tst_actionform.moc"
