/*
 * Qt Test cases for RunExport. Each test builds a small database through TestFixture and SQL
 * steps, exports chosen records and fields to a temporary file, and compares its bytes with the
 * GBK encoding of the expected text. An expected file is a tab-separated header of field names,
 * then one line per chosen ID. Values sit in double quotes with inner quotes doubled, and lines
 * end in CR LF. Other cases check the progress callback, the count of values holding characters
 * GBK cannot hold, and the errors returned before any file is written.
 */
#include "exchange/ExportFields.h"
#include "exchange/ExportRun.h"

#include "data/DataModule.h"
#include "platform/GbkText.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QTemporaryDir>
#include <QtTest>

// The export file over a small database: its bytes, the link names and the joins.
class TestExportRun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void customerFileByteForByte();
    void exportLargerThanTheWriteBufferWrittenOnce();
    void valueTexts_data();
    void valueTexts();
    void fieldsSharingAName();
    void linkNames();
    void danglingLookupStillExported();
    void chosenOrder_data();
    void chosenOrder();
    void unwritableValuesCounted_data();
    void unwritableValuesCounted();
    void refusals_data();
    void refusals();

private:
    // Runs the export into out.txt and returns its bytes. On failure it returns "failed: " and the
    // error instead, so a QCOMPARE against the expected bytes shows the reason.
    QByteArray exported(TRecordKind kind, const QStringList &ids, const QList<int> &fields);

    TestFixture m_fixture;
    QTemporaryDir m_dir;
};

void TestExportRun::init()
{
    QVERIFY(m_fixture.begin());
    VERIFY_EXEC("INSERT INTO Trade (ID, Name) VALUES (2, '电子')");
    VERIFY_EXEC("INSERT INTO CustomerType (ID, Name) VALUES (2, '重点客户')");
    VERIFY_EXEC("INSERT INTO Area (ID, Name) VALUES (2, '华东')");
    VERIFY_EXEC("INSERT INTO Province (ID, Name) VALUES (2, '浙江')");
    VERIFY_EXEC("INSERT INTO City (ID, Name) VALUES (2, '杭州')");
    // One customer whose lookups all point at ID 2. The name has outer blanks, the remark a CR LF
    // inside, Fax is empty and WebURL NULL, and the address holds double quotes.
    VERIFY_EXEC(
        "INSERT INTO Customer (ID, Name, Abbreviation, Type, Trade, Area, Status, Remark, "
        "Telephone, "
        "Fax, WebURL, Province, City, Address, PostalCode, Bank, Account, Taxation) VALUES "
        "(1, '  华星贸易  ', 'HXMY', 2, 2, 2, '有效', '第一行' || char(13, 10) || '第二行', "
        "'0571-1234', '', NULL, 2, 2, '文三路\"88\"号', '310000', '工商银行', '6222 01', 'T9')");
}

void TestExportRun::cleanup()
{
    m_fixture.end();
}

QByteArray TestExportRun::exported(TRecordKind kind, const QStringList &ids,
                                   const QList<int> &fields)
{
    const QString fileName = m_dir.filePath(QStringLiteral("out.txt"));
    const Result result = RunExport({kind, ids, fields, fileName});
    if (!result.ok())
        return "failed: " + result.error().toUtf8();
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void TestExportRun::customerFileByteForByte()
{
    QList<int> all;
    // Indexes 0 to 16, one for each offered Customer field, in offered order.
    for (int i = 0; i < ExportFields(TRecordKind::Customer).size(); ++i)
        all.append(i);
    QCOMPARE(all.size(), 17);
    // The name is trimmed, and empty Fax and NULL WebURL are both written as a single blank. The
    // inner CR LF stays inside the quotes, and each quote in the address is doubled.
    const QString expected = QStringLiteral(
        "名称\t助记码\t类型\t行业\t区域\t描述\t状态\t电话\t传真\t网址\t省份\t城市\t地址\t邮政编码\t"
        "开户银行\t账号\t税号\r\n"
        "\"华星贸易\"\t\"HXMY\"\t\"重点客户\"\t\"电子\"\t\"华东\"\t\"第一行\r\n第二行\"\t\"有效\"\t"
        "\"0571-1234\"\t\" \"\t\" \"\t\"浙江\"\t\"杭州\"\t\"文三路\"\"88\"\"号\"\t\"310000\"\t"
        "\"工商银行\"\t\"6222 01\"\t\"T9\"\r\n");
    QCOMPARE(exported(TRecordKind::Customer, {QStringLiteral("1")}, all),
             GbkText::encode(expected));
}

void TestExportRun::exportLargerThanTheWriteBufferWrittenOnce()
{
    // Some 4 MiB of text: the file is written in pieces, each exactly once and in order.
    constexpr int Records = 2000;
    // Inserts IDs 2 to 2001. hex(zeroblob(500)) is 1000 zeros, so replace turns it into 500 copies
    // of the phrase, with the ID on both sides.
    VERIFY_EXEC("WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO Customer (ID, Name, Remark, Type, Trade, Area, Province, City) "
                "SELECT i, '客户' || i, i || replace(hex(zeroblob(500)), '00', '长期合作') || i, "
                "1, 1, 1, 1, 1 FROM n",
                {Records + 1});
    QStringList ids;
    QString expected = QStringLiteral("名称\t描述\r\n");
    const QString remark = QStringLiteral("长期合作").repeated(500);
    // IDs are listed from highest to lowest, so the file must follow the list rather than the
    // table's ID order.
    for (int i = Records + 1; i >= 2; --i) {
        ids.append(QString::number(i));
        expected += QStringLiteral("\"客户%1\"\t\"%1%2%1\"\r\n").arg(QString::number(i), remark);
    }
    const QByteArray bytes = exported(TRecordKind::Customer, ids, {0, 5});
    QVERIFY(bytes.size() > 4 * 1024 * 1024);
    QVERIFY(bytes == GbkText::encode(expected)); // not QCOMPARE: 4 MiB in a failure message
}

void TestExportRun::valueTexts_data()
{
    QTest::addColumn<QString>("setUp");
    QTest::addColumn<TRecordKind>("kind");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value"); // between the quotes
    // Code points 12288 and 160 are the ideographic and no-break spaces, and tab, 12288 and 8232
    // trail the name. The plain space inside is kept.
    QTest::newRow("ideographic and no-break blanks trimmed")
        << "UPDATE Customer SET Name = char(12288, 160) || '华 星' || char(9, 12288, 8232)"
        << TRecordKind::Customer << 0 << "华 星";
    // A value of blanks only trims to nothing and is written as a single blank, like an empty
    // value.
    QTest::newRow("only blanks") << "UPDATE Customer SET Name = char(12288, 32, 160)"
                                 << TRecordKind::Customer << 0 << " ";
    QTest::newRow("quote last") << "UPDATE Customer SET Name = '星\"'" << TRecordKind::Customer << 0
                                << "星\"\"";
    // Field 8 of this contact reads Main = 1, which is written as True.
    QTest::newRow("yes/no") << "INSERT INTO CorrMan (ID, Name, Customer, Main, Title, Department, "
                               "Rank) VALUES (1, '李明', 1, 1, 1, 1, 1)"
                            << TRecordKind::CorrMan << 8 << "True";
    // Field 9 is TotalMoney less Payed: 1234.5 - 34.5 = 1200, written without decimals.
    QTest::newRow("money left to pay")
        << "INSERT INTO Contract (ID, Subject, TotalMoney, Payed, Type, PayMethod) VALUES "
           "(1, '合同', 1234.5, 34.5, 1, 1)"
        << TRecordKind::Contract << 9 << "1200";
}

void TestExportRun::valueTexts()
{
    QFETCH(QString, setUp);
    QFETCH(TRecordKind, kind);
    QFETCH(int, field);
    QFETCH(QString, value);
    VERIFY_EXEC(setUp);
    // The expected file is the header for that one field and a single quoted line.
    QCOMPARE(exported(kind, {QStringLiteral("1")}, {field}),
             GbkText::encode(ExportHeader(kind, {field}) + QStringLiteral("\r\n\"") + value +
                             QStringLiteral("\"\r\n")));
}

// Columns follow the order of the field list (3, 0, 2), not the offered order, and each column
// keeps its own lookup's value.
void TestExportRun::fieldsSharingAName()
{
    // 名称, 类型 and 行业 are three columns called Name.
    QCOMPARE(exported(TRecordKind::Customer, {QStringLiteral("1")}, {3, 0, 2}),
             GbkText::encode(
                 QStringLiteral("行业\t名称\t类型\r\n\"电子\"\t\"华星贸易\"\t\"重点客户\"\r\n")));
}

void TestExportRun::linkNames()
{
    // Contact 1 points at customer 1. Contact 2 points at customer 100000000, written as 没有, and
    // contact 3 at the absent customer 99, written as an empty value.
    VERIFY_EXEC(
        "INSERT INTO CorrMan (ID, Name, Customer, Title, Department, Rank) VALUES "
        "(1, '李明', 1, 1, 1, 1), (2, '王芳', 100000000, 1, 1, 1), (3, '赵强', 99, 1, 1, 1)");
    // 姓名, 客户; the same contact twice, and one that is gone (an empty line).
    QCOMPARE(exported(TRecordKind::CorrMan, {"1", "2", "3", "2", "42"}, {0, 4}),
             GbkText::encode(QStringLiteral("姓名\t客户\r\n\"李明\"\t\"华星贸易\"\r\n"
                                            "\"王芳\"\t\"没有\"\r\n\"赵强\"\t\"\"\r\n"
                                            "\"王芳\"\t\"没有\"\r\n\r\n")));
}

void TestExportRun::danglingLookupStillExported()
{
    // Trade and City now point at rows that do not exist. The record is still written, with a
    // single blank for each.
    VERIFY_EXEC("UPDATE Customer SET Trade = 777, City = 778 WHERE ID = 1");
    QCOMPARE(exported(TRecordKind::Customer, {QStringLiteral("1")}, {0, 3, 11}),
             GbkText::encode(QStringLiteral("名称\t行业\t城市\r\n\"华星贸易\"\t\" \"\t\" \"\r\n")));
}

void TestExportRun::chosenOrder_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QStringList>("names"); // of each line, empty for an empty line
    const QString first = QStringLiteral("华星贸易");
    const QString second = QStringLiteral("东方电子");
    const QString third = QStringLiteral("西湖茶业");
    QTest::newRow("descending") << QStringList{"3", "2", "1"} << QStringList{third, second, first};
    QTest::newRow("repeated") << QStringList{"2", "1", "2", "2"}
                              << QStringList{second, first, second, second};
    // IDs 42, 0 and -1 match no customer, and each still gives an empty line in its place.
    QTest::newRow("missing between")
        << QStringList{"42", "1", "0", "3", "-1"} << QStringList{"", first, "", third, ""};
    // " 3 " is read as customer 3, while "x" and the empty string give empty lines.
    QTest::newRow("blanks and no number")
        << QStringList{" 3 ", "x", "1", ""} << QStringList{third, "", first, ""};
}

void TestExportRun::chosenOrder()
{
    QFETCH(QStringList, ids);
    QFETCH(QStringList, names);
    VERIFY_EXEC("INSERT INTO Customer (ID, Name, Type, Trade, Area, Province, City) VALUES "
                "(2, '东方电子', 1, 1, 1, 1, 1), (3, '西湖茶业', 2, 2, 2, 2, 2)");
    QString expected = QStringLiteral("名称\r\n");
    for (const QString &name : std::as_const(names))
        expected += (name.isEmpty() ? QString() : u'"' + name + u'"') + QStringLiteral("\r\n");
    const QString fileName = m_dir.filePath(QStringLiteral("ordered.txt"));
    QList<int> reached;
    // The callback gets the 1-based position of each ID as it is reached.
    const Result result = RunExport({TRecordKind::Customer, ids, {0}, fileName},
                                    [&reached](int k) { reached.append(k); });
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), GbkText::encode(expected));
    // Every record is reached in turn, the missing ones too.
    QList<int> everyOne;
    for (int k = 1; k <= ids.size(); ++k)
        everyOne.append(k);
    QCOMPARE(reached, everyOne);
}

void TestExportRun::unwritableValuesCounted_data()
{
    QTest::addColumn<TRecordKind>("kind");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<QStringList>("lines"); // as the user wrote them, without quotes
    QTest::addColumn<int>("replaced");
    // Record 2 appears twice and adds 2 each time, giving 4, while the values of record 1 all fit
    // GBK.
    QTest::newRow("each value of each record counts")
        << TRecordKind::Customer << QStringList{"2", "1", "2"} << QList<int>{0, 5, 12}
        << QStringList{"😀星\tZoë\tCafé ?", "华星贸易\t第一行\r\n第二行\t文三路\"\"88\"\"号",
                       "😀星\tZoë\tCafé ?"}
        << 4;
    // Field 7 of project 1 is the name of its customer, record 2, and that emoji name counts as
    // one value.
    QTest::newRow("a linked record's name") << TRecordKind::Project << QStringList{"1"}
                                            << QList<int>{0, 7} << QStringList{"方案\t😀星"} << 1;
    QTest::newRow("text GBK holds") << TRecordKind::Customer << QStringList{"1"} << QList<int>{0}
                                    << QStringList{"华星贸易"} << 0;
    // Qt's encoder alone would write nothing for it.
    QTest::newRow("a zero-width space") << TRecordKind::Customer << QStringList{"2"}
                                        << QList<int>{7} << QStringList{"010\u200B8888"} << 1;
    // The inner quotes are still doubled in the written value, and the value counts once.
    QTest::newRow("a letter GBK lacks before an inner quote")
        << TRecordKind::Customer << QStringList{"2"} << QList<int>{1}
        << QStringList{"Zoë \"\"ZN\"\""} << 1;
}

// Values are written as always, '?' for what GBK cannot hold, and counted.
void TestExportRun::unwritableValuesCounted()
{
    QFETCH(TRecordKind, kind);
    QFETCH(QStringList, ids);
    QFETCH(QList<int>, fields);
    QFETCH(QStringList, lines);
    QFETCH(int, replaced);
    VERIFY_EXEC("INSERT INTO Customer (ID, Name, Abbreviation, Remark, Telephone, Address, Type, "
                "Trade, Area, Province, City) VALUES (2, ' 😀星 ', 'Zoë \"ZN\"', 'Zoë', "
                "'010\u200B8888', 'Café ?', 1, 1, 1, 1, 1)");
    VERIFY_EXEC("INSERT INTO Project (ID, Subject, Customer) VALUES (1, '方案', 2)");
    const QString fileName = m_dir.filePath(QStringLiteral("unwritable.txt"));
    int counted = -1;
    // No progress callback is given. counted starts at -1, so the check fails if RunExport never
    // sets it.
    const Result result = RunExport({kind, ids, fields, fileName}, {}, &counted);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QCOMPARE(counted, replaced);
    QString expected = ExportHeader(kind, fields) + QStringLiteral("\r\n");
    for (const QString &line : std::as_const(lines))
        expected += u'"' + QString(line).replace(u'\t', QStringLiteral("\"\t\"")) +
                    QStringLiteral("\"\r\n");
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), GbkText::encode(expected));
}

void TestExportRun::refusals_data()
{
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<int>>("fields");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("reason");
    QTest::newRow("no records") << QStringList{} << QList<int>{0} << QString()
                                << QStringLiteral("没有选择任何导出数据");
    QTest::newRow("no fields") << QStringList{"1"} << QList<int>{} << QString()
                               << QStringLiteral("没有正确设置导出字段");
    // The number of offered Customer fields, which is one past the last valid index.
    const int offered = int(ExportFields(TRecordKind::Customer).size());
    QTest::newRow("field index one past the list")
        << QStringList{"1"} << QList<int>{0, offered} << QString()
        << QStringLiteral("没有正确设置导出字段");
    QTest::newRow("negative field index") << QStringList{"1"} << QList<int>{-1} << QString()
                                          << QStringLiteral("没有正确设置导出字段");
    // The folder does not exist in the temporary directory, and only the start of the error
    // message is compared.
    QTest::newRow("folder missing")
        << QStringList{"1"} << QList<int>{0} << QStringLiteral("missing/")
        << QStringLiteral("无法写入文件“");
}

void TestExportRun::refusals()
{
    QFETCH(QStringList, ids);
    QFETCH(QList<int>, fields);
    QFETCH(QString, folder);
    QFETCH(QString, reason);
    const QString fileName = m_dir.filePath(folder + QStringLiteral("refused.txt"));
    const Result result = RunExport({TRecordKind::Customer, ids, fields, fileName});
    QVERIFY(!result.ok());
    QVERIFY2(result.error().startsWith(reason), qPrintable(result.error()));
    // A refused export leaves no file behind.
    QVERIFY(!QFile::exists(fileName));
}

QTEST_GUILESS_MAIN(TestExportRun)
#include "tst_exportrun.moc"
