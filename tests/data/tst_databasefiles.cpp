#include "data/DataModule.h"
#include "data/DatabaseFiles.h"
#include "data/QueryFunctions.h"
#include "data/ResourceData.h"
#include "data/SystemSettings.h"

#include "platform/SqlConnection.h"

#include "support/TestInstallation.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs one statement on a connection of its own to the file.
QVariant scalar(const QString &path, const QString &sql)
{
    const QString name = QStringLiteral("scalar");
    QVariant value;
    if (SqlConnection::open(name, BuildConnectionString(path, {}))) {
        QSqlQuery query(SqlConnection::database(name));
        if (query.exec(sql) && query.next())
            value = query.value(0);
    }
    SqlConnection::close(name);
    return value;
}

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
    return QStringLiteral("SELECT Name FROM CustomerType WHERE ID=77");
}

// Bytes 18 and 19 of an SQLite file's header: 1 and 1 for a rollback journal, 2 and
// 2 for a write-ahead log.
QByteArray journalBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(20).mid(18) : QByteArray();
}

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
};

void TestDatabaseFiles::backupTakesCommittedLogContent()
{
    TestInstallation installation;
    QVERIFY(installation.openDataModule());
    QVERIFY(ExecuteSQL(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, ?)"),
                       {QStringLiteral("批发")}));
    // The row is still only in the write-ahead log of the open connection.
    QVERIFY(QFileInfo(installation.databasePath() + QStringLiteral("-wal")).size() > 0);

    const QString target = installation.path() + QStringLiteral("copy.bak");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("not a database") > 0);
    old.close();

    const Result made = BackupDatabase(target);
    QVERIFY2(made.ok(), qPrintable(made.error()));
    QVERIFY(!QFileInfo::exists(target + QStringLiteral("-wal")));
    QVERIFY(SqlConnection::hasSystemMark(target));
    QCOMPARE(scalar(target, addedRow()).toString(), QStringLiteral("批发"));
    // The connections stay open.
    QVERIFY(SqlConnection::isOpen(TdmeDatabase::MainConnectionName));
}

void TestDatabaseFiles::backupKeepsAnEarlierFileWhenItFails()
{
    TestInstallation installation;
    QVERIFY(installation.openDataModule());
    const QString target = installation.path() + QStringLiteral("copy.bak");
    QVERIFY(BackupDatabase(target));
    QVERIFY(QFile::remove(installation.databasePath()));
    QVERIFY(!BackupDatabase(target));
    QVERIFY(SqlConnection::hasSystemMark(target));
    QVERIFY(!BackupDatabase(installation.path() + QStringLiteral("no/such/folder/copy.bak")));
    QCOMPARE(QDir(installation.path())
                 .entryList({QStringLiteral(".backup-*")}, QDir::Files | QDir::Hidden),
             QStringList());
}

// A backup is one file that opens anywhere as it is, whatever the journal of the
// database it was taken from.
void TestDatabaseFiles::backupIsInRollbackJournalMode()
{
    TestInstallation installation;
    QVERIFY(installation.openDataModule());
    QCOMPARE(journalBytes(installation.databasePath()), QByteArray("\x02\x02"));
    const QString target = installation.path() + QStringLiteral("copy.bak");
    QVERIFY(BackupDatabase(target));
    QCOMPARE(journalBytes(target), QByteArray("\x01\x01"));
}

void TestDatabaseFiles::backupOntoTheDatabaseItselfIsRefused_data()
{
    QTest::addColumn<QString>("target"); // below the installation folder
    QTest::newRow("its own path") << "Database/Telmar.mdb";
    QTest::newRow("another spelling of it") << "Database/../Database/./Telmar.mdb";
}

void TestDatabaseFiles::backupOntoTheDatabaseItselfIsRefused()
{
    QFETCH(QString, target);
    TestInstallation installation;
    QVERIFY(installation.openDataModule());
    QVERIFY(ExecuteSQL(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, ?)"),
                       {QStringLiteral("批发")}));
    const Result made = BackupDatabase(installation.path() + target);
    QVERIFY(!made);
    QVERIFY(!made.error().isEmpty());
    // The live database is untouched and stays in use.
    QVERIFY(SqlConnection::isOpen(TdmeDatabase::MainConnectionName));
    QStringList names;
    QVERIFY(LoadColumnValues(names, addedRow()));
    QCOMPARE(names, QStringList({QStringLiteral("批发")}));
    QCOMPARE(journalBytes(installation.databasePath()), QByteArray("\x02\x02"));
}

void TestDatabaseFiles::restoreChecksTheFile_data()
{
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
    TestInstallation installation;
    TdmeDatabase *data = installation.openDataModule();
    QVERIFY(data);
    int released = 0;
    const int user = ConnectionUsers::add({[&] { ++released; }, {}});
    TDataModuleResourceData side;
    side.DataModuleCreate();
    QVERIFY(side.ADOConnection_Main.open());
    QVERIFY(side.ADOConnection_Train.open());

    // The source: the current database with one more row, then shaped by the row.
    const QString source = installation.path() + QStringLiteral("source.bak");
    QVERIFY(BackupDatabase(source));
    QVERIFY(
        execOn(source, QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, '恢复')")));
    if (kind == QLatin1String("text")) {
        QFile::remove(source);
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("hello") > 0);
    } else if (kind == QLatin1String("foreign")) {
        QVERIFY(execOn(source, QStringLiteral("PRAGMA user_version=0")));
    } else if (kind == QLatin1String("nopassword")) {
        QVERIFY(execOn(source, QStringLiteral("DELETE FROM SystemPassword")));
    } else if (kind == QLatin1String("missing")) {
        QFile::remove(source);
    }
    // The worker connection of this thread is open on the file before.
    QVERIFY(data->cnnCheckThread.database().isOpen());
    const QByteArray sourceBytes = [&] {
        QFile f(source);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    const Result restored = RestoreDatabase(source);
    ConnectionUsers::remove(user);
    QCOMPARE(restored.ok(), accepted);
    QCOMPARE(released, accepted ? 1 : 0);
    QCOMPARE(side.ADOConnection_Main.isOpen(), !accepted);
    QCOMPARE(side.ADOConnection_Train.isOpen(), !accepted);
    // The source is never changed.
    QFile again(source);
    QCOMPARE(again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray(), sourceBytes);

    if (accepted) {
        QVERIFY(!SqlConnection::isOpen(TdmeDatabase::MainConnectionName));
        // The next data function reopens the main connection on the restored content.
        QStringList names;
        QVERIFY(LoadColumnValues(names, addedRow()));
        QCOMPARE(names, QStringList({QStringLiteral("恢复")}));
        QSqlQuery worker(data->cnnCheckThread.database());
        QVERIFY(worker.exec(addedRow()) && worker.next());
        QCOMPARE(worker.value(0).toString(), QStringLiteral("恢复"));
    } else {
        QVERIFY(SqlConnection::isOpen(TdmeDatabase::MainConnectionName));
        QCOMPARE(scalar(installation.databasePath(), addedRow()), QVariant());
    }
}

void TestDatabaseFiles::restoreRefusedWhileAnotherConnectionHoldsTheFile()
{
    TestInstallation installation;
    QVERIFY(installation.openDataModule());
    const QString source = installation.path() + QStringLiteral("source.bak");
    QVERIFY(BackupDatabase(source));
    QVERIFY(
        execOn(source, QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (77, '恢复')")));

    // Someone outside the main data module still has the database open.
    const QString holder = QStringLiteral("holder");
    QVERIFY(SqlConnection::open(holder, BuildConnectionString(installation.databasePath(), {})));
    QVERIFY(QSqlQuery(SqlConnection::database(holder))
                .exec(QStringLiteral("SELECT COUNT(*) FROM CustomerType")));
    QVERIFY(!RestoreDatabase(source));
    SqlConnection::close(holder);
    QCOMPARE(scalar(installation.databasePath(), addedRow()), QVariant());
}

void TestDatabaseFiles::switchMovesEveryConnection()
{
    TestInstallation installation;
    TdmeDatabase *data = installation.openDataModule();
    QVERIFY(data);
    const QString own = data->ConnectionString();

    // A client's database with its own settings.
    const QString client = installation.path() + QStringLiteral("client.mdb");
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
    const int user = ConnectionUsers::add({[&] { events << QStringLiteral("release"); },
                                           [&](const QString &text) { events << text; }});
    QVERIFY(data->cnnCheckThread.database().isOpen());
    QVERIFY(SwitchDataSource(clientText));
    QCOMPARE(events, QStringList({QStringLiteral("release"), clientText}));
    QCOMPARE(data->ConnectionString(), clientText);
    QCOMPARE(data->cnnCheckThread.connectionString(), clientText);
    QCOMPARE(data->cnnAutoexecuteThread.connectionString(), clientText);
    QCOMPARE(Settings.AHSuspendedWindowWidth, 321);
    QCOMPARE(side.ADOConnection_Main.connectionString(), clientText);
    QVERIFY(side.ADOConnection_Main.isOpen());
    QCOMPARE(QFileInfo(data->cnnCheckThread.database().databaseName()).fileName(),
             QStringLiteral("client.mdb"));

    // Back on the own data, its settings again.
    events.clear();
    QVERIFY(SwitchDataSource(own));
    QCOMPARE(Settings.AHSuspendedWindowWidth, 250);
    QCOMPARE(QFileInfo(data->cnnCheckThread.database().databaseName()).fileName(),
             QStringLiteral("Telmar.mdb"));

    // A database that cannot be opened: the users let go and do not follow.
    events.clear();
    const QString gone =
        BuildConnectionString(installation.path() + QStringLiteral("gone.mdb"), {});
    QVERIFY(!SwitchDataSource(gone));
    QCOMPARE(events, QStringList({QStringLiteral("release")}));
    // Nor do the worker connections stay on the data left.
    QCOMPARE(data->cnnCheckThread.connectionString(), gone);
    QCOMPARE(data->cnnAutoexecuteThread.connectionString(), gone);
    QVERIFY(!data->cnnCheckThread.database().isOpen());
    QCOMPARE(side.ADOConnection_Main.connectionString(), gone);
    QVERIFY(!side.ADOConnection_Main.open());
    ConnectionUsers::remove(user);
}

QTEST_GUILESS_MAIN(TestDatabaseFiles)
#include "tst_databasefiles.moc"
