/*
 * Exercises the customer query helpers against a database that the fixture opens fresh for each
 * test. It covers the view filters by recency, area, type and trade, the display join, same-name
 * lookups, deletion, status writes, the two user texts and web address handling. init seeds a few
 * Area, CustomerType and Trade rows after the fixture begins, and cleanup ends the fixture. Each
 * test adds its own Customer rows on top of that seed. The ids helper reads the single column of
 * any bound query as sorted integers, so expected lists can be written in ascending order whatever
 * order the query returns.
 */
#include "records/CustomerQueries.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/DateTimeText.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QSqlQuery>
#include <QtTest>

class TestCustomerQueries : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recentBoundary_data();
    void recentBoundary();
    void views_data();
    void views();
    void displayKeepsRowsWithMissingLookups();
    void sameName_data();
    void sameName();
    void deleteLeavesRelatedRows();
    void statusChange();
    void texts();
    void webAddress_data();
    void webAddress();

private:
    // Returns the query's only column as ascending integers, or {-1} if the values cannot be
    // loaded.
    QList<int> ids(const BoundQuery &query);
    // Opened in init and closed in cleanup, so each test function starts from the same seeded
    // database.
    TestFixture m_fixture;
};

void TestCustomerQueries::init()
{
    // The seed must be inserted only after begin succeeds. Area 2 and Trade 2 give customer 1 in
    // the display test its names, and Area 3 gives a second area for the view filters.
    QVERIFY(m_fixture.begin());
    VERIFY_EXEC("INSERT INTO Area(ID, Name) VALUES(2, '华北'), (3, '华南')");
    VERIFY_EXEC("INSERT INTO CustomerType(ID, Name) VALUES(2, '大客户')");
    VERIFY_EXEC("INSERT INTO Trade(ID, Name) VALUES(2, '制造')");
}

void TestCustomerQueries::cleanup()
{
    m_fixture.end();
}

QList<int> TestCustomerQueries::ids(const BoundQuery &bound)
{
    QStringList values;
    // A failed load yields {-1}, which can never equal an expected list of real IDs or the empty
    // list, so the comparison fails instead of passing on no rows.
    if (!LoadColumnValues(values, bound.sql, bound.boundValues))
        return {-1};
    QList<int> result;
    // Each value goes through toInt, so a non-numeric value would appear as 0.
    for (const QString &value : values)
        result.append(value.toInt());
    // Sorting removes any dependence on the order in which the query returns its rows.
    std::sort(result.begin(), result.end());
    return result;
}

void TestCustomerQueries::recentBoundary_data()
{
    QTest::addColumn<QString>("created");
    QTest::addColumn<QString>("updated");
    QTest::addColumn<bool>("recent");
    // Now is 2004-05-10 09:00; the cut-off day is 2004-05-05.
    QTest::newRow("created four days ago") << "2004-05-06 00:00:00"
                                           << "2004-05-06 00:00:00" << true;
    // An old creation time with an update on the current day still counts, so either time alone
    // can make a row recent.
    QTest::newRow("old, edited today") << "2003-01-01 10:00:00"
                                       << "2004-05-10 08:00:00" << true;
    // One second before midnight on the cut-off day is already too old, while midnight on the next
    // day (the first row) is recent, so the boundary is a whole calendar day rather than five
    // times 24 hours.
    QTest::newRow("saved five calendar days ago, late") << "2004-05-05 23:59:59"
                                                        << "2004-05-05 23:59:59" << false;
    QTest::newRow("six days ago") << "2004-05-04 12:00:00"
                                  << "2004-05-04 12:00:00" << false;
    // The literal NULL marks a missing UpdatedTime, leaving the creation time alone to decide.
    QTest::newRow("never updated, created yesterday") << "2004-05-09 12:00:00"
                                                      << "NULL" << true;
}

void TestCustomerQueries::recentBoundary()
{
    QFETCH(QString, created);
    QFETCH(QString, updated);
    QFETCH(bool, recent);
    // NULL is inserted unquoted so the column gets SQL NULL rather than the four-letter text, and
    // every other value is wrapped in single quotes as a text literal.
    const auto quoted = [](const QString &text) {
        return text == "NULL" ? text : "'" + text + "'";
    };
    VERIFY_EXEC(
        QString("INSERT INTO Customer(ID, Name, CreatedTime, UpdatedTime) VALUES(7, 'a', %1, %2)")
            .arg(quoted(created), quoted(updated)));
    // The moment is passed in explicitly, so the result does not depend on the real clock.
    const QDateTime now = DateTimeText::combine(QDate(2004, 5, 10), QTime(9, 0));
    // The recent mode is called with NoneID as the selection, and customer 7 must be the only row,
    // or no row at all.
    QCOMPARE(ids(CustomerViewQuery(cvmRecent, NoneID, now)), recent ? QList<int>{7} : QList<int>{});
}

void TestCustomerQueries::views_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QList<int>>("expected");
    // Customers 1 and 3 are in area 2, so selecting area 2 leaves out customer 2, which is in area
    // 3.
    QTest::newRow("by area") << int(cvmByArea) << 2 << QList<int>{1, 3};
    // NoneID as the selection in the area mode returns every customer rather than those of one
    // area.
    QTest::newRow("by area, all") << int(cvmByArea) << NoneID << QList<int>{1, 2, 3};
    QTest::newRow("by type") << int(cvmByType) << 2 << QList<int>{2};
    // Trade 1 belongs to customers 1 and 3; customer 2 has trade 2.
    QTest::newRow("by trade") << int(cvmByTrade) << 1 << QList<int>{1, 3};
    // The all mode ignores the selection value 0 and returns all three customers.
    QTest::newRow("all") << int(cvmAll) << 0 << QList<int>{1, 2, 3};
}

void TestCustomerQueries::views()
{
    QFETCH(int, mode);
    QFETCH(int, selected);
    QFETCH(QList<int>, expected);
    VERIFY_EXEC("INSERT INTO Customer(ID, Name, Area, Type, Trade) VALUES(1, 'a', 2, 1, 1), "
                "(2, 'b', 3, 2, 2), (3, 'c', 2, 1, 1)");
    // This is the same moment as in recentBoundary, here built by parsing text instead of
    // combining a date and a time.
    const QDateTime now = DateTimeText::parse("2004-05-10 09:00:00");
    QCOMPARE(ids(CustomerViewQuery(mode, selected, now)), expected);
}

void TestCustomerQueries::displayKeepsRowsWithMissingLookups()
{
    // Customer 2 points at area, type and trade IDs that have no rows. It must still appear, with
    // empty names, rather than be dropped by the join.
    VERIFY_EXEC(
        "INSERT INTO Customer(ID, Name, Area, Type, Trade, Status) VALUES(1, '全', 2, 2, 2, "
        "'有效'), "
        "(2, '缺', 99, 98, 97, '无效')");
    QSqlQuery query(dmeDatabase->ADOConnection1());
    // The returned SQL serves as the start of a statement: ORDER BY is appended to fix the row
    // order for the comparison.
    QVERIFY(query.exec(CustomerDisplaySQL() + " ORDER BY Customer.ID"));
    QStringList rows;
    while (query.next())
        rows.append(
            QStringList{query.value("CustomerName").toString(), query.value("TradeName").toString(),
                        query.value("TypeName").toString(), query.value("Status").toString(),
                        query.value("AreaName").toString(), query.value("ID").toString()}
                .join('|'));
    // Fields are joined with a pipe in the order name, trade, type, status, area, ID, so customer
    // 2's missing lookups show as empty fields between pipes.
    QCOMPARE(rows, QStringList({"全|制造|大客户|有效|华北|1", "缺|||无效||2"}));
}

void TestCustomerQueries::sameName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("ownID");
    QTest::addColumn<QList<int>>("others");
    // An ownID of -1 stands for a customer not yet stored, so no row is excluded from the search.
    QTest::newRow("new, name free") << "丙" << -1 << QList<int>{};
    QTest::newRow("new, name taken") << "甲" << -1 << QList<int>{1};
    // The padded lower-case name finds ACME, so the comparison ignores surrounding blanks and
    // letter case.
    QTest::newRow("new, taken, other letter case and blanks") << "  acme " << -1 << QList<int>{4};
    // A customer keeping its own name is not its own duplicate, because ownID excludes that row.
    QTest::newRow("own unchanged name") << "甲" << 1 << QList<int>{};
    QTest::newRow("rename to another's name") << "甲" << 4 << QList<int>{1};
    // Both rows named 乙 are reported, so the search returns every match and not just the first.
    QTest::newRow("rename to a name two others share") << "乙" << 1 << QList<int>{2, 3};
}

void TestCustomerQueries::sameName()
{
    QFETCH(QString, name);
    QFETCH(int, ownID);
    QFETCH(QList<int>, others);
    VERIFY_EXEC(
        "INSERT INTO Customer(ID, Name) VALUES(1, '甲'), (2, '乙'), (3, '乙'), (4, 'ACME')");
    // The list starts with -5, so the comparison also shows that the function replaces the list's
    // contents rather than appending to them.
    QList<int> found{-5};
    QVERIFY(FindSameNameCustomers(name, ownID, &found));
    std::sort(found.begin(), found.end());
    QCOMPARE(found, others);
}

void TestCustomerQueries::deleteLeavesRelatedRows()
{
    // A contact of customer 1 and a project of customer 3 refer to the customers being deleted.
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, 'a'), (2, 'b'), (3, 'c')");
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer) VALUES(1, 'x', 1)");
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Customer) VALUES(1, 'p', 3)");
    // Deleting 1 and 3 removes only Customer rows: the CorrMan and Project rows that refer to them
    // stay.
    QVERIFY(DeleteCustomers({1, 3}));
    QCOMPARE(ids({"SELECT ID FROM Customer", {}}), QList<int>{2});
    QCOMPARE(ids({"SELECT ID FROM CorrMan", {}}), QList<int>{1});
    QCOMPARE(ids({"SELECT ID FROM Project", {}}), QList<int>{1});
}

void TestCustomerQueries::statusChange()
{
    VERIFY_EXEC("INSERT INTO Customer(ID, Name, Status) VALUES(1, 'a', '有效')");
    // false stores 无效 and true stores 有效.
    QVERIFY(SetCustomerStatus(1, false));
    QCOMPARE(GetCustomerStatus(1), QString("无效"));
    QVERIFY(SetCustomerStatus(1, true));
    QCOMPARE(GetCustomerStatus(1), QString("有效"));
    // Customer 2 does not exist, so the status write reports failure instead of silently touching
    // no row.
    QVERIFY(!SetCustomerStatus(2, false));
}

void TestCustomerQueries::texts()
{
    // The status text takes the selected count first and the total second.
    QCOMPARE(CustomerStatusText(1, 12), QString("选择了 1 个客户对象（共 12 个客户对象）"));
    // The count goes into the question, and its paragraphs are separated by CRLF pairs.
    QCOMPARE(CustomerDeleteQuestion(3),
             QString("正在删除当前选中的3条客户信息，如果删除这些数据，它们将永久丢失而无法恢复。"
                     "\r\n\r\n确实要删除这些选中的客户数据吗？"));
}

void TestCustomerQueries::webAddress_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("opened");
    QTest::newRow("bare host") << " www.df.cn "
                               << "http://www.df.cn"
                               << "http://www.df.cn";
    QTest::newRow("already http") << "http://a.cn/x?y=1"
                                  << "http://a.cn/x?y=1"
                                  << "http://a.cn/x?y=1";
    QTest::newRow("prefix is case-sensitive") << "HTTP://a.cn"
                                              << "http://HTTP://a.cn"
                                              << "http://http//a.cn";
    // Text made only of blanks gives an empty field and nothing to open.
    QTest::newRow("empty") << "   "
                           << ""
                           << "";
    QTest::newRow("a file address stays a web address") << "file:///etc/passwd"
                                                        << "http://file:///etc/passwd"
                                                        << "http://file///etc/passwd";
    QTest::newRow("address without a host stays out") << "http:///etc/passwd"
                                                      << "http:///etc/passwd"
                                                      << "";
    QTest::newRow("script address stays out") << "javascript:alert(1)"
                                              << "http://javascript:alert(1)"
                                              << "";
    // A quote and an ampersand in the text leave the field prefixed, but nothing opens.
    QTest::newRow("command text stays out") << "a.cn\" & calc"
                                            << "http://a.cn\" & calc"
                                            << "";
}

void TestCustomerQueries::webAddress()
{
    QFETCH(QString, stored);
    QFETCH(QString, field);
    QFETCH(QString, opened);
    QCOMPARE(PrefixedWebAddress(stored), field);
    const QUrl url = WebAddressToOpen(stored);
    // An invalid QUrl is compared as an empty string, so rows that expect empty pass only when
    // WebAddressToOpen returns an invalid address.
    QCOMPARE(url.isValid() ? url.toString() : QString(), opened);
}

QTEST_GUILESS_MAIN(TestCustomerQueries)
#include "tst_customerqueries.moc"
