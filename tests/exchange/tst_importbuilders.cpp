/*
 * Tests the builders that turn one split import record into Customer, CorrMan, Contract and
 * Product rows, each test over a fresh database from TestFixture with the clock pinned. A test
 * sets m_run.targets to one caption per field and feeds lines that fields() builds as numbered
 * "n=value" pairs. When a same-named record exists, a builder calls m_run.ask; init() wires that
 * to a scripted answer list and logs every prompt in m_asked. value() reads results back with one
 * SQL query. Answers that cover every later line stay in m_run until clearAnswers() drops them.
 */
#include "exchange/ImportBuilders.h"

#include "data/DataModule.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

// The builders over a fresh database, the prompt answered from a script.
class TestImportBuilders : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void captionsMapToColumns_data();
    void captionsMapToColumns();
    void yesNoRule_data();
    void yesNoRule();
    void noToAllSkipsTheRestThenNewNameGoesIn();
    void yesToAllOnContractsInsertsWithoutAsking();
    void newNameTwiceAsksTheSecondTime();
    void contactsCustomerAnsweredOnceForAll();
    void noTakesTheFirstOfTheSameName();
    void provinceAndCityPerLine();
    void laterFieldOfTheSameColumnWins();
    void contactWithoutCustomerOrLookups();
    void failingLineLeavesNothing_data();
    void failingLineLeavesNothing();
    void cancelStopsAndLeavesTheLine();

private:
    // One logged prompt: the texts it showed and the name of the record being imported.
    struct Asked
    {
        TImportExistingTexts texts;
        QString name;
    };
    // Replaces whatever is left of the previous script, so each call sets exactly the answers for
    // the prompts that follow it.
    void answer(QList<int> answers);
    static QStringList fields(const QStringList &values);
    QString value(const QString &sql);

    TestFixture m_fixture;
    // Shared by every builder call in a test, so answers given for all lines carry over from one
    // line to the next; init() replaces it for each test and data row.
    TImportRun m_run;
    // Consumed from the front, one entry per prompt; once empty, every further prompt gets 取消.
    QList<int> m_answers;
    QList<Asked> m_asked;
};

void TestImportBuilders::init()
{
    // Each test and each data row gets its own fresh database, so rows never see records left by
    // another row.
    QVERIFY(m_fixture.begin());
    // Pins Clock to one moment, so the builders see the same now on every run.
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0)));
    m_run = TImportRun();
    m_answers.clear();
    m_asked.clear();
    // Logs the prompt, then answers from the script. A mismatch between source and destination
    // names, or a prompt the script did not plan for, gets iaCancel, which makes the line fail and
    // shows up in the test.
    m_run.ask = [this](const TImportExistingTexts &texts, const QString &sourceName,
                       const QString &destName) {
        m_asked.append({texts, sourceName});
        if (sourceName != destName || m_answers.isEmpty())
            return int(iaCancel);
        return m_answers.takeFirst();
    };
}

void TestImportBuilders::cleanup()
{
    m_fixture.end();
}

void TestImportBuilders::answer(QList<int> answers)
{
    m_answers = std::move(answers);
}

// Numbers fields from 1 to match the position in m_run.targets, e.g. {"甲", "1"} gives {"1=甲",
// "2=1"}.
QStringList TestImportBuilders::fields(const QStringList &values)
{
    QStringList list;
    for (qsizetype i = 0; i < values.size(); ++i)
        list.append(QStringLiteral("%1=%2").arg(i + 1).arg(values.at(i)));
    return list;
}

QString TestImportBuilders::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

// kind indexes the maps array in captionsMapToColumns, so the rows rely on ikCustomer, ikCorrMan,
// ikContract and ikProduct being 0 to 3 in that order. An empty expected column means the caption
// is unknown for that kind.
void TestImportBuilders::captionsMapToColumns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("column");
    QTest::newRow("customer 帐号") << int(ikCustomer) << "帐号"
                                   << "Account";
    QTest::newRow("customer 城市") << int(ikCustomer) << "城市"
                                   << "City";
    // 账 differs from the known 帐 by one character, and only the listed spelling maps.
    QTest::newRow("customer unknown 账号") << int(ikCustomer) << "账号"
                                           << "";
    QTest::newRow("contact 是否个人联系人") << int(ikCorrMan) << "是否个人联系人"
                                            << "Personal";
    QTest::newRow("contact 工作电话") << int(ikCorrMan) << "工作电话"
                                      << "Telephone";
    QTest::newRow("contract 已付金额") << int(ikContract) << "已付金额"
                                       << "Payed";
    QTest::newRow("contract has no 名称") << int(ikContract) << "名称"
                                          << "";
    QTest::newRow("product 名称") << int(ikProduct) << "名称"
                                  << "ProductName";
    QTest::newRow("product 库存") << int(ikProduct) << "库存"
                                  << "ProductNumber";
    QTest::newRow("empty") << int(ikProduct) << ""
                           << "";
}

void TestImportBuilders::captionsMapToColumns()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, column);
    // The order must match the kind values used as indexes in the data rows.
    QString (*const maps[])(const QString &) = {GetCustomerImportField, GetCorrManImportField,
                                                GetContractImportField, GetProductImportField};
    QCOMPARE(maps[kind](caption), column);
    // The wizard offers exactly the captions the map knows.
    QCOMPARE(ImportTargetCaptions(TImportKind(kind)).contains(caption), !column.isEmpty());
}

// Only the listed yes spellings store "1". Anything else stores "0", including 是否, false1 and the
// English yes.
void TestImportBuilders::yesNoRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("saved");
    QTest::newRow("True") << "True"
                          << "1";
    QTest::newRow("TRUE") << "TRUE"
                          << "1";
    QTest::newRow("1") << "1"
                       << "1";
    QTest::newRow("是") << "是"
                        << "1";
    QTest::newRow("是的") << "是的"
                          << "1";
    QTest::newRow("否") << "否"
                        << "0";
    QTest::newRow("False") << "False"
                           << "0";
    QTest::newRow("不是") << "不是"
                          << "0";
    QTest::newRow("是否 holds a denial") << "是否"
                                         << "0";
    QTest::newRow("false1") << "false1"
                            << "0";
    QTest::newRow("0") << "0"
                       << "0";
    QTest::newRow("yes is not in the rule") << "yes"
                                            << "0";
}

void TestImportBuilders::yesNoRule()
{
    QFETCH(QString, text);
    QFETCH(QString, saved);
    QCOMPARE(ImportYesNoValue(text), saved);
    // And as a contact's 是否主联系人 stores it.
    m_run.targets = {QStringLiteral("姓名"), QStringLiteral("是否主联系人")};
    QVERIFY(ImportCorrManLine(m_run, fields({QStringLiteral("张三"), text})));
    QCOMPARE(value("SELECT Main FROM CorrMan WHERE Name='张三'"), saved);
}

void TestImportBuilders::noToAllSkipsTheRestThenNewNameGoesIn()
{
    m_run.targets = {QStringLiteral("名称"), QStringLiteral("电话")};
    QVERIFY(ImportCustomerLine(m_run, fields({"甲公司", "1"})));
    answer({iaNoToAll});
    QVERIFY(ImportCustomerLine(m_run, fields({" 甲公司 ", "2"})));
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(m_asked.first().texts.caption, QStringLiteral("同名客户已经存在"));
    QCOMPARE(m_asked.first().name, QStringLiteral("甲公司"));
    QVERIFY(ImportCustomerLine(m_run, fields({"甲公司", "3"})));
    QVERIFY(ImportCustomerLine(m_run, fields({"乙公司", "4"})));
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(value("SELECT group_concat(Name || ':' || Telephone, ',') FROM Customer"),
             QStringLiteral("甲公司:1,乙公司:4"));
}

void TestImportBuilders::yesToAllOnContractsInsertsWithoutAsking()
{
    m_run.targets = {QStringLiteral("主题"), QStringLiteral("客户"), QStringLiteral("金额"),
                     QStringLiteral("类型")};
    QVERIFY(ImportContractLine(m_run, fields({"年度合同", "丙公司", "12.34565", "年度"})));
    QVERIFY2(m_asked.isEmpty(), "a customer no one has is created without a question");
    answer({iaNo, iaYesToAll, iaNo});
    QVERIFY(ImportContractLine(m_run, fields({"年度合同", "丙公司", "5", "年度"})));
    QCOMPARE(m_asked.size(), 2);
    QCOMPARE(m_asked.at(0).texts.caption, QStringLiteral("合同的同名客户已经存在"));
    QCOMPARE(m_asked.at(1).texts.caption, QStringLiteral("同主题合同已经存在"));
    QVERIFY(ImportContractLine(m_run, fields({"年度合同", "丙公司", "6", "年度"})));
    QCOMPARE(m_asked.size(), 3); // the customer again, not the contract
    // Three contracts, all linked to the single customer and sharing one created type.
    QCOMPARE(value("SELECT COUNT(*) FROM Contract WHERE Subject='年度合同'"), QStringLiteral("3"));
    // The created customer holds its name only and every contract links to it.
    QCOMPARE(value("SELECT COUNT(*) FROM Customer"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(DISTINCT Customer) || ',' || MIN(Customer) FROM Contract"),
             QStringLiteral("1,") + value("SELECT ID FROM Customer WHERE Name='丙公司'"));
    QCOMPARE(value("SELECT COUNT(DISTINCT Type) FROM Contract"), QStringLiteral("1"));
    // 12.34565 comes back as 12.3457, so the stored amount is rounded to four decimals; QCOMPARE
    // compares doubles with a fuzzy tolerance.
    QCOMPARE(value("SELECT TotalMoney FROM Contract ORDER BY ID LIMIT 1").toDouble(), 12.3457);
}

// For products, 是 inserts the duplicate (model B) and 否 drops the line (model C is absent). A
// repeated name therefore asks every time unless an answer for all lines was given.
void TestImportBuilders::newNameTwiceAsksTheSecondTime()
{
    m_run.targets = {QStringLiteral("名称"), QStringLiteral("型号")};
    QVERIFY(ImportProductLine(m_run, fields({"打印机", "A"})));
    QVERIFY(m_asked.isEmpty());
    answer({iaYes});
    QVERIFY(ImportProductLine(m_run, fields({"打印机", "B"})));
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(m_asked.first().texts.sourceLabel, QStringLiteral("正在导入的产品"));
    answer({iaNo});
    QVERIFY(ImportProductLine(m_run, fields({"打印机", "C"})));
    QCOMPARE(m_asked.size(), 2);
    QCOMPARE(value("SELECT group_concat(ProductModel, ',') FROM Product"), QStringLiteral("A,B"));
}

// The first contact creates 丁公司. 全否 on the second makes it and every later contact reuse that
// customer without asking, so all three link to the one row.
void TestImportBuilders::contactsCustomerAnsweredOnceForAll()
{
    m_run.targets = {QStringLiteral("姓名"), QStringLiteral("客户")};
    QVERIFY(ImportCorrManLine(m_run, fields({"张三", "丁公司"})));
    answer({iaNoToAll});
    QVERIFY(ImportCorrManLine(m_run, fields({"李四", "丁公司"})));
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(m_asked.first().texts.caption, QStringLiteral("联系人的同名客户已经存在"));
    QVERIFY(ImportCorrManLine(m_run, fields({"王五", "丁公司"})));
    QCOMPARE(m_asked.size(), 1);
    QCOMPARE(value("SELECT COUNT(*) FROM Customer"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM CorrMan WHERE Customer=(SELECT ID FROM Customer)"),
             QStringLiteral("3"));
    // 全是 for the customer turns the other answer off and creates from now on.
    m_run.clearAnswers();
    answer({iaYesToAll});
    QVERIFY(ImportCorrManLine(m_run, fields({"赵六", "丁公司"})));
    QVERIFY(ImportCorrManLine(m_run, fields({"钱七", "丁公司"})));
    QCOMPARE(m_asked.size(), 2);
    QCOMPARE(value("SELECT COUNT(*) FROM Customer WHERE Name='丁公司'"), QStringLiteral("3"));
}

// Two stored records of the name: 否 and 全否 take the first of them, not the newest.
void TestImportBuilders::noTakesTheFirstOfTheSameName()
{
    // Two customers and two projects share a name. IDs 3 and 4 are the ones the answers must pick.
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(3, '丁公司')");
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(8, '丁公司')");
    VERIFY_EXEC("INSERT INTO Project(ID, Subject) VALUES(4, '一期')");
    VERIFY_EXEC("INSERT INTO Project(ID, Subject) VALUES(9, '一期')");
    m_run.targets = {QStringLiteral("姓名"), QStringLiteral("客户")};
    answer({iaNo});
    QVERIFY(ImportCorrManLine(m_run, fields({"张三", "丁公司"})));
    answer({iaNoToAll});
    QVERIFY(ImportCorrManLine(m_run, fields({"李四", "丁公司"})));
    QVERIFY(ImportCorrManLine(m_run, fields({"王五", "丁公司"})));
    QCOMPARE(m_asked.size(), 2);
    QCOMPARE(value("SELECT group_concat(Customer, ',') FROM CorrMan"), QStringLiteral("3,3,3"));

    m_run.clearAnswers();
    m_run.targets = {QStringLiteral("主题"), QStringLiteral("客户"), QStringLiteral("项目")};
    // Clearing drops 全否 for customers. So the contract asks about both its customer and its
    // project, and 否 on each links the first stored record. The contract itself is not asked
    // about, because its subject is new.
    answer({iaNo, iaNo});
    QVERIFY(ImportContractLine(m_run, fields({"年度合同", "丁公司", "一期"})));
    QCOMPARE(m_asked.size(), 4);
    QCOMPARE(value("SELECT Customer || ',' || Project FROM Contract"), QStringLiteral("3,4"));
    QCOMPARE(value("SELECT COUNT(*) FROM Customer"), QStringLiteral("2"));
    QCOMPARE(value("SELECT COUNT(*) FROM Project"), QStringLiteral("2"));
}

// Province rows are found by name and created once. Cities go through ProvinceCity under the
// line's own province, so 广州 gets one entry under 广东 and another with parent 0 for 丙, whose
// province field is blank.
void TestImportBuilders::provinceAndCityPerLine()
{
    m_run.targets = {QStringLiteral("名称"), QStringLiteral("省份"), QStringLiteral("城市")};
    QVERIFY(ImportCustomerLine(m_run, fields({"甲", "广东", "广州"})));
    QVERIFY(ImportCustomerLine(m_run, fields({"乙", "广东", "广州"})));
    // The province of the line before is not this line's.
    QVERIFY(ImportCustomerLine(m_run, fields({"丙", " ", "广州"})));
    const QString guangdong = value("SELECT ID FROM Province WHERE Name='广东'");
    QCOMPARE(value("SELECT COUNT(*) FROM Province WHERE Name='广东'"), QStringLiteral("1"));
    QCOMPARE(value("SELECT group_concat(Parent, ',') FROM ProvinceCity JOIN City ON City.ID=Child "
                   "WHERE City.Name='广州'"),
             guangdong + QStringLiteral(",0"));
    QCOMPARE(value("SELECT COUNT(DISTINCT City) FROM Customer WHERE Name IN ('甲','乙')"),
             QStringLiteral("1"));
    QCOMPARE(value("SELECT Province FROM Customer WHERE Name='甲'"), guangdong);
    QCOMPARE(value("SELECT ProvinceCity.Parent FROM Customer JOIN ProvinceCity ON "
                   "Child=Customer.City WHERE Name='丙'"),
             QStringLiteral("0"));
}

// Two fields target 电话 and two target 类型; each time the later field overwrites the earlier one,
// giving phone 2 and type 新类型.
void TestImportBuilders::laterFieldOfTheSameColumnWins()
{
    m_run.targets = {QStringLiteral("电话"), QStringLiteral("名称"), QStringLiteral("描述"),
                     QStringLiteral("电话"), QStringLiteral("类型"), QStringLiteral("类型")};
    QVERIFY(ImportCustomerLine(m_run, fields({"1", "甲", "备注", "2", "旧类型", "新类型"})));
    QCOMPARE(value("SELECT Name || ',' || Telephone || ',' || Remark || ',' || "
                   "(SELECT Name FROM CustomerType WHERE ID=Customer.Type) FROM Customer"),
             QStringLiteral("甲,2,备注,新类型"));
}

// With no customer field the contact stores Customer -1. A blank title and an empty department
// both store 1. The rank 经理 becomes a Rank row, and the remark keeps its surrounding blanks.
void TestImportBuilders::contactWithoutCustomerOrLookups()
{
    m_run.targets = {QStringLiteral("姓名"), QStringLiteral("称谓"), QStringLiteral("部门"),
                     QStringLiteral("职务"), QStringLiteral("描述")};
    QVERIFY(ImportCorrManLine(m_run, fields({"孙八", " ", "", "经理", "  老客户  "})));
    QCOMPARE(value("SELECT Customer || ',' || Title || ',' || Department FROM CorrMan"),
             QStringLiteral("-1,1,1"));
    QCOMPARE(value("SELECT Rank.Name FROM CorrMan JOIN Rank ON Rank.ID=CorrMan.Rank"),
             QStringLiteral("经理"));
    QCOMPARE(value("SELECT Remark FROM CorrMan"), QStringLiteral("  老客户  "));
}

// line feeds 主题, 客户, 类型, 项目, 金额 in that order. trigger names a table whose inserts are made to
// abort. insideBatch wraps the lines in the caller's SqlTransaction. reason is a substring
// expected in failureReason.
void TestImportBuilders::failingLineLeavesNothing_data()
{
    QTest::addColumn<QStringList>("line");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("insideBatch");
    QTest::addColumn<QString>("reason");
    const QStringList badMoney{"坏合同", "新客户", "新类型", "新项目", "1.2.3"};
    QTest::newRow("amount no column takes")
        << badMoney << QString() << false
        << "无法保存记录：“1.2.3”不是字段“TotalMoney”能接受的值。";
    QTest::newRow("amount, inside the caller's batch")
        << badMoney << QString() << true << "“1.2.3”";
    QTest::newRow("referenced project refused")
        << QStringList{"坏合同", "新客户", "新类型", "新项目", "1"} << "Project" << false
        << "无法保存项目“新项目”：refused";
    QTest::newRow("lookup refused") << QStringList{"坏合同", "新客户", "新类型", "新项目", "1"}
                                    << "ContractType" << true << "无法保存类型“新类型”：refused";
}

// The good line commits first. The bad line then creates a new customer, type and project before
// it fails. The snapshot of four row counts must be unchanged, so everything the failed line wrote
// is undone, while the caller's open batch stays usable and commits the good line.
void TestImportBuilders::failingLineLeavesNothing()
{
    QFETCH(QStringList, line);
    QFETCH(QString, trigger);
    QFETCH(bool, insideBatch);
    QFETCH(QString, reason);
    m_run.targets = {QStringLiteral("主题"), QStringLiteral("客户"), QStringLiteral("类型"),
                     QStringLiteral("项目"), QStringLiteral("金额")};
    const QString snapshot = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM Customer) || (SELECT COUNT(*) FROM Contract) || "
        "(SELECT COUNT(*) FROM ContractType) || (SELECT COUNT(*) FROM Project)");
    {
        // Left null when the row does not ask for a batch, so the builders run with no outer
        // transaction.
        std::unique_ptr<SqlTransaction> batch;
        if (insideBatch)
            batch = std::make_unique<SqlTransaction>(dmeDatabase->ADOConnection1());
        QVERIFY(ImportContractLine(m_run, fields({"好合同", "老客户", "老类型", " ", "1"})));
        // A temporary trigger that raises ABORT with the message "refused" makes every insert into
        // the named table fail, and the builder reports that message in its reason.
        if (!trigger.isEmpty())
            VERIFY_EXEC(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON %1 BEGIN "
                                       "SELECT RAISE(ABORT, 'refused'); END")
                            .arg(trigger));
        const QString before = value(snapshot);
        QVERIFY(!ImportContractLine(m_run, fields(line)));
        QVERIFY2(m_run.failureReason.contains(reason), qPrintable(m_run.failureReason));
        QCOMPARE(value(snapshot), before);
        // The commit must still succeed after the failed line, which shows its rollback did not
        // end the outer transaction.
        if (batch)
            QVERIFY(batch->commit());
    }
    // The line before stays.
    QCOMPARE(value("SELECT COUNT(*) FROM Contract WHERE Subject='好合同'"), QStringLiteral("1"));
    // The new customer the failed line created is gone, inside a batch or not.
    QCOMPARE(value("SELECT COUNT(*) FROM Customer WHERE Name='新客户'"), QStringLiteral("0"));
}

void TestImportBuilders::cancelStopsAndLeavesTheLine()
{
    m_run.targets = {QStringLiteral("主题"), QStringLiteral("项目")};
    // Creates project 项目甲 and contract 合同, both new, so nothing is asked.
    QVERIFY(ImportContractLine(m_run, fields({"合同", "项目甲"})));
    // A line without any imported field is skipped and asks nothing.
    QVERIFY(ImportContractLine(m_run, fields({" ", " "})));
    QVERIFY(m_asked.isEmpty());
    // 取消 on the contract after the project was answered: the line's new project is not kept.
    answer({iaYes, iaCancel});
    QVERIFY(!ImportContractLine(m_run, fields({"合同", "项目甲"})));
    QCOMPARE(m_run.failureReason, QStringLiteral("使用者放弃导入"));
    QCOMPARE(m_asked.size(), 2);
    QCOMPARE(m_asked.first().texts.caption, QStringLiteral("合同的同主题项目已经存在"));
    QCOMPARE(value("SELECT COUNT(*) FROM Project"), QStringLiteral("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM Contract"), QStringLiteral("1"));
}

// Runs without widgets; the prompt here is only the scripted lambda.
QTEST_GUILESS_MAIN(TestImportBuilders)
#include "tst_importbuilders.moc"
