/*
 * Tests the list-view helpers. These cover text formatting by data type, the sort comparison and
 * column-click state, merging filters, filling a TListView from SQL or from IDs, the previous and
 * next buttons, moving items and the finder functions. The sort state lives in the globals
 * ListSortColumn and ListSortDirection, which every list shares. init therefore resets it before
 * each test, along with a fixed clock and a fresh fixture database. Money and comparison rows
 * assume the Chinese (China) default locale set in initTestCase, and tests that switch locale set
 * it back. The fill helpers return a Result that is true on success and carries an error text
 * otherwise.
 */
#include "common/ListHelpers.h"

#include "data/ActionRecord.h"
#include "data/SharedTypes.h"
#include "platform/Clock.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>

#include <cmath>

class TestListViews : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formatByDataType_data();
    void formatByDataType();
    void moneyInEachLocale_data();
    void moneyInEachLocale();
    void moneyFromANumber_data();
    void moneyFromANumber();
    void listCompare_data();
    void listCompare();
    void columnClickSequence();
    void resortOnlyWhenMarked();
    void mergeFilter_data();
    void mergeFilter();
    void fillFromSQL();
    void fillFromSQLError();
    void fillStopsOnStepError_data();
    void fillStopsOnStepError();
    void fillActivityRows();
    void fillByIDs();
    void storedTrueInEveryForm_data();
    void storedTrueInEveryForm();
    void updatePrevNextButtons_data();
    void updatePrevNextButtons();
    void moveItemToTop_data();
    void moveItemToTop();
    void finders();
    void fileSizeOf();

private:
    // Collects the text of the given column for every item in row order; column 0 is the caption.
    static QStringList column(const TListView &list, int column);
    // Items without an ID are reported as -1.
    static QList<int> ids(const TListView &list);
    TestFixture m_fixture;
};

namespace {

// The ID column comes first and supplies each item's ID; the next column becomes the caption.
// Inner joins drop any customer whose Trade, Type or Area has no matching row.
const QString CustomerListSQL = QStringLiteral(
    "SELECT Customer.ID AS ID, Customer.Name, Trade.Name, CustomerType.Name, Status, Area.Name, "
    "Telephone, Fax, WebURL, Address, CreatedTime, UpdatedTime FROM Customer, Trade, "
    "CustomerType, Area WHERE (Trade.ID=Customer.Trade) AND (CustomerType.ID=Customer.Type) AND "
    "(Area.ID=Customer.Area)");
// One format for each column after ID: nine text columns, then the created and updated times as
// date-time.
const TDataTypes CustomerFormats = {dtString, dtString, dtString, dtString,   dtString,  dtString,
                                    dtString, dtString, dtString, dtDateTime, dtDateTime};

// A negative id leaves the item without an ID, which ids() then reports as -1.
TListItem row(const QString &caption, const QStringList &subItems, int id = -1)
{
    TListItem item;
    item.caption = caption;
    item.subItems = subItems;
    if (id >= 0)
        item.id = id;
    return item;
}

} // namespace

void TestListViews::initTestCase()
{
    // The ¥ currency form and the pinyin order in the comparison rows depend on this locale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void TestListViews::init()
{
    // Column clicks change these globals, so each test starts from ascending order on column 0.
    ListSortDirection = 1;
    ListSortColumn = 0;
    // The activity icons depend on the current time, so the clock is fixed.
    Clock::setFixedNow(DateTimeText::combine(QDate(2004, 5, 6), QTime(12, 0)));
    QVERIFY(m_fixture.begin());
}

void TestListViews::cleanup()
{
    m_fixture.end();
}

QStringList TestListViews::column(const TListView &list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.itemCount(); ++i)
        texts.append(list.item(i).text(column));
    return texts;
}

QList<int> TestListViews::ids(const TListView &list)
{
    QList<int> result;
    for (int i = 0; i < list.itemCount(); ++i)
        result.append(list.item(i).id.value_or(-1));
    return result;
}

void TestListViews::formatByDataType_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("ok");
    QTest::newRow("boolean True") << "True" << int(dtBoolean) << "是" << true;
    QTest::newRow("boolean any case") << " TRUE " << int(dtBoolean) << "是" << true;
    QTest::newRow("boolean False") << "False" << int(dtBoolean) << "否" << true;
    // An empty boolean reads as false and counts as read.
    QTest::newRow("boolean empty") << "" << int(dtBoolean) << "否" << true;
    // Surrounding blanks are trimmed, and the date is written with two-digit year, month and day.
    QTest::newRow("date") << " 2004-05-06 10:20:30 " << int(dtDate) << "04-05-06" << true;
    QTest::newRow("time") << "2004-05-06 09:05:59" << int(dtTime) << "09:05" << true;
    QTest::newRow("time of a date") << "2004-05-06" << int(dtTime) << "00:00" << true;
    QTest::newRow("date-time") << "2004-05-06 21:20:00" << int(dtDateTime) << "04-05-06 21:20"
                               << true;
    QTest::newRow("zero date") << "1899-12-30 00:00:00" << int(dtDate) << "99-12-30" << true;
    // Text that is not a date comes back trimmed, and the read flag turns false.
    QTest::newRow("unreadable date") << " soon " << int(dtDate) << "soon" << false;
    QTest::newRow("size") << " 1024 " << int(dtSize) << "1024 字节" << true;
    QTest::newRow("money") << "1234.5" << int(dtMoney) << "¥1,234.50" << true;
    QTest::newRow("empty money is 0") << "" << int(dtMoney) << "¥0.00" << true;
    QTest::newRow("unreadable money") << "12元" << int(dtMoney) << "12元" << false;
    // Negative amounts are written in parentheses, without the minus sign.
    QTest::newRow("negative money") << "-1234567.25" << int(dtMoney) << "(¥1,234,567.25)" << true;
    // An amount below a cent rounds to zero but keeps the parentheses of a negative.
    QTest::newRow("negative below a cent") << "-0.0001" << int(dtMoney) << "(¥0.00)" << true;
    // Rounded from the decimal text: 2.675 becomes 2.68, whereas the nearest double lies just
    // below 2.675 and would give 2.67.
    QTest::newRow("money decimal, half away from zero")
        << "2.675" << int(dtMoney) << "¥2.68" << true;
    QTest::newRow("largest currency amount")
        << "922337203685477.5807" << int(dtMoney) << "¥922,337,203,685,477.58" << true;
    // Exponent notation is read, and the whole amount is written out with grouping.
    QTest::newRow("money beyond a currency column")
        << "1e20" << int(dtMoney) << "¥100,000,000,000,000,000,000.00" << true;
    QTest::newRow("string") << "  北京  " << int(dtString) << "北京" << true;
    // The ideographic space, the no-break space and the tab are trimmed like ordinary blanks.
    QTest::newRow("string in wide spaces")
        << "\u3000 北京\u00a0\t" << int(dtString) << "北京" << true;
    // A format value outside the enumeration gives empty text and still reports the text as read.
    QTest::newRow("unknown format") << "x" << 7 << "" << true;
}

void TestListViews::formatByDataType()
{
    QFETCH(QString, text);
    QFETCH(int, format);
    QFETCH(QString, expected);
    QFETCH(bool, ok);
    // Starts opposite to the expected flag, so the test proves the function set it.
    bool read = !ok;
    QCOMPARE(FormatByDataType(text, TDataType(format), &read), expected);
    QCOMPARE(read, ok);
}

// The money format is learnt from the locale: it writes what the locale writes.
void TestListViews::moneyInEachLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("German: comma, symbol after") << "de_DE";
    QTest::newRow("Indian grouping") << "hi_IN";
    QTest::newRow("Japanese: no decimals") << "ja_JP";
    QTest::newRow("Arabic digits") << "ar_EG";
    QTest::newRow("Swiss") << "de_CH";
}

void TestListViews::moneyInEachLocale()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // The guard restores the Chinese locale even when a QCOMPARE returns early.
    const auto restore =
        qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China)); });
    const QLocale current;
    for (const char *amount :
         {"0", "7.1", "-12.5", "1234.56", "-98765.4", "12345678.9", "-123456789012.34"}) {
        // Each amount must match QLocale::toCurrencyString of the same number, whatever the
        // locale's symbol, separators, grouping or decimals.
        QCOMPARE(FormatByDataType(QString::fromLatin1(amount), dtMoney),
                 current.toCurrencyString(QByteArray(amount).toDouble()));
    }
}

// A stored floating-point amount is formatted from the number: as its text would
// be, rounding included (ties at the seventh decimal, half cents, large amounts).
void TestListViews::moneyFromANumber_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative zero") << -0.0;
    QTest::newRow("tiny negative") << -0.0000001;
    QTest::newRow("cents") << 1234.56;
    QTest::newRow("half cent") << 0.005;
    QTest::newRow("negative half cent") << -2.345;
    QTest::newRow("just under half a cent") << 0.0049999;
    QTest::newRow("seventh decimal tie") << 0.0078125;
    QTest::newRow("sixth decimal rounds") << 12.3456789;
    QTest::newRow("fourteen digits") << 98765432109876.5;
    QTest::newRow("beyond the shortcut") << 1.5e17;
    QTest::newRow("not a number") << std::nan("");
}

void TestListViews::moneyFromANumber()
{
    QFETCH(double, value);
    for (const QLocale &locale :
         {QLocale(QLocale::Chinese, QLocale::China), QLocale(QStringLiteral("de_DE"))}) {
        QLocale::setDefault(locale);
        QByteArray fromNumber;
        QByteArray fromText;
        // Both the return values and the bytes written must agree between formatting the double
        // directly and formatting renderNumber's text of it.
        QCOMPARE(AppendFormattedNumber(fromNumber, value, dtMoney),
                 AppendFormatted(fromText, ColumnValues::renderNumber(value).toUtf8(), dtMoney));
        QCOMPARE(fromNumber, fromText);
    }
    // Restores the default for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void TestListViews::listCompare_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("order"); // sign in ascending order
    QTest::newRow("pinyin order") << "北京"
                                  << "上海" << -1;
    QTest::newRow("letter case folded") << "a"
                                        << "A" << 0;
    QTest::newRow("mixed case words") << "apple"
                                      << "BANANA" << -1;
    // Money is compared as text: at the first character, '1' sorts before '2', so 100.00 comes
    // before 20.00.
    QTest::newRow("money as text") << "100.00"
                                   << "20.00" << -1;
    // Dates are compared as text, so the order comes from the first differing character, in the
    // month.
    QTest::newRow("dates as text") << "04-12-01"
                                   << "04-02-28" << 1;
    QTest::newRow("ASCII before Chinese") << "zoo"
                                          << "阿" << -1;
    // A string sorts before any longer string that starts with it.
    QTest::newRow("prefix first") << "北"
                                  << "北京" << -1;
    QTest::newRow("empty first") << ""
                                 << "a" << -1;
    // A character outside the code page counts as '?', and case is folded, so 😀x equals ?X.
    QTest::newRow("outside the code page counts as ?") << "😀x"
                                                       << "?X" << 0;
}

void TestListViews::listCompare()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, order);
    const TListItem a = row(QStringLiteral("x"), {first});
    const TListItem b = row(QStringLiteral("x"), {second});
    ListSortColumn = 1;
    ListSortDirection = 1;
    // The comparison is antisymmetric, and a descending direction flips its sign.
    QCOMPARE(ListCompare(a, b), order);
    QCOMPARE(ListCompare(b, a), -order);
    ListSortDirection = -1;
    QCOMPARE(ListCompare(a, b), -order);

    // The same order in the list's own sort.
    TListView list;
    list.setColumns({QStringLiteral("A"), QStringLiteral("B")});
    list.addItem(row(QStringLiteral("2"), {second}, 2));
    list.addItem(row(QStringLiteral("1"), {first}, 1));
    ListSortDirection = 1;
    list.AlphaSort();
    // AlphaSort must order the rows exactly as ListCompare does for the same state.
    QCOMPARE(ids(list), order < 0 ? QList<int>({1, 2}) : QList<int>({2, 1}));

    // A row without the column compares equal to anything.
    ListSortColumn = 2;
    QCOMPARE(ListCompare(a, b), 0);
}

void TestListViews::columnClickSequence()
{
    TListView list;
    list.setColumns({QStringLiteral("名称"), QStringLiteral("金额"), QStringLiteral("城市")});
    list.addItem(row(QStringLiteral("b"), {QStringLiteral("20.00"), QStringLiteral("上海")}, 1));
    list.addItem(row(QStringLiteral("a"), {QStringLiteral("100.00"), QStringLiteral("北京")}, 2));
    list.addItem(row(QStringLiteral("c"), {QStringLiteral("3.00"), QStringLiteral("重庆")}, 3));

    // Each click is followed by AlphaSort, so the rows show the state the click left behind.
    const auto click = [&list](int column) {
        ListColumnClick(&list, column);
        list.AlphaSort();
    };
    click(1); // first click: descending
    QCOMPARE(ListSortDirection, -1);
    QCOMPARE(ListSortColumn, 1);
    QCOMPARE(list.columnCaption(1), QStringLiteral("金额 ▼"));
    // Descending as text: 3.00 sorts above 20.00, which sorts above 100.00.
    QCOMPARE(column(list, 1), QStringList({"3.00", "20.00", "100.00"}));

    click(1);
    QCOMPARE(list.columnCaption(1), QStringLiteral("金额 ▲"));
    QCOMPARE(column(list, 1), QStringList({"100.00", "20.00", "3.00"}));

    // Another column: the direction flips again, whatever column was clicked before.
    click(2);
    QCOMPARE(ListSortDirection, -1);
    QCOMPARE(list.columnCaption(1), QStringLiteral("金额"));
    QCOMPARE(list.columnCaption(2), QStringLiteral("城市 ▼"));
    QCOMPARE(column(list, 2), QStringList({"重庆", "上海", "北京"}));

    // The direction was -1 after the click on column 2, so this click flips it to ascending.
    click(0);
    QCOMPARE(list.columnCaption(0), QStringLiteral("名称 ▲"));
    QCOMPARE(list.columnCaption(2), QStringLiteral("城市"));
    QCOMPARE(column(list, 0), QStringList({"a", "b", "c"}));
}

void TestListViews::resortOnlyWhenMarked()
{
    TListView list;
    list.setColumns({QStringLiteral("名称")});
    list.addItem(row(QStringLiteral("b"), {}, 1));
    list.addItem(row(QStringLiteral("a"), {}, 2));
    // No caption carries a sort mark, so ResortList keeps the rows in the order they were added.
    ResortList(&list);
    QCOMPARE(ids(list), QList<int>({1, 2}));

    // A list opened later follows the state of the last click anywhere.
    TListView other;
    other.setColumns({QStringLiteral("名称")});
    // Two clicks flip the shared direction from 1 to -1 and back to 1 on column 0. The caption set
    // next marks this list, which ResortList then sorts ascending: a (ID 2) before b (ID 1).
    ListColumnClick(&other, 0);
    ListColumnClick(&other, 0);
    list.setColumnCaption(0, QStringLiteral("名称 ▲"));
    ResortList(&list);
    QCOMPARE(ids(list), QList<int>({2, 1}));
}

void TestListViews::mergeFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("merged");
    QTest::addColumn<QList<int>>("listed");
    const QString base = QStringLiteral("SELECT ID AS ID, Name FROM Customer");
    const QString baseWhere = QStringLiteral("SELECT ID AS ID, Name FROM Customer WHERE (Type=2)");
    // A filter without conditions leaves the base statement unchanged.
    QTest::newRow("filter without conditions")
        << "SELECT ID FROM Customer" << base << base << QList<int>({1, 2, 3});
    QTest::newRow("filter with empty conditions")
        << "SELECT ID FROM Customer WHERE  " << base << base << QList<int>({1, 2, 3});
    // A lower-case where is still found, and its conditions become the base's WHERE clause.
    QTest::newRow("no WHERE in base") << "select ID from Customer where (Name LIKE '%京%')" << base
                                      << base + " WHERE (Name LIKE '%京%')" << QList<int>({1, 3});
    // When the base has its own WHERE, the filter's conditions are added with AND in an extra pair
    // of parentheses.
    QTest::newRow("WHERE in base")
        << "SELECT ID FROM Customer WHERE (Name LIKE '%京%')" << baseWhere
        << baseWhere + " AND ((Name LIKE '%京%'))" << QList<int>({3});
    // The parentheses keep the OR inside the filter, so only ID 2, which also has Type 2, is
    // listed.
    QTest::newRow("OR conditions stay together")
        << "SELECT ID FROM Customer WHERE (ID=1) OR (ID=2)" << baseWhere
        << baseWhere + " AND ((ID=1) OR (ID=2))" << QList<int>({2});
}

void TestListViews::mergeFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, base);
    QFETCH(QString, merged);
    QFETCH(QList<int>, listed);
    QCOMPARE(MergeFilter(filter, base), merged);

    VERIFY_EXEC(
        QStringLiteral("INSERT INTO Customer(ID, Name, Type) VALUES(1, '北京', 1), (2, '上海', 2), "
                       "(3, '南京', 2)"));
    TListView list;
    list.setColumns({QStringLiteral("名称")});
    QVERIFY(FillListViewFiltered(filter, &list, base, {dtString}, false));
    QList<int> shown = ids(list);
    // The statements have no ORDER BY, so the IDs are sorted before they are compared.
    std::sort(shown.begin(), shown.end());
    QCOMPARE(shown, listed);
}

void TestListViews::fillFromSQL()
{
    VERIFY_EXEC(QStringLiteral("INSERT INTO Trade(ID, Name) VALUES(2, '制造')"));
    // Customer 7 has blanks around its name and a blank telephone, and customer 8 has both times.
    // Customer 9 refers to trade 99, which does not exist, so the join drops it.
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO Customer(ID, Name, Type, Trade, Area, Status, Telephone, CreatedTime, "
        "UpdatedTime) "
        "VALUES(7, ' 北京公司 ', 1, 2, 1, '有效', '  ', '2004-05-06 10:20:30', NULL), "
        "(8, '上海公司', 1, 1, 1, '无效', '021', '2003-01-02 00:00:00', '2004-01-01 08:00:00'), "
        "(9, '没有行业', 1, 99, 1, '有效', '', NULL, NULL)"));
    TListView list;
    list.setColumns({"名称", "行业", "类型", "状态", "区域", "电话", "传真", "网址", "地址",
                     "创建时间", "最后修改时间"});
    // Filling appends: the item already in the list stays first.
    list.addItem(row(QStringLiteral("kept"), {}, 1));
    QVERIFY(FillListViewFromSQL(CustomerListSQL + QStringLiteral(" ORDER BY Customer.ID"), &list,
                                CustomerFormats, false));
    QCOMPARE(ids(list), QList<int>({1, 7, 8}));
    const TListItem &first = list.item(1);
    QCOMPARE(first.caption, QStringLiteral("北京公司"));
    // The caption and sub items come back trimmed, and a NULL time shows as an empty sub item.
    QCOMPARE(first.subItems,
             QStringList({"制造", "", "有效", "", "", "", "", "", "04-05-06 10:20", ""}));
    QCOMPARE(list.item(2).subItems.constLast(), QStringLiteral("04-01-01 08:00"));

    // A record of a caption and an ID shows no sub items; a boolean reads True/False.
    TListView flags;
    VERIFY_EXEC(QStringLiteral("INSERT INTO CorrMan(ID, Name, Main) VALUES(5, '张三', 1)"));
    // ID is taken as the item's ID, which leaves only Main, formatted as a boolean, for the
    // caption.
    QVERIFY(FillListViewFromSQL(QStringLiteral("SELECT ID, Main FROM CorrMan"), &flags, {dtBoolean},
                                false));
    QCOMPARE(flags.itemCount(), 1);
    QCOMPARE(flags.item(0).caption, QStringLiteral("是"));
    QVERIFY(flags.item(0).subItems.isEmpty());
    QCOMPARE(flags.item(0).id, 5);

    // A statement of IDs alone shows each ID as the caption.
    TListView idsOnly;
    QVERIFY(
        FillListViewFromSQL(QStringLiteral("SELECT ID FROM CorrMan"), &idsOnly, {dtString}, false));
    QCOMPARE(idsOnly.itemCount(), 1);
    QCOMPARE(idsOnly.item(0).caption, QStringLiteral("5"));
    QCOMPARE(idsOnly.itemID(0), 5);

    // Bound values reach the statement in order.
    TListView bound;
    QVERIFY(
        FillListViewFromSQL(QStringLiteral("SELECT Name, ID FROM Customer WHERE Status=? AND ID>?"),
                            &bound, {dtString}, false, {QStringLiteral("有效"), 7}));
    QCOMPARE(ids(bound), QList<int>({9}));

    // Values of kinds that only the driver binds take the driver's way, with the same rows.
    TListView byText;
    TListView byDate;
    const QString since = QStringLiteral("SELECT Name, ID, Telephone, UpdatedTime FROM Customer "
                                         "WHERE CreatedTime>? ORDER BY ID");
    // Both fills must pick out customer 7 alone, whether the bound value is text or a QDate.
    // Customer 9 has a NULL CreatedTime and never matches.
    QVERIFY(FillListViewFromSQL(since, &byText, {dtString, dtString, dtDate}, false,
                                {QStringLiteral("2004-01-01")}));
    QVERIFY(FillListViewFromSQL(since, &byDate, {dtString, dtString, dtDate}, false,
                                {QDate(2004, 1, 1)}));
    QCOMPARE(ids(byText), QList<int>({7}));
    QCOMPARE(ids(byDate), ids(byText));
    QCOMPARE(byDate.item(0).subItems, byText.item(0).subItems);
    // A failing statement on the driver's path reports failure as well.
    QVERIFY(!FillListViewFromSQL(QStringLiteral("SELECT Nothing FROM Nowhere WHERE x=?"), &byDate,
                                 {dtString}, false, {QDate(2004, 1, 1)}));
}

void TestListViews::fillFromSQLError()
{
    TListView list;
    list.addItem(row(QStringLiteral("kept"), {}, 1));
    // A table that does not exist makes the fill fail.
    QVERIFY(!FillListViewFromSQL(QStringLiteral("SELECT Nothing FROM Nowhere"), &list, {dtString},
                                 false));
    // Without an ID column the fill fails.
    QVERIFY(!FillListViewFromSQL(QStringLiteral("SELECT 'x' AS Name"), &list, {dtString}, false));
    // A second statement would never run: the text is refused, and says why.
    const Result twoStatements =
        FillListViewFromSQL(QStringLiteral("SELECT Name, ID FROM Customer; DELETE FROM Customer"),
                            &list, {dtString}, false);
    QVERIFY(!twoStatements);
    QVERIFY2(twoStatements.error().contains(QStringLiteral("一次只能执行一条语句")),
             qPrintable(twoStatements.error()));
    // Failed fills leave the list as it was.
    QCOMPARE(ids(list), QList<int>({1}));
    // The shared query still serves the next fill.
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(3, 'x')"));
    QVERIFY(FillListViewFromSQL(QStringLiteral("SELECT Name, ID FROM Customer"), &list, {dtString},
                                false));
    // The new row is appended after the kept item.
    QCOMPARE(ids(list), QList<int>({1, 3}));
}

void TestListViews::fillStopsOnStepError_data()
{
    QTest::addColumn<QVariantList>("boundValues");
    QTest::newRow("read straight from SQLite") << QVariantList{0};
    QTest::newRow("read through the driver") << QVariantList{QDate(2004, 1, 1)};
}

void TestListViews::fillStopsOnStepError()
{
    // The third row cannot be computed: its step fails after two rows were read.
    QFETCH(QVariantList, boundValues);
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '甲'), (2, '乙'), (3, '丙'), "
                       "(4, '丁')"));
    TListView list;
    // For ID 3, abs of the smallest 64-bit integer makes SQLite stop with an integer overflow
    // error. The bound ? makes each data row choose its reading path.
    const Result filled = FillListViewFromSQL(
        QStringLiteral("SELECT Name, ID, CASE WHEN ID=3 THEN abs(-9223372036854775807 - 1) END "
                       "FROM Customer WHERE ? IS NOT NULL ORDER BY ID"),
        &list, {dtString, dtString}, false, boundValues);
    QVERIFY(!filled);
    QVERIFY2(filled.error().startsWith(QStringLiteral("读取列表数据时出错，列表不完整。\n")),
             qPrintable(filled.error()));
    QVERIFY2(filled.error().contains(QStringLiteral("integer overflow")),
             qPrintable(filled.error()));
    // The rows read before the failing step stay in the list.
    QCOMPARE(ids(list), QList<int>({1, 2}));
}

void TestListViews::fillActivityRows()
{
    // now is 2004-05-06 12:00
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO Action_1(ID, Subject, Method, Finished, DoDate, DoTime, WarningSpace) VALUES "
        "(1, '完成的', 1, 1, '2004-05-01 00:00:00', '1899-12-30 09:00:00', 0), "
        "(2, '过期的', 1, 0, '2004-05-06 00:00:00', '1899-12-30 11:59:00', 0), "
        "(3, '提醒中', 1, 0, '2004-05-06 00:00:00', '1899-12-30 12:10:00', 30), "
        "(4, '以后的', 1, 0, '2004-05-06 00:00:00', '1899-12-30 12:30:00', 30), "
        "(5, '记事', 7, 1, '2004-05-01 00:00:00', '1899-12-30 00:00:00', 0), "
        "(6, '提醒', 8, 0, '2004-05-01 00:00:00', '1899-12-30 00:00:00', 0)"));
    TListView list;
    // The final true turns on activity rows. The _10 columns feed each item's icon, and Subject
    // and DoDate become the caption and the one sub item.
    QVERIFY(FillListViewFromSQL(
        QStringLiteral("SELECT ID, Subject, DoDate, Method AS Method_10, Finished AS Finished_10, "
                       "DoDate AS DoDate_10, DoTime AS DoTime_10, WarningSpace AS WarningSpace_10 "
                       "FROM Action_1 ORDER BY ID"),
        &list, {dtString, dtDate}, true));
    QCOMPARE(ids(list), QList<int>({1, 2, 3, 4, 5, 6}));
    QList<int> icons;
    for (int i = 0; i < list.itemCount(); ++i) {
        icons.append(list.item(i).imageIndex);
        QCOMPARE(list.item(i).subItems.size(), 1); // the state lines are never shown
    }
    // Row 1 is finished and row 2 is due a minute before now. Row 3 is due at 12:10 with a
    // 30-minute lead, so it is already inside its lead time. Row 4 is due at 12:30, so its lead
    // starts exactly now and it still counts as later. Methods 7 and 8 give the notebook and
    // reminder icons.
    QCOMPARE(icons, QList<int>({asiFinished, asiOverdue, asiInsideLeadTime, asiLater, asiNotebook,
                                asiReminder}));
    QCOMPARE(list.item(0).subItems.first(), QStringLiteral("04-05-01"));
}

void TestListViews::fillByIDs()
{
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '北京公司')"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO Project(ID, Subject) VALUES(4, '工程')"));
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO Action_1(ID, Subject, Customer, CorrMan, Project, Contract) VALUES "
        "(10, '有客户', 1, 100000000, 4, 100000000), "
        "(11, '客户已删', 2, 100000000, 100000000, 100000000)"));
    TListView list;
    // Items follow the order of the given IDs, and an ID without a record still gets a row.
    QVERIFY(
        FillListViewByIDs(&list, {QStringLiteral("11"), QStringLiteral("99"), QStringLiteral("10")},
                          QStringLiteral("SELECT ID, Subject, Customer, CorrMan, Project, Contract "
                                         "FROM Action_1 WHERE ID=:ID"),
                          {dtString, dtString, dtString, dtString, dtString}, false));
    QCOMPARE(ids(list), QList<int>({11, 99, 10}));
    QCOMPARE(list.item(0).caption, QStringLiteral("客户已删"));
    // Customer 2 does not exist, so its sub item is empty. The large reference values in CorrMan,
    // Project and Contract show as 没有.
    QCOMPARE(list.item(0).subItems, QStringList({"", "没有", "没有", "没有"}));
    // A record that is gone shows its ID alone.
    QCOMPARE(list.item(1).caption, QStringLiteral("99"));
    QVERIFY(list.item(1).subItems.isEmpty());
    QCOMPARE(list.item(2).subItems, QStringList({"北京公司", "没有", "工程", "没有"}));

    // A statement that fails for one ID stops the fill there, with the error.
    TListView failing;
    const Result filled = FillListViewByIDs(
        &failing, {QStringLiteral("11"), QStringLiteral("10")},
        QStringLiteral("SELECT ID, Subject, CASE WHEN ID=10 THEN abs(-9223372036854775807 - 1) "
                       "END FROM Action_1 WHERE ID=:ID"),
        {dtString, dtString}, false);
    QVERIFY(!filled);
    QVERIFY(filled.error().contains(QStringLiteral("integer overflow")));
    // The fill stops at the failing ID, after the rows already added.
    QCOMPARE(ids(failing), QList<int>({11}));
}

void TestListViews::storedTrueInEveryForm_data()
{
    QTest::addColumn<int>("fill"); // 0 straight from SQLite, 1 through the driver, 2 by IDs
    QTest::newRow("read straight from SQLite") << 0;
    QTest::newRow("read through the driver") << 1;
    QTest::newRow("read by IDs") << 2;
}

// Jet stored true as -1, and older data keeps it: any value but 0 is true.
void TestListViews::storedTrueInEveryForm()
{
    QFETCH(int, fill);
    VERIFY_EXEC(QStringLiteral(
        "INSERT INTO CorrMan(ID, Name, Main) VALUES(1, '一', 1), (2, '负一', -1), (3, '零', 0)"));
    TListView list;
    const TDataTypes formats{dtString, dtBoolean};
    if (fill == 2) {
        QVERIFY(FillListViewByIDs(&list, {"1", "2", "3"},
                                  QStringLiteral("SELECT Name, Main FROM CorrMan WHERE ID=:ID"),
                                  formats, false));
    } else {
        // A date is bound only by the driver.
        const QVariantList bound = fill == 1 ? QVariantList{QDate(2004, 1, 1)} : QVariantList{0};
        QVERIFY(FillListViewFromSQL(
            QStringLiteral("SELECT Name, Main, ID FROM CorrMan WHERE ? IS NOT NULL ORDER BY ID"),
            &list, formats, false, bound));
    }
    QCOMPARE(ids(list), QList<int>({1, 2, 3}));
    // -1 reads as 是 in all three fill paths, like 1; only 0 reads as 否.
    QCOMPARE(column(list, 1), QStringList({"是", "是", "否"}));
}

void TestListViews::updatePrevNextButtons_data()
{
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("prev");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("selected"); // row selected afterwards, -1: selection unchanged
    QTest::newRow("first") << QList<int>({10, 20, 30}) << 10 << false << true << 0;
    QTest::newRow("middle") << QList<int>({10, 20, 30}) << 20 << true << true << 1;
    QTest::newRow("last") << QList<int>({10, 20, 30}) << 30 << true << false << 2;
    QTest::newRow("single row") << QList<int>({10}) << 10 << false << false << 0;
    QTest::newRow("not listed") << QList<int>({10, 20, 30}) << 99 << false << false << -1;
    QTest::newRow("new record") << QList<int>({10, 20, 30}) << -1 << false << false << -1;
    // With a repeated ID, the first match is selected, and both neighbours exist.
    QTest::newRow("first of repeated ID") << QList<int>({10, 20, 20}) << 20 << true << true << 1;
}

void TestListViews::updatePrevNextButtons()
{
    QFETCH(QList<int>, rows);
    QFETCH(int, id);
    QFETCH(bool, prev);
    QFETCH(bool, next);
    QFETCH(int, selected);
    TListView list;
    list.setColumns({QStringLiteral("名称")});
    for (int rowID : rows)
        list.addItem(row(QString::number(rowID), {}, rowID));
    // The last row is selected beforehand, so an unchanged selection can be told apart.
    list.setItemSelected(rows.size() - 1, true);
    QPushButton nextButton;
    QPushButton prevButton;
    UpdatePrevNextButtons(&list, &nextButton, &prevButton, id);
    QCOMPARE(prevButton.isEnabled(), prev);
    QCOMPARE(nextButton.isEnabled(), next);
    QCOMPARE(list.selectedRows(), QList<int>({selected >= 0 ? selected : int(rows.size()) - 1}));

    // Without the list window both stay disabled.
    nextButton.setEnabled(true);
    // With no list, both buttons are disabled, even one that was enabled before.
    UpdatePrevNextButtons(nullptr, &nextButton, &prevButton, id);
    QVERIFY(!nextButton.isEnabled());
}

void TestListViews::moveItemToTop_data()
{
    QTest::addColumn<bool>("sameList");
    QTest::newRow("within one list") << true;
    QTest::newRow("to another list") << false;
}

void TestListViews::moveItemToTop()
{
    QFETCH(bool, sameList);
    TListView source;
    TListView other;
    TListView &target = sameList ? source : other;
    source.addItem(row(QStringLiteral("a"), {}, 1));
    TListItem moved = row(QStringLiteral("b"), {QStringLiteral("x"), QStringLiteral("y")}, 2);
    moved.imageIndex = 3;
    source.addItem(moved);
    target.addItem(row(QStringLiteral("t"), {}, 9));

    // Moves source row 1 (b, ID 2) to the top of the target. Within one list this gives 2, 1, 9;
    // across lists the source keeps only 1.
    QVERIFY(MoveItemToTop(&target, &source, 1));
    QCOMPARE(target.item(0).caption, QStringLiteral("b"));
    QCOMPARE(target.item(0).subItems, moved.subItems);
    // The image index and sub items travel with the moved item.
    QCOMPARE(target.item(0).imageIndex, 3);
    QCOMPARE(target.item(0).id, 2);
    QCOMPARE(FindItemIndexByID(2, &source), sameList ? 0 : -1);
    QCOMPARE(ids(source), sameList ? QList<int>({2, 1, 9}) : QList<int>({1}));

    // An index past the end and a null target both fail and leave the lists unchanged.
    QVERIFY(!MoveItemToTop(&target, &source, 5));
    QVERIFY(!MoveItemToTop(nullptr, &source, 0));
    QCOMPARE(source.itemCount(), sameList ? 3 : 1);
}

void TestListViews::finders()
{
    const QStringList strings = {"北京", "abc", "ABC", "abc"};
    // The match is case-sensitive and returns the first exact match.
    QCOMPARE(FindTextIndex(QStringLiteral("ABC"), strings), 2);
    QCOMPARE(FindTextIndex(QStringLiteral("abc"), strings), 1);
    QCOMPARE(FindTextIndex(QStringLiteral("Abc"), strings), -1);

    QComboBox combo;
    combo.addItem(QStringLiteral("甲"), 5);
    combo.addItem(QStringLiteral("乙"), NoneID);
    combo.addItem(QStringLiteral("丙"), 5);
    // With duplicate data, the first combo entry holding the value is returned.
    QCOMPARE(FindObjectIndex(5, &combo), 0);
    QCOMPARE(FindObjectIndex(NoneID, &combo), 1);
    QCOMPARE(FindObjectIndex(6, &combo), -1);

    TListView list;
    list.setColumns({QStringLiteral("名称")});
    list.setCheckboxes(true);
    list.addItem(row(QStringLiteral("a"), {}, 3));
    list.addItem(row(QStringLiteral("b"), {}, 4));
    list.addItem(row(QStringLiteral("c"), {}, 3));
    list.addItem(row(QStringLiteral("d"), {}, 8));
    QCOMPARE(FindItemIndexByID(3, &list), 0);
    QCOMPARE(FindItemIndexByID(7, &list), -1);

    list.setChecked(3, true);
    list.setChecked(1, true);
    QStringList checked{QStringLiteral("kept")};
    // Checked IDs are appended in row order after what the list already held, and the count covers
    // only the new ones.
    QCOMPARE(GetCheckedIDs(&list, checked), 2);
    QCOMPARE(checked, QStringList({"kept", "4", "8"}));
    // A click on the check box column checks through the model as users do.
    QVERIFY(
        list.listModel()->setData(list.listModel()->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(list.isChecked(0));
}

void TestListViews::fileSizeOf()
{
    QTemporaryFile file;
    QVERIFY(file.open());
    file.write(QByteArray(1234, 'x'));
    file.flush();
    QCOMPARE(FileSizeOf(file.fileName()), qint64(1234));
    // A file that cannot be found gives -1, not 0.
    QCOMPARE(FileSizeOf(file.fileName() + QStringLiteral(".missing")), qint64(-1));
}

QTEST_MAIN(TestListViews)
#include "tst_listviews.moc"
