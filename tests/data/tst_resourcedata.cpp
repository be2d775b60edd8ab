/*
 * Tests TDataModuleResourceData, the module holding connections to the installation's resource
 * databases and the main one. It also tests the helpers that fill combo boxes and list views, run
 * updates and add rows to type tables, through either a connection or a connection string. init
 * starts the fixture without data and creates the module. It then sets up, in the train database,
 * a SampleStation table with a repeated pair, a padded name and a quote, plus an empty AreaType
 * table. Helpers report through a ResourceOutcome whose kind is done, an info or plain message for
 * the user, or a database error.
 */
#include "data/DataModule.h"
#include "data/ResourceData.h"

#include "platform/SqlConnection.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QtTest>

class TestResourceData : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void connectionsOpenOnFirstUse();
    void closingConnectionsEmptiesTheirDatasets();
    void comboBoxLoadData_data();
    void comboBoxLoadData();
    void listViewLoadData_data();
    void listViewLoadData();
    void failedReadEmptiesTheDataSet();
    void updateAndExecute();
    void addTypeRow_data();
    void addTypeRow();
    void nextMaxID_data();
    void nextMaxID();
    void mainDatabaseNeverGivesAnIDTwice();

private:
    TestFixture m_fixture;
    // Held by pointer so that cleanup can delete the module, and with it its connections, before
    // the fixture ends.
    std::unique_ptr<TDataModuleResourceData> m_module;
};

void TestResourceData::init()
{
    QVERIFY(m_fixture.begin(TestFixture::NoData));
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    VERIFY_EXEC(m_module->ADOConnection_Train.database(),
                QStringLiteral(
                    "CREATE TABLE SampleStation (ID INTEGER PRIMARY KEY, Name TEXT COLLATE NOCASE, "
                    "Province TEXT COLLATE NOCASE)"));
    // Rows 1 and 3 share the same name and province, row 4's name keeps its blanks, and row 5
    // holds a quote.
    VERIFY_EXEC(
        m_module->ADOConnection_Train.database(),
        QStringLiteral("INSERT INTO SampleStation VALUES (1, '北京', 'BJ'), (2, '上海', 'SH'), "
                       "(3, '北京', 'BJ'), "
                       "(4, ' 天津 ', 'TJ'), (5, 'O''Hare', 'XX')"));
    VERIFY_EXEC(
        m_module->ADOConnection_Train.database(),
        QStringLiteral(
            "CREATE TABLE AreaType (TypeID INTEGER PRIMARY KEY, TypeName TEXT COLLATE NOCASE)"));
}

void TestResourceData::cleanup()
{
    m_module.reset();
    m_fixture.end();
}

void TestResourceData::connectionsOpenOnFirstUse()
{
    // A separate module whose connection strings are checked here, while other, below, checks when
    // a connection opens.
    TDataModuleResourceData module;
    module.DataModuleCreate();
    const struct
    {
        ResourceConnection *connection;
        const char *file;
    } expected[] = {
        {&module.ADOConnection_Train, "Database/TrainTime.mdb"},
        {&module.ADOConnection_Aero, "Database/AeroTime.mdb"},
        {&module.ADOConnection_PostalCode, "Database/PostalCode.mdb"},
        {&module.ADOConnection_MobileTelephone, "Database/MobileTelephone.mdb"},
        {&module.ADOConnection_Main, "Database/Telmar.mdb"},
        {&module.ADOConnection_Personal, "Database/Telmar.mdb"},
    };
    for (const auto &entry : expected) {
        // Only the data source of each string is compared: the installation path plus the file.
        // Main and Personal both point at the same file.
        QCOMPARE(
            SqlConnection::parseConnectionString(entry.connection->connectionString()).dataSource,
            m_fixture.installation().path() + QString::fromLatin1(entry.file));
    }
    QCOMPARE(module.ADOConnection_Main.connectionString(), MainDatabaseConnectionString());

    // The module's datasets open their connection when they are first opened.
    TDataModuleResourceData other(nullptr);
    other.DataModuleCreate();
    QVERIFY(!other.ADOConnection_Main.isOpen());
    QVERIFY(other.ADOQuery_ProductType.open());
    QVERIFY(other.ADOConnection_Main.isOpen());
    QCOMPARE(other.ADOQuery_ProductType.model()->rowCount(), 0);
    QVERIFY(!other.ADOQuery_TrainArea.open()); // no such table: the error comes back
    other.CloseConnections();
    QVERIFY(!other.ADOConnection_Main.isOpen());
}

void TestResourceData::closingConnectionsEmptiesTheirDatasets()
{
    // A restore or data-source switch closes the connections while grids show
    // their datasets: no query may be left running on a closed connection.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
    VERIFY_EXEC(m_module->ADOConnection_Main.database(),
                QStringLiteral("INSERT INTO ProductType(ID, Name) VALUES(1, '软件'), (2, '硬件')"));
    QVERIFY(m_module->ADOQuery_ProductType.open());
    // ADOQuery_Temp opens with a statement and bound values of its own.
    QVERIFY(m_module->ADOQuery_Temp.open(
        QStringLiteral("select Name from ProductType where ID = ?"), {2}));
    QCOMPARE(m_module->ADOQuery_ProductType.model()->rowCount(), 2);
    m_module->CloseConnections();
    QVERIFY(!m_module->ADOConnection_Main.isOpen());
    // Closing emptied both models, so no query stays attached to the closed connection.
    QCOMPARE(m_module->ADOQuery_ProductType.model()->rowCount(), 0);
    QCOMPARE(m_module->ADOQuery_Temp.model()->rowCount(), 0);
    // It opens again on the same connection afterwards.
    QVERIFY(m_module->ADOQuery_ProductType.open());
    QCOMPARE(m_module->ADOQuery_ProductType.model()->rowCount(), 2);
}

void TestResourceData::comboBoxLoadData_data()
{
    QTest::addColumn<int>("source"); // 0 connection, 1 connection text, 2 neither
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("valueField");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QVariantList>("bound");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected"); // text=value|..., or the message; "kept" when not filled

    const int done = ResourceOutcome::Done;
    const int info = ResourceOutcome::InfoMessage;
    const QVariantList none;
    // Each successful data row expects one text=value entry per result row.
    QTest::newRow("name and value")
        << 0 << "SampleStation"
        << "Name"
        << "ID"
        << " where ID <= 2 order by ID" << none << done << "北京=1|上海=2";
    // Rows 1 and 3 give the same pair, which appears once: entries are distinct pairs, in the ID
    // order the tail gives.
    QTest::newRow("distinct pair")
        << 0 << "SampleStation"
        << "Name"
        << "Province"
        << " order by ID" << none << done << "北京=BJ|上海=SH| 天津 =TJ|O'Hare=XX";
    // With no value field, each name appears once with an empty value. Text is not trimmed, and
    // ordering by Name puts the padded name first.
    QTest::newRow("name only, each name once, nothing kept")
        << 0 << "SampleStation"
        << "Name"
        << ""
        << " order by Name" << none << done << " 天津 =|O'Hare=|上海=|北京=";
    // With no name field, the text part is empty.
    QTest::newRow("value only") << 0 << "SampleStation"
                                << ""
                                << "ID"
                                << " where ID = 2" << none << done << "=2";
    // The ? takes a bound value, so the quote needs no escaping.
    QTest::newRow("typed text bound")
        << 0 << "SampleStation"
        << "Name"
        << "ID"
        << " where Name = ?" << QVariantList{QStringLiteral("O'Hare")} << done << "O'Hare=5";
    // Given only the connection text, the helper reaches the database through it.
    QTest::newRow("connection text only") << 1 << "SampleStation"
                                          << "Name"
                                          << "ID"
                                          << " where ID = 1" << none << done << "北京=1";
    QTest::newRow("no table") << 0 << ""
                              << "Name"
                              << "ID"
                              << "" << none << info
                              << "ComboBoxLoadData函数的DataTable参数值为空！";
    QTest::newRow("no fields") << 0 << "SampleStation"
                               << ""
                               << ""
                               << "" << none << info
                               << "ComboBoxLoadData函数的DataNameField、DataValueField参数都为空！";
    QTest::newRow("no connection") << 2 << "SampleStation"
                                   << "Name"
                                   << "ID"
                                   << "" << none << info << "ComboBoxLoadData函数参数填写不完整！";
    // A database error leaves the fill callback uncalled, so the items stay as they were.
    QTest::newRow("missing table keeps the items")
        << 0 << "nothing"
        << "Name"
        << "ID"
        << "" << none << int(ResourceOutcome::DatabaseError) << "kept";
}

void TestResourceData::comboBoxLoadData()
{
    QFETCH(int, source);
    QFETCH(QString, table);
    QFETCH(QString, nameField);
    QFETCH(QString, valueField);
    QFETCH(QString, tail);
    QFETCH(QVariantList, bound);
    QFETCH(int, kind);
    QFETCH(QString, expected);

    // filled holds 'kept' unless fill is called, which replaces it with the entries joined as
    // text=value, separated by |.
    QString filled = QStringLiteral("kept");
    const auto fill = [&](const QList<ComboEntry> &entries) {
        QStringList texts;
        for (const ComboEntry &entry : entries)
            texts.append(entry.text + QLatin1Char('=') + entry.value);
        filled = texts.join(QLatin1Char('|'));
    };
    ResourceConnection *connection = source == 0 ? &m_module->ADOConnection_Train : nullptr;
    const QString text = source == 1 ? m_module->ADOConnection_Train.connectionString() : QString();
    const ResourceOutcome outcome =
        ComboBoxLoadData(fill, connection, text, table, nameField, valueField, tail, bound);
    QCOMPARE(int(outcome.kind), kind);
    // For an info message, the text is checked and fill must not have run. For other kinds, only
    // what fill produced is checked.
    if (kind == ResourceOutcome::InfoMessage) {
        QCOMPARE(outcome.text, expected);
        QCOMPARE(filled, QStringLiteral("kept"));
    } else {
        QCOMPARE(filled, expected);
    }
}

void TestResourceData::listViewLoadData_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("keyCount");
    QTest::addColumn<QVariantList>("bound");
    QTest::addColumn<QString>("expected"); // key>caption>sub,sub|...
    QTest::newRow("two key columns")
        << "select 'a', 'b', 'c', 'd'" << 2 << QVariantList() << "a#@#@b#@#@>c>d";
    QTest::newRow("one key column")
        << "select ID, Name, Province from SampleStation where ID in (1, 2) order by ID" << 1
        << QVariantList() << "1#@#@>北京>BJ|2#@#@>上海>SH";
    // With no key column the key is empty, and the padded name is kept as the caption.
    QTest::newRow("no key column")
        << "select Name from SampleStation where ID = 4" << 0 << QVariantList() << "> 天津 >";
    QTest::newRow("typed text bound") << "select ID, Name from SampleStation where Name like ?" << 1
                                      << QVariantList{QStringLiteral("%'%")} << "5#@#@>O'Hare>";
    // With no rows, fill still runs with an empty list, so filled becomes empty text rather than
    // 'kept'.
    QTest::newRow("no rows") << "select ID, Name from SampleStation where ID = 99" << 1
                             << QVariantList() << "";
}

void TestResourceData::listViewLoadData()
{
    QFETCH(QString, statement);
    QFETCH(int, keyCount);
    QFETCH(QVariantList, bound);
    QFETCH(QString, expected);
    QString filled = QStringLiteral("kept");
    const auto fill = [&](const QList<ListViewRow> &rows) {
        QStringList texts;
        for (const ListViewRow &row : rows)
            texts.append(row.key + QLatin1Char('>') + row.caption + QLatin1Char('>') +
                         row.subItems.join(QLatin1Char(',')));
        filled = texts.join(QLatin1Char('|'));
    };
    QVERIFY(ListViewLoadData(fill, &m_module->ADOConnection_Train, {}, statement, keyCount, bound));
    QCOMPARE(filled, expected);
}

// A data set whose read fails shows no rows: neither those read before the
// failure nor those of the read before it.
void TestResourceData::failedReadEmptiesTheDataSet()
{
    ResourceQuery stations(m_module->ADOConnection_Train,
                           QStringLiteral("select Name from SampleStation order by ID"));
    QVERIFY(stations.open());
    QCOMPARE(stations.model()->rowCount(), 5);
    // Row 3's CASE takes abs of the smallest 64-bit integer, which SQLite reports as integer
    // overflow only when that row is stepped, after rows 1 and 2 have been read.
    const Result failed = stations.open(
        QStringLiteral("select Name, CASE WHEN ID=3 THEN abs(-9223372036854775807 - 1) END "
                       "from SampleStation order by ID"));
    QVERIFY(!failed);
    QVERIFY2(failed.error().contains(QStringLiteral("integer overflow")),
             qPrintable(failed.error()));
    // The model loses its rows and its columns, instead of showing a partial result or the earlier
    // one.
    QCOMPARE(stations.model()->rowCount(), 0);
    QCOMPARE(stations.model()->columnCount(), 0);
}

void TestResourceData::updateAndExecute()
{
    ResourceConnection &train = m_module->ADOConnection_Train;
    // Deleting row 5 makes 5 the next ID again: on the train database NextMaxID gives the largest
    // ID present plus one, so a deleted largest ID comes back.
    QVERIFY(UpdateData(&train, {}, QStringLiteral("delete from SampleStation where Name = ?"),
                       {QStringLiteral("O'Hare")}));
    QCOMPARE(NextMaxID(train, QStringLiteral("SampleStation"), QStringLiteral("ID")), 5);
    // With only the connection string, the delete still runs, and removing row 4 brings the next
    // ID down to 4.
    QVERIFY(UpdateData(nullptr, train.connectionString(),
                       QStringLiteral("delete from SampleStation where ID = 4")));
    QCOMPARE(NextMaxID(train, QStringLiteral("SampleStation"), QStringLiteral("ID")), 4);

    // With neither connection nor string nothing runs, and the user gets UpdateData's
    // incomplete-arguments message.
    ResourceOutcome outcome = UpdateData(nullptr, {}, QStringLiteral("delete from SampleStation"));
    QCOMPARE(outcome.kind, ResourceOutcome::InfoMessage);
    QCOMPARE(outcome.text, QStringLiteral("UpdateData函数的数据查询设置参数填写不完整！"));
    // A missing table is a database error that carries the driver's text.
    outcome = UpdateData(&train, {}, QStringLiteral("delete from nothing"));
    QCOMPARE(outcome.kind, ResourceOutcome::DatabaseError);
    QVERIFY(!outcome.text.isEmpty());

    QVERIFY(ExecuteConnectionSQL(
        train, QStringLiteral("update SampleStation set Province = ? where ID = 1"),
        {QStringLiteral("京")}));
    const Result failed = ExecuteConnectionSQL(train, QStringLiteral("update nothing set x = 1"));
    QVERIFY(!failed);
    QVERIFY(!failed.error().isEmpty());
    // With neither connection nor string, AddTypeRow answers with the general call-error message.
    const ResourceOutcome typeOutcome =
        AddTypeRow(nullptr, {}, TypeTable{QStringLiteral("AreaType"), QStringLiteral("TypeName")},
                   QStringLiteral("x"));
    QCOMPARE(typeOutcome.kind, ResourceOutcome::InfoMessage);
    QCOMPARE(typeOutcome.text, QStringLiteral("程序遇到功能调用错误，建议重新启动本程序后重试！"));
    // Through the connection string the row goes into the empty AreaType with key 1, so the next
    // key is 2.
    QVERIFY(AddTypeRow(
        nullptr, train.connectionString(),
        TypeTable{QStringLiteral("AreaType"), QStringLiteral("TypeName"), QStringLiteral("TypeID")},
        QStringLiteral("华南")));
    QCOMPARE(NextMaxID(train, QStringLiteral("AreaType"), QStringLiteral("TypeID")), 2);
    // ListViewLoadData without a connection answers with its own incomplete-arguments message.
    const ResourceOutcome listOutcome = ListViewLoadData([](const QList<ListViewRow> &) {}, nullptr,
                                                         {}, QStringLiteral("select 1"), 0);
    QCOMPARE(listOutcome.text,
             QStringLiteral("ListViewLoadData函数的数据查询设置参数填写不完整！"));
}

void TestResourceData::addTypeRow_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("rows"); // key:name|... after the call

    const int done = ResourceOutcome::Done;
    // The test first inserts 7:华东, so a new name takes 7 + 1 = 8.
    QTest::newRow("new name gets largest key plus 1") << "AreaType"
                                                      << "TypeName"
                                                      << "TypeID"
                                                      << "华北" << done << ""
                                                      << "7:华东|8:华北";
    // The name is bound as a value, so the quote and the statement-like text are stored literally.
    QTest::newRow("a quote stays text") << "AreaType"
                                        << "TypeName"
                                        << "TypeID"
                                        << "O'Brien); drop table x;--" << done << ""
                                        << "7:华东|8:O'Brien); drop table x;--";
    // An existing name is refused with a plain message, and no row is added.
    QTest::newRow("duplicate refused once")
        << "AreaType"
        << "TypeName"
        << "TypeID"
        << "华东" << int(ResourceOutcome::PlainMessage) << "添加的产品类型“华东”已经存在！"
        << "7:华东";
    // Row 9 'abc' is added only for this data row. 'ABC' matches it because TypeName compares
    // without letter case, so the name is refused and the message repeats the name as given.
    QTest::newRow("duplicate in other letter case")
        << "AreaType"
        << "TypeName"
        << "TypeID"
        << "ABC" << int(ResourceOutcome::PlainMessage) << "添加的产品类型“ABC”已经存在！"
        << "7:华东|9:abc";
    // A name field that is not a column of the table is a call error rather than a database error,
    // and the table is left unchanged.
    QTest::newRow("name and field swapped") << "AreaType"
                                            << "华北"
                                            << "TypeID"
                                            << "TypeName" << int(ResourceOutcome::InfoMessage)
                                            << "程序遇到功能调用错误，建议重新启动本程序后重试！"
                                            << "7:华东";
    QTest::newRow("unknown table") << "NoTable"
                                   << "TypeName"
                                   << "TypeID"
                                   << "x" << int(ResourceOutcome::InfoMessage)
                                   << "程序遇到功能调用错误，建议重新启动本程序后重试！"
                                   << "7:华东";
    // AreaType's key column is TypeID, so ID is unknown and refused in the same way.
    QTest::newRow("unknown key column") << "AreaType"
                                        << "TypeName"
                                        << "ID"
                                        << "x" << int(ResourceOutcome::InfoMessage)
                                        << "程序遇到功能调用错误，建议重新启动本程序后重试！"
                                        << "7:华东";
}

void TestResourceData::addTypeRow()
{
    QFETCH(QString, table);
    QFETCH(QString, nameField);
    QFETCH(QString, keyField);
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, rows);
    ResourceConnection &train = m_module->ADOConnection_Train;
    VERIFY_EXEC(train.database(), QStringLiteral("INSERT INTO AreaType VALUES (7, '华东')"));
    // Only the letter-case data row needs row 9, and the data tag selects it.
    if (QTest::currentDataTag() == QByteArray("duplicate in other letter case"))
        VERIFY_EXEC(train.database(), QStringLiteral("INSERT INTO AreaType VALUES (9, 'abc')"));

    const ResourceOutcome outcome =
        AddTypeRow(&train, {}, TypeTable{table, nameField, keyField}, name);
    QCOMPARE(int(outcome.kind), kind);
    QCOMPARE(outcome.text, message);
    QSqlQuery query(train.database());
    QVERIFY(query.exec(QStringLiteral("SELECT TypeID, TypeName FROM AreaType ORDER BY TypeID")));
    QStringList found;
    while (query.next())
        found.append(query.value(0).toString() + QLatin1Char(':') + query.value(1).toString());
    // The rows left after the call show whether anything was inserted.
    QCOMPARE(found.join(QLatin1Char('|')), rows);
}

void TestResourceData::nextMaxID_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<int>("expected");
    // SampleStation's largest ID is 5, so the next is 6.
    QTest::newRow("rows") << "SampleStation"
                          << "ID" << 6;
    // The key column name is matched without letter case.
    QTest::newRow("lower-case id") << "SampleStation"
                                   << "id" << 6;
    // An empty table gives 1.
    QTest::newRow("other key name") << "AreaType"
                                    << "TypeID" << 1;
    // A missing table or a missing column gives -1.
    QTest::newRow("missing table fails") << "nothing"
                                         << "ID" << -1;
    QTest::newRow("missing column fails") << "SampleStation"
                                          << "Nothing" << -1;
}

void TestResourceData::nextMaxID()
{
    QFETCH(QString, table);
    QFETCH(QString, keyField);
    QFETCH(int, expected);
    QCOMPARE(NextMaxID(m_module->ADOConnection_Train, table, keyField), expected);
}

void TestResourceData::mainDatabaseNeverGivesAnIDTwice()
{
    // The main database keeps the largest ID each table gave; an ID handed out
    // for an insert is taken, and a deleted record's ID is not given again.
    ResourceConnection &main = m_module->ADOConnection_Main;
    // On the main database each call takes an ID. The lower-case table name counts as the same
    // table, so the second call gets 2.
    QCOMPARE(NextMaxID(main, QStringLiteral("action_1"), QStringLiteral("id")), 1);
    QCOMPARE(NextMaxID(main, QStringLiteral("Action_1"), QStringLiteral("ID")), 2);
    VERIFY_EXEC(main.database(),
                QStringLiteral("INSERT INTO Action_1(ID, Subject) VALUES(2, 'x')"));
    VERIFY_EXEC(main.database(), QStringLiteral("DELETE FROM Action_1"));
    // Row 2 was inserted and then every row deleted, yet the next ID is 3, not 1.
    QCOMPARE(NextMaxID(main, QStringLiteral("Action_1"), QStringLiteral("ID")), 3);

    const TypeTable productTypes{QStringLiteral("ProductType"), QStringLiteral("Name")};
    QVERIFY(AddTypeRow(&main, {}, productTypes, QStringLiteral("软件")));
    QVERIFY(AddTypeRow(&main, {}, productTypes, QStringLiteral("硬件")));
    // 硬件 took ID 2, and after it is deleted 服务 takes 3 rather than 2.
    VERIFY_EXEC(main.database(), QStringLiteral("DELETE FROM ProductType WHERE ID=2"));
    QVERIFY(AddTypeRow(&main, {}, productTypes, QStringLiteral("服务")));
    QSqlQuery query(main.database());
    // group_concat over the ordered subquery joins the rows as ID:Name, separated by |.
    QVERIFY(query.exec(QStringLiteral("SELECT group_concat(ID || ':' || Name, '|') FROM "
                                      "(SELECT ID, Name FROM ProductType ORDER BY ID)")) &&
            query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("1:软件|3:服务"));
}

QTEST_GUILESS_MAIN(TestResourceData)
#include "tst_resourcedata.moc"
