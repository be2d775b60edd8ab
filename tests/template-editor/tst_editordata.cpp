/*
 * Tests the template editor's data layer and text helpers without its window. It covers saving
 * rows through SaveTemplateClass and SaveTemplateRow, commit failures and refused column names,
 * and start-up on a missing or unreadable database. It also covers the staged program starting,
 * naming folders and template files from a fixed clock, inserted texts, INI sections, GBK text
 * files, and FindInText. init begins a fixture without the main data module, creates a separate
 * Vastrel TdmeDatabase in m_data and pins the clock; cleanup drops m_data before ending the
 * fixture.
 */
#include "support/TestFixture.h"
#include "template-editor/EditorDatabase.h"
#include "template-editor/EditorTemplates.h"

#include "comm/TemplateCommon.h"
#include "comm/TemplateStore.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"

#include "support/Gb2312.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace Vastrel;

class TestEditorData : public QObject
{
    Q_OBJECT

private:
    // Returns the first row only, each column as text. A failed statement or an empty result gives
    // an empty list, so a comparison with the expected values fails rather than crashing.
    QStringList row(const QString &sql)
    {
        QSqlQuery query(Vastrel::dmeDatabase->ADOConnection1());
        QStringList values;
        if (query.exec(sql) && query.next()) {
            for (int i = 0; i < query.record().count(); ++i)
                values.append(query.value(i).toString());
        }
        return values;
    }

private slots:
    void init()
    {
        // NoData leaves the main data module closed; the tests work through the Vastrel module
        // created next.
        QVERIFY(m_fixture.begin(TestFixture::NoData));
        m_data = std::make_unique<Vastrel::TdmeDatabase>();
        // DataModuleCreate returns a Result, which must be ok before any save can run.
        QVERIFY(m_data->DataModuleCreate().ok());
        // A fixed time lets CreatedTime and UpdatedTime be compared as exact text.
        Clock::setFixedNow(DateTimeText::parse(QStringLiteral("2026-03-01 09:30:00")));
    }
    void cleanup()
    {
        m_data.reset();
        m_fixture.end();
    }

    void saveTableRecord_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        // Each row gives the lines passed in, then the Name and Type expected in the saved row.
        QTest::newRow("new folder") << QStringList{"Name=信函", "Type=0"} << "信函"
                                    << "0";
        // An ID line does not choose the ID: the new row still gets 1, and the CreatedTime line
        // gives way to the clock.
        QTest::newRow("ID line of a new row is ignored")
            << QStringList{"ID=77", "Name=传真", "Type=2", "CreatedTime=1999-01-01"} << "传真"
            << "2";
        QTest::newRow("times of the list are ignored")
            << QStringList{"Name=信函", "UpdatedTime=1999-01-01 00:00:00", "Type=0",
                           "CreatedTime=1999-01-01 00:00:00"}
            << "信函"
            << "0";
        // Vastrel's values are bound as typed: no marker, no conversion.
        QTest::newRow("values unchanged") << QStringList{"Name=<NULL>", "Type=1"} << "<NULL>"
                                          << "1";
        // An empty value is stored as an empty string.
        QTest::newRow("empty name stays empty") << QStringList{"Name=", "Type=1"} << ""
                                                << "1";
        // Both quote kinds are stored as given.
        QTest::newRow("quote in a value")
            << QStringList{"Name=O'Brien\"s", "Type=0"} << "O'Brien\"s"
            << "0";
    }
    void saveTableRecord()
    {
        QFETCH(QStringList, list);
        QFETCH(QString, name);
        QFETCH(QString, type);
        int id = -1;
        // An id of -1 asks for a new row; the call sets id to the ID the row received.
        QVERIFY(SaveTemplateClass(id, list));
        QCOMPARE(id, 1);
        const QStringList saved = row(
            QStringLiteral("SELECT ID, Name, Type, CreatedTime, UpdatedTime FROM ActionTClass"));
        // Both times come from the fixed clock, whatever times the list named.
        QCOMPARE(saved,
                 (QStringList{"1", name, type, "2026-03-01 09:30:00", "2026-03-01 09:30:00"}));
    }

    void updateKeepsCreatedTime_data()
    {
        QTest::addColumn<QStringList>("stale"); // lines the update must not write
        QTest::newRow("plain update") << QStringList{};
        QTest::newRow("times of the list are ignored")
            << QStringList{"UpdatedTime=1999-01-01 00:00:00", "CreatedTime=1999-01-01 00:00:00"};
    }
    void updateKeepsCreatedTime()
    {
        QFETCH(QStringList, stale);
        int id = -1;
        // Two rows in the same folder show that the update touches only row 1.
        QVERIFY(SaveTemplateRow(id, {"Name=甲", "ClassID=3", "Path=a", "Remark="}));
        int second = -1;
        QVERIFY(SaveTemplateRow(second, {"Name=乙", "ClassID=3", "Path=b", "Remark="}));
        QCOMPARE(second, 2);
        // Moving the clock makes UpdatedTime differ from the unchanged CreatedTime after the
        // update.
        Clock::setFixedNow(DateTimeText::parse(QStringLiteral("2026-03-02 10:00:00")));
        // The stale time lines are appended to the update. The saved times must still be the
        // original creation time and the new clock.
        QVERIFY(
            SaveTemplateRow(id, QStringList{"Name=丙", "ClassID=4", "Path=c", "Remark=r"} + stale));
        QCOMPARE(id, 1);
        QCOMPARE(row("SELECT Name, ClassID, Path, Remark, CreatedTime, UpdatedTime FROM Vastrel "
                     "WHERE ID=1"),
                 (QStringList{"丙", "4", "c", "r", "2026-03-01 09:30:00", "2026-03-02 10:00:00"}));
        QCOMPARE(row("SELECT Name FROM Vastrel WHERE ID=2"), QStringList{"乙"});
    }

    // A new ID lies above the largest one, not at the count of rows.
    void newIDAboveTheLargest()
    {
        int first = -1;
        QVERIFY(SaveTemplateRow(first, {"Name=甲", "ClassID=3", "Path=a", "Remark="}));
        int second = -1;
        QVERIFY(SaveTemplateRow(second, {"Name=乙", "ClassID=3", "Path=b", "Remark="}));
        QVERIFY(DeleteTemplateRow(first));
        int third = -1;
        QVERIFY(SaveTemplateRow(third, {"Name=丙", "ClassID=3", "Path=c", "Remark="}));
        // Trace: rows 1 and 2 are saved and row 1 is deleted, leaving one row with ID 2. An ID
        // taken from the row count would be 2 again and collide; the largest ID plus one gives 3.
        QCOMPARE(third, 3);
        QCOMPARE(row("SELECT group_concat(Name, ',') FROM Vastrel"), QStringList{"乙,丙"});
    }

    void failedCommit_data()
    {
        QTest::addColumn<int>("id"); // -1 for a new row
        QTest::newRow("new row") << -1;
        QTest::newRow("update") << 1;
    }
    // A row that its commit refuses is no saved row, though every statement ran.
    void failedCommit()
    {
        QFETCH(int, id);
        int first = -1;
        QVERIFY(SaveTemplateRow(first, {"Name=甲", "ClassID=3", "Path=a", "Remark="}));
        // A deferred foreign key is checked only at commit, so each statement of the save succeeds
        // and only the commit fails.
        QVERIFY(ExecuteSQL("CREATE TABLE Pending(Template INTEGER REFERENCES Vastrel(ID) "
                           "DEFERRABLE INITIALLY DEFERRED)"));
        const QString event = id < 0 ? "INSERT" : "UPDATE";
        // The trigger inserts 99, which matches no Vastrel ID, on the event the save runs: INSERT
        // for a new row, UPDATE for row 1.
        QVERIFY(ExecuteSQL("CREATE TRIGGER refused AFTER " + event +
                           " ON Vastrel BEGIN INSERT INTO Pending VALUES(99); END"));
        const Result saved = SaveTemplateRow(id, {"Name=乙", "ClassID=3", "Path=b", "Remark="});
        QVERIFY(!saved);
        QVERIFY2(saved.error().contains("FOREIGN KEY"), qPrintable(saved.error()));
        // The rollback keeps the original row and also undoes the Pending row that the trigger
        // added.
        QCOMPARE(row("SELECT group_concat(Name, ',') FROM Vastrel"), QStringList{"甲"});
        QCOMPARE(row("SELECT COUNT(*) FROM Pending"), QStringList{"0"});
        // Nothing was left open: the next save is a transaction of its own.
        QVERIFY(ExecuteSQL("DROP TRIGGER refused"));
        // id is set to 1 so that this save updates the first row, whatever the failed save left in
        // it.
        id = 1;
        QVERIFY(SaveTemplateRow(id, {"Name=丙", "ClassID=3", "Path=a", "Remark="}));
        QCOMPARE(row("SELECT group_concat(Name, ',') FROM Vastrel"), QStringList{"丙"});
    }

    void refusals()
    {
        int id = -1;
        // Column names come from the code; anything else never reaches a statement.
        QVERIFY(!SaveTemplateClass(id, {"Name) VALUES(9, 'x'); DROP TABLE Vastrel; --=1"}));
        QVERIFY(!SaveTemplateClass(id, {"NoSuchColumn=1"}));
        // Names that would make valid statements doing something else.
        id = -1;
        // A line without '=' is refused too, and id stays -1.
        QVERIFY(!SaveTemplateClass(id, {"Name) SELECT 99, 0, 0, 'injected' --"}));
        QCOMPARE(id, -1);
        // Names that SQL takes, though not as written in the code: refused all the same.
        QVERIFY(!SaveTableRecord(id, {"Name=x"}, "main.Vastrel"));
        // "Name " with a space before '=' is not the exact column name and is refused.
        QVERIFY(!SaveTemplateRow(id, {"Name =x"}));
        QCOMPARE(id, -1);
        // A count of "0" shows that the table still exists and that no refused save wrote a row.
        QCOMPARE(row("SELECT COUNT(*) FROM Vastrel"), QStringList{"0"});
        QVERIFY(!row("SELECT COUNT(*) FROM Vastrel").isEmpty());
        QCOMPARE(row("SELECT COUNT(*) FROM ActionTClass"), QStringList{"0"});
        // A row put in directly lets DeleteTemplateClass be checked on an ID it did not create.
        QVERIFY(ExecuteSQL("INSERT INTO ActionTClass(ID, Name, Type) VALUES(5, 'a', 0)"));
        QVERIFY(DeleteTemplateClass(5));
        // ExecuteSQL reports a failed statement as false.
        QVERIFY(!ExecuteSQL("DELETE FROM NoSuchTable"));
    }

    void startRefusals_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a database") << QByteArray("plain text, no database");
    }
    void startRefusals()
    {
        QFETCH(QByteArray, content);
        // The module from init is dropped so the database file can be removed, and a new module is
        // then created against the changed file.
        m_data.reset();
        const QString path = ProgramFolder::file("Database/Ulvex.mdb");
        // The remove must succeed, which shows the copied installation had the file.
        QVERIFY(QFile::remove(path));
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        m_data = std::make_unique<Vastrel::TdmeDatabase>();
        const Result created = m_data->DataModuleCreate();
        // Creation fails, and its error names the file.
        QVERIFY(!created.ok());
        QVERIFY(created.error().contains("Ulvex.mdb"));
        int id = -1;
        // Each later call fails against the module that did not open.
        QVERIFY(!SaveTemplateClass(id, {"Name=x", "Type=0"}));
        QVERIFY(!ExecuteSQL("SELECT 1"));
        QStringList ids;
        QVERIFY(!LoadColumnLists({&ids}, "SELECT ID FROM Vastrel"));
        TTemplateClass folder;
        QVERIFY(!LoadTemplateClass(1, folder));
        // A file that is not a database is left byte for byte as it was written.
        if (!content.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }

    // The staged program, copied into an installation as Telmar's tools menu finds
    // it beside itself, opens that installation's Ulvex.mdb and keeps running.
    void stagedProgramStarts()
    {
        m_data.reset();
        // The program is copied into the installation's root folder, beside Database/.
        const QString program = m_fixture.installation().path() + "Vastrel";
        QVERIFY(QFile::copy(TestInstallation::stageDir() + "Vastrel", program));
        // The write-ahead log beside Ulvex.mdb must not exist yet; its appearance later is the
        // sign that the program opened this installation's database.
        const QString log = m_fixture.installation().path() + "Database/Ulvex.mdb-wal";
        QVERIFY(!QFile::exists(log));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the GUI program start without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process.setProcessEnvironment(environment);
        process.start(program, {});
        QVERIFY(process.waitForStarted());
        // Polls for up to 60 seconds for the log file.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 60000);
        // The program still runs after opening the database; it did not quit at start-up.
        QCOMPARE(process.state(), QProcess::Running);
        // Killed and reaped so that no process outlives the test.
        process.kill();
        process.waitForFinished();
    }

    void newFolderName_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("name");
        // 2026-03-01 09:30:00 is serial 46082.3958333333.
        QTest::newRow("e-mail") << 0 << "2026-03-01 09:30:00"
                                << "新建 邮件模板分类46082395833";
        // The name is the type's prefix followed by the date serial without its decimal point.
        // 46082.5 gives 460825, and a whole day, 46082, has no fraction to add.
        QTest::newRow("short message") << 1 << "2026-03-01 12:00:00"
                                       << "新建 短消息模板分类460825";
        QTest::newRow("fax at midnight") << 2 << "2026-03-01 00:00:00"
                                         << "新建 传真模板分类46082";
    }
    void newFolderName()
    {
        QFETCH(int, type);
        QFETCH(QString, moment);
        QFETCH(QString, name);
        QCOMPARE(NewFolderName(type, DateTimeText::parse(moment)), name);
    }

    void newTemplatePathMovesOn()
    {
        const QDateTime moment = DateTimeText::parse(QStringLiteral("2026-03-01 09:30:00"));
        const QString folder = ProgramFolder::file("Template/");
        // The first path is the clock's time as yyyyMMddhhmmss under Template/.
        QCOMPARE(NewTemplatePath(moment), folder + "20260301093000");
        for (const char *taken : {"20260301093000", "20260301093001"}) {
            QFile file(folder + taken);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // With 20260301093000 and 20260301093001 taken by files, the path moves on second by
        // second to 20260301093002.
        QCOMPARE(NewTemplatePath(moment), folder + "20260301093002");
    }

    void insertedTexts_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // A key is inserted wrapped as <%key%>.
        QTest::newRow("customer") << int(InsertKind::Customer) << "客户名称"
                                  << "<%客户名称%>";
        QTest::newRow("contact") << int(InsertKind::CorrMan) << "联系人姓名"
                                 << "<%联系人姓名%>";
        // In a date format, the characters that are not format letters are put in double quotes.
        QTest::newRow("date format quoted") << int(InsertKind::DateTime) << "yyyy年m月d日"
                                            << "<%yyyy\"年\"m\"月\"d\"日\"%>";
        // The current date-time is the format applied to Clock::now(), fixed at 2026-03-01 09:30.
        QTest::newRow("current date-time")
            << int(InsertKind::CurrentDateTime) << "yyyy年m月d日 hh时nn分"
            << "2026年3月1日 09时30分";
    }
    void insertedTexts()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(InsertedText(InsertKind(kind), key, Clock::now()), text);
    }

    void sections()
    {
        const QString ini = ProgramFolder::file("Test.ini");
        // The INI is written in GBK with CR LF. A section that is absent gives an empty list and
        // true, while a missing file gives false.
        QVERIFY(GbkText::writeFile(
            ini, "[Customer]\r\n客户名称=名称\r\n[DateTime]\r\nyyyy-mm-dd=日期\r\n"
                 "hh:nn=时间\r\nyyyy年m月d日=中文日期\r\n"));
        QStringList customer, corrMan, dateTime;
        QVERIFY(ReadCustomerSection(customer, ini));
        QVERIFY(ReadCorrManSection(corrMan, ini));
        QVERIFY(ReadDateTimeSection(dateTime, ini));
        QCOMPARE(customer, QStringList{"客户名称=名称"});
        QVERIFY(corrMan.isEmpty());
        QCOMPARE(dateTime, (QStringList{"yyyy-mm-dd=日期", "hh:nn=时间", "yyyy年m月d日=中文日期"}));
        QStringList none;
        QVERIFY(!ReadCustomerSection(none, ProgramFolder::file("Missing.ini")));
    }

    void textFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << "" << QByteArray();
        QTest::newRow("lines in GBK with CR LF")
            << "尊敬的<%客户名称%>：\n您好！"
            << QByteArray("\xd7\xf0\xbe\xb4\xb5\xc4<%\xbf\xcd\xbb\xa7"
                          "\xc3\xfb\xb3\xc6%>\xa3\xba\r\n\xc4\xfa"
                          "\xba\xc3\xa3\xa1\r\n");
        // On disk each line ends in CR LF, the last one included, so "a\n" writes two line
        // endings; reading drops the final one again.
        QTest::newRow("empty last line kept") << "a\n" << QByteArray("a\r\n\r\n");
        // These bytes also form valid UTF-8, so reading them back as the same text shows the file
        // is read as GBK however the bytes look.
        QTest::newRow("GBK valid as UTF-8 by chance")
            << "谢葦" << QByteArray("\xD0\xBB\xC8\x94\r\n");
    }
    void textFiles()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const QString path = ProgramFolder::file("export.txt");
        QVERIFY(TemplateStore::writeTextFile(path, text).ok());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
        QString read;
        QVERIFY(TemplateStore::readTextFile(path, &read).ok());
        QCOMPARE(read, text);
        // A missing file gives a failed Result.
        QVERIFY(!TemplateStore::readTextFile(ProgramFolder::file("no such file"), &read).ok());
    }

    void everyLevelOneTemplateComesBack()
    {
        // Alone, many of them are valid UTF-8 by chance: a template is read as written.
        const QTemporaryDir dir(memoryTemporaryFolder());
        const QString path = dir.filePath(QStringLiteral("one"));
        QString changed;
        // Each character is written alone and read back. Any that change are gathered, so the one
        // comparison at the end names all of them.
        for (const QChar c : gb2312LevelOne()) {
            QVERIFY(TemplateStore::writeTextFile(path, QString(c)).ok());
            QString read;
            QVERIFY(TemplateStore::readTextFile(path, &read).ok());
            if (read != QString(c))
                changed += c;
        }
        QCOMPARE(changed, QString());
    }

    void findInText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("hit");
        QTest::newRow("plain") << "Dear dear"
                               << "dear" << 0 << false << false << 0;
        // With match case, "Dear" at 0 is skipped and "dear" at 5 is found.
        QTest::newRow("match case") << "Dear dear"
                                    << "dear" << 0 << true << false << 5;
        // Starting at 1 skips the hit at 0; the next "ab" is at 3.
        QTest::newRow("from after first") << "ab ab"
                                          << "ab" << 1 << false << false << 3;
        // Whole word skips "deary" at 0 and finds "dear" at 6.
        QTest::newRow("whole word skips part") << "deary dear"
                                               << "dear" << 0 << false << true << 6;
        QTest::newRow("no hit") << "abc"
                                << "x" << 0 << false << false << -1;
        // An empty search text gives -1, not 0.
        QTest::newRow("empty text to find") << "abc"
                                            << "" << 0 << false << false << -1;
    }
    void findInText()
    {
        QFETCH(QString, text);
        QFETCH(QString, what);
        QFETCH(int, from);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWord);
        QFETCH(int, hit);
        QCOMPARE(int(FindInText(text, what, from, matchCase, wholeWord)), hit);
    }

private:
    TestFixture m_fixture;
    // A Vastrel module of the test's own, reset in cleanup before the fixture ends.
    std::unique_ptr<Vastrel::TdmeDatabase> m_data;
};

QTEST_GUILESS_MAIN(TestEditorData)
#include "tst_editordata.moc"
