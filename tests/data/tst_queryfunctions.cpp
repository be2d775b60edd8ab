/*
 * Tests the free query functions on the installation's main database. They cover record loaders
 * that give name=value entries or bare values, single-value getters, ID and lookup helpers,
 * fillers that call back once per row, column loaders, error reporting through LastDataError, and
 * moving an action's date. init starts the fixture with its default data and adds two customers, a
 * contact and a project, and cleanup ends it, so each test function and data row sees the same
 * rows. The padded and empty texts in those rows show which functions trim and which keep text as
 * stored.
 */
#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

class TestQueryFunctions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void loadRecordByID();
    void recordValuesAsRecordByID_data();
    void recordValuesAsRecordByID();
    void recordValuesStatementKept();
    void getters_data();
    void getters();
    void getMaxID();
    void getOrCreateLookupID();
    void getOrCreateCityID();
    void fillers();
    void columnLoaders();
    void statementErrorsAreFalse();
    void movingArmsOnlyRowsDueLater();

private:
    TestFixture m_fixture;
};

void TestQueryFunctions::init()
{
    QVERIFY(m_fixture.begin());
    // Customer 1 has a name padded with blanks and a telephone made only of blanks. Customer 2 has
    // an empty name and a NULL telephone.
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO Customer(ID, Name, Status, Telephone) VALUES(1, ' 北京公司 ', '有效', '   '), "
        "(2, '', '无效', NULL)"));
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO CorrMan(ID, Name, Main, Personal) VALUES(1, '张三', 1, 0)"));
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO Project(ID, Subject, Process, Status) VALUES(1, '项目', 4, '有效')"));
}

void TestQueryFunctions::cleanup()
{
    m_fixture.end();
}

void TestQueryFunctions::recordValuesAsRecordByID_data()
{
    // Each data row gives a statement with an :ID parameter, and the test checks the two loaders
    // against each other rather than against fixed text.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("id");
    QTest::newRow("texts, blanks and NULL")
        << "SELECT ID, Name, Telephone, Fax FROM Customer WHERE ID=:ID" << 1;
    QTest::newRow("no row") << "SELECT ID, Name FROM Customer WHERE ID=:ID" << 99;
    QTest::newRow("booleans") << "SELECT Main, Personal FROM CorrMan WHERE ID=:ID" << 1;
    // Integer, decimal and real results, a date string, a blob and a comparison must all turn into
    // the same text in both loaders.
    QTest::newRow("numbers, dates and bytes")
        << "SELECT Process, 1.50, 2.0 / 3, CAST(7 AS REAL), '2026-12-14 10:00:00', x'E4B8AD', "
           "Status = '有效' AS Valid FROM Project WHERE ID=:ID"
        << 1;
    // The columns here are a bracketed expression, a column of a joined table and an alias.
    QTest::newRow("expressions and joins")
        << "SELECT (Customer.Name), CustomerType.Name, Customer.Name || '=' AS Named FROM Customer "
           "LEFT JOIN CustomerType ON Customer.Type = CustomerType.ID WHERE Customer.ID = :ID"
        << 1;
}

void TestQueryFunctions::recordValuesAsRecordByID()
{
    QFETCH(QString, sql);
    QFETCH(int, id);
    QStringList entries;
    QVERIFY(LoadRecordByID(entries, sql, id));
    QStringList expected;
    for (const QString &entry : std::as_const(entries))
        expected << entry.mid(entry.indexOf(u'=') + 1);
    // values starts with a stale entry, so the comparison shows that LoadRecordValues replaces the
    // list, and empties it when no row is found.
    QStringList values{QStringLiteral("stale")};
    QVERIFY(LoadRecordValues(values, sql, id));
    QCOMPARE(values, expected);
}

void TestQueryFunctions::recordValuesStatementKept()
{
    // The same statement again reads the next record; one that failed is prepared
    // again once the database takes it.
    QStringList values;
    const QString byID = QStringLiteral("SELECT Name, Status FROM Customer WHERE ID=:ID");
    QVERIFY(LoadRecordValues(values, byID, 1));
    // The name reads trimmed, while customer 2's empty name reads as a single blank.
    QCOMPARE(values, QStringList({"北京公司", "有效"}));
    QVERIFY(LoadRecordValues(values, byID, 2));
    QCOMPARE(values, QStringList({" ", "无效"}));
    const QString later = QStringLiteral("SELECT Name FROM Later WHERE ID=:ID");
    // The table Later does not exist yet, so the call fails and leaves its error in LastDataError.
    QVERIFY(!LoadRecordValues(values, later, 1));
    QVERIFY(!LastDataError().isEmpty());
    VERIFY_EXEC(QStringLiteral("CREATE TABLE Later (ID INTEGER PRIMARY KEY, Name TEXT)"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO Later VALUES(1, '后来')"));
    // Once the table exists, the same text is prepared again and succeeds.
    QVERIFY(LoadRecordValues(values, later, 1));
    QCOMPARE(values, QStringList({"后来"}));
    // A kept statement holds no read open between records: another connection's
    // write can be checkpointed at once, and the next record reads it.
    QVERIFY(LoadRecordValues(values, byID, 1));
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_fixture.installation().databasePath());
        // With a busy timeout of 0, a blocked statement returns at once instead of waiting, so the
        // checkpoint's first result column shows whether a reader blocked it.
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(other.open());
        QSqlQuery write(other);
        QVERIFY(write.exec(QStringLiteral("UPDATE Customer SET Name='上海公司' WHERE ID=1")));
        QVERIFY(write.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")) && write.next());
        QCOMPARE(write.value(0).toInt(), 0); // not blocked by a reader
    }
    // The block above has destroyed the handle and its query, so removeDatabase finds the
    // connection unused.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    // The kept statement reads the name the other connection wrote.
    QVERIFY(LoadRecordValues(values, byID, 1));
    QCOMPARE(values, QStringList({"上海公司", "有效"}));
}

void TestQueryFunctions::loadRecordByID()
{
    // The stale entry is replaced, not kept.
    QStringList list{QStringLiteral("stale=1")};
    QVERIFY(LoadRecordByID(
        list, QStringLiteral("SELECT ID, Name, Telephone, Fax FROM Customer WHERE ID=:ID"), 1));
    // Texts are trimmed. A field of only blanks, and the Fax not given in the insert, both read as
    // a single blank.
    QCOMPARE(list, QStringList({"ID=1", "Name=北京公司", "Telephone= ", "Fax= "}));
    QVERIFY(LoadRecordByID(list, QStringLiteral("SELECT * FROM Customer WHERE ID=:ID"), 99));
    // Finding no row is still a success, with an empty list.
    QVERIFY(list.isEmpty());
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO CorrMan(ID, Name, Remark) VALUES(2, 'a', 'line1\nline2')"));
    QVERIFY(
        LoadRecordByID(list, QStringLiteral("SELECT Remark, Main FROM CorrMan WHERE ID=:ID"), 2));
    // A line break in a value stays in it, and Main, not given in the insert, reads as False.
    QCOMPARE(list, QStringList({"Remark=line1\nline2", "Main=False"}));

    // The same statement again reads the next record; one that failed is prepared
    // again once the database takes it.
    const QString byID = QStringLiteral("SELECT Name FROM Customer WHERE ID=:ID");
    QVERIFY(LoadRecordByID(list, byID, 1));
    QVERIFY(LoadRecordByID(list, byID, 2));
    // Customer 2's empty name gives 'Name= '.
    QCOMPARE(list, QStringList({"Name= "}));
    const QString later = QStringLiteral("SELECT Name FROM Later WHERE ID=:ID");
    QVERIFY(!LoadRecordByID(list, later, 1));
    VERIFY_EXEC(QStringLiteral("CREATE TABLE Later (ID INTEGER PRIMARY KEY, Name TEXT)"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO Later VALUES(1, '后来')"));
    QVERIFY(LoadRecordByID(list, later, 1));
    QCOMPARE(list, QStringList({"Name=后来"}));
}

void TestQueryFunctions::getters_data()
{
    QTest::addColumn<QString>("getter");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    // GetCustomerName gives a blank for an empty name and empty text for a missing customer.
    // GetCustomerStatus also gives empty text for a missing one.
    QTest::newRow("name by list") << "customerName" << 1 << "北京公司";
    QTest::newRow("empty name by list") << "customerName" << 2 << " ";
    QTest::newRow("missing by list") << "customerName" << 9 << "";
    QTest::newRow("status direct") << "customerStatus" << 2 << "无效";
    QTest::newRow("missing direct") << "customerStatus" << 9 << "";
    // GetProjectProcessName takes a process number, here 4, the process of project 1.
    QTest::newRow("process name") << "processName" << 4 << "成功";
    QTest::newRow("process") << "process" << 1 << "4";
    // A missing project reads as process -1, and a missing contact as neither main nor personal.
    QTest::newRow("missing process") << "process" << 9 << "-1";
    QTest::newRow("main") << "main" << 1 << "1";
    QTest::newRow("personal") << "personal" << 1 << "0";
    QTest::newRow("missing main") << "main" << 9 << "0";
    QTest::newRow("subject") << "projectSubject" << 1 << "项目";
}

void TestQueryFunctions::getters()
{
    QFETCH(QString, getter);
    QFETCH(int, id);
    QFETCH(QString, expected);
    // Every getter is held as returning QString, so the lambdas turn the int and bool results into
    // numbers as text.
    const QHash<QString, std::function<QString(int)>> getters{
        {"customerName", GetCustomerName},
        {"customerStatus", GetCustomerStatus},
        {"processName", GetProjectProcessName},
        {"process", [](int i) { return QString::number(GetProjectProcess(i)); }},
        {"main", [](int i) { return QString::number(IsMainCorrMan(i)); }},
        {"personal", [](int i) { return QString::number(IsPersonalCorrMan(i)); }},
        {"projectSubject", GetProjectSubject},
    };
    QCOMPARE(getters.value(getter)(id), expected);
}

void TestQueryFunctions::getMaxID()
{
    // An empty table gives 0 and a missing table gives -1.
    QCOMPARE(GetMaxID(QStringLiteral("ProductType")), 0);
    QCOMPARE(GetMaxID(QStringLiteral("Customer")), 2);
    QCOMPARE(GetMaxID(QStringLiteral("NoSuchTable")), -1);
    // A table name carrying a second statement gives -1, and the call after it still finds
    // customer 2, so the table was not dropped.
    QCOMPARE(GetMaxID(QStringLiteral("Customer; DROP TABLE Customer")), -1);
    QCOMPARE(GetMaxID(QStringLiteral("Customer")), 2);
}

void TestQueryFunctions::getOrCreateLookupID()
{
    // An empty name on Trade gives ID 1.
    QCOMPARE(GetOrCreateLookupID(QStringLiteral("Trade"), QString()), 1);
    // A new name, quote included, gets the next ID, 2. Asking again returns 2 without adding a
    // row, as GetMaxID below confirms.
    const int id = GetOrCreateLookupID(QStringLiteral("Trade"), QStringLiteral("O'Brien 贸易"));
    QCOMPARE(id, 2);
    QCOMPARE(GetOrCreateLookupID(QStringLiteral("Trade"), QStringLiteral("O'Brien 贸易")), id);
    QCOMPARE(GetOrCreateLookupID(QStringLiteral("Trade"), QStringLiteral("o'brien 贸易")),
             id); // Jet's comparison
    QCOMPARE(GetMaxID(QStringLiteral("Trade")), 2);
    // A table without the empty-name row gets one with the next ID.
    VERIFY_EXEC(QStringLiteral("DELETE FROM Title"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO Title(ID, Name) VALUES(5, '先生')"));
    // Title now holds only ID 5, so the empty-name row is created as 6.
    QCOMPARE(GetOrCreateLookupID(QStringLiteral("Title"), QString()), 6);
    // A table name containing a blank is refused with -1.
    QCOMPARE(GetOrCreateLookupID(QStringLiteral("Title x"), QStringLiteral("a")), -1);
}

void TestQueryFunctions::getOrCreateCityID()
{
    VERIFY_EXEC(QStringLiteral("INSERT INTO Province(ID, Name) VALUES(2, '广东'), (3, '江苏')"));
    // A new city under province 2 gets ID 2, and asking again finds it rather than adding another.
    const int city = GetOrCreateCityID(QStringLiteral("O'City"), 2);
    QCOMPARE(city, 2);
    QCOMPARE(GetOrCreateCityID(QStringLiteral("O'City"), 2), city);
    // The same name under another province is another city.
    QCOMPARE(GetOrCreateCityID(QStringLiteral("O'City"), 3), 3);
    QStringList names;
    // FillCityItems lists only province 2's cities, so the city under province 3 does not appear.
    QVERIFY(FillCityItems([&](const QString &text, int id) { names << text + QString::number(id); },
                          2));
    QCOMPARE(names, QStringList{"O'City2"});
}

void TestQueryFunctions::fillers()
{
    VERIFY_EXEC(QStringLiteral("INSERT INTO Area(ID, Name) VALUES(2, ' 华南 ')"));
    // Items are appended after what the list already holds.
    QStringList items{QStringLiteral("-- 新建 --")};
    QVERIFY(FillAreaItems(
        [&](const QString &text, int id) { items << QStringLiteral("%1:%2").arg(text).arg(id); }));
    // The row with ID 1 has empty text, and the padded name of row 2 is trimmed.
    QCOMPARE(items, QStringList({"-- 新建 --", ":1", "华南:2"}));
    int count = 0;
    // A province with no cities calls back zero times and still succeeds.
    QVERIFY(FillCityItems([&](const QString &, int) { ++count; }, 12345));
    QCOMPARE(count, 0);
    // count was still 0 here, so eight action methods were listed.
    QVERIFY(FillActionMethodItems([&](const QString &, int) { ++count; }));
    QCOMPARE(count, 8);
}

void TestQueryFunctions::columnLoaders()
{
    QStringList ids{QStringLiteral("kept")};
    // LoadIDValues takes the ID column though it is not the first, and appends to the list.
    QVERIFY(LoadIDValues(ids, QStringLiteral("SELECT Name, ID FROM Customer ORDER BY ID")));
    QCOMPARE(ids, QStringList({"kept", "1", "2"}));
    QStringList names;
    QVERIFY(LoadColumnValues(names, QStringLiteral("SELECT Name FROM Customer WHERE Name LIKE ?"),
                             {QStringLiteral("%公司%")}));
    QCOMPARE(names, QStringList{"北京公司"});
    QStringList a, b;
    // LoadColumnLists fills one list per column, in column order, and keeps text as stored: the
    // padding stays and the empty name stays empty.
    QVERIFY(
        LoadColumnLists({&a, &b}, QStringLiteral("SELECT Name, Status FROM Customer ORDER BY ID")));
    QCOMPARE(a, QStringList({" 北京公司 ", ""}));
    QCOMPARE(b, QStringList({"有效", "无效"}));
    // ContractProductExists looks for a row holding both the contract and the product, and turns
    // true once one is inserted.
    QVERIFY(!ContractProductExists(1, 1));
    VERIFY_EXEC(QStringLiteral("INSERT INTO ContractProduct(Contract, Product) VALUES(1, 1)"));
    QVERIFY(ContractProductExists(1, 1));
}

void TestQueryFunctions::statementErrorsAreFalse()
{
    // Failures return false and leave a message in LastDataError.
    QVERIFY(!ExecuteSQL(QStringLiteral("UPDATE NoTable SET x=1")));
    QVERIFY(!LastDataError().isEmpty());
    QStringList list;
    QVERIFY(!LoadRecordByID(list, QStringLiteral("SELECT Nope FROM Customer WHERE ID=:ID"), 1));
    QVERIFY(!LoadColumnValues(list, QStringLiteral("SELEC")));
    // Run again without its value, a statement does not take the one bound before.
    const QString byID = QStringLiteral("SELECT Name FROM Customer WHERE ID=?");
    QVERIFY(LoadColumnValues(list, byID, {1}));
    // Run without values, the placeholder has nothing bound and the call fails.
    QVERIFY(!LoadColumnValues(list, byID));
    QCOMPARE(GetCustomerStatus(1), QStringLiteral("有效")); // the next function works again
    QCOMPARE(GetFaxSignature(), QString());
    // The name is written with its blanks through a bound value, and GetShortMessageSignature
    // trims it when read.
    QVERIFY(ExecuteSQL(QStringLiteral("UPDATE ShortMessageSettings SET Name=? WHERE ID=1"),
                       {QStringLiteral(" 小王 ")}));
    QCOMPARE(GetShortMessageSignature(), QStringLiteral("小王"));
}

void TestQueryFunctions::movingArmsOnlyRowsDueLater()
{
    // Two actions, both finished and auto-executed, at the same date and time of day.
    VERIFY_EXEC("INSERT INTO Action_1 (ID, DoDate, DoTime, CycFinished, Autoexecuted) VALUES "
                "(1, '2026-12-10 00:00:00', '1899-12-30 10:00:00', 1, 1), "
                "(2, '2026-12-10 00:00:00', '1899-12-30 10:00:00', 1, 1)");
    // The clock is fixed at 09:00 on the day row 1 is moved to, so row 1's 10:00 lies ahead, while
    // row 2, moved a day earlier, lies behind.
    Clock::setFixedNow(DateTimeText::parse("2026-12-14 09:00:00"));
    const bool later = UpdateActionDoDate("ID=1", DateTimeText::parse("2026-12-14 00:00:00"));
    const bool earlier = UpdateActionDoDate("ID=2", DateTimeText::parse("2026-12-13 00:00:00"));
    // The clock is reset before any QVERIFY, whose failure would return early and leave it fixed
    // for the tests that follow.
    Clock::reset();
    QVERIFY(later && earlier);
    QStringList rows;
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec("SELECT DoDate, CycFinished, Autoexecuted FROM Action_1 ORDER BY ID"));
    while (query.next())
        rows << QStringLiteral("%1 %2 %3")
                    .arg(query.value(0).toString(), query.value(1).toString(),
                         query.value(2).toString());
    // Both rows get their new date, but only the row moved to a time still ahead has its
    // CycFinished and Autoexecuted flags cleared.
    QCOMPARE(rows, (QStringList{"2026-12-14 00:00:00 0 0", "2026-12-13 00:00:00 1 1"}));
}

QTEST_GUILESS_MAIN(TestQueryFunctions)
#include "tst_queryfunctions.moc"
