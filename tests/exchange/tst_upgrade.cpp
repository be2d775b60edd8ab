/*
 * Tests the upgrade of the earlier product's data. It covers parsing mdb-export CSV text and
 * copying the old tables into the current database, with lookups merged by name and links to
 * missing records set to NoneID. It also covers single failing rows being skipped, bad input being
 * refused before any change, and late failures restored from a backup. Further tests cover the
 * menu command's dialogs, cancelling a stalled read, and the upgrade hint. Most tests feed
 * TCsvFolderReader, which serves fixture CSV files through queued signals; runUpgrade waits for
 * the finished signal. Each test starts from a fresh fixture holding one customer row and a fixed
 * clock, so backup names and default times are predictable.
 */
#include "exchange/OldDataReader.h"
#include "exchange/OldDataUpgrade.h"
#include "exchange/UpgradeOldData.h"

#include "common/MessageBox.h"
#include "common/PromptWindow.h"
#include "data/DataModule.h"
#include "data/SharedTypes.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/FakePrograms.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <signal.h>

namespace {

// Folder of the fixture tables, one CSV per old table, set by a build-time macro.
const QString FixtureDir = QStringLiteral(TELMAR_ULVEX_FIXTURE_DIR);

// Hand-written tables in mdb-export's form, one <table>.csv each; a test may
// replace a table's text or leave a table out.
class TCsvFolderReader final : public TOldDataReader
{
public:
    // Text that stands in for a table's file, keyed by table name. It is checked before the file
    // is read.
    QHash<QString, QByteArray> replaced;
    // Tables left out of the name list, as if the old file lacked them.
    QStringList missing;

    void readTableNames() override
    {
        QStringList names;
        for (const QString &file : QDir(FixtureDir).entryList({QStringLiteral("*.csv")})) {
            // Drops the ".csv" suffix (4 characters), so "Customer.csv" lists as "Customer".
            const QString name = file.chopped(4);
            if (!missing.contains(name))
                names.append(name);
        }
        // Emitted on a zero-length timer, so the result arrives from the event loop after this
        // call returns.
        QTimer::singleShot(0, this,
                           [this, names] { emit tableNamesRead(Result::success(), names); });
    }

    void readTable(const QString &name) override
    {
        QTimer::singleShot(0, this, [this, name] {
            TOldTable table;
            const Result read = readFile(name, &table);
            emit tableRead(read, table);
        });
    }

private:
    Result readFile(const QString &name, TOldTable *table) const
    {
        // value() gives an empty array for an absent name, so contains() decides whether the file
        // is read.
        QByteArray text = replaced.value(name);
        if (!replaced.contains(name)) {
            QFile file(FixtureDir + QLatin1Char('/') + name + QStringLiteral(".csv"));
            // A missing or unreadable file fails with the file's error text, before any parsing.
            if (!file.open(QIODevice::ReadOnly))
                return Result::failure(file.errorString());
            text = file.readAll();
        }
        return ParseMdbExport(text, name, table);
    }
};

// Runs the upgrade over the reader and waits for its end.
Result runUpgrade(TOldDataReader *reader, const TUpgradeProgress &progress)
{
    TOldDataUpgrade upgrade(reader, progress);
    // Set only by the finished signal. Until it is set, the wait below keeps running.
    std::optional<Result> result;
    QObject::connect(&upgrade, &TOldDataUpgrade::finished,
                     [&](const Result &ended) { result = ended; });
    upgrade.start();
    // qWaitFor spins the event loop for up to 60 seconds. This delivers the reader's timer signals
    // and the upgrade's own steps.
    if (!QTest::qWaitFor([&] { return result.has_value(); }, 60000))
        return Result::failure(QStringLiteral("the upgrade did not end"));
    return *result;
}

// The fixed "now" for every test. With it, the backup file is named Telmar.mdb.4637041666 and
// missing times take 2026-12-14 10:00:00.
const QDateTime UpgradeMoment = DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0));

} // namespace

// The upgrade of the earlier generation's data over hand-written tables: no tool
// writes a Jet file here, and no file of the earlier product is used.
class TestUpgrade : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void readsTheExportForm_data();
    void readsTheExportForm();
    void lookupsMergedByName();
    void linksToMissingRecordsBecomeNoneID();
    void valuesAsTheirColumnsTakeThem();
    void refusedBeforeAnyChange_data();
    void refusedBeforeAnyChange();
    void failingRowLeftOutAndCopyGoesOn();
    void lateFailureBringsTheDataBack();
    void backupNameFromTheClock_data();
    void backupNameFromTheClock();
    void mdbToolsRefusesAFileItCannotRead();
    void menuCommandRunsTheUpgrade();
    void stalledReadingCanBeCancelled();
    void noOrCancelChangesNothing_data();
    void noOrCancelChangesNothing();
    void hintAsksUntilDeclined_data();
    void hintAsksUntilDeclined();

private:
    // Runs the upgrade over m_reader, collecting captions and row errors into the members below.
    Result upgrade();
    // The menu command's upgrade, to its end; false when it did not end.
    bool upgradeCommand();
    QString value(const QString &sql);
    QStringList column(const QString &sql);
    void execInEmptyDatabase(const QString &sql);
    QStringList backups() const;

    // initTestCase points user-scope native settings here, so the tests' settings writes go to a
    // temporary directory.
    QTemporaryDir m_userSettings;
    TestFixture m_fixture;
    std::unique_ptr<TCsvFolderReader> m_reader;
    // Each progress caption, in the order shown.
    QStringList m_captions;
    // Each per-row failure message reported by the upgrade.
    QStringList m_rowErrors;
};

void TestUpgrade::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userSettings.path());
}

void TestUpgrade::init()
{
    QVERIFY(m_fixture.begin());
    // Fixed before the upgrade runs, so default times and backup names follow UpgradeMoment.
    Clock::setFixedNow(UpgradeMoment);
    m_reader = std::make_unique<TCsvFolderReader>();
    m_captions.clear();
    m_rowErrors.clear();
    // Clears the stored hint answer, so each test starts as if never asked.
    SetNeedNotprompt(QString());
    // A record of the data in use, which only a successful upgrade replaces.
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer (ID, Name) VALUES (500, '升级前的客户')"));
}

void TestUpgrade::cleanup()
{
    // Removes the chooser and factory a test may have injected, so the next test starts with
    // neither.
    SetUpgradeFileChooser({});
    SetOldDataReaderFactory({});
    m_fixture.end();
    // Clears the global pointer once the fixture it came from has ended.
    dmeDatabase = nullptr;
}

Result TestUpgrade::upgrade()
{
    TUpgradeProgress progress;
    progress.caption = [this](const QString &text) { m_captions << text; };
    progress.rowFailed = [this](const QString &error) { m_rowErrors << error; };
    return runUpgrade(m_reader.get(), progress);
}

bool TestUpgrade::upgradeCommand()
{
    bool ended = false;
    // UpgradeOldData reports its end through the callback. The wait spins the event loop for up to
    // 60 seconds.
    UpgradeOldData(nullptr, [&ended] { ended = true; });
    return QTest::qWaitFor([&ended] { return ended; }, 60000);
}

QString TestUpgrade::value(const QString &sql)
{
    const QStringList values = column(sql);
    return values.isEmpty() ? QStringLiteral("<none>") : values.first();
}

QStringList TestUpgrade::column(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql))
        qWarning() << query.lastError().text();
    QStringList values;
    while (query.next())
        values << (query.isNull(0) ? QStringLiteral("<null>") : query.value(0).toString());
    return values;
}

// The empty database the upgrade starts from, changed to make a step fail.
void TestUpgrade::execInEmptyDatabase(const QString &sql)
{
    // A separate named connection opened directly on Telmar.mdb.null. The inner block destroys the
    // database handle and query before removeDatabase, as Qt requires.
    const QString name = QStringLiteral("emptyDatabase");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_fixture.installation().path() +
                           QStringLiteral("Database/Telmar.mdb.null"));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase(name);
}

QStringList TestUpgrade::backups() const
{
    // Backups are files named Telmar.mdb. followed by a digit, such as Telmar.mdb.4637041666.
    // Telmar.mdb.null does not match.
    return QDir(m_fixture.installation().path() + QStringLiteral("Database"))
        .entryList({QStringLiteral("Telmar.mdb.[0-9]*")}, QDir::Files);
}

void TestUpgrade::readsTheExportForm_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QList<QStringList>>("rows"); // "<null>" for a null
    QTest::addColumn<QString>("error");
    const QList<QStringList> none;
    // An empty unquoted field reads as null and an empty quoted field reads as an empty string. So
    // row 1's Remark is "<null>" and row 2's Name is "".
    QTest::newRow("quoted texts, bare numbers, a null")
        << QByteArray("ID,Name,Remark\n1,\"甲\",\n2,\"\",\"x\"\n")
        << QList<QStringList>{{"1", "甲", "<null>"}, {"2", "", "x"}} << QString();
    QTest::newRow("line breaks and doubled quotes inside quotes")
        << QByteArray("ID,Remark\n1,\"a\nb \"\"c\"\",d\"\n")
        << QList<QStringList>{{"1", "a\nb \"c\",d"}} << QString();
    // The last field, with nothing after its comma and no line feed, still ends as a null.
    QTest::newRow("no line feed after the last row")
        << QByteArray("ID,Remark\n1,\"a\"\n2,") << QList<QStringList>{{"1", "a"}, {"2", "<null>"}}
        << QString();
    QTest::newRow("header only") << QByteArray("ID,Name\n") << none << QString();
    QTest::newRow("quote left open") << QByteArray("ID,Remark\n1,\"a\n") << none
                                     << QStringLiteral("旧版本数据表“T”第 2 行的引号没有结束。");
    QTest::newRow("text after a closing quote")
        << QByteArray("ID,Remark\n1,\"a\"b\n") << none
        << QStringLiteral("旧版本数据表“T”第 2 行的引号后面不是字段的结尾。");
    // Width errors count records, not lines. Record 2 is the bare "2", one field against the
    // header's two.
    QTest::newRow("a row of another width")
        << QByteArray("ID,Name\n1,\"a\"\n2\n") << none
        << QStringLiteral("旧版本数据表“T”第 2 条记录有 1 个字段，应有 2 个。");
    // Empty input has no header line, so there are no column names to read.
    QTest::newRow("nothing at all")
        << QByteArray() << none << QStringLiteral("旧版本数据表“T”没有列名。");
}

void TestUpgrade::readsTheExportForm()
{
    QFETCH(QByteArray, output);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, error);
    TOldTable table;
    const Result parsed = ParseMdbExport(output, QStringLiteral("T"), &table);
    QCOMPARE(parsed.error(), error);
    // On an expected error, only the message is compared.
    if (!error.isEmpty())
        return;
    QList<QStringList> read;
    for (const QStringList &row : std::as_const(table.rows)) {
        QStringList shown;
        // Nulls are shown as "<null>", so a null and an empty field compare as different.
        for (const QString &field : row)
            shown << (field.isNull() ? QStringLiteral("<null>") : field);
        read << shown;
    }
    QCOMPARE(read, rows);
}

void TestUpgrade::lookupsMergedByName()
{
    QVERIFY2(upgrade(), "the upgrade failed");
    QCOMPARE(m_rowErrors, QStringList());
    // " 批发商 " and "批发商" were two old types: one new row holds both.
    QCOMPARE(column(QStringLiteral("SELECT Type FROM Customer WHERE ID IN (3, 5) ORDER BY ID")),
             (QStringList{"2", "2"}));
    // Only two rows remain: one with an empty name and the single merged type.
    QCOMPARE(column(QStringLiteral("SELECT Name FROM CustomerType ORDER BY ID")),
             (QStringList{"", "批发商"}));
    // Names the new database has are reused: 进行中 and 电话 keep their new IDs.
    QCOMPARE(value(QStringLiteral("SELECT Process FROM Project WHERE ID=1")), QStringLiteral("2"));
    QCOMPARE(value(QStringLiteral("SELECT Method FROM Action_1 WHERE ID=10")), QStringLiteral("1"));
    // A new method takes the next free ID; a city arrives without a province.
    QCOMPARE(value(QStringLiteral("SELECT a.Method > 8 FROM Action_1 a JOIN ActionMethod m ON "
                                  "m.ID=a.Method WHERE a.ID=11 AND m.Name='传真通知'")),
             QStringLiteral("1"));
    QCOMPARE(value(QStringLiteral("SELECT c.Name FROM Customer JOIN City c ON c.ID=Customer.City "
                                  "WHERE Customer.ID=3")),
             QStringLiteral("上海市"));
    // The city row is added, but no province link is made for it.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM ProvinceCity")), QStringLiteral("0"));
    // An old null stays without a type.
    QCOMPARE(value(QStringLiteral("SELECT Type FROM Customer WHERE ID=8")),
             QStringLiteral("<null>"));
}

void TestUpgrade::linksToMissingRecordsBecomeNoneID()
{
    QVERIFY2(upgrade(), "the upgrade failed");
    // The value a link takes when its target is missing or was never set.
    const QString none = QString::number(NoneID);
    // The contact of a customer missing from the old file, and one without any.
    QCOMPARE(column(QStringLiteral("SELECT Customer FROM CorrMan ORDER BY ID")),
             (QStringList{"3", none, none}));
    QCOMPARE(column(QStringLiteral("SELECT CorrMan FROM Project ORDER BY ID")),
             (QStringList{"2", none}));
    // An activity whose project was deleted long ago, and one of a missing contract.
    QCOMPARE(value(QStringLiteral("SELECT Project || ',' || Contract FROM Action_1 WHERE ID=10")),
             QStringLiteral("%1,4").arg(none));
    QCOMPARE(value(QStringLiteral("SELECT Project || ',' || Contract FROM Action_1 WHERE ID=11")),
             QStringLiteral("1,%1").arg(none));
}

void TestUpgrade::valuesAsTheirColumnsTakeThem()
{
    QVERIFY2(upgrade(), "the upgrade failed");
    // The data in use is gone, the old records keep their IDs.
    QCOMPARE(column(QStringLiteral("SELECT ID FROM Customer ORDER BY ID")),
             (QStringList{"3", "5", "8"}));
    // Texts: trimmed, except a contact's; line breaks and quotes kept; "TRUE" in a
    // text column stays a text.
    QCOMPARE(value(QStringLiteral("SELECT Name || '|' || Remark || '|' || Telephone FROM "
                                  "Customer WHERE ID=5")),
             QStringLiteral("北方零售店|两边有空格|TRUE"));
    QCOMPARE(value(QStringLiteral("SELECT Remark FROM Customer WHERE ID=3")),
             QStringLiteral("第一行\n他说\"好\""));
    // A contact's texts keep their spaces on both sides.
    QCOMPARE(value(QStringLiteral("SELECT Name || '|' || Remark FROM CorrMan WHERE ID=1")),
             QStringLiteral("  张三 |  原样  "));
    QCOMPARE(value(QStringLiteral("SELECT Remark FROM CorrMan WHERE ID=2")),
             QStringLiteral("TRUE"));
    // Yes/No columns: 0/1 as mdb-export writes them, and the words.
    QCOMPARE(column(QStringLiteral("SELECT Main || Personal FROM CorrMan ORDER BY ID")),
             (QStringList{"10", "01", "00"}));
    // Old times are kept; a missing one is the moment of the upgrade.
    QCOMPARE(value(QStringLiteral("SELECT CreatedTime || '|' || UpdatedTime FROM Customer "
                                  "WHERE ID=3")),
             QStringLiteral("2003-05-06 09:10:11|2026-12-14 10:00:00"));
    QCOMPARE(value(QStringLiteral("SELECT Premoney FROM Project WHERE ID=1")),
             QStringLiteral("12345.67"));
    // An activity already due arrives executed, a later one still to run.
    QCOMPARE(column(QStringLiteral("SELECT Autoexecuted FROM Action_1 ORDER BY ID")),
             (QStringList{"1", "0"}));
    // The new IDs lie above the old ones.
    QCOMPARE(value(QStringLiteral("SELECT LastID FROM IdHighWater WHERE TableName='Customer'")),
             QStringLiteral("8"));
    // Connect, clear the current data, then one caption per table in copy order: customers,
    // contacts, projects, contracts, activities.
    QCOMPARE(m_captions,
             (QStringList{"正在连接1.x版本数据库，这可能需要几秒钟，请稍候......",
                          "正在创建清空2002.xx版本的数据，这可能需要几秒钟，请稍候......",
                          "正在升级“客户”数据，这可能需要几分钟，请稍候......",
                          "正在升级“联系人”数据，这可能需要几分钟，请稍候......",
                          "正在升级“项目”数据，这可能需要几分钟，请稍候......",
                          "正在升级“合同”数据，这可能需要几分钟，请稍候......",
                          "正在升级“活动”数据，这可能需要几分钟，请稍候......"}));
    // The data in use before is in the backup copy.
    QCOMPARE(backups(), QStringList{QStringLiteral("Telmar.mdb.4637041666")});
}

void TestUpgrade::refusedBeforeAnyChange_data()
{
    QTest::addColumn<QString>("table");
    // The table whose text is replaced or which is left out.
    QTest::addColumn<QByteArray>("text"); // empty: the table is missing
    QTest::addColumn<QString>("error");
    // Record 2 of CorrMan points to Title 42, which the old Title table lacks. The message names
    // the record, its ID, the column and the value.
    QTest::newRow("dangling lookup")
        << "CorrMan" << QByteArray("ID,Name,Title\n1,\"张三\",2\n2,\"李四\",42\n")
        << QStringLiteral("旧版本数据表“CorrMan”第 2 条记录（ID 为 2）的“Title”列的值“42”在数据表"
                          "“Title”中没有。");
    QTest::newRow("column the new table lacks")
        << "Contract" << QByteArray("ID,Subject,Secret\n1,\"甲\",\"x\"\n")
        << QStringLiteral("旧版本数据表“Contract”的“Secret”列在当前版本的数据表中没有。");
    QTest::newRow("no ID") << "Project" << QByteArray("Subject\n\"甲\"\n")
                           << QStringLiteral("旧版本数据表“Project”没有“ID”列。");
    QTest::newRow("ID not a number")
        << "Action_1" << QByteArray("ID,Subject\n\"x\",\"甲\"\n")
        << QStringLiteral("旧版本数据表“Action_1”第 1 条记录的“ID”不是整数：“x”。");
    // An empty text means this lookup table is left out of the old file.
    QTest::newRow("lookup table missing")
        << "Rank" << QByteArray() << QStringLiteral("旧版本数据文件中没有数据表“Rank”。");
}

void TestUpgrade::refusedBeforeAnyChange()
{
    QFETCH(QString, table);
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    if (text.isEmpty())
        m_reader->missing << table;
    else
        m_reader->replaced.insert(table, text);
    const Result upgraded = upgrade();
    QCOMPARE(upgraded.error(), error);
    // Only the connecting caption appeared, so the refusal came during reading, before the current
    // data was cleared.
    QCOMPARE(m_captions.size(), 1); // only the reading began
    QCOMPARE(backups(), QStringList());
    // The record inserted in init() is still the only customer.
    QCOMPARE(column(QStringLiteral("SELECT Name FROM Customer")), QStringList{"升级前的客户"});
}

void TestUpgrade::failingRowLeftOutAndCopyGoesOn()
{
    // The trigger refuses customer 5 only, so every other row can still be copied.
    execInEmptyDatabase(
        QStringLiteral("CREATE TRIGGER refuse5 BEFORE INSERT ON Customer WHEN NEW.ID=5 "
                       "BEGIN SELECT RAISE(ABORT, 'row refused'); END"));
    QVERIFY2(upgrade(), "the upgrade failed");
    // Exactly one row error, for customer 5. The upgrade itself still succeeds.
    QCOMPARE(m_rowErrors.size(), 1);
    QVERIFY2(m_rowErrors.first().startsWith(
                 QStringLiteral("客户“北方零售店”（旧版本 ID 为 5）没有升级：")) &&
                 m_rowErrors.first().contains(QStringLiteral("row refused")),
             qPrintable(m_rowErrors.first()));
    QCOMPARE(column(QStringLiteral("SELECT ID FROM Customer ORDER BY ID")),
             (QStringList{"3", "8"}));
    // The lookup row made for it went with it; links to it find nothing.
    QCOMPARE(column(QStringLiteral("SELECT Name FROM Trade ORDER BY ID")), QStringList{""});
    // Project 1 linked to customer 5, which was never written.
    QCOMPARE(value(QStringLiteral("SELECT Customer FROM Project WHERE ID=1")),
             QString::number(NoneID));
    // Both activities were still copied.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM Action_1")), QStringLiteral("2"));
}

void TestUpgrade::lateFailureBringsTheDataBack()
{
    // A lookup row that cannot be written is no fault of one row: the copy ends.
    execInEmptyDatabase(QStringLiteral("CREATE TRIGGER lost BEFORE INSERT ON ContractType "
                                       "BEGIN SELECT RAISE(ABORT, 'disk gone'); END"));
    const Result upgraded = upgrade();
    QVERIFY(!upgraded);
    // The message names the table and value, carries the trigger's text, and ends with the path of
    // the backup the data came back from.
    QVERIFY2(
        upgraded.error().startsWith(QStringLiteral("不能在数据表“ContractType”中保存“供货”：")) &&
            upgraded.error().contains(QStringLiteral("disk gone")) &&
            upgraded.error().endsWith(
                QStringLiteral("原有数据已经从备份文件“%1Database/Telmar.mdb.4637041666”恢复。")
                    .arg(m_fixture.installation().path())),
        qPrintable(upgraded.error()));
    // The customer from before is back, and no copied contact remains.
    QCOMPARE(column(QStringLiteral("SELECT Name FROM Customer")), QStringList{"升级前的客户"});
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM CorrMan")), QStringLiteral("0"));
}

void TestUpgrade::backupNameFromTheClock_data()
{
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("name");
    // A later moment gives a larger name: 10:00 gives 4637041666 and 12:00 the same day gives
    // 4637050000.
    QTest::newRow("morning") << UpgradeMoment << "Telmar.mdb.4637041666";
    QTest::newRow("noon") << DateTimeText::combine(QDate(2026, 12, 14), QTime(12, 0))
                          << "Telmar.mdb.4637050000";
    QTest::newRow("last second of a day")
        << DateTimeText::combine(QDate(2004, 2, 29), QTime(23, 59, 59)) << "Telmar.mdb.3804699998";
    // The zero date-time gives the name Telmar.mdb.0.
    QTest::newRow("zero date-time") << DateTimeText::zero() << "Telmar.mdb.0";
}

void TestUpgrade::backupNameFromTheClock()
{
    QFETCH(QDateTime, moment);
    QFETCH(QString, name);
    QCOMPARE(UpgradeBackupFileName(moment), name);
}

void TestUpgrade::mdbToolsRefusesAFileItCannotRead()
{
    // mdbtools itself on a file that is no Jet database.
    const QString file = m_fixture.installation().path() + QStringLiteral("Ulvex.mdb");
    // A plain text file written where an old data file could be, so mdbtools cannot read it.
    QFile text(file);
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("这不是 Jet 数据库\n") > 0);
    text.close();
    TMdbToolsReader reader(file);
    const Result upgraded = runUpgrade(&reader, {});
    // The real mdbtools reader fails, and its error names the file and mdbtools.
    QVERIFY2(upgraded.error().startsWith(
                 QStringLiteral("不能读取旧版本数据文件“%1”（mdbtools：").arg(file)),
             qPrintable(upgraded.error()));
    // A failed read makes no backup and leaves the current data as it was.
    QCOMPARE(backups(), QStringList());
    QCOMPARE(column(QStringLiteral("SELECT Name FROM Customer")), QStringList{"升级前的客户"});
}

void TestUpgrade::menuCommandRunsTheUpgrade()
{
    // The global frmPrompt points at this local window during the command and is reset afterwards.
    TfrmPrompt prompt;
    frmPrompt = &prompt;
    QStringList seen; // the wait window as each message box appears
    // Stands in for the file dialog and returns a fixed path, which the factory must receive.
    SetUpgradeFileChooser([&](QWidget *) {
        seen << QStringLiteral("chooser");
        return QStringLiteral("/old/Ulvex.mdb");
    });
    SetOldDataReaderFactory([&](const QString &file) -> std::unique_ptr<TOldDataReader> {
        // Records the wait window's title, caption and visibility at the moment the reader is
        // made.
        seen << file << prompt.windowTitle() << prompt.lblCaption->text()
             << QString::number(prompt.isVisible());
        // The path is only recorded; the fixture CSV reader does the reading.
        return std::make_unique<TCsvFolderReader>();
    });
    // Answers Yes to the opening question.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(upgradeCommand());
    frmPrompt = nullptr;

    QCOMPARE(seen, (QStringList{"chooser", "/old/Ulvex.mdb", "请稍候.....",
                                "正在升级1.x版本用户数据，这可能需要几分钟，请稍候......", "1"}));
    QVERIFY(!prompt.isVisible());
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    // Two boxes: the opening question and the success message.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first().icon, MessageBox::Icon::None);
    QCOMPARE(shown.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY(shown.first().text.startsWith(QStringLiteral(
        "即将升级本软件1.x版本的用户数据，这允许您将旧系统的数据转移到2002.xx版本上")));
    QCOMPARE(shown.last().text,
             QStringLiteral("成功升级旧版本数据到2002.xx版本的数据库中，请单击“确定”按钮关闭程序，"
                            "并重新启动以使升级操作生效！"));
    // After a successful upgrade, the stored hint answer becomes "1".
    QCOMPARE(NeedNotprompt(), QStringLiteral("1"));
    QCOMPARE(column(QStringLiteral("SELECT ID FROM Customer ORDER BY ID")),
             (QStringList{"3", "5", "8"}));
}

void TestUpgrade::stalledReadingCanBeCancelled()
{
    // mdb-export hangs on the old file: the wait window keeps answering, and its
    // 取消 stops the reading; nothing is said and nothing has changed.
    FakePrograms programs;
    // Fake mdb-tables prints the fixture CSV names without ".csv".
    programs.add(QStringLiteral("mdb-tables"),
                 "cd '" + FixtureDir.toUtf8() + "' && for f in *.csv; do echo \"${f%.csv}\"; done");
    // Fake mdb-export writes its process ID and then execs a 600-second sleep, so the pid file
    // holds the sleeping process.
    programs.add(QStringLiteral("mdb-export"),
                 "echo $$ > \"$(dirname \"$0\")/pid\"; exec /bin/sleep 600");
    const QString pidPath = programs.folder() + QStringLiteral("/pid");
    TfrmPrompt prompt;
    frmPrompt = &prompt;
    SetUpgradeFileChooser(
        [&](QWidget *) { return m_fixture.installation().path() + QStringLiteral("Ulvex.mdb"); });
    bool waitShown = false;
    // Fires inside the command's wait. Once mdb-export has written its pid, it records the wait
    // window's state and clicks Cancel.
    QTimer::singleShot(300, &prompt, [&] {
        QTRY_VERIFY(QFileInfo(pidPath).size() > 0); // mdb-export is under way
        waitShown = prompt.isVisible() && prompt.isModal() && prompt.btnCancel->isVisible();
        QTest::mouseClick(prompt.btnCancel, Qt::LeftButton);
    });
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(upgradeCommand());
    frmPrompt = nullptr;

    QVERIFY(waitShown);
    QVERIFY(!prompt.isVisible());
    QVERIFY(!prompt.btnCancel->isVisible());
    QCOMPARE(MessageBox::shown().size(), 1); // the question alone
    QCOMPARE(backups(), QStringList());
    QCOMPARE(column(QStringLiteral("SELECT Name FROM Customer")), QStringList{"升级前的客户"});
    // A cancelled upgrade leaves the hint answer unset.
    QCOMPARE(NeedNotprompt(), QString());
    QFile pidFile(pidPath);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pidFile.readAll().trimmed().toInt();
    QVERIFY(pid > 0);
    // kill with signal 0 fails once the process is gone, which shows that Cancel ended the stalled
    // mdb-export.
    QTRY_VERIFY(::kill(pid, 0) != 0);
}

void TestUpgrade::noOrCancelChangesNothing_data()
{
    QTest::addColumn<bool>("yes");
    // No: the command stops before the chooser is asked.
    QTest::newRow("No to the question") << false;
    // Yes, then an empty path from the chooser, as a cancelled dialog gives.
    QTest::newRow("file dialog cancelled") << true;
}

void TestUpgrade::noOrCancelChangesNothing()
{
    QFETCH(bool, yes);
    bool chooserAsked = false;
    bool readerMade = false;
    SetUpgradeFileChooser([&](QWidget *) {
        chooserAsked = true;
        return QString();
    });
    SetOldDataReaderFactory([&](const QString &) -> std::unique_ptr<TOldDataReader> {
        readerMade = true;
        return std::make_unique<TCsvFolderReader>();
    });
    MessageBox::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    QVERIFY(upgradeCommand());
    QCOMPARE(chooserAsked, yes);
    // In both cases no reader is made, so nothing is read or changed.
    QVERIFY(!readerMade);
    QCOMPARE(MessageBox::shown().size(), 1); // the question alone
    QCOMPARE(backups(), QStringList());
    QCOMPARE(column(QStringLiteral("SELECT Name FROM Customer")), QStringList{"升级前的客户"});
    QCOMPARE(NeedNotprompt(), QString());
}

void TestUpgrade::hintAsksUntilDeclined_data()
{
    QTest::addColumn<QString>("stored");
    // The answer given if the hint asks at all.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("after");
    // A stored "" asks. Yes stores "1" and No stores "0".
    QTest::newRow("never asked, Yes") << "" << int(QMessageBox::Yes) << true << "1";
    QTest::newRow("never asked, No") << "" << int(QMessageBox::No) << true << "0";
    QTest::newRow("asked before, No") << "0" << int(QMessageBox::No) << true << "0";
    // A stored "1" means declined, so no box is shown and the value stays "1".
    QTest::newRow("declined") << "1" << int(QMessageBox::No) << false << "1";
}

void TestUpgrade::hintAsksUntilDeclined()
{
    QFETCH(QString, stored);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, after);
    SetNeedNotprompt(stored);
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    ShowUpgradeHint();
    // One box if the hint asks, none otherwise.
    QCOMPARE(MessageBox::shown().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::None);
        QCOMPARE(MessageBox::shown().first().buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(MessageBox::shown().first().text.endsWith(QStringLiteral(
            "我没有数据需要升级，以后不要再给出数据升级提示，请单击“是”；如果需要继续"
            "提示，请单击“否”")));
    }
    // The stored answer after the hint, compared with the expected value for each row.
    QCOMPARE(NeedNotprompt(), after);
}

QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
