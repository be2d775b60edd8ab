/*
 * Tests the shared customer-link and category queries against a fixture database that is seeded
 * afresh for each test function and row. init() inserts two customers, four contacts (one with no
 * customer), a project, a contract, two product types and one product of type 1. cleanup() ends
 * the fixture, so every row starts from that same seed. customerLinks checks both directions: the
 * IDs linked to a customer, and the customer owning one record, which is -1 when there is none.
 * deleteCategoryRow checks that only an unused category is deleted, and that unknown table or key
 * names are refused with nothing changed.
 */
#include "data/CommonQueries.h"
#include "data/DataModule.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QtTest>

// Needed so CustomerLink can serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(CustomerLink)

class TestCommonQueries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void customerLinks_data();
    void customerLinks();
    void deleteCategoryRow_data();
    void deleteCategoryRow();

private:
    // One fixture reused by every test; init() begins it and cleanup() ends it around each row.
    TestFixture m_fixture;
};

void TestCommonQueries::init()
{
    QVERIFY(m_fixture.begin());
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲'), (2, '乙')");
    // Contact 7 has a NULL customer, so looking up its owner gives -1, as the
    // contact-without-customer row expects.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer) VALUES(4, '张三', 1), "
                "(5, '李四', 2), (6, '王五', 1), (7, '赵六', NULL)");
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Customer) VALUES(3, '项目', 2)");
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Customer) VALUES(8, '合同', 1)");
    VERIFY_EXEC("INSERT INTO ProductType(ID, Name) VALUES(1, '电器'), (2, '家具')");
    // Product 1 uses type 1, which makes type 1 the category in use and type 2 the unused one.
    VERIFY_EXEC("INSERT INTO Product(ProductID, ProductType, ProductName) VALUES(1, 1, '电视')");
}

void TestCommonQueries::cleanup()
{
    m_fixture.end();
}

void TestCommonQueries::customerLinks_data()
{
    QTest::addColumn<CustomerLink>("link");
    QTest::addColumn<int>("customer");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("owner");
    // Customer 1 owns contacts 4 and 6, listed in ID order; contact 5 belongs to customer 2.
    QTest::newRow("contacts") << CustomerLink::CorrMan << 1 << QList<int>{4, 6} << 5 << 2;
    QTest::newRow("contact without customer")
        << CustomerLink::CorrMan << 3 << QList<int>{} << 7 << -1;
    QTest::newRow("projects") << CustomerLink::Project << 2 << QList<int>{3} << 3 << 2;
    QTest::newRow("contracts") << CustomerLink::Contract << 1 << QList<int>{8} << 8 << 1;
    // Record 99 does not exist, yet the owner lookup still succeeds and reports -1 instead of
    // failing.
    QTest::newRow("no such record") << CustomerLink::Contract << 2 << QList<int>{} << 99 << -1;
}

void TestCommonQueries::customerLinks()
{
    QFETCH(CustomerLink, link);
    QFETCH(int, customer);
    QFETCH(QList<int>, ids);
    QFETCH(int, record);
    QFETCH(int, owner);
    QList<int> read;
    const Result loaded = LoadCustomerLinkIDs(link, customer, &read);
    QVERIFY2(loaded, qPrintable(loaded.error()));
    QCOMPARE(read, ids);
    // Starts at 0, which is neither -1 nor any owner ID, so an untouched output cannot match the
    // expected value.
    int found = 0;
    const Result owned = LoadOwnerCustomer(link, record, &found);
    QVERIFY2(owned, qPrintable(owned.error()));
    QCOMPARE(found, owner);
}

void TestCommonQueries::deleteCategoryRow_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("error"); // empty: deleted
    QTest::addColumn<int>("left");
    QTest::newRow("unused") << "ProductType"
                            << "ID" << 2 << QString() << 1;
    // Table and column names are matched regardless of case.
    QTest::newRow("names in another case") << "producttype"
                                           << "id" << 2 << QString() << 1;
    QTest::newRow("in use") << "ProductType"
                            << "ID" << 1 << CategoryInUseText << 2;
    // A table name carrying extra SQL is refused with the fixed error, and ProductType keeps both
    // of its rows.
    QTest::newRow("unknown table") << "ProductType; DROP TABLE Product"
                                   << "ID" << 2 << "无法删除分类：没有分类表 " << 2;
    QTest::newRow("unknown key") << "ProductType"
                                 << "ID=ID OR 1" << 2 << "无法删除分类：分类表没有列 " << 2;
}

void TestCommonQueries::deleteCategoryRow()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(int, id);
    QFETCH(QString, error);
    QFETCH(int, left);
    const Result deleted = DeleteCategoryRow(dmeDatabase->ADOConnection1(), table, key, id);
    // Error rows compare only the start of the message, because more text follows the fixed part.
    if (error.isEmpty())
        QVERIFY2(deleted, qPrintable(deleted.error()));
    else
        QVERIFY(!deleted && deleted.error().startsWith(error));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM ProductType")), left);
    // The single Product row survives every row, including the one whose table name carries DROP
    // TABLE.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Product")), 1);
}

QTEST_GUILESS_MAIN(TestCommonQueries)
#include "tst_commonqueries.moc"
