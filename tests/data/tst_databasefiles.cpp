/*
 * Tests backing up, restoring and switching the application's SQLite database, and how start-up
 * handles schema versions and unwritable installations. Each test begins its own TestFixture and
 * so works on a fresh installation copy. Helpers in the anonymous namespace open short-lived named
 * connections or raw handles to inspect or alter files outside the data module. Version tests
 * build databases of the first schema version, or stamp user_version one past current, and check
 * that older files are upgraded with a .v1.bak kept while newer ones are refused and left
 * unchanged. The read-only test runs the openinstallation program as a child process.
 */
#include "data/DataModule.h"
#include "data/DatabaseFiles.h"
#include "data/QueryFunctions.h"
#include "data/ResourceData.h"
#include "data/SystemSettings.h"

#include "platform/DatabaseFile.h"
#include "platform/DatabaseSchema.h"
#include "platform/SqlConnection.h"

#include "support/TestFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <unistd.h>

namespace {

// Runs one statement on a connection of its own to the file.
QVariant scalar(const QString &path, const QString &sql)
{
    // Returns an invalid QVariant when the file will not open, the statement fails or no row comes
    // back; tests compare against QVariant() to show a row is absent.
    const QString name = QStringLiteral("scalar");
    QVariant value;
    if (SqlConnection::open(name, BuildConnectionString(path, {}))) {
        QSqlQuery query(SqlConnection::database(name));
        // Only the first column of the first row is read.
        if (query.exec(sql) && query.next())
            value = query.value(0);
    }
    // Closed even when the open failed, so the name is free for the next call.
    SqlConnection::close(name);
    return value;
}

// Runs a statement whose result is not needed, on a connection of its own, using the same open and
// close pattern as scalar(); returns false if either the open or the statement fails.
bool execOn(const QString &path, const QString &sql)
{
    const QString name = QStringLiteral("exec");
    bool done = false;
    if (SqlConnection::open(name, BuildConnectionString(path, {})))
        done = QSqlQuery(SqlConnection::database(name)).exec(sql);
    SqlConnection::close(name);
    return done;
}

QString addedRow()
{
    // Row 77 of CustomerType is the marker the tests put into a source or copy; reading its name
    // shows which content a connection sees.
    return QStringLiteral("SELECT Name FROM CustomerType WHERE ID=77");
}

// Bytes 18 and 19 of an SQLite file's header: 1 and 1 for a rollback journal, 2 and
// 2 for a write-ahead log.
QByteArray journalBytes(const QString &path)
{
    QFile file(path);
    // Reads the first 20 bytes and keeps the last two; returns an empty array if the file cannot
    // be opened.
    return file.open(QIODevice::ReadOnly) ? file.read(20).mid(18) : QByteArray();
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A statement on a raw handle, which takes a database of any version.
bool execRaw(const QString &path, const QString &sql)
{
    // Used where a file may not be at the current version, for example to write into a
    // first-version copy or to stamp a newer version.
    DatabaseFile::Handle db(path, DatabaseFile::Handle::Mode::ReadWrite);
    return db.ok() && db.exec(sql);
}

// Replaces the file with a copy of the first schema version holding row 77.
bool makeFirstVersion(const QString &path)
{
    // Removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(path);
    // The copy is made owner read-write before row 77 is inserted into it.
    return QFile::copy(TestInstallation::firstVersionDatabase(), path) &&
           QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
           execRaw(path, QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, '恢复')"));
}

bool makeNewer(const QString &path)
{
    // One past the version this program uses; if the current version were 5, the file would get
    // user_version 6.
    const int newer = DatabaseSchema::currentVersion(QStringLiteral("telmar")) + 1;
    return execRaw(path, QStringLiteral("PRAGMA user_version = %1").arg(newer));
}

int versionOf(const QString &path)
{
    return DatabaseFile::inspect(path).version;
}

// User and group ID that the read-only test drops to when run as root, and that it gives the
// writable parts to.
const int nobody = 65534;

} // namespace

class TestDatabaseFiles : public QObject
{
    Q_OBJECT
private slots:
    void backupTakesCommittedLogContent();
    void backupKeepsAnEarlierFileWhenItFails();
    void backupIsInRollbackJournalMode();
    void backupOntoTheDatabaseItselfIsRefused_data();
    void backupOntoTheDatabaseItselfIsRefused();
    void restoreChecksTheFile_data();
    void restoreChecksTheFile();
    void restoreRefusedWhileAnotherConnectionHoldsTheFile();
    void switchMovesEveryConnection();
    void startUpgradesTheInstallation_data();
    void startUpgradesTheInstallation();
    void restoreFollowsVersions_data();
    void restoreFollowsVersions();
    void switchRefusesAClientOfAnotherVersion_data();
    void switchRefusesAClientOfAnotherVersion();
    void sideDatabaseRefusedAsItIs();
    void readOnlyInstallationNamed_data();
    void readOnlyInstallationNamed();
};

void TestDatabaseFiles::backupTakesCommittedLogContent()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    // Goes through the main connection, so the row is committed while the connection stays open.
    QVERIFY(ExecuteSQL(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, ?)"),
                       {QStringLiteral("批发")}));
    // The row is still only in the write-ahead log of the open connection.
    QVERIFY(QFileInfo(fixture.installation().databasePath() + QStringLiteral("-wal")).size() > 0);

    // The target already exists and is not a database, which shows that backup replaces it.
    const QString target = fixture.installation().path() + QStringLiteral("copy.bak");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("not a database") > 0);
    old.close();

    const Result made = BackupDatabase(target);
    QVERIFY2(made.ok(), qPrintable(made.error()));
    // No -wal file sits beside the copy, so the row read below must have been folded into the file
    // itself.
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-wal")));
    QVERIFY(SqlConnection::hasSystemMark(target));
    // Read over a separate connection to the copy alone.
    QCOMPARE(scalar(target, addedRow()).toString(), QStringLiteral("批发"));
    // The connections stay open.
    QVERIFY(SqlConnection::isOpen(TdmeDatabase::MainConnectionName));
}

void TestDatabaseFiles::backupKeepsAnEarlierFileWhenItFails()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    const QString target = fixture.installation().path() + QStringLiteral("copy.bak");
    QVERIFY(BackupDatabase(target));
    // With the live file gone, the next backup fails.
    QVERIFY(QFile::remove(fixture.installation().databasePath()));
    QVERIFY(!BackupDatabase(target));
    // The earlier good copy still carries the system mark, so a failed backup does not clear its
    // target before a new one exists.
    QVERIFY(SqlConnection::hasSystemMark(target));
    // A target inside a folder that does not exist fails as well.
    QVERIFY(
        !BackupDatabase(fixture.installation().path() + QStringLiteral("no/such/folder/copy.bak")));
    // Neither failure leaves a .backup-* temporary file in the installation folder.
    QCOMPARE(QDir(fixture.installation().path())
                 .entryList({QStringLiteral(".backup-*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

// A backup is one file that opens anywhere as it is, whatever the journal of the
// database it was taken from.
void TestDatabaseFiles::backupIsInRollbackJournalMode()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    // The live file is in write-ahead-log mode before the backup, so the rollback-journal mode of
    // the copy comes from the backup step.
    QCOMPARE(journalBytes(fixture.installation().databasePath()), QByteArray("\x02\x02"));
    const QString target = fixture.installation().path() + QStringLiteral("copy.bak");
    QVERIFY(BackupDatabase(target));
    QCOMPARE(journalBytes(target), QByteArray("\x01\x01"));
}

void TestDatabaseFiles::backupOntoTheDatabaseItselfIsRefused_data()
{
    QTest::addColumn<QString>("target"); // below the installation folder
    QTest::newRow("its own path") << "Database/Telmar.mdb";
    // Both spellings resolve to the live file, so the refusal cannot rest on comparing the strings
    // as given.
    QTest::newRow("another spelling of it") << "Database/../Database/./Telmar.mdb";
}

void TestDatabaseFiles::backupOntoTheDatabaseItselfIsRefused()
{
    QFETCH(QString, target);
    TestFixture fixture;
    QVERIFY(fixture.begin());
    // A row in the live database, read back afterwards to show the refused backup did not
    // overwrite it.
    QVERIFY(ExecuteSQL(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, ?)"),
                       {QStringLiteral("批发")}));
    const Result made = BackupDatabase(fixture.installation().path() + target);
    QVERIFY(!made);
    QVERIFY(!made.error().isEmpty());
    // The live database is untouched and stays in use.
    QVERIFY(SqlConnection::isOpen(TdmeDatabase::MainConnectionName));
    QStringList names;
    QVERIFY(LoadColumnValues(names, addedRow()));
    QCOMPARE(names, QStringList({QStringLiteral("批发")}));
    // The live file's journal mode is unchanged by the refused backup.
    QCOMPARE(journalBytes(fixture.installation().databasePath()), QByteArray("\x02\x02"));
}

void TestDatabaseFiles::restoreChecksTheFile_data()
{
    // kind selects how the source is spoiled after it has been made from a valid backup; only the
    // unchanged backup is accepted.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a backup of this system") << "backup" << true;
    QTest::newRow("a text file") << "text" << false;
    QTest::newRow("another SQLite database") << "foreign" << false;
    QTest::newRow("marked but without password row 1") << "nopassword" << false;
    QTest::newRow("missing file") << "missing" << false;
}

void TestDatabaseFiles::restoreChecksTheFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    TestFixture fixture;
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    int released = 0;
    // A registered connection user whose release callback counts its calls; restore must call it
    // once on success and never on refusal.
    const int user = ConnectionUsers::add({[&] { ++released; }, {}});
    // A second data module with its own Main and Train connections, to show that a successful
    // restore closes connections outside the main module too.
    TDataModuleResourceData side;
    side.DataModuleCreate();
    QVERIFY(side.ADOConnection_Main.open());
    QVERIFY(side.ADOConnection_Train.open());

    // The source: the current database with one more row, then shaped by the row.
    const QString source = fixture.installation().path() + QStringLiteral("source.bak");
    // The backup plus row 77 is the valid source; the branches below damage it for the refused
    // kinds.
    QVERIFY(BackupDatabase(source));
    QVERIFY(
        execOn(source, QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, '恢复')")));
    if (kind == QLatin1String("text")) {
        QFile::remove(source);
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("hello") > 0);
    } else if (kind == QLatin1String("foreign")) {
        // Clearing application_id makes the file read as some other SQLite database.
        QVERIFY(execOn(source, QStringLiteral("PRAGMA application_id=0")));
    } else if (kind == QLatin1String("nopassword")) {
        // Keeps the system mark but removes every SystemPassword row.
        QVERIFY(execOn(source, QStringLiteral("DELETE FROM SystemPassword")));
    } else if (kind == QLatin1String("missing")) {
        QFile::remove(source);
    }
    // The worker connection of this thread is open on the file before.
    QVERIFY(data->cnnCheckThread.database().isOpen());
    // Snapshot taken before restoring, to show the source file is only ever read.
    const QByteArray sourceBytes = [&] {
        QFile f(source);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const Result restored = RestoreDatabase(source);
    // Removed straight after the restore, so the counter reflects this call alone.
    ConnectionUsers::remove(user);
    QCOMPARE(restored.ok(), accepted);
    // On success the users are released and the side connections closed; on refusal none of them
    // is touched.
    QCOMPARE(released, accepted ? 1 : 0);
    QCOMPARE(side.ADOConnection_Main.isOpen(), !accepted);
    QCOMPARE(side.ADOConnection_Train.isOpen(), !accepted);
    // The source is never changed.
    QFile again(source);
    QCOMPARE(again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray(), sourceBytes);

    if (accepted) {
        // Restore leaves the main connection closed rather than reopening it.
        QVERIFY(!SqlConnection::isOpen(TdmeDatabase::MainConnectionName));
        // The next data function reopens the main connection on the restored content.
        QStringList names;
        QVERIFY(LoadColumnValues(names, addedRow()));
        QCOMPARE(names, QStringList({QStringLiteral("恢复")}));
        // The worker connection, which was open before the restore, now reads the restored content
        // too.
        QSqlQuery worker(data->cnnCheckThread.database());
        QVERIFY(worker.exec(addedRow()) && worker.next());
        QCOMPARE(worker.value(0).toString(), QStringLiteral("恢复"));
    } else {
        QVERIFY(SqlConnection::isOpen(TdmeDatabase::MainConnectionName));
        // Read over a fresh connection: a refused restore leaves no row 77 in the live file.
        QCOMPARE(scalar(fixture.installation().databasePath(), addedRow()), QVariant());
    }
}

void TestDatabaseFiles::restoreRefusedWhileAnotherConnectionHoldsTheFile()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    const QString source = fixture.installation().path() + QStringLiteral("source.bak");
    QVERIFY(BackupDatabase(source));
    QVERIFY(
        execOn(source, QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, '恢复')")));

    // Someone outside the main data module still has the database open.
    const QString holder = QStringLiteral("holder");
    // An outside connection that has read from the live file, so it still holds the file while
    // restore runs.
    QVERIFY(SqlConnection::open(holder,
                                BuildConnectionString(fixture.installation().databasePath(), {})));
    QVERIFY(QSqlQuery(SqlConnection::database(holder))
                .exec(QStringLiteral("SELECT COUNT(*) FROM CustomerType")));
    // Restore is refused instead of replacing a file that another connection is using.
    QVERIFY(!RestoreDatabase(source));
    SqlConnection::close(holder);
    // The live file still lacks row 77 after the holder has gone.
    QCOMPARE(scalar(fixture.installation().databasePath(), addedRow()), QVariant());
}

void TestDatabaseFiles::switchMovesEveryConnection()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    // Saved so the test can switch back to the installation's own database later.
    const QString own = data->ConnectionString();

    // A client's database with its own settings.
    const QString client = fixture.installation().path() + QStringLiteral("client.mdb");
    // The client database starts as a backup of this one and then gets a different setting value,
    // so the switch shows up in Settings.
    QVERIFY(BackupDatabase(client));
    QVERIFY(execOn(
        client,
        QStringLiteral("INSERT OR REPLACE INTO SystemSettings (ID, Name, Value_1) VALUES (6, "
                       "'AHSuspendedWindowWidth', '321')")));
    const QString clientText = BuildConnectionString(client, {});

    TDataModuleResourceData side;
    side.DataModuleCreate();
    QVERIFY(side.ADOConnection_Main.open());

    QStringList events;
    // The user records its release call and then each connection string it is told to follow,
    // which captures the order in which the switch calls them.
    const int user = ConnectionUsers::add({[&] { events << QStringLiteral("release"); },
                                           [&](const QString &text) { events << text; }});
    QVERIFY(data->cnnCheckThread.database().isOpen());
    QVERIFY(SwitchDataSource(clientText));
    // Each user is released once before being handed the new string.
    QCOMPARE(events, QStringList({QStringLiteral("release"), clientText}));
    QCOMPARE(data->ConnectionString(), clientText);
    QCOMPARE(data->cnnCheckThread.connectionString(), clientText);
    QCOMPARE(data->cnnAutoexecuteThread.connectionString(), clientText);
    // Settings are reloaded from the client database.
    QCOMPARE(Settings.AHSuspendedWindowWidth, 321);
    QCOMPARE(side.ADOConnection_Main.connectionString(), clientText);
    QVERIFY(side.ADOConnection_Main.isOpen());
    QCOMPARE(QFileInfo(data->cnnCheckThread.database().databaseName()).fileName(),
             QStringLiteral("client.mdb"));
    // The personal lists stay on this machine's own file.
    QCOMPARE(side.ADOConnection_Personal.connectionString(), MainDatabaseConnectionString());
    QCOMPARE(side.ADOConnection_Personal.database().databaseName(),
             fixture.installation().databasePath());

    // Back on the own data, its settings again.
    events.clear();
    QVERIFY(SwitchDataSource(own));
    // 250 is the own database's value for the same setting, so switching back reloads the settings
    // again.
    QCOMPARE(Settings.AHSuspendedWindowWidth, 250);
    QCOMPARE(QFileInfo(data->cnnCheckThread.database().databaseName()).fileName(),
             QStringLiteral("Telmar.mdb"));

    // A database that cannot be opened: the users let go and do not follow.
    events.clear();
    // A file that does not exist in the installation folder.
    const QString gone =
        BuildConnectionString(fixture.installation().path() + QStringLiteral("gone.mdb"), {});
    QVERIFY(!SwitchDataSource(gone));
    QCOMPARE(events, QStringList({QStringLiteral("release")}));
    // Nor do the worker connections stay on the data left.
    QCOMPARE(data->cnnCheckThread.connectionString(), gone);
    QCOMPARE(data->cnnAutoexecuteThread.connectionString(), gone);
    QVERIFY(!data->cnnCheckThread.database().isOpen());
    QCOMPARE(side.ADOConnection_Main.connectionString(), gone);
    // The side module's Main connection cannot open on the missing file, while Personal still
    // opens on the installation's own file.
    QVERIFY(!side.ADOConnection_Main.open());
    QVERIFY(side.ADOConnection_Personal.open());
    // Removed at the end so the lambdas capturing events do not outlive this function.
    ConnectionUsers::remove(user);
}

void TestDatabaseFiles::startUpgradesTheInstallation_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the first version") << "first";
    QTest::newRow("a newer version") << "newer";
}

void TestDatabaseFiles::startUpgradesTheInstallation()
{
    QFETCH(QString, kind);
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    const QString main = fixture.installation().databasePath();
    // A second database beside the main one, with a .null suffix, which start-up must upgrade too.
    const QString empty = main + QStringLiteral(".null");
    const int current = DatabaseSchema::currentVersion(QStringLiteral("telmar"));
    if (kind == QLatin1String("first")) {
        QVERIFY(makeFirstVersion(main));
        QVERIFY(makeFirstVersion(empty));
    } else {
        QVERIFY(makeNewer(main));
    }
    // Snapshot that lets the refused case show start-up did not write to the newer file.
    const QByteArray before = bytesOf(main);

    // begin(NoData) left no data module, so the start-up path runs here on a module created
    // directly.
    TdmeDatabase data;
    const Result created = data.DataModuleCreate(ScreenMetrics{});
    if (kind == QLatin1String("first")) {
        QVERIFY2(created.ok(), qPrintable(created.error()));
        QCOMPARE(versionOf(main), current);
        QCOMPARE(versionOf(empty), current);
        QStringList names;
        QVERIFY(LoadColumnValues(names, addedRow()));
        QCOMPARE(names, QStringList{QStringLiteral("恢复")});
        // Each upgraded file leaves a copy named after the version it had, here .v1.bak holding
        // version 1.
        QCOMPARE(versionOf(main + QStringLiteral(".v1.bak")), 1);
        QCOMPARE(versionOf(empty + QStringLiteral(".v1.bak")), 1);
    } else {
        // A newer file is refused with a message naming the file and both versions; the main
        // connection is not left open, and no .bak file appears in Database.
        QVERIFY(!created);
        QCOMPARE(
            created.error(),
            QStringLiteral(
                "数据库“%1”的数据版本是 %2，比本程序使用的数据版本 %3 新，请使用新版本的程序。")
                .arg(main)
                .arg(current + 1)
                .arg(current));
        QVERIFY(!SqlConnection::isOpen(TdmeDatabase::MainConnectionName));
        QCOMPARE(bytesOf(main), before);
        QCOMPARE(QDir(fixture.installation().path() + QStringLiteral("Database"))
                     .entryList({QStringLiteral("*.bak")}, QDir::Files),
                 QStringList());
    }
}

void TestDatabaseFiles::restoreFollowsVersions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a backup of the first version") << "first" << true;
    QTest::newRow("a backup of a newer version") << "newer" << false;
    QTest::newRow("a backup whose upgrade fails") << "failing" << false;
}

void TestDatabaseFiles::restoreFollowsVersions()
{
    QFETCH(QString, kind);
    QFETCH(bool, accepted);
    TestFixture fixture;
    QVERIFY(fixture.begin());
    const QString source = fixture.installation().path() + QStringLiteral("source.bak");
    // The newer source is a current backup with row 77, then stamped one version ahead; the other
    // kinds are first-version copies that already hold row 77.
    if (kind == QLatin1String("newer")) {
        QVERIFY(BackupDatabase(source));
        QVERIFY(execRaw(source,
                        QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, '恢复')")));
        QVERIFY(makeNewer(source));
    } else {
        QVERIFY(makeFirstVersion(source));
    }
    // Temporary step folder, used only by the failing row.
    QTemporaryDir steps;
    if (kind == QLatin1String("failing")) {
        // Step 2 is copied from the resources, while step 3 inserts into a missing table, so the
        // upgrade of the restored file breaks partway.
        QVERIFY(QFile::copy(QStringLiteral(":/database/upgrades/telmar-002.sql"),
                            steps.filePath(QStringLiteral("telmar-002.sql"))));
        QFile failing(steps.filePath(QStringLiteral("telmar-003.sql")));
        QVERIFY(failing.open(QIODevice::WriteOnly) &&
                failing.write("INSERT INTO NoSuchTable VALUES (1);") > 0);
        failing.close();
        // Upgrades read steps from this folder until it is reset right after the restore, so it
        // does not reach later rows.
        DatabaseSchema::setStepFolder(steps.path());
    }
    const QByteArray sourceBytes = bytesOf(source);

    const Result restored = RestoreDatabase(source);
    DatabaseSchema::setStepFolder({});
    QCOMPARE(restored.ok(), accepted);
    QCOMPARE(bytesOf(source), sourceBytes);
    // No .restoring file stays beside the live database, whether the restore succeeded or not.
    QVERIFY(
        !QFileInfo::exists(fixture.installation().databasePath() + QStringLiteral(".restoring")));
    // The live database is at the current version either way: an accepted source has been
    // upgraded, and a refused one leaves the old file in place.
    QCOMPARE(versionOf(fixture.installation().databasePath()),
             DatabaseSchema::currentVersion(QStringLiteral("telmar")));
    QStringList names;
    QVERIFY(LoadColumnValues(names, addedRow()));
    // Row 77 is present in the live file only when the restore was accepted.
    QCOMPARE(names, accepted ? QStringList{QStringLiteral("恢复")} : QStringList());
    // The error is checked for text naming the source's version, or for the failed upgrade step.
    if (kind == QLatin1String("newer"))
        QVERIFY2(restored.error().contains(QStringLiteral("“%1”的数据版本是").arg(source)),
                 qPrintable(restored.error()));
    else if (kind == QLatin1String("failing"))
        QVERIFY2(restored.error().contains(QStringLiteral("从数据版本 1 升级到 3 时失败")),
                 qPrintable(restored.error()));
}

void TestDatabaseFiles::switchRefusesAClientOfAnotherVersion_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("version");
    const int current = DatabaseSchema::currentVersion(QStringLiteral("telmar"));
    // Each row gives the version the client should be reported as: 1 for the first version, or one
    // past current for a newer one.
    QTest::newRow("an older client") << "first" << 1;
    QTest::newRow("a newer client") << "newer" << current + 1;
}

void TestDatabaseFiles::switchRefusesAClientOfAnotherVersion()
{
    QFETCH(QString, kind);
    QFETCH(int, version);
    TestFixture fixture;
    QVERIFY(fixture.begin());
    // A client folder of its own, so any file a refused switch left behind would show up in it.
    const QString folder = fixture.installation().path() + QStringLiteral("client");
    QVERIFY(QDir().mkpath(folder));
    const QString client = folder + QStringLiteral("/Telmar.mdb");
    QVERIFY(BackupDatabase(client));
    QVERIFY(kind == QLatin1String("first") ? makeFirstVersion(client) : makeNewer(client));
    const QByteArray before = bytesOf(client);

    const Result switched = SwitchDataSource(BuildConnectionString(client, {}));
    QVERIFY(!switched);
    const int current = DatabaseSchema::currentVersion(QStringLiteral("telmar"));
    // Only the start of the message is fixed; it names the client path, its version and the
    // program's version.
    QVERIFY2(switched.error().startsWith(
                 QStringLiteral("数据库“%1”的数据版本是 %2，比本程序使用的数据版本 %3 ")
                     .arg(client)
                     .arg(version)
                     .arg(current)),
             qPrintable(switched.error()));
    // Another machine's data is never upgraded here.
    QCOMPARE(bytesOf(client), before);
    // Only the database itself remains, with no backup or log files beside it.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("Telmar.mdb")});
}

void TestDatabaseFiles::sideDatabaseRefusedAsItIs()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    // An empty TrainTime.mdb, which is not a database of this system.
    const QString train = fixture.installation().path() + QStringLiteral("Database/TrainTime.mdb");
    QFile file(train);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();
    TDataModuleResourceData side;
    side.DataModuleCreate();
    // The Train connection refuses the file with an error that names it.
    const Result opened = side.ADOConnection_Train.open();
    QCOMPARE(opened.error(), QStringLiteral("文件“%1”不是本系统的数据库。").arg(train));
    QVERIFY(!side.ADOConnection_Train.isOpen());
    // The file is not initialised or rewritten: it stays empty, and no companion files appear next
    // to it.
    QCOMPARE(QFileInfo(train).size(), 0);
    QCOMPARE(QDir(fixture.installation().path() + QStringLiteral("Database"))
                 .entryList({QStringLiteral("TrainTime*")}, QDir::Files),
             QStringList{QStringLiteral("TrainTime.mdb")});
}

void TestDatabaseFiles::readOnlyInstallationNamed_data()
{
    QTest::addColumn<QString>("readOnly"); // relative to the installation
    QTest::addColumn<QString>("message");
    // Each row makes one entry read-only and expects the message that names that entry's path.
    QTest::newRow("Database folder")
        << "Database"
        << "数据库文件夹“%1”不允许写入，本程序无法在其中保存数据，请检查这个文件夹的访问权限。";
    QTest::newRow("main database")
        << "Database/Telmar.mdb"
        << "数据库文件“%1”是只读的，本程序无法在其中保存数据，请检查这个文件的访问权限。";
}

void TestDatabaseFiles::readOnlyInstallationNamed()
{
    // Permission bits bind everyone but root, so as root the installation is
    // opened by a program run as nobody, which owns all but the read-only part.
    QFETCH(QString, readOnly);
    QFETCH(QString, message);
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    const QString folder = QDir(fixture.installation().path()).absolutePath();
    const QString program = folder + QStringLiteral("/openinstallation");
    // The helper program is copied into the installation, so the folder it reports as its program
    // folder is this one.
    QVERIFY(QFile::copy(QStringLiteral(OPENINSTALLATION), program));
    const bool root = ::geteuid() == 0;
    const QString lockedPath = folder + QLatin1Char('/') + readOnly;
    // The installation folder, the Database folder and every file in Database get their
    // permissions set.
    QStringList entries{folder, folder + QStringLiteral("/Database")};
    for (const QString &name : QDir(folder + QStringLiteral("/Database")).entryList(QDir::Files))
        entries.append(folder + QStringLiteral("/Database/") + name);
    for (const QString &entry : entries) {
        // The installation folder is locked in both rows, so the Database folder or file decides
        // which message appears.
        const bool locked = entry == lockedPath || entry == folder;
        const bool isDir = QFileInfo(entry).isDir();
        QFile::Permissions permissions =
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (isDir)
            permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        // As root every entry stays owner-writable; the lock comes from leaving the locked entries
        // owned by root while the rest go to nobody.
        if (!locked || root)
            permissions |= QFileDevice::WriteOwner; // root's writes bind nobody
        QVERIFY(QFile::setPermissions(entry, permissions));
        if (root && !locked)
            QCOMPARE(::chown(QFile::encodeName(entry).constData(), nobody, nobody), 0);
    }
    // Readable and executable by others, so the child can run it after dropping to nobody.
    QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QByteArray before = bytesOf(folder + QStringLiteral("/Database/Telmar.mdb"));

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // HOME points to a folder that does not exist and XDG_DATA_HOME is removed, so the child does
    // not use the running user's own data folders.
    environment.insert(QStringLiteral("HOME"), folder + QStringLiteral("/no-home"));
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    process.setProcessEnvironment(environment);
    if (root) {
        // Runs in the child before exec: supplementary groups are dropped first, then gid, then
        // uid, because after setuid the process can no longer change the others; exit code 3 marks
        // a failed drop.
        process.setChildProcessModifier([] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(3);
        });
    }
    process.start(program, {});
    QVERIFY(process.waitForFinished(30000));
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Exit code 0 with the message on the second line shows the child reports the problem as text
    // rather than crashing or failing.
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(lines.value(0), folder + QLatin1Char('/'));
    QCOMPARE(lines.value(1), message.arg(lockedPath));
    // Start-up neither wrote to the database nor left WAL, shared-memory or backup files.
    QCOMPARE(bytesOf(folder + QStringLiteral("/Database/Telmar.mdb")), before);
    QCOMPARE(
        QDir(folder + QStringLiteral("/Database"))
            .entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm"), QStringLiteral("*.bak")},
                       QDir::Files),
        QStringList());
    // Writable again, so the temporary folder can go.
    for (const QString &entry : entries)
        QFile::setPermissions(entry, QFile::permissions(entry) | QFileDevice::WriteOwner);
}

QTEST_GUILESS_MAIN(TestDatabaseFiles)
#include "tst_databasefiles.moc"
