/*
 * Tests how database files are recognised, refused, upgraded and shared. DatabaseFile::inspect
 * reports a file's state, version and form. SqlConnection::open refuses any file not of the
 * system's current version and must leave it byte for byte as it was, with no journal or log
 * beside it. DatabaseSchema::upgrade brings a first-version file up to date and keeps a backup, or
 * leaves the file untouched on failure. The busy and locked cases check SqlConnection's wait, its
 * notice and its pauses, together with SqliteDirect's error texts.
 */
#include "platform/DatabaseFile.h"
#include "platform/DatabaseSchema.h"
#include "platform/SqlConnection.h"
#include "platform/SqliteDirect.h"

#include "support/TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

namespace {

// Returns an empty array when the file cannot be opened, so a comparison with the expected bytes
// then fails.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // True only when the whole array was written; an empty array gives a zero-length file.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The journal and log files SQLite leaves beside a database it wrote to.
QStringList companions(const QString &path)
{
    QStringList found;
    for (const char *suffix : {"-wal", "-shm", "-journal"}) {
        // Each suffix found is listed, so a check against an empty list fails naming the file left
        // over.
        if (QFileInfo::exists(path + QLatin1String(suffix)))
            found.append(QLatin1String(suffix));
    }
    return found;
}

bool execOn(const QString &path, const QString &sql)
{
    // Goes through the project's own read-write handle; false if the file cannot be opened or the
    // statement fails.
    DatabaseFile::Handle db(path, DatabaseFile::Handle::Mode::ReadWrite);
    return db.ok() && db.exec(sql);
}

// Every row of the statement, its columns joined by '|', on a plain connection
// that takes any SQLite file.
QStringList rowsOf(const QString &path, const QString &sql)
{
    QStringList rows;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(path);
        // A file that cannot be opened yields no rows rather than a failure; callers compare the
        // lists.
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(sql);
            while (query.next()) {
                QStringList columns;
                for (int i = 0; i < query.record().count(); ++i)
                    columns.append(query.value(i).toString());
                rows.append(columns.join(QLatin1Char('|')));
            }
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));
    return rows;
}

QStringList schemaOf(const QString &path)
{
    // Ordering by name makes two files compare equal whatever order their objects were created in.
    return rowsOf(path, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
}

QString fixture(const QString &name)
{
    // TELMAR_FIXTURE_DIR is a string literal, joined at compile time with the folder name.
    return QStringLiteral(TELMAR_FIXTURE_DIR "/Database/") + name;
}

// A copy of a fixture, writable, in the folder.
QString copyOf(const QString &source, const QTemporaryDir &dir, const QString &name)
{
    const QString target = dir.filePath(name);
    QFile::copy(source, target);
    // Owner read and write are set because QFile::copy keeps the source's permissions, and the
    // tests write to the copy.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

} // namespace

// Registers State so it can be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(DatabaseFile::State)

class TestDatabaseFile : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void refusedFileStaysAsItWas_data();
    void refusedFileStaysAsItWas();
    void fixturesAreOfTheCurrentVersion();
    void upgradesTheFirstVersionKeepingItsRows();
    void failedUpgradeLeavesTheFile_data();
    void failedUpgradeLeavesTheFile();
    void inspectionKeepsTheLocksOfOpenConnections();
    void inspection_data();
    void inspection();
    void newerStateInTheLogIsRead();
    void busyDatabaseWaitsAndSaysSo();
    void busyWaitLooksAgainOften_data();
    void busyWaitLooksAgainOften();
    void causeOfEachCode_data();
    void causeOfEachCode();
    void busySnapshotSaysSo();
    void fileThatIsNoDatabaseSaysSo();
};

void TestDatabaseFile::cleanup()
{
    // failedUpgradeLeavesTheFile points the schema at a temporary step folder; clearing it after
    // every test keeps that folder from reaching later tests.
    DatabaseSchema::setStepFolder({});
}

void TestDatabaseFile::refusedFileStaysAsItWas_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    // Every file the system did not make gets the same cause; only a damaged file, a newer version
    // and an unupgraded first version get their own.
    const QString notOurs = QStringLiteral("不是本系统的数据库");
    QTest::newRow("zero-length file") << "empty" << notOurs;
    QTest::newRow("text file") << "text" << notOurs;
    QTest::newRow("garbage of a page's size") << "garbage" << notOurs;
    QTest::newRow("another program's database") << "foreign" << notOurs;
    QTest::newRow("another program's WAL database") << "foreign WAL" << notOurs;
    QTest::newRow("damaged database of this system") << "damaged"
                                                     << "已经损坏";
    QTest::newRow("a newer version") << "newer"
                                     << "新，请使用新版本的程序";
    QTest::newRow("the first version, not upgraded") << "first"
                                                     << "旧";
}

void TestDatabaseFile::refusedFileStaysAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Telmar.mdb"));
    const int current = DatabaseSchema::currentVersion(QStringLiteral("telmar"));
    int version = 0;
    if (kind == QLatin1String("empty")) {
        QVERIFY(writeBytes(path, {}));
    } else if (kind == QLatin1String("text")) {
        QVERIFY(writeBytes(path, "not a database at all"));
    } else if (kind == QLatin1String("garbage")) {
        // 4096 random bytes: a page-sized file, different on every run, that must still be called
        // not ours.
        QByteArray noise(4096, '\0');
        for (char &byte : noise)
            byte = char(QRandomGenerator::global()->bounded(256));
        QVERIFY(writeBytes(path, noise));
    } else if (kind.startsWith(QLatin1String("foreign"))) {
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            if (kind.endsWith(QLatin1String("WAL")))
                QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE SystemSettings (ID INTEGER)")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
    } else if (kind == QLatin1String("damaged")) {
        copyOf(fixture(QStringLiteral("Telmar.mdb")), dir, QStringLiteral("Telmar.mdb"));
        QByteArray bytes = bytesOf(path);
        bytes.replace(100, 1000, QByteArray(1000, '\xff')); // the table list's page
        QVERIFY(writeBytes(path, bytes));
    } else if (kind == QLatin1String("newer")) {
        copyOf(fixture(QStringLiteral("Telmar.mdb")), dir, QStringLiteral("Telmar.mdb"));
        // One above the current version, so the message must name both numbers; version stays 0
        // for kinds whose message names none.
        version = current + 1;
        QVERIFY(execOn(path, QStringLiteral("PRAGMA user_version = %1").arg(version)));
    } else if (kind == QLatin1String("first")) {
        copyOf(TestInstallation::firstVersionDatabase(), dir, QStringLiteral("Telmar.mdb"));
        version = 1;
    }
    // Set-up must leave no companions, or the later checks could not tell who made them.
    QCOMPARE(companions(path), QStringList());
    const QByteArray before = bytesOf(path);

    const QString name = QStringLiteral("refused");
    const Result opened = SqlConnection::open(
        name, QStringLiteral("Data Source=%1;Jet OLEDB:Database Password=x").arg(path));
    QVERIFY(!opened);
    QVERIFY2(opened.error().contains(QStringLiteral("“%1”").arg(path)), qPrintable(opened.error()));
    QVERIFY2(opened.error().contains(cause), qPrintable(opened.error()));
    if (version) // both versions named
        QVERIFY(opened.error().contains(QString::number(version)) &&
                opened.error().contains(QString::number(current)));
    // A refused open must not leave the named connection registered.
    QVERIFY(!QSqlDatabase::contains(name));
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(companions(path), QStringList());
    // Only the newer and first-version files carry the system's mark. hasSystemMark must not write
    // either, which the byte and companion checks after it show.
    QCOMPARE(SqlConnection::hasSystemMark(path),
             kind == QLatin1String("newer") || kind == QLatin1String("first"));
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(companions(path), QStringList());
}

void TestDatabaseFile::inspection_data()
{
    using DatabaseFile::State;
    QTest::addColumn<QString>("change");   // statements on a copy of the main database
    QTest::addColumn<QByteArray>("bytes"); // written at offset 16 after them
    QTest::addColumn<State>("state");
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("oldForm");
    // A version of 2 stands for the current version: inspection compares it with
    // DatabaseSchema::currentVersion, so this row keeps holding when the schema version rises.
    QTest::newRow("current") << "" << QByteArray() << State::System << 2 << false;
    // The first version is recognised by this application_id and user_version together; the same
    // user_version under another application_id is not the system's file.
    QTest::newRow("first version's mark") << "PRAGMA application_id = 0; PRAGMA user_version = "
                                             "1413827661"
                                          << QByteArray() << State::System << 1 << true;
    QTest::newRow("first version's mark under another program's")
        << "PRAGMA application_id = 7; PRAGMA user_version = 1413827661" << QByteArray()
        << State::NotSystem << 0 << false;
    // Setting user_version to 0 on the system's own file makes it damaged, not foreign.
    QTest::newRow("version 0") << "PRAGMA user_version = 0" << QByteArray() << State::Damaged << 0
                               << false;
    // A valid beginning ("SQLite format 3") with a page size no SQLite file has.
    QTest::newRow("damaged header fields")
        << "" << QByteArray("\x00\x03", 2) << State::Damaged << 0 << false;
}

// What a file is, read from its header and its table list.
void TestDatabaseFile::inspection()
{
    QFETCH(QString, change);
    QFETCH(QByteArray, bytes);
    QFETCH(DatabaseFile::State, state);
    QFETCH(int, version);
    QFETCH(bool, oldForm);
    QTemporaryDir dir;
    const QString path = copyOf(fixture(QStringLiteral("Telmar.mdb")), dir, "Telmar.mdb");
    if (!change.isEmpty())
        QVERIFY(execOn(path, change));
    if (!bytes.isEmpty()) {
        QByteArray content = bytesOf(path);
        // The bytes overwrite the header in place from offset 16, so the file keeps its length.
        content.replace(16, bytes.size(), bytes);
        QVERIFY(writeBytes(path, content));
    }
    const DatabaseFile::Inspection found = DatabaseFile::inspect(path);
    QCOMPARE(found.state, state);
    // Version and form are checked only for a system file; other states check the state alone.
    if (state == DatabaseFile::State::System) {
        QCOMPARE(found.version,
                 version == 2 ? DatabaseSchema::currentVersion(QStringLiteral("telmar")) : version);
        QCOMPARE(found.oldForm, oldForm);
    }
    // Inspection must leave no journal or log files beside the file it read.
    QCOMPARE(companions(path), QStringList());
}

// Changes another connection committed but has not yet copied from its write-ahead log
// into the file: the file alone is not the database, and is read with its log.
void TestDatabaseFile::newerStateInTheLogIsRead()
{
    QTemporaryDir dir;
    const QString path = copyOf(fixture(QStringLiteral("Telmar.mdb")), dir, "Telmar.mdb");
    const int current = DatabaseSchema::currentVersion(QStringLiteral("telmar"));
    // writer stays open to the end of the test. SQLite copies the log into the file and removes it
    // when the last connection closes, and then nothing would show the file being read through its
    // log.
    DatabaseFile::Handle writer(path, DatabaseFile::Handle::Mode::ReadWrite);
    QVERIFY(writer.ok());
    QVERIFY(writer.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    // With automatic checkpoints off, the change stays in the -wal file, as the size check
    // confirms, while the main file still holds the older version.
    QVERIFY(writer.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
    QVERIFY(writer.exec(QStringLiteral("PRAGMA user_version = %1").arg(current + 1)));
    QVERIFY(QFileInfo(path + "-wal").size() > 0);
    const DatabaseFile::Inspection found = DatabaseFile::inspect(path);
    QCOMPARE(found.state, DatabaseFile::State::System);
    // The file alone holds the fixture's version, so current + 1 proves the log was read.
    QCOMPARE(found.version, current + 1);
}

void TestDatabaseFile::fixturesAreOfTheCurrentVersion()
{
    // A schema file whose version was not raised with its newest step shows here.
    QVERIFY(DatabaseSchema::currentVersion(QStringLiteral("telmar")) >= 2);
    const QStringList files =
        QDir(QStringLiteral(TELMAR_FIXTURE_DIR "/Database")).entryList(QDir::Files);
    // At least six fixtures are required, so an empty or misplaced fixture folder does not pass
    // unnoticed.
    QVERIFY(files.size() >= 6);
    for (const QString &file : files) {
        const DatabaseFile::Inspection found = DatabaseFile::inspect(fixture(file));
        QCOMPARE(found.state, DatabaseFile::State::System);
        QVERIFY(!found.oldForm);
        // Each fixture is compared with the version of its own kind, which kindOf takes from the
        // file name.
        QCOMPARE(found.version, DatabaseSchema::currentVersion(DatabaseSchema::kindOf(file)));
    }
}

void TestDatabaseFile::upgradesTheFirstVersionKeepingItsRows()
{
    QTemporaryDir dir;
    const QString path =
        copyOf(TestInstallation::firstVersionDatabase(), dir, QStringLiteral("Telmar.mdb"));
    // Rows added before the upgrade, a settings row among them, must come through unchanged.
    QVERIFY(execOn(path, QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, '批发'); "
                                        "INSERT INTO SystemSettings (ID, Name, Value_1) VALUES (6, "
                                        "'AHSuspendedWindowWidth', '321')")));
    const QStringList rowsBefore = rowsOf(path, QStringLiteral("SELECT * FROM CustomerType"));
    // An earlier backup of that version keeps its name.
    QVERIFY(writeBytes(path + QStringLiteral(".v1.bak"), "earlier"));

    const Result upgraded = DatabaseSchema::upgrade(path, QStringLiteral("telmar"));
    QVERIFY2(upgraded.ok(), qPrintable(upgraded.error()));
    const DatabaseFile::Inspection found = DatabaseFile::inspect(path);
    QCOMPARE(found.version, DatabaseSchema::currentVersion(QStringLiteral("telmar")));
    QVERIFY(!found.oldForm);
    // The upgraded schema must equal the current fixture's, object for object, including the text
    // of each CREATE statement.
    QCOMPARE(schemaOf(path), schemaOf(fixture(QStringLiteral("Telmar.mdb"))));
    QCOMPARE(rowsOf(path, QStringLiteral("SELECT * FROM CustomerType")), rowsBefore);
    QCOMPARE(rowsOf(path, QStringLiteral("SELECT Value_1 FROM SystemSettings WHERE ID=6")),
             QStringList{QStringLiteral("321")});
    QCOMPARE(companions(path), QStringList());

    QCOMPARE(bytesOf(path + QStringLiteral(".v1.bak")), QByteArray("earlier"));
    // With .v1.bak already taken, the backup gets the next name, .v1.2.bak, and holds the file as
    // it was before the upgrade.
    const QString backup = path + QStringLiteral(".v1.2.bak");
    QVERIFY(DatabaseFile::inspect(backup).oldForm);
    QCOMPARE(rowsOf(backup, QStringLiteral("SELECT * FROM CustomerType")), rowsBefore);

    // The upgraded file must be accepted by SqlConnection::open, which refuses older versions.
    QVERIFY(SqlConnection::open(QStringLiteral("upgraded"), QStringLiteral("Data Source=") + path));
    SqlConnection::close(QStringLiteral("upgraded"));
    // Once current, nothing more happens.
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // A second upgrade succeeds and creates no further file, not even another backup.
    QVERIFY(DatabaseSchema::upgrade(path, QStringLiteral("telmar")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), files);
}

void TestDatabaseFile::failedUpgradeLeavesTheFile_data()
{
    QTest::addColumn<QString>("lastStep"); // the content of step 3; empty: step 2 missing
    QTest::newRow("a step fails after changing the schema")
        << "CREATE TABLE Extra (x); INSERT INTO NoSuchTable VALUES (1);";
    QTest::newRow("a step is missing") << "";
}

void TestDatabaseFile::failedUpgradeLeavesTheFile()
{
    QFETCH(QString, lastStep);
    QTemporaryDir steps;
    // For a failing step 3, the real step 2 is copied from the resources, so the upgrade passes
    // step 2 and fails after step 3 has already changed the schema. Without step 2, step 3 alone
    // leaves a gap in the steps.
    if (!lastStep.isEmpty())
        QVERIFY(QFile::copy(QStringLiteral(":/database/upgrades/telmar-002.sql"),
                            steps.filePath(QStringLiteral("telmar-002.sql"))));
    QVERIFY(writeBytes(steps.filePath(QStringLiteral("telmar-003.sql")),
                       lastStep.isEmpty() ? "CREATE TABLE Extra (x);" : lastStep.toUtf8()));
    DatabaseSchema::setStepFolder(steps.path());
    // The highest step in the folder sets the current version, here 3.
    QCOMPARE(DatabaseSchema::currentVersion(QStringLiteral("telmar")), 3);

    QTemporaryDir dir;
    const QString path =
        copyOf(TestInstallation::firstVersionDatabase(), dir, QStringLiteral("Telmar.mdb"));
    const QByteArray before = bytesOf(path);
    const Result upgraded = DatabaseSchema::upgrade(path, QStringLiteral("telmar"));
    QVERIFY(!upgraded);
    // The message must name the file and both versions, and say that the database did not change.
    QVERIFY2(upgraded.error().contains(
                 QStringLiteral("“%1”从数据版本 1 升级到 3 时失败，数据库没有改变").arg(path)),
             qPrintable(upgraded.error()));
    // Unchanged bytes, no companions and the old form together show that the steps' changes were
    // undone.
    QCOMPARE(bytesOf(path), before);
    QCOMPARE(companions(path), QStringList());
    QVERIFY(DatabaseFile::inspect(path).oldForm);
}

// A connection in WAL mode holds a shared lock on its file for as long as it is
// open; another program closing its own connection then knows it is not the last
// and leaves the log, which holds the newest writes, in place.
void TestDatabaseFile::inspectionKeepsTheLocksOfOpenConnections()
{
    QTemporaryDir dir;
    const QString path =
        copyOf(fixture(QStringLiteral("Telmar.mdb")), dir, QStringLiteral("Telmar.mdb"));
    const QString name = QStringLiteral("held");
    // SqlConnection opens in WAL mode, as the -wal file present after one insert shows.
    QVERIFY(SqlConnection::open(name, QStringLiteral("Data Source=") + path));
    // The guard closes the connection on every return, failed checks included.
    const auto closeConnection = qScopeGuard([&] { SqlConnection::close(name); });
    QSqlQuery query(SqlConnection::database(name));
    QVERIFY(query.exec(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (90, 'x')")));
    QVERIFY(QFile::exists(path + QStringLiteral("-wal")));

    // inspect reads the file while this connection holds it open; the system state is expected
    // nonetheless.
    QCOMPARE(DatabaseFile::inspect(path).state, DatabaseFile::State::System);

    QProcess other;
    // The sqlite3 command-line program, which must be on the path, plays another program that
    // opens and closes the same file.
    other.start(QStringLiteral("sqlite3"),
                {path, QStringLiteral("SELECT COUNT(*) FROM CustomerType")});
    QVERIFY(other.waitForFinished(10000));
    QCOMPARE(other.exitCode(), 0);
    QVERIFY2(QFile::exists(path + QStringLiteral("-wal")),
             "another program took the log away from an open connection");
}

namespace {
// A file-scope counter lets the notice, a lambda with no captures, count its calls; the test sets
// it to 0 before use.
int busyWaits = 0;
}

// A write while another connection writes: the notice hears that the wait begins,
// once, and the error names the held database in Chinese before SQLite's words.
void TestDatabaseFile::busyDatabaseWaitsAndSaysSo()
{
    QTemporaryDir dir;
    const QString path =
        copyOf(fixture(QStringLiteral("Telmar.mdb")), dir, QStringLiteral("Telmar.mdb"));
    const QString connection = QStringLiteral("Data Source=") + path;
    QVERIFY(SqlConnection::open(QStringLiteral("writer"), connection));
    QVERIFY(SqlConnection::open(QStringLiteral("waiter"), connection));
    busyWaits = 0;
    // A 150 ms timeout keeps the failing wait short. The guard restores 8000 ms, removes the
    // notice and closes both connections, even when a check fails.
    SqlConnection::setBusyTimeout(150);
    SqlConnection::setBusyWaitNotice([] { ++busyWaits; });
    const auto restore = qScopeGuard([] {
        SqlConnection::setBusyTimeout(8000);
        SqlConnection::setBusyWaitNotice(nullptr);
        SqlConnection::close(QStringLiteral("waiter"));
        SqlConnection::close(QStringLiteral("writer"));
    });
    {
        QSqlQuery writer(SqlConnection::database(QStringLiteral("writer")));
        // BEGIN IMMEDIATE takes the write lock at once, so the waiter's insert waits out the
        // timeout and fails.
        QVERIFY(writer.exec(QStringLiteral("BEGIN IMMEDIATE")));
        QSqlQuery waiter(SqlConnection::database(QStringLiteral("waiter")));
        QVERIFY(
            !waiter.exec(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (91, 'y')")));
        const QString text = SqliteDirect::errorText(waiter.lastError());
        QVERIFY2(text.startsWith(QStringLiteral("数据库正被其他用户或程序使用，请稍后重试。（")) &&
                     text.contains(QStringLiteral("database is locked")),
                 qPrintable(text));
        // withCause adds the cause after a blank line and leaves out SQLite's words in the
        // parentheses.
        QCOMPARE(SqliteDirect::withCause(QStringLiteral("保存失败。"), text),
                 QStringLiteral("保存失败。\r\n\r\n数据库正被其他用户或程序使用，请稍后重试。"));
        QCOMPARE(busyWaits, 1);
        QVERIFY(writer.exec(QStringLiteral("ROLLBACK")));
        QVERIFY(
            waiter.exec(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (91, 'y')")));
        // A write that needs no wait does not call the notice again.
        QCOMPARE(busyWaits, 1);
        // Other errors keep SQLite's words alone.
        QVERIFY(!waiter.exec(QStringLiteral("SELECT * FROM NoSuchTable")));
        // Errors that are not about a held database get no Chinese cause, and withCause then
        // returns the message alone.
        QCOMPARE(SqliteDirect::errorText(waiter.lastError()), waiter.lastError().text());
        QCOMPARE(SqliteDirect::withCause(QStringLiteral("保存失败。"),
                                         SqliteDirect::errorText(waiter.lastError())),
                 QStringLiteral("保存失败。"));
    }
}

void TestDatabaseFile::busyWaitLooksAgainOften_data()
{
    QTest::addColumn<int>("timeout");
    // With a timeout of 3, each pause is at most 2 and the pauses sum to exactly 3, so there are
    // at least two. With 0, the first pause is already not positive and nothing is waited.
    QTest::newRow("the program's") << 8000;
    QTest::newRow("a test's") << 150;
    QTest::newRow("shorter than the first pauses") << 3;
    QTest::newRow("none") << 0;
}

// A writer that leaves the lock free for a few milliseconds is seen: no pause is
// longer, and the pauses add up to the whole timeout, never more.
void TestDatabaseFile::busyWaitLooksAgainOften()
{
    QFETCH(int, timeout);
    int waited = 0;
    int count = 0;
    // busyPause takes the number of earlier looks and the timeout and returns the next pause; a
    // value of 0 or less ends the wait.
    for (int pause; (pause = SqlConnection::busyPause(count, timeout)) > 0; ++count) {
        QVERIFY2(pause <= 2, qPrintable(QString::number(pause)));
        waited += pause;
    }
    QCOMPARE(waited, timeout);
}

void TestDatabaseFile::causeOfEachCode_data()
{
    const QString held = QStringLiteral("数据库正被其他用户或程序使用，请稍后重试。");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    // Busy and locked codes, extended ones included, put the held-database text before the words
    // in full-width parentheses.
    QTest::newRow("busy") << SQLITE_BUSY << held + QStringLiteral("（words）");
    QTest::newRow("busy snapshot") << SQLITE_BUSY_SNAPSHOT << held + QStringLiteral("（words）");
    QTest::newRow("busy recovery") << SQLITE_BUSY_RECOVERY << held + QStringLiteral("（words）");
    QTest::newRow("busy timeout") << SQLITE_BUSY_TIMEOUT << held + QStringLiteral("（words）");
    QTest::newRow("locked") << SQLITE_LOCKED << held + QStringLiteral("（words）");
    QTest::newRow("locked shared cache")
        << SQLITE_LOCKED_SHAREDCACHE << held + QStringLiteral("（words）");
    QTest::newRow("locked virtual table")
        << SQLITE_LOCKED_VTAB << held + QStringLiteral("（words）");
    // A file that is not a database gets its own text before the words.
    QTest::newRow("no database") << SQLITE_NOTADB
                                 << QStringLiteral("文件不是数据库，或者已经损坏。（words）");
    // This read-only code is not a busy code despite its name, so the words stand alone, as they
    // do for a constraint.
    QTest::newRow("read-only, held by a recovery")
        << SQLITE_READONLY_RECOVERY << QStringLiteral("words");
    QTest::newRow("constraint") << SQLITE_CONSTRAINT_UNIQUE << QStringLiteral("words");
}

// The busy and locked codes, extended ones too, name the held database.
void TestDatabaseFile::causeOfEachCode()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(SqliteDirect::causedText(code, QStringLiteral("words")), text);
}

// A write in a read transaction whose snapshot another connection has moved on:
// no wait ends it, and it is named as the held database too.
void TestDatabaseFile::busySnapshotSaysSo()
{
    QTemporaryDir dir;
    const QString path =
        copyOf(fixture(QStringLiteral("Telmar.mdb")), dir, QStringLiteral("Telmar.mdb"));
    const QString connection = QStringLiteral("Data Source=") + path;
    QVERIFY(SqlConnection::open(QStringLiteral("reader"), connection));
    QVERIFY(SqlConnection::open(QStringLiteral("writer"), connection));
    const auto closeConnections = qScopeGuard([] {
        SqlConnection::close(QStringLiteral("reader"));
        SqlConnection::close(QStringLiteral("writer"));
    });
    const QSqlDatabase readerDb = SqlConnection::database(QStringLiteral("reader"));
    QSqlQuery reader(readerDb);
    // A deferred BEGIN followed by a stepped SELECT starts a read transaction on a snapshot;
    // next() makes the statement actually read.
    QVERIFY(reader.exec(QStringLiteral("BEGIN")));
    QVERIFY(reader.exec(QStringLiteral("SELECT COUNT(*) FROM CustomerType")));
    QVERIFY(reader.next());
    QSqlQuery writer(SqlConnection::database(QStringLiteral("writer")));
    // The writer's autocommitted insert moves the database past the reader's snapshot.
    QVERIFY(writer.exec(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (92, 'a')")));
    QSqlQuery late(readerDb);
    // The reader's write cannot build on a stale snapshot, so it fails with SQLITE_BUSY_SNAPSHOT.
    QVERIFY(!late.exec(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (93, 'b')")));
    // errorText also accepts the raw handle; from it, the text must start with the same
    // held-database wording.
    sqlite3 *handle = SqliteDirect::handle(readerDb);
    QCOMPARE(sqlite3_extended_errcode(handle), SQLITE_BUSY_SNAPSHOT);
    const QString text = SqliteDirect::errorText(handle);
    QVERIFY2(text.startsWith(QStringLiteral("数据库正被其他用户或程序使用，请稍后重试。（")),
             qPrintable(text));
    // Ends the read transaction before the guard closes both connections.
    QVERIFY(reader.exec(QStringLiteral("ROLLBACK")));
}

void TestDatabaseFile::fileThatIsNoDatabaseSaysSo()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("notes.mdb"));
    // 4096 bytes of 'x', with no SQLite header.
    QVERIFY(writeBytes(path, QByteArray(4096, 'x')));
    QString text;
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(path);
        // The open succeeds because SQLite reads the file's content only when the first query
        // runs; that query's failure is what carries "file is not a database".
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(!query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")));
        text = SqliteDirect::errorText(query.lastError());
    }
    // Called after the block, once no QSqlDatabase or query refers to the connection.
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    QVERIFY2(
        text.startsWith(QStringLiteral("文件不是数据库，或者已经损坏。（file is not a database")),
        qPrintable(text));
}

QTEST_GUILESS_MAIN(TestDatabaseFile)
#include "tst_databasefile.moc"
