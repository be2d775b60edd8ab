/*
 * Checks the record-saving functions against the test installation begun in init, with the clock
 * pinned to one moment so every time stamp compares as exact text. Each test passes lists of
 * "Column=value" entries to a Save function, then reads the stored columns back through value, a
 * one-column query on the shared connection. Data-driven tests pair a _data method that fills
 * QTest columns with a test method that fetches them row by row. Some tests wrap saves in
 * kept-insert, statement-cache or ID scopes. The tests check that IDs keep rising past deleted
 * rows, that failed saves leave nothing, and that a schema upgrade merges duplicate contract
 * lines.
 */
#include "data/IdHighWater.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SaveFunctions.h"

#include "platform/Clock.h"
#include "platform/DatabaseSchema.h"
#include "platform/DateTimeText.h"
#include "platform/StatementCache.h"

#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

// Qt Test runs the private slots in declaration order and calls init before and cleanup after each
// test function, once per data row for data-driven tests.
class TestSaveFunctions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newCustomerFillsLookupsAndCity();
    void newCustomerWithProvinceGetsItsEmptyCity();
    void projectWithoutStateIsNotStarted();
    void updateWritesEmptiesWithoutLookups();
    void reservedNamesOnly();
    void nullMarkerAndBlanks_data();
    void nullMarkerAndBlanks();
    void contractProductUpsert();
    void contractLinesMergedOnUpgrade_data();
    void contractLinesMergedOnUpgrade();
    void failedSavesLeaveNothing_data();
    void failedSavesLeaveNothing();
    void updateOfMissingRowFails();
    void newRecordsBatch_data();
    void newRecordsBatch();
    void keptInsertsAcrossReconnect_data();
    void keptInsertsAcrossReconnect();
    void updateInsideAKeptInsertScope();
    void badDateFailsTheSave_data();
    void badDateFailsTheSave();
    void moneyStoredRoundedToFourDecimals_data();
    void moneyStoredRoundedToFourDecimals();
    void productAndActionMethod();
    void templateRows();
    void deletedIDsAreNotGivenAgain_data();
    void deletedIDsAreNotGivenAgain();
    void deletedLookupIDsAreNotGivenAgain();
    void datesLocalClocksSkipped_data();
    void datesLocalClocksSkipped();

private:
    QString value(const QString &sql);
    // Begun in init and ended in cleanup, so no test sees another test's rows.
    // keptInsertsAcrossReconnect reads its database path.
    TestFixture m_fixture;
};

void TestSaveFunctions::init()
{
    // A failed QVERIFY here skips the test row instead of running it on a broken fixture.
    QVERIFY(m_fixture.begin());
    // Every CreatedTime and UpdatedTime written after this reads as the "10:00:00" text the tests
    // compare against, unless a test moves the clock.
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0)));
}

void TestSaveFunctions::cleanup()
{
    m_fixture.end();
}

QString TestSaveFunctions::value(const QString &sql)
{
    // Runs on the connection that dmeDatabase->ADOConnection1() returns, the same one
    // StatementCache::of is given elsewhere in these tests.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

void TestSaveFunctions::newCustomerFillsLookupsAndCity()
{
    // A negative id asks for a new record. On success the save writes the new ID back into it.
    int id = -1;
    // The caller's ID and CreatedTime are ignored: ID=77 still yields ID 1, and "bogus" still ends
    // as the clock time.
    QStringList list{"ID=77", "Name=北京公司", "Status=有效", "CreatedTime=bogus"};
    QVERIFY2(SaveCustomer(id, list), qPrintable(LastDataError()));
    QCOMPARE(id, 1);
    // The save also writes the lookup IDs it filled in back into the caller's list: Type and
    // Province become 1 and City becomes 2.
    QCOMPARE(RecordList::value(list, "Type"), QStringLiteral("1"));
    QCOMPARE(RecordList::value(list, "Province"), QStringLiteral("1"));
    QCOMPARE(RecordList::value(list, "City"), QStringLiteral("2")); // created under province 1
    // Trade and Area were filled with 1 as well, although the list never named them.
    QCOMPARE(value("SELECT Type || ',' || Trade || ',' || Area || ',' || Province || ',' || City "
                   "FROM Customer WHERE ID=1"),
             QStringLiteral("1,1,1,1,2"));
    // The created city 2 is linked as a child of province 1.
    QCOMPARE(value("SELECT Parent || ',' || Child FROM ProvinceCity"), QStringLiteral("1,2"));
    QCOMPARE(value("SELECT CreatedTime FROM Customer WHERE ID=1"),
             QStringLiteral("2026-12-14 10:00:00"));
    QCOMPARE(value("SELECT UpdatedTime FROM Customer WHERE ID=1"),
             QStringLiteral("2026-12-14 10:00:00"));
    // A second insert with only a name gets ID 2 and must not add another empty city.
    id = -1;
    list = QStringList{"Name=上海公司"};
    QVERIFY(SaveCustomer(id, list));
    QCOMPARE(id, 2);
    QCOMPARE(value("SELECT COUNT(*) FROM City"), QStringLiteral("2")); // the empty city is reused
}

void TestSaveFunctions::projectWithoutStateIsNotStarted()
{
    // The first state is a real one: an empty state must not add a nameless state row.
    int id = -1;
    // "<NULL>" is the empty marker. The save still stores Process 1, whose name is the not-started
    // state.
    QStringList list{"Subject=网络改造", "Process=<NULL>"};
    QVERIFY2(SaveProject(id, list), qPrintable(LastDataError()));
    QCOMPARE(value("SELECT Process FROM Project WHERE ID=1"), QStringLiteral("1"));
    QCOMPARE(GetProjectProcessName(1), QStringLiteral("未开始"));
    QCOMPARE(value("SELECT COUNT(*) FROM ProjectProcess"), QStringLiteral("5"));
    // Type and Probability are defaulted to 1 just as the customer lookups are.
    QCOMPARE(value("SELECT Type || ',' || Probability FROM Project WHERE ID=1"),
             QStringLiteral("1,1"));
}

void TestSaveFunctions::newCustomerWithProvinceGetsItsEmptyCity()
{
    // A province and a named city under it, both created by name, so the test can show the save
    // does not pick that named city.
    const int province = GetOrCreateLookupID("Province", "广东");
    const int city = GetOrCreateCityID("广州", province);
    int id = -1;
    // A province is given but City is marked empty.
    QStringList list{"Name=a", QStringLiteral("Province=%1").arg(province), "City=<NULL>"};
    QVERIFY(SaveCustomer(id, list));
    const QString filled = RecordList::value(list, "City");
    QVERIFY(filled != QString::number(city));
    QCOMPARE(value(QStringLiteral("SELECT Name FROM City WHERE ID=%1").arg(filled)), QString());
    // That nameless city is linked under the given province, not under province 1.
    QCOMPARE(value(QStringLiteral("SELECT Parent FROM ProvinceCity WHERE Child=%1").arg(filled)),
             QString::number(province));
}

void TestSaveFunctions::updateWritesEmptiesWithoutLookups()
{
    int id = -1;
    QStringList list{"Name=a"};
    QVERIFY(SaveCustomer(id, list));
    // The first save filled Area with a lookup. This count lets the update prove it creates none.
    const QString areas = value("SELECT COUNT(*) FROM Area");
    // Moving the clock makes UpdatedTime distinguishable from CreatedTime.
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 15), QTime(11, 0)));
    // On an update, both "<NULL>" and a lone blank mean empty.
    list = QStringList{"Name=b", "Type=<NULL>", "Area= "};
    QVERIFY(SaveCustomer(id, list));
    QCOMPARE(id, 1);
    QCOMPARE(value("SELECT Type FROM Customer"), QStringLiteral("<null>"));
    QCOMPARE(value("SELECT Area FROM Customer"), QStringLiteral("<null>"));
    // Unlike an insert, the update stores NULL and creates no Area lookup row.
    QCOMPARE(value("SELECT COUNT(*) FROM Area"), areas);
    // CreatedTime keeps the insert's moment and UpdatedTime takes the moved clock.
    QCOMPARE(value("SELECT CreatedTime || '|' || UpdatedTime FROM Customer"),
             QStringLiteral("2026-12-14 10:00:00|2026-12-15 11:00:00"));
}

void TestSaveFunctions::reservedNamesOnly()
{
    int id = -1;
    QStringList list{"Name=a"};
    QVERIFY(SaveCustomer(id, list));
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 16), QTime(9, 0)));
    // The list holds only reserved names. The save still succeeds: Name is unchanged, the record
    // stays at its ID, and only UpdatedTime is stamped by the clock.
    list = QStringList{"ID=5", "CreatedTime=2000-01-01", "UpdatedTime=2000-01-01"};
    QVERIFY(SaveCustomer(id, list));
    QCOMPARE(value("SELECT Name || '|' || UpdatedTime FROM Customer"),
             QStringLiteral("a|2026-12-16 09:00:00"));
    int method = 2;
    QVERIFY(!SaveActionMethod(method, list)); // no time stamps: nothing to set is a statement error
}

void TestSaveFunctions::nullMarkerAndBlanks_data()
{
    // column names a CorrMan column, given is the text passed, and stored is the text expected
    // back.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    // For a contact, "<NULL>" in Remark is stored as a single blank, while other columns store
    // empty text.
    QTest::newRow("contact remark null") << "Remark"
                                         << "<NULL>"
                                         << " ";
    QTest::newRow("contact other null") << "Duty"
                                        << "<NULL>"
                                        << "";
    // A blank given directly is kept as a blank, not treated as the empty marker.
    QTest::newRow("blank kept") << "Duty"
                                << " "
                                << " ";
    // Only the first '=' separates the name from the value, so "a=b" is stored whole.
    QTest::newRow("equals in value") << "Duty"
                                     << "a=b"
                                     << "a=b";
    // CR LF line breaks inside a memo value pass through unchanged.
    QTest::newRow("memo lines") << "Remark"
                                << "x\r\ny"
                                << "x\r\ny";
}

void TestSaveFunctions::nullMarkerAndBlanks()
{
    QFETCH(QString, column);
    QFETCH(QString, given);
    QFETCH(QString, stored);
    int id = -1;
    QStringList list{"Name=n", column + QLatin1Char('=') + given};
    QVERIFY(SaveCorrMan(id, list));
    QCOMPARE(value(QStringLiteral("SELECT %1 FROM CorrMan").arg(column)), stored);
    int customer = -1;
    // A customer's Remark marked empty is stored as empty text, unlike a contact's Remark, which
    // becomes a blank.
    QStringList customerList{"Name=n", "Remark=<NULL>"};
    QVERIFY(SaveCustomer(customer, customerList));
    QCOMPARE(value("SELECT Remark FROM Customer"), QString());
}

void TestSaveFunctions::contractProductUpsert()
{
    // A contract line is keyed by its Contract and Product pair. ProductName marked empty is
    // accepted.
    QStringList line{"Contract=3", "Product=9", "ProductName=<NULL>", "Price=12.5", "Quantity=2"};
    QVERIFY(SaveContractProduct(line));
    line = QStringList{"Contract=3", "Product=9", "Price=10", "Remark=改价"};
    // The same pair again updates the one line: Price becomes 10 and Remark is set, while Quantity
    // keeps the 2 from the first save because this list omits it.
    QVERIFY(SaveContractProduct(line));
    QCOMPARE(value("SELECT COUNT(*) FROM ContractProduct"), QStringLiteral("1"));
    QCOMPARE(value("SELECT Price || '|' || Quantity || '|' || Remark FROM ContractProduct"),
             QStringLiteral("10|2.0|改价"));
    QVERIFY(ContractProductExists(3, 9));
    // A key that is not an integer is refused.
    line = QStringList{"Contract=x", "Product=9"};
    QVERIFY(!SaveContractProduct(line));
    // A price that is not a number is refused.
    line = QStringList{"Contract=3", "Product=9", "Price=cheap"};
    QVERIFY(!SaveContractProduct(line));
    // Only the key pair, with no other columns, still succeeds and leaves the price and remark as
    // they were.
    line = QStringList{"Contract=3", "Product=9"};
    QVERIFY(SaveContractProduct(line));
    // The same product under another contract makes a second line. Its NULL Remark shows as empty
    // through COALESCE.
    line = QStringList{"Contract=4", "Product=9", "Price=7"};
    QVERIFY(SaveContractProduct(line));
    QCOMPARE(value("SELECT group_concat(Contract || ':' || Price || '|' || COALESCE(Remark, ''), ' "
                   "') FROM "
                   "(SELECT * FROM ContractProduct ORDER BY Contract)"),
             QStringLiteral("3:10|改价 4:7|"));
}

// Lines of one pair stored twice become one line when the key becomes unique.
void TestSaveFunctions::contractLinesMergedOnUpgrade_data()
{
    QTest::addColumn<QString>("lines");  // (Price, Quantity, TotalMoney, Remark) rows, oldest first
    QTest::addColumn<QString>("merged"); // Price|Quantity|TotalMoney|Remark
    // Merges traced: 20+12+36=68 over 2+1+3=6 gives 11.333, which rounds to 11.33; the remarks x,
    // ' y ', x are trimmed, kept once and joined with CR LF. Negative case: -22.345 over 3 gives
    // -7.448, which rounds to -7.45. A single line keeps ' y ' untrimmed.
    QTest::newRow("one line untouched") << "(10, 2, 20, ' y ')"
                                        << "10|2|20| y ";
    QTest::newRow("same deal price: quantities and amounts add up")
        << "(10, 2, 20, 'x'), (10, 1, 10, NULL)"
        << "10|3|30|x";
    QTest::newRow("other prices: amount over quantity, remarks joined once")
        << "(10, 2, 20, 'x'), (12, 1, 12, ' y '), (12, 3, 36, 'x')"
        << "11.33|6|68|x\r\ny";
    QTest::newRow("negative price rounded away from zero")
        << "(-10, 1, -10, NULL), (-5, 2, -12.345, NULL)"
        << "-7.45|3|-22.345|<null>";
    // 6.005 over 6 gives about 1.0008, within 0.005 of the deal price 1, so 1 stays.
    QTest::newRow("within 0.005 the price stays") << "(1, 3, 3, NULL), (1, 3, 3.005, NULL)"
                                                  << "1|6|6.005|<null>";
    // With a total quantity of 0 there is nothing to divide by: the later line's price 6 stays,
    // and the amounts add to -1.
    QTest::newRow("quantities summing to 0 keep the price") << "(5, 1, 5, NULL), (6, -1, -6, NULL)"
                                                            << "6|0|-1|<null>";
}

// Copies the first-version database, writes duplicate lines straight into it, runs the upgrade,
// then reopens the file to read what the merge left.
void TestSaveFunctions::contractLinesMergedOnUpgrade()
{
    QFETCH(QString, lines);
    QFETCH(QString, merged);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Telmar.mdb"));
    QVERIFY(QFile::copy(TestInstallation::firstVersionDatabase(), path));
    // Makes the copy writable by its owner so the raw inserts and the upgrade can write to it.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A named connection keeps these raw queries apart from the fixture's default connection.
    const QString name = QStringLiteral("lines");
    QStringList rows;
    {
        // A plain SQLite connection inserts the duplicates that the save functions, and the
        // upgraded key, would not allow.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery query(raw);
        // SELECT 7, 9, * over the VALUES list turns each tuple into a line of contract 7 and
        // product 9, inserted in the given order.
        QVERIFY(query.exec(QStringLiteral("INSERT INTO ContractProduct (Contract, Product, Price, "
                                          "Quantity, TotalMoney, Remark) SELECT 7, 9, * FROM "
                                          "(VALUES %1)")
                               .arg(lines)));
        // Adds one single line for the pair (7, 8) and two lines with a NULL contract, which the
        // upgrade must leave unmerged.
        QVERIFY(query.exec("INSERT INTO ContractProduct (Contract, Product, Quantity) VALUES "
                           "(7, 8, 1), (NULL, 9, 1), (NULL, 9, 2)"));
        // The connection is closed, and the QSqlDatabase object goes out of scope at the block's
        // end before removeDatabase, as Qt requires for removing a connection.
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
    const Result upgraded =
        DatabaseSchema::upgrade(path, QStringLiteral("telmar"), DatabaseSchema::Backup::None);
    QVERIFY2(upgraded.ok(), qPrintable(upgraded.error()));
    bool duplicateRefused = false;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        raw.setDatabaseName(path);
        QVERIFY(raw.open());
        QSqlQuery query(raw);
        // Descending Product order puts the merged product-9 line first and the (7, 8) line
        // second.
        QVERIFY(query.exec("SELECT Price, Quantity, TotalMoney, Remark FROM ContractProduct "
                           "WHERE Contract IS NOT NULL ORDER BY Product DESC"));
        while (query.next()) {
            QStringList columns;
            for (int i = 0; i < 4; ++i)
                columns << (query.value(i).isNull() ? QStringLiteral("<null>")
                                                    : query.value(i).toString());
            rows << columns.join(QLatin1Char('|'));
        }
        QVERIFY(query.exec("SELECT COUNT(*) FROM ContractProduct WHERE Contract IS NULL"));
        QVERIFY(query.next());
        // Both NULL-contract lines survive as separate rows.
        QCOMPARE(query.value(0).toInt(), 2);
        // A second (7, 8) line must now be rejected, which shows that the pair is unique after the
        // upgrade.
        duplicateRefused =
            !query.exec("INSERT INTO ContractProduct (Contract, Product) VALUES (7, 8)");
        raw.close();
    }
    QSqlDatabase::removeDatabase(name);
    QCOMPARE(rows, QStringList({merged, "<null>|1|<null>|<null>"}));
    QVERIFY(duplicateRefused);
}

void TestSaveFunctions::failedSavesLeaveNothing_data()
{
    QTest::addColumn<QStringList>("list");
    // Each row makes SaveCustomer fail for a different reason: text in an integer column, date
    // text in Area, an unknown column, a column name that carries SQL, and a province given by
    // name.
    QTest::newRow("text in integer column") << QStringList{"Name=a", "Type=abc"};
    QTest::newRow("date in integer column") << QStringList{
        "Name=a", "CreatedTime=x", "UpdatedTime=y", "Status=有效", "Area=2000-13-45"};
    QTest::newRow("unknown column") << QStringList{"Name=a", "Nonsense=1"};
    // The name part holds SQL. The test expects the save to fail and Customer to remain queryable
    // with no rows.
    QTest::newRow("column as injection")
        << QStringList{"Name=a", "Name) VALUES(1); DROP TABLE Customer; --=x"};
    QTest::newRow("province not a number") << QStringList{"Name=a", "Province=广东"};
}

void TestSaveFunctions::failedSavesLeaveNothing()
{
    QFETCH(QStringList, list);
    // Created lookups and cities are counted before the save so the test can show that a failed
    // save keeps none of them.
    const QString lookups =
        value("SELECT (SELECT COUNT(*) FROM CustomerType) + (SELECT COUNT(*) FROM City)");
    // Any negative id asks for an insert. After the failure the save sets it to -1.
    int id = -5;
    QStringList given = list;
    QVERIFY(!SaveCustomer(id, list));
    QCOMPARE(id, -1);
    QCOMPARE(list, given); // the caller's list is untouched
    QCOMPARE(value("SELECT COUNT(*) FROM Customer"), QStringLiteral("0"));
    QCOMPARE(value("SELECT (SELECT COUNT(*) FROM CustomerType) + (SELECT COUNT(*) FROM City)"),
             lookups);
    // Nothing of the failed save blocks the next one.
    list = QStringList{"Name=b"};
    // The next save gets ID 1, so the failed attempt consumed no ID.
    QVERIFY(SaveCustomer(id, list));
    QCOMPARE(id, 1);
}

void TestSaveFunctions::newRecordsBatch_data()
{
    // Rows of one batch: the names are checked once for rows that share them, and
    // a value is converted again only when it changes, so later rows matter.
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("written"); // Subject|Importance|DoDate of each row, or the error
    // Shared first row. Later rows differ from it in names, order or values.
    const QStringList first{"Subject=甲", "Importance=1", "DoDate=2026-12-15"};
    QTest::newRow("same names") << QList<QStringList>{first,
                                                      {"Subject=乙", "Importance=1",
                                                       "DoDate=2026-12-16"}}
                                << "甲|1|2026-12-15 00:00:00;乙|1|2026-12-16 00:00:00";
    // The second row omits Importance and lists its names in another order. Importance is stored
    // as NULL, not carried over from the first row, and "08:30" is stored with seconds added.
    QTest::newRow("names change between rows")
        << QList<QStringList>{first, {"DoDate=2026-12-16 08:30", "Subject=乙"}, first}
        << "甲|1|2026-12-15 00:00:00;乙|<null>|2026-12-16 08:30:00;甲|1|2026-12-15 00:00:00";
    // A value marked empty and a lone blank after real values are stored as empty, not as the
    // previous row's values.
    QTest::newRow("empty text after a value")
        << QList<QStringList>{first, {"Subject=<NULL>", "Importance= ", "DoDate=2026-12-16"}}
        << "甲|1|2026-12-15 00:00:00;|<null>|2026-12-16 00:00:00";
    // An expected failure is given as the exact LastDataError text, which names the refused value
    // and the column.
    QTest::newRow("refused value in a later row")
        << QList<QStringList>{first, {"Subject=乙", "Importance=重要", "DoDate=2026-12-16"}}
        << "“重要”不是字段“Importance”能接受的值。";
    QTest::newRow("refused date in a later row")
        << QList<QStringList>{first, {"Subject=乙", "Importance=1", "DoDate=2026-02-30"}}
        << "“2026-02-30”不是字段“DoDate”能接受的值。";
    // An unknown column is reported with the table's name.
    QTest::newRow("unknown column in a later row")
        << QList<QStringList>{first, {"Subject=乙", "Nothing=1"}}
        << "数据表“Action_1”没有字段“Nothing”。";
}

void TestSaveFunctions::newRecordsBatch()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, written);
    QList<int> ids;
    // SaveNewTableRecords inserts all rows into Action_1 and fills ids with the new IDs.
    const bool saved = SaveNewTableRecords(QStringLiteral("Action_1"), rows, &ids);
    // group_concat over an empty table yields NULL, so "<null>" means no row was written.
    const QString rowsWritten =
        value("SELECT group_concat(IFNULL(Subject, '') || '|' || IFNULL(Importance, '<null>') || "
              "'|' || DoDate, ';') FROM (SELECT * FROM Action_1 ORDER BY ID)");
    // Expected row texts contain '|' and error texts do not, which is how each data row picks its
    // branch.
    if (written.contains(QLatin1Char('|'))) {
        QVERIFY2(saved, qPrintable(LastDataError()));
        QCOMPARE(ids.size(), rows.size());
        QCOMPARE(rowsWritten, written);
        // Every inserted row gets both stamps equal to the fixed clock.
        QCOMPARE(value("SELECT COUNT(*) FROM Action_1 WHERE CreatedTime='2026-12-14 10:00:00' "
                       "AND UpdatedTime=CreatedTime"),
                 QString::number(rows.size()));
    } else {
        QVERIFY(!saved);
        QCOMPARE(LastDataError(), written);
        QCOMPARE(rowsWritten, QStringLiteral("<null>")); // all or nothing
    }
}

void TestSaveFunctions::updateOfMissingRowFails()
{
    // A positive id asks for an update of a row that does not exist. The save fails and leaves id
    // as given.
    int id = 42;
    QStringList list{"Name=a"};
    QVERIFY(!SaveCustomer(id, list));
    QCOMPARE(id, 42);
    // SaveTableRecord with "Customer x" as the table name is expected to fail too.
    QVERIFY(!SaveTableRecord(id, list, "Customer x"));
}

void TestSaveFunctions::keptInsertsAcrossReconnect_data()
{
    QTest::addColumn<bool>("reopened");
    QTest::newRow("the connection closed and opened again") << true;
    QTest::newRow("its statements finalized, the connection open") << false;
}

// A kept insert outlives the end of its statement: the saves after it plan their
// insert anew, on the connection opened again (its handle may reuse the address)
// or on the same one. A close with the insert kept still closes the connection.
void TestSaveFunctions::keptInsertsAcrossReconnect()
{
    QFETCH(bool, reopened);
    // SQLite removes the -wal file when the last connection to the database closes, so its absence
    // proves the Disconnect really closed the connection.
    const QString wal = m_fixture.installation().databasePath() + QStringLiteral("-wal");
    // The scope lives for the whole loop, so every save runs with a kept insert.
    const KeptInsertScope inserts;
    for (const char *name : {"北京公司", "上海公司", "广州公司"}) {
        int id = -1;
        QStringList list{QStringLiteral("Name=") + QString::fromUtf8(name)};
        QVERIFY2(SaveCustomer(id, list), qPrintable(LastDataError()));
        if (reopened) {
            dmeDatabase->Disconnect();
            QVERIFY2(!QFile::exists(wal), "the connection stayed open");
            QVERIFY(dmeDatabase->Reconnect());
        } else {
            // Clearing the connection's statement cache finalizes its statements while the
            // connection stays open.
            StatementCache::of(dmeDatabase->ADOConnection1())->clear();
        }
    }
    // All three names are stored, in order, whichever way the connection was reset.
    QCOMPARE(value("SELECT group_concat(Name, ',') FROM (SELECT Name FROM Customer ORDER BY ID)"),
             QStringLiteral("北京公司,上海公司,广州公司"));
}

// Only new rows go through the kept insert: an update inside the scope changes
// its row.
void TestSaveFunctions::updateInsideAKeptInsertScope()
{
    const KeptInsertScope inserts;
    int id = -1;
    QStringList list{"Name=北京公司", "Telephone=010"};
    QVERIFY2(SaveCustomer(id, list), qPrintable(LastDataError()));
    // Saving with the ID just returned makes the second call an update.
    int updated = id;
    list = QStringList{"Name=北京总公司", "Telephone=010"};
    QVERIFY2(SaveCustomer(updated, list), qPrintable(LastDataError()));
    QCOMPARE(updated, id);
    // Only one row exists and it carries the new name, so no second insert happened.
    QCOMPARE(value("SELECT group_concat(ID || ':' || Name, ',') FROM Customer"),
             QStringLiteral("%1:北京总公司").arg(id));
}

void TestSaveFunctions::badDateFailsTheSave_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("date");
    QTest::newRow("contact birthday, month 13") << "CorrMan"
                                                << "Birthday"
                                                << "2000-13-45";
    QTest::newRow("contract sign date, 30 February") << "Contract"
                                                     << "SignDate"
                                                     << "2004-02-30";
    QTest::newRow("contract sign date, a word") << "Contract"
                                                << "SignDate"
                                                << "tomorrow";
}

void TestSaveFunctions::badDateFailsTheSave()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, date);
    // Picks the save function for the row's table, so the same steps test both tables.
    const auto save = [&table](int &id, QStringList &list) {
        return table == QLatin1String("CorrMan") ? SaveCorrMan(id, list) : SaveContract(id, list);
    };
    int id = -1;
    // The list holds only the date column, so the date alone decides the outcome.
    QStringList list{column + QLatin1Char('=') + date};
    QVERIFY(!save(id, list));
    // The refused save left no row.
    QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), QStringLiteral("0"));
    // The same record with a real date saves: the date was what failed.
    id = -1;
    // A leap day is a real date in that year.
    list = QStringList{column + QStringLiteral("=2004-02-29")};
    QVERIFY2(save(id, list), qPrintable(LastDataError()));
    // A date without a time is stored with midnight added.
    QCOMPARE(value(QStringLiteral("SELECT %1 FROM %2").arg(column, table)),
             QStringLiteral("2004-02-29 00:00:00"));
}

void TestSaveFunctions::moneyStoredRoundedToFourDecimals_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // "" when the save is refused
    // A tie at the fifth decimal rounds away from zero: 12.34565 becomes 12.3457 and -0.00005
    // becomes -0.0001.
    QTest::newRow("expected amount, a tie") << "Project"
                                            << "Premoney"
                                            << "12.34565"
                                            << "12.3457";
    QTest::newRow("expected amount, negative tie") << "Project"
                                                   << "Premoney"
                                                   << "-0.00005"
                                                   << "-0.0001";
    QTest::newRow("expected amount, two points") << "Project"
                                                 << "Premoney"
                                                 << "1.2.3"
                                                 << "";
    QTest::newRow("price, a tie") << "Product"
                                  << "ProductPrice"
                                  << "2.00005"
                                  << "2.0001";
    QTest::newRow("price, letters") << "Product"
                                    << "ProductPrice"
                                    << "abc"
                                    << "";
}

void TestSaveFunctions::moneyStoredRoundedToFourDecimals()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    int id = -1;
    QStringList list{column + QLatin1Char('=') + typed};
    const bool saved =
        table == QLatin1String("Project") ? SaveProject(id, list) : SaveProduct(id, list);
    // The save succeeds exactly when a stored text is expected.
    QCOMPARE(saved, !stored.isEmpty());
    QCOMPARE(value(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM %2").arg(column, table)),
             stored.isEmpty() ? QStringLiteral("<none>") : stored);
}

void TestSaveFunctions::productAndActionMethod()
{
    int product = -1;
    // The caller's ProductID 55 is ignored: the product gets key 1.
    QStringList list{"ProductID=55", "ProductName=笔", "ProductModel=A1", "ProductPrice=3.5",
                     "ProductNumber=10"};
    QVERIFY(SaveProduct(product, list));
    QCOMPARE(product, 1);
    QCOMPARE(value("SELECT ProductPrice FROM Product WHERE ProductID=1"), QStringLiteral("3.5"));
    int method = -1;
    // "True" and "0" are accepted as booleans. CanUseTemplate is stored as 1.
    list = QStringList{"Name=拜会", "CanUseTemplate=True", "CanAutoexecute=0"};
    QVERIFY(SaveActionMethod(method, list));
    // The test expects the new method to get ID 9.
    QCOMPARE(method, 9);
    QCOMPARE(value("SELECT CanUseTemplate FROM ActionMethod WHERE ID=9"), QStringLiteral("1"));
    list = QStringList{"Name=拜会2"};
    // method now holds 9, so this save renames that row instead of inserting.
    QVERIFY(SaveActionMethod(method, list));
    QCOMPARE(value("SELECT Name FROM ActionMethod WHERE ID=9"), QStringLiteral("拜会2"));
}

void TestSaveFunctions::templateRows()
{
    int folder = -1;
    QStringList list{"Name=邮件", "Type=0"};
    QVERIFY(SaveTemplateClass(folder, list));
    int row = -1;
    // ClassID ties the template row to the folder just saved.
    list = QStringList{"Name=问候", QStringLiteral("ClassID=%1").arg(folder), "Path=/t/x"};
    QVERIFY(SaveTemplateRow(row, list));
    QCOMPARE(GetTemplateName(row), QStringLiteral("问候"));
    QCOMPARE(GetTemplatePath(row), QStringLiteral("/t/x"));
    QVERIFY(DeleteTemplateRow(row));
    QVERIFY(DeleteTemplateClass(folder));
    // After both deletions the name reads back empty.
    QCOMPARE(GetTemplateName(row), QString());
}

void TestSaveFunctions::deletedIDsAreNotGivenAgain_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    // kept: inside a run of writes that keeps its statements and largest IDs.
    QTest::addColumn<bool>("kept");
    // Each table appears twice, plain and inside the scopes, under row names such as "Customer
    // kept".
    for (const bool kept : {false, true}) {
        const char *suffix = kept ? " kept" : "";
        for (const char *table :
             {"Customer", "CorrMan", "Project", "Contract", "Attachment", "PrintLetterStyle"})
            QTest::addRow("%s%s", table, suffix) << table << "ID" << kept;
        // Product's key column is ProductID, not ID.
        QTest::addRow("Product%s", suffix) << "Product"
                                           << "ProductID" << kept;
    }
}

void TestSaveFunctions::deletedIDsAreNotGivenAgain()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(bool, kept);
    // The scopes are created only for kept rows and end when the test function returns.
    std::optional<StatementCache::Scope> statements;
    std::optional<IdHighWater::TransactionScope> largestIDs;
    if (kept) {
        statements.emplace();
        largestIDs.emplace();
    }
    using Save = bool (*)(int &, QStringList &);
    const QHash<QString, Save> saves{
        {"Customer", SaveCustomer},     {"CorrMan", SaveCorrMan},
        {"Project", SaveProject},       {"Contract", SaveContract},
        {"Attachment", SaveAttachment}, {"PrintLetterStyle", SavePrintLetterStyle},
        {"Product", SaveProduct}};
    // Saves an empty list as a new record and returns the new ID, or -1 when the save fails.
    const auto saveNew = [save = saves.value(table)] {
        int id = -1;
        QStringList list;
        return save(id, list) ? id : -1;
    };
    // Counted from an empty table: the installation's first envelope style goes.
    QVERIFY(ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(table)));
    // A failed insert takes no ID: the mark is written in the insert's transaction.
    QVERIFY(ExecuteSQL(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(table)));
    // The trigger aborts every insert, so this save must fail.
    QCOMPARE(saveNew(), -1);
    QVERIFY(ExecuteSQL(QStringLiteral("DROP TRIGGER refuse")));

    // After the trigger is dropped the first ID is still 1.
    QCOMPARE(saveNew(), 1);
    QCOMPARE(saveNew(), 2);
    // After the largest ID, 2, is deleted, the next is 3. After the table is emptied, the next is
    // 4: IDs keep rising and are not taken from the rows left in the table.
    QVERIFY(ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE %2=2").arg(table, key)));
    QCOMPARE(saveNew(), 3);
    QVERIFY(ExecuteSQL(QStringLiteral("DELETE FROM %1").arg(table)));
    QCOMPARE(saveNew(), 4);
}

void TestSaveFunctions::deletedLookupIDsAreNotGivenAgain()
{
    // A contact of the newest customer stays when the customer is deleted and
    // shows an empty name; the next customer must not take it over.
    int customer = -1;
    QStringList list{"Name=北京公司"};
    QVERIFY(SaveCustomer(customer, list));
    int contact = -1;
    list = QStringList{"Name=张三", QStringLiteral("Customer=%1").arg(customer)};
    QVERIFY(SaveCorrMan(contact, list));
    // ExecuteSQL binds the list's values to the '?' placeholders.
    QVERIFY(ExecuteSQL(QStringLiteral("DELETE FROM Customer WHERE ID=?"), {customer}));
    int next = -1;
    list = QStringList{"Name=上海公司"};
    QVERIFY(SaveCustomer(next, list));
    // The new customer skips the deleted customer's ID, which the contact still refers to.
    QCOMPARE(next, customer + 1);
    // The deleted customer's name reads as empty, which is what the contact now shows.
    QCOMPARE(GetCustomerName(customer), QString());
    // GetMaxID reports the largest ID handed out, here the new customer's.
    QCOMPARE(GetMaxID("Customer"), next);

    // Lookup rows and cities, created on demand, likewise.
    const int trade = GetOrCreateLookupID("Trade", "制造");
    QVERIFY(ExecuteSQL(QStringLiteral("DELETE FROM Trade WHERE ID=?"), {trade}));
    // Deleting the lookup row does not lower GetMaxID.
    QCOMPARE(GetMaxID("Trade"), trade);
    QCOMPARE(GetOrCreateLookupID("Trade", "零售"), trade + 1);
    // A city under province 1. The next city skips its ID after it is deleted.
    const int city = GetOrCreateCityID("广州", 1);
    QVERIFY(ExecuteSQL(QStringLiteral("DELETE FROM City WHERE ID=?"), {city}));
    QCOMPARE(GetOrCreateCityID("深圳", 1), city + 1);
}

void TestSaveFunctions::datesLocalClocksSkipped_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("stored");
    // Each row gives a date or time that local clocks skip in some zone. The stored text must
    // equal the given moment, only widened to full seconds.
    QTest::newRow("Shanghai's skipped midnight of 1949") << "1949-05-01"
                                                         << "1949-05-01 00:00:00";
    QTest::newRow("Shanghai's skipped hour of 1986") << "1986-05-04 02:30:00"
                                                     << "1986-05-04 02:30:00";
    QTest::newRow("Sao Paulo's skipped midnight") << "2018-11-04 00:00"
                                                  << "2018-11-04 00:00:00";
    QTest::newRow("Berlin's skipped hour") << "2021-03-28 02:30:00"
                                           << "2021-03-28 02:30:00";
}

void TestSaveFunctions::datesLocalClocksSkipped()
{
    QFETCH(QString, given);
    QFETCH(QString, stored);
    // A birthday, and a save made while the clock reads that moment.
    Clock::setFixedNow(DateTimeText::parse(stored));
    int id = -1;
    QStringList list{"Name=张三", "Birthday=" + given};
    QVERIFY2(SaveCorrMan(id, list), qPrintable(LastDataError()));
    QStringList read;
    // LoadRecordByID binds id to :ID and fills read with "Column=value" entries.
    QVERIFY(LoadRecordByID(read, "SELECT Birthday, CreatedTime FROM CorrMan WHERE ID=:ID", id));
    QCOMPARE(read, (QStringList{"Birthday=" + stored, "CreatedTime=" + stored}));
    // What was read back saves again unchanged.
    read.removeLast();
    QVERIFY2(SaveCorrMan(id, read), qPrintable(LastDataError()));
    // The update stamps UpdatedTime with the same skipped moment, which must also come back
    // unchanged.
    QCOMPARE(value("SELECT Birthday || '|' || UpdatedTime FROM CorrMan"), stored + '|' + stored);
}

// Builds main with a QCoreApplication, with no GUI, and runs every test slot.
QTEST_GUILESS_MAIN(TestSaveFunctions)
#include "tst_savefunctions.moc"
