/*
 * Checks how the registered-client list file is read, written and merged. ReadRegisteredClients
 * fills a list from a Count-headed INI file and returns the Count it found. WriteRegisteredClients
 * replaces the whole file with exact CRLF bytes, and PutRegisteredClient merges one caption into a
 * list. Each test function works on a path in a temporary folder that init empties first, so no
 * case sees a file left by another. The last test round-trips each character of gb2312LevelOne
 * through a write and a read.
 */
#include "exchange/RegisteredClients.h"
#include "platform/GbkText.h"

#include "support/Gb2312.h"

#include <QTemporaryDir>
#include <QtTest>

class TestRegisteredClients : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void readsTheFile_data();
    void readsTheFile();
    void writesTheExactBytes();
    void sameCaptionKeepsItsPlace();
    void everyLevelOneCaptionComesBack();

private:
    QTemporaryDir m_dir;
    QString m_file;
};

void TestRegisteredClients::init()
{
    // init runs before every test function and before every data row, so removing the file gives
    // each row a start with no file unless the row writes one.
    m_file = m_dir.filePath(QStringLiteral("RegisterClientInfo.ini"));
    QFile::remove(m_file);
}

void TestRegisteredClients::readsTheFile_data()
{
    QTest::addColumn<QString>("text"); // empty: no file
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("clients"); // caption|path
    QTest::newRow("no file") << QString() << 0 << QStringList();
    // A single space writes a file with no sections, and it reads as Count 0, the same as no file
    // at all.
    QTest::newRow("empty file") << " " << 0 << QStringList();
    QTest::newRow("Count 0") << "[ClientList]\r\nCount=0\r\n" << 0 << QStringList();
    QTest::newRow("two clients in order")
        << "[ClientList]\r\nCount=2\r\n[Client0]\r\nCaption=小王\r\nPath=\\\\wang\\45292.5$\r\n"
           "[Client1]\r\nCaption=a=b\r\nPath=\\\\li\\45300.41$\r\n"
        << 2 << QStringList({"小王|\\\\wang\\45292.5$", "a=b|\\\\li\\45300.41$"});
    QTest::newRow("empty path skipped")
        << "[ClientList]\r\nCount=2\r\n[Client0]\r\nCaption=x\r\nPath=\r\n"
           "[Client1]\r\nCaption=y\r\nPath=\\\\y\\1$\r\n"
        << 2 << QStringList({"y|\\\\y\\1$"});
    QTest::newRow("missing caption skipped")
        << "[ClientList]\r\nCount=1\r\n[Client0]\r\nPath=\\\\y\\1$\r\n"
        << 1 << QStringList();
    // Caption x appears at Client0 and at Client2, so the merged list keeps x in first place with
    // Client2's path: two clients from a Count of 3.
    QTest::newRow("repeated caption: later path, earlier place")
        << "[ClientList]\r\nCount=3\r\n[Client0]\r\nCaption=x\r\nPath=\\\\x\\1$\r\n"
           "[Client1]\r\nCaption=y\r\nPath=\\\\y\\1$\r\n"
           "[Client2]\r\nCaption=x\r\nPath=\\\\x\\2$\r\n"
        << 3 << QStringList({"x|\\\\x\\2$", "y|\\\\y\\1$"});
    QTest::newRow("captions differing in letter case are two")
        << "[ClientList]\r\nCount=2\r\n[Client0]\r\nCaption=Wang\r\nPath=\\\\x\\1$\r\n"
           "[Client1]\r\nCaption=wang\r\nPath=\\\\y\\1$\r\n"
        << 2 << QStringList({"Wang|\\\\x\\1$", "wang|\\\\y\\1$"});
    QTest::newRow("sections beyond Count unread")
        << "[ClientList]\r\nCount=1\r\n[Client0]\r\nCaption=x\r\nPath=\\\\x\\1$\r\n"
           "[Client1]\r\nCaption=y\r\nPath=\\\\y\\1$\r\n"
        << 1 << QStringList({"x|\\\\x\\1$"});
    QTest::newRow("Count no number") << "[ClientList]\r\nCount=two\r\n" << -1 << QStringList();
    QTest::newRow("huge Count, one section")
        << "[ClientList]\r\nCount=2000000000\r\n[Client0]\r\nCaption=x\r\nPath=\\\\x\\1$\r\n"
        << 2000000000 << QStringList({"x|\\\\x\\1$"});
}

void TestRegisteredClients::readsTheFile()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(QStringList, clients);
    if (!text.isNull())
        QVERIFY(GbkText::writeFile(m_file, text));
    // The list starts with a leftover entry that no row expects, so the read must clear the list
    // before filling it.
    RegisteredClientList list{{QStringLiteral("left"), QStringLiteral("over")}};
    // The return value is the file's Count, not the number of clients kept: "empty path skipped"
    // returns 2 with one client, "Count no number" returns -1, and a Count of 2000000000 with one
    // section still returns 2000000000.
    QCOMPARE(ReadRegisteredClients(&list, m_file), count);
    QStringList read;
    for (const RegisteredClient &client : std::as_const(list))
        read << client.first + QLatin1Char('|') + client.second;
    QCOMPARE(read, clients);
}

void TestRegisteredClients::writesTheExactBytes()
{
    // The old section must be gone afterwards, because the write replaces the file rather than
    // adding to it.
    QVERIFY(GbkText::writeFile(m_file, QStringLiteral("[Old]\r\nKey=gone\r\n")));
    QVERIFY(WriteRegisteredClients({{QStringLiteral("小王"), QStringLiteral("\\\\wang\\45292.5$")},
                                    {QStringLiteral("a=b"), QStringLiteral("\\\\li\\1$")}},
                                   m_file));
    QFile file(m_file);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each section ends with an empty line, the Chinese caption goes out as its GBK-encoded bytes
    // rather than as UTF-8, and an '=' inside a value is written as it stands.
    QCOMPARE(file.readAll(), QByteArray("[ClientList]\r\nCount=2\r\n\r\n"
                                        "[Client0]\r\nCaption=\xD0\xA1\xCD\xF5\r\n"
                                        "Path=\\\\wang\\45292.5$\r\n\r\n"
                                        "[Client1]\r\nCaption=a=b\r\nPath=\\\\li\\1$\r\n\r\n"));
    file.close();

    // An empty list still writes the header, with Count=0.
    QVERIFY(WriteRegisteredClients({}, m_file));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[ClientList]\r\nCount=0\r\n\r\n"));
}

void TestRegisteredClients::sameCaptionKeepsItsPlace()
{
    RegisteredClientList list;
    PutRegisteredClient(&list, QStringLiteral("x"), QStringLiteral("1"));
    PutRegisteredClient(&list, QStringLiteral("y"), QStringLiteral("2"));
    PutRegisteredClient(&list, QStringLiteral("x"), QStringLiteral("3"));
    PutRegisteredClient(&list, QStringLiteral("X"), QStringLiteral("4"));
    // Matching is case-sensitive. The second x replaces the value in place, while X is a new entry
    // appended at the end.
    QCOMPARE(list, RegisteredClientList({{"x", "3"}, {"y", "2"}, {"X", "4"}}));
}

void TestRegisteredClients::everyLevelOneCaptionComesBack()
{
    // Alone, many of them are valid UTF-8 by chance: the file is read as written.
    const QString characters = gb2312LevelOne();
    // Guards that the helper returned the full 3755 characters the loop is meant to cover.
    QCOMPARE(characters.size(), 3755);
    // The test uses its own folder under memoryTemporaryFolder() and its own file, not m_file, for
    // the thousands of writes.
    const QTemporaryDir dir(memoryTemporaryFolder());
    const QString file = dir.filePath(QStringLiteral("RegisterClientInfo.ini"));
    QString changed;
    // Each character is written and read back on its own, and mismatches are collected, so a
    // failure lists every changed character and not only the first.
    for (const QChar c : characters) {
        QVERIFY(WriteRegisteredClients({{QString(c), QStringLiteral("\\\\pc\\1$")}}, file));
        RegisteredClientList read;
        QCOMPARE(ReadRegisteredClients(&read, file), 1);
        // value(0) gives an empty pair when the read left the list empty, so a missing client
        // counts as changed instead of failing on an index.
        if (read.value(0).first != QString(c))
            changed += c;
    }
    QCOMPARE(changed, QString());
}

QTEST_GUILESS_MAIN(TestRegisteredClients)
#include "tst_registeredclients.moc"
