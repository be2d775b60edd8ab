/*
 * Qt Test suite that drives the product list window, the product editor, the product search dialog
 * and the product picker against a test database. init opens the fixture, creates the resource
 * data module and points the global DataModuleResourceData at it, then seeds two product types and
 * three products with IDs 3, 5 and 7. Every test starts from that data. cleanup deletes the global
 * windows first, then clears the global and destroys the module, then ends the fixture. Status
 * text goes into m_status through a writer installed once, and message boxes are recorded by
 * MessageBox. Modal dialogs are answered by whenModal handlers, which must be queued before the
 * action that opens the dialog.
 */
#include "common/Print.h"
#include "records/InfoProduct.h"
#include "records/InfoProductProperty.h"
#include "records/InfoProductSearch.h"
#include "records/ProductLookForList.h"

#include "common/CommonHelpers.h"
#include "common/ListFormats.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include "data/ResourceData.h"
#include "data/SharedTypes.h"

#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QtTest>

namespace {

// Takes the list by value and returns it sorted, so a literal list can be compared with names(),
// which also sorts. The tests then never depend on the list's row order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestProductWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensShowingAllProducts();
    void categoryView();
    void searchViewAsksAtEveryRefresh();
    void actionsBySelection_data();
    void actionsBySelection();
    void deleteAsksOnceAndRemovesRows();
    void failedDeleteLeavesTheList();
    void printShowsTheProductCard();
    void newAndEditFromTheList();

    void editorChecksInOrder_data();
    void editorChecksInOrder();
    void editorKeepsItsOwnName();
    void saveAndNewThenSaveAndClose();
    void editTypeAddsACategory();

    void searchDialogBuildsTheCondition();
    void searchDialogRefusesAPriceThatIsNoNumber();

    void pickerGivesThreeIDsInMultiSelection();
    void pickerGivesPriceAndUnitOfTheChosenRow();

private:
    // Registers the product commands and runs the product list command with argument 0. Returns
    // null if the command fails. The window is the global frmInfoProduct, which cleanup deletes.
    TfrmInfoProduct *openList();
    TListView *list() const { return frmInfoProduct->listView(); }
    // Scans column 1, the product name, from the top and returns the first matching row. Returns
    // -1 when no row has that name.
    int rowOf(const QString &name) const;
    // Names of all rows, sorted, so only the set of listed products is compared.
    QStringList names() const;

    // Opened in init and closed in cleanup, so each test gets a fresh database.
    TestFixture m_fixture;
    // Owns the data module that the global DataModuleResourceData points at during a test.
    std::unique_ptr<TDataModuleResourceData> m_module;
    // Every status line written during a test, oldest first; last() is the current status text.
    QStringList m_status;
};

void TestProductWindows::initTestCase()
{
    // Installed once for the whole run; the lambda captures this, and init empties m_status before
    // each test.
    SetStatusTextWriter([this](const QString &text) { m_status.append(text); });
}

void TestProductWindows::init()
{
    QVERIFY(m_fixture.begin());
    // The module is created and initialised before the global points at it, so no window can see a
    // half-built module.
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    DataModuleResourceData = m_module.get();
    MessageBox::clearShown();
    m_status.clear();
    // Type IDs 1 and 2; the combos are expected to list them in this order, with 文具 first.
    VERIFY_EXEC("INSERT INTO ProductType(ID, Name) VALUES(1, '文具'), (2, '纺织')");
    // Product 5 has a remark of one space, which the list shows as empty. Products 5 and 7 have a
    // NULL code. Product 7 is the only product of type 2.
    VERIFY_EXEC(
        "INSERT INTO Product(ProductID, ProductType, ProductName, ProductModel, ProductCode, "
        "ProductUnit, ProductPrice, ProductNumber, ProductRemark) VALUES"
        "(3, 1, '钢笔', 'G1', 'C3', '支', 3.5, 10, '金笔尖'),"
        "(5, 1, '铅笔', 'Q2', NULL, '盒', 12, 4, ' '),"
        "(7, 2, '衬衫', 'M', NULL, '件', 88.8, 1, '纯棉')");
}

void TestProductWindows::cleanup()
{
    // The windows are deleted while the data module and database still exist; deleting a null
    // pointer does nothing.
    delete frmInfoProduct;
    delete frmPrint;
    // The global is cleared before the module it points at is destroyed, so it never dangles.
    DataModuleResourceData = nullptr;
    m_module.reset();
    m_fixture.end();
}

TfrmInfoProduct *TestProductWindows::openList()
{
    RegisterProductCommands();
    if (!MainCommands::run(Commands::ProductList, 0))
        return nullptr;
    // Wide enough for the toolbar, as the maximised window is: a toolbar that
    // overflows keeps its last widgets in its extension menu.
    frmInfoProduct->resize(1000, 600);
    return frmInfoProduct;
}

int TestProductWindows::rowOf(const QString &name) const
{
    for (int row = 0; row < list()->itemCount(); ++row) {
        // Column 1 is the name: a row's caption is the type, and subItems begin at text(1), as
        // opensShowingAllProducts shows.
        if (list()->item(row).text(1) == name)
            return row;
    }
    return -1;
}

QStringList TestProductWindows::names() const
{
    QStringList result;
    for (int row = 0; row < list()->itemCount(); ++row)
        result.append(list()->item(row).text(1));
    result.sort();
    return result;
}

void TestProductWindows::opensShowingAllProducts()
{
    QVERIFY(openList());
    QCOMPARE(frmInfoProduct->windowTitle(), QString("产品"));
    // On the first tab the view mode is expected to be -1.
    QCOMPARE(frmInfoProduct->viewMode(), -1);
    auto *tabs = child<QTabBar>(frmInfoProduct, "TabControl1");
    QCOMPARE(QStringList({tabs->tabText(0), tabs->tabText(1), tabs->tabText(2)}),
             QStringList({"所有产品", "按类型查看", "特殊查找..."}));
    QVERIFY(!child<QComboBox>(frmInfoProduct, "cbxSelection")->isVisible());
    QCOMPARE(list()->objectName(), QString("lvwAll"));
    QCOMPARE(names(), sorted({"衬衫", "钢笔", "铅笔"}));
    const TListItem shirt = list()->item(rowOf("衬衫"));
    QCOMPARE(shirt.caption, QString("纺织"));
    // A NULL code shows as an empty cell. The price goes through FormatByDataType, so the
    // expectation follows the application's money format whatever it is.
    QCOMPARE(shirt.subItems,
             QStringList({"衬衫", "M", "", "件", FormatByDataType("88.8", dtMoney), "1", "纯棉"}));
    QCOMPARE(shirt.id, 7);
    QCOMPARE(list()->item(rowOf("铅笔")).text(7), QString()); // a blank remark shows empty
    // Each change of selection rewrites the status line with the selected count and the total;
    // opening the list writes it with 0 selected.
    QCOMPARE(m_status.last(), QString("选择了 0 个产品对象（共 3 个产品对象）"));
    list()->setItemSelected(rowOf("钢笔"), true);
    QCOMPARE(m_status.last(), QString("选择了 1 个产品对象（共 3 个产品对象）"));
}

void TestProductWindows::categoryView()
{
    QVERIFY(openList());
    auto *selection = child<QComboBox>(frmInfoProduct, "cbxSelection");
    // Switching to the second tab shows the type combo, fills it from ProductType with the first
    // entry current, and filters the list to that type.
    child<QTabBar>(frmInfoProduct, "TabControl1")->setCurrentIndex(1);
    QCOMPARE(frmInfoProduct->viewMode(), -2);
    QVERIFY(selection->isVisible());
    QStringList entries;
    for (int i = 0; i < selection->count(); ++i)
        entries.append(selection->itemText(i));
    QCOMPARE(entries, QStringList({"文具", "纺织"}));
    QCOMPARE(selection->currentIndex(), 0);
    QCOMPARE(names(), sorted({"钢笔", "铅笔"}));
    selection->setCurrentIndex(1);
    QCOMPARE(names(), QStringList({"衬衫"}));
    // Going back to the first tab hides the combo again and lists all three products.
    child<QTabBar>(frmInfoProduct, "TabControl1")->setCurrentIndex(0);
    QVERIFY(!selection->isVisible());
    QCOMPARE(list()->itemCount(), 3);
}

// The query runs at every refresh of its view, after an edit too; its Cancel
// lists every product.
void TestProductWindows::searchViewAsksAtEveryRefresh()
{
    QVERIFY(openList());
    // Counts how many times the search dialog appeared.
    int asked = 0;
    // Queues one answer: fill the name and press Find. Each call answers only the next search
    // dialog.
    const auto findName = [this, &asked](const QString &name) {
        whenModal<QDialog>([&asked, name](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), QString("frmInfoProductSearch"));
            ++asked;
            dialog->findChild<QLineEdit *>("edtProductName")->setText(name);
            dialog->findChild<QPushButton *>("btnFind")->click();
        });
    };
    findName("笔");
    // Opening the search tab asks once; the substring 笔 matches 钢笔 and 铅笔 but not 衬衫.
    child<QTabBar>(frmInfoProduct, "TabControl1")->setCurrentIndex(2);
    QCOMPARE(asked, 1);
    QCOMPARE(frmInfoProduct->viewMode(), 0);
    QCOMPARE(names(), sorted({"钢笔", "铅笔"}));

    whenModal<QDialog>([&asked](QDialog *dialog) {
        ++asked;
        dialog->findChild<QPushButton *>("btnClose")->click();
    });
    frmInfoProduct->RefreshView();
    QCOMPARE(asked, 2);
    QCOMPARE(list()->itemCount(), 3);

    // An edit saved from the list refreshes it: the query comes up again.
    list()->setItemSelected(rowOf("衬衫"), true);
    // The editor's handler queues the next search answer before saving, because the save refreshes
    // the list, and the refresh opens the search dialog again. That answer, 衫, leaves only 衬衫.
    whenModal<QDialog>([this, findName](QDialog *editor) {
        QCOMPARE(editor->objectName(), QString("frmInfoProductProperty"));
        findName("衫");
        editor->findChild<QLineEdit *>("edtProductModel")->setText("M2");
        editor->findChild<QPushButton *>("btnSaveAndClose")->click();
    });
    frmInfoProduct->acnEdit->trigger();
    QCOMPARE(asked, 3);
    QCOMPARE(names(), QStringList({"衬衫"}));
    // With one row left, row 0 is the edited product, and column 2 holds its new model.
    QCOMPARE(list()->item(0).text(2), QString("M2"));
}

void TestProductWindows::actionsBySelection_data()
{
    // Each row gives the names to select and the actions expected enabled, in the same order in
    // which actionsBySelection checks them. Edit and print need exactly one selected row, while
    // delete and export need at least one.
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("none") << QStringList() << QStringList({"acnNew", "acnImport"});
    QTest::newRow("one") << QStringList({"钢笔"})
                         << QStringList({"acnNew", "acnDelete", "acnEdit", "acnPrint", "acnImport",
                                         "acnExport"});
    QTest::newRow("two") << QStringList({"钢笔", "衬衫"})
                         << QStringList({"acnNew", "acnDelete", "acnImport", "acnExport"});
}

void TestProductWindows::actionsBySelection()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, enabled);
    QVERIFY(openList());
    for (const QString &name : selected)
        list()->setItemSelected(rowOf(name), true);
    QStringList actual;
    // The fixed order of this loop lets the result be compared with the expected list without
    // sorting.
    for (const char *name :
         {"acnNew", "acnDelete", "acnEdit", "acnPrint", "acnImport", "acnExport"}) {
        if (child<QAction>(frmInfoProduct, name)->isEnabled())
            actual.append(QLatin1String(name));
    }
    QCOMPARE(actual, enabled);
}

void TestProductWindows::deleteAsksOnceAndRemovesRows()
{
    // A contract line refers to product 3; the test expects it to survive the product's deletion.
    VERIFY_EXEC("INSERT INTO ContractProduct(Contract, Product, ProductName, Price, Quantity) "
                "VALUES(1, 3, '钢笔', 3.5, 2)");
    QVERIFY(openList());
    list()->setItemSelected(rowOf("钢笔"), true);
    list()->setItemSelected(rowOf("衬衫"), true);
    // The question lists the names in row order, so the expected text depends on which of the two
    // rows comes first.
    const QString question = rowOf("钢笔") < rowOf("衬衫")
                                 ? QString("您确定要删除产品: 钢笔,衬衫 吗？")
                                 : QString("您确定要删除产品: 衬衫,钢笔 吗？");

    // Answering No leaves both the list and the table unchanged.
    MessageBox::setNextAnswer(QMessageBox::No);
    frmInfoProduct->acnDelete->trigger();
    QCOMPARE(list()->itemCount(), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM Product"), 3);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    frmInfoProduct->acnDelete->trigger();
    // One question for each of the two triggers, both with the same caption, text and buttons.
    QCOMPARE(MessageBox::shown().size(), 2);
    for (const MessageBox::Shown &shown : MessageBox::shown()) {
        QCOMPARE(shown.caption, QString("提示"));
        QCOMPARE(shown.text, question);
        QCOMPARE(shown.buttons, QMessageBox::Yes | QMessageBox::No);
    }
    QCOMPARE(names(), QStringList({"铅笔"}));
    QCOMPARE(count("SELECT COUNT(*) FROM Product"), 1);
    // The referring contract line is kept after 钢笔 is deleted.
    QCOMPARE(count("SELECT COUNT(*) FROM ContractProduct WHERE Product=3"), 1);
    QCOMPARE(m_status.last(), QString("选择了 0 个产品对象（共 1 个产品对象）"));
}

void TestProductWindows::failedDeleteLeavesTheList()
{
    // Every delete on Product aborts with the message 'refused', which the error box is expected
    // to show.
    VERIFY_EXEC("CREATE TRIGGER RefuseDelete BEFORE DELETE ON Product "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QVERIFY(openList());
    list()->setItemSelected(rowOf("钢笔"), true);
    list()->setItemSelected(rowOf("铅笔"), true);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    frmInfoProduct->acnDelete->trigger();
    QCOMPARE(MessageBox::shown().size(), 2); // the question, then the error
    QVERIFY(MessageBox::shown().last().text.contains("refused"));
    QCOMPARE(list()->itemCount(), 3);
    // After a failed delete, both selected rows stay selected.
    QCOMPARE(list()->selectedCount(), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM Product"), 3);
}

void TestProductWindows::printShowsTheProductCard()
{
    QVERIFY(openList());
    list()->setItemSelected(rowOf("衬衫"), true);
    // Printing sets the global frmPrint to the product kind and the selected ID, 7 for 衬衫; cleanup
    // deletes it.
    frmInfoProduct->acnPrint->trigger();
    QVERIFY(frmPrint);
    QCOMPARE(frmPrint->RecordKind, TRecordKind::Product);
    QCOMPARE(frmPrint->RecordID, 7);
}

void TestProductWindows::newAndEditFromTheList()
{
    QVERIFY(openList());
    // A new product's editor defaults the type combo to the first type, 文具.
    whenModal<QDialog>([](QDialog *editor) {
        QCOMPARE(editor->windowTitle(), QString("产品"));
        QCOMPARE(editor->findChild<QComboBox *>("cbxProductType")->currentText(), QString("文具"));
        editor->findChild<QLineEdit *>("edtProductName")->setText("墨水");
        editor->findChild<QLineEdit *>("edtProductModel")->setText("K");
        editor->findChild<QPushButton *>("btnSaveAndClose")->click();
    });
    frmInfoProduct->acnNew->trigger();
    QCOMPARE(names(), sorted({"衬衫", "钢笔", "铅笔", "墨水"}));
    // The new product is expected to get ID 8, one after the highest seeded ID of 7.
    QCOMPARE(count("SELECT ProductID FROM Product WHERE ProductName='墨水'"), 8);

    list()->setItemSelected(rowOf("钢笔"), true);
    QString loaded;
    // Reads the loaded fields and closes without saving, so nothing in the database changes.
    whenModal<QDialog>([&loaded](QDialog *editor) {
        loaded = editor->findChild<QLineEdit *>("edtProductName")->text() + "|" +
                 editor->findChild<QComboBox *>("cbxProductType")->currentText() + "|" +
                 editor->findChild<QLineEdit *>("edtProductPrice")->text() + "|" +
                 editor->findChild<QPlainTextEdit *>("mmoRemark")->toPlainText();
        editor->findChild<QPushButton *>("btnClose")->click();
    });
    // The signal is emitted directly, without any mouse input, for the row of 钢笔.
    emit list()->doubleClicked(list()->model()->index(rowOf("钢笔"), 0));
    QCOMPARE(loaded, QString("钢笔|文具|3.5|金笔尖"));
}

// The rows follow the editor's order of checks. Each row fills only the fields that pass the
// earlier checks. Category -1 means no type is selected, and a name of spaces counts as empty. The
// price "1.2.3" fails only once every field is filled, so the number check comes last.
void TestProductWindows::editorChecksInOrder_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QStringList>("texts"); // name, model, price, stock
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::newRow("name empty") << 0 << QStringList({"  ", "", "", ""}) << "请填写名称！"
                                << "edtProductName";
    QTest::newRow("name of another product")
        << -1 << QStringList({"钢笔", "", "", ""}) << "已经有同名产品存在！"
        << "edtProductName";
    QTest::newRow("model empty") << -1 << QStringList({"墨水", " ", "", ""}) << "请填写型号！"
                                 << "edtProductModel";
    QTest::newRow("no category") << -1 << QStringList({"墨水", "K", "", ""}) << "请选择分类！"
                                 << "cbxProductType";
    QTest::newRow("price empty") << 1 << QStringList({"墨水", "K", "", ""}) << "请填写单价！"
                                 << "edtProductPrice";
    QTest::newRow("stock empty") << 1 << QStringList({"墨水", "K", "2", ""}) << "请填写库存数量！"
                                 << "edtProductNumber";
    QTest::newRow("price no number")
        << 1 << QStringList({"墨水", "K", "1.2.3", "1"}) << "单价不是有效的金额，请重新填写！"
        << "edtProductPrice";
    QTest::newRow("all filled") << 1 << QStringList({"墨水", "K", "2", "1"}) << ""
                                << "";
}

void TestProductWindows::editorChecksInOrder()
{
    QFETCH(int, category);
    QFETCH(QStringList, texts);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    // New-product editor on the stack. It is shown so that focus and visibility can be checked.
    TfrmInfoProductProperty editor;
    editor.LoadProduct(-1);
    int saved = 0;
    editor.OnSaved = [&saved] { ++saved; };
    editor.show();
    // The second tab is made current first, so the test can see a failed check switch the editor
    // back to the first tab.
    child<QTabWidget>(&editor, "PageControl1")->setCurrentIndex(1);
    child<QComboBox>(&editor, "cbxProductType")->setCurrentIndex(category);
    const char *edits[] = {"edtProductName", "edtProductModel", "edtProductPrice",
                           "edtProductNumber"};
    for (int i = 0; i < 4; ++i)
        child<QLineEdit>(&editor, edits[i])->setText(texts.at(i));
    child<QPushButton>(&editor, "btnSaveAndClose")->click();
    // An empty message means the save goes through. Category index 1 is 纺织, which has ID 2.
    if (message.isEmpty()) {
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(saved, 1);
        QCOMPARE(count("SELECT ProductType FROM Product WHERE ProductName='墨水'"), 2);
        return;
    }
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, message);
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::None);
    QCOMPARE(editor.focusWidget()->objectName(), focused);
    QCOMPARE(child<QTabWidget>(&editor, "PageControl1")->currentIndex(), 0);
    QVERIFY(editor.isVisible());
    QCOMPARE(saved, 0);
    // A failed check writes nothing: the table still has its three seeded rows.
    QCOMPARE(count("SELECT COUNT(*) FROM Product"), 3);
}

void TestProductWindows::editorKeepsItsOwnName()
{
    TfrmInfoProductProperty editor;
    // Product 3 is reloaded under its own name, so the duplicate-name check passes against itself.
    editor.LoadProduct(3);
    QCOMPARE(child<QLineEdit>(&editor, "edtProductName")->text(), QString("钢笔"));
    QCOMPARE(child<QComboBox>(&editor, "cbxProductType")->currentText(), QString("文具"));
    child<QComboBox>(&editor, "cbxProductType")->setCurrentIndex(1);
    // An emptied code is expected to be stored as NULL; the IS NULL query yields 1 for true.
    child<QLineEdit>(&editor, "edtProductCode")->clear();
    QVERIFY(editor.SaveProductData());
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(count("SELECT ProductType FROM Product WHERE ProductID=3"), 2);
    QCOMPARE(count("SELECT ProductCode IS NULL FROM Product WHERE ProductID=3"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Product"), 3);
}

void TestProductWindows::saveAndNewThenSaveAndClose()
{
    TfrmInfoProductProperty editor;
    editor.LoadProduct(-1);
    int saved = 0;
    editor.OnSaved = [&saved] { ++saved; };
    editor.show();
    auto *name = child<QLineEdit>(&editor, "edtProductName");
    // A new product starts with price and stock set to "0".
    QCOMPARE(child<QLineEdit>(&editor, "edtProductPrice")->text(), QString("0"));
    QCOMPARE(child<QLineEdit>(&editor, "edtProductNumber")->text(), QString("0"));
    name->setText("墨水");
    child<QLineEdit>(&editor, "edtProductModel")->setText("K");
    child<QLineEdit>(&editor, "edtProductPrice")->setText("12.34565");
    // Save-and-new saves the product and keeps the editor open. It clears the name and focuses it,
    // resets the ID to -1 and selects the first type again.
    child<QPushButton>(&editor, "btnSaveAndNew")->click();
    QCOMPARE(saved, 1);
    QCOMPARE(name->text(), QString());
    QCOMPARE(editor.focusWidget(), name);
    QCOMPARE(editor.productID(), -1);
    QCOMPARE(child<QComboBox>(&editor, "cbxProductType")->currentIndex(), 0);

    name->setText("毛笔");
    child<QLineEdit>(&editor, "edtProductModel")->setText("B");
    child<QPushButton>(&editor, "btnSaveAndClose")->click();
    QCOMPARE(saved, 2);
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec("SELECT group_concat(ProductID || ':' || ProductName || ':' || "
                       "ProductPrice, ',') FROM Product WHERE ProductID > 7"));
    QVERIFY(query.next());
    // 12.34565 is expected to be stored as 12.3457, rounded to four decimals. 毛笔 keeps the default
    // price of 0, and the two new IDs are 8 and 9.
    QCOMPARE(query.value(0).toString(), QString("8:墨水:12.3457,9:毛笔:0"));
}

void TestProductWindows::editTypeAddsACategory()
{
    TfrmInfoProductProperty editor;
    editor.LoadProduct(-1);
    auto *types = child<QComboBox>(&editor, "cbxProductType");
    types->setCurrentIndex(1);
    whenModal<QDialog>([](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QString("frmInfoTypeProperty"));
        dialog->findChild<QLineEdit *>("edtName")->setText("食品");
        dialog->findChild<QPushButton *>("btnSaveAndClose")->click();
    });
    // The type editor opens modally. Its new type is appended to the combo, and the current
    // selection stays on 纺织.
    child<QPushButton>(&editor, "btnEditType")->click();
    QStringList entries;
    for (int i = 0; i < types->count(); ++i)
        entries.append(types->itemText(i));
    QCOMPARE(entries, QStringList({"文具", "纺织", "食品"}));
    QCOMPARE(types->currentText(), QString("纺织"));
}

void TestProductWindows::searchDialogBuildsTheCondition()
{
    TfrmInfoProductSearch search;
    QCOMPARE(search.windowTitle(), QString("产品查询"));
    auto *types = child<QComboBox>(&search, "cbxProductType");
    QCOMPARE(types->count(), 2);
    // The type combo holds both types and starts with nothing selected.
    QCOMPARE(types->currentIndex(), -1);
    child<QLineEdit>(&search, "edtProductName")->setText("O'Brien%");
    types->setCurrentIndex(1);
    child<QRadioButton>(&search, "rbnOr")->setChecked(true);
    child<QLineEdit>(&search, "edtProductPrice")->setText("3.5");
    search.show();
    child<QPushButton>(&search, "btnFind")->click();
    QCOMPARE(search.result(), int(QDialog::Accepted));
    QCOMPARE(search.ResultCondition().sql,
             QString("(Product.ProductName LIKE ?) or (ProductType.Name LIKE ?)"));
    // The typed text is passed as a bound value wrapped in % for LIKE, so its quote and % never
    // reach the SQL text. The Or radio button joins the two parts with "or".
    QCOMPARE(search.ResultCondition().boundValues, QVariantList({"%O'Brien%%", "%纺织%"}));
}

void TestProductWindows::searchDialogRefusesAPriceThatIsNoNumber()
{
    TfrmInfoProductSearch search;
    search.show();
    // With the whole-word box checked and an empty name field, no name condition is built, only
    // the price equality.
    child<QCheckBox>(&search, "cbxWholeWord")->setChecked(true);
    child<QLineEdit>(&search, "edtProductPrice")->setText("1.2.3");
    child<QPushButton>(&search, "btnFind")->click();
    // An invalid price keeps the dialog open, shows one message and focuses the price field.
    QVERIFY(search.isVisible());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, QString("价格不是有效的金额，请重新填写！"));
    QCOMPARE(search.focusWidget()->objectName(), QString("edtProductPrice"));
    child<QLineEdit>(&search, "edtProductPrice")->setText("3.50");
    child<QPushButton>(&search, "btnFind")->click();
    QCOMPARE(search.result(), int(QDialog::Accepted));
    QCOMPARE(search.ResultCondition().sql, QString("(Product.ProductPrice=?)"));
    // "3.50" is bound as the number 3.5.
    QCOMPARE(search.ResultCondition().boundValues, QVariantList({3.5}));
}

void TestProductWindows::pickerGivesThreeIDsInMultiSelection()
{
    TfrmProductLookForList picker;
    QCOMPARE(picker.windowTitle(), QString("产品查找列表"));
    // The picker is not a stays-on-top window.
    QVERIFY(!picker.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    picker.SetMultiSelection(true);
    picker.show();
    auto *ok = child<QPushButton>(&picker, "btnOK");
    auto *found = child<TListView>(&picker, "lvwAll");
    QVERIFY(!ok->isEnabled());
    // Enter in the search text does not search: only the button does.
    QLineEdit *search = child<QComboBox>(&picker, "cbxSearchList")->lineEdit();
    search->setText("笔");
    // Return is pressed in the combo's line edit; nothing is listed and the picker stays open.
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(found->itemCount(), 0);
    QVERIFY(picker.isVisible());
    search->clear();
    // With empty search text, Find lists all three products.
    child<QPushButton>(&picker, "btnFind")->click();
    QCOMPARE(found->itemCount(), 3);
    for (int row = 0; row < 3; ++row)
        found->setItemSelected(row, true);
    QVERIFY(ok->isEnabled());
    ok->click();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    // In multi-selection the IDs come back as strings; sorted() makes their order irrelevant.
    QCOMPARE(sorted(picker.SelectedIDs), QStringList({"3", "5", "7"}));
}

void TestProductWindows::pickerGivesPriceAndUnitOfTheChosenRow()
{
    TfrmProductLookForList picker;
    picker.show();
    child<QComboBox>(&picker, "cbxSearchList")->lineEdit()->setText("衫");
    child<QPushButton>(&picker, "btnFind")->click();
    auto *found = child<TListView>(&picker, "lvwAll");
    QCOMPARE(found->itemCount(), 1);
    found->setItemSelected(0, true);
    // In single selection, selecting a row fills the selected ID, text, price and unit at once.
    QCOMPARE(picker.SelectedID, 7);
    QCOMPARE(picker.SelectedText, QString("衬衫"));
    QCOMPARE(picker.SelectedPrice, QString("88.8"));
    QCOMPARE(picker.SelectedUnit, QString("件"));
    found->setItemSelected(0, false);
    // Deselecting resets the ID to -1 and the price to empty.
    QCOMPARE(picker.SelectedID, -1);
    QCOMPARE(picker.SelectedPrice, QString());
    found->setItemSelected(0, true);
    child<QPushButton>(&picker, "btnOK")->click();
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(picker.SelectedID, 7);
    // SelectedIDs stays empty outside multi-selection.
    QVERIFY(picker.SelectedIDs.isEmpty());
}

QTEST_MAIN(TestProductWindows)
#include "tst_productwindows.moc"
