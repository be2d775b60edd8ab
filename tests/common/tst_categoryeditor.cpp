/*
 * Exercises the category editor dialog TfrmInfoTypeProperty and the grid helpers against a fixture
 * database. Each test gets a fresh fixture begun without data, a new resource data module and
 * three product types. The test then drives the dialog's buttons, keys and grid, and checks the
 * messages shown, the rows stored and the row count of the query the dialog refreshes.
 * takeMessages hands over and drains what the user would have read, while MessageBox::shown keeps
 * the message boxes and setNextAnswer answers the next question asked. The same dialog also runs
 * over the City table of the mobile telephone connection with its own key column. The last two
 * tests cover sorting by a grid title and the grid's padding to at least 24 drawn rows.
 */
#include "common/DataGrid.h"
#include "common/InfoTypeProperty.h"
#include "common/MessageBox.h"

#include "data/ResourceData.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QtTest>

class TestCategoryEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dialogTexts();
    void saveButtons_data();
    void saveButtons();
    void saveRefusedByTheDatabase_data();
    void saveRefusedByTheDatabase();
    void deleteCategory_data();
    void deleteCategory();
    void editTypeTableReturnsTheName();
    void tableWithItsOwnKeyColumn();
    void dialogKeys_data();
    void dialogKeys();
    void gridTitleSort();
    void gridDrawsAtLeast24Rows();

private:
    void setUpProductTypes(TfrmInfoTypeProperty &dialog);
    QStringList names();
    // Seeding and the checks go through the same ADOConnection_Main the dialog uses, so writes
    // made on either side are visible to the other.
    QSqlDatabase mainDatabase() const { return m_module->ADOConnection_Main.database(); }
    TestFixture m_fixture;
    // Recreated in each init and released in cleanup, so no query state carries over from one test
    // to the next.
    std::unique_ptr<TDataModuleResourceData> m_module;
};

void TestCategoryEditor::init()
{
    MessageBox::clearShown();
    QVERIFY(m_fixture.begin(TestFixture::NoData));
    m_module = std::make_unique<TDataModuleResourceData>();
    // The module is set up in a step of its own after construction; its connections and queries
    // are used only after this call.
    m_module->DataModuleCreate();
    // IDs 1 to 3 in this order give the expected lists 电器, 食品, 图书 used throughout, and rows added
    // later get higher IDs.
    VERIFY_EXEC(
        mainDatabase(),
        QStringLiteral(
            "INSERT INTO ProductType(ID, Name) VALUES(1, '电器'), (2, '食品'), (3, '图书')"));
}

void TestCategoryEditor::cleanup()
{
    // The module goes first, so its connections are released before the fixture ends.
    m_module.reset();
    m_fixture.end();
}

// The product categories, as the product list opens the editor.
void TestCategoryEditor::setUpProductTypes(TfrmInfoTypeProperty &dialog)
{
    // The last argument is the query the dialog reopens after each change, which the tests compare
    // with the table's row count.
    dialog.setup(&m_module->ADOConnection_Main, QString(), QStringLiteral("产品分类"),
                 QStringLiteral("ProductType"), QStringLiteral("Name"),
                 &m_module->ADOQuery_ProductType);
}

QStringList TestCategoryEditor::names()
{
    QSqlQuery query(m_module->ADOConnection_Main.database());
    // Ordered by ID, so newly added names appear after the three seeded ones, as the expected
    // lists assume.
    query.exec(QStringLiteral("SELECT Name FROM ProductType ORDER BY ID"));
    QStringList result;
    while (query.next())
        result.append(query.value(0).toString());
    return result;
}

void TestCategoryEditor::dialogTexts()
{
    TfrmInfoTypeProperty dialog;
    setUpProductTypes(dialog);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("产品分类"));
    QCOMPARE(dialog.findChild<QLabel *>("lblName")->text(), QStringLiteral("产品分类(&U)："));
    auto *grid = dialog.findChild<TDBGrid *>("grdType");
    QVERIFY(grid);
    // The closed query was opened; only the name column shows, titled 分类.
    QCOMPARE(grid->model()->rowCount(), 3);
    const int nameColumn = m_module->ADOQuery_ProductType.model()->record().indexOf("Name");
    // Every column other than Name must be hidden.
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        QCOMPARE(grid->isColumnHidden(column), column != nameColumn);
    QCOMPARE(grid->title(nameColumn), QStringLiteral("分类"));
}

void TestCategoryEditor::saveButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("left"); // the name field afterwards
    const QStringList before = {"电器", "食品", "图书"};
    // Save-and-new stores the name, keeps the dialog open and clears the field for the next entry.
    // Save-and-close stores the name, accepts the dialog and leaves the typed text.
    QTest::newRow("new: a name") << "btnSaveAndNew"
                                 << "家具" << QStringList() << before + QStringList{"家具"} << false
                                 << "";
    QTest::newRow("new: empty") << "btnSaveAndNew"
                                << "" << QStringList({"请填写分类名称！"}) << before << false << "";
    // Save-and-new refuses a name of blanks alone and keeps what was typed.
    QTest::newRow("new: blanks refused")
        << "btnSaveAndNew"
        << "  " << QStringList({"请填写分类名称！"}) << before << false << "  ";
    QTest::newRow("close: a name")
        << "btnSaveAndClose"
        << "家具" << QStringList() << before + QStringList{"家具"} << true << "家具";
    QTest::newRow("close: empty") << "btnSaveAndClose"
                                  << "" << QStringList({"请填写分类名称！"}) << before << false
                                  << "";
    // Save-and-close treats two blanks as non-empty, stores them and closes, unlike save-and-new.
    QTest::newRow("close: blanks pass")
        << "btnSaveAndClose"
        << "  " << QStringList() << before + QStringList{"  "} << true << "  ";
    // A name already in the table is refused with a message naming it; nothing is stored and the
    // text stays.
    QTest::newRow("new: a name there already")
        << "btnSaveAndNew"
        << "食品" << QStringList({ResourceMessages::typeExists("食品")}) << before << false
        << "食品";
    // The apostrophe is stored exactly as typed.
    QTest::newRow("close: a name with a quote")
        << "btnSaveAndClose"
        << "O'Neil" << QStringList() << before + QStringList{"O'Neil"} << true << "O'Neil";
}

void TestCategoryEditor::saveButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, typed);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, stored);
    QFETCH(bool, closed);
    QFETCH(QString, left);
    TfrmInfoTypeProperty dialog;
    setUpProductTypes(dialog);
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    auto *edit = dialog.findChild<QLineEdit *>("edtName");
    edit->setText(typed);
    dialog.findChild<QPushButton *>(button)->click();
    // takeMessages both returns and drains the recorded messages, so each row sees only its own.
    QCOMPARE(takeMessages(), shown);
    QCOMPARE(names(), stored);
    // accepted is emitted once when the button closes the dialog, and never otherwise.
    QCOMPARE(accepted.count(), closed ? 1 : 0);
    QCOMPARE(edit->text(), left);
    // The grid shows the table as it is now.
    QCOMPARE(m_module->ADOQuery_ProductType.model()->rowCount(), stored.size());
}

void TestCategoryEditor::saveRefusedByTheDatabase_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("save and new") << "btnSaveAndNew";
    QTest::newRow("save and close") << "btnSaveAndClose";
}

void TestCategoryEditor::saveRefusedByTheDatabase()
{
    QFETCH(QString, button);
    // RAISE(ABORT) makes every INSERT into ProductType fail with the text 'disk full'. A TEMP
    // trigger lives only in this connection and is dropped when the connection closes in cleanup.
    VERIFY_EXEC(mainDatabase(),
                QStringLiteral("CREATE TEMP TRIGGER refuseType BEFORE INSERT ON main.ProductType "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    TfrmInfoTypeProperty dialog;
    setUpProductTypes(dialog);
    dialog.show();
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    auto *edit = dialog.findChild<QLineEdit *>("edtName");
    edit->setText(QStringLiteral("家具"));
    dialog.findChild<QPushButton *>(button)->click();
    // The refusal reaches the user in the error box; nothing is stored or closed.
    QCOMPARE(MessageBox::shown().size(), 1);
    // A database refusal is reported with the critical icon, not as a plain prompt.
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Critical);
    QVERIFY(MessageBox::shown().first().text.contains(QStringLiteral("disk full")));
    QCOMPARE(names(), QStringList({"电器", "食品", "图书"}));
    QCOMPARE(accepted.count(), 0);
    // The typed name stays in the field so the user can try again.
    QCOMPARE(edit->text(), QStringLiteral("家具"));
}

void TestCategoryEditor::deleteCategory_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("stored");
    // Row 2 is 图书, which no product uses. The answer decides whether it is deleted, and the
    // question names the category either way.
    QTest::newRow("unused, Yes") << 2 << int(QMessageBox::Yes)
                                 << QStringList({"您确定要删除分类 图书 吗？"})
                                 << QStringList({"电器", "食品"});
    QTest::newRow("unused, No") << 2 << int(QMessageBox::No)
                                << QStringList({"您确定要删除分类 图书 吗？"})
                                << QStringList({"电器", "食品", "图书"});
    // Row 0 is 电器, ID 1, which the product inserted below refers to. The question is asked, then
    // the refusal follows even though the answer is Yes.
    QTest::newRow("in use") << 0 << int(QMessageBox::Yes)
                            << QStringList(
                                   {"您确定要删除分类 电器 吗？", "此分类已经使用，不能删除！"})
                            << QStringList({"电器", "食品", "图书"});
}

void TestCategoryEditor::deleteCategory()
{
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, stored);
    // Product 1 refers to type 1, which makes 电器 a category in use.
    VERIFY_EXEC(
        mainDatabase(),
        QStringLiteral(
            "INSERT INTO Product(ProductID, ProductType, ProductName) VALUES(1, 1, '电视')"));
    TfrmInfoTypeProperty dialog;
    setUpProductTypes(dialog);
    auto *grid = dialog.findChild<TDBGrid *>("grdType");
    grid->setCurrentIndex(grid->model()->index(row, 1));
    // The answer is queued before the click, so the confirmation box returns it without waiting
    // for a user.
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    dialog.findChild<QPushButton *>("btnDelete")->click();
    QCOMPARE(takeMessages(), shown);
    // Both the question and any refusal were drained by takeMessages, so no further box may have
    // been shown.
    QCOMPARE(MessageBox::shown().isEmpty(), true);
    QCOMPARE(names(), stored);
    QCOMPARE(m_module->ADOQuery_ProductType.model()->rowCount(), stored.size());
}

void TestCategoryEditor::editTypeTableReturnsTheName()
{
    // The callback acts on the dialog once EditTypeTable shows it modally. It saves 玩具 with
    // save-and-new, then types 文具 and closes without saving.
    whenModal<TfrmInfoTypeProperty>([](TfrmInfoTypeProperty *dialog) {
        dialog->findChild<QLineEdit *>("edtName")->setText(QStringLiteral("玩具"));
        dialog->findChild<QPushButton *>("btnSaveAndNew")->click();
        dialog->findChild<QLineEdit *>("edtName")->setText(QStringLiteral("文具"));
        dialog->findChild<QPushButton *>("btnClose")->click();
    });
    const QString left = EditTypeTable(&m_module->ADOConnection_Main, QString(),
                                       QStringLiteral("产品分类"), QStringLiteral("ProductType"),
                                       QStringLiteral("Name"), &m_module->ADOQuery_ProductType);
    // EditTypeTable returns the name field's text at close, even though that text was never saved.
    QCOMPARE(left, QStringLiteral("文具"));
    QCOMPARE(names(), QStringList({"电器", "食品", "图书", "玩具"}));
    // The query stays open for the window that shows it.
    QCOMPARE(m_module->ADOQuery_ProductType.model()->rowCount(), 4);
}

// The cities of the number blocks, keyed by CityID: added, deleted when unused,
// kept while a block refers to them.
void TestCategoryEditor::tableWithItsOwnKeyColumn()
{
    // The City and MobileTelephone tables live on the mobile telephone connection, not on the main
    // one.
    QSqlQuery query(m_module->ADOConnection_MobileTelephone.database());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO City VALUES(1, '北京市'), (2, '上海市')")));
    QVERIFY(query.exec(QStringLiteral("INSERT INTO MobileTelephone(MobileTelephoneCode, "
                                      "MobileTelephoneCity) VALUES('1380010', 1)")));
    TfrmInfoTypeProperty dialog;
    // The extra argument names CityID as the key column, in place of ID.
    dialog.setup(&m_module->ADOConnection_MobileTelephone, QString(), QStringLiteral("所属地"),
                 QStringLiteral("City"), QStringLiteral("CityName"),
                 &m_module->ADOQuery_MobileTelephoneCity, QStringLiteral("CityID"));
    dialog.findChild<QLineEdit *>("edtName")->setText(QStringLiteral("广州市"));
    // 广州市 is added and gets CityID 3.
    dialog.findChild<QPushButton *>("btnSaveAndNew")->click();
    auto *grid = dialog.findChild<TDBGrid *>("grdType");
    const auto deleteRow = [&](int row) {
        grid->setCurrentIndex(grid->model()->index(row, 1));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        dialog.findChild<QPushButton *>("btnDelete")->click();
    };
    // Grid rows follow CityID: row 0 is 北京市, which block 1380010 refers to, so it is refused. Row
    // 1 is then 上海市, which is deleted.
    deleteRow(0);
    deleteRow(1);
    QCOMPARE(takeMessages(),
             QStringList({"您确定要删除分类 北京市 吗？", "此分类已经使用，不能删除！",
                          "您确定要删除分类 上海市 吗？"}));
    QVERIFY(query.exec(QStringLiteral("SELECT CityID, CityName FROM City ORDER BY CityID")));
    QStringList cities;
    while (query.next())
        cities.append(query.value(0).toString() + query.value(1).toString());
    QCOMPARE(cities, QStringList({"1北京市", "3广州市"}));
}

void TestCategoryEditor::dialogKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("result");
    // Enter triggers saving and closing, so 玩具 is stored and the dialog is accepted.
    QTest::newRow("Enter saves and closes")
        << int(Qt::Key_Return) << QStringList({"电器", "食品", "图书", "玩具"})
        << int(QDialog::Accepted);
    // Escape rejects the dialog without storing the typed name.
    QTest::newRow("Esc closes") << int(Qt::Key_Escape) << QStringList({"电器", "食品", "图书"})
                                << int(QDialog::Rejected);
}

void TestCategoryEditor::dialogKeys()
{
    QFETCH(int, key);
    QFETCH(QStringList, stored);
    QFETCH(int, result);
    TfrmInfoTypeProperty dialog;
    setUpProductTypes(dialog);
    dialog.show();
    // The window must be exposed before key clicks, so that focus and the default button work.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *edit = dialog.findChild<QLineEdit *>("edtName");
    edit->setFocus();
    edit->setText(QStringLiteral("玩具"));
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(dialog.result(), result);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(names(), stored);
}

void TestCategoryEditor::gridTitleSort()
{
    ResourceQuery &query = m_module->ADOQuery_ProductType;
    QVERIFY(query.open());
    TDBGrid grid;
    grid.setDataSet(query.model());
    const auto column = [&grid](int c) {
        QStringList texts;
        for (int row = 0; row < grid.model()->rowCount(); ++row)
            texts.append(grid.model()->index(row, c).data().toString());
        return texts;
    };
    // A first click on a column sorts it descending and marks the title ▼; the next click on the
    // same column sorts ascending with ▲.
    GridTitleSort(&grid, 0);
    QCOMPARE(grid.sortText(), QStringLiteral("ID DESC"));
    QCOMPARE(grid.title(0), QStringLiteral("ID ▼"));
    QCOMPARE(column(0), QStringList({"3", "2", "1"}));
    GridTitleSort(&grid, 0);
    QCOMPARE(grid.title(0), QStringLiteral("ID ▲"));
    QCOMPARE(column(0), QStringList({"1", "2", "3"}));
    // Another column: its own mark; the first title loses its mark.
    GridTitleSort(&grid, 1);
    // The sort text names the clicked column's field and its direction.
    QCOMPARE(grid.sortText(), QStringLiteral("Name DESC"));
    QCOMPARE(grid.title(0), QStringLiteral("ID"));
    QCOMPARE(grid.title(1), QStringLiteral("Name ▼"));
    QCOMPARE(column(1), QStringList({"图书", "食品", "电器"})); // pinyin, descending

    // A reload drops the sort; drawing then drops the stale mark.
    QVERIFY(query.open());
    QCOMPARE(grid.sortText(), QString());
    QCOMPARE(column(0), QStringList({"1", "2", "3"}));
    grid.setTitle(1, QStringLiteral("Name ▼"));
    GridDrawColumnCell(&grid, 1);
    QCOMPARE(grid.title(1), QStringLiteral("Name"));

    // The sort covers the records not fetched yet.
    VERIFY_EXEC(mainDatabase(),
                QStringLiteral(
                    "WITH RECURSIVE n(i) AS (SELECT 4 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                    "INSERT INTO ProductType(ID, Name) SELECT i, 'x' || i FROM n"));
    QVERIFY(query.open());
    GridTitleSort(&grid, 0);
    // After a descending sort on ID, the top row is 600, so the sort reached rows that had not
    // been fetched when the query opened.
    QCOMPARE(grid.model()->index(0, 0).data().toInt(), 600);

    // Nothing happens while the data set is closed.
    query.close();
    GridTitleSort(&grid, 0);
    QCOMPARE(grid.sortText(), QString());
}

void TestCategoryEditor::gridDrawsAtLeast24Rows()
{
    TDBGrid grid;
    QSignalSpy drawn(&grid, &TDBGrid::drawColumnCell);
    // Each drawColumnCell emission calls GridDrawColumnCell, so drawing the shown grid runs the
    // helper.
    connect(&grid, &TDBGrid::drawColumnCell, &grid,
            [&grid](int c) { GridDrawColumnCell(&grid, c); });
    grid.setDataSet(m_module->ADOQuery_ProductType.model());
    // Drawn while the query is still closed, the grid already has 24 rows.
    GridDrawColumnCell(&grid, 0);
    QCOMPARE(grid.rowCount(), 24); // closed
    QVERIFY(m_module->ADOQuery_ProductType.open());
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // QTRY_VERIFY keeps the event loop running until the grid has been drawn at least once.
    QTRY_VERIFY(drawn.count() > 0);
    QCOMPARE(grid.rowCount(), 24);
    // Three records still give 24 drawn rows: the row count is padded, and the record count stays
    // at what the query holds.
    QCOMPARE(grid.recordCount(), 3);
}

QTEST_MAIN(TestCategoryEditor)
#include "tst_categoryeditor.moc"
