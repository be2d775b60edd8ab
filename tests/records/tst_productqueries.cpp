/*
 * Tests the product save, load, delete, view-query and search-condition functions against a
 * database rebuilt before every test slot. init opens the fixture, creates the data module, and
 * inserts two categories and four products with IDs 3, 5, 7 and 8. cleanup destroys the module
 * before ending the fixture. Each slot calls a product function through the module's main
 * connection, then reads rows back with value, so it checks both the returned outcome and what
 * reached the tables. Each data-driven slot takes its rows from the _data slot of the same name.
 */
#include "records/ProductQueries.h"

#include "data/ResourceData.h"
#include "data/SharedTypes.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Qt Test object whose private slots run as test cases, with init and cleanup around each one.
class TestProductQueries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newProductTakesTheNextID();
    void sameName_data();
    void sameName();
    void updateWritesEmptyCodeAndUnitAsNull();
    void numbersTheColumnsCannotTake_data();
    void numbersTheColumnsCannotTake();
    void failedNextIDWritesNothing();
    void loadReadsTheCategoryName();
    void deleteKeepsTheLinks();
    void viewQueries_data();
    void viewQueries();
    void searchCondition_data();
    void searchCondition();

private:
    QString value(const QString &sql);
    // Builds a product in category 2 with a five-decimal price and a fractional stock count. Code,
    // unit and remark keep their defaults, which the save tests rely on.
    ProductData product(int id, const QString &name);

    QSqlDatabase mainDatabase() const { return m_module->ADOConnection_Main.database(); }
    TestFixture m_fixture;
    // Reset in cleanup before the fixture ends, so the module's connection is released first.
    std::unique_ptr<TDataModuleResourceData> m_module;
};

void TestProductQueries::init()
{
    QVERIFY(m_fixture.begin());
    // The module must exist and DataModuleCreate must have run before mainDatabase can give a
    // database to seed.
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    VERIFY_EXEC(mainDatabase(), "INSERT INTO ProductType(ID, Name) VALUES(1, '文具'), (2, '纺织')");
    // Product 5 has a NULL code and a single-space remark. Product 7's name holds a percent sign.
    // Product 8's doubled quote stores O'Brien. Products 3 and 8 share the price 3.5, which the
    // price search rows depend on.
    VERIFY_EXEC(
        mainDatabase(),
        "INSERT INTO Product(ProductID, ProductType, ProductName, ProductModel, ProductCode, "
        "ProductUnit, ProductPrice, ProductNumber, ProductRemark) VALUES"
        "(3, 1, '钢笔', 'G1', 'C3', '支', 3.5, 10, '金笔尖'),"
        "(5, 1, '铅笔', 'Q2', NULL, '盒', 12, 4, ' '),"
        "(7, 2, '100%棉衬衫', 'M', NULL, '件', 88.8, 1, NULL),"
        "(8, 2, 'O''Brien围巾', 'W', NULL, '条', 3.5, 2, NULL)");
}

void TestProductQueries::cleanup()
{
    // Reverse order of init: the module goes first, then the fixture.
    m_module.reset();
    m_fixture.end();
}

QString TestProductQueries::value(const QString &sql)
{
    QSqlQuery query(m_module->ADOConnection_Main.database());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

ProductData TestProductQueries::product(int id, const QString &name)
{
    ProductData data;
    data.id = id;
    data.typeID = 2;
    data.name = name;
    data.model = QStringLiteral("X9");
    data.price = QStringLiteral("12.34565");
    data.number = QStringLiteral("2.5");
    return data;
}

void TestProductQueries::newProductTakesTheNextID()
{
    // ID -1 marks a new product. The name is padded with spaces to show that saving trims it.
    ProductData data = product(-1, QStringLiteral(" 台灯 "));
    const ProductSaveOutcome saved = SaveProductData(m_module->ADOConnection_Main, &data);
    QVERIFY2(saved.ok(), qPrintable(saved.text));
    // 9 is one above the largest seeded ID, 8.
    QCOMPARE(data.id, 9);
    // Expected: the name is trimmed, 12.34565 is stored rounded to 12.3457, and the empty remark
    // is written as a single space. On insert, the empty code and unit are stored as text, not
    // NULL.
    QCOMPARE(value("SELECT ProductName || '|' || ProductType || '|' || ProductPrice || '|' || "
                   "ProductNumber || '|' || ProductRemark || '|' || typeof(ProductCode) || '|' || "
                   "typeof(ProductUnit) FROM Product WHERE ProductID=9"),
             QString("台灯|2|12.3457|2.5| |text|text"));
}

void TestProductQueries::sameName_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("stored product keeps its own name") << 3 << "钢笔" << true;
    QTest::newRow("stored product renamed to another's") << 3 << "铅笔" << false;
    QTest::newRow("new product with a stored name") << -1 << "钢笔" << false;
    // The stored name is O'Brien围巾, so refusing this row shows that the duplicate check ignores
    // letter case.
    QTest::newRow("letter case does not make a new name") << -1 << "o'brien围巾" << false;
    QTest::newRow("new product with a new name") << -1 << "墨水" << true;
}

void TestProductQueries::sameName()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    ProductData data = product(id, name);
    const ProductSaveOutcome saved = SaveProductData(m_module->ADOConnection_Main, &data);
    QCOMPARE(saved.ok(), accepted);
    if (!accepted) {
        QCOMPARE(saved.kind, ProductSaveOutcome::Refused);
        QCOMPARE(saved.field, ProductField::Name);
        QCOMPARE(saved.text, QString("已经有同名产品存在！"));
    }
    // The count rises to 5 only when a new product is accepted. Renames and refusals leave the
    // four seeded rows.
    QCOMPARE(value("SELECT COUNT(*) FROM Product"), accepted && id < 0 ? "5" : "4");
}

void TestProductQueries::updateWritesEmptyCodeAndUnitAsNull()
{
    ProductData data = product(3, QStringLiteral("钢笔"));
    // The remark is cleared yet still expected to be stored as a single space, as on insert.
    data.remark.clear();
    QVERIFY(SaveProductData(m_module->ADOConnection_Main, &data).ok());
    QCOMPARE(data.id, 3);
    // Unlike insert, update turns the empty code and unit into NULL, replacing product 3's stored
    // C3 and 支.
    QCOMPARE(value("SELECT typeof(ProductCode) || '|' || typeof(ProductUnit) || '|' || "
                   "ProductRemark || '|' || ProductPrice || '|' || ProductType FROM Product "
                   "WHERE ProductID=3"),
             QString("null|null| |12.3457|2"));
}

void TestProductQueries::numbersTheColumnsCannotTake_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("message");
    QTest::newRow("price with two points")
        << "1.2.3"
        << "1" << int(ProductField::Price) << "单价不是有效的金额，请重新填写！";
    QTest::newRow("price beyond the currency range")
        << "922337203685478"
        << "1" << int(ProductField::Price) << "单价不是有效的金额，请重新填写！";
    QTest::newRow("stock with two points")
        << "1"
        << "1.2.3" << int(ProductField::Number) << "库存数量不是有效的数字，请重新填写！";
}

void TestProductQueries::numbersTheColumnsCannotTake()
{
    QFETCH(QString, price);
    QFETCH(QString, number);
    QFETCH(int, field);
    QFETCH(QString, message);
    ProductData data = product(3, QStringLiteral("钢笔"));
    data.price = price;
    data.number = number;
    const ProductSaveOutcome saved = SaveProductData(m_module->ADOConnection_Main, &data);
    QCOMPARE(saved.kind, ProductSaveOutcome::Refused);
    QCOMPARE(int(saved.field), field);
    QCOMPARE(saved.text, message);
    // An unchanged price of 3.5 shows that a refused save writes nothing to the row.
    QCOMPARE(value("SELECT ProductPrice FROM Product WHERE ProductID=3"), QString("3.5"));
}

// Without an ID the product could never be opened again, so none is written.
void TestProductQueries::failedNextIDWritesNothing()
{
    // The trigger aborts every insert into IdHighWater, so allocating an ID fails while the
    // Product table itself stays writable.
    VERIFY_EXEC(mainDatabase(), "CREATE TRIGGER RefuseMark BEFORE INSERT ON IdHighWater "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ProductData data = product(-1, QStringLiteral("台灯"));
    const ProductSaveOutcome saved = SaveProductData(m_module->ADOConnection_Main, &data);
    QCOMPARE(saved.kind, ProductSaveOutcome::Refused);
    QCOMPARE(saved.text, QString("无法为新产品分配编号，产品没有保存，请重试......"));
    // On failure the caller's ID stays -1, so the product is still treated as new.
    QCOMPARE(data.id, -1);
    QCOMPARE(value("SELECT COUNT(*) FROM Product"), QString("4"));
}

void TestProductQueries::loadReadsTheCategoryName()
{
    ProductData data;
    // Loading takes only the ID and fills the category name from ProductType along with the
    // category ID.
    QVERIFY(LoadProductData(3, &data));
    QCOMPARE(data.typeName, QString("文具"));
    QCOMPARE(data.typeID, 1);
    QCOMPARE(QStringList({data.name, data.model, data.code, data.unit, data.price, data.number,
                          data.remark}),
             QStringList({"钢笔", "G1", "C3", "支", "3.5", "10", "金笔尖"}));
    QVERIFY(LoadProductData(5, &data));
    // Product 5's NULL code and its single-space remark both load as empty strings.
    QCOMPARE(data.code, QString());
    QCOMPARE(data.remark, QString());
    // An ID with no row makes the load return false.
    QVERIFY(!LoadProductData(99, &data));
}

void TestProductQueries::deleteKeepsTheLinks()
{
    VERIFY_EXEC(mainDatabase(),
                "INSERT INTO ContractProduct(Contract, Product, ProductName, Price, Quantity) "
                "VALUES(1, 3, '钢笔', 3.5, 2)");
    // Deleting 3 and 8 leaves 5 and 7. The contract line pointing at 3 survives with its own
    // copied name and price.
    QVERIFY(DeleteProducts(m_module->ADOConnection_Main, {3, 8}).ok());
    QCOMPARE(value("SELECT group_concat(ProductID) FROM Product"), QString("5,7"));
    QCOMPARE(value("SELECT ProductName || '|' || Price FROM ContractProduct WHERE Product=3"),
             QString("钢笔|3.5"));
    // The deleted largest ID is not given again.
    ProductData data = product(-1, QStringLiteral("台灯"));
    QVERIFY(SaveProductData(m_module->ADOConnection_Main, &data).ok());
    // The largest remaining ID is now 7, yet the new product gets 9. The next ID therefore follows
    // a kept high-water mark, not the current maximum in Product.
    QCOMPARE(data.id, 9);
}

void TestProductQueries::viewQueries_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("typeID");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    // Every expected SQL string starts with this fragment. Filters are appended as a WHERE clause
    // whose values are bound, never inlined.
    const QString select = " SELECT Product.ProductID ";
    QTest::newRow("all") << int(pvmAll) << 0 << "" << select << QVariantList();
    QTest::newRow("one category") << int(pvmByType) << 2 << ""
                                  << select + " WHERE Product.ProductType=?" << QVariantList{2};
    // A category ID of -1, meaning nothing chosen, produces no filter instead of a match on -1.
    QTest::newRow("empty category combo") << int(pvmByType) << -1 << "" << select << QVariantList();
    QTest::newRow("search") << int(pvmSearch) << 0 << "(Product.ProductName=?)"
                            << select + " WHERE (Product.ProductName=?)" << QVariantList{"x"};
    QTest::newRow("cancelled search") << int(pvmSearch) << 0 << "" << select << QVariantList();
    // A mode outside the known ones yields empty SQL and no bound values.
    QTest::newRow("unknown mode") << 4 << 0 << ""
                                  << "" << QVariantList();
}

void TestProductQueries::viewQueries()
{
    QFETCH(int, mode);
    QFETCH(int, typeID);
    QFETCH(QString, condition);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    // The search carries the condition and one bound "x" whenever the condition is non-empty. In
    // search mode those values must pass through unchanged.
    const BoundQuery search{condition, condition.isEmpty() ? QVariantList() : QVariantList{"x"}};
    const BoundQuery query = ProductViewQuery(mode, typeID, search);
    QCOMPARE(query.sql, sql);
    QCOMPARE(query.boundValues, values);
}

void TestProductQueries::searchCondition_data()
{
    QTest::addColumn<QStringList>("criteria"); // name, category, model, code, unit, price
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("anyOf");
    QTest::addColumn<QString>("condition");
    QTest::addColumn<QString>("found"); // names by ProductID, "" when the price is refused

    // Blank criteria, including a model that is only a space, build " 1=1 ", which matches all
    // four rows.
    QTest::newRow("nothing typed lists all")
        << QStringList{"", "", " ", "", "", ""} << false << false << " 1=1 "
        << "钢笔,铅笔,100%棉衬衫,O'Brien围巾";
    QTest::newRow("name contained")
        << QStringList{"笔", "", "", "", "", ""} << false << false << "(Product.ProductName LIKE ?)"
        << "钢笔,铅笔";
    QTest::newRow("name equal") << QStringList{" 钢笔 ", "", "", "", "", ""} << true << false
                                << "(Product.ProductName=?)"
                                << "钢笔";
    // The apostrophe is sent as a bound value, so no quoting is needed and only product 8 matches.
    QTest::newRow("a quote finds its row") << QStringList{"O'Brien", "", "", "", "", ""} << false
                                           << false << "(Product.ProductName LIKE ?)"
                                           << "O'Brien围巾";
    // The percent sign in the typed text matches only the product whose name contains it, not
    // every name starting with 100.
    QTest::newRow("a percent sign finds its row")
        << QStringList{"100%", "", "", "", "", ""} << false << false
        << "(Product.ProductName LIKE ?)"
        << "100%棉衬衫";
    QTest::newRow("a percent sign in an equal name")
        << QStringList{"100%棉衬衫", "", "", "", "", ""} << true << false
        << "(Product.ProductName=?)"
        << "100%棉衬衫";
    QTest::newRow("category and unit, both")
        << QStringList{"", "文具", "", "", "盒", ""} << true << false
        << "(ProductType.Name=?) and (Product.ProductUnit=?)"
        << "铅笔";
    QTest::newRow("category or unit") << QStringList{"", "文具", "", "", "件", ""} << true << true
                                      << "(ProductType.Name=?) or (Product.ProductUnit=?)"
                                      << "钢笔,铅笔,100%棉衬衫";
    QTest::newRow("model and code contained")
        << QStringList{"", "", "G", "C", "", ""} << false << false
        << "(Product.ProductModel LIKE ?) and (Product.ProductCode LIKE ?)"
        << "钢笔";
    // Without whole-word matching, the price is ignored and the condition stays " 1=1 ".
    QTest::newRow("price without whole word is no criterion")
        << QStringList{"", "", "", "", "", "3.5"} << false << false << " 1=1 "
        << "钢笔,铅笔,100%棉衬衫,O'Brien围巾";
    // 3.50004 is rounded the way prices are stored, to 3.5, so it matches products 3 and 8.
    QTest::newRow("price with whole word, rounded as stored")
        << QStringList{"", "", "", "", "", "3.50004"} << true << false << "(Product.ProductPrice=?)"
        << "钢笔,O'Brien围巾";
    QTest::newRow("price and name") << QStringList{"围巾", "", "", "", "", "3.5"} << false << false
                                    << "(Product.ProductName LIKE ?)"
                                    << "O'Brien围巾";
    // An empty condition marks rows where BuildProductCondition must return false. The found
    // column is unused for these.
    QTest::newRow("price that is no number")
        << QStringList{"", "", "", "", "", "3.5.1"} << true << false << ""
        << "";
}

void TestProductQueries::searchCondition()
{
    QFETCH(QStringList, criteria);
    QFETCH(bool, wholeWord);
    QFETCH(bool, anyOf);
    QFETCH(QString, condition);
    QFETCH(QString, found);
    const ProductSearchCriteria search{criteria[0], criteria[1], criteria[2], criteria[3],
                                       criteria[4], criteria[5], wholeWord,   anyOf};
    BoundQuery built;
    // A refused build returns before any query runs, because there is no condition to execute.
    if (condition.isEmpty()) {
        QVERIFY(!BuildProductCondition(search, &built));
        return;
    }
    QVERIFY(BuildProductCondition(search, &built));
    QCOMPARE(built.sql, condition);
    for (const QVariant &bound : built.boundValues)
        QVERIFY(!built.sql.contains(bound.toString())); // typed texts travel bound

    QSqlQuery query(m_module->ADOConnection_Main.database());
    // Joins ProductType the same way the view does, so category-name conditions resolve. Ordering
    // by ProductID gives the order of the found column.
    QVERIFY(query.prepare("SELECT ProductName FROM Product LEFT JOIN ProductType ON "
                          "ProductType.ID=Product.ProductType WHERE " +
                          built.sql + " ORDER BY ProductID"));
    // Values are bound in the order their placeholders appear in the built condition.
    for (const QVariant &bound : built.boundValues)
        query.addBindValue(bound);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    QStringList names;
    while (query.next())
        names.append(query.value(0).toString());
    QCOMPARE(names.join(','), found);
}

QTEST_GUILESS_MAIN(TestProductQueries)
#include "tst_productqueries.moc"
