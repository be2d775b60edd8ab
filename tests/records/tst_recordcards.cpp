/*
 * Checks the plain-text cards built for each record kind, and the pop-up texts that wrap them,
 * against a fixture database that init seeds before every test. A card is a run of label and value
 * lines, each ending in CRLF, where CardLabel pads a word to a fixed width and adds a full-width
 * colon. Each test inserts the rows it needs, calls a card builder with an ID, and compares either
 * the whole string or the lines that matter. GetRelatedDataPromptText is checked to give a
 * bracketed heading, a blank line and then the card. It gives the heading alone when there is no
 * card for the kind or the ID, and an empty string for a kind outside the range.
 */
#include "data/RecordCards.h"
#include "data/RelatedDataText.h"

#include "data/SharedTypes.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QtTest>

// Cards and pop-up texts against a real database copy.
class TestRecordCards : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void labels_data();
    void labels();
    void customerCard();
    void corrManSex_data();
    void corrManSex();
    void links_data();
    void links();
    void missingRecordGivesLabelsOnly_data();
    void missingRecordGivesLabelsOnly();
    void contractUnpaid();
    void actionCard();
    void promptText_data();
    void promptText();
    void summarisedKindsShowTheirRecordCard_data();
    void summarisedKindsShowTheirRecordCard();

private:
    // Begun by init before each test function and row, and ended by cleanup after it, so no
    // inserted row outlives its test.
    TestFixture m_fixture;
};

// Each lookup row gets ID 2, and customer 1 points at all of them. The card must show their names,
// not the stored numbers.
void TestRecordCards::init()
{
    QVERIFY(m_fixture.begin());
    VERIFY_EXEC("INSERT INTO Trade(ID, Name) VALUES(2, '制造')");
    VERIFY_EXEC("INSERT INTO CustomerType(ID, Name) VALUES(2, '大客户')");
    VERIFY_EXEC("INSERT INTO Area(ID, Name) VALUES(2, '华北')");
    VERIFY_EXEC("INSERT INTO Province(ID, Name) VALUES(2, '河北')");
    VERIFY_EXEC("INSERT INTO City(ID, Name) VALUES(2, '石家庄')");
    // The name is stored with a space on each side, but customerCard expects it without them. Fax
    // is NULL and Remark is an empty string, so two kinds of "no value" are seeded.
    VERIFY_EXEC(
        "INSERT INTO Customer(ID, Name, Abbreviation, Type, Trade, Area, Status, Remark, "
        "Telephone, Fax, WebURL, Province, City, Address, PostalCode, Bank, Account, Taxation) "
        "VALUES(1, ' 东方公司 ', 'DF', 2, 2, 2, '有效', '', '010-1', NULL, 'www.df.cn', 2, 2, "
        "'大街1号', '050000', '工行', '123', '456')");
}

void TestRecordCards::cleanup()
{
    m_fixture.end();
}

// Every label is eight columns wide before the full-width colon: a CJK character counts two
// columns and a Latin letter one. For example, "助记码" takes 3×2=6 columns and gets two spaces,
// while "ID" takes 2 columns and gets six.
void TestRecordCards::labels_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("label");
    QTest::newRow("two characters") << "客户"
                                    << "客户    ：";
    QTest::newRow("three characters") << "助记码"
                                      << "助记码  ：";
    QTest::newRow("four characters") << "负责业务"
                                     << "负责业务：";
    QTest::newRow("latin counts one column") << "ID"
                                             << "ID      ：";
}

void TestRecordCards::labels()
{
    QFETCH(QString, word);
    QFETCH(QString, label);
    QCOMPARE(CardLabel(word), label);
}

// Comparing the whole string fixes the order of the fields as well as their values. The NULL fax
// and the empty remark both show as a single space after the colon, and the trimmed name and the
// lookup names appear in place of their IDs.
void TestRecordCards::customerCard()
{
    const QString expected = "客户    ：东方公司\r\n"
                             "助记码  ：DF\r\n"
                             "类型    ：大客户\r\n"
                             "行业    ：制造\r\n"
                             "区域    ：华北\r\n"
                             "状态    ：有效\r\n"
                             "电话    ：010-1\r\n"
                             "传真    ： \r\n"
                             "网址    ：www.df.cn\r\n"
                             "省份    ：河北\r\n"
                             "城市    ：石家庄\r\n"
                             "地址    ：大街1号\r\n"
                             "邮编    ：050000\r\n"
                             "银行    ：工行\r\n"
                             "帐号    ：123\r\n"
                             "税号    ：456\r\n"
                             "描述    ： \r\n";
    QCOMPARE(BuildCustomerCard(1), expected);
}

void TestRecordCards::corrManSex_data()
{
    // Spliced into the INSERT as an SQL literal, so "NULL" stores a real NULL, not the text.
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("line");
    // NULL and 0 both give 男, 1 gives 女, and 2 gives the single space used for an unset value.
    QTest::newRow("empty") << "NULL"
                           << "性别    ：男\r\n";
    QTest::newRow("0 male") << "0"
                            << "性别    ：男\r\n";
    QTest::newRow("1 female") << "1"
                              << "性别    ：女\r\n";
    QTest::newRow("2 not given") << "2"
                                 << "性别    ： \r\n";
}

void TestRecordCards::corrManSex()
{
    QFETCH(QString, sex);
    QFETCH(QString, line);
    VERIFY_EXEC(QString("INSERT INTO CorrMan(ID, Name, Sex, Title, Department, Rank, Customer) "
                        "VALUES(5, '王五', %1, 1, 1, 1, 1)")
                    .arg(sex));
    // Record 5 has Title, Department and Rank 1, and Customer 1, which init seeded.
    const QString card = BuildCorrManCard(5);
    // The expected line is matched together with the CRLF before it, so it cannot match the tail
    // of some other line.
    QVERIFY2(card.contains("\r\n" + line), qPrintable(card));
    // The abbreviation and the title both show as a single space, and the sex line follows them.
    QVERIFY(card.startsWith("联系人  ：王五\r\n助记码  ： \r\n称谓    ： \r\n性别    "));
    // The customer resolves to its trimmed name. The empty birthday shows nothing after the colon,
    // whereas the hobby shows a single space, so the two labels fill their gaps differently.
    QVERIFY(card.contains("\r\n客户    ：东方公司\r\n生日    ：\r\n爱好    ： \r\n"));
}

// Only customer 1 exists. The rows labelled NoneID (100000000), deleted (77) and empty link (NULL)
// all expect an empty value with no space, so a missing link blanks only its own line.
void TestRecordCards::links_data()
{
    QTest::addColumn<QString>("customer");
    QTest::addColumn<QString>("line");
    QTest::newRow("linked") << "1"
                            << "客户    ：东方公司\r\n";
    QTest::newRow("NoneID") << "100000000"
                            << "客户    ：\r\n";
    QTest::newRow("deleted customer") << "77"
                                      << "客户    ：\r\n";
    QTest::newRow("empty link") << "NULL"
                                << "客户    ：\r\n";
}

void TestRecordCards::links()
{
    QFETCH(QString, customer);
    QFETCH(QString, line);
    // CorrMan is 100000000 in every row, so the contact line is always empty. The link under test
    // is the Customer column.
    VERIFY_EXEC(
        QString("INSERT INTO Project(ID, Subject, Type, Process, Probability, Customer, CorrMan, "
                "Premoney, Status) VALUES(3, '新厂', 1, 2, 3, %1, 100000000, 1500.5, '有效')")
            .arg(customer));
    // The card shows Process 2 as 进行中, Probability 3 as 40% and Type 1 as a single space. The
    // amount 1500.5 is printed as stored.
    const QString expected = "项目    ：新厂\r\n"
                             "类型    ： \r\n"
                             "进度    ：进行中\r\n"
                             "可能性  ：40%\r\n" +
                             line +
                             "联系人  ：\r\n"
                             "预计金额：1500.5\r\n"
                             "状态    ：有效\r\n"
                             "完成结果： \r\n"
                             "描述    ： \r\n";
    QCOMPARE(BuildProjectCard(3), expected);
}

// Each row asks for record 4: a product whose ProductType is NULL, a contract ID with no row, and
// a contact whose Department 8 has no row. Every expected card has all its labels and nothing
// after any colon, not even the contact's stored name 'x'. A missing referenced row therefore
// empties the whole card, unlike the missing customer link in links.
void TestRecordCards::missingRecordGivesLabelsOnly_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expected");
    QTest::newRow("product whose type row is missing")
        << int(TRecordKind::Product)
        << "INSERT INTO Product(ProductID, ProductType, ProductName) VALUES(4, NULL, '螺丝')"
        << "产品名称：\r\n产品类型：\r\n产品型号：\r\n产品编码：\r\n产品单位：\r\n产品价格：\r\n"
           "目前库存：\r\n产品描述：\r\n";
    QTest::newRow("no such contract") << int(TRecordKind::Contract) << ""
                                      << "合同    ：\r\n代码    ：\r\n总金额  ：\r\n已付金额：\r\n"
                                         "客户    ：\r\n项目    ：\r\n未付款  ：\r\n签单日期：\r\n"
                                         "描述    ：\r\n";
    QTest::newRow("contact whose department is missing")
        << int(TRecordKind::CorrMan)
        << "INSERT INTO CorrMan(ID, Name, Department, Rank, Title) VALUES(4, 'x', 8, 1, 1)"
        << "联系人  ：\r\n助记码  ：\r\n称谓    ：\r\n性别    ：\r\n客户    ：\r\n生日    ：\r\n"
           "爱好    ：\r\n状态    ：\r\n部门    ：\r\n职位    ：\r\n负责业务：\r\n工作电话：\r\n"
           "传真    ：\r\n手机    ：\r\n电子邮件：\r\n助手    ：\r\n助手电话：\r\n家庭电话：\r\n"
           "家庭地址：\r\n描述    ：\r\n";
}

void TestRecordCards::missingRecordGivesLabelsOnly()
{
    QFETCH(int, kind);
    QFETCH(QString, setup);
    QFETCH(QString, expected);
    // The contract row gives no setup, so record 4 does not exist at all.
    if (!setup.isEmpty())
        VERIFY_EXEC(setup);
    QCOMPARE(BuildRecordCard(TRecordKind(kind), 4), expected);
}

// The unpaid line is TotalMoney minus Payed: 1000.1 − 300.3 gives 699.8, printed without
// floating-point residue. The SignDate text is printed as stored.
void TestRecordCards::contractUnpaid()
{
    VERIFY_EXEC("INSERT INTO Project(ID, Subject) VALUES(2, '扩建')");
    VERIFY_EXEC(
        "INSERT INTO Contract(ID, Subject, Code, TotalMoney, Payed, Customer, Project, SignDate, "
        "Remark) VALUES(6, '供货', 'C-6', 1000.1, 300.3, 1, 2, '2004-05-06 00:00:00', '分期')");
    const QString expected = "合同    ：供货\r\n"
                             "代码    ：C-6\r\n"
                             "总金额  ：1000.1\r\n"
                             "已付金额：300.3\r\n"
                             "客户    ：东方公司\r\n"
                             "项目    ：扩建\r\n"
                             "未付款  ：699.8\r\n"
                             "签单日期：2004-05-06 00:00:00\r\n"
                             "描述    ：分期\r\n";
    QCOMPARE(BuildContractCard(6), expected);
}

void TestRecordCards::actionCard()
{
    VERIFY_EXEC("INSERT INTO ActionImportance(ID, Name) VALUES(2, '高')");
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject) VALUES(3, '年度合同')");
    // Contact and project hold 100000000, and FinishedResult is NULL. The card shows the first two
    // as empty and the result as a single space, while Method 1 shows as 电话.
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, DoDate, Content, Importance, Method, Customer, CorrMan, "
        "Project, Contract, FinishedResult) VALUES(8, '回访', '2004-05-06 00:00:00', '电话回访', "
        "2, "
        "1, 1, 100000000, 100000000, 3, NULL)");
    const QString expected = "活动    ：回访\r\n"
                             "执行日期：2004-05-06 00:00:00\r\n"
                             "内容    ：电话回访\r\n"
                             "重要性  ：高\r\n"
                             "活动方式：电话\r\n"
                             "客户    ：东方公司\r\n"
                             "联系人  ：\r\n"
                             "项目    ：\r\n"
                             "合同    ：年度合同\r\n"
                             "完成结果： \r\n";
    QCOMPARE(BuildActionCard(8), expected);
    // The Action prompt is the heading "[ 活动 ]", a blank line, and then exactly the same card.
    QCOMPARE(GetRelatedDataPromptText(TRelatedDataKind::Action, 8), "[ 活动 ]\r\n\r\n" + expected);
}

// Kinds and IDs are plain ints cast to TRelatedDataKind. With ID 0 or NoneID only the heading is
// returned, and kind 5 has a heading but no card. Kind 20 still has a heading, while 21 and -1
// give an empty string. The product with ID 4 has no row, so its card has labels only.
void TestRecordCards::promptText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("customer") << 1 << 1 << "[ 客户 ]\r\n\r\n<card>";
    QTest::newRow("no record shown") << 1 << 0 << "[ 客户 ]\r\n";
    QTest::newRow("NoneID counts as none") << 1 << NoneID << "[ 客户 ]\r\n";
    QTest::newRow("kind without summary") << 5 << 1 << "[ 报价 ]\r\n";
    QTest::newRow("last kind") << 20 << 3 << "[ 接收发票 ]\r\n";
    QTest::newRow("product")
        << 15 << 4
        << "[ 产品 ]\r\n\r\n产品名称：\r\n产品类型：\r\n产品型号：\r\n产品编码：\r\n"
           "产品单位：\r\n产品价格：\r\n目前库存：\r\n产品描述：\r\n";
    QTest::newRow("unknown kind") << 21 << 1 << "";
    QTest::newRow("negative kind") << -1 << 1 << "";
}

void TestRecordCards::promptText()
{
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QString, expected);
    // The customer card is built here rather than in the data function. Customer 1 is inserted by
    // init, which runs before each row but not before promptText_data.
    expected.replace("<card>", BuildCustomerCard(1));
    QCOMPARE(GetRelatedDataPromptText(TRelatedDataKind(kind), id), expected);
}

// Pairs each related-data kind with the record kind whose card it shows, that card's first label,
// and the word RecordKindWord gives. For example, related kind 0 (activity) maps to record kind 4.
void TestRecordCards::summarisedKindsShowTheirRecordCard_data()
{
    QTest::addColumn<int>("relatedKind");
    QTest::addColumn<int>("recordKind");
    QTest::addColumn<QString>("firstLabel");
    QTest::addColumn<QString>("word");
    QTest::newRow("activity") << 0 << 4 << "活动    ："
                              << "活动";
    QTest::newRow("customer") << 1 << 0 << "客户    ："
                              << "客户";
    QTest::newRow("contact") << 2 << 1 << "联系人  ："
                             << "联系人";
    QTest::newRow("project") << 3 << 2 << "项目    ："
                             << "项目";
    QTest::newRow("contract") << 4 << 3 << "合同    ："
                              << "合同";
    QTest::newRow("product") << 15 << 5 << "产品名称："
                             << "产品";
}

void TestRecordCards::summarisedKindsShowTheirRecordCard()
{
    QFETCH(int, relatedKind);
    QFETCH(int, recordKind);
    QFETCH(QString, firstLabel);
    QFETCH(QString, word);
    // Only customer 1 exists as record 1, so the other kinds give labels-only cards. Those still
    // begin with their first label, which is enough for startsWith.
    const QString card = BuildRecordCard(TRecordKind(recordKind), 1);
    QVERIFY2(card.startsWith(firstLabel), qPrintable(card));
    QCOMPARE(RecordKindWord(TRecordKind(recordKind)), word);
    QVERIFY(CardKindOf(TRelatedDataKind(relatedKind)) == TRecordKind(recordKind));
    // Ties the prompt to CardKindOf, RelatedDataHeading and BuildRecordCard: the heading, a blank
    // line, and then the card of the mapped record kind.
    QCOMPARE(GetRelatedDataPromptText(TRelatedDataKind(relatedKind), 1),
             RelatedDataHeading(TRelatedDataKind(relatedKind)) + "\r\n\r\n" + card);
}

// Only strings and the database are used, so no widget application is created.
QTEST_GUILESS_MAIN(TestRecordCards)
#include "tst_recordcards.moc"
