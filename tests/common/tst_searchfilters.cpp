/*
 * Tests the builders of SQL fragments for search dialogs and the helpers that fill linked
 * customer, contact, project and contract combo boxes. Each builder returns a BoundQuery whose
 * text holds only ? placeholders, while its bound values carry what the user typed or picked. The
 * matching helper runs such a fragment against the fixture's database as a prepared statement, so
 * the tests check both the exact SQL and the rows it selects. The combo tests insert rows first,
 * then compare item texts, their order and the current index. Every test starts a fresh fixture in
 * init and ends it in cleanup.
 */
#include "common/RelatedCombos.h"
#include "common/SearchFilters.h"

#include "data/SharedTypes.h"

#include "platform/DateTimeText.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QtTest>

class TestSearchFilters : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void textFilters_data();
    void textFilters();
    void comboFilter_data();
    void comboFilter();
    void dateRange_data();
    void dateRange();
    void joinedFilters_data();
    void joinedFilters();
    void relatedCombosTwice();
    void relatedCombosSelectOwnKind_data();
    void relatedCombosSelectOwnKind();
    void relatedCombosPersonalContact();

private:
    // IDs, in ascending order, of the rows in a table that a fragment selects, with the values
    // bound to its placeholders in order.
    QList<int> matching(const QString &table, const QString &condition,
                        const QVariantList &values = {});
    // Item texts in index order, so that a whole combo can be compared in one check.
    static QStringList texts(const QComboBox &combo);
    TestFixture m_fixture;
};

void TestSearchFilters::init()
{
    QVERIFY(m_fixture.begin());
}

void TestSearchFilters::cleanup()
{
    m_fixture.end();
}

// For an empty condition no WHERE is added and the whole table is listed; for table Customer and
// condition "(Customer.Name LIKE ?)" the statement is "SELECT ID FROM Customer WHERE
// (Customer.Name LIKE ?) ORDER BY ID".
QList<int> TestSearchFilters::matching(const QString &table, const QString &condition,
                                       const QVariantList &values)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    const QString sql = QStringLiteral("SELECT ID FROM %1%2 ORDER BY ID")
                            .arg(table, condition.isEmpty() ? QString() : " WHERE " + condition);
    // A failed prepare or exec yields the single entry -1, which no expected list holds, so a
    // broken fragment shows up as a mismatch rather than as an empty result.
    if (!query.prepare(sql))
        return {-1};
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return {-1};
    QList<int> ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

QStringList TestSearchFilters::texts(const QComboBox &combo)
{
    QStringList result;
    for (int i = 0; i < combo.count(); ++i)
        result.append(combo.itemText(i));
    return result;
}

void TestSearchFilters::textFilters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wildcard");
    QTest::addColumn<bool>("searchable");
    QTest::addColumn<QList<int>>("customers");
    // A % wildcard wraps the text for a part match and an empty one asks for the whole value; for
    // example the one-character row with % binds that character between two % signs and matches
    // customers 1 and 2.
    QTest::newRow("empty text") << ""
                                << "%" << true << QList<int>({1, 2, 3, 4});
    QTest::newRow("part of a name") << "京"
                                    << "%" << true << QList<int>({1, 2});
    QTest::newRow("whole-word match") << "北京"
                                      << "" << true << QList<int>({1});
    // The quote and the text that would close the statement are bound as plain values, so they
    // only match a name that contains them: customer 3 for the quote, none for the other.
    QTest::newRow("a quote stays inside the value") << "O'Brien"
                                                    << "%" << true << QList<int>({3});
    QTest::newRow("typed text cannot end the statement") << "x') OR ('1'='1"
                                                         << "%" << true << QList<int>();
    // The underscore keeps its LIKE meaning of any single character, so the two-character names of
    // customers 1 and 2 still match.
    QTest::newRow("pattern characters keep their meaning") << "_京"
                                                           << "%" << true << QList<int>({1, 2});
    // A lone surrogate makes the text unsearchable, with or without the text that would close the
    // statement after it; a whole surrogate pair is searchable but no name holds it.
    const QString loneSurrogate(QChar(0xD800));
    QTest::newRow("lone surrogate before a quote") << loneSurrogate + "') OR ('1'='1"
                                                   << "%" << false << QList<int>();
    QTest::newRow("lone surrogate alone") << QString(QChar(0xDC00)) << "" << false << QList<int>();
    QTest::newRow("surrogate pair is searched") << "北京\U00020000"
                                                << "%" << true << QList<int>();
    // SQLite ends a text at a NUL; a pasted one is refused, not searched.
    QTest::newRow("pasted NUL") << QStringLiteral("上海") + QChar::Null + QStringLiteral("x") << "%"
                                << false << QList<int>();
}

void TestSearchFilters::textFilters()
{
    QFETCH(QString, text);
    QFETCH(QString, wildcard);
    QFETCH(bool, searchable);
    QFETCH(QList<int>, customers);
    // IsSearchableText is checked on its own; for unsearchable text the filters below are still
    // built and, apart from the NUL row, still run.
    QCOMPARE(IsSearchableText(text), searchable);

    // Customer 3 is written with a doubled quote in SQL and stored with a single one; each
    // Action_1 row points at the customer with its own ID, so the sub-select filter must list the
    // same IDs as the LIKE filter.
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '北京'), (2, '南京'), "
                               "(3, 'O''Brien Ltd'), (4, '上海')"));
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO Action_1(ID, Subject, Customer) VALUES(1, 'a', 1), (2, 'b', 2), "
        "(3, 'c', 3), (4, 'd', 4)"));

    // The typed text is only among the values.
    const BoundQuery boundLike = BoundLikeFilter(text, wildcard, QStringLiteral("Customer.Name"));
    const BoundQuery boundSubSelect =
        BoundSubSelectFilter(text, wildcard, QStringLiteral("Action_1.Customer"),
                             QStringLiteral("Customer"), QStringLiteral("Name"));
    // Empty text gives an empty BoundQuery from both builders, and matching with its empty text
    // adds no WHERE, so all four customers are listed.
    if (text.isEmpty()) {
        QVERIFY(boundLike.isEmpty() && boundSubSelect.isEmpty());
        QCOMPARE(matching(QStringLiteral("Customer"), boundLike.sql), customers);
        return;
    }
    QCOMPARE(boundLike.sql, QString("(Customer.Name LIKE ?)"));
    QCOMPARE(boundSubSelect.sql,
             QString("(Action_1.Customer IN (SELECT ID FROM Customer WHERE Name LIKE ?))"));
    // The sub-select's bound values are checked only through the rows they select below.
    QCOMPARE(boundLike.boundValues, QVariantList({wildcard + text + wildcard}));
    if (text.contains(QChar::Null))
        return; // SQLite ends the value at the NUL: the dialogs refuse it before any search
    QCOMPARE(matching(QStringLiteral("Customer"), boundLike.sql, boundLike.boundValues), customers);
    QCOMPARE(matching(QStringLiteral("Action_1"), boundSubSelect.sql, boundSubSelect.boundValues),
             customers);
}

void TestSearchFilters::comboFilter_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("expected");
    // The expected strings are only tested for emptiness; the real fragment is compared in its
    // placeholder form. The second item has empty text but ID 1 and still filters, while the
    // NoneID item and index -1 give no fragment.
    QTest::newRow("first entry") << 0 << "(Customer.Type=7)";
    QTest::newRow("second entry") << 1 << "(Customer.Type=1)";
    QTest::newRow("no restriction, last") << 2 << "";
    QTest::newRow("nothing selected") << -1 << "";
}

void TestSearchFilters::comboFilter()
{
    QFETCH(int, index);
    QFETCH(QString, expected);
    QComboBox combo;
    combo.addItem(QStringLiteral("代理商"), 7);
    combo.addItem(QString(), 1);
    combo.addItem(QStringLiteral("-- 不限制 --"), NoneID);
    combo.setCurrentIndex(index);
    const BoundQuery bound = BoundComboFilter(&combo, QStringLiteral("Customer.Type"));
    QCOMPARE(bound.isEmpty(), expected.isEmpty());
    if (!bound.isEmpty()) {
        QCOMPARE(bound.sql, QString("(Customer.Type=?)"));
        // The bound value is the current item's data as an int, 7 for the first item.
        QCOMPARE(bound.boundValues, QVariantList({combo.currentData().toInt()}));
    }
}

void TestSearchFilters::dateRange_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QList<int>>("listed");
    // With "d" only whole days are compared: from the 6th to the 8th lists rows 2 to 5, leaving
    // out row 1 at 23:59 on the 5th and row 6 at midnight on the 9th. The second row lists both
    // rows of the 6th although its from time is later in the day than its to time.
    const QDate day(2004, 5, 6);
    QTest::newRow("from and to at midnight")
        << DateTimeText::combine(day) << DateTimeText::combine(day.addDays(2))
        << QList<int>({2, 3, 4, 5});
    QTest::newRow("times of day are written")
        << DateTimeText::combine(day, QTime(10, 30)) << DateTimeText::combine(day, QTime(9, 0))
        << QList<int>({2, 3});
    // From and to on the 8th list only row 5, at 23:59:59 that day; from the 8th to the 6th lists
    // nothing, since no day is both on or after the 8th and on or before the 6th.
    QTest::newRow("from equal to") << DateTimeText::combine(day.addDays(2))
                                   << DateTimeText::combine(day.addDays(2)) << QList<int>({5});
    QTest::newRow("from after to")
        << DateTimeText::combine(day.addDays(2)) << DateTimeText::combine(day) << QList<int>();
}

void TestSearchFilters::dateRange()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QList<int>, listed);
    // The rows sit on the edges of the ranges above: one minute before midnight, at midnight, late
    // in a day and one second before the next day.
    VERIFY_EXEC(QStringLiteral("INSERT INTO Action_1(ID, Subject, DoDate) VALUES "
                               "(1, 'a', '2004-05-05 23:59:00'), (2, 'b', '2004-05-06 00:00:00'), "
                               "(3, 'c', '2004-05-06 23:00:00'), (4, 'd', '2004-05-07 12:00:00'), "
                               "(5, 'e', '2004-05-08 23:59:59'), (6, 'f', '2004-05-09 00:00:00')"));
    const BoundQuery bound =
        BoundDateRangeFilter(QStringLiteral("d"), QStringLiteral("Action_1.DoDate"), from, to);
    // from is bound to the first placeholder and to to the second.
    QCOMPARE(bound.sql, QString("((DateDiff('d', Action_1.DoDate, ?)<=0) AND "
                                "(DateDiff('d', Action_1.DoDate, ?)>=0))"));
    QCOMPARE(matching(QStringLiteral("Action_1"), bound.sql, bound.boundValues), listed);
}

void TestSearchFilters::joinedFilters_data()
{
    QTest::addColumn<QString>("joiner");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    // The joiner goes between kept fragments exactly as given, spaces included.
    QTest::newRow("no fragment") << ""
                                 << "SELECT ID FROM Action_1" << QVariantList();
    QTest::newRow("all at once") << " AND "
                                 << "SELECT ID FROM Action_1 WHERE (Subject LIKE ?) AND (Method=?)"
                                 << QVariantList({"%a%", 3});
    QTest::newRow("one of them") << " OR "
                                 << "SELECT ID FROM Action_1 WHERE (Subject LIKE ?) OR (Method=?)"
                                 << QVariantList({"%a%", 3});
}

void TestSearchFilters::joinedFilters()
{
    QFETCH(QString, joiner);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    // The first fragment comes from empty text and is empty, like the default BoundQuery added
    // below; JoinFilters drops both, adds WHERE only when a fragment remains, and appends the
    // bound values in fragment order. With no joiner only the empty fragment is passed, and the
    // base statement comes back unchanged.
    QList<BoundQuery> fragments{BoundLikeFilter({}, "%", "Subject")};
    if (!joiner.isEmpty())
        fragments +=
            {BoundLikeFilter("a", "%", "Subject"), BoundQuery(), BoundQuery{"(Method=?)", {3}}};
    const BoundQuery joined = JoinFilters("SELECT ID FROM Action_1", fragments, joiner);
    QCOMPARE(joined.sql, sql);
    QCOMPARE(joined.boundValues, values);
}

void TestSearchFilters::relatedCombosTwice()
{
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '北京公司'), (2, '上海公司')"));
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO CorrMan(ID, Name, Customer) VALUES(1, '张三', 1), (2, '李四', 1), "
        "(3, '王五', 2)"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO Project(ID, Subject, Customer) VALUES(1, '工程', 1)"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO Contract(ID, Subject, Customer) VALUES(1, '合同', 2)"));
    // The customer combo starts with both customers, the one to select second; each other combo
    // holds only the NoneID item.
    QComboBox customers;
    QComboBox contacts;
    QComboBox projects;
    QComboBox contracts;
    customers.addItem(QStringLiteral("上海公司"), 2);
    customers.addItem(QStringLiteral("北京公司"), 1);
    contacts.addItem(QStringLiteral("-- 选择 --"), NoneID);
    projects.addItem(QStringLiteral("-- 选择 --"), NoneID);
    contracts.addItem(QStringLiteral("-- 选择 --"), NoneID);
    QSignalSpy changes(&contacts, &QComboBox::currentIndexChanged);

    // The two passes must end the same, so a fill does not add to the items left by the one
    // before.
    for (int pass = 0; pass < 2; ++pass) {
        FillRelatedCombos(1, &customers, &contacts, &projects, &contracts);
        // After the fill customer 1 is first and current.
        QCOMPARE(texts(customers), QStringList({"北京公司", "上海公司"}));
        QCOMPARE(customers.currentIndex(), 0);
        // Customer 1's two contacts come before the NoneID item, and the first contact is current.
        // Customer 1's project is listed, while contract 1 belongs to customer 2, so the contract
        // combo keeps only its NoneID item, which is current.
        QCOMPARE(texts(contacts), QStringList({"李四", "张三", "-- 选择 --"}));
        QCOMPARE(contacts.currentIndex(), 0);
        QCOMPARE(texts(projects), QStringList({"工程", "-- 选择 --"}));
        QCOMPARE(texts(contracts), QStringList({"-- 选择 --"}));
        QCOMPARE(contracts.currentIndex(), 0);
    }
    // Like a program setting an item index, nothing reaches the change handlers.
    QCOMPARE(changes.count(), 0);

    // Missing combos are skipped, a negative customer does nothing.
    FillRelatedCombos(2, nullptr, &contacts, nullptr, nullptr);
    // Customer 2's one contact is added at the front, and the items already there remain.
    QCOMPARE(texts(contacts), QStringList({"王五", "李四", "张三", "-- 选择 --"}));
    FillRelatedCombos(-1, &customers, &contacts, &projects, &contracts);
    // The customer combo still holds its two items, so customer -1 left it as it was.
    QCOMPARE(customers.count(), 2);
}

void TestSearchFilters::relatedCombosSelectOwnKind_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("contact");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("contract");
    // Each row starts from record 5 of one kind; that kind's combo shows record 5, and the
    // expected names show the other two combos on their ID 6 records.
    QTest::newRow("from a contact") << "CorrMan"
                                    << "张三"
                                    << "工程二"
                                    << "合同二";
    QTest::newRow("from a project") << "Project"
                                    << "李四"
                                    << "工程"
                                    << "合同二";
    QTest::newRow("from a contract") << "Contract"
                                     << "李四"
                                     << "工程二"
                                     << "合同";
}

void TestSearchFilters::relatedCombosSelectOwnKind()
{
    QFETCH(QString, start);
    QFETCH(QString, contact);
    QFETCH(QString, project);
    QFETCH(QString, contract);
    // Contact, project and contract 5 all belong to customer 1.
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '北京公司')"));
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO CorrMan(ID, Name, Customer) VALUES(5, '张三', 1), (6, '李四', 1)"));
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO Project(ID, Subject, Customer) VALUES(5, '工程', 1), (6, '工程二', 1)"));
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO Contract(ID, Subject, Customer) VALUES(5, '合同', 1), (6, '合同二', 1)"));
    QComboBox customers;
    QComboBox contacts;
    QComboBox projects;
    QComboBox contracts;
    // Each helper takes the ID of a record of its own kind, and the check below shows the customer
    // combo set to that record's customer.
    if (start == QLatin1String("CorrMan"))
        FillRelatedCombosByCorrMan(5, &customers, &contacts, &projects, &contracts);
    else if (start == QLatin1String("Project"))
        FillRelatedCombosByProject(5, &customers, &contacts, &projects, &contracts);
    else
        FillRelatedCombosByContract(5, &customers, &contacts, &projects, &contracts);
    QCOMPARE(customers.currentText(), QStringLiteral("北京公司"));
    QCOMPARE(contacts.currentText(), contact);
    QCOMPARE(projects.currentText(), project);
    QCOMPARE(contracts.currentText(), contract);

    // A record that does not exist fills nothing.
    QComboBox untouched;
    // ID 99 matches no contact and -1 is negative; neither adds an item to the customer combo.
    FillRelatedCombosByCorrMan(99, &untouched, nullptr, nullptr, nullptr);
    FillRelatedCombosByProject(-1, &untouched, nullptr, nullptr, nullptr);
    QCOMPARE(untouched.count(), 0);
}

void TestSearchFilters::relatedCombosPersonalContact()
{
    // Contacts 1 and 2 share a Customer value that no Customer row holds; contact 3 belongs to
    // customer 4.
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO CorrMan(ID, Name, Customer) VALUES(1, '张三', 100000000), "
                       "(2, '李四', 100000000), (3, '王五', 4)"));
    QComboBox customers;
    QComboBox contacts;
    customers.addItem(QStringLiteral("北京公司"), 4);
    customers.addItem(QStringLiteral("-- 选择 --"), NoneID);
    FillRelatedCombosByCorrMan(1, &customers, &contacts, nullptr, nullptr);
    // Filling from contact 1 puts an empty-text NoneID item first in the customer combo, ahead of
    // the existing customer, and the old NoneID item is gone. The contact combo holds only the two
    // contacts that share contact 1's Customer value, with no NoneID item, and contact 1 is
    // current.
    QCOMPARE(texts(customers), QStringList({"", "北京公司"}));
    QCOMPARE(customers.itemData(0).toInt(), NoneID);
    QCOMPARE(texts(contacts), QStringList({"李四", "张三"}));
    QCOMPARE(contacts.currentText(), QStringLiteral("张三"));
}

QTEST_MAIN(TestSearchFilters)
#include "tst_searchfilters.moc"
