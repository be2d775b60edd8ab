/*
 * Tests the data module that opens the main database and fills the global Settings. It covers the
 * exact connection string, the defaults loaded on the first connection, and how SystemSettings
 * rows are parsed. It also covers how the automatic login is stored encrypted in fixed rows, and
 * how the two worker connections follow the main connection across threads. Each test starts its
 * own TestFixture installation and writes any SystemSettings rows it needs before calling
 * LoadSystemSettings or StoreAutoLogin. Settings is shared global state, so a test reads it only
 * after the load it checks.
 */
#include "data/DataModule.h"
#include "data/SystemSettings.h"

#include "platform/SecretStore.h"
#include "platform/SqlTransaction.h"

#include "support/TestFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

class TestDataModule : public QObject
{
    Q_OBJECT
private slots:
    void connectionStringIsExact();
    void createConnectsAndLoadsDefaults();
    void loadSystemSettings_data();
    void loadSystemSettings();
    void storeAutoLogin();
    void storeAutoLoginTakesItsRows();
    void olderPlainAutoLoginPassword();
    void workersFollowTheMainConnection();
    void concurrentInsertsNeverCollide();
};

// The whole provider string is compared character for character, so any change to a key, its order
// or its quoting fails here. The path given lands after Data Source= and the password after
// Database Password=.
void TestDataModule::connectionStringIsExact()
{
    QCOMPARE(
        BuildConnectionString(QStringLiteral("C:\\T\\Database\\Telmar.mdb"), QStringLiteral("pw")),
        QStringLiteral(
            "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data "
            "Source=C:\\T\\Database\\Telmar.mdb;"
            "Mode=Share Deny None;Extended Properties=\"\";Jet OLEDB:System database=\"\";"
            "Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=pw;Jet OLEDB:Engine Type=5;"
            "Jet OLEDB:Database Locking Mode=0;Jet OLEDB:Global Partial Bulk Ops=2;"
            "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:Create System Database=False;"
            "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=False;"
            "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False"));
}

void TestDataModule::createConnectsAndLoadsDefaults()
{
    TestFixture fixture;
    // The check on the next line relies on nothing having loaded settings yet, so the fixture
    // begins without data and no module is opened before it.
    QVERIFY(fixture.begin(TestFixture::NoData));
    QCOMPARE(Settings.AHSuspendedWindowWidth, 0); // nothing loaded before the first connection
    // openDataModule returns the connected module or null. The defaults checked below come from
    // that first connection.
    TdmeDatabase *data = fixture.installation().openDataModule();
    QVERIFY(data);
    QCOMPARE(data->CursorHeight, 32);
    // Both worker connections take the main connection string as it stands after the connect, so a
    // later Connect must hand them the new one, as workersFollowTheMainConnection checks.
    QCOMPARE(data->cnnCheckThread.connectionString(), data->ConnectionString());
    QCOMPARE(data->cnnAutoexecuteThread.connectionString(), data->ConnectionString());
    QVERIFY(Settings.AHAutologin && Settings.AHAutohide && Settings.AHShowIcon &&
            Settings.AHAutosuspend);
    QVERIFY(!Settings.AHAutosuspendOnlyOnDesktop);
    QCOMPARE(Settings.AHSuspendedWindowWidth, 250);
    QCOMPARE(Settings.AHAutosuspendPick, 5);
    QCOMPARE(Settings.AHAutosuspendMove, 10);
    QCOMPARE(Settings.AHAutosuspendShow, 500);
    QCOMPARE(Settings.AHAutosuspendHide, 500);
    QCOMPARE(Settings.AHAutologinPassword, QString());

    // A missing database is an error, and the settings stay as they were.
    TdmeDatabase other;
    // Connect returns false for a file that does not exist. An empty password ({}) is passed, as
    // in the other tests.
    QVERIFY(!other.Connect(
        BuildConnectionString(fixture.installation().path() + QStringLiteral("nothing.mdb"), {})));
}

void TestDataModule::loadSystemSettings_data()
{
    // Each data row writes its name=value pairs, loads, and checks one or more fields. The field
    // and expected columns are parallel comma lists, and ok is what LoadSystemSettings must
    // return.
    QTest::addColumn<QString>("rows"); // name=value;name=value
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("ok");
    // Auto-suspend values are not read back as stored: a stored 2 is expected as 45 for pick and
    // as 30 for move, 0 as 500 for show, and 1 as 1000 for hide.
    QTest::newRow("pick 2") << "AHAutosuspendPick=2"
                            << "pick"
                            << "45" << true;
    QTest::newRow("move 2") << "AHAutosuspendMove=2"
                            << "move"
                            << "30" << true;
    QTest::newRow("show 0") << "AHAutosuspendShow=0"
                            << "show"
                            << "500" << true;
    QTest::newRow("hide 1") << "AHAutosuspendHide=1"
                            << "hide"
                            << "1000" << true;
    // Blanks around a number are trimmed before it is parsed.
    QTest::newRow("width") << "AHSuspendedWindowWidth= 300 "
                           << "width"
                           << "300" << true;
    // A flag is on only when its trimmed value is exactly 1: ' 1 ' turns the desktop flag on,
    // while '01' and 'True' both turn AHAutologin, on by default, off.
    QTest::newRow("flag blank 1 on") << "AHAutosuspendOnlyOnDesktop= 1 "
                                     << "desktop"
                                     << "1" << true;
    QTest::newRow("flag 01 off") << "AHAutologin=01"
                                 << "autologin"
                                 << "0" << true;
    QTest::newRow("flag True off") << "AHAutologin=True"
                                   << "autologin"
                                   << "0" << true;
    // Names match with letter case, so this row is skipped and AHAutologin keeps its default of 1.
    QTest::newRow("wrong case ignored") << "ahautologin=0"
                                        << "autologin"
                                        << "1" << true;
    // A row with an unknown name is skipped without failing the load, and the row after it still
    // applies.
    QTest::newRow("other names ignored") << "some thing=x;AHAutohide=0"
                                         << "autohide"
                                         << "0" << true;
    // The two rows get IDs 100 and 101, and the value of the second one wins.
    QTest::newRow("later row wins") << "AHAutohide=0;AHAutohide=1"
                                    << "autohide"
                                    << "1" << true;
    // The load stops at the first value that is not a number. move, read before it, already holds
    // 30, while pick keeps its default 5 and show, after it, is not applied and keeps 500.
    QTest::newRow("non-number stops the load")
        << "AHAutosuspendMove=2;AHAutosuspendPick=x;AHAutosuspendShow=2"
        << "move,pick,show"
        << "30,5,500" << false;
}

void TestDataModule::loadSystemSettings()
{
    QFETCH(QString, rows);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    QFETCH(bool, ok);
    TestFixture fixture;
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    QSqlQuery query(data->ADOConnection1());
    // Each row takes the next ID, so ordering by ID gives the order in which the data string lists
    // the rows.
    int id = 100;
    for (const QString &row : rows.split(QLatin1Char(';'))) {
        query.prepare(
            QStringLiteral("INSERT INTO SystemSettings(ID, Name, Value_1) VALUES(?, ?, ?)"));
        query.addBindValue(id++);
        // section(=,0,0) is the text before the first '=' and section(=,1) is everything after it,
        // so a value may itself hold an '='.
        query.addBindValue(row.section(QLatin1Char('='), 0, 0));
        query.addBindValue(row.section(QLatin1Char('='), 1));
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    // The result is compared even when it is false, and the fields are still checked: settings
    // applied before a failing row must stay applied.
    QCOMPARE(LoadSystemSettings().ok(), ok);
    const QStringList fields = field.split(QLatin1Char(','));
    const QStringList values = expected.split(QLatin1Char(','));
    for (int i = 0; i < fields.size(); ++i) {
        const QString f = fields[i];
        // Maps a field name to its Settings member. Any name not listed falls through to
        // AHAutohide, so 'autohide' needs no branch of its own, and booleans become 0 or 1 to
        // compare with the text values.
        const int actual = f == QLatin1String("pick")        ? Settings.AHAutosuspendPick
                           : f == QLatin1String("move")      ? Settings.AHAutosuspendMove
                           : f == QLatin1String("show")      ? Settings.AHAutosuspendShow
                           : f == QLatin1String("hide")      ? Settings.AHAutosuspendHide
                           : f == QLatin1String("width")     ? Settings.AHSuspendedWindowWidth
                           : f == QLatin1String("desktop")   ? Settings.AHAutosuspendOnlyOnDesktop
                           : f == QLatin1String("autologin") ? Settings.AHAutologin
                                                             : Settings.AHAutohide;
        QCOMPARE(QString::number(actual), values[i]);
    }
}

void TestDataModule::storeAutoLogin()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    QSqlQuery query(data->ADOConnection1());
    // Starts with AHAutologin off in row 1, an unrelated setting in row 3, and an old password in
    // row 12, away from row 11.
    QVERIFY(
        query.exec(QStringLiteral("INSERT INTO SystemSettings VALUES(1, 'AHAutologin', '0'), "
                                  "(3, 'AHShowIcon', '0'), (12, 'AHAutologinPassword', 'old')")));
    // Mixing non-ASCII and ASCII text shows that the round trip through encryption keeps every
    // character.
    QVERIFY(StoreAutoLogin(QStringLiteral("秘密 password-4711")));
    QVERIFY(query.exec(QStringLiteral("SELECT ID, Name, Value_1 FROM SystemSettings ORDER BY ID")));
    QStringList rows;
    QString stored;
    while (query.next()) {
        rows << query.value(0).toString() + QLatin1Char(':') + query.value(1).toString();
        // Only the value of row 11 is kept as the stored password, and it is checked after the
        // loop.
        if (query.value(0).toInt() == 11)
            stored = query.value(2).toString();
    }
    // The password row at 12 is gone and the password now sits in row 11. Row 3, another setting,
    // is untouched.
    QCOMPARE(rows, QStringList({"1:AHAutologin", "3:AHShowIcon", "11:AHAutologinPassword"}));
    QVERIFY(SecretStore::isEncrypted(stored));
    // long enough that random cipher text cannot hold it by chance
    QVERIFY(!stored.contains(QStringLiteral("password-4711")));
    // Loading back turns on the flag that was stored off and decrypts the password to the exact
    // text given.
    QVERIFY(LoadSystemSettings());
    QVERIFY(Settings.AHAutologin);
    QCOMPARE(Settings.AHAutologinPassword, QStringLiteral("秘密 password-4711"));
}

// Rows 1 and 11 belong to the automatic login, whatever other setting holds them.
void TestDataModule::storeAutoLoginTakesItsRows()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    QSqlQuery query(data->ADOConnection1());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO SystemSettings VALUES(1, 'Stray', 'a'), "
                                      "(11, 'Other', 'b'), (12, 'AHShowIcon', '1')")));
    // Result carries an error text, which is printed if the call fails.
    const Result stored = StoreAutoLogin(QStringLiteral("pw"));
    QVERIFY2(stored.ok(), qPrintable(stored.error()));
    QVERIFY(query.exec(QStringLiteral("SELECT ID, Name FROM SystemSettings ORDER BY ID")));
    QStringList rows;
    while (query.next())
        rows << query.value(0).toString() + QLatin1Char(':') + query.value(1).toString();
    // Rows 1 and 11 are overwritten with the automatic login's names, while row 12, another
    // setting, keeps its place.
    QCOMPARE(rows, QStringList({"1:AHAutologin", "11:AHAutologinPassword", "12:AHShowIcon"}));
}

void TestDataModule::olderPlainAutoLoginPassword()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    QSqlQuery query(data->ADOConnection1());
    // A value not in SecretStore's encrypted form is taken as plain text and trimmed, so a
    // password stored unencrypted still loads.
    QVERIFY(query.exec(
        QStringLiteral("INSERT INTO SystemSettings VALUES(11, 'AHAutologinPassword', ' plain ')")));
    QVERIFY(LoadSystemSettings());
    QCOMPARE(Settings.AHAutologinPassword, QStringLiteral("plain"));
}

void TestDataModule::workersFollowTheMainConnection()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    // The copy is made before row 7 is inserted, so Other.mdb holds no Area row 7.
    QFile::copy(fixture.installation().databasePath(),
                fixture.installation().path() + QStringLiteral("Database/Other.mdb"));
    QSqlQuery(data->ADOConnection1())
        .exec(QStringLiteral("INSERT INTO Area(ID, Name) VALUES(7, 'first')"));

    // Runs the count on a new thread through the check worker's connection, since a Qt database
    // connection may be used only in the thread that opened it, then waits for the answer and
    // deletes the thread.
    auto areaSeenByWorker = [&] {
        QString seen;
        QThread *thread = QThread::create([&] {
            {
                QSqlQuery query(data->cnnCheckThread.database());
                if (query.exec(QStringLiteral("SELECT COUNT(*) FROM Area WHERE ID = 7")) &&
                    query.next())
                    seen = query.value(0).toString();
            }
            data->cnnCheckThread.closeInCurrentThread();
        });
        thread->start();
        thread->wait();
        delete thread;
        return seen;
    };
    // Through the first database, the worker sees the row that the main connection inserted.
    QCOMPARE(areaSeenByWorker(), QStringLiteral("1"));
    // Another data source: the worker's next connection opens on it.
    QSqlQuery(data->ADOConnection1()).exec(QStringLiteral("DELETE FROM Area WHERE ID = 7"));
    // Connect switches the main connection to Other.mdb. The worker was closed after its first
    // run, so its next connection opens with the new string.
    QVERIFY(data->Connect(BuildConnectionString(
        fixture.installation().path() + QStringLiteral("Database/Other.mdb"), {})));
    QCOMPARE(areaSeenByWorker(), QStringLiteral("0"));
}

void TestDataModule::concurrentInsertsNeverCollide()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    // 150 rows per thread and two threads make 300 inserts, all taking their ID from the same
    // MAX(ID).
    constexpr int PerThread = 150;
    std::atomic<int> failures{0};
    // Each insert reads the largest ID and writes the next one, as new rows are keyed.
    auto writeRows = [&](const QSqlDatabase &db) {
        for (int i = 0; i < PerThread; ++i) {
            // The read and the insert share one transaction per row. If the two threads'
            // transactions did not exclude each other, both could read the same maximum and one
            // insert would hit a duplicate ID, which counts as a failure.
            SqlTransaction transaction(db);
            QSqlQuery query(db);
            if (!transaction.isActive() ||
                !query.exec(QStringLiteral("SELECT MAX(ID) FROM Trade")) || !query.next()) {
                ++failures;
                continue;
            }
            const int next = query.value(0).toInt() + 1;
            // finish() releases the SELECT's result before the same QSqlQuery is prepared for the
            // insert.
            query.finish();
            query.prepare(QStringLiteral("INSERT INTO Trade(ID, Name) VALUES(?, 'x')"));
            query.addBindValue(next);
            if (!query.exec() || !transaction.commit())
                ++failures;
        }
    };
    auto writer = [&](const WorkerConnection &connection) {
        // The thread keeps a pointer to the module's worker connection, which outlives the thread.
        // Each writer closes its connection from the thread that used it.
        return QThread::create([&writeRows, worker = &connection] {
            writeRows(worker->database());
            worker->closeInCurrentThread();
        });
    };
    QThread *a = writer(data->cnnCheckThread);
    QThread *b = writer(data->cnnAutoexecuteThread);
    a->start();
    b->start();
    a->wait();
    b->wait();
    delete a;
    delete b;
    QCOMPARE(failures.load(), 0);
    QSqlQuery query(data->ADOConnection1());
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM Trade")) && query.next());
    // One row was present before the writers started, plus 150 from each thread: 1 + 2 * 150 =
    // 301.
    QCOMPARE(query.value(0).toInt(), 1 + 2 * PerThread);
}

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
