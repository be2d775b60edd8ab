/*
 * Checks the reading of a recorded Linux mountinfo table and the lookup of a Windows-style share
 * path in it. ParseMountInfo splits each line into entries. MountedShareFolder maps a \\host\share
 * path to the folder where that share's root is mounted. ClientDatabaseFile reads the table from
 * the file named by setMountTableFile and builds the database path below that folder. The last
 * test must reset the table file afterwards, which its scope guard does even when a check fails.
 */
#include "exchange/MountTable.h"
#include "platform/SharedDatabases.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Recorded from /proc/self/mountinfo of a machine with two cifs mounts, one of
// them below a folder with a blank, one share mounted twice, one sub-folder mount.
const char recorded[] =
    "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro\n"
    "97 28 0:55 / /mnt/xiaowang rw,relatime shared:51 - cifs //XiaoWang-PC/45292.5$ "
    "rw,vers=3.1.1,cache=strict,username=wang,uid=1000,noforceuid,gid=1000\n"
    "98 28 0:56 / /home/li/client\\040data rw,relatime shared:52 - cifs //frontdesk/45300.41$ "
    "rw,vers=3.1.1\n"
    "99 28 0:57 /Database /mnt/sub rw,relatime shared:53 - cifs //sub-pc/share rw\n"
    "100 28 0:58 / /mnt/old rw,relatime shared:54 - cifs //twice/45000$ rw\n"
    "101 28 0:59 / /mnt/new rw,relatime shared:55 - cifs //twice/45000$/ rw\n";
} // namespace

class TestMountTable : public QObject
{
    Q_OBJECT
private slots:
    void parsesTheFields();
    void shareIsFoundWhereItIsMounted_data();
    void shareIsFoundWhereItIsMounted();
    void clientDatabaseFile();
};

void TestMountTable::parsesTheFields()
{
    // Seven lines give seven entries, and index 2 is the first cifs line. The mount point of index
    // 3 carries the kernel's octal escape \040, which the parser must turn back into a blank.
    // Index 4 keeps the root it was mounted from.
    const QList<MountEntry> entries = ParseMountInfo(QString::fromUtf8(recorded));
    QCOMPARE(entries.size(), 7);
    QCOMPARE(entries.at(2).mountPoint, QStringLiteral("/mnt/xiaowang"));
    QCOMPARE(entries.at(2).fsType, QStringLiteral("cifs"));
    QCOMPARE(entries.at(2).source, QStringLiteral("//XiaoWang-PC/45292.5$"));
    QCOMPARE(entries.at(3).mountPoint, QStringLiteral("/home/li/client data"));
    QCOMPARE(entries.at(4).root, QStringLiteral("/Database"));
}

void TestMountTable::shareIsFoundWhereItIsMounted_data()
{
    // The folder is empty whenever no mount matches: only a sub-folder of the share is mounted
    // (root /Database), another share of the same host is asked for, the path is not a share path,
    // or the path is a folder below the share. When the same share is mounted twice, the later
    // line wins even though its source ends in a slash.
    QTest::addColumn<QString>("share");
    QTest::addColumn<QString>("folder");
    QTest::newRow("same letter case") << "\\\\XiaoWang-PC\\45292.5$"
                                      << "/mnt/xiaowang";
    QTest::newRow("letter case ignored") << "\\\\xiaowang-pc\\45292.5$"
                                         << "/mnt/xiaowang";
    QTest::newRow("blank in the mount point") << "\\\\FRONTDESK\\45300.41$"
                                              << "/home/li/client data";
    QTest::newRow("only a sub-folder mounted") << "\\\\sub-pc\\share"
                                               << "";
    QTest::newRow("mounted twice: the later one") << "\\\\twice\\45000$"
                                                  << "/mnt/new";
    QTest::newRow("another share of the host") << "\\\\XiaoWang-PC\\45292.6$"
                                               << "";
    QTest::newRow("not a share path") << "/mnt/xiaowang"
                                      << "";
    QTest::newRow("a folder below the share") << "\\\\XiaoWang-PC\\45292.5$\\Database"
                                              << "";
}

void TestMountTable::shareIsFoundWhereItIsMounted()
{
    QFETCH(QString, share);
    QFETCH(QString, folder);
    QCOMPARE(MountedShareFolder(share, QString::fromUtf8(recorded)), folder);
}

void TestMountTable::clientDatabaseFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString table = dir.filePath(QStringLiteral("mountinfo"));
    QFile file(table);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(recorded);
    file.close();
    // Points the lookup at the written copy of the table. The guard restores the default when the
    // function returns, even after a failed QVERIFY.
    setMountTableFile(table);
    const auto reset = qScopeGuard([] { setMountTableFile({}); });

    QString database;
    QVERIFY(ClientDatabaseFile(QStringLiteral("\\\\xiaowang-pc\\45292.5$"), &database));
    // The host is given in lower case and still finds /mnt/xiaowang, and Telmar.mdb is appended to
    // the mount point.
    QCOMPARE(database, QStringLiteral("/mnt/xiaowang/Telmar.mdb"));
    // Opened with the rollback journal, as every client's file.
    QVERIFY(SharedDatabases::isClientFile(database));
    QVERIFY(SharedDatabases::usesRollbackJournal(database));

    const Result missing = ClientDatabaseFile(QStringLiteral("\\\\nobody\\45292.5$"), &database);
    QVERIFY(!missing);
    // The error names the share with forward slashes, the form of the mount table's source field.
    QVERIFY2(missing.error().contains(QStringLiteral("//nobody/45292.5$")),
             qPrintable(missing.error()));
}

QTEST_GUILESS_MAIN(TestMountTable)
#include "tst_mounttable.moc"
