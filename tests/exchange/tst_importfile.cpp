/*
 * Tests reading an import file. SplitImportLine cuts one record into fields by the chosen
 * delimiters and optional qualifier and returns them as numbered "n=value" strings, which valuesOf
 * checks and strips. TImportFile::readRecord joins physical lines into one record while a quoted
 * value is open. It reports the record's first line, the last line read and a damage text for
 * unclosed quotes or undecodable lines. Round trips write ExportLine output as GBK and read it
 * back with the export's options. writeFile puts each byte sample in its own temporary file.
 */
#include "exchange/ExportFields.h"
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
    void exportedValuesReadBack_data();
    void exportedValuesReadBack();
    void gbkTextSplitsOnlyAtDelimiters();
    void otherCharacterSplitsOnlyWhenChosen_data();
    void otherCharacterSplitsOnlyWhenChosen();

private:
    QString writeFile(const QByteArray &bytes);
    QTemporaryDir m_dir;
};

namespace {

// Checks that field i is named i+1. On a mismatch it returns a single "<bad name>" entry, so the
// comparison fails and shows the offending field.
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
    // The counter is static, so every call in the process gets a new file name in the shared
    // temporary directory.
    static int count = 0;
    const QString path = m_dir.filePath(QStringLiteral("in%1.txt").arg(++count));
    QFile file(path);
    // A failed or short write returns an empty path, which the following open must reject.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

// Empty fields come back as one blank " ". A delimiter after the last field adds nothing. With no
// qualifier, quotes stay as characters. A doubled quote inside a qualified value reads as one
// quote.
void TestImportFile::splitsFields_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("delimiters");
    QTest::addColumn<QString>("qualifier");
    QTest::addColumn<QStringList>("values");
    const QString q = QStringLiteral("\"");
    QTest::newRow("export line") << "\"甲\"\t\" \"\t\"乙\"" << int(idTab) << q
                                 << QStringList{"甲", " ", "乙"};
    QTest::newRow("other qualifier: the character after a closing one is skipped")
        << "'a'x'b',c" << int(idComma) << "'" << QStringList{"a", "b", "c"};
    QTest::newRow("quote inside a value, not before a delimiter, is a character")
        << "\"a\"x\"b\",c" << int(idComma) << q << QStringList{"a\"x\"b", "c"};
    QTest::newRow("quote inside an unqualified field is a character")
        << "ab\"c\t\"d\"" << int(idTab) << q << QStringList{"ab\"c", "d"};
    QTest::newRow("delimiter after the last closing quote adds nothing")
        << "\"a\"\t" << int(idTab) << q << QStringList{"a"};
    QTest::newRow("empty unqualified field between quoted ones")
        << "\"a\"\t\t\"b\"" << int(idTab) << q << QStringList{"a", " ", "b"};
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
    // An opening quote without a closing one takes the rest of the record, delimiters included.
    QTest::newRow("open quote runs to the end")
        << "a\t\"rest\tof line" << int(idTab) << q << QStringList{"a", "rest\tof line"};
    QTest::newRow("semicolon and comma") << "甲;乙,丙 丁\t戊" << int(idSemicolon | idComma)
                                         << QString() << QStringList{"甲", "乙", "丙 丁\t戊"};
    QTest::newRow("blank") << "a b" << int(idBlank) << QString() << QStringList{"a", "b"};
    QTest::newRow("apostrophe qualifier")
        << "'a,b',c" << int(idComma) << "'" << QStringList{"a,b", "c"};
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.append(QStringLiteral("值%1").arg(i));
    QTest::newRow("twelve quoted fields")
        << '"' + twelve.join(QStringLiteral("\"\t\"")) + '"' << int(idTab) << q << twelve;
    QTest::newRow("twelve fields, other qualifier")
        << twelve.join(u',') << int(idComma) << "'" << twelve;
}

void TestImportFile::splitsFields()
{
    QFETCH(QString, record);
    QFETCH(int, delimiters);
    QFETCH(QString, qualifier);
    QFETCH(QStringList, values);
    TImportOptions options;
    options.delimiters = delimiters;
    // A null QChar means no qualifier.
    options.qualifier = qualifier.isEmpty() ? QChar() : qualifier.at(0);
    QCOMPARE(valuesOf(SplitImportLine(record, options)), values);
}

// Records are joined with "\r\n" whatever the file used, so the bare "\n" of the "first column"
// row reads back as "\r\n". firstLines holds each record's first physical line, and a damage reads
// "第 N 行：" followed by the message.
void TestImportFile::recordsContinueOverLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("delimiters");
    QTest::addColumn<QString>("qualifier");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QList<int>>("firstLines");
    QTest::addColumn<QStringList>("damages"); // of each record, empty when sound
    const QString q = QStringLiteral("\"");
    const QString none;
    const QString open = QStringLiteral("引号没有闭合（这一行开始的带引号的值直到文件末尾"
                                        "都没有结束的引号）。");
    const QString unreadable =
        QStringLiteral("含有无法识别的字符（不能按文件的编码解读的字节，或空字符）。");

    // Without the double quote as qualifier: the continuation rule.
    QTest::newRow("TAB quote") << QByteArray("a\t\"l1\r\nl2\"\tb\r\nc\r\n") << int(idTab) << none
                               << QStringList{"a\t\"l1\r\nl2\"\tb", "c"} << QList<int>{1, 3}
                               << QStringList{"", ""};
    QTest::newRow("first column") << QByteArray("\"l1\nl2\nl3\"\tb\nc") << int(idTab) << none
                                  << QStringList{"\"l1\r\nl2\r\nl3\"\tb", "c"} << QList<int>{1, 4}
                                  << QStringList{"", ""};
    QTest::newRow("balanced quotes stay one line")
        << QByteArray("a\t\"b\"\nc\n") << int(idTab) << none << QStringList{"a\t\"b\"", "c"}
        << QList<int>{1, 2} << QStringList{"", ""};
    QTest::newRow("doubled quote at a line end goes on")
        << QByteArray("a\t\"x\"\"\ny\"\nc\n") << int(idTab) << none
        << QStringList{"a\t\"x\"\"\r\ny\"", "c"} << QList<int>{1, 3} << QStringList{"", ""};
    // A quote after a blank opens a multi-line value only when blank is a chosen delimiter, so
    // here the two lines stay two records.
    QTest::newRow("blank quote only with blank chosen")
        << QByteArray("a \"l1\nl2\"\n") << int(idTab) << none << QStringList{"a \"l1", "l2\""}
        << QList<int>{1, 2} << QStringList{"", ""};
    QTest::newRow("blank quote goes on with blank chosen")
        << QByteArray("a \"l1\nl2\" b\nc\n") << int(idBlank) << none
        << QStringList{"a \"l1\r\nl2\" b", "c"} << QList<int>{1, 3} << QStringList{"", ""};
    QTest::newRow("open at the end of the file")
        << QByteArray("a\t\"open\nmore") << int(idTab) << "'" << QStringList{"a\t\"open\r\nmore"}
        << QList<int>{1} << QStringList{"第 1 行：" + open};
    QTest::newRow("empty line is a record")
        << QByteArray("a\r\n\r\nb\r\n") << int(idTab) << none << QStringList{"a", "", "b"}
        << QList<int>{1, 2, 3} << QStringList{"", "", ""};

    // With the double quote: the quote's state.
    QTest::newRow("quote-state: a quote at a line's end that opened there goes on")
        << QByteArray("\"\r\nA\"\tx\r\nb\r\n") << int(idTab) << q
        << QStringList{"\"\r\nA\"\tx", "b"} << QList<int>{1, 3} << QStringList{"", ""};
    QTest::newRow("quote-state: an odd quote count inside a closed value")
        << QByteArray("\"say \"hi\"\t1\r\nb\r\n") << int(idTab) << q
        << QStringList{"\"say \"hi\"\t1", "b"} << QList<int>{1, 2} << QStringList{"", ""};
    QTest::newRow("quote-state: the four lines, second one unclosed")
        << GbkText::encode(QStringLiteral("名称\t电话\r\n\"未闭合引号客户\t010-1\r\n"
                                          "正常客户乙\t010-2\r\n正常客户丙\t010-3\r\n"))
        << int(idTab) << q
        << QStringList{"名称\t电话", "\"未闭合引号客户\t010-1\r\n正常客户乙\t010-2\r\n"
                                     "正常客户丙\t010-3"}
        << QList<int>{1, 2} << QStringList{"", "第 2 行：" + open};

    // Lines that did not decode, whatever the qualifier.
    QTest::newRow("NUL byte") << QByteArray("a\tb\r\nc\0d\te\r\nf\r\n", 15) << int(idTab) << q
                              << QStringList{"a\tb", "", "f"} << QList<int>{1, 2, 3}
                              << QStringList{"", "第 2 行：" + unreadable, ""};
    QTest::newRow("GBK line with a stray NUL")
        << GbkText::encode(QStringLiteral("名称\r\n甲")) + QByteArray("\0", 1) +
               GbkText::encode(QStringLiteral("乙\r\n丙\r\n"))
        << int(idTab) << q << QStringList{"名称", "", "丙"} << QList<int>{1, 2, 3}
        << QStringList{"", "第 2 行：" + unreadable, ""};
    QTest::newRow("UTF-8 with a byte FF on line 3: the lines before it read right")
        << QByteArray("名称\t城市\r\n甲\t北京\r\n乙\t上\xFF海\r\n丙\t广州\r\n") << int(idTab) << q
        << QStringList{"名称\t城市", "甲\t北京", "", "丙\t广州"} << QList<int>{1, 2, 3, 4}
        << QStringList{"", "", "第 3 行：" + unreadable, ""};
    QTest::newRow("byte outside GBK inside an open value names its own line")
        << QByteArray("\"a\r\nb\xFF\"\tc\r\n") << int(idTab) << q << QStringList{"\"a"}
        << QList<int>{1} << QStringList{"第 2 行：" + unreadable};
    QTest::newRow("GBK user-defined area is text")
        << QByteArray("\xAA\xA1\t\xF8\xA1\r\n") << int(idTab) << none
        << QStringList{QStringLiteral("\uE000\t\uE234")} << QList<int>{1} << QStringList{""};
}

void TestImportFile::recordsContinueOverLines()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, delimiters);
    QFETCH(QString, qualifier);
    QFETCH(QStringList, records);
    QFETCH(QList<int>, firstLines);
    QFETCH(QStringList, damages);
    TImportOptions options;
    options.delimiters = delimiters;
    options.qualifier = qualifier.isEmpty() ? QChar() : qualifier.at(0);
    TImportFile file;
    QVERIFY(file.open(writeFile(bytes)));
    // The line count is the number of newlines plus one when the last line has none, e.g.
    // "a\r\n\r\nb\r\n" gives 3 and "a\t\"open\nmore" gives 2.
    QCOMPARE(file.lineCount(), bytes.count('\n') + (bytes.endsWith('\n') ? 0 : 1));
    QStringList read;
    QList<int> lines;
    QStringList damaged;
    int lastLine = 0;
    while (!file.atEnd()) {
        int first = 0;
        QString damage;
        // lastLine is written by each call, so after the loop it must equal the file's last line,
        // even when a record ran to the end.
        read.append(file.readRecord(options, &first, &lastLine, &damage));
        lines.append(first);
        damaged.append(damage);
    }
    QCOMPARE(read, records);
    QCOMPARE(lines, firstLines);
    QCOMPARE(damaged, damages);
    QCOMPARE(lastLine, file.lineCount());
}

void TestImportFile::exportedValuesReadBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain Chinese") << "老客户";
    QTest::newRow("empty") << "";
    QTest::newRow("one blank") << " ";
    QTest::newRow("line break first") << "\r\nA";
    QTest::newRow("line break last") << "A\r\n";
    QTest::newRow("line break inside") << "A\r\nB";
    QTest::newRow("only a line break") << "\r\n";
    QTest::newRow("two line breaks") << "\r\n\r\n";
    QTest::newRow("quote first") << "\"A";
    QTest::newRow("quote last") << "A\"";
    QTest::newRow("only a quote") << "\"";
    QTest::newRow("two quotes") << "\"\"";
    QTest::newRow("quote before a TAB") << "A\"\tB";
    QTest::newRow("TAB before a quote") << "A\t\"B";
    QTest::newRow("quote before a line break") << "A\"\r\nB";
    QTest::newRow("quotes around a line break") << "\"\r\n\"";
    QTest::newRow("TAB inside") << "A\tB";
    QTest::newRow("only a TAB") << "\t";
    QTest::newRow("other delimiter inside") << "A|B";
    QTest::newRow("GBK second byte is the other delimiter") << "億元|乙";
}

// Each value is tried first, in the middle and last in a row, and one plain row follows, so a
// value that leaks a quote or line break would corrupt the next record.
void TestImportFile::exportedValuesReadBack()
{
    QFETCH(QString, value);
    // The value first, in the middle and last, then a record after them all.
    const QList<QStringList> rows = {
        {value, "x", "y"}, {"x", value, "y"}, {"x", "y", value}, {"后", "后", "后"}};
    QString text;
    for (const QStringList &row : rows)
        text += ExportLine(row) + QStringLiteral("\r\n");
    const QString path = writeFile(GbkText::encode(text));
    // An empty value reads back as one blank, as an empty field does in SplitImportLine.
    const QString read = value.isEmpty() ? QStringLiteral(" ") : value;
    const QList<QStringList> expected = {
        {read, "x", "y"}, {"x", read, "y"}, {"x", "y", read}, {"后", "后", "后"}};
    // The export's options, and the same with a further delimiter ticked.
    for (const int delimiters : {int(idTab), idTab | idOther}) {
        TImportOptions options;
        options.delimiters = delimiters;
        options.other = u'|';
        options.qualifier = u'"';
        TImportFile file;
        QVERIFY(file.open(path));
        QList<QStringList> records;
        while (!file.atEnd()) {
            QString damage;
            records.append(valuesOf(
                SplitImportLine(file.readRecord(options, nullptr, nullptr, &damage), options)));
            QCOMPARE(damage, QString());
        }
        QCOMPARE(records, expected);
    }
}

void TestImportFile::gbkTextSplitsOnlyAtDelimiters()
{
    // 億 is 0x83 0x7C in GBK: its second byte is the '|' delimiter.
    const QString text = QStringLiteral("億元|乙\r\n");
    QCOMPARE(GbkText::encode(QStringLiteral("億")).at(1), '|');
    TImportOptions options;
    options.delimiters = idOther;
    options.other = u'|';
    // Both encodings must give the same two fields, which shows the bytes are decoded before
    // splitting, so the GBK trail byte '|' of 億 is not taken as a delimiter.
    for (const QByteArray &bytes : {GbkText::encode(text), text.toUtf8()}) {
        TImportFile file;
        QVERIFY(file.open(writeFile(bytes)));
        QCOMPARE(file.lineCount(), 1);
        QCOMPARE(valuesOf(SplitImportLine(file.readRecord(options), options)),
                 (QStringList{"億元", "乙"}));
    }
    TImportFile missing;
    // Opening a missing file fails with an error text rather than an empty file.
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
    // "a|b\tc" splits at '|' only with idOther set, and at the TAB only with idTab set.
    QCOMPARE(valuesOf(SplitImportLine(QStringLiteral("a|b\tc"), options)), values);
}

QTEST_GUILESS_MAIN(TestImportFile)
#include "tst_importfile.moc"
