/*
 * Tests RunLurendPass, which scans Action_1 at a given moment and fires due reminders through a
 * TLurendEffects object. It queues their messages in DoingAction and marks each activity so it
 * fires only once. RecordingEffects logs each effect as a string and can refuse one to mimic a
 * stopping program. OverlappingEffects starts a second pass midway to mimic another machine.
 * Further cases cover automatic execution, failed reads, reminder body and excerpt texts, how
 * SaveAction re-arms a row, and how the schema upgrade marks old rows.
 */
#include "activities/ActionSave.h"
#include "activities/LurendPass.h"
#include "data/ActionRecord.h"

#include "platform/Clock.h"
#include "platform/DatabaseSchema.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QtTest>

#include <functional>
#include <utility>

namespace {

// Records what a pass did outside the database; stops at the given call.
class RecordingEffects : public TLurendEffects
{
public:
    // Each effect, in the order the pass asked for it.
    QStringList calls;
    // When calls already holds this many entries, the next effect is refused and not recorded; -1
    // never matches, so nothing is refused.
    int stopAtCall = -1;

    bool reminderFired(int id) override { return record(QStringLiteral("panel %1").arg(id)); }
    bool autoexecuteStarted(int id) override
    {
        return record(QStringLiteral("executing %1").arg(id));
    }
    bool playSound() override { return record(QStringLiteral("sound")); }
    bool showReminder(int id, const QString &title, const QString &) override
    {
        return record(QStringLiteral("pop-up %1 %2").arg(id).arg(title));
    }

private:
    bool record(const QString &call)
    {
        if (calls.size() == stopAtCall)
            return false;
        calls << call;
        return true;
    }
};

// Every warning flag set: the pass shows the panel, plays the sound, pops up and queues reminder
// types 10 and 11.
const TWarningFlags AllFlags{true, true, true, true};

// Runs another pass, on a connection of its own, the first time this pass is about to
// claim an activity: both passes have read the activity as open.
class OverlappingEffects : public RecordingEffects
{
public:
    // Cleared before it runs, so later claims in this pass do not start it again.
    std::function<void()> otherPass;

    bool reminderFired(int id) override
    {
        // The nested pass finishes before this call is recorded, so its claim lands first.
        return runOtherPass() && RecordingEffects::reminderFired(id);
    }
    bool autoexecuteStarted(int id) override
    {
        return runOtherPass() && RecordingEffects::autoexecuteStarted(id);
    }

private:
    bool runOtherPass()
    {
        if (otherPass)
            std::exchange(otherPass, nullptr)();
        return true;
    }
};

QDateTime at(const char *text)
{
    return DateTimeText::parse(QString::fromLatin1(text));
}

} // namespace

class TestLurendPass : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void reminderFiresOnceInOrder();
    void reminderSelection_data();
    void reminderSelection();
    void stoppedPassRepeatsOnlyWhatWasNotClaimed();
    void automaticExecution_data();
    void automaticExecution();
    void executionAfterAnEarlierReminder();
    void overlappingPassesQueueOnce_data();
    void overlappingPassesQueueOnce();
    void dueAmongManyInIDOrder();
    void closedConnection();
    void failedReadEndsThePass_data();
    void failedReadEndsThePass();
    void bodyTexts_data();
    void bodyTexts();
    void contentCutAtCharacterBoundary();
    void savingArms_data();
    void savingArms();
    void upgradeMarksWhatWasDone();

private:
    void addActivity(int id, qint32 warningSpace, const QString &extra = {});
    QStringList queue();
    QString value(const QString &sql);
    QSqlDatabase db() const { return dmeDatabase->ADOConnection1(); }
    TestFixture m_fixture;
};

void TestLurendPass::init()
{
    QVERIFY(m_fixture.begin());
}

void TestLurendPass::cleanup()
{
    m_fixture.end();
}

// Due 2026-12-14 10:00, method 3 unless extra sets columns of its own.
void TestLurendPass::addActivity(int id, qint32 warningSpace, const QString &extra)
{
    // The subject has blanks around it; the pop-up titles below show it trimmed. Extra is applied
    // by a later UPDATE, so it can override any inserted column, even set DoTime to NULL.
    QSqlQuery query(db());
    QVERIFY2(
        query.exec(QStringLiteral("INSERT INTO Action_1 (ID, Subject, Content, Method, DoDate, "
                                  "DoTime, WarningSpace) VALUES (%1, ' 周会 ', '议程', 3, "
                                  "'2026-12-14 00:00:00', '1899-12-30 10:00:00', %2)")
                       .arg(id)
                       .arg(warningSpace)),
        qPrintable(query.lastError().text()));
    if (!extra.isEmpty())
        QVERIFY2(
            query.exec(QStringLiteral("UPDATE Action_1 SET %1 WHERE ID=%2").arg(extra).arg(id)),
            qPrintable(query.lastError().text()));
}

QStringList TestLurendPass::queue()
{
    QStringList rows;
    QSqlQuery query(db());
    // Each row as ID:activity:type:failed in queue order, so whole queues compare as lists.
    query.exec(QStringLiteral("SELECT ID, Action_1, Type, Failed FROM DoingAction ORDER BY ID"));
    while (query.next())
        rows << QStringLiteral("%1:%2:%3:%4")
                    .arg(query.value(0).toInt())
                    .arg(query.value(1).toInt())
                    .arg(query.value(2).toInt())
                    .arg(query.value(3).toInt());
    return rows;
}

QString TestLurendPass::value(const QString &sql)
{
    QSqlQuery query(db());
    // A failed query or a missing row gives a marker no column value here can equal.
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).toString();
}

void TestLurendPass::reminderFiresOnceInOrder()
{
    // A 15-minute lead on a 10:00 activity opens the reminder at exactly 09:45:00; one second
    // earlier nothing happens.
    addActivity(7, EncodeWarningSpace(AllFlags, 15));
    RecordingEffects effects;
    QVERIFY(RunLurendPass(db(), at("2026-12-14 09:44:59"), effects));
    QVERIFY(effects.calls.isEmpty());
    QVERIFY(queue().isEmpty());

    QVERIFY(RunLurendPass(db(), at("2026-12-14 09:45:00"), effects));
    // Effects come as panel, sound, pop-up. Both reminder messages are queued as not failed, and
    // CycFinished records that the reminder fired.
    QCOMPARE(effects.calls,
             QStringList({"panel 7", "sound", QStringLiteral("pop-up 7 提醒：周会")}));
    QCOMPARE(queue(), QStringList({"1:7:10:0", "2:7:11:0"}));
    QCOMPARE(value("SELECT CycFinished FROM Action_1 WHERE ID=7"), QStringLiteral("1"));

    effects.calls.clear();
    // A later pass in the same window finds CycFinished set, so it neither fires nor queues again.
    QVERIFY(RunLurendPass(db(), at("2026-12-14 09:46:00"), effects));
    QVERIFY(effects.calls.isEmpty());
    QCOMPARE(queue().size(), 2);
}

void TestLurendPass::reminderSelection_data()
{
    QTest::addColumn<qint32>("warningSpace");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QStringList>("calls");

    // Only the first flag set: panel and pop-up, with no sound and nothing queued.
    const qint32 popup = EncodeWarningSpace({true, false, false, false}, 15);
    QTest::newRow("pop-up only") << popup << QString()
                                 << QStringList({"panel 1", QStringLiteral("pop-up 1 提醒：周会")});
    // A lead of 0 minutes gives no reminder at all, even with the activity due at 10:00.
    QTest::newRow("lead 0") << EncodeWarningSpace({true, false, false, false}, 0) << QString()
                            << QStringList();
    // A finished activity, one with RedoMode=1 or one already fired is skipped.
    QTest::newRow("finished") << popup << QStringLiteral("Finished=1") << QStringList();
    QTest::newRow("master") << popup << QStringLiteral("RedoMode=1") << QStringList();
    QTest::newRow("fired") << popup << QStringLiteral("CycFinished=1") << QStringList();
}

void TestLurendPass::reminderSelection()
{
    QFETCH(qint32, warningSpace);
    QFETCH(QString, extra);
    QFETCH(QStringList, calls);
    addActivity(1, warningSpace, extra);
    RecordingEffects effects;
    QVERIFY(RunLurendPass(db(), at("2026-12-14 09:50:00"), effects));
    QCOMPARE(effects.calls, calls);
    QVERIFY(queue().isEmpty());
}

void TestLurendPass::stoppedPassRepeatsOnlyWhatWasNotClaimed()
{
    addActivity(1, EncodeWarningSpace(AllFlags, 15));
    addActivity(2, EncodeWarningSpace(AllFlags, 15));
    RecordingEffects stopping;
    stopping.stopAtCall = 3; // the second activity's panel message: the program is stopping
    // Activity 1 uses calls 0 to 2, so the refused call 3 is activity 2's panel. The pass still
    // reports success. Activity 1 is queued and marked, while activity 2 stays unclaimed and fires
    // in full on the next pass.
    QVERIFY(RunLurendPass(db(), at("2026-12-14 09:50:00"), stopping));
    QCOMPARE(queue(), QStringList({"1:1:10:0", "2:1:11:0"}));
    QCOMPARE(value("SELECT CycFinished FROM Action_1 WHERE ID=2"), QStringLiteral("0"));

    RecordingEffects next;
    QVERIFY(RunLurendPass(db(), at("2026-12-14 09:51:00"), next));
    QCOMPARE(next.calls, QStringList({"panel 2", "sound", QStringLiteral("pop-up 2 提醒：周会")}));
    QCOMPARE(queue(), QStringList({"1:1:10:0", "2:1:11:0", "3:2:10:0", "4:2:11:0"}));
}

void TestLurendPass::automaticExecution_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QStringList>("queued");
    QTest::newRow("e-mail") << 5 << QStringList({"1:3:0:0"});
    QTest::newRow("short message") << 6 << QStringList({"1:3:1:0"});
    QTest::newRow("e-mail to the user") << 4 << QStringList();
}

void TestLurendPass::automaticExecution()
{
    QFETCH(int, method);
    QFETCH(QStringList, queued);
    addActivity(3, 0, QStringLiteral("Autoexecute=1, Method=%1").arg(method));
    RecordingEffects effects;
    // With no reminder lead the activity runs only after its due moment: not at 10:00:00, but by
    // 10:01.
    QVERIFY(RunLurendPass(db(), at("2026-12-14 10:00:00"), effects));
    QVERIFY(effects.calls.isEmpty());
    QVERIFY(RunLurendPass(db(), at("2026-12-14 10:01:00"), effects));
    // Method 5 queues an e-mail job (type 0) and method 6 a short message (type 1); method 4 runs
    // but queues nothing. Autoexecuted stops the third pass from running it again.
    QCOMPARE(effects.calls, QStringList({"executing 3"}));
    QVERIFY(RunLurendPass(db(), at("2026-12-14 10:02:00"), effects));
    QCOMPARE(effects.calls.size(), 1);
    QCOMPARE(queue(), queued);
    QCOMPARE(value("SELECT Autoexecuted FROM Action_1 WHERE ID=3"), QStringLiteral("1"));
}

void TestLurendPass::executionAfterAnEarlierReminder()
{
    addActivity(4, EncodeWarningSpace({false, false, true, false}, 15),
                QStringLiteral("Autoexecute=1, Method=5"));
    RecordingEffects effects;
    // The 09:45 reminder sets CycFinished and queues type 10. Execution at 10:01 still happens, so
    // it is tracked apart from the reminder mark.
    QVERIFY(RunLurendPass(db(), at("2026-12-14 09:45:00"), effects));
    QVERIFY(RunLurendPass(db(), at("2026-12-14 10:01:00"), effects));
    QVERIFY(RunLurendPass(db(), at("2026-12-14 10:02:00"), effects));
    QCOMPARE(effects.calls, QStringList({"panel 4", "executing 4"}));
    QCOMPARE(queue(), QStringList({"1:4:10:0", "2:4:0:0"}));
}

void TestLurendPass::overlappingPassesQueueOnce_data()
{
    QTest::addColumn<qint32>("warningSpace");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QStringList>("queued");
    QTest::newRow("reminder") << EncodeWarningSpace({false, false, true, true}, 15) << QString()
                              << "2026-12-14 09:50:00" << QStringList({"1:5:10:0", "2:5:11:0"});
    QTest::newRow("execution") << 0 << QStringLiteral("Autoexecute=1, Method=5")
                               << "2026-12-14 10:01:00" << QStringList({"1:5:0:0"});
}

// Two passes (two machines sharing the data) that both read an activity as open before
// either claims it: only the pass that claims it first queues its messages.
void TestLurendPass::overlappingPassesQueueOnce()
{
    QFETCH(qint32, warningSpace);
    QFETCH(QString, extra);
    QFETCH(QString, at);
    QFETCH(QStringList, queued);
    addActivity(5, warningSpace, extra);
    const QDateTime now = DateTimeText::parse(at);
    {
        // A cloned connection to the same data plays the second machine.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(db(), QStringLiteral("other pass"));
        QVERIFY(other.open());
        RecordingEffects otherEffects;
        OverlappingEffects effects;
        Result otherResult = Result::failure(QStringLiteral("not run"));
        // Runs inside the first pass's first claim, after both passes have read activity 5 as
        // open.
        effects.otherPass = [&] { otherResult = RunLurendPass(other, now, otherEffects); };
        const Result result = RunLurendPass(db(), now, effects);
        QVERIFY2(result, qPrintable(result.error()));
        QVERIFY2(otherResult, qPrintable(otherResult.error()));
        // The other pass claims first and makes its single effect: panel or executing, since
        // neither row's flags ask for sound or pop-up.
        QCOMPARE(otherEffects.calls.size(), 1);
        other.close();
    }
    // Removal comes after the block, so no QSqlDatabase handle for this connection is still alive.
    QSqlDatabase::removeDatabase(QStringLiteral("other pass"));
    // Only one set of messages is queued; the first pass, claiming second, added none.
    QCOMPARE(queue(), queued);
}

void TestLurendPass::dueAmongManyInIDOrder()
{
    const qint32 popup = EncodeWarningSpace({true, false, false, false}, 15);
    addActivity(9, popup, QStringLiteral("Subject='九号'"));
    addActivity(3, popup, QStringLiteral("Subject='三号', DoDate='2026-12-15 00:00:00'"));
    addActivity(5, 0, QStringLiteral("Subject='五号', Autoexecute=1, Method=5"));
    // No time of day: due at midnight.
    addActivity(4, popup, QStringLiteral("Subject='四号', DoTime=NULL"));
    addActivity(8, popup, QStringLiteral("Subject='八号', Autoexecute=1, Method=6"));
    addActivity(6, popup, QStringLiteral("Subject='六号', DoTime='1899-12-30 10:20:00'"));
    RecordingEffects effects;
    // At 10:00:30, 3 is due tomorrow, and 6 is due at 10:20, so its window opens at 10:05. 4 has
    // no time of day, was due at midnight and fires late. 5 runs 30 seconds after its due moment,
    // and 8 reminds, then runs. Effects go by ID (4, 5, 8, 9), not insertion order.
    QVERIFY(RunLurendPass(db(), at("2026-12-14 10:00:30"), effects));
    QCOMPARE(effects.calls,
             QStringList({"panel 4", "pop-up 4 提醒：四号", "executing 5", "panel 8",
                          "pop-up 8 提醒：八号", "executing 8", "panel 9", "pop-up 9 提醒：九号"}));
    QCOMPARE(queue(), QStringList({"1:5:0:0", "2:8:1:0"}));
}

void TestLurendPass::closedConnection()
{
    addActivity(1, EncodeWarningSpace(AllFlags, 15));
    // With the fixture disconnected the pass gets an invalid connection and must fail before any
    // effect.
    dmeDatabase->Disconnect();
    RecordingEffects effects;
    const Result result = RunLurendPass(QSqlDatabase(), at("2026-12-14 09:50:00"), effects);
    QVERIFY(!result);
    QVERIFY(effects.calls.isEmpty());
}

void TestLurendPass::failedReadEndsThePass_data()
{
    // The column of activity 2 that cannot be computed: read with the open
    // activities, or with the details of a due one.
    QTest::addColumn<QString>("column");
    QTest::newRow("reading the open activities") << "DoDate";
    QTest::newRow("reading an activity's details") << "Content";
}

// A read that fails ends the pass with its error, before anything fires: the
// activities wait for the next pass, none is left out.
void TestLurendPass::failedReadEndsThePass()
{
    QFETCH(QString, column);
    const qint32 popup = EncodeWarningSpace({true, false, false, false}, 15);
    addActivity(1, popup);
    addActivity(2, popup);
    addActivity(3, popup);
    QStringList columns = rowsOf(QStringLiteral("SELECT name FROM pragma_table_info('Action_1')"));
    QVERIFY(columns.contains(column));
    // For ID 2 the chosen column becomes abs of the smallest 64-bit integer, which SQLite refuses
    // with an integer overflow error; other IDs keep their value.
    columns.replace(columns.indexOf(column),
                    QStringLiteral("CASE WHEN ID=2 THEN abs(-9223372036854775807 - 1) ELSE %1 END "
                                   "AS %1")
                        .arg(column));
    // A view under the old name keeps every other column as it was, so only that value of activity
    // 2 fails.
    VERIFY_EXEC(QStringLiteral("ALTER TABLE Action_1 RENAME TO StoredActions"));
    VERIFY_EXEC(QStringLiteral("CREATE VIEW Action_1 AS SELECT %1 FROM StoredActions")
                    .arg(columns.join(QStringLiteral(", "))));
    RecordingEffects effects;
    const Result result = RunLurendPass(db(), at("2026-12-14 09:50:00"), effects);
    // Activity 1 precedes 2 in ID order, yet nothing fires and no row is marked. So the pass reads
    // everything it needs before its first effect.
    QVERIFY(!result);
    QVERIFY2(result.error().contains(QStringLiteral("integer overflow")),
             qPrintable(result.error()));
    QVERIFY(effects.calls.isEmpty());
    QCOMPARE(value("SELECT group_concat(CycFinished) FROM StoredActions"), QStringLiteral("0,0,0"));
}

void TestLurendPass::bodyTexts_data()
{
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("body");
    // Lines end in a bare carriage return, and the time line puts two blanks between date and
    // time. Optional lines appear only when their column is set, with blank lines around the
    // customer and contact group.
    QTest::newRow("plain") << QString()
                           << QStringLiteral("时间  ：2026-12-14  10:00:00\r方式  ：会议\r"
                                             "内容  ：议程\r");
    // The content line loses the line break and the blanks around each part.
    QTest::newRow("every line")
        << QStringLiteral("Importance=2, Customer=1, CorrMan=1, Project=1, Contract=1, "
                          "Content=' 第一\r\n 第二 '")
        << QStringLiteral("时间  ：2026-12-14  10:00:00\r方式  ：会议\r优先级：重要\r"
                          "内容  ：第一第二\r\r客户  ：华新\r联系人：王明\r\r项目  ：扩建\r"
                          "合同  ：一号");
}

void TestLurendPass::bodyTexts()
{
    QFETCH(QString, extra);
    QFETCH(QString, body);
    QSqlQuery query(db());
    // These are the names the body looks up: importance 2, method 3, and customer, contact,
    // project and contract 1. INSERT OR REPLACE writes the two lookup rows whether or not the
    // fixture already holds those IDs.
    QVERIFY(query.exec("INSERT OR REPLACE INTO ActionImportance (ID, Name) VALUES (2, '重要')"));
    QVERIFY(query.exec("INSERT OR REPLACE INTO ActionMethod (ID, Name) VALUES (3, '会议')"));
    QVERIFY(query.exec("INSERT INTO Customer (ID, Name) VALUES (1, '华新')"));
    QVERIFY(query.exec("INSERT INTO CorrMan (ID, Name) VALUES (1, '王明')"));
    QVERIFY(query.exec("INSERT INTO Project (ID, Subject) VALUES (1, '扩建')"));
    QVERIFY(query.exec("INSERT INTO Contract (ID, Subject) VALUES (1, '一号')"));
    // A 5-minute lead on 10:00 opens at 09:55, so the pass at 09:56 fires.
    addActivity(5, EncodeWarningSpace({true, false, false, false}, 5), extra);

    class BodyEffects : public RecordingEffects
    {
    public:
        QString body;
        bool showReminder(int, const QString &, const QString &text) override
        {
            body = text;
            return true;
        }
    } effects;
    QVERIFY(RunLurendPass(db(), at("2026-12-14 09:56:00"), effects));
    QCOMPARE(effects.body, body);
}

void TestLurendPass::contentCutAtCharacterBoundary()
{
    const QString ascii99 = QString(99, QLatin1Char('a'));
    // The excerpt is held to 100 GBK bytes, where each of these Chinese characters takes two. 99
    // ASCII bytes plus one character would make 101, so it stops at 99 rather than split a
    // character. After 98, one character fits for exactly 100.
    QCOMPARE(ReminderContentExcerpt(ascii99 + QStringLiteral("中文")), ascii99);
    QCOMPARE(ReminderContentExcerpt(QString(98, QLatin1Char('a')) + QStringLiteral("中文")),
             QString(98, QLatin1Char('a')) + QStringLiteral("中"));
    const QString long50 = QString(60, QChar(0x4E2D));
    // 60 two-byte characters, 120 bytes, are cut to 50 characters, 100 bytes.
    QCOMPARE(GbkText::encode(ReminderContentExcerpt(long50)).size(), 100);
    // Outer blanks and the line break are removed.
    QCOMPARE(ReminderContentExcerpt(QStringLiteral(" a\r\nb ")), QStringLiteral("ab"));
}

void TestLurendPass::savingArms_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("marks");
    // marks is the saved row's CycFinished and Autoexecuted, joined by a blank.
    QTest::newRow("new, already due") << false << "2026-12-14 11:00:00"
                                      << "0 0";
    QTest::newRow("stored, due later") << true << "2026-12-14 09:00:00"
                                       << "0 0";
    QTest::newRow("stored, already due") << true << "2026-12-14 11:00:00"
                                         << "1 1";
}

// A save arms a row that is new or due after now and leaves a due one as it is.
void TestLurendPass::savingArms()
{
    QFETCH(bool, stored);
    QFETCH(QString, now);
    QFETCH(QString, marks);
    int id = -1;
    if (stored) {
        // The stored row starts with both marks set.
        addActivity(9, 0, QStringLiteral("CycFinished=1, Autoexecuted=1, Autoexecute=1"));
        id = 9;
    }
    // The outcome depends on Clock's time, so it is fixed here. Reset comes before QVERIFY so a
    // failed check cannot leave the clock fixed for later tests.
    Clock::setFixedNow(DateTimeText::parse(now));
    QStringList record{"Subject=周会",
                       "DoDate=2026-12-14 00:00:00",
                       "DoTime=1899-12-30 10:00:00",
                       "RedoMode=0",
                       "CycFinished=0",
                       "Autoexecute=1"};
    const bool saved = SaveAction(id, record);
    Clock::reset();
    QVERIFY(saved);
    QCOMPARE(value(QStringLiteral("SELECT CycFinished || ' ' || Autoexecuted FROM Action_1 "
                                  "WHERE ID=%1")
                       .arg(id)),
             marks);
}

// The upgrade counts a fired reminder or a past due moment as executed.
void TestLurendPass::upgradeMarksWhatWasDone()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Telmar.mdb"));
    // The first-version file is copied to a private place and made writable for the owner, since
    // the upgrade writes to it.
    QVERIFY(QFile::copy(TestInstallation::firstVersionDatabase(), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString name = QStringLiteral("upgrade");
    {
        // This connection lives in its own block and is closed, then removed once no handle is
        // alive, before the upgrade opens the file.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery query(raw);
        QVERIFY(
            query.exec("INSERT INTO Action_1 (ID, DoDate, DoTime, CycFinished, Autoexecute) VALUES "
                       "(1, '2000-01-01 00:00:00', '1899-12-30 10:00:00', 0, 1), "
                       "(2, '2999-01-01 00:00:00', '1899-12-30 10:00:00', 0, 1), "
                       "(3, '2999-01-01 00:00:00', '1899-12-30 10:00:00', 1, 1)"));
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
    QVERIFY(DatabaseSchema::upgrade(path, QStringLiteral("telmar"), DatabaseSchema::Backup::None));
    QStringList marks;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery query(raw);
        QVERIFY(query.exec("SELECT Autoexecuted FROM Action_1 ORDER BY ID"));
        while (query.next())
            marks << query.value(0).toString();
        // The count only has to succeed: the upgraded file must hold a readable DoingAction table.
        QVERIFY(query.exec("SELECT COUNT(*) FROM DoingAction"));
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
    // A past due moment or a fired reminder counts as executed (1); only row 2 stays 0.
    QCOMPARE(marks, QStringList({"1", "0", "1"}));
}

QTEST_GUILESS_MAIN(TestLurendPass)
#include "tst_lurendpass.moc"
