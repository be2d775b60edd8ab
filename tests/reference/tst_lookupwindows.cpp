/*
 * Drives the rail, flight, postal-code and mobile-block lookup windows through their combo boxes,
 * buttons and grids. After each action it checks the rows in the window's data set, the messages
 * shown and the status text. init points DataModuleResourceData at a fresh ReferenceFixture module
 * and sends status text into m_status. cleanup deletes the global windows before the fixture goes,
 * then removes the status writer. Modal dialogs are handled by a lambda given to whenModal before
 * the click that opens them. The mobile tests also read the fixture database directly, to see what
 * a save or a delete wrote.
 */
#include "ReferenceFixture.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "common/MessageBox.h"
#include "reference/InfoFly.h"
#include "reference/InfoMobile.h"
#include "reference/InfoPostalCode.h"
#include "reference/InfoRail.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The lookup windows driven through their controls.
class TestLookupWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void railSearch_data();
    void railSearch();
    void railDetailKeepsItsTrainsFares();
    void flySearch_data();
    void flySearch();
    void postalCityListFollowsProvince();
    void postalSearch_data();
    void postalSearch();
    void mobileSearch_data();
    void mobileSearch();
    void mobileBlockAddedAndDeleted();
    void mobileSaveChecks_data();
    void mobileSaveChecks();
    void mobileViewIsReadOnly();
    void mobileNewOnClosedList();
    void titleClickSorts();

private:
    // Collects one field from every row of the window's data-set model and sorts the values, so
    // grid order never affects a comparison.
    static QStringList column(TLookupWindow *window, const QString &field);

    std::unique_ptr<ReferenceFixture> m_fixture;
    // Holds the last text passed to the status writer installed in init. It is cleared at the
    // start of each test.
    QString m_status;
};

void TestLookupWindows::init()
{
    // Empties the record of shown message boxes, so no test sees messages left by an earlier one.
    MessageBox::clearShown();
    m_status.clear();
    // The writer captures this, which is why cleanup installs an empty writer before the test
    // object could go away.
    SetStatusTextWriter([this](const QString &text) { m_status = text; });
    m_fixture = std::make_unique<ReferenceFixture>();
    QVERIFY(m_fixture->isValid());
    // The windows reach their databases through DataModuleResourceData, so it is set only after
    // the fixture proved valid.
    DataModuleResourceData = &m_fixture->module();
}

void TestLookupWindows::cleanup()
{
    // The windows are deleted before the fixture is reset, so that no window outlives the
    // databases its data set reads.
    delete frmInfoRail;
    delete frmInfoFly;
    delete frmInfoPostalCode;
    delete frmInfoMobile;
    delete frmInfoRailProperty;
    m_fixture.reset();
    SetStatusTextWriter({});
}

QStringList TestLookupWindows::column(TLookupWindow *window, const QString &field)
{
    QStringList values;
    QSqlQueryModel *model = window->dataSet().model();
    for (int row = 0; row < model->rowCount(); ++row)
        values.append(model->record(row).value(field).toString());
    values.sort();
    return values;
}

void TestLookupWindows::railSearch_data()
{
    // page is the tab index, texts fill that page's combos in order, trains are the expected train
    // numbers, and shown lists the message texts in the order they appear.
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("texts"); // the page's combos, in order
    QTest::addColumn<QStringList>("trains");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("passing, both")
        << 0 << QStringList{"天津", "南京"} << QStringList{"K2", "T1"} << QStringList{};
    QTest::newRow("passing, none")
        << 0 << QStringList{"", ""} << QStringList{} << QStringList{"请选择或者填写起始、终点站！"};
    // An unknown end station is reported, and the search still runs with the typed texts, finding
    // nothing.
    QTest::newRow("passing, one unknown: told, then searched with the texts")
        << 0 << QStringList{"武汉", "火星"} << QStringList{}
        << QStringList{"您填写的终到车站不存在，请重新确认！", "没有找到符合条件的记录"};
    // When both stations are unknown, both are reported and then the "choose" message appears,
    // with no search run.
    QTest::newRow("passing, both unknown")
        << 0 << QStringList{"火星", "月球"} << QStringList{}
        << QStringList{"您填写的起始车站不存在，请重新确认！",
                       "您填写的终到车站不存在，请重新确认！", "请选择或者填写起始、终点站！"};
    QTest::newRow("ends, only the last")
        << 1 << QStringList{"", "上海"} << QStringList{"D4", "T1"} << QStringList{};
    QTest::newRow("ends, none") << 1 << QStringList{"", ""} << QStringList{}
                                << QStringList{"请选择或者填写始发、终到站！"};
    // An unknown end station on the second page resolves to -1, which finds nothing, matching the
    // trainsBetween query test.
    QTest::newRow("ends, unknown last: key -1 finds nothing")
        << 1 << QStringList{"北京", "火星"} << QStringList{}
        << QStringList{"您填写的终点车站不存在，请重新确认！", "没有找到符合条件的记录"};
    // The lower-case "z3" still finds Z3.
    QTest::newRow("number") << 2 << QStringList{"z3"} << QStringList{"Z3"} << QStringList{};
    // A text of only spaces counts as empty.
    QTest::newRow("number, empty")
        << 2 << QStringList{"  "} << QStringList{} << QStringList{"请选择车次！"};
    QTest::newRow("number, unknown") << 2 << QStringList{"G9"} << QStringList{}
                                     << QStringList{"您填写的车次不存在，请重新确认！"};
}

void TestLookupWindows::railSearch()
{
    QFETCH(int, page);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, trains);
    QFETCH(QStringList, shown);
    TfrmInfoRail *window = OpenLookupWindow(frmInfoRail);
    QCOMPARE(window->windowTitle(), QStringLiteral("火车时刻表"));
    QVERIFY(!window->isListOpen()); // empty until the first search
    child<QTabWidget>(window, "PageControl1")->setCurrentIndex(page);
    // The combos are numbered across the pages: page 0 uses ComboBox1 and 2, page 1 uses ComboBox3
    // and 4, and page 2 uses ComboBox5. For example, page 1 gives first = 3, and its button is
    // BitBtn2.
    const int first = page == 0 ? 1 : page == 1 ? 3 : 5;
    for (int i = 0; i < texts.size(); ++i)
        child<QComboBox>(window, qPrintable(QStringLiteral("ComboBox%1").arg(first + i)))
            ->setEditText(texts.at(i));
    QTest::mouseClick(
        child<QPushButton>(window, qPrintable(QStringLiteral("BitBtn%1").arg(page + 1))),
        Qt::LeftButton);
    QCOMPARE(messages(), shown);
    QCOMPARE(column(window, QStringLiteral("TrainNumber")), trains);
    // The status is checked only when rows were found. For example, two trains must give
    // "找到2条符合条件的数据".
    if (!trains.isEmpty())
        QCOMPARE(m_status, QStringLiteral("找到%1条符合条件的数据").arg(trains.size()));
}

void TestLookupWindows::railDetailKeepsItsTrainsFares()
{
    TfrmInfoRail *window = OpenLookupWindow(frmInfoRail);
    child<QComboBox>(window, "ComboBox1")->setEditText(QStringLiteral("天津"));
    QTest::mouseClick(child<QPushButton>(window, "BitBtn1"), Qt::LeftButton);
    // Searching by 天津 lists T1 and K2. T1's row is looked up by value, because the grid order is
    // not fixed.
    TDBGrid *grid = child<TDBGrid>(window, "DBGrid_Train");
    const int trainColumn = window->dataSet().model()->record().indexOf("TrainNumber");
    int t1 = -1;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, trainColumn).data().toString() == QLatin1String("T1"))
            t1 = row;
    }
    QVERIFY(t1 >= 0);
    grid->setCurrentIndex(grid->model()->index(t1, trainColumn));
    // Calling the double-click handler directly opens frmInfoRailProperty for the grid's current
    // row.
    window->DBGrid_TrainDblClick();
    QVERIFY(frmInfoRailProperty);
    QCOMPARE(frmInfoRailProperty->windowTitle(), QStringLiteral("车次详细信息"));
    auto *stops = child<QTreeWidget>(frmInfoRailProperty, "ListView4");
    // T1 has four stops, as in the trainStops query test. Column 2 holds the station name, so row
    // 1 is 天津.
    QCOMPARE(stops->topLevelItemCount(), 4);
    QCOMPARE(stops->topLevelItem(1)->text(2), QStringLiteral("天津"));
    QCOMPARE(child<QLineEdit>(frmInfoRailProperty, "edtBeginTime")->text(),
             QStringLiteral("08:00"));
    QCOMPARE(child<QLineEdit>(frmInfoRailProperty, "edtDistance")->text(), QStringLiteral("0"));

    // The list moves on to K2, of another price type; the stops stay T1's.
    grid->setCurrentIndex(grid->model()->index(t1 == 0 ? 1 : 0, trainColumn));
    stops->setCurrentItem(stops->topLevelItem(2)); // 南京, 1153 km
    // The click fills in the times and fares for 南京. The fares 150, 230 and 420 must use T1's
    // price type, even though the grid's current row is now K2.
    frmInfoRailProperty->ListView4Click();
    QCOMPARE(child<QLineEdit>(frmInfoRailProperty, "edtEndTime")->text(), QStringLiteral("16:00"));
    QCOMPARE(child<QLineEdit>(frmInfoRailProperty, "edtHardSeat")->text(), QStringLiteral("150"));
    QCOMPARE(child<QLineEdit>(frmInfoRailProperty, "edtSoftSeat")->text(), QStringLiteral("230"));
    QCOMPARE(child<QLineEdit>(frmInfoRailProperty, "edtSoftSleeperLower")->text(),
             QStringLiteral("420"));
    // The remark field stays empty for this stop.
    QVERIFY(child<QLineEdit>(frmInfoRailProperty, "edtRemark")->text().isEmpty());

    // A key refreshes only the times and the distance.
    stops->setCurrentItem(stops->topLevelItem(1));
    // After the key, the distance shows 137 for 天津, while the hard-seat fare keeps 150 from the
    // earlier click.
    frmInfoRailProperty->ListView4KeyDown();
    QCOMPARE(child<QLineEdit>(frmInfoRailProperty, "edtDistance")->text(), QStringLiteral("137"));
    QCOMPARE(child<QLineEdit>(frmInfoRailProperty, "edtHardSeat")->text(), QStringLiteral("150"));
}

void TestLookupWindows::flySearch_data()
{
    // The texts go to ComboBox1 to 3, in the order start airport, end airport, airline.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("planes");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("only an airline") << QStringList{"", "", "中国国际航空"}
                                     << QStringList{"CA1351", "CA1501", "CA1831"} << QStringList{};
    QTest::newRow("a chosen airport also matches names containing it")
        << QStringList{"北京", "", ""} << QStringList{"CA1351", "CA1501", "CA1831"}
        << QStringList{};
    // The unknown airport is dropped and no condition is left, so the warning is shown and the
    // list keeps all five flights.
    QTest::newRow("unknown airport left out, no field left")
        << QStringList{"火星", "", ""}
        << QStringList{"CA1351", "CA1501", "CA1831", "CZ3099", "MU5101"}
        << QStringList{"您填写的起点航空港不存在，请重新确认！", "请选择条件！"};
    QTest::newRow("nothing found") << QStringList{"广州白云", "上海浦东", ""} << QStringList{}
                                   << QStringList{"没有找到符合条件的航班信息！"};
}

void TestLookupWindows::flySearch()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, planes);
    QFETCH(QStringList, shown);
    TfrmInfoFly *window = OpenLookupWindow(frmInfoFly);
    // The window opens with all five fixture flights already listed.
    QCOMPARE(window->recordCount(), 5); // all flights at first
    for (int i = 0; i < texts.size(); ++i)
        child<QComboBox>(window, qPrintable(QStringLiteral("ComboBox%1").arg(i + 1)))
            ->setEditText(texts.at(i));
    QTest::mouseClick(child<QPushButton>(window, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(messages(), shown);
    QCOMPARE(column(window, QStringLiteral("PlaneNumber")), planes);
}

void TestLookupWindows::postalCityListFollowsProvince()
{
    TfrmInfoPostalCode *window = OpenLookupWindow(frmInfoPostalCode);
    auto *province = child<QComboBox>(window, "ComboBox1");
    auto *city = child<QComboBox>(window, "ComboBox2");
    // The city combo starts with five cities. Choosing 广东省 narrows it to that province's three,
    // and clearing the province restores all five.
    QCOMPARE(city->count(), 5);
    province->setEditText(QStringLiteral("广东省"));
    QCOMPARE(city->count(), 3);
    province->setEditText(QString());
    QCOMPARE(city->count(), 5);
}

void TestLookupWindows::postalSearch_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("cities");
    QTest::addColumn<QStringList>("shown");
    // With every field empty, only the warning is shown and the list stays empty.
    QTest::newRow("all empty") << QStringList{"", "", "", ""} << QStringList{}
                               << QStringList{"请选择条件！"};
    QTest::newRow("only an area code")
        << QStringList{"", "", "0755", ""} << QStringList{"深圳市"} << QStringList{};
    QTest::newRow("all four") << QStringList{"北京市", "北京市", "010", "100000"}
                              << QStringList{"北京市"} << QStringList{};
    // The unknown city is reported, and since no condition is left, the "choose conditions"
    // warning follows.
    QTest::newRow("an unknown city")
        << QStringList{"", "拉萨", "", ""} << QStringList{}
        << QStringList{"您填写的城市份不存在，请重新确认！", "请选择条件！"};
}

void TestLookupWindows::postalSearch()
{
    QFETCH(QStringList, texts);
    QFETCH(QStringList, cities);
    QFETCH(QStringList, shown);
    TfrmInfoPostalCode *window = OpenLookupWindow(frmInfoPostalCode);
    // Unlike the flight window, the postal list is closed until the first search.
    QVERIFY(!window->isListOpen());
    for (int i = 0; i < texts.size(); ++i)
        child<QComboBox>(window, qPrintable(QStringLiteral("ComboBox%1").arg(i + 1)))
            ->setEditText(texts.at(i));
    QTest::mouseClick(child<QPushButton>(window, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(messages(), shown);
    QCOMPARE(column(window, QStringLiteral("City")), cities);
}

void TestLookupWindows::mobileSearch_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("seven digits") << "1380009"
                                  << "" << QStringList{"1380009"};
    QTest::newRow("a city") << ""
                            << "北京" << QStringList{"1380010"};
    // With no field given, the search lists only blocks that have a city, so 1390009 from the full
    // four-block list is left out.
    QTest::newRow("nothing given: blocks with a city")
        << ""
        << "" << QStringList{"1300755", "1380009", "1380010"};
}

void TestLookupWindows::mobileSearch()
{
    QFETCH(QString, digits);
    QFETCH(QString, city);
    QFETCH(QStringList, codes);
    TfrmInfoMobile *window = OpenLookupWindow(frmInfoMobile);
    // At first the list shows all four blocks, including the one without a city.
    QCOMPARE(window->recordCount(), 4); // all blocks at first
    auto *edit = child<QLineEdit>(window, "LabeledEdit1");
    // The letter x is rejected. The trailing 9 is kept only while there is room, so seven digits
    // plus "x9" stays at seven digits, and an empty edit ends up as "9".
    QTest::keyClicks(edit, digits + QStringLiteral("x9"));
    QCOMPARE(edit->text(), digits.isEmpty() ? QStringLiteral("9") : digits); // at most 7 digits
    // The edit is reset to the plain digits so the search uses exactly the test row's value.
    edit->setText(digits);
    child<QComboBox>(window, "ComboBox5")->setEditText(city);
    QTest::mouseClick(child<QPushButton>(window, "BitBtn3"), Qt::LeftButton);
    QCOMPARE(column(window, QStringLiteral("MobileTelephoneCode")), codes);
    QCOMPARE(m_status, QStringLiteral("找到%1条符合条件的数据").arg(codes.size()));
    // The current row of the search result must carry an up_type value.
    QCOMPARE(window->currentValue(QStringLiteral("up_type")).isValid(), true);
}

void TestLookupWindows::mobileBlockAddedAndDeleted()
{
    TfrmInfoMobile *window = OpenLookupWindow(frmInfoMobile);
    auto *remove = child<QToolButton>(window, "ToolButton38");
    // The delete button is enabled while the list has rows.
    QVERIFY(remove->isEnabled());
    // The dialog's handler is registered before the click that opens it, because the modal dialog
    // blocks until it closes.
    whenModal([](QWidget *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("手机号码段"));
        auto *type = child<QComboBox>(dialog, "ComboBox1");
        type->setCurrentIndex(type->findText(QStringLiteral("中国联通")));
        auto *city = child<QComboBox>(dialog, "ComboBox2");
        city->setCurrentIndex(city->findText(QStringLiteral("北京市")));
        QTest::keyClicks(child<QLineEdit>(dialog, "LabeledEdit2"), QStringLiteral("1861234"));
        QTest::mouseClick(child<QPushButton>(dialog, "btnSaveAndClose"), Qt::LeftButton);
    });
    // ToolButton37 opens the new-block dialog that the lambda above fills and saves.
    QTest::mouseClick(child<QToolButton>(window, "ToolButton37"), Qt::LeftButton);
    QVERIFY(messages().isEmpty());
    // Saving and closing adds the block, so the list now has five rows and no message was shown.
    QCOMPARE(window->recordCount(), 5);
    // The dialog stores the chosen city and card type as keys, and here they are 3 and 2.
    QCOMPARE(ReferenceFixture::firstColumn(
                 m_fixture->mobile(),
                 QStringLiteral("SELECT MobileTelephoneCity || '/' || MobileTelephoneType FROM "
                                "MobileTelephone WHERE MobileTelephoneCode = '1861234'")),
             QStringLiteral("3/2"));

    // Find it, then delete it after the question.
    child<QLineEdit>(window, "LabeledEdit1")->setText(QStringLiteral("1861234"));
    QTest::mouseClick(child<QPushButton>(window, "BitBtn3"), Qt::LeftButton);
    QCOMPARE(window->recordCount(), 1);
    // The next question is answered Yes, so the delete goes ahead after asking.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QTest::mouseClick(remove, Qt::LeftButton);
    QCOMPARE(MessageBox::shown().last().caption, QStringLiteral("提示"));
    QCOMPARE(MessageBox::shown().last().text, QStringLiteral("您确定要删除号码段:1861234吗？"));
    QCOMPARE(window->recordCount(), 0); // the last search again
    window->grid()->viewport()->repaint();
    // With no rows left, both the delete button and ToolButton39 are disabled.
    QVERIFY(!remove->isEnabled());
    QVERIFY(!child<QToolButton>(window, "ToolButton39")->isEnabled());
}

void TestLookupWindows::mobileSaveChecks_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("city");
    QTest::addColumn<QString>("shown");
    // The checks run in a fixed order: code, length, card type, city. For example, the empty-code
    // row also has no type and no city, yet only the code message appears.
    QTest::newRow("empty code") << "" << -1 << -1 << "请填写号码段！";
    QTest::newRow("six digits") << "138001" << 0 << 0 << "填写的号码段长度不正确！";
    QTest::newRow("no card type") << "1380011" << -1 << 0 << "请选择SIM卡类型！";
    QTest::newRow("no city") << "1380011" << 0 << -1 << "请选择归属地！";
}

void TestLookupWindows::mobileSaveChecks()
{
    QFETCH(QString, code);
    QFETCH(int, type);
    QFETCH(int, city);
    QFETCH(QString, shown);
    // The dialog is built directly in Insert mode. A failed save returns false and leaves the four
    // fixture rows untouched.
    TfrmMobileTelephoneProperty dialog;
    dialog.setMode(TMobileMode::Insert);
    child<QComboBox>(&dialog, "ComboBox1")->setCurrentIndex(type);
    child<QComboBox>(&dialog, "ComboBox2")->setCurrentIndex(city);
    child<QLineEdit>(&dialog, "LabeledEdit2")->setText(code);
    QVERIFY(!dialog.SaveMobileBlock());
    QCOMPARE(messages(), QStringList{shown});
    QCOMPARE(ReferenceFixture::firstColumn(m_fixture->mobile(),
                                           QStringLiteral("SELECT COUNT(*) FROM MobileTelephone")),
             QStringLiteral("4"));
}

void TestLookupWindows::mobileViewIsReadOnly()
{
    TfrmInfoMobile *window = OpenLookupWindow(frmInfoMobile);
    whenModal([](QWidget *dialog) {
        // Opened from a double-click, the dialog only shows the block: saving and editing are
        // disabled, the code is read-only but filled, and Close stays enabled.
        for (const char *name : {"btnSaveAndNew", "btnSaveAndClose", "btnEditType", "btnEditCity"})
            QVERIFY2(!child<QPushButton>(dialog, name)->isEnabled(), name);
        QVERIFY(!child<QComboBox>(dialog, "ComboBox1")->isEnabled());
        QVERIFY(child<QLineEdit>(dialog, "LabeledEdit2")->isReadOnly());
        QVERIFY(child<QPushButton>(dialog, "btnClose")->isEnabled());
        QVERIFY(!child<QLineEdit>(dialog, "LabeledEdit2")->text().isEmpty());
        // reject closes the dialog so the double-click call below can return.
        static_cast<QDialog *>(dialog)->reject();
    });
    window->DBGrid_MobileTelephoneDblClick();
}

void TestLookupWindows::mobileNewOnClosedList()
{
    TfrmInfoMobile *window = OpenLookupWindow(frmInfoMobile);
    // The list is closed first, to check that adding a block reopens it.
    window->dataSet().close();
    QVERIFY(!window->isListOpen());
    whenModal([](QWidget *dialog) {
        // The list is open and empty while the dialog adds to it.
        QVERIFY(frmInfoMobile->isListOpen());
        QCOMPARE(frmInfoMobile->recordCount(), 0);
        child<QComboBox>(dialog, "ComboBox1")->setCurrentIndex(0);
        child<QComboBox>(dialog, "ComboBox2")->setCurrentIndex(0);
        child<QLineEdit>(dialog, "LabeledEdit2")->setText(QStringLiteral("1500001"));
        QTest::mouseClick(child<QPushButton>(dialog, "btnSaveAndNew"), Qt::LeftButton);
        // "Save and new" clears the code field and keeps the dialog open, and the new block is
        // already in the list.
        QCOMPARE(child<QLineEdit>(dialog, "LabeledEdit2")->text(), QString());
        QCOMPARE(frmInfoMobile->recordCount(), 1);
        static_cast<QDialog *>(dialog)->reject();
    });
    QTest::mouseClick(child<QToolButton>(window, "ToolButton37"), Qt::LeftButton);
    QCOMPARE(window->recordCount(), 5); // the filter removed: all blocks, the new one included
}

void TestLookupWindows::titleClickSorts()
{
    TfrmInfoMobile *window = OpenLookupWindow(frmInfoMobile);
    TDBGrid *grid = window->grid();
    const int code = window->dataSet().model()->record().indexOf("MobileTelephoneCode");
    // The first title click sorts descending and marks the title with ▼, which puts 1390009 on
    // top. The second click sorts ascending with ▲, which puts 1300755 first.
    emit grid->titleClick(code);
    QCOMPARE(grid->title(code), QStringLiteral("号码段 ▼"));
    QCOMPARE(grid->model()->index(0, code).data().toString(), QStringLiteral("1390009"));
    emit grid->titleClick(code);
    QCOMPARE(grid->title(code), QStringLiteral("号码段 ▲"));
    QCOMPARE(grid->model()->index(0, code).data().toString(), QStringLiteral("1300755"));
}

QTEST_MAIN(TestLookupWindows)
#include "tst_lookupwindows.moc"
