/*
 * The journal window of income and expense rows. It opens a statement built either from the view
 * list or from the search fields, remembers the last statement that opened, and fills the status
 * panels from totals computed over that same statement. The entry dialog is modal. Its saved
 * signal reruns the remembered statement, and its categoriesEdited signal reloads the search's
 * category list. New rows and deletions go back to the chosen view instead of rerunning the
 * statement.
 */
#include "reference/Check.h"

#include "reference/CheckForm.h"
#include "reference/CheckProperty.h"
#include "reference/PersonalList.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/PinyinSearch.h"
#include "common/RecordWindowHost.h"
#include "common/ResourceWidgets.h"
#include "data/ResourceData.h"
#include "platform/Clock.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>

namespace {

// This entry is appended after the categories loaded from the database. Choosing it in the search
// means no category filter, because typeID stays -1.
const QString AllTypes = QStringLiteral("全部分类");

// Amounts as their exact decimals, with at least two places, right-aligned.
class MoneyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The locale argument is unused, so the text never follows the user's number settings. The
    // value goes through Financing::MoneyOf, then MoneyText.
    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return Financing::MoneyText(Financing::MoneyOf(value));
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The alignment is set after the base call, so the right alignment wins over any alignment
        // the base takes from the model.
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// A column of the list that stays visible: its field name in the query result, its header title
// and its width in pixels.
struct ShownColumn
{
    const char *field;
    const char *title;
    int width;
};

// Fields of the row statement not listed here are hidden by rowsOpened. The order here does not
// set the column order, which follows the query.
const ShownColumn Columns[] = {
    {"IncomeAndExpensesDate", "收支日期", 150},
    {"Up_IncomeAndExpensesType", "收支类型", 120},
    {"IncomeMoney", "收入", 110},
    {"ExpensesMoney", "支出", 110},
    {"Balance", "余额", 120},
    {"Remark", "说明", 260},
};

} // namespace

// The rows come from the personal connection. The status bar is created here and appended to the
// window's layout after the pages.
TfrmCheck::TfrmCheck(QWidget *parent)
    : TPersonalRowsWindow(DataModuleResourceData->ADOConnection_Personal, new TPersonalRows,
                          QStringLiteral("DBGrid_Financing"), parent)
    , ComboBox1(new QComboBox)
    , Edit1(new QLineEdit)
    , ComboBox2(new QComboBox)
    , DateTimePicker2(new QDateEdit)
    , DateTimePicker1(new QDateEdit)
    , btnFind(new QPushButton(QStringLiteral("查找")))
    , StatusBar1(new QStatusBar(this))
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(QStringLiteral("日记帐"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    btnFind->setObjectName(QStringLiteral("btnFind"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    // Page "维护": the buttons, then the view list.
    QHBoxLayout *maintenance = maintenanceButtons();
    auto *viewLabel = new QLabel(QStringLiteral(" 选择视图 "));
    viewLabel->setBuddy(ComboBox1);
    // Each insert re-reads count() and goes before the layout's last item. The spacing, label and
    // list therefore land in this order, and that last item stays at the end.
    maintenance->insertSpacing(maintenance->count() - 1, 16);
    maintenance->insertWidget(maintenance->count() - 1, viewLabel);
    maintenance->insertWidget(maintenance->count() - 1, ComboBox1);
    // ShowView casts the current index straight to Financing::View, so the order of these four
    // items must match that enum.
    ComboBox1->addItems({QStringLiteral("今天的"), QStringLiteral("本周的"),
                         QStringLiteral("本月的"), QStringLiteral("今年的")});
    ComboBox1->setCurrentIndex(0);
    pages()->addTab(maintenancePage(), QStringLiteral("维护"));

    // Page "查询".
    auto *searchPage = new QWidget;
    auto *search = new QHBoxLayout(searchPage);
    const auto addLabelled = [search](const QString &text, QWidget *field) {
        auto *label = new QLabel(text);
        label->setBuddy(field);
        search->addWidget(label);
        search->addWidget(field);
    };
    Edit1->setMinimumWidth(160);
    ComboBox2->setMinimumWidth(140);
    new TPinyinComboSearch(ComboBox2);
    for (QDateEdit *picker : {DateTimePicker2, DateTimePicker1}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        picker->setDate(Clock::today());
    }
    addLabelled(QStringLiteral(" 说明"), Edit1);
    addLabelled(QStringLiteral("收支类型"), ComboBox2);
    addLabelled(QStringLiteral("起始"), DateTimePicker2);
    addLabelled(QStringLiteral("截至"), DateTimePicker1);
    search->addWidget(btnFind);
    search->addStretch(1);
    pages()->addTab(searchPage, QStringLiteral("查询"));
    pages()->setCurrentIndex(0);

    // The delegate is bound to grid positions 2 to 4, not to field names. Reordering the fields of
    // the row statement moves the money format onto other columns.
    auto *money = new MoneyDelegate(grid());
    for (int column : {2, 3, 4})
        grid()->setItemDelegateForColumn(column, money);

    // Ten panels: the counts and sums of income and expense, and the balance.
    const char *captions[] = {"收入笔数", nullptr,      "金额（元）", nullptr,          "支出笔数",
                              nullptr,    "金额（元）", nullptr,      "帐面余额（元）", nullptr};
    // Even panels hold the fixed captions. Odd panels start empty with a minimum width of 90, and
    // showTotals fills them at indexes 1, 3, 5, 7 and 9.
    for (int i = 0; i < 10; ++i) {
        auto *panel = new QLabel(captions[i] ? QString::fromUtf8(captions[i]) : QString());
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setMinimumWidth(captions[i] ? 0 : 90);
        panel->setFrameShape(QFrame::StyledPanel);
        StatusBar1->addWidget(panel);
        m_panels.append(panel);
    }
    StatusBar1->setSizeGripEnabled(false);
    layout()->addWidget(StatusBar1);

    // activated is emitted only when the user picks an item, so setting the index in code does not
    // reopen the list.
    connect(ComboBox1, &QComboBox::activated, this, &TfrmCheck::ShowView);
    connect(btnFind, &QPushButton::clicked, this, &TfrmCheck::btnFindClick);

    // The category list is filled before the first view opens, with the view list at index 0.
    loadTypeCombo();
    ShowView();
}

void TfrmCheck::loadTypeCombo()
{
    // The choice is saved before the reload and looked up afterward. When the choice is gone, the
    // last item, AllTypes, is selected. A failed load is reported and returns before AllTypes is
    // added.
    const QString chosen = ComboBox2->currentText();
    const TypeTable &types = CheckList().typeTable;
    if (!ReportOutcome(ComboBoxLoadData(ComboBox2, &connection(), {}, types.table, types.nameField,
                                        types.keyField)))
        return;
    ComboBox2->addItem(AllTypes);
    const int again = ComboBox2->findText(chosen);
    ComboBox2->setCurrentIndex(again >= 0 ? again : ComboBox2->count() - 1);
}

void TfrmCheck::rowsOpened()
{
    const QSqlRecord fields = rows()->record();
    for (int column = 0; column < fields.count(); ++column) {
        const QString field = fields.fieldName(column);
        // A field missing from Columns is hidden; a field found there gets its title as header and
        // its width.
        const auto shown =
            std::find_if(std::begin(Columns), std::end(Columns), [&field](const ShownColumn &c) {
                return field == QLatin1String(c.field);
            });
        grid()->setColumnHidden(column, shown == std::end(Columns));
        if (shown != std::end(Columns)) {
            rows()->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(shown->title));
            grid()->setColumnWidth(column, shown->width);
        }
    }
}

// The statement is remembered only when it opened, so after a failed search rerunStatement and
// showTotals still use the last statement that worked.
Result TfrmCheck::openList(const BoundQuery &statement)
{
    const Result opened = openRows(statement);
    if (opened)
        m_statement = statement;
    return opened;
}

void TfrmCheck::rerunStatement()
{
    // An empty m_statement means nothing has opened yet. Totals refresh only when the reopen
    // succeeds.
    if (!m_statement.isEmpty() && openList(m_statement))
        showTotals();
}

void TfrmCheck::reopen()
{
    // The base window's reload reruns the last statement, not the view, so a search's results are
    // kept.
    rerunStatement();
}

void TfrmCheck::showTotals()
{
    // Totals come from m_statement, the same statement that filled the list. If getting the
    // database or computing fails, the error is shown and the panels keep their old texts.
    Financing::Totals totals;
    Result computed = Result::success();
    const QSqlDatabase db = connection().database(&computed);
    if (computed)
        computed = Financing::ComputeTotals(db, m_statement, &totals);
    if (!computed) {
        ShowErrorMessage(computed.error());
        return;
    }
    m_panels[1]->setText(QString::number(totals.incomeCount));
    m_panels[3]->setText(Financing::MoneyText(totals.incomeSum));
    m_panels[5]->setText(QString::number(totals.expensesCount));
    m_panels[7]->setText(Financing::MoneyText(totals.expensesSum));
    m_panels[9]->setText(Financing::MoneyText(totals.balance));
}

QStringList TfrmCheck::statusTexts() const
{
    QStringList texts;
    // All ten panels in order, captions included.
    for (const QLabel *panel : m_panels)
        texts.append(panel->text());
    return texts;
}

void TfrmCheck::ShowView()
{
    // qMax turns an index of -1 (nothing selected) into the first view.
    const auto view = static_cast<Financing::View>(qMax(0, ComboBox1->currentIndex()));
    if (openList(Financing::ViewStatement(view, Clock::now())))
        showTotals();
}

void TfrmCheck::btnFindClick()
{
    const int typeIndex = ComboBox2->currentIndex();
    // typeID stays -1 when nothing is selected or AllTypes is chosen. Otherwise the key is read
    // from the item's ListRecRole data as text and converted to int.
    int typeID = -1;
    if (typeIndex >= 0 && ComboBox2->currentText() != AllTypes)
        typeID = ComboBox2->currentData(ListRecRole).toString().toInt();
    if (!openList(Financing::SearchStatement(DateTimePicker2->date(), DateTimePicker1->date(),
                                             typeID, Edit1->text().trimmed())))
        return;
    // The message comes after the list has opened, and the totals refresh either way.
    if (rows()->rowCount() == 0)
        ShowInfo(QStringLiteral("没有查到符合条件的信息！"));
    showTotals();
}

void TfrmCheck::openRowDialog(int row, TEntryMode mode)
{
    // A negative row means there is no current row, so no dialog opens.
    if (row < 0)
        return;
    TfrmCheckProperty dialog(connection(), this);
    // The dialog lives on the stack and exec blocks. Saving reruns the current statement, and
    // editing categories reloads the search list.
    connect(&dialog, &TPersonalEntryDialog::saved, this, &TfrmCheck::rerunStatement);
    connect(&dialog, &TPersonalEntryDialog::categoriesEdited, this, &TfrmCheck::loadTypeCombo);
    dialog.loadRow(*rows(), row, mode);
    dialog.exec();
}

void TfrmCheck::openRow(int row)
{
    openRowDialog(row, TEntryMode::View);
}

void TfrmCheck::NewClick()
{
    {
        TfrmCheckProperty dialog(connection(), this);
        connect(&dialog, &TPersonalEntryDialog::saved, this, &TfrmCheck::rerunStatement);
        connect(&dialog, &TPersonalEntryDialog::categoriesEdited, this, &TfrmCheck::loadTypeCombo);
        dialog.loadNew();
        dialog.exec();
    }
    ShowView();
}

void TfrmCheck::EditClick()
{
    if (!isListOpenWithRows())
        return;
    openRowDialog(currentRow(), TEntryMode::Update);
    // This reruns once more after the dialog closes, on top of any rerun triggered by saved.
    rerunStatement();
}

void TfrmCheck::DeleteClick()
{
    if (!isListOpenWithRows())
        return;
    // The key is read before the confirmation. The list returns to the view only when
    // confirmAndDelete reports success.
    const int id = rows()->value(currentRow(), QStringLiteral("FinancingID")).toInt();
    if (confirmAndDelete(QStringLiteral("您确定要删除这条记录吗？"),
                         [id](const QSqlDatabase &db) { return Financing::Delete(db, id); }))
        ShowView();
}

TfrmCheck *OpenCheck()
{
    // Without the data module nothing is shown and null is returned. Otherwise the window held by
    // frmCheck is created on first use and shown.
    if (!DataModuleResourceData)
        return nullptr;
    frmCheck.getOrCreate();
    ShowRecordWindow(frmCheck);
    return frmCheck;
}

void RegisterCheckCommands()
{
    // The command's int argument is ignored.
    MainCommands::setHandler(Commands::Check, [](int) { OpenCheck(); });
}
