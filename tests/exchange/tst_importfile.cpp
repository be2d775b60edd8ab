#include "exchange/ImportFile.h"

#include "platform/GbkText.h"

#include <QTemporaryDir>
#include <QtTest>

// The import file: records over lines, and their fields.
class TestImportFile : public QObject
{
    Q_OBJECT
private slots:
    void splitsFields_data();
    void splitsFields();
    void recordsContinueOverLines_data();
    void recordsContinueOverLines();
    void gbkTextSplitsOnlyAtDelimiters();
    void otherCharacterSplitsOnlyWhenChosen_data();
    void otherCharacterSplitsOnlyWhenChosen();

private:
    QString writeFile(const QByteArray &bytes);
    QTemporaryDir m_dir;
};

namespace {

QStringList valuesOf(const QStringList &fields)
{
    QStringList values;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const QString name = QString::number(i + 1) + u'=';
        if (!fields.at(i).startsWith(name))
            return {QStringLiteral("<bad name> ") + fields.at(i)};
        values.append(fields.at(i).mid(name.size()));
    }
    return values;
}

} // namespace

QString TestImportFile::writeFile(const QByteArray &bytes)
{
    static int count = 0;
    const QString path = m_dir.filePath(QStringLiteral("in%1.txt").arg(++count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestImportFile::splitsFields_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("delimiters");
    QTest::addColumn<QString>("qualifier");
    QTest::addColumn<QStringList>("values");
    const QString q = QStringLiteral("\"");
    QTest::newRow("export line") << "\"甲\"\t\" \"\t\"乙\"" << int(idTab) << q
                                 << QStringList{"甲", " ", "乙"};
    QTest::newRow("the character after a closing qualifier is skipped")
        << "\"a\"x\"b\",c" << int(idComma) << q << QStringList{"a", "b", "c"};
    QTest::newRow("trailing delimiter adds nothing")
        << "a,b," << int(idComma) << QString() << QStringList{"a", "b"};
    QTest::newRow("empty field is one blank")
        << "a\t\tb" << int(idTab) << QString() << QStringList{"a", " ", "b"};
    QTest::newRow("qualifier off keeps quotes")
        << "\"a\"\t\"b\"" << int(idTab) << QString() << QStringList{"\"a\"", "\"b\""};
    QTest::newRow("doubled quote inside is one")
        << "\"他说\"\"好\"\"\"\tx" << int(idTab) << q << QStringList{"他说\"好\"", "x"};
    QTest::newRow("lone doubled quote is empty")
        << "\"\"\tb" << int(idTab) << q << QStringList{" ", "b"};
    QTest::newRow("quoted multi-line value")
        << "\"l1\r\nl2\"\tx" << int(idTab) << q << QStringList{"l1\r\nl2", "x"};
    QTest::newRow("open quote runs to the end")
        << "a\t\"rest\tof line" << int(idTab) << q << QStringList{"a", "rest\tof line"};
    QTest::newRow("semicolon and comma") << "甲;乙,丙 丁\t戊" << int(idSemicolon | idComma)
                                         << QString() << QStringList{"甲", "乙", "丙 丁\t戊"};
    QTest::newRow("blank") << "a b" << int(idBlank) << QString() << QStringList{"a", "b"};
    QTest::newRow("apostrophe qualifier")
        << "'a,b',c" << int(idComma) << "'" << QStringList{"a,b", "c"};
}

void TestImportFile::splitsFields()
{
    QFETCH(QString, record);
    QFETCH(int, delimiters);
    QFETCH(QString, qualifier);
    QFETCH(QStringList, values);
    TImportOptions options;
    options.delimiters = delimiters;
    options.qualifier = qualifier.isEmpty() ? QChar() : qualifier.at(0);
    QCOMPARE(valuesOf(SplitImportLine(record, options)), values);
}

void TestImportFile::recordsContinueOverLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("delimiters");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QList<int>>("firstLines");
    QTest::newRow("TAB quote") << QByteArray("a\t\"l1\r\nl2\"\tb\r\nc\r\n") << int(idTab)
                               << QStringList{"a\t\"l1\r\nl2\"\tb", "c"} << QList<int>{1, 3};
    QTest::newRow("first column") << QByteArray("\"l1\nl2\nl3\"\tb\nc") << int(idTab)
                                  << QStringList{"\"l1\r\nl2\r\nl3\"\tb", "c"} << QList<int>{1, 4};
    QTest::newRow("balanced quotes stay one line")
        << QByteArray("a\t\"b\"\nc\n") << int(idTab) << QStringList{"a\t\"b\"", "c"}
        << QList<int>{1, 2};
    QTest::newRow("doubled quote at a line end goes on")
        << QByteArray("a\t\"x\"\"\ny\"\nc\n") << int(idTab) << QStringList{"a\t\"x\"\"\r\ny\"", "c"}
        << QList<int>{1, 3};
    QTest::newRow("blank quote only with blank chosen")
        << QByteArray("a \"l1\nl2\"\n") << int(idTab) << QStringList{"a \"l1", "l2\""}
        << QList<int>{1, 2};
    QTest::newRow("stops at the end of the file")
        << QByteArray("a\t\"open\nmore") << int(idTab) << QStringList{"a\t\"open\r\nmore"}
        << QList<int>{1};
    QTest::newRow("empty line is a record") << QByteArray("a\r\n\r\nb\r\n") << int(idTab)
                                            << QStringList{"a", "", "b"} << QList<int>{1, 2, 3};
}

void TestImportFile::recordsContinueOverLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, delimiters);
    QFETCH(QStringList, records);
    QFETCH(QList<int>, firstLines);
    TImportFile file;
    QVERIFY(file.open(writeFile(bytes)));
    QCOMPARE(file.lineCount(), bytes.count('\n') + (bytes.endsWith('\n') ? 0 : 1));
    QStringList read;
    QList<int> lines;
    int lastLine = 0;
    while (!file.atEnd()) {
        int first = 0;
        read.append(file.readRecord(delimiters, &first, &lastLine));
        lines.append(first);
    }
    QCOMPARE(read, records);
    QCOMPARE(lines, firstLines);
    QCOMPARE(lastLine, file.lineCount());
}

void TestImportFile::gbkTextSplitsOnlyAtDelimiters()
{
    // 億 is 0x83 0x7C in GBK: its second byte is the '|' delimiter.
    const QString text = QStringLiteral("億元|乙\r\n");
    QCOMPARE(GbkText::encode(QStringLiteral("億")).at(1), '|');
    TImportOptions options;
    options.delimiters = idOther;
    options.other = u'|';
    for (const QByteArray &bytes : {GbkText::encode(text), text.toUtf8()}) {
        TImportFile file;
        QVERIFY(file.open(writeFile(bytes)));
        QCOMPARE(file.lineCount(), 1);
        QCOMPARE(valuesOf(SplitImportLine(file.readRecord(options.delimiters), options)),
                 (QStringList{"億元", "乙"}));
    }
    TImportFile missing;
    const Result opened = missing.open(m_dir.filePath(QStringLiteral("none.txt")));
    QVERIFY(!opened);
    QVERIFY(opened.error().startsWith(QStringLiteral("无法打开文件“")));
}

void TestImportFile::otherCharacterSplitsOnlyWhenChosen_data()
{
    QTest::addColumn<int>("delimiters");
    QTest::addColumn<QStringList>("values");
    QTest::newRow("其他 not chosen") << int(idTab) << QStringList{"a|b", "c"};
    QTest::newRow("其他 chosen") << int(idTab | idOther) << QStringList{"a", "b", "c"};
    QTest::newRow("其他 alone") << int(idOther) << QStringList{"a", "b\tc"};
}

// The character typed beside 其他 stays in the wizard when the box is cleared: it
// splits only while the box is checked.
void TestImportFile::otherCharacterSplitsOnlyWhenChosen()
{
    QFETCH(int, delimiters);
    QFETCH(QStringList, values);
    TImportOptions options;
    options.delimiters = delimiters;
    options.other = u'|';
    QCOMPARE(valuesOf(SplitImportLine(QStringLiteral("a|b\tc"), options)), values);
}

QTEST_GUILESS_MAIN(TestImportFile)
#include "tst_importfile.moc"
