/*
 * Runs whole import files through RunImport against a fresh database and checks what ends up
 * stored. Each test writes its input to the temporary directory, as GBK text, as raw bytes or in
 * the export's tab-separated form. It then calls run(), which opens the file, derives the column
 * count and the targets, and hands both with m_run to RunImport. Results are read back through
 * value() with SQL on the fixture's connection. init() gives every test a fresh database, a fixed
 * clock and a default m_run, and cleanup() clears the WriteTurns hooks that one test installs.
 */
#include "exchange/ExportFields.h"
#include "exchange/ExportRun.h"
#include "exchange/ImportRunner.h"

#include "data/DataModule.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/WriteTurns.h"

#include "support/TestFixture.h"
#include "support/Utf16Text.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// A whole file through the run over a fresh database.
class TestImportRun : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void exportFileReadsBack_data();
    void exportFileReadsBack();
    void failingLineLeavesNothingEarlierLinesStay();
    void outsideFilesImportOrFailAtTheirLine_data();
    void outsideFilesImportOrFailAtTheirLine();
    void namesImportAsTheirFileHoldsThem_data();
    void namesImportAsTheirFileHoldsThem();
    void noLockWhileTheUserDecides();
    void batchesLeaveOthersTheirTurn();
    void eachLineWritesItsOwnValues();
    void failingLineOfKnownLookupsTakesNoID();
    void givenIDsAreMarkedWithTheirBatch();

private:
    QString writeFile(const QString &text);
    QString writeBytes(const QByteArray &bytes);
    // A file in the export's form: its header, its lines, an empty value as one blank.
    QString writeExportFile(const QStringList &captions, const QList<QStringList> &rows);
    // The targets are the file's header captions unless given.
    TImportRunResult run(TImportKind kind, const QString &path,
                         const std::function<void(int)> &onRecord = {},
                         const QStringList &targets = {});
    QString value(const QString &sql);

    // begin() is called again inside exportFileReadsBack, so one test can export from one database
    // and import into a second, fresh one.
    TestFixture m_fixture;
    QTemporaryDir m_dir;
    // Carries the targets and the ask callback into RunImport; init() replaces it so no test sees
    // another test's callback.
    TImportRun m_run;
};

namespace {

// The same options split the header and sample lines in run() and drive RunImport, so the file is
// parsed the same way in both places.
const TImportOptions ExportOptions{idTab, QChar(), u'"', true};

} // namespace

void TestImportRun::init()
{
    // A failed begin() aborts the test here, before the clock or the run are touched.
    QVERIFY(m_fixture.begin());
    // A fixed now makes every stamp written by the run predictable; eachLineWritesItsOwnValues
    // moves it further per record.
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0)));
    m_run = TImportRun();
}

void TestImportRun::cleanup()
{
    m_fixture.end();
    // Empty functions remove the clock and turn hooks from batchesLeaveOthersTheirTurn. Those
    // hooks capture that test's locals by reference, so they must not outlive it.
    WriteTurns::setTiming({}, {});
}

QString TestImportRun::writeFile(const QString &text)
{
    // The static counter is shared by every test in the process, so each call gets a new file
    // name, even several times in one test.
    static int count = 0;
    const QString path = m_dir.filePath(QStringLiteral("in%1.txt").arg(++count));
    // An empty path on a failed write makes the later open in run() fail, so run() returns a
    // default result.
    return GbkText::writeFile(path, text) ? path : QString();
}

QString TestImportRun::writeBytes(const QByteArray &bytes)
{
    static int count = 0;
    QFile file(m_dir.filePath(QStringLiteral("bytes%1.txt").arg(++count)));
    // A short write counts as a failure and returns an empty name, just as a failed open does.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

QString TestImportRun::writeExportFile(const QStringList &captions, const QList<QStringList> &rows)
{
    QString text = captions.join(u'\t') + QStringLiteral("\r\n");
    // The row is taken by value so the blanks below replace empty values without changing the
    // caller's list.
    for (QStringList row : rows) {
        for (QString &value : row) {
            // An empty value is written as one blank, the way the export writes it, e.g. {"乙公司",
            // ""} goes out as 乙公司 followed by a single space.
            if (value.isEmpty())
                value = QStringLiteral(" ");
        }
        text += ExportLine(row) + QStringLiteral("\r\n");
    }
    return writeFile(text);
}

TImportRunResult TestImportRun::run(TImportKind kind, const QString &path,
                                    const std::function<void(int)> &onRecord,
                                    const QStringList &targets)
{
    TImportFile file;
    // A file that cannot be opened gives a default-constructed result, so tests checking ok or
    // reason see that default.
    if (!file.open(path))
        return {};
    // The column count is the widest split among the first ten lines, e.g. a five-caption header
    // gives 5 even if some of the first lines split shorter.
    int columns = 0;
    for (const QString &line : file.firstLines(10))
        columns = qMax(columns, int(SplitImportLine(line, ExportOptions).size()));
    m_run.targets.clear();
    // One target per header field, in header order, taken from the text after the field's first
    // '='; the caller's own list replaces them when it is not empty.
    for (const QString &field : SplitImportLine(file.firstLines(1).value(0), ExportOptions))
        m_run.targets.append(field.section(u'=', 1));
    if (!targets.isEmpty())
        m_run.targets = targets;
    return RunImport(kind, m_run, file, ExportOptions, columns, onRecord);
}

QString TestImportRun::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

void TestImportRun::exportFileReadsBack_data()
{
    // Each remark stresses the export's quoting: blanks, quotes at the edges or inside, a TAB,
    // CRLF breaks, an empty inner line and an empty value.
    QTest::addColumn<QString>("remark");
    QTest::newRow("plain Chinese") << "老客户";
    QTest::newRow("inner blanks") << "中间  两个空格";
    QTest::newRow("inner quotes") << "他说\"好\"";
    QTest::newRow("quote first and last") << "\"引号\"";
    QTest::newRow("only quotes") << "\"\"";
    QTest::newRow("TAB inside") << "甲\t乙";
    QTest::newRow("two lines") << "第一行\r\n第二行";
    QTest::newRow("line ends with a quote") << "第一行\"\r\n\"第二行";
    QTest::newRow("empty line inside") << "甲\r\n\r\n乙";
    QTest::newRow("empty") << "";
}

void TestImportRun::exportFileReadsBack()
{
    QFETCH(QString, remark);
    // Exported from one database...
    QSqlQuery insert(dmeDatabase->ADOConnection1());
    // Customer 1 points at type 2, so after the import its type must be found again by the name
    // 重要.
    QVERIFY(insert.exec(QStringLiteral("INSERT INTO CustomerType (ID, Name) VALUES (2, '重要')")));
    QVERIFY(insert.prepare(
        QStringLiteral("INSERT INTO Customer (ID, Name, Remark, Type) VALUES (?, ?, ?, ?)")));
    for (const QVariantList &row :
         {QVariantList{1, QStringLiteral("甲公司"), remark, 2},
          QVariantList{2, QStringLiteral("乙公司"), QStringLiteral("下一条"), 1}}) {
        for (const QVariant &value : row)
            insert.addBindValue(value);
        QVERIFY(insert.exec());
    }
    const QString path = m_dir.filePath(QStringLiteral("export.txt"));
    // Exports both customers into one file at path; the call must succeed before the import is
    // tried.
    const Result exported = RunExport({TRecordKind::Customer, {"1", "2"}, {0, 5, 2}, path});
    QVERIFY2(exported.ok(), qPrintable(exported.error()));
    // Drops the prepared query so it no longer refers to the first database before begin() sets up
    // the second.
    insert = QSqlQuery();
    // ...imported into a fresh one.
    QVERIFY(m_fixture.begin());
    // The targets come from the exported header, because run() is given none.
    const TImportRunResult result = run(ikCustomer, path);
    QVERIFY2(result.ok, qPrintable(result.reason));
    // ifnull lets the "empty" row compare equal whether the remark came back empty or NULL.
    QCOMPARE(value("SELECT ifnull(Remark, '') FROM Customer WHERE Name='甲公司'"), remark);
    QCOMPARE(value("SELECT CustomerType.Name FROM Customer JOIN CustomerType ON "
                   "CustomerType.ID=Customer.Type WHERE Customer.Name='甲公司'"),
             QStringLiteral("重要"));
    // Both rows in ID order show that a quoted or multi-line remark neither swallowed the second
    // record nor split into extra ones.
    QCOMPARE(value("SELECT group_concat(Name || ':' || ifnull(Remark, ''), ',') FROM "
                   "(SELECT * FROM Customer ORDER BY ID)"),
             QStringLiteral("甲公司:") + remark + QStringLiteral(",乙公司:下一条"));
}

void TestImportRun::failingLineLeavesNothingEarlierLinesStay()
{
    // The second record spans lines 3-4; the failing one is physical line 5.
    const QString path =
        writeExportFile({QStringLiteral("主题"), QStringLiteral("客户"), QStringLiteral("类型"),
                         QStringLiteral("金额"), QStringLiteral("描述")},
                        {{QStringLiteral("一号合同"), QStringLiteral("老客户"),
                          QStringLiteral("年度"), QStringLiteral("1"), QString()},
                         {QStringLiteral("二号合同"), QStringLiteral("老客户"),
                          QStringLiteral("年度"), QStringLiteral("2"), QStringLiteral("两\r\n行")},
                         {QStringLiteral("坏合同"), QStringLiteral("新客户"),
                          QStringLiteral("新类型"), QStringLiteral("1.2.3"), QString()},
                         {QStringLiteral("四号合同"), QStringLiteral("老客户"),
                          QStringLiteral("年度"), QStringLiteral("4"), QString()}});
    // The ask callback answers every existing-record question at once with iaNoToAll, so the
    // stored customer 老客户 is reused.
    m_run.ask = [](const TImportExistingTexts &, const QString &, const QString &) {
        return int(iaNoToAll); // the stored customer
    };
    const TImportRunResult result = run(ikContract, path);
    QVERIFY(!result.ok);
    QCOMPARE(result.reason,
             QStringLiteral("第 5 行：无法保存记录：“1.2.3”不是字段“TotalMoney”能接受的值。"));
    // Records committed before the failing line stay, and 四号合同 after it is never written.
    QCOMPARE(value("SELECT group_concat(Subject, ',') FROM Contract"),
             QStringLiteral("一号合同,二号合同"));
    // Neither the new customer 新客户 nor the new type 新类型 from the failing line is kept.
    QCOMPARE(value("SELECT group_concat(Name, ',') FROM Customer"), QStringLiteral("老客户"));
    QCOMPARE(value("SELECT COUNT(*) FROM ContractType WHERE Name='新类型'"), QStringLiteral("0"));
    // No transaction is left open.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    // BEGIN IMMEDIATE can only succeed on this connection if the run left no transaction open; the
    // ROLLBACK then ends the test's own transaction.
    QVERIFY(query.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(query.exec(QStringLiteral("ROLLBACK")));
}

void TestImportRun::outsideFilesImportOrFailAtTheirLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // empty: the run succeeds
    QTest::addColumn<QString>("stored"); // names and telephones in order
    const QString header = QStringLiteral("名称\t电话\r\n");
    const QString unclosed = QStringLiteral("\"未闭合引号客户\t010-1\r\n");
    const QString good = QStringLiteral("正常客户乙\t010-2\r\n正常客户丙\t010-3\r\n");
    const QString open = QStringLiteral("引号没有闭合（这一行开始的带引号的值直到文件末尾"
                                        "都没有结束的引号）。");
    const QString unreadable =
        QStringLiteral("含有无法识别的字符（不能按文件的编码解读的字节，或空字符）。");
    QTest::newRow("unclosed quote in the first record")
        << GbkText::encode(header + unclosed + good) << "第 2 行：" + open << "";
    // The sound record before the unclosed quote is kept even though the run fails.
    QTest::newRow("unclosed quote after a sound record")
        << GbkText::encode(header + QStringLiteral("甲\t1\r\n") + unclosed + good)
        << "第 3 行：" + open << "甲:1";
    QTest::newRow("NUL byte") << GbkText::encode(header + QStringLiteral("甲\t1\r\n乙")) +
                                     QByteArray("\0", 1) +
                                     GbkText::encode(QStringLiteral("\t2\r\n"))
                              << "第 3 行：" + unreadable << "甲:1";
    QTest::newRow("byte outside GBK")
        << GbkText::encode(header) + QByteArray("\xFF\xFE\x80\t3\r\n") +
               GbkText::encode(QStringLiteral("甲\t1\r\n"))
        << "第 2 行：" + unreadable << "";
    // UTF-16 input imports with or without a byte order mark; these two rows set the endianness
    // and the mark.
    QTest::newRow("UTF-16LE with byte order mark")
        << utf16(header + good, QStringConverter::Utf16LE, true) << ""
        << "正常客户乙:010-2,正常客户丙:010-3";
    QTest::newRow("UTF-16BE without byte order mark")
        << utf16(header + QStringLiteral("一号客户\t1\r\n"), QStringConverter::Utf16BE) << ""
        << "一号客户:1";
    // A user-defined GBK character is accepted and stored, not reported as unreadable.
    QTest::newRow("GBK user-defined character")
        << GbkText::encode(header) + QByteArray("\xAA\xA1\t1\r\n") << ""
        << "\uE000:1";
}

void TestImportRun::outsideFilesImportOrFailAtTheirLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(QString, stored);
    const TImportRunResult result = run(ikCustomer, writeBytes(bytes));
    QCOMPARE(result.reason, reason);
    // ok must hold exactly when no reason is expected.
    QCOMPARE(result.ok, reason.isEmpty());
    // ifnull turns "no rows" into "", which matches the empty expected value of a run that stored
    // nothing.
    QCOMPARE(value("SELECT ifnull(group_concat(Name || ':' || Telephone, ','), '') FROM "
                   "(SELECT * FROM Customer ORDER BY ID)"),
             stored);
}

void TestImportRun::namesImportAsTheirFileHoldsThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("stored"); // names and telephones in order
    // The captions are English, so the test passes the targets itself below.
    const QString names = QStringLiteral("Name\tPhone\r\nMüller\t1\r\nSociété Générale\t2\r\n");
    QTest::newRow("UTF-8 Latin names") << names.toUtf8() << "Müller:1,Société Générale:2";
    QTest::newRow("UTF-8 accented names with Chinese titles")
        << QStringLiteral("Name\tPhone\r\nMüller 女士\t1\r\nJürgen 主任\t2\r\n").toUtf8()
        << "Müller 女士:1,Jürgen 主任:2";
    // These GBK bytes also happen to be valid UTF-8, and they must still be read as GBK.
    QTest::newRow("GBK short names, valid UTF-8 by chance")
        << GbkText::encode(QStringLiteral("Name\tPhone\r\n谢谢\t1\r\n说\t2\r\n")) << "谢谢:1,说:2";
}

void TestImportRun::namesImportAsTheirFileHoldsThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, stored);
    // The targets 名称 and 电话 are given explicitly, because the English header yields none of the
    // target names.
    const TImportRunResult result =
        run(ikCustomer, writeBytes(bytes), {}, {QStringLiteral("名称"), QStringLiteral("电话")});
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(value("SELECT group_concat(Name || ':' || Telephone, ',') FROM "
                   "(SELECT * FROM Customer ORDER BY ID)"),
             stored);
}

void TestImportRun::noLockWhileTheUserDecides()
{
    const QString path = writeExportFile({QStringLiteral("名称"), QStringLiteral("电话")},
                                         {{QStringLiteral("甲公司"), QStringLiteral("1")},
                                          {QStringLiteral("乙公司"), QStringLiteral("2")},
                                          {QStringLiteral("甲公司"), QStringLiteral("3")},
                                          {QStringLiteral("丙公司"), QStringLiteral("4")},
                                          {QStringLiteral("甲公司"), QStringLiteral("5")}});
    // While the prompt is up another program writes to the file.
    {
        // The handle lives only in this block, so no copy of the connection is still open when
        // removeDatabase runs after the import.
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_fixture.installation().databasePath());
        // A busy timeout of zero makes BEGIN IMMEDIATE fail at once while the run holds the write
        // lock, instead of waiting.
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(other.open());
    }
    QStringList seenByOther;
    int asked = 0;
    // Only the third line's 甲公司 repeats a stored name, so this prompt comes while 甲公司 and 乙公司 are
    // committed and the lock is free.
    m_run.ask = [&](const TImportExistingTexts &, const QString &name, const QString &) {
        ++asked;
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("other")));
        // If the lock is held, the answer is iaCancel, which the later checks on ok and
        // seenByOther would catch.
        if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return int(iaCancel);
        query.exec(QStringLiteral(
            "SELECT group_concat(Name, ',') FROM (SELECT Name FROM Customer ORDER BY ID)"));
        if (query.next())
            seenByOther.append(name + u'>' + query.value(0).toString());
        query.exec(QStringLiteral("ROLLBACK"));
        // iaNoToAll also answers the fifth line's 甲公司, so no second prompt comes.
        return int(iaNoToAll);
    };
    const TImportRunResult result = run(ikCustomer, path);
    // Removed only after the run, because the ask callback opens queries on this connection.
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY2(result.ok, qPrintable(result.reason));
    QCOMPARE(asked, 1);
    QCOMPARE(seenByOther, QStringList{"甲公司>甲公司,乙公司"});
    // Telephones 3 and 5 belonged to the skipped repeats, so only 1, 2 and 4 are stored.
    QCOMPARE(value("SELECT group_concat(Name || ':' || Telephone, ',') FROM Customer"),
             QStringLiteral("甲公司:1,乙公司:2,丙公司:4"));
}

// Once its batches have held the lock long enough, the run pauses after a commit
// with the lock free, so that another program's write gets in there.
void TestImportRun::batchesLeaveOthersTheirTurn()
{
    QList<QStringList> rows;
    for (int i = 1; i <= 2100; ++i)
        rows.append({QStringLiteral("客户%1").arg(i), QString::number(i)});
    const QString path = writeExportFile({QStringLiteral("名称"), QStringLiteral("电话")}, rows);
    {
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_fixture.installation().databasePath());
        other.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        QVERIFY(other.open());
    }
    // A line takes a quarter of a millisecond: a batch holds the lock for 125 ms.
    qint64 now = 0;
    QStringList turns; // the rows others saw in each turn, when they could write
    // The first function is the run's clock and the second is called at each turn. The turn takes
    // the lock on the other connection, or records "held" if it cannot.
    WriteTurns::setTiming([&] { return now; },
                          [&](int) {
                              QSqlQuery query(QSqlDatabase::database(QStringLiteral("other")));
                              if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
                                  turns.append(QStringLiteral("held"));
                                  return;
                              }
                              query.exec(QStringLiteral("SELECT COUNT(*) FROM Customer"));
                              turns.append(query.next() ? query.value(0).toString()
                                                        : QStringLiteral("?"));
                              // Ends the SELECT so no statement is still active on the connection
                              // when ROLLBACK runs.
                              query.finish();
                              query.exec(QStringLiteral("ROLLBACK"));
                          });
    const TImportRunResult result =
        run(ikCustomer, path, [&](int position) { now = position / 4; });
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY2(result.ok, qPrintable(result.reason));
    // Exactly two turns came, each after a commit with the lock free, when 1000 and then 2000
    // customers were stored; none found the lock held.
    QCOMPARE(turns, (QStringList{"1000", "2000"}));
}

void TestImportRun::eachLineWritesItsOwnValues()
{
    // An empty field is left out of its line: no line takes a value of the line before.
    const QString path =
        writeExportFile({QStringLiteral("名称"), QStringLiteral("电话"), QStringLiteral("传真"),
                         QStringLiteral("状态"), QStringLiteral("类型")},
                        {{QStringLiteral("甲公司"), QStringLiteral("1"), QStringLiteral("传真1"),
                          QStringLiteral("有效"), QStringLiteral("重点")},
                         {QStringLiteral("乙公司"), QStringLiteral("1"), QString(),
                          QStringLiteral("有效"), QString()},
                         {QStringLiteral("丙公司"), QStringLiteral("3"), QStringLiteral("传真3"),
                          QString(), QStringLiteral("重点")},
                         {QStringLiteral("丁公司"), QStringLiteral("3"), QStringLiteral("传真3"),
                          QStringLiteral("无效"), QStringLiteral("一般")},
                         {QStringLiteral("戊公司"), QStringLiteral("5"), QStringLiteral("传真3"),
                          QStringLiteral("无效"), QStringLiteral("一般")}});
    // Every row is stamped when it is written: the clock moves a second before each line.
    const TImportRunResult result = run(ikCustomer, path, [](int position) {
        // Record n is stamped at second n, e.g. the third record at 10:00:03.
        Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0, position)));
    });
    QVERIFY2(result.ok, qPrintable(result.reason));
    // 乙公司's blank fax reads back as NULL ('-') rather than 甲公司's 传真1, and its blank type joins to
    // an empty type name rather than 重点.
    QCOMPARE(value("SELECT group_concat(c.Name || ':' || Telephone || ':' || ifnull(Fax, '-') || "
                   "':' || Status || ':' || CustomerType.Name, ',') FROM (SELECT * FROM Customer "
                   "ORDER BY ID) c JOIN CustomerType ON CustomerType.ID = c.Type"),
             QStringLiteral("甲公司:1:传真1:有效:重点,乙公司:1:-:有效:,丙公司:3:传真3:有效:重点,"
                            "丁公司:3:传真3:无效:一般,戊公司:5:传真3:无效:一般"));
    // substr from character 18 leaves the seconds, so "02/02" means the second record was created
    // and updated at second 2.
    QCOMPARE(value("SELECT group_concat(substr(CreatedTime, 18) || '/' || substr(UpdatedTime, 18), "
                   "',') FROM (SELECT * FROM Customer ORDER BY ID)"),
             QStringLiteral("01/01,02/02,03/03,04/04,05/05"));
}

void TestImportRun::failingLineOfKnownLookupsTakesNoID()
{
    // The failing line writes nothing but its record: its customer and type are known.
    QList<QStringList> rows{{QStringLiteral("一号合同"), QStringLiteral("老客户"),
                             QStringLiteral("年度"), QStringLiteral("1")},
                            {QStringLiteral("坏合同"), QStringLiteral("老客户"),
                             QStringLiteral("年度"), QStringLiteral("abc")}};
    const QStringList captions{QStringLiteral("主题"), QStringLiteral("客户"),
                               QStringLiteral("类型"), QStringLiteral("金额")};
    // Every existing-record question gets iaNoToAll, so 老客户 and 年度 are reused, not asked about per
    // line.
    m_run.ask = [](const TImportExistingTexts &, const QString &, const QString &) {
        return int(iaNoToAll);
    };
    TImportRunResult result = run(ikContract, writeExportFile(captions, rows));
    QVERIFY(!result.ok);
    QCOMPARE(result.reason,
             QStringLiteral("第 3 行：无法保存记录：“abc”不是字段“TotalMoney”能接受的值。"));
    // Only the first contract survives, and it has ID 1.
    QCOMPARE(value("SELECT group_concat(ID || ':' || Subject, ',') FROM Contract"),
             QStringLiteral("1:一号合同"));
    // The next record takes the ID the failed one did not keep.
    result = run(ikContract,
                 writeExportFile(captions, {{QStringLiteral("三号合同"), QStringLiteral("老客户"),
                                             QStringLiteral("年度"), QStringLiteral("3")}}));
    QVERIFY2(result.ok, qPrintable(result.reason));
    // 三号合同 takes ID 2, so the failed 坏合同 left no gap in the IDs.
    QCOMPARE(value("SELECT group_concat(ID || ':' || Subject, ',') FROM "
                   "(SELECT * FROM Contract ORDER BY ID)"),
             QStringLiteral("1:一号合同,2:三号合同"));
    // Both runs reused one 年度 type, so no duplicate was created.
    QCOMPARE(value("SELECT COUNT(*) FROM ContractType WHERE Name='年度'"), QStringLiteral("1"));
}

void TestImportRun::givenIDsAreMarkedWithTheirBatch()
{
    const QStringList captions{QStringLiteral("主题"), QStringLiteral("类型"),
                               QStringLiteral("金额")};
    const auto subjects = [this] {
        return value("SELECT ifnull(group_concat(ID || ':' || Subject, ','), '') FROM "
                     "(SELECT * FROM Contract ORDER BY ID)");
    };
    // The failing line's ID is not marked: it was never kept.
    TImportRunResult result = run(
        ikContract,
        writeExportFile(captions, {{QStringLiteral("甲合同"), QStringLiteral("新类型"), "1"},
                                   {QStringLiteral("乙合同"), QStringLiteral("新类型"), "2"},
                                   {QStringLiteral("坏合同"), QStringLiteral("新类型"), "abc"}}));
    QVERIFY(!result.ok);
    QCOMPARE(subjects(), QStringLiteral("1:甲合同,2:乙合同"));
    // The new type's ID is read back, because the expected mark below must name it.
    const QString type = value("SELECT ID FROM ContractType WHERE Name='新类型'");
    // The high-water marks record the last kept IDs: Contract stops at 2 because the failing third
    // line's ID was never kept, and ContractType holds the new type's ID.
    QCOMPARE(value("SELECT group_concat(TableName || ':' || LastID, ',') FROM (SELECT * FROM "
                   "IdHighWater WHERE TableName IN ('Contract', 'ContractType') ORDER BY "
                   "TableName)"),
             QStringLiteral("Contract:2,ContractType:") + type);

    // A mark that cannot be written keeps its batch's rows out as well.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec(QStringLiteral("DELETE FROM Contract")));
    // The trigger makes any update of IdHighWater abort, so the next batch cannot write its mark.
    QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON IdHighWater "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QString path =
        writeExportFile(captions, {{QStringLiteral("丙合同"), QStringLiteral("新类型"), "3"}});
    result = run(ikContract, path);
    QVERIFY(!result.ok);
    // The failure is reported as a database write error, not against a line.
    QVERIFY2(result.reason.startsWith(QStringLiteral("无法写入数据库：")),
             qPrintable(result.reason));
    // 丙合同 was rolled back together with its mark, so the table stays empty.
    QCOMPARE(subjects(), QString());

    // The deleted rows' IDs stay given.
    QVERIFY(query.exec(QStringLiteral("DROP TRIGGER refuse")));
    result = run(ikContract, path);
    QVERIFY2(result.ok, qPrintable(result.reason));
    // 丙合同 gets ID 3 because IDs 1 and 2 stay given though their rows were deleted.
    QCOMPARE(subjects(), QStringLiteral("3:丙合同"));
}

QTEST_GUILESS_MAIN(TestImportRun)
#include "tst_importrun.moc"
