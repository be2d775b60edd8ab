/*
 * Qt Test cases that drive the contract windows: the contract editor, the contract list, the
 * product line dialog, the payment and search dialogs, and the openers on customer and project
 * pages and lists. init seeds contract types, pay methods, customers, projects, products and
 * contract 1, and installs a product picker that hands out the queued m_picks. cleanup deletes the
 * global windows and removes that picker. Each modal dialog is handled by a callback registered
 * with whenModal before the click that opens it. Message boxes are captured, read through
 * messages() and answered ahead of time with setNextAnswer. Results are checked both on the
 * widgets and in the database through value.
 */
#include "records/Contract.h"
#include "records/ContractNewPaying.h"
#include "records/ContractProduct.h"
#include "records/ContractProperty.h"
#include "records/ContractSearch.h"
#include "records/Customer.h"
#include "records/Project.h"
#include "records/RelatedDataPromptWindow.h"
#include "records/RelatedRecordPages.h"

#include "common/InputBox.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "common/RecordWindow.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

// Parses a decimal literal into Money, falling back to a default Money when the text does not
// parse.
Money money(const QString &text)
{
    return Money::fromText(text).value_or(Money());
}

} // namespace

class TestContractWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void loadShowsTheStoredContract();
    void checkContractData_data();
    void checkContractData();
    void newPaymentIsAddedOnce();
    void projectOfAnotherCustomerSwitchesTheCustomer();
    void newContractTypeThroughNewEntry();
    void productLinesFollowAndSave();
    void productLineGuards();
    void listViewsAndActions_data();
    void listViewsAndActions();
    void listPayments_data();
    void listPayments();
    void listDeleteAndSearchView();
    void openersPresetTheOwner();

private:
    QString value(const QString &sql);
    void pickProducts(QList<TPickedProduct> products);
    QStringList rowTexts(TListView *list, int row) const;

    TestFixture m_fixture;
    // Queue of picks that the product picker installed in init takes from the front, one per pick.
    QList<TPickedProduct> m_picks;
};

// frmMyInputBox is created here because the type combo's new entry asks for its value through it.
// The product picker returns nullopt once the queue is empty, which acts as a cancelled pick.
void TestContractWindows::init()
{
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    frmMyInputBox = new TfrmMyInputBox;
    VERIFY_EXEC("INSERT INTO ContractType(ID, Name) VALUES(2, '销售')");
    VERIFY_EXEC("INSERT INTO PayMethod(ID, Name) VALUES(2, '转账')");
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司')");
    VERIFY_EXEC(
        "INSERT INTO Project(ID, Subject, Customer) VALUES(1, '网络改造', 1), (2, '机房', 2), "
        "(3, '布线', 2)");
    VERIFY_EXEC(
        "INSERT INTO Product(ProductID, ProductName, ProductModel, ProductCode, ProductUnit, "
        "ProductPrice) VALUES(5, '交换机', 'S5700', 'P-5', '台', 12.5), (6, '路由器', 'AR2200', "
        "'P-6', '台', 800)");
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Code, TotalMoney, SignDate, Type, PayMethod, "
                "Customer, Project, Payed, Remark) VALUES(1, '一期合同', 'HT-1', 5000, "
                "'2026-03-04 00:00:00', 2, 2, 1, 1, 1000, '首付')");
    TfrmContractProduct::setProductPicker([this](QWidget *) -> std::optional<TPickedProduct> {
        if (m_picks.isEmpty())
            return std::nullopt;
        return m_picks.takeFirst();
    });
}

// Removing the product picker keeps a lambda that captures this test and m_picks from answering
// later picks.
void TestContractWindows::cleanup()
{
    delete frmContractProperty;
    delete frmContract;
    delete frmContractProduct;
    delete frmContractNewPaying;
    delete frmContractSearch;
    delete frmCustomer;
    delete frmMyInputBox;
    frmMyInputBox = nullptr;
    m_picks.clear();
    TfrmContractProduct::setProductPicker({});
    m_fixture.end();
}

QString TestContractWindows::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

void TestContractWindows::pickProducts(QList<TPickedProduct> products)
{
    m_picks = std::move(products);
}

// Collects the text of every column of one row, in column order.
QStringList TestContractWindows::rowTexts(TListView *list, int row) const
{
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts.append(list->itemText(row, column));
    return texts;
}

// Loads contract 1 and checks that each control shows its stored value. The type combo ends with
// its new entry, and the customer combo has the choose entry after the current customer. Paid is
// shown disabled, so it is not typed directly.
void TestContractWindows::loadShowsTheStoredContract()
{
    TfrmContractProperty *editor = ContractPropertyWindow();
    QVERIFY(editor->LoadContract(1));
    QCOMPARE(editor->windowTitle(), QString("合同  属性"));
    QCOMPARE(child<QLineEdit>(editor, "edtSubject")->text(), QString("一期合同"));
    QCOMPARE(child<QLineEdit>(editor, "edtCode")->text(), QString("HT-1"));
    QCOMPARE(child<QLineEdit>(editor, "edtMoney")->text(), QString("5000"));
    QCOMPARE(child<QDateTimeEdit>(editor, "dtpSignDate")->date(), QDate(2026, 3, 4));
    auto *type = child<QComboBox>(editor, "cbxType");
    QCOMPARE(type->currentText(), QString("销售"));
    QCOMPARE(type->itemText(type->count() - 1), QString("-- 新建 --"));
    QCOMPARE(child<QComboBox>(editor, "cbxPayMethod")->currentText(), QString("转账"));
    auto *customer = child<QComboBox>(editor, "cbxCustomer");
    QCOMPARE(customer->currentText(), QString("甲公司"));
    QCOMPARE(customer->itemText(1), QString("-- 选择 --"));
    QCOMPARE(child<QComboBox>(editor, "cbxProject")->currentText(), QString("网络改造"));
    QCOMPARE(child<QLineEdit>(editor, "edtPayed")->text(), QString("1000"));
    // Paid cannot be edited here. It only changes through the new payment field.
    QVERIFY(!child<QLineEdit>(editor, "edtPayed")->isEnabled());
    QCOMPARE(child<QLineEdit>(editor, "edtNewPaying")->text(), QString("0.00"));
    QCOMPARE(child<QPlainTextEdit>(editor, "mmoRemark")->toPlainText(), QString("首付"));
    auto *tabs = child<QTabWidget>(editor, "pclRelated");
    QStringList captions;
    for (int tab = 0; tab < tabs->count(); ++tab)
        captions << tabs->tabText(tab);
    QCOMPARE(captions, (QStringList{"活动计划", "活动历史", "产品", "资料"}));
    QVERIFY(!editor->isModified());

    // An emptied amount reads "0", an emptied new payment "0.00"; both mark the change.
    auto *money = child<QLineEdit>(editor, "edtMoney");
    money->selectAll();
    QTest::keyClick(money, Qt::Key_Backspace);
    QCOMPARE(money->text(), QString("0"));
    QVERIFY(editor->isModified());
    auto *newPaying = child<QLineEdit>(editor, "edtNewPaying");
    newPaying->selectAll();
    QTest::keyClick(newPaying, Qt::Key_Backspace);
    QCOMPARE(newPaying->text(), QString("0.00"));
    // Typing "x-" into the emptied new payment leaves "0.00", so these characters are not taken.
    QTest::keyClicks(newPaying, "x-");
    QCOMPARE(newPaying->text(), QString("0.00"));

    // The edits above left the editor modified. This clears that flag before switching to a new
    // contract.
    editor->setModified(false);
    // -1 loads an empty new contract: the amount reads "0.00" and the customer combo holds only
    // its choose entry.
    QVERIFY(editor->LoadContract(-1));
    QCOMPARE(editor->windowTitle(), QString("新建  合同"));
    QCOMPARE(money->text(), QString("0.00"));
    QCOMPARE(customer->count(), 1);
    QCOMPARE(customer->currentText(), QString("-- 选择 --"));
}

// An empty message means no box is expected. The "1.2.3" rows fail without any box.
void TestContractWindows::checkContractData_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("newPayment");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank subject") << " " << true << "0.00"
                                   << "0.00"
                                   << "合同主题不允许为空，请输入合同主题并重试......";
    QTest::newRow("no customer") << "合同" << false << "0.00"
                                 << "0.00"
                                 << "必须为合同指定“客户”，请重试...";
    QTest::newRow("amount 1.2.3 silent") << "合同" << true << "1.2.3"
                                         << "50"
                                         << "";
    QTest::newRow("new payment 1.2.3 silent") << "合同" << true << "10"
                                              << "1.2.3"
                                              << "";
    QTest::newRow("defaults save") << "合同" << true << "0.00"
                                   << "0.00"
                                   << "";
}

void TestContractWindows::checkContractData()
{
    QFETCH(QString, subject);
    QFETCH(bool, customer);
    QFETCH(QString, amount);
    QFETCH(QString, newPayment);
    QFETCH(QString, message);
    TfrmContractProperty *editor = ContractPropertyWindow();
    QVERIFY(editor->LoadContract(-1));
    if (customer)
        editor->SetContractCustomer(2);
    child<QLineEdit>(editor, "edtSubject")->setText(subject);
    child<QLineEdit>(editor, "edtMoney")->setText(amount);
    child<QLineEdit>(editor, "edtNewPaying")->setText(newPayment);
    // Only the "defaults save" row saves, since every other row has either a message or an invalid
    // number.
    const bool saves = message.isEmpty() && amount != "1.2.3" && newPayment != "1.2.3";
    if (!saves) {
        // The main window's 保存: the check's own box, or none, and nothing more.
        QVERIFY(!editor->SaveContractAndLocate());
        QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
        MessageBox::clearShown();
    }
    QCOMPARE(editor->SaveContractData(), saves);
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // A saved new contract adds a second row and takes ID 2, because contract 1 already exists.
    QCOMPARE(value("SELECT COUNT(*) FROM Contract"), QString(saves ? "2" : "1"));
    if (saves) {
        QCOMPARE(editor->currentID(), 2);
        QCOMPARE(editor->windowTitle(), QString("合同  属性"));
        // The preset customer's first project was chosen; none stores NoneID.
        auto *project = child<QComboBox>(editor, "cbxProject");
        // Customer 2 owns projects 2 and 3, and either one may come first.
        QVERIFY(project->currentData().toInt() == 2 || project->currentData().toInt() == 3);
        QCOMPARE(value("SELECT TotalMoney || ',' || Payed || ',' || Customer || ',' || Project "
                       "FROM Contract WHERE ID=2"),
                 QString("0,0,2,%1").arg(project->currentData().toInt()));
        // Selecting the last entry without activating it stores NoneID as the project, not a
        // picked project.
        project->setCurrentIndex(project->count() - 1);
        QVERIFY(editor->SaveContractData());
        QCOMPARE(value("SELECT Project FROM Contract WHERE ID=2"), QString::number(NoneID));
    }
}

// The save adds the new payment to the stored Payed value, not to the text in the paid field. The
// fields keep what was typed, and later saves add only what changed since the last save.
void TestContractWindows::newPaymentIsAddedOnce()
{
    TfrmContractProperty *editor = ContractPropertyWindow();
    QVERIFY(editor->LoadContract(1));
    auto *payed = child<QLineEdit>(editor, "edtPayed");
    auto *newPaying = child<QLineEdit>(editor, "edtNewPaying");
    payed->setText("1000.00");
    newPaying->setText("250.5");
    editor->setModified();
    QVERIFY(editor->SaveContractData());
    // The stored 1000 plus 250.5 gives 1250.5. The "1000.00" typed into the paid field plays no
    // part.
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1"), QString("1250.5"));
    QCOMPARE(payed->text(), QString("1000.00"));
    QCOMPARE(newPaying->text(), QString("250.5"));
    QVERIFY(editor->SaveContractData());
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1"), QString("1250.5"));

    // A payment from the list meanwhile is kept by the editor's next save.
    QVERIFY(AddContractPayment(1, money("100")));
    QVERIFY(editor->SaveContractData());
    // 1250.5 plus 100 from the list gives 1350.5, and the editor's unchanged 250.5 adds nothing
    // more.
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1"), QString("1350.5"));

    // After a reload the paid field shows the stored total and the new payment is back to 0.00. A
    // save then adds nothing.
    editor->ReloadContract();
    QCOMPARE(payed->text(), QString("1350.5"));
    QCOMPARE(newPaying->text(), QString("0.00"));
    QVERIFY(editor->SaveContractData());
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1"), QString("1350.5"));
}

void TestContractWindows::projectOfAnotherCustomerSwitchesTheCustomer()
{
    // The project picker always returns project 3, which belongs to customer 2. The customer
    // picker counts its calls and returns no pick, as a cancel would.
    RecordPickers::setPicker(TPickerKind::Project, [](QWidget *) {
        return std::optional<TPickedRecord>(TPickedRecord{3, "布线"});
    });
    int customerPicks = 0;
    RecordPickers::setPicker(TPickerKind::Customer, [&customerPicks](QWidget *) {
        ++customerPicks;
        return std::optional<TPickedRecord>();
    });
    TfrmContractProperty *editor = ContractPropertyWindow();
    QVERIFY(editor->LoadContract(1));
    auto *project = child<QComboBox>(editor, "cbxProject");
    auto *customer = child<QComboBox>(editor, "cbxCustomer");
    // Activating the last project entry opens the project picker. Picking project 3 switches the
    // customer to that project's owner.
    project->setCurrentIndex(project->count() - 1);
    emit project->activated(project->currentIndex());
    QCOMPARE(project->currentText(), QString("布线"));
    QCOMPARE(customer->currentText(), QString("乙公司"));
    QVERIFY(editor->isModified());
    QVERIFY(editor->SaveContractData());
    QCOMPARE(value("SELECT Customer || ',' || Project FROM Contract WHERE ID=1"), QString("2,3"));

    // A cancelled customer picker keeps the customer; Delete unlinks; Backspace does nothing.
    customer->setCurrentIndex(customer->count() - 1);
    // Activating the customer combo's last entry runs the customer picker once. Its empty result
    // leaves 乙公司 selected.
    emit customer->activated(customer->currentIndex());
    QCOMPARE(customerPicks, 1);
    QCOMPARE(customer->currentText(), QString("乙公司"));
    QTest::keyClick(project, Qt::Key_Backspace);
    QCOMPARE(project->currentText(), QString("布线"));
    QTest::keyClick(customer, Qt::Key_Delete);
    QCOMPARE(customer->currentText(), QString("-- 选择 --"));
}

void TestContractWindows::newContractTypeThroughNewEntry()
{
    TfrmContractProperty *editor = ContractPropertyWindow();
    QVERIFY(editor->LoadContract(1));
    auto *type = child<QComboBox>(editor, "cbxType");
    type->setCurrentIndex(type->count() - 1);
    // The answer is queued before the activation that opens the input box.
    answerInputBox("服务");
    // Activating the last type entry asks for a new type name. The name becomes the current item
    // and the new entry stays last.
    emit type->activated(type->currentIndex());
    QCOMPARE(frmMyInputBox->findChild<QLabel *>("sttPrompt")->text(),
             QString("请输入新的“合同类型”值，然后单击“确定”..."));
    QCOMPARE(type->currentText(), QString("服务"));
    QCOMPARE(type->itemText(type->count() - 1), QString("-- 新建 --"));
    // The saved Type refers to a ContractType row named 服务, which the join reads back.
    QVERIFY(editor->SaveContractData());
    QCOMPARE(value("SELECT ContractType.Name FROM Contract JOIN ContractType ON "
                   "ContractType.ID=Contract.Type WHERE Contract.ID=1"),
             QString("服务"));
}

void TestContractWindows::productLinesFollowAndSave()
{
    // The same product on another contract at another price.
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Customer) VALUES(2, '别的', 2)");
    // The contract 2 line at price 9 shows that edits on contract 1 do not touch another
    // contract's line.
    VERIFY_EXEC("INSERT INTO ContractProduct(Contract, Product, ProductName, Price, Quantity, "
                "TotalMoney) VALUES(2, 5, '交换机', 9, 1, 9)");
    TfrmContractProperty *editor = ContractPropertyWindow();
    QVERIFY(editor->LoadContract(1));
    auto *lines = child<TListView>(editor, "lvwProduct");
    QCOMPARE(lines->itemCount(), 0);
    QVERIFY(child<QToolButton>(editor, "tbnAddProduct")->isEnabled());
    // With no line selected, only adding is possible.
    QVERIFY(!child<QToolButton>(editor, "tbnEditProduct")->isEnabled());

    // Queues product 5 for the picker that the add button runs before the dialog opens.
    pickProducts({{5, "交换机", "台", "12.5"}});
    whenModal<QDialog>([this](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QString("合同产品"));
        auto *count = child<QLineEdit>(dialog, "edtCount");
        auto *price = child<QLineEdit>(dialog, "edtRealPrice");
        auto *amount = child<QLineEdit>(dialog, "edtMoney");
        QCOMPARE(price->text(), QString("12.5"));
        QCOMPARE(child<QLineEdit>(dialog, "edtPrice")->text(), QString("12.5"));
        // Count 3 × price 12.5 gives an amount of 37.50.
        count->setText("3");
        QCOMPARE(amount->text(), QString("37.50"));
        // Typing the amount recomputes the price, 40 / 3 = 13.33, and leaves the typed 40 as it
        // is.
        amount->setText("40");
        QCOMPARE(price->text(), QString("13.33"));
        QCOMPARE(amount->text(), QString("40"));
        child<QToolButton>(dialog, "udCountUp")->click();
        QCOMPARE(count->text(), QString("2"));
        // The amount follows count × price: 2 × 13.33 = 26.66.
        QCOMPARE(amount->text(), QString("26.66"));
        count->setText("0");
        amount->setText("50");
        // With a count of 0, typing an amount does not change the price, since 50 is not divided
        // by zero.
        QCOMPARE(price->text(), QString("13.33"));
        count->setText("3");
        child<QPlainTextEdit>(dialog, "mmoRemark")->setPlainText("含安装");
        child<QPushButton>(dialog, "BitBtn1")->click();
    });
    child<QToolButton>(editor, "tbnAddProduct")->click();
    QCOMPARE(lines->itemCount(), 1);
    // Name, model and code come from the Product row. Column 5 holds the count and column 8 the
    // remark.
    QCOMPARE(rowTexts(lines, 0).mid(0, 3), (QStringList{"交换机", "S5700", "P-5"}));
    QCOMPARE(rowTexts(lines, 0).at(5), QString("3"));
    QCOMPARE(rowTexts(lines, 0).at(8), QString("含安装"));
    // Stored line values: OldPrice is the product's 12.5, Price is the deal price 13.33, and
    // TotalMoney is 3 × 13.33 = 39.99. printf('%g') prints the quantity as 3.
    QCOMPARE(value("SELECT OldPrice || ',' || Price || ',' || printf('%g', Quantity) || ',' || "
                   "TotalMoney || "
                   "',' || Unit FROM ContractProduct WHERE Contract=1"),
             QString("12.5,13.33,3,39.99,台"));
    // Contract 2's line for the same product keeps its price of 9.
    QCOMPARE(value("SELECT Price FROM ContractProduct WHERE Contract=2"), QString("9"));

    // Editing and changing the product adds a line and keeps the old one.
    lines->setItemSelected(0, true);
    QVERIFY(child<QToolButton>(editor, "tbnEditProduct")->isEnabled());
    // Product 6's pick carries unit 套, which differs from the 台 in the Product table.
    pickProducts({{6, "路由器", "套", "800"}});
    whenModal<QDialog>([this](QDialog *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "edtCount")->text(), QString("3"));
        // Picking a new product fills its name, sets the count to 1 and sets the amount to 1 ×
        // 800.
        child<QToolButton>(dialog, "SpeedButton1")->click();
        QCOMPARE(child<QLineEdit>(dialog, "edtProduct")->text(), QString("路由器"));
        QCOMPARE(child<QLineEdit>(dialog, "edtMoney")->text(), QString("800"));
        QCOMPARE(child<QLineEdit>(dialog, "edtCount")->text(), QString("1"));
        child<QPushButton>(dialog, "BitBtn1")->click();
    });
    child<QToolButton>(editor, "tbnEditProduct")->click();
    // The changed product is saved as a second line, and the line for product 5 stays.
    QCOMPARE(lines->itemCount(), 2);
    QCOMPARE(value("SELECT GROUP_CONCAT(Product) FROM (SELECT Product FROM ContractProduct "
                   "WHERE Contract=1 ORDER BY Product)"),
             QString("5,6"));
    // The line takes its unit from the pick, not from the Product row.
    QCOMPARE(value("SELECT Unit FROM ContractProduct WHERE Contract=1 AND Product=6"),
             QString("套"));

    // Delete asks, then removes the one line.
    for (int row = 0; row < lines->itemCount(); ++row)
        lines->setItemSelected(row, lines->itemID(row).value_or(0) == 6);
    // Yes is answered ahead of time for the confirmation that the delete button shows.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    child<QToolButton>(editor, "tbnDeleteProduct")->click();
    // The confirmation counts the selected lines: only the row with product ID 6 is selected.
    QCOMPARE(messages().last(),
             QString("正在删除当前选中的 1 条合同与产品的关联信息，如果删除这些关联，它们将永久"
                     "丢失与该合同的关联。\r\n\r\n确实要删除这些选中的产品关联吗？"));
    QCOMPARE(lines->itemCount(), 1);
    QCOMPARE(value("SELECT COUNT(*) FROM ContractProduct WHERE Contract=1"), QString("1"));
}

void TestContractWindows::productLineGuards()
{
    VERIFY_EXEC(
        "INSERT INTO ContractProduct(Contract, Product, ProductName, OldPrice, Price, Quantity, "
        "Unit, TotalMoney) VALUES(1, 5, '交换机', 12.5, 12, 2, '台', 24)");
    TfrmContractProperty *editor = ContractPropertyWindow();
    QVERIFY(editor->LoadContract(1));
    auto *lines = child<TListView>(editor, "lvwProduct");
    QCOMPARE(lines->itemCount(), 1);

    // A product already listed: the message, an empty dialog, and OK asks for a product.
    pickProducts({{5, "交换机", "台", "12.5"}});
    // Product 5 is already a line of contract 1, so the pick is refused with a message and the
    // dialog opens with no product.
    whenModal<QDialog>([this](QDialog *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "edtProduct")->text(), QString());
        QCOMPARE(child<QLineEdit>(dialog, "edtUnit")->text(), QString("台"));
        QCOMPARE(child<QLineEdit>(dialog, "edtMoney")->text(), QString("0.00"));
        // OK without a product shows the second message and keeps the dialog open. BitBtn2 then
        // closes it.
        child<QPushButton>(dialog, "BitBtn1")->click();
        QVERIFY(dialog->isVisible());
        child<QPushButton>(dialog, "BitBtn2")->click();
    });
    child<QToolButton>(editor, "tbnAddProduct")->click();
    QCOMPARE(messages(), (QStringList{"选定的产品 “交换机” 在当前合同中已经存在，请选择其他产品！",
                                      "还没有选择产品，请首先选择产品，然后重试......"}));

    // A deal price the database cannot take: the message, the dialog stays, the old line too.
    MessageBox::clearShown();
    lines->setItemSelected(0, true);
    whenModal<QDialog>([this](QDialog *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "edtRealPrice")->text(), QString("12"));
        QCOMPARE(child<QLineEdit>(dialog, "edtMoney")->text(), QString("24"));
        // "1.2.3" cannot be stored as a price. OK shows the save error and the dialog stays open.
        child<QLineEdit>(dialog, "edtRealPrice")->setText("1.2.3");
        child<QPushButton>(dialog, "BitBtn1")->click();
        QVERIFY(dialog->isVisible());
        child<QPushButton>(dialog, "BitBtn2")->click();
    });
    child<QToolButton>(editor, "tbnEditProduct")->click();
    QCOMPARE(messages(), QStringList{"保存合同的产品数据出现错误，这很可能是由于当前合同已经存在"
                                     "相同的产品或者产品其他数据不正确导致的，请检查后重试......"});
    // After the cancel, the stored line keeps its old price of 12 and its total of 24.
    QCOMPARE(value("SELECT Price || ',' || TotalMoney FROM ContractProduct WHERE Contract=1"),
             QString("12,24"));

    // 增加 on a new contract saves it first; untouched, it does nothing.
    QVERIFY(editor->LoadContract(-1));
    pickProducts({{6, "路由器", "台", "800"}});
    // On an untouched new contract the add button does nothing. The queued pick is still waiting.
    child<QToolButton>(editor, "tbnAddProduct")->click();
    QCOMPARE(m_picks.size(), 1);
    editor->SetContractCustomer(1);
    child<QLineEdit>(editor, "edtSubject")->setText("二期");
    editor->setModified();
    whenModal<QDialog>([this](QDialog *dialog) { child<QPushButton>(dialog, "BitBtn1")->click(); });
    // Once a subject and a customer are set and the editor is marked modified, the add button
    // saves the contract as ID 2 first and then adds the line.
    child<QToolButton>(editor, "tbnAddProduct")->click();
    QCOMPARE(editor->currentID(), 2);
    // The new contract inherits no line of another.
    QCOMPARE(value("SELECT GROUP_CONCAT(Product) FROM ContractProduct WHERE Contract=2"),
             QString("6"));
    QCOMPARE(child<TListView>(editor, "lvwProduct")->itemCount(), 1);
}

// Lists the enabled actions whose names start with "acn" for zero, one or two selected rows.
void TestContractWindows::listViewsAndActions_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("none") << 0 << QStringList{"acnNew", "acnImport"};
    QTest::newRow("one") << 1
                         << QStringList{"acnNew",    "acnDelete", "acnEdit",      "acnPrint",
                                        "acnImport", "acnExport", "acnNewAction", "acnNewPaying"};
    QTest::newRow("two") << 2 << QStringList{"acnNew", "acnDelete", "acnImport", "acnExport"};
}

void TestContractWindows::listViewsAndActions()
{
    QFETCH(int, selected);
    QFETCH(QStringList, enabled);
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Code, Customer, TotalMoney, Payed) VALUES"
                "(2, '付清', 'HT-2', 2, 300, 300), (3, '未付', 'HT-3', 2, 200, NULL)");
    // Tab 0 is the unpaid view. Contract 2 is paid in full, so only contracts 1 and 3 appear.
    TfrmContract *list = OpenContractList(0);
    QCOMPARE(list->windowTitle(), QString("合同列表"));
    TListView *rows = list->listView();
    QCOMPARE(rows->itemCount(), 2);
    QCOMPARE(list->viewMode(), int(cvmUnpaid));
    for (int row = 0; row < selected; ++row)
        rows->setItemSelected(row, true);
    QStringList on;
    for (QAction *action : list->findChildren<QAction *>()) {
        if (action->objectName().startsWith("acn") && action->isEnabled())
            on << action->objectName();
    }
    // Both lists are sorted so the order of findChildren does not matter.
    on.sort();
    enabled.sort();
    QCOMPARE(on, enabled);

    // 导出 hands the selected contracts to the export wizard; without a selection nothing runs.
    int exportedKind = -1;
    QList<int> exportedIDs;
    // The handler records the request and is removed right after the trigger. With nothing
    // selected it never runs, so the kind stays -1 and no IDs are recorded.
    MainCommands::setHandler(Commands::Export, [&](const TExportRequest &request) {
        exportedKind = int(request.kind);
        exportedIDs = request.ids;
    });
    list->findChild<QAction *>("acnExport")->trigger();
    MainCommands::setHandler(Commands::Export, {});
    QCOMPARE(exportedKind, selected ? int(TRecordKind::Contract) : -1);
    QCOMPARE(exportedIDs.size(), selected);
    // The tab checks below run only once, in the one-selection row.
    if (selected != 1)
        return;

    // By customer: the combo holds every customer, then "所有客户的合同".
    list->selectTab(1);
    // The view by customer shows a customer combo whose last item selects the contracts of all
    // customers.
    auto *combo = list->findChild<QComboBox *>();
    QVERIFY(combo && combo->isVisible() == list->isVisible());
    QCOMPARE(combo->itemText(combo->count() - 1), QString("所有客户的合同"));
    // Tab 2 lists all three contracts.
    list->selectTab(2);
    QCOMPARE(rows->itemCount(), 3);
    // An empty paid amount shows as 0, the unpaid amount computed.
    const int row = FindItemIndexByID(3, rows);
    // Contract 3's NULL Payed shows as 0, and its unpaid amount is 200 − 0 = 200.
    QCOMPARE(rowTexts(rows, row).mid(0, 5),
             (QStringList{"HT-3", "未付", QLocale().toCurrencyString(200.0),
                          QLocale().toCurrencyString(0.0), QLocale().toCurrencyString(200.0)}));
}

// Contract 1 starts with 1000 paid. The stored column gives Payed afterwards, and an empty refusal
// means no message box.
void TestContractWindows::listPayments_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refusal"); // the box of a refused amount
    QTest::newRow("cancel with 500") << "500" << false << "1000"
                                     << "";
    QTest::newRow("0 adds nothing") << "0" << true << "1000"
                                    << "";
    QTest::newRow("250.5") << "250.5" << true << "1250.5"
                           << "";
    QTest::newRow("-100 lowers") << "-100" << true << "900"
                                 << "";
    QTest::newRow("not a number") << "abc" << true << "1000"
                                  << "付款金额不是有效的数字，请重试......";
    QTest::newRow("beyond the money range") << "999999999999999999" << true << "1000"
                                            << "付款金额超出了允许的范围。";
}

void TestContractWindows::listPayments()
{
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    // Tab 2 shows all contracts, and only contract 1 exists in this test.
    TfrmContract *list = OpenContractList(2);
    TListView *rows = list->listView();
    QCOMPARE(rows->itemCount(), 1);
    rows->setItemSelected(0, true);
    whenModal<QDialog>([&](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QString("新增付款"));
        auto *money = child<QLineEdit>(dialog, "edtMoney");
        QCOMPARE(money->text(), QString("0.00"));
        money->setText(typed);
        if (!ok) {
            dialog->reject();
            return;
        }
        dialog->accept();
        // A refused amount keeps the dialog open with its message. An accepted one closes it.
        QCOMPARE(dialog->isVisible(), !refusal.isEmpty());
        if (dialog->isVisible()) {
            // Refused: the dialog stays for another try.
            QCOMPARE(messages(), QStringList{refusal});
            dialog->reject();
        }
    });
    list->acnNewPaying->trigger();
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1"), stored);
    // Refreshed at once: paid and unpaid.
    QCOMPARE(rows->itemCount(), 1);
    // The paid column shows the new total, and the unpaid column shows 5000 minus it, e.g. 5000 −
    // 1250.5 = 3749.5.
    QCOMPARE(rows->itemText(0, 3), QLocale().toCurrencyString(stored.toDouble()));
    QCOMPARE(rows->itemText(0, 4), QLocale().toCurrencyString(5000 - stored.toDouble()));
}

void TestContractWindows::listDeleteAndSearchView()
{
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Code, Customer, TotalMoney, Payed) VALUES"
                "(2, '二期合同', 'HT-2', 2, 300, 0), (3, '服务', 'HT-3', 2, 200, 0)");
    VERIFY_EXEC(
        "INSERT INTO ContractProduct(Contract, Product, ProductName) VALUES(2, 5, '交换机')");
    TfrmContract *list = OpenContractList(2);
    TListView *rows = list->listView();
    QCOMPARE(rows->itemCount(), 3);

    // 特殊查找...: the search's bound filter; a quote in the text is just a character.
    whenModal<QDialog>([this](QDialog *dialog) {
        // The quote is matched as part of the text, so the search finds nothing and raises no
        // error.
        child<QLineEdit>(dialog, "edtSubject")->setText("期合'同");
        child<QPushButton>(dialog, "btnFind")->click();
    });
    // Tab 3 opens the search dialog and shows the search view.
    list->selectTab(3);
    QCOMPARE(list->viewMode(), int(cvmSearch));
    QCOMPARE(rows->itemCount(), 0);
    // "期合同" matches 一期合同 and 二期合同, giving two rows.
    whenModal<QDialog>([this](QDialog *dialog) {
        child<QLineEdit>(dialog, "edtSubject")->setText("期合同");
        child<QPushButton>(dialog, "btnFind")->click();
    });
    list->selectTab(3);
    QCOMPARE(rows->itemCount(), 2);
    // Cancelled, the search keeps the view.
    whenModal<QDialog>([](QDialog *dialog) { dialog->reject(); });
    // A cancelled search keeps the previous result of two rows.
    list->selectTab(3);
    QCOMPARE(rows->itemCount(), 2);

    for (int row = 0; row < rows->itemCount(); ++row)
        rows->setItemSelected(row, true);
    // Yes is answered ahead of time for the delete confirmation, which counts the two selected
    // contracts.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    list->acnDelete->trigger();
    QCOMPARE(messages().last(),
             QString("正在删除当前选中的2条合同信息，如果删除这些数据，它们将永久丢失而无法恢复。"
                     "\r\n\r\n确实要删除这些选中的合同数据吗？"));
    QCOMPARE(rows->itemCount(), 0);
    // Contract 1, which the search did not list, remains. Contract 2's product line also remains
    // after the contract is deleted.
    QCOMPARE(value("SELECT COUNT(*) FROM Contract"), QString("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM ContractProduct WHERE Contract=2"), QString("1"));
}

void TestContractWindows::openersPresetTheOwner()
{
    // The commands must be registered before MainCommands::run can open the editor.
    RegisterContractPropertyCommands();
    RegisterContractCommands();
    QVERIFY(MainCommands::run(Commands::NewContract, 0));
    TfrmContractProperty *editor = frmContractProperty;
    QVERIFY(editor);
    QCOMPARE(editor->currentID(), -1);

    // The pages of the customer and project editors: new with their owner preset.
    TRelatedRecordPages pages;
    // The pages belong to project 2. The first callback supplies the owner ID, and the second is a
    // reload callback that does nothing here.
    pages.setUp(TRecordKind::Project, {TRelatedPage::Contract}, {[] { return 2; }, [] {}});
    pages.fill(2);
    QVERIFY(TRelatedRecordPages::hasOpener(TRelatedPage::Contract, TRelatedCommand::New));
    // New from a project page presets that project and its customer, without marking the editor
    // modified.
    pages.button(TRelatedPage::Contract, "tbnContractNew")->click();
    QCOMPARE(child<QComboBox>(editor, "cbxProject")->currentText(), QString("机房"));
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("乙公司"));
    QVERIFY(!editor->isModified());

    TRelatedRecordPages customerPages;
    int reloads = 0;
    customerPages.setUp(TRecordKind::Customer, {TRelatedPage::Contract},
                        {[] { return 1; }, [&reloads] { ++reloads; }});
    customerPages.fill(1);
    // From customer 1's page, the customer is preset and its project 网络改造 is chosen.
    customerPages.button(TRelatedPage::Contract, "tbnContractNew")->click();
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("甲公司"));
    QCOMPARE(child<QComboBox>(editor, "cbxProject")->currentText(), QString("网络改造"));

    // 新收款 of the customer page records the payment and reloads the owner.
    TListView *contracts = customerPages.list(TRelatedPage::Contract);
    QCOMPARE(contracts->itemCount(), 1);
    contracts->setItemSelected(0, true);
    // The payment dialog receives 99.5: 1000 + 99.5 = 1099.5 stored. The customer page then runs
    // its reload callback.
    whenModal<QDialog>([](QDialog *dialog) {
        dialog->findChild<QLineEdit *>("edtMoney")->setText("99.5");
        dialog->accept();
    });
    customerPages.button(TRelatedPage::Contract, "tbnContractNewPayment")->click();
    QCOMPARE(value("SELECT Payed FROM Contract WHERE ID=1"), QString("1099.5"));
    QVERIFY(reloads >= 1);

    // The main window's Save and Refresh reach the editor.
    editor->setModified(false);
    QVERIFY(editor->LoadContract(1));
    // The editor is reached through the TRecordWindow interface that the main window's Save and
    // Refresh use.
    auto *window = dynamic_cast<TRecordWindow *>(static_cast<QWidget *>(editor));
    QVERIFY(window);
    VERIFY_EXEC("UPDATE Contract SET Subject='一期合同（改）' WHERE ID=1");
    // Refresh reads the subject changed directly in the database.
    window->refreshRecord();
    QCOMPARE(child<QLineEdit>(editor, "edtSubject")->text(), QString("一期合同（改）"));
    QVERIFY(window->saveRecord());

    // The customer list's 新建合同 presets its customer.
    RegisterCustomerCommands();
    // The customer list opens on tab 4. Only customer 2 is selected, so its new contract presets
    // 乙公司.
    TfrmCustomer *customers = OpenCustomerList(4);
    TListView *rows = customers->listView();
    for (int row = 0; row < rows->itemCount(); ++row)
        rows->setItemSelected(row, rows->itemID(row).value_or(0) == 2);
    customers->acnNewContract->trigger();
    QCOMPARE(editor->currentID(), -1);
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("乙公司"));

    // The project list's 新建合同 presets the project and its customer.
    TfrmProject *projects = OpenProjectList(4);
    // Selecting project 3 presets both that project and its customer, 乙公司.
    TListView *projectRows = projects->listView();
    for (int row = 0; row < projectRows->itemCount(); ++row)
        projectRows->setItemSelected(row, projectRows->itemID(row).value_or(0) == 3);
    projects->acnNewContract->trigger();
    QCOMPARE(editor->currentID(), -1);
    QCOMPARE(child<QComboBox>(editor, "cbxProject")->currentText(), QString("布线"));
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("乙公司"));
    delete projects;

    // The pop-up's double click on a contract.
    delete frmContractProperty;
    // The editor was deleted just before, so the double click must open a new editor showing
    // contract 1.
    ShowRelatedDataPrompt(600, 100, TRelatedDataKind::Contract, 1, true);
    QTest::mouseDClick(child<QPlainTextEdit>(frmRelatedDataPromptWindow, "mmoPrompt")->viewport(),
                       Qt::LeftButton);
    QVERIFY(frmContractProperty);
    QCOMPARE(frmContractProperty->currentID(), 1);
    delete frmRelatedDataPromptWindow;

    // The contract list command opens the list on the tab.
    QVERIFY(MainCommands::run(Commands::ContractList, 2));
    QVERIFY(ContractListWindow());
    // Running the list command with tab 2 opens the list on the view of all contracts.
    QCOMPARE(ContractListWindow()->viewMode(), int(cvmAll));
}

QTEST_MAIN(TestContractWindows)
#include "tst_contractwindows.moc"
