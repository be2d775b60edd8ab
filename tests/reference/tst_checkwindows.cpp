/*
 * Drives the journal window, its entry dialog and the category dialog through their widgets, and
 * checks the Financing rows they leave. init begins a fresh installation, creates the module,
 * fixes the clock at Wednesday 2026-03-18 12:00 and adds an income, an expense and an other
 * category. cleanup deletes the global journal window, then the module, then ends the fixture.
 * save() writes rows straight to the database, and journal() reads them back as
 * date|income|expense|balance|remark in date order, so a test can see each running balance. Modal
 * dialogs are answered by whenModal callbacks queued before the click that opens them.
 */
#include "reference/Check.h"
#include "reference/CheckProperty.h"
#include "reference/FinancingData.h"
#include "reference/IncomeAndExpensesType.h"
#include "reference/PersonalList.h"

#include "common/DataGrid.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"
#include "data/ResourceData.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QtTest>

namespace {

// Test date-times are Latin-1 text in the form DateTimeText::parse reads, such as "2026-03-18
// 09:00:00".
QDateTime at(const char *text)
{
    return DateTimeText::parse(QString::fromLatin1(text));
}

// A name not in the list, such as the empty type in saveChecks_data, makes findText return -1, and
// index -1 leaves the combo with no choice.
void chooseType(QWidget *dialog, const QString &name)
{
    auto *types = child<QComboBox>(dialog, "ComboBox1");
    types->setCurrentIndex(types->findText(name));
}

} // namespace

class TestCheckWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void windowViewsAndTotals();
    void saveChecks_data();
    void saveChecks();
    void amountFields();
    void saveAndNewTwice();
    void editAndDeleteThroughTheWindow();
    void search();
    void categoryDialog();
    void categoriesEditedFromTheEntryDialog_data();
    void categoriesEditedFromTheEntryDialog();

private:
    QSqlDatabase db() { return m_module->ADOConnection_Personal.database(); }
    QStringList journal();
    void save(const char *date, bool income, const char *amount, const char *remark = " ");

    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
};

void TestCheckWindows::init()
{
    MessageBox::clearShown();
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    m_module->DataModuleCreate();
    // The fixed time makes the today, week and month views and the future-date check give the same
    // rows on every run; the 12:00:01 in saveChecks_data is one second past it.
    Clock::setFixedNow(at("2026-03-18 12:00:00")); // a Wednesday
    bool exists = false;
    // Whether the type already existed is not looked at; only AddType's result is checked.
    QVERIFY(Financing::AddType(db(), QStringLiteral("工资"), QStringLiteral("收入"), &exists));
    QVERIFY(Financing::AddType(db(), QStringLiteral("餐饮"), QStringLiteral("支出"), &exists));
    QVERIFY(Financing::AddType(db(), QStringLiteral("转账"), QStringLiteral("其他"), &exists));
}

void TestCheckWindows::cleanup()
{
    // The global window that the Check command opens in windowViewsAndTotals is deleted here,
    // before the module it uses is reset.
    delete frmCheck;
    m_module.reset();
    m_fixture.end();
}

QStringList TestCheckWindows::journal()
{
    QSqlQuery query(db());
    // Ordering by FinancingID after the date keeps rows with the same date in the order they were
    // saved.
    query.exec(QStringLiteral("SELECT IncomeAndExpensesDate, IncomeMoney, ExpensesMoney, Balance, "
                              "Remark FROM Financing ORDER BY IncomeAndExpensesDate, FinancingID"));
    QStringList rows;
    // MoneyOf gives the shortest text, such as "30" or "30.5", not the window's two-place form.
    while (query.next())
        rows.append(
            QStringList{query.value(0).toString(), Financing::MoneyOf(query.value(1)).toString(),
                        Financing::MoneyOf(query.value(2)).toString(),
                        Financing::MoneyOf(query.value(3)).toString(), query.value(4).toString()}
                .join(QLatin1Char('|')));
    return rows;
}

void TestCheckWindows::save(const char *date, bool income, const char *amount, const char *remark)
{
    // An income row carries the amount as income and an empty Money as expense, and an expense row
    // the reverse. The default remark is a single blank, which shows as the trailing "| " in
    // journal rows.
    const Money value = Money::fromText(QString::fromLatin1(amount)).value();
    QVERIFY(Financing::Save(db(),
                            {at(date), income ? 1 : 2, income ? value : Money(),
                             income ? Money() : value, QString::fromUtf8(remark)},
                            {}));
}

void TestCheckWindows::windowViewsAndTotals()
{
    // Running balance by date: 03-02 gives -5, 03-16 gives 15, the 18th at 09:00 gives 115 and at
    // 10:00 gives 84.50. That last figure is the book balance shown in every view below.
    save("2026-03-18 09:00:00", true, "100");
    save("2026-03-18 10:00:00", false, "30.5");
    save("2026-03-16 10:00:00", true, "20"); // this week, entered last
    save("2026-03-02 10:00:00", false, "5"); // this month
    RegisterCheckCommands();
    QVERIFY(MainCommands::run(Commands::Check));
    TfrmCheck *window = frmCheck;
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("日记帐"));
    auto *views = child<QComboBox>(window, "ComboBox1");
    // The window opens on today's view, so only the two rows of the 18th are counted: one income
    // of 100 and one expense of 30.50.
    QCOMPARE(views->currentText(), QStringLiteral("今天的"));
    QCOMPARE(window->rows()->rowCount(), 2);
    QCOMPARE(window->statusTexts(),
             QStringList({"收入笔数", "1", "金额（元）", "100.00", "支出笔数", "1", "金额（元）",
                          "30.50", "帐面余额（元）", "84.50"}));
    auto *grid = child<TDBGrid>(window, "DBGrid_Financing");
    QStringList titles;
    // Hidden columns are skipped, so only the titles a user sees are compared.
    for (int column = 0; column < grid->model()->columnCount(); ++column) {
        if (!grid->isColumnHidden(column))
            titles.append(grid->title(column));
    }
    QCOMPARE(titles, QStringList({"收支日期", "收支类型", "收入", "支出", "余额", "说明"}));
    // Amounts shown exactly, with two places at least.
    QCOMPARE(static_cast<QStyledItemDelegate *>(grid->itemDelegateForColumn(4))
                 ->displayText(window->rows()->index(1, 4).data(), QLocale()),
             QStringLiteral("84.50"));

    // View 1 is this week, which adds the 16th for three rows. The balance is still 84.50, the
    // balance of the last row, not the sum of the rows shown.
    views->setCurrentIndex(1);
    window->ShowView();
    QCOMPARE(window->rows()->rowCount(), 3);
    QCOMPARE(window->statusTexts().at(9), QStringLiteral("84.50"));
    // View 2 is this month: all four rows, with incomes 100+20=120 and expenses 30.5+5=35.50.
    views->setCurrentIndex(2);
    window->ShowView();
    QCOMPARE(window->statusTexts(),
             QStringList({"收入笔数", "2", "金额（元）", "120.00", "支出笔数", "2", "金额（元）",
                          "35.50", "帐面余额（元）", "84.50"}));
    QVERIFY(child<QToolButton>(window, "tbnEdit")->isEnabled());
}

void TestCheckWindows::saveChecks_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expense");
    QTest::addColumn<QString>("income");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("shown");

    // Each row must be refused with exactly the listed messages and leave the journal empty; this
    // first one is one second past the fixed now.
    QTest::newRow("a future date, and the picker jumps to now")
        << "2026-03-18 12:00:01"
        << ""
        << ""
        << "" << QStringList{"不能超前建立收支记录！"};
    QTest::newRow("no amount") << "2026-03-18 11:00:00"
                               << ""
                               << ""
                               << "" << QStringList{"请填写收支金额！"};
    QTest::newRow("no category") << "2026-03-18 11:00:00"
                                 << "5"
                                 << ""
                                 << "" << QStringList{"请选择分类！"};
    QTest::newRow("a point alone") << "2026-03-18 11:00:00"
                                   << "."
                                   << ""
                                   << "餐饮" << QStringList{"请填写正确的收支金额！"};
    QTest::newRow("income in an expense category")
        << "2026-03-18 11:00:00"
        << ""
        << "5"
        << "餐饮" << QStringList{"您选择的是支出类，请重新确定收支类别！"};
    QTest::newRow("expense in an income category")
        << "2026-03-18 11:00:00"
        << "5"
        << ""
        << "工资" << QStringList{"您选择的是收入类，请重新确定收支类别！"};
    // The zero amount asks for confirmation, and the No that saveChecks sets up refuses the save.
    QTest::newRow("zero amount, answered No") << "2026-03-18 11:00:00"
                                              << "0"
                                              << ""
                                              << "转账" << QStringList{"您确定填写零金额吗？"};
}

void TestCheckWindows::saveChecks()
{
    QFETCH(QString, date);
    QFETCH(QString, expense);
    QFETCH(QString, income);
    QFETCH(QString, type);
    QFETCH(QStringList, shown);
    TfrmCheckProperty dialog(m_module->ADOConnection_Personal);
    dialog.loadNew();
    auto *picker = child<QDateTimeEdit>(&dialog, "DateTimePicker1");
    picker->setDateTime(DateTimeText::parse(date));
    child<QLineEdit>(&dialog, "LabeledEdit1")->setText(expense);
    child<QLineEdit>(&dialog, "LabeledEdit2")->setText(income);
    chooseType(&dialog, type);
    // Only the zero-amount row asks a question; every other row's message list holds a single
    // refusal.
    MessageBox::setNextAnswer(QMessageBox::No);
    QVERIFY(!dialog.SaveFinancingRecord());
    QCOMPARE(takeMessages(), shown);
    QVERIFY(journal().isEmpty());
    if (shown.first() == QLatin1String("不能超前建立收支记录！"))
        QCOMPARE(picker->dateTime(), Clock::now());
}

void TestCheckWindows::amountFields()
{
    TfrmCheckProperty dialog(m_module->ADOConnection_Personal);
    dialog.loadNew();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *expense = child<QLineEdit>(&dialog, "LabeledEdit1");
    auto *income = child<QLineEdit>(&dialog, "LabeledEdit2");
    // Digits and one point: "1.2.3" cannot be typed, a point alone is no number.
    expense->setFocus();
    // The keys go in one by one: 1, the point and 2 are kept, the second point is refused, 3 is
    // kept and x is refused, which leaves "1.23".
    QTest::keyClicks(expense, QStringLiteral("1.2.3x"));
    QCOMPARE(expense->text(), QStringLiteral("1.23"));
    expense->clear();
    QTest::keyClicks(expense, QStringLiteral("."));
    QVERIFY(!expense->hasAcceptableInput());
    // Leaving an amount with text: the other becomes "0", this one its normal text.
    expense->setText(QStringLiteral("012.50"));
    income->setFocus();
    // Leaving the field rewrote "012.50" as "12.5" and set the empty income to "0".
    QCOMPARE(expense->text(), QStringLiteral("12.5"));
    QCOMPARE(income->text(), QStringLiteral("0"));
    income->setText(QStringLiteral("7.123456"));
    expense->setFocus();
    // The normal text keeps at most four decimals, rounding 7.123456 to 7.1235, and the expense
    // that held 12.5 is set to 0.
    QCOMPARE(income->text(), QStringLiteral("7.1235"));
    QCOMPARE(expense->text(), QStringLiteral("0"));
    // A field holding 0 never clears the other: 0.3 typed as the expense stays.
    expense->setText(QStringLiteral("0.3"));
    income->setFocus();
    // Leaving the expense with 0.3 left the income at 0; leaving the income, which holds 0, then
    // left the 0.3 in place.
    QCOMPARE(income->text(), QStringLiteral("0"));
    expense->setFocus();
    QCOMPARE(expense->text(), QStringLiteral("0.3"));
    QCOMPARE(income->text(), QStringLiteral("0"));
    chooseType(&dialog, QStringLiteral("餐饮"));
    QVERIFY(dialog.SaveFinancingRecord());
    QVERIFY(takeMessages().isEmpty()); // no zero-amount question
    QCOMPARE(journal().size(), 1);
    QVERIFY2(journal().first().contains(QStringLiteral("|0|0.3|")), qPrintable(journal().first()));
}

void TestCheckWindows::saveAndNewTwice()
{
    save("2026-03-18 08:00:00", true, "100");
    TfrmCheckProperty dialog(m_module->ADOConnection_Personal);
    dialog.loadNew();
    auto *picker = child<QDateTimeEdit>(&dialog, "DateTimePicker1");
    // Each fill saves an expense with Save and New, which keeps the dialog open for the next
    // entry.
    const auto fill = [&](const QDateTime &date, const char *amount) {
        picker->setDateTime(date);
        child<QLineEdit>(&dialog, "LabeledEdit1")->setText(QString::fromLatin1(amount));
        chooseType(&dialog, QStringLiteral("餐饮"));
        child<QPushButton>(&dialog, "btnSaveAndNew")->click();
    };
    fill(at("2026-03-18 11:00:00"), "30");
    QCOMPARE(picker->dateTime(), at("2026-03-18 11:00:01"));
    QVERIFY(child<QLineEdit>(&dialog, "LabeledEdit1")->text().isEmpty());
    QCOMPARE(dialog.mode(), TEntryMode::Insert);
    // The same date-time again: the second row lands one second on and chains on the first.
    fill(at("2026-03-18 11:00:00"), "20");
    // Balances: 100 at 08:00, 100-30=70 at 11:00, and 70-20=50 for the 20 moved to 11:00:01.
    QCOMPARE(journal(),
             QStringList({"2026-03-18 08:00:00|100|0|100| ", "2026-03-18 11:00:00|0|30|70| ",
                          "2026-03-18 11:00:01|0|20|50| "}));
    // The first row deleted meanwhile (by another copy of the program): the moment
    // of the dialog's first save still moves a save on, never reused.
    const int first = valueOf(db(), QStringLiteral("SELECT FinancingID FROM Financing WHERE "
                                                   "IncomeAndExpensesDate='2026-03-18 11:00:00'"))
                          .toInt();
    QVERIFY(Financing::Delete(db(), first));
    // With the 30 gone, 11:00 is free, yet the third save goes to 11:00:02. The balances are
    // recomputed as 100-20=80 and 80-10=70.
    fill(at("2026-03-18 11:00:00"), "10");
    QCOMPARE(journal(),
             QStringList({"2026-03-18 08:00:00|100|0|100| ", "2026-03-18 11:00:01|0|20|80| ",
                          "2026-03-18 11:00:02|0|10|70| "}));
    QVERIFY(takeMessages().isEmpty());
}

void TestCheckWindows::editAndDeleteThroughTheWindow()
{
    save("2026-03-18 08:00:00", true, "100");
    save("2026-03-18 09:00:00", false, "50", "午饭");
    save("2026-03-18 10:00:00", true, "10");
    TfrmCheck window;
    window.show();
    auto *grid = child<TDBGrid>(&window, "DBGrid_Financing");
    // Row 1 is the 09:00 expense of 50 with the remark 午饭.
    grid->setCurrentIndex(grid->model()->index(1, 0));
    // Viewing: read-only, filled.
    whenModal([](QWidget *dialog) {
        QCOMPARE(child<QLineEdit>(dialog, "LabeledEdit1")->text(), QStringLiteral("50"));
        QCOMPARE(child<QComboBox>(dialog, "ComboBox1")->currentText(), QStringLiteral("餐饮"));
        QVERIFY(!child<QPushButton>(dialog, "btnSaveAndClose")->isEnabled());
        QVERIFY(!child<QPlainTextEdit>(dialog, "Memo1")->isEnabled());
        child<QPushButton>(dialog, "btnClose")->click();
    });
    // The double-click opens the selected row in the viewing dialog answered above; EditClick
    // below opens the same row for editing.
    emit grid->doubleClicked(grid->model()->index(1, 0));
    // The expense of 50 becomes 30 on its date-time: the later balance rises by 20.
    whenModal([](QWidget *dialog) {
        child<QLineEdit>(dialog, "LabeledEdit1")->setText(QStringLiteral("30"));
        child<QPushButton>(dialog, "btnSaveAndClose")->click();
    });
    // Changing 50 to 30 raises the 09:00 balance from 50 to 70 and the 10:00 balance from 60 to
    // 80.
    window.EditClick();
    QCOMPARE(journal(),
             QStringList({"2026-03-18 08:00:00|100|0|100| ", "2026-03-18 09:00:00|0|30|70|午饭",
                          "2026-03-18 10:00:00|10|0|80| "}));
    QCOMPARE(window.statusTexts().at(9), QStringLiteral("80.00"));
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Yes answers the delete question, so row 0, the 08:00 income of 100, is removed.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    window.DeleteClick();
    QCOMPARE(takeMessages(), QStringList{"您确定要删除这条记录吗？"});
    // Without the 100, every later balance drops by 100, to -30 and -20, and the window reloads to
    // two rows.
    QCOMPARE(journal(),
             QStringList({"2026-03-18 09:00:00|0|30|-30|午饭", "2026-03-18 10:00:00|10|0|-20| "}));
    QCOMPARE(window.rows()->rowCount(), 2);
    QCOMPARE(window.statusTexts().at(9), QStringLiteral("-20.00"));
}

void TestCheckWindows::search()
{
    // Only the two expenses fall between 03-10 and 03-12; the income of 300 on the 14th is outside
    // the dates.
    save("2026-03-10 09:00:00", false, "50", "午饭");
    save("2026-03-12 09:00:00", false, "20", "晚饭");
    save("2026-03-14 09:00:00", true, "300");
    TfrmCheck window;
    window.show();
    child<QDateEdit>(&window, "DateTimePicker2")->setDate(QDate(2026, 3, 10));
    child<QDateEdit>(&window, "DateTimePicker1")->setDate(QDate(2026, 3, 12));
    auto *types = child<QComboBox>(&window, "ComboBox2");
    QCOMPARE(types->itemText(types->count() - 1), QStringLiteral("全部分类"));
    types->setCurrentIndex(types->findText(QStringLiteral("餐饮")));
    // The blanks around 饭 are dropped for the search, so both 午饭 and 晚饭 match.
    child<QLineEdit>(&window, "Edit1")->setText(QStringLiteral(" 饭 "));
    window.btnFindClick();
    QCOMPARE(window.rows()->rowCount(), 2);
    // With no income the count is 0 and its amount is blank. The balance of -70.00 is that of the
    // last row shown: -50, then -70.
    QCOMPARE(window.statusTexts(),
             QStringList({"收入笔数", "0", "金额（元）", "", "支出笔数", "2", "金额（元）", "70.00",
                          "帐面余额（元）", "-70.00"}));
    // No row in the range uses 工资, so the search reports none and blanks every total.
    types->setCurrentIndex(types->findText(QStringLiteral("工资")));
    window.btnFindClick();
    QCOMPARE(takeMessages(), QStringList{"没有查到符合条件的信息！"});
    QCOMPARE(window.statusTexts(), QStringList({"收入笔数", "0", "金额（元）", "", "支出笔数", "0",
                                                "金额（元）", "", "帐面余额（元）", ""}));
}

void TestCheckWindows::categoryDialog()
{
    TfrmIncomeAndExpensesType dialog(m_module->ADOConnection_Personal);
    auto *name = child<QLineEdit>(&dialog, "Edit1");
    QCOMPARE(child<QComboBox>(&dialog, "ComboBox1")->currentText(), QStringLiteral("收入"));
    // An empty name is refused, and so is " 工资 ", which matches the existing 工资 once trimmed; the
    // messages checked below come in that order.
    QVERIFY(!dialog.AddIncomeAndExpensesType());
    name->setText(QStringLiteral(" 工资 "));
    QVERIFY(!dialog.AddIncomeAndExpensesType());
    name->setText(QStringLiteral("奖金"));
    // Save and New stores 奖金 with the default property 收入 and clears the name for the next entry.
    child<QPushButton>(&dialog, "btnSaveAndNew")->click();
    QVERIFY(name->text().isEmpty());
    QCOMPARE(takeMessages(), QStringList({"请填写工具分类名称！", "此类型已经存在！"}));
    QSqlQuery query(db());
    query.exec(QStringLiteral("SELECT IncomeAndExpensesTypeProperty FROM IncomeAndExpensesType "
                              "WHERE IncomeAndExpensesType = '奖金'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), QStringLiteral("收入"));
    // A category in use is refused by the database.
    save("2026-03-10 09:00:00", true, "1");
    // The row just saved puts 工资 in use, so Yes gets past the question and the database then
    // refuses the delete.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    dialog.btnDeleteClick(); // the first row: 工资
    QCOMPARE(takeMessages(),
             QStringList({"您确定要删除分类 工资 吗？", "此分类已经使用，不能删除！"}));

    // The record dialog picks the category just added.
    TfrmCheckProperty record(m_module->ADOConnection_Personal);
    record.loadNew();
    // The category editor opened by btnEditType adds 红包. After it closes, the record dialog's
    // combo holds the new name and selects it.
    whenModal([](QWidget *editor) {
        child<QLineEdit>(editor, "Edit1")->setText(QStringLiteral("红包"));
        child<QPushButton>(editor, "btnSaveAndClose")->click();
    });
    child<QPushButton>(&record, "btnEditType")->click();
    QCOMPARE(child<QComboBox>(&record, "ComboBox1")->currentText(), QStringLiteral("红包"));
}

void TestCheckWindows::categoriesEditedFromTheEntryDialog_data()
{
    QTest::addColumn<bool>("editing"); // else a new row
    QTest::newRow("new") << false;
    QTest::newRow("edit") << true;
}

// The window's category list takes in a category added from the entry dialog.
void TestCheckWindows::categoriesEditedFromTheEntryDialog()
{
    QFETCH(bool, editing);
    // A saved row gives EditClick a current row to open.
    save("2026-03-18 08:00:00", true, "100");
    TfrmCheck window;
    window.show();
    auto *types = child<QComboBox>(&window, "ComboBox2");
    QCOMPARE(types->findText(QStringLiteral("红包")), -1);
    // The inner callback is queued inside the outer one, before btnEditType is clicked, so it
    // answers the category editor that opens over the entry dialog.
    whenModal([](QWidget *entry) {
        whenModal([](QWidget *editor) {
            child<QLineEdit>(editor, "Edit1")->setText(QStringLiteral("红包"));
            child<QPushButton>(editor, "btnSaveAndClose")->click();
        });
        child<QPushButton>(entry, "btnEditType")->click();
        child<QPushButton>(entry, "btnClose")->click();
    });
    if (editing)
        window.EditClick();
    else
        window.NewClick();
    // The window's own list has taken in 红包 once the entry dialog returns, with 全部分类 still last.
    QVERIFY(types->findText(QStringLiteral("红包")) >= 0);
    QCOMPARE(types->itemText(types->count() - 1), QStringLiteral("全部分类"));
}

QTEST_MAIN(TestCheckWindows)
#include "tst_checkwindows.moc"
