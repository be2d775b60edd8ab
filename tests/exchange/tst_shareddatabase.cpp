/*
 * Checks that a database file in a folder registered as a client folder is opened with the
 * rollback journal instead of WAL, so that two processes can write it at once. The test binary
 * also acts as a writer: main sends a `--write` start to writeRows. twoProcessesWriteOneFile uses
 * this to start itself as a second process, and both processes insert rows at the same time. The
 * other tests check that a client file already in WAL is refused and left as it is. They also
 * check that marking the program's own folder shared reconnects its main connection in DELETE
 * mode. SharedDatabases folder settings are process-wide, and the own shared folder is cleared
 * after each use.
 */
#include "data/DataModule.h"
#include "platform/DatabaseFile.h"
#include "platform/SharedDatabases.h"
#include "platform/SqlConnection.h"

#include "support/TestFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Each writer inserts this many rows. The parent test expects twice this count, one batch from
// each process.
constexpr int RowsPerWriter = 150;

// Writes rows firstId.. one transaction each, on a client's file in DELETE mode.
int writeRows(const QString &file, int firstId)
{
    // Must run before the open, so that the connection applies the client-folder rules to this
    // file.
    SharedDatabases::addClientFolder(QFileInfo(file).absolutePath());
    // Both processes use this name. The parent keeps this connection open after writing and reuses
    // it for its checks.
    const QString name = QStringLiteral("writer");
    // The error goes to the log, and the exit code tells the parent which step failed: 1 for the
    // open, 2 for an insert.
    if (const Result opened = SqlConnection::open(name, BuildConnectionString(file, {})); !opened) {
        qWarning("%s", qPrintable(opened.error()));
        return 1;
    }
    QSqlQuery query(SqlConnection::database(name));
    // IDs run from firstId to firstId+149. The two writers start at 100000 and 200000, so their
    // primary keys never collide.
    for (int i = 0; i < RowsPerWriter; ++i) {
        // There is no explicit transaction, so each exec commits by itself and the two processes'
        // commits interleave on the one file.
        query.prepare(
            QStringLiteral("INSERT INTO SystemSettings (ID, Name, Value_1) VALUES (?, ?, ?)"));
        query.addBindValue(firstId + i);
        query.addBindValue(QStringLiteral("shared"));
        query.addBindValue(QString::number(i));
        if (!query.exec()) {
            qWarning("%s", qPrintable(query.lastError().text()));
            return 2;
        }
    }
    return 0;
}

QString journalMode(const QString &connection)
{
    QSqlQuery query(SqlConnection::database(connection));
    return query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next()
               ? query.value(0).toString()
               : QString();
}

} // namespace

class TestSharedDatabase : public QObject
{
    Q_OBJECT
private slots:
    void twoProcessesWriteOneFile();
    void walClientFileIsRefused();
    void ownSharedFileLeavesWal();
};

void TestSharedDatabase::twoProcessesWriteOneFile()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    const QString file = fixture.installation().databasePath();
    // The client's own program left WAL when its folder was shared.
    SharedDatabases::setOwnSharedFolder(fixture.installation().path() + QStringLiteral("Database"));
    // Opening with the own folder marked shared moves the file out of WAL. The close releases the
    // file before the writers start.
    QVERIFY(SqlConnection::open(QStringLiteral("own"), BuildConnectionString(file, {})));
    SqlConnection::close(QStringLiteral("own"));
    // Cleared again, so this process's own writer is treated as a client of the file.
    SharedDatabases::setOwnSharedFolder({});
    QVERIFY(!SharedDatabases::isInWalMode(file));
    QProcess other;
    // The child's qWarning output appears in this test's output.
    other.setProcessChannelMode(QProcess::ForwardedChannels);
    // Runs this same executable. main's `--write` branch sends it to writeRows with first ID
    // 100000.
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--write"), file, QStringLiteral("100000")});
    QVERIFY(other.waitForStarted());
    // Runs while the child writes, so the two processes compete for the file lock.
    QCOMPARE(writeRows(file, 200000), 0);
    QVERIFY(other.waitForFinished(120000));
    QCOMPARE(other.exitCode(), 0);

    // The "writer" connection, opened by writeRows in this process, is still open here.
    QCOMPARE(journalMode(QStringLiteral("writer")), QStringLiteral("delete"));
    QSqlQuery query(SqlConnection::database(QStringLiteral("writer")));
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM SystemSettings WHERE Name='shared'")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 2 * RowsPerWriter);
    QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
    // Ends the active statement before the connection it uses is closed.
    query.finish();
    SqlConnection::close(QStringLiteral("writer"));
    // No write-ahead log: every machine sees the same file.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral("-wal")));
}

void TestSharedDatabase::walClientFileIsRefused()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    const QString file = fixture.installation().databasePath();
    {
        // The handle closes at the end of this block, before the client open is tried.
        DatabaseFile::Handle handle(file, DatabaseFile::Handle::Mode::ReadWrite);
        QVERIFY(handle.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    }
    QVERIFY(SharedDatabases::isInWalMode(file));
    SharedDatabases::addClientFolder(QFileInfo(file).absolutePath());
    const Result opened =
        SqlConnection::open(QStringLiteral("client"), BuildConnectionString(file, {}));
    QVERIFY(!opened);
    // The refusal message must name the write-ahead log; the actual text is shown if the check
    // fails.
    QVERIFY2(opened.error().contains(QStringLiteral("预写日志（WAL）")),
             qPrintable(opened.error()));
    // A refused open leaves no connection registered under the name.
    QVERIFY(!SqlConnection::isOpen(QStringLiteral("client")));
    // Left as the other machine keeps it.
    QVERIFY(SharedDatabases::isInWalMode(file));
}

void TestSharedDatabase::ownSharedFileLeavesWal()
{
    TestFixture fixture;
    // begin() with its default data opens the data module, whose main connection starts in WAL.
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    QCOMPARE(journalMode(TdmeDatabase::MainConnectionName), QStringLiteral("wal"));
    // Shared now: every connection on the own file reopens with the rollback journal.
    SharedDatabases::setOwnSharedFolder(fixture.installation().path() + QStringLiteral("Database"));
    // The guard clears the own shared folder even when a check returns early.
    const auto unshare = qScopeGuard([] { SharedDatabases::setOwnSharedFolder({}); });
    // Reconnecting with the same connection string is what applies the new shared setting.
    QVERIFY(data->Connect(data->ConnectionString()));
    QCOMPARE(journalMode(TdmeDatabase::MainConnectionName), QStringLiteral("delete"));
    // The file itself has left WAL, not only this connection's view of it.
    QVERIFY(!SharedDatabases::isInWalMode(fixture.installation().databasePath()));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Child mode needs exactly three arguments after the program name. Text that is not a number
    // yields first ID 0. The exit code is writeRows' result.
    if (argc == 4 && qstrcmp(argv[1], "--write") == 0)
        return writeRows(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    TestSharedDatabase test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_shareddatabase.moc"
