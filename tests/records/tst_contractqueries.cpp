/*
 * Qt Test cases for the contract data functions, run against a database that the fixture opens for
 * each test. They cover line price and amount recalculation, adding payments to a contract's
 * stored paid amount, refused payments, the editor save that adds only the change in its new
 * payment, the list view queries, and deletes of contracts and product lines. Every test starts
 * from init, which begins the fixture and seeds customers 1 and 2; cleanup ends the fixture. The
 * helpers value and ids read results back through dmeDatabase->ADOConnection1(). Each data-driven
 * test pairs a _data function, which defines columns and rows, with a test that fetches those
 * columns by name.
 */
#include "records/ContractQueries.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

namespace {

// Parses a decimal literal into Money. Text that does not parse becomes a default-constructed
// Money instead of stopping the test.
Money money(const QString &text)
{
    return Money::fromText(text).value_or(Money());
}

} // namespace

class TestContractQueries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lineRules_data();
    void lineRules();
    void payments_data();
    void payments();
    void paymentRefusals();
    void editorSaveKeepsOtherPayments();
    void views_data();
    void views();
    void deleteKeepsLinesActivitiesAndAttachments();
    void lineOfTheContractAlone();

private:
    QString value(const QString &sql);
    QList<int> ids(const BoundQuery &query);
    // Its begin and end bracket every test, so each test sees only the rows it inserts plus the
    // customers from init.
    TestFixture m_fixture;
};

// If begin fails, QVERIFY fails the test before any seeding. Customers 1 and 2 must exist because
// the contract rows below refer to them.
void TestContractQueries::init()
{
    QVERIFY(m_fixture.begin());
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司')");
}

void TestContractQueries::cleanup()
{
    m_fixture.end();
}

QString TestContractQueries::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

// Appends ORDER BY ID so the IDs come back in a fixed order and compare directly with the expected
// lists. The bound values are added positionally, in the order the query lists them.
QList<int> TestContractQueries::ids(const BoundQuery &bound)
{
    QList<int> found;
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.prepare(bound.sql + " ORDER BY ID");
    for (const QVariant &v : bound.boundValues)
        query.addBindValue(v);
    // A failed exec returns {-1}. That list differs from every expected list here, so the
    // comparison fails rather than passing on an empty result.
    if (!query.exec())
        return {-1};
    while (query.next())
        found.append(query.value(0).toInt());
    return found;
}

// "-" stands for an empty optional. newAmount comes from LineAmountFor and newPrice from
// LinePriceFor, both given the same price, quantity and amount strings.
void TestContractQueries::lineRules_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("newAmount"); // after a price or quantity change; "-" none
    QTest::addColumn<QString>("newPrice");  // after an amount change; "-" none
    // 12.5 × 3 = 37.50 differs from the amount 0.00, so a new amount is returned. The price for
    // amount 0 over quantity 3 is 0.00.
    QTest::newRow("12.5 x 3") << "12.5"
                              << "3"
                              << "0.00"
                              << "37.50"
                              << "0.00";
    // An amount of 40 over quantity 3 gives 40 / 3 = 13.333…, which is shown as 13.33.
    QTest::newRow("amount 40 over 3") << "12.5"
                                      << "3"
                                      << "40"
                                      << "37.50"
                                      << "13.33";
    QTest::newRow("agreeing") << "12.5"
                              << "3"
                              << "37.50"
                              << "-"
                              << "-";
    // With quantity 0 the amount is 0.00, and no price is derived from 40 / 0.
    QTest::newRow("quantity 0") << "12.5"
                                << "0"
                                << "40"
                                << "0.00"
                                << "-";
    // Any input that does not parse yields no result from either function.
    QTest::newRow("not a number") << "abc"
                                  << "3"
                                  << "40"
                                  << "-"
                                  << "-";
    QTest::newRow("empty quantity") << "12.5"
                                    << ""
                                    << "40"
                                    << "-"
                                    << "-";
    // 2.675 rounds up to 2.68, the half going away from zero. The negative row expects -2.68 by
    // the same rule.
    QTest::newRow("half away from zero") << "2.675"
                                         << "1"
                                         << "0"
                                         << "2.68"
                                         << "0.00";
    // 1.005 and 1.00 differ by exactly 0.005, which still counts as agreeing, so neither value
    // changes.
    QTest::newRow("0.005 apart") << "1.005"
                                 << "1"
                                 << "1.00"
                                 << "-"
                                 << "-";
    // A difference of 0.0051 is past the threshold. The amount becomes 1.0051 rounded to 1.01, and
    // the price becomes 1.00 / 1 = 1.00.
    QTest::newRow("just beyond 0.005") << "1.0051"
                                       << "1"
                                       << "1.00"
                                       << "1.01"
                                       << "1.00";
    QTest::newRow("negative half") << "-2.675"
                                   << "1"
                                   << "0"
                                   << "-2.68"
                                   << "0.00";
    // A fractional quantity is accepted: 3 × 0.5 = 1.50.
    QTest::newRow("decimal quantity") << "3"
                                      << "0.5"
                                      << "0"
                                      << "1.50"
                                      << "0.00";
}

void TestContractQueries::lineRules()
{
    QFETCH(QString, price);
    QFETCH(QString, quantity);
    QFETCH(QString, amount);
    QFETCH(QString, newAmount);
    QFETCH(QString, newPrice);
    // value_or("-") turns an empty optional into the table's "-" marker.
    QCOMPARE(LineAmountFor(price, quantity, amount).value_or("-"), newAmount);
    QCOMPARE(LinePriceFor(price, quantity, amount).value_or("-"), newPrice);
}

// Each row gives the final Payed value and whether contract 1 shows up in the unpaid view against
// TotalMoney.
void TestContractQueries::payments_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("payed"); // "" stores NULL
    QTest::addColumn<QStringList>("amounts");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("owing");
    // 333.33 + 333.33 + 333.34 sums to exactly 1000, so nothing is owing. Ten payments of 0.1
    // likewise reach exactly 1.
    QTest::newRow("instalments") << "1000"
                                 << "0" << QStringList{"333.33", "333.33", "333.34"} << "1000"
                                 << false;
    QTest::newRow("ten tenths") << "1"
                                << "0" << QStringList(10, "0.1") << "1" << false;
    // A NULL Payed counts as 0, so 0 + 40 = 40, which is below 100 and therefore owing.
    QTest::newRow("empty paid counts as 0") << "100"
                                            << "" << QStringList{"40"} << "40" << true;
    // 100 + (-100) = 0, so a negative payment turns a paid contract back into an owing one.
    QTest::newRow("negative lowers") << "100"
                                     << "100" << QStringList{"-100"} << "0" << true;
    QTest::newRow("overpaid") << "100"
                              << "90" << QStringList{"20"} << "110" << false;
    // 123456789012.3455 + 0.0001 = 123456789012.3456 keeps all sixteen significant digits.
    QTest::newRow("sixteen digits kept")
        << "200000000000"
        << "123456789012.3455" << QStringList{"0.0001"} << "123456789012.3456" << true;
}

void TestContractQueries::payments()
{
    QFETCH(QString, total);
    QFETCH(QString, payed);
    QFETCH(QStringList, amounts);
    QFETCH(QString, stored);
    QFETCH(bool, owing);
    // An empty payed cell is inserted as SQL NULL, not as an empty string.
    VERIFY_EXEC(
        QString("INSERT INTO Contract(ID, Subject, Customer, TotalMoney, Payed) VALUES(1, '合同', "
                "1, %1, %2)")
            .arg(total, payed.isEmpty() ? "NULL" : payed));
    for (const QString &amount : amounts)
        QVERIFY2(AddContractPayment(1, money(amount)), qPrintable(LastDataError()));
    // Both sides go through Money::toString, so "1000" and a stored "1000.00"-style value compare
    // by amount, not by spelling.
    QCOMPARE(
        StoredMoney(value("SELECT Payed FROM Contract WHERE ID=1")).value_or(Money()).toString(),
        money(stored).toString());
    // Whether the contract is owing is read from the cvmUnpaid view with no customer filter.
    QCOMPARE(ids(ContractViewQuery(cvmUnpaid, NoneID)).contains(1), owing);
}

void TestContractQueries::paymentRefusals()
{
    VERIFY_EXEC(
        "INSERT INTO Contract(ID, Subject, Customer, TotalMoney, Payed) VALUES(1, '合同', 1, "
        "100, 'abc')");
    // A Payed value that is not a number refuses the payment and leaves the stored text "abc" as
    // it was.
    QVERIFY(!AddContractPayment(1, money("10")));
    QCOMPARE(LastDataError(), QStringLiteral("合同的已付金额不是有效的数字。"));
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1"), QString("abc"));
    // A contract deleted meanwhile (in the list, or on another machine) is named as gone.
    QVERIFY(!AddContractPayment(9, money("10")));
    QCOMPARE(LastDataError(), QStringLiteral("合同已经不存在。"));
    int gone = 9;
    // SaveContractWithPayment refuses a missing ID the same way. The COUNT of 1 shows it does not
    // insert a new row.
    QVERIFY(!SaveContractWithPayment(gone, {"Subject=合同", "Customer=1", "TotalMoney=1000"},
                                     money("10"), Money()));
    QCOMPARE(LastDataError(), QStringLiteral("合同已经不存在。"));
    QCOMPARE(value("SELECT COUNT(*) FROM Contract"), QString("1"));
    // A sum the currency column would give back changed (...0993 reads ...0992).
    VERIFY_EXEC(
        "INSERT INTO Contract(ID, Subject, Customer, TotalMoney, Payed) VALUES(2, '合同', 1, "
        "1e12, 900719925474.0992)");
    // Both AddContractPayment and SaveContractWithPayment refuse this sum.
    QVERIFY(!AddContractPayment(2, money("0.0001")));
    int id = 2;
    QVERIFY(!SaveContractWithPayment(id, {"Subject=合同", "Customer=1", "TotalMoney=1000"},
                                     money("0.0001"), Money()));
    // Neither the paid amount nor TotalMoney changes, even though the editor save also carried
    // TotalMoney=1000 in its fields.
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=2"), QString("900719925474.0992"));
    QCOMPARE(value("SELECT TotalMoney = 1e12 FROM Contract WHERE ID=2"), QString("1"));
}

// The last argument of SaveContractWithPayment is the payment this editor already saved. Only the
// difference between the new and the saved payment is added to the stored Payed value.
void TestContractQueries::editorSaveKeepsOtherPayments()
{
    VERIFY_EXEC(
        "INSERT INTO Contract(ID, Subject, Customer, TotalMoney, Payed) VALUES(1, '合同', 1, "
        "5000, 1000)");
    const QStringList fields{"Subject=合同", "Customer=1", "TotalMoney=5000"};
    const Money newPayment = money("250.5");
    int id = 1;
    // There is no previous payment yet, so 1000 + 250.5 = 1250.5.
    QVERIFY(SaveContractWithPayment(id, fields, newPayment, Money()));
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1").toDouble(), 1250.5);
    // A second save of the same editor adds nothing more.
    QVERIFY(SaveContractWithPayment(id, fields, newPayment, newPayment));
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1").toDouble(), 1250.5);
    // A payment made in the list meanwhile survives the editor's next save.
    QVERIFY(AddContractPayment(1, money("100")));
    // Payed is 1350 after the list payment. The difference 250.5 − 250.5 = 0, so the 100 from the
    // list stays: 1350.5.
    QVERIFY(SaveContractWithPayment(id, fields, newPayment, newPayment));
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1").toDouble(), 1350.5);

    // A new contract: its new payment is all it has paid; it gets an ID never given.
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Customer) VALUES(7, '旧', 1)");
    QVERIFY(DeleteContracts({7}));
    int fresh = -1;
    QVERIFY(SaveContractWithPayment(fresh, fields, money("10"), Money()));
    // ID 7 was the highest ever given and was deleted, so the next ID is 8, not 7.
    QCOMPARE(fresh, 8);
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=8").toDouble(), 10.0);

    // A failing save writes nothing and leaves the ID.
    int gone = 42;
    QVERIFY(!SaveContractWithPayment(gone, fields, newPayment, Money()));
    // On failure the in/out ID keeps the value passed in.
    QCOMPARE(gone, 42);
    // Without a Customer field and with an invalid TotalMoney the save fails. Payed stays 1350.5,
    // so the payment is not added either.
    QVERIFY(
        !SaveContractWithPayment(id, {"Subject=合同", "TotalMoney=1.2.3"}, newPayment, Money()));
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1").toDouble(), 1350.5);
}

// With the four contracts inserted in views, unpaid means Payed below TotalMoney or NULL (IDs 2
// and 4). Customer 2 owns 3 and 4, and NoneID as the customer means every customer.
void TestContractQueries::views_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("customer");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("owing") << int(cvmUnpaid) << int(NoneID) << QList<int>{2, 4};
    QTest::newRow("by customer") << int(cvmByCustomer) << 2 << QList<int>{3, 4};
    QTest::newRow("every customer") << int(cvmByCustomer) << int(NoneID) << QList<int>{1, 2, 3, 4};
    QTest::newRow("all") << int(cvmAll) << int(NoneID) << QList<int>{1, 2, 3, 4};
}

void TestContractQueries::views()
{
    QFETCH(int, mode);
    QFETCH(int, customer);
    QFETCH(QList<int>, expected);
    // Paid, partly paid, overpaid, nothing paid (empty).
    VERIFY_EXEC(
        "INSERT INTO Contract(ID, Subject, Customer, TotalMoney, Payed) VALUES"
        "(1, '付清', 1, 1000, 1000), (2, '部分', 1, 1000, 999.99), (3, '超付', 2, 1000, 1200), "
        "(4, '未付', 2, 1000, NULL)");
    QCOMPARE(ids(ContractViewQuery(mode, customer)), expected);
}

// DeleteContracts removes only the Contract row. Its product lines, its Action_1 row and the
// attachment with RelatedID 1 all remain.
void TestContractQueries::deleteKeepsLinesActivitiesAndAttachments()
{
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Customer) VALUES(1, '一期', 1), (2, '二期', 1)");
    VERIFY_EXEC(
        "INSERT INTO ContractProduct(Contract, Product, ProductName) VALUES(1, 5, '交换机'), "
        "(1, 6, '路由器'), (2, 5, '交换机')");
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, Contract, Finished, RedoMode) VALUES(1, '交付', 1, 0, "
        "0)");
    VERIFY_EXEC(
        "INSERT INTO Attachment(ID, Subject, Related, RelatedID) VALUES(1, '扫描件', 4, 1)");
    QVERIFY(DeleteContracts({1}));
    QCOMPARE(value("SELECT COUNT(*) FROM Contract"), QString("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM ContractProduct WHERE Contract=1"), QString("2"));
    QCOMPARE(value("SELECT COUNT(*) FROM Action_1 WHERE Contract=1"), QString("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM Attachment WHERE RelatedID=1"), QString("1"));

    // A line deleted by product goes alone.
    QVERIFY(DeleteContractProducts(1, {6}));
    QCOMPARE(value("SELECT GROUP_CONCAT(Contract || ':' || Product) FROM ContractProduct"),
             QString("1:5,2:5"));
}

// Line lookups are keyed on contract and product together, so product 5 on contract 2 is not
// confused with product 5 on contract 1.
void TestContractQueries::lineOfTheContractAlone()
{
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject) VALUES(1, '一号'), (2, '二号')");
    VERIFY_EXEC("INSERT INTO ContractProduct(Contract, Product, ProductName) VALUES"
                "(1, 5, '一号的交换机'), (2, 5, '二号的交换机'), (2, 6, '网线')");
    QStringList fields;
    QVERIFY(LoadContractProductFields(2, 5, &fields));
    QCOMPARE(RecordList::value(fields, "Contract"), QString("2"));
    QCOMPARE(RecordList::value(fields, "ProductName"), QString("二号的交换机"));
    // There is no line for product 6 on contract 1. The call still succeeds and leaves the reused
    // list empty.
    QVERIFY(LoadContractProductFields(1, 6, &fields));
    QVERIFY(fields.isEmpty());

    QStringList ids;
    QVERIFY(LoadContractProductIDs(2, &ids));
    // The IDs come back as strings in no fixed order, so they are sorted before comparing.
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QStringList{"5", "6"}));
}

QTEST_MAIN(TestContractQueries)
#include "tst_contractqueries.moc"
