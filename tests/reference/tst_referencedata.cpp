/*
 * Checks the shipped SQLite reference databases and their upkeep. It covers upgrading
 * first-version side databases, the generated mobile block and area code rows, the order of block
 * validation, block editing, foreign keys on categories, and the external import program. Shipped
 * and fixture files are only read through rows(), which queries a temporary copy. Each result row
 * comes back joined by '|', or an error text comes back as the only row, so failures show in the
 * comparisons. Writing tests use a ReferenceFixture. Import tests close its module's connections
 * before running the import program as a separate process, then read the results through the
 * fixture.
 */
#include "ReferenceFixture.h"

#include "reference/LookupQueries.h"
#include "reference/MobileBlocks.h"

#include "platform/DatabaseSchema.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

// The reference rows the installation ships, the blocks' upkeep and the import
// of further reference data.
class TestReferenceData : public QObject
{
    Q_OBJECT
private slots:
    void firstVersionUpgradedToTheSchema_data();
    void firstVersionUpgradedToTheSchema();
    void generatedBlocks_data();
    void generatedBlocks();
    void generatedAreaCodes_data();
    void generatedAreaCodes();
    void blockProblems_data();
    void blockProblems();
    void blockUpkeep();
    void categoryInUseIsRefused_data();
    void categoryInUseIsRefused();
    void importReference();
    void importReferenceRefusesWhole_data();
    void importReferenceRefusesWhole();

private:
    // The reference data folder is fixed at build time by TELMAR_REFERENCE_DATA_DIR.
    static QString shipped(const QString &file)
    {
        return QStringLiteral(TELMAR_REFERENCE_DATA_DIR "/") + file;
    }
    // Returns the tool's exit code, or -1 on timeout or abnormal exit, and passes back its
    // standard error when asked.
    static int runImport(const QStringList &arguments, QString *errors = nullptr);
};

namespace {

// Joins all columns of the current row with '|'. A NULL becomes an empty field, as in '广东省|深圳市|'
// where the postal code is NULL.
QString rowOf(QSqlQuery &query)
{
    QStringList values;
    for (int i = 0; i < query.record().count(); ++i)
        values.append(query.value(i).toString());
    return values.join(QLatin1Char('|'));
}

// The rows of the statement on a copy of the file (a shipped or fixture file is
// never opened in place: SQLite would leave its companions beside it).
QStringList rows(const QString &file, const QString &statement, const QVariantList &values)
{
    // One fixed connection name is used, so calls never overlap. The database and query live in
    // the inner block so they are gone before removeDatabase runs.
    const QString name = QStringLiteral("shipped");
    QTemporaryDir dir;
    const QString copy = dir.filePath(QFileInfo(file).fileName());
    if (!QFile::copy(file, copy))
        return {QStringLiteral("cannot copy ") + file};
    // The copy may inherit the source's read-only permissions, and SQLite needs to write beside
    // the file it opens.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QStringList found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(copy);
        // Errors come back as a single row so a failed comparison prints them.
        if (!db.open())
            return {db.lastError().text()};
        QSqlQuery query(db);
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec())
            found.append(query.lastError().text());
        while (query.next())
            found.append(rowOf(query));
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

} // namespace

void TestReferenceData::firstVersionUpgradedToTheSchema_data()
{
    QTest::addColumn<QString>("file");
    // The four side databases that a first version could have.
    for (const char *file :
         {"TrainTime.mdb", "AeroTime.mdb", "PostalCode.mdb", "MobileTelephone.mdb"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

// A side database of the first version, which had no tables, is upgraded by its
// steps to the schema that a new installation ships.
void TestReferenceData::firstVersionUpgradedToTheSchema()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "first");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("PRAGMA application_id = 1413827661"));
        QVERIFY(query.exec("PRAGMA user_version = 1"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("first"));
    // Backup::None: the temporary file is upgraded in place with no copy kept.
    const Result upgraded =
        DatabaseSchema::upgrade(path, DatabaseSchema::kindOf(path), DatabaseSchema::Backup::None);
    QVERIFY2(upgraded.ok(), qPrintable(upgraded.error()));
    const QString schema =
        QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name");
    // The upgraded schema must match the fixture database of the same name, table by table and
    // statement by statement.
    QCOMPARE(rows(path, schema, {}),
             rows(QStringLiteral(TELMAR_FIXTURE_DIR "/Database/") + file, schema, {}));
    // The stored version must reach the current version for that kind of file.
    QCOMPARE(
        rows(path, QStringLiteral("PRAGMA user_version"), {}),
        QStringList{QString::number(DatabaseSchema::currentVersion(DatabaseSchema::kindOf(path)))});
}

void TestReferenceData::generatedBlocks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("expected"); // city|card type
    QTest::newRow("1380009") << "1380009"
                             << "广东省广州市|中国移动";
    QTest::newRow("a block of a six-digit prefix") << "1380000"
                                                   << "北京市|中国移动";
    QTest::newRow("a Unicom block") << "1300000"
                                    << "山东省济南市|中国联通";
    QTest::newRow("a Telecom block") << "1330000"
                                     << "广西南宁市|中国电信";
}

void TestReferenceData::generatedBlocks()
{
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // Wraps the generated block query as a subquery and filters it by code. Each code must give
    // exactly one city|type row.
    QCOMPARE(rows(shipped(QStringLiteral("MobileTelephone.mdb")),
                  QStringLiteral("SELECT up_city, up_type FROM (") +
                      LookupQueries::mobileBlocks().sql +
                      QStringLiteral(") WHERE MobileTelephoneCode = ?"),
                  {code}),
             QStringList{expected});
}

void TestReferenceData::generatedAreaCodes_data()
{
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<QStringList>("expected"); // province|city|postal code
    // The postal code column is NULL for these generated rows, hence the empty last field.
    QTest::newRow("0755") << "0755" << QStringList{"广东省|深圳市|"};
    QTest::newRow("a municipality") << "010" << QStringList{"北京市|北京市|"};
    QTest::newRow("one row per city of a shared code")
        << "024" << QStringList{"辽宁省|沈阳市|", "辽宁省|铁岭市|", "辽宁省|抚顺市|"};
    QTest::newRow("a region named without 省") << "0991" << QStringList{"新疆|乌鲁木齐市|"};
    // '033' is shorter than the codes stored, so no row matches it.
    QTest::newRow("a prefix shorter than its code is left out") << "033" << QStringList{};
}

void TestReferenceData::generatedAreaCodes()
{
    QFETCH(QString, areaCode);
    QFETCH(QStringList, expected);
    QCOMPARE(rows(shipped(QStringLiteral("PostalCode.mdb")),
                  QStringLiteral("SELECT Province, City, PostalCode FROM PostalCode "
                                 "WHERE AreaCode = ? ORDER BY ID"),
                  {areaCode}),
             expected);
}

void TestReferenceData::blockProblems_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("typeID");
    QTest::addColumn<int>("cityID");
    QTest::addColumn<QString>("problem");
    // -1 means nothing chosen. The empty code is reported before anything else.
    QTest::newRow("empty code first, though nothing is chosen")
        << "" << -1 << -1 << "请填写号码段！";
    // Six digits fail on length, while the seven digits of '1380009' pass. Length is checked
    // before the card type and the city.
    QTest::newRow("six digits: the length, before type and city")
        << "138000" << -1 << -1 << "填写的号码段长度不正确！";
    QTest::newRow("then the card type") << "1380009" << -1 << -1 << "请选择SIM卡类型！";
    QTest::newRow("then the city") << "1380009" << 1 << -1 << "请选择归属地！";
    // An empty problem text means the block can be saved.
    QTest::newRow("all given") << "1380009" << 1 << 2 << "";
}

void TestReferenceData::blockProblems()
{
    QFETCH(QString, code);
    QFETCH(int, typeID);
    QFETCH(int, cityID);
    QFETCH(QString, problem);
    QCOMPARE(MobileBlocks::problem(code, typeID, cityID), problem);
}

void TestReferenceData::blockUpkeep()
{
    ReferenceFixture fixture;
    QVERIFY(fixture.isValid());
    const QSqlDatabase db = fixture.mobile();
    int id = -1;
    // The new row's id is passed back through the last argument and is used by the update and
    // remove below.
    QVERIFY(MobileBlocks::insert(db, QStringLiteral("1391234"), 2, 2, &id).ok());
    QVERIFY(id > 4);
    // No test for a code that is there already: the block is stored again.
    QVERIFY(MobileBlocks::insert(db, QStringLiteral("1391234"), 3, 1).ok());
    QVERIFY(MobileBlocks::update(db, id, QStringLiteral("1391235"), 1, 1).ok());
    const QString statement = QStringLiteral(
        "SELECT MobileTelephoneCode, MobileTelephoneCity, MobileTelephoneType "
        "FROM MobileTelephone WHERE MobileTelephoneCode LIKE '139123%' ORDER BY MobileTelephoneID");
    QCOMPARE(ReferenceFixture::firstColumn(db, statement), QStringLiteral("1391234,1391235"));
    QVERIFY(MobileBlocks::remove(db, id).ok());
    // Removing by id leaves only the block from the second insert.
    QCOMPARE(ReferenceFixture::firstColumn(db, statement), QStringLiteral("1391234"));
    // A city that no row has is refused by its declared key.
    QVERIFY(!MobileBlocks::insert(db, QStringLiteral("1391236"), 99, 1).ok());
}

void TestReferenceData::categoryInUseIsRefused_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("refused");
    QTest::newRow("card type in use") << "DELETE FROM MobileTelephoneType WHERE "
                                         "MobileTelephoneTypeID = 1"
                                      << true;
    QTest::newRow("city in use") << "DELETE FROM City WHERE CityID = 2" << true;
    // Two statements in one row: an unused city can be added and deleted again.
    QTest::newRow("unused city") << "INSERT INTO City VALUES (9,'新城'); "
                                    "DELETE FROM City WHERE CityID = 9"
                                 << false;
}

void TestReferenceData::categoryInUseIsRefused()
{
    QFETCH(QString, statement);
    QFETCH(bool, refused);
    ReferenceFixture fixture;
    QVERIFY(fixture.isValid());
    QSqlQuery query(fixture.mobile());
    bool ok = true;
    // QSqlQuery runs one statement per exec, so the text is split. The && stops at the first
    // failure, so lastError still holds that failure's error.
    for (const QString &part : statement.split(QStringLiteral("; ")))
        ok = ok && query.exec(part);
    QCOMPARE(!ok, refused);
    if (refused)
        QVERIFY(query.lastError().text().contains(QLatin1String("FOREIGN KEY")));
}

int TestReferenceData::runImport(const QStringList &arguments, QString *errors)
{
    QProcess process;
    // The import program's path is fixed at build time by TELMAR_IMPORT_REFERENCE.
    process.start(QStringLiteral(TELMAR_IMPORT_REFERENCE), arguments);
    // A run that does not finish within 60 seconds counts as a failure.
    if (!process.waitForFinished(60000))
        return -1;
    if (errors)
        *errors = QString::fromUtf8(process.readAllStandardError());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void TestReferenceData::importReference()
{
    ReferenceFixture fixture;
    QVERIFY(fixture.isValid());
    // The fixture's connections are closed so the separate import process can write the database.
    fixture.module().CloseConnections();
    QTemporaryDir dir;
    // A GBK station file, a UTF-8 train file with a byte order mark and a header
    // in another letter case, in one run.
    QFile stations(dir.filePath(QStringLiteral("stations.csv")));
    QVERIFY(stations.open(QIODevice::WriteOnly));
    // GBK bytes with CRLF line ends and one quoted field, to test decoding and quote handling
    // together.
    stations.write(
        GbkText::encode(QStringLiteral("StationID,StationName\r\n20,\"拉萨\"\r\n21,西宁\r\n")));
    stations.close();
    QFile trains(dir.filePath(QStringLiteral("trains.csv")));
    QVERIFY(trains.open(QIODevice::WriteOnly));
    // A UTF-8 byte order mark followed by a header whose first name differs in letter case. The
    // empty last field must load as NULL.
    trains.write("\xef\xbb\xbf"
                 "trainnumberid,TrainNumber,BeginStation,EndStation,TrainTypeID\n"
                 "20,T27,21,20,\n");
    trains.close();
    const QString database = ProgramFolder::file(QStringLiteral("Database/TrainTime.mdb"));
    QString errors;
    // Arguments are the database, then Table=file pairs. Both files load in one run, and exit code
    // 0 means success.
    QCOMPARE(runImport({database, QStringLiteral("Station=") + stations.fileName(),
                        QStringLiteral("TrainNumber=") + trains.fileName()},
                       &errors),
             0);
    const BoundQuery query =
        LookupQueries::trainsBetween(QStringLiteral("西宁"), QStringLiteral("21"), QString(), {});
    QSqlQuery found(fixture.train());
    QVERIFY(found.prepare(query.sql));
    // Only the first bound value of the lookup is passed on.
    found.addBindValue(query.boundValues.value(0));
    QVERIFY(found.exec() && found.next());
    QCOMPARE(found.value("TrainNumber").toString(), QStringLiteral("T27"));
    // End station 20 resolves to the quoted name from the GBK file, so both files' rows were
    // stored.
    QCOMPARE(found.value("up_endstation").toString(), QStringLiteral("拉萨"));
    QVERIFY(found.value("TrainTypeID").isNull());
}

void TestReferenceData::importReferenceRefusesWhole_data()
{
    // second is the content of the run's second file, and why is a text that must appear in the
    // tool's standard error.
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QString>("why");
    QTest::newRow("a column the table does not have")
        << QByteArray("StationID,Bogus\n31,x\n") << "Bogus";
    // A short row is reported with the line number of the bad row.
    QTest::newRow("a row of another width")
        << QByteArray("StationID,StationName\n31\n") << "第 2 行";
    // Key 30 is already taken by the first file of the same run.
    QTest::newRow("a key that is taken")
        << QByteArray("StationID,StationName\n30,重复\n") << "第 2 行";
}

void TestReferenceData::importReferenceRefusesWhole()
{
    QFETCH(QByteArray, second);
    QFETCH(QString, why);
    ReferenceFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.module().CloseConnections();
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.csv"));
    const QString bad = dir.filePath(QStringLiteral("bad.csv"));
    QFile file(first);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("StationID,StationName\n30,Lhasa\n");
    file.close();
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    badFile.write(second);
    badFile.close();
    QString errors;
    // The lower-case 'station=' still names the Station table. A refused run exits with 1.
    QCOMPARE(runImport({ProgramFolder::file(QStringLiteral("Database/TrainTime.mdb")),
                        QStringLiteral("Station=") + first, QStringLiteral("station=") + bad},
                       &errors),
             1);
    QVERIFY2(errors.contains(why), qPrintable(errors));
    // Nothing of the run stays, not even the first file's rows.
    QCOMPARE(ReferenceFixture::firstColumn(fixture.train(),
                                           QStringLiteral("SELECT StationID FROM Station "
                                                          "WHERE StationID >= 30")),
             QString());
}

// No widgets are needed here, so the test runs without a GUI.
QTEST_GUILESS_MAIN(TestReferenceData)
#include "tst_referencedata.moc"
