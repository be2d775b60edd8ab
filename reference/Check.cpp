#include "reference/Check.h"

#include "reference/CheckProperty.h"
#include "reference/PersonalList.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/PinyinSearch.h"
#include "common/RecordWindowHost.h"
#include "common/ResourceWidgets.h"
#include "data/DatabaseFiles.h"
#include "data/ResourceData.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString AllTypes = QStringLiteral("全部分类");

// Amounts as their exact decimals, with at least two places, right-aligned.
class MoneyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &) const override
    {
        return Financing::MoneyText(Financing::MoneyOf(value));
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

struct ShownColumn
{
    const char *field;
    const char *title;
    int width;
};

const ShownColumn Columns[] = {
    {"IncomeAndExpensesDate", "收支日期", 150},
    {"Up_IncomeAndExpensesType", "收支类型", 120},
    {"IncomeMoney", "收入", 110},
    {"ExpensesMoney", "支出", 110},
    {"Balance", "余额", 120},
    {"Remark", "说明", 260},
};

} // namespace

TfrmCheck::TfrmCheck(QWidget *parent)
    : QWidget(parent)
    , m_connection(DataModuleResourceData->ADOConnection_Personal)
    , m_rows(new TPersonalRows(this))
    , PageControl1(new QTabWidget(this))
    , ComboBox1(new QComboBox)
    , Edit1(new QLineEdit)
    , ComboBox2(new QComboBox)
    , DateTimePicker2(new QDateEdit)
    , DateTimePicker1(new QDateEdit)
    , btnFind(new QPushButton(QStringLiteral("查找")))
    , DBGrid_Financing(new TDBGrid(this))
    , StatusBar1(new QStatusBar(this))
{
    setObjectName(QStringLiteral("frmCheck"));
    setWindowTitle(QStringLiteral("日记帐"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    btnFind->setObjectName(QStringLiteral("btnFind"));
    DBGrid_Financing->setObjectName(QStringLiteral("DBGrid_Financing"));
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));

    // Page "维护".
    auto *maintenancePage = new QWidget;
    auto *maintenance = new QHBoxLayout(maintenancePage);
    const auto addToolButton = [maintenance](const char *name, const QString &text) {
        auto *button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        maintenance->addWidget(button);
        return button;
    };
    tbnNew = addToolButton("tbnNew", QStringLiteral("  新 建 "));
    tbnDelete = addToolButton("tbnDelete", QStringLiteral(" 删 除 "));
    tbnEdit = addToolButton("tbnEdit", QStringLiteral(" 编 辑 "));
    auto *viewLabel = new QLabel(QStringLiteral(" 选择视图 "));
    viewLabel->setBuddy(ComboBox1);
    maintenance->addSpacing(16);
    maintenance->addWidget(viewLabel);
    maintenance->addWidget(ComboBox1);
    maintenance->addStretch(1);
    ComboBox1->addItems({QStringLiteral("今天的"), QStringLiteral("本周的"),
                         QStringLiteral("本月的"), QStringLiteral("今年的")});
    ComboBox1->setCurrentIndex(0);
    PageControl1->addTab(maintenancePage, QStringLiteral("维护"));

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
    PageControl1->addTab(searchPage, QStringLiteral("查询"));
    PageControl1->setDocumentMode(true);
    PageControl1->setCurrentIndex(0);
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    DBGrid_Financing->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid_Financing->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid_Financing->verticalHeader()->hide();
    DBGrid_Financing->horizontalHeader()->setStretchLastSection(true);
    DBGrid_Financing->setDataSet(m_rows);
    auto *money = new MoneyDelegate(DBGrid_Financing);
    for (int column : {2, 3, 4})
        DBGrid_Financing->setItemDelegateForColumn(column, money);

    // Ten panels: the counts and sums of income and expense, and the balance.
    const char *captions[] = {"收入笔数", nullptr,      "金额（元）", nullptr,          "支出笔数",
                              nullptr,    "金额（元）", nullptr,      "帐面余额（元）", nullptr};
    for (int i = 0; i < 10; ++i) {
        auto *panel = new QLabel(captions[i] ? QString::fromUtf8(captions[i]) : QString());
        panel->setObjectName(QStringLiteral("Panel%1").arg(i));
        panel->setMinimumWidth(captions[i] ? 0 : 90);
        panel->setFrameShape(QFrame::StyledPanel);
        StatusBar1->addWidget(panel);
        m_panels.append(panel);
    }
    StatusBar1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(DBGrid_Financing, 1);
    layout->addWidget(StatusBar1);

    connect(tbnNew, &QToolButton::clicked, this, &TfrmCheck::NewClick);
    connect(tbnDelete, &QToolButton::clicked, this, &TfrmCheck::DeleteClick);
    connect(tbnEdit, &QToolButton::clicked, this, &TfrmCheck::EditClick);
    connect(ComboBox1, &QComboBox::activated, this, &TfrmCheck::ShowView);
    connect(btnFind, &QPushButton::clicked, this, &TfrmCheck::btnFindClick);
    connect(DBGrid_Financing, &TDBGrid::titleClick, this,
            [this](int column) { GridTitleSort(DBGrid_Financing, column); });
    connect(DBGrid_Financing, &TDBGrid::drawColumnCell, this, [this](int column) {
        GridDrawColumnCell(DBGrid_Financing, column);
        updateButtons();
    });
    connect(DBGrid_Financing, &QAbstractItemView::doubleClicked, this, &TfrmCheck::ViewClick);

    loadTypeCombo();
    ShowView();

    // A restore or a data-source switch closes every connection; the journal, on
    // this machine's own file, shows again afterwards.
    m_connectionUser = ConnectionUsers::add({[this] {
                                                 m_reopenAfterSwitch = m_rows->isOpen();
                                                 m_rows->clear();
                                                 updateButtons();
                                             },
                                             [this](const QString &) {
                                                 if (m_reopenAfterSwitch)
                                                     rerunStatement();
                                                 m_reopenAfterSwitch = false;
                                             }});
}

TfrmCheck::~TfrmCheck()
{
    ConnectionUsers::remove(m_connectionUser);
}

void TfrmCheck::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateButtons();
}

void TfrmCheck::loadTypeCombo()
{
    const QString chosen = ComboBox2->currentText();
    if (!ReportOutcome(ComboBoxLoadData(
            ComboBox2, &m_connection, {}, QStringLiteral("IncomeAndExpensesType"),
            QStringLiteral("IncomeAndExpensesType"), QStringLiteral("IncomeAndExpensesTypeID"))))
        return;
    ComboBox2->addItem(AllTypes);
    const int again = ComboBox2->findText(chosen);
    ComboBox2->setCurrentIndex(again >= 0 ? again : ComboBox2->count() - 1);
}

Result TfrmCheck::openList(const BoundQuery &statement)
{
    Result opened = Result::success();
    const QSqlDatabase db = m_connection.database(&opened);
    if (opened)
        opened = m_rows->open(db, statement);
    if (!opened) {
        ShowErrorMessage(opened.error());
        return opened;
    }
    m_statement = statement;
    const QSqlRecord fields = m_rows->record();
    for (int column = 0; column < fields.count(); ++column) {
        const QString field = fields.fieldName(column);
        const auto shown =
            std::find_if(std::begin(Columns), std::end(Columns), [&field](const ShownColumn &c) {
                return field == QLatin1String(c.field);
            });
        DBGrid_Financing->setColumnHidden(column, shown == std::end(Columns));
        if (shown != std::end(Columns)) {
            m_rows->setHeaderData(column, Qt::Horizontal, QString::fromUtf8(shown->title));
            DBGrid_Financing->setColumnWidth(column, shown->width);
        }
    }
    updateButtons();
    return opened;
}

void TfrmCheck::rerunStatement()
{
    if (!m_statement.isEmpty() && openList(m_statement))
        showTotals();
}

void TfrmCheck::showTotals()
{
    Financing::Totals totals;
    Result computed = Result::success();
    const QSqlDatabase db = m_connection.database(&computed);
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
    for (const QLabel *panel : m_panels)
        texts.append(panel->text());
    return texts;
}

void TfrmCheck::updateButtons()
{
    const bool rows = m_rows->isOpen() && m_rows->rowCount() > 0;
    tbnDelete->setEnabled(rows);
    tbnEdit->setEnabled(rows);
}

int TfrmCheck::currentRow() const
{
    const auto *sortModel = static_cast<const QAbstractProxyModel *>(DBGrid_Financing->model());
    const QModelIndex current = DBGrid_Financing->currentIndex();
    if (!current.isValid())
        return m_rows->rowCount() > 0 ? 0 : -1;
    return sortModel->mapToSource(current).row();
}

void TfrmCheck::ShowView()
{
    const auto view = static_cast<Financing::View>(qMax(0, ComboBox1->currentIndex()));
    if (openList(Financing::ViewStatement(view, Clock::now())))
        showTotals();
}

void TfrmCheck::btnFindClick()
{
    const int typeIndex = ComboBox2->currentIndex();
    int typeID = -1;
    if (typeIndex >= 0 && ComboBox2->currentText() != AllTypes)
        typeID = ComboBox2->currentData(ListRecRole).toString().toInt();
    if (!openList(Financing::SearchStatement(DateTimePicker2->date(), DateTimePicker1->date(),
                                             typeID, Edit1->text().trimmed())))
        return;
    if (m_rows->rowCount() == 0)
        ShowInfo(QStringLiteral("没有查到符合条件的信息！"));
    showTotals();
}

void TfrmCheck::openRowDialog(int mode)
{
    const int row = currentRow();
    if (row < 0)
        return;
    const auto text = [this, row](const char *field) {
        return m_rows->value(row, QString::fromLatin1(field));
    };
    const auto amount = [&text](const char *field) {
        return Financing::MoneyOf(text(field)).toString();
    };
    TfrmCheckProperty dialog(m_connection, this);
    connect(&dialog, &TfrmCheckProperty::saved, this, &TfrmCheck::rerunStatement);
    dialog.loadRow(
        text("FinancingID").toInt(), DateTimeText::parse(text("IncomeAndExpensesDate").toString()),
        amount("ExpensesMoney"), amount("IncomeMoney"), text("Up_IncomeAndExpensesType").toString(),
        text("Remark").toString(), static_cast<TEntryMode>(mode));
    dialog.exec();
}

void TfrmCheck::NewClick()
{
    {
        TfrmCheckProperty dialog(m_connection, this);
        connect(&dialog, &TfrmCheckProperty::saved, this, &TfrmCheck::rerunStatement);
        dialog.loadNew();
        dialog.exec();
    }
    loadTypeCombo();
    ShowView();
}

void TfrmCheck::EditClick()
{
    if (!m_rows->isOpen() || m_rows->rowCount() == 0)
        return;
    openRowDialog(int(TEntryMode::Update));
    loadTypeCombo();
    rerunStatement();
}

void TfrmCheck::ViewClick()
{
    if (m_rows->isOpen() && m_rows->rowCount() > 0)
        openRowDialog(int(TEntryMode::View));
}

void TfrmCheck::DeleteClick()
{
    if (!m_rows->isOpen() || m_rows->rowCount() == 0)
        return;
    const int row = currentRow();
    if (MessageBox::show(MessageBox::Icon::Question, QStringLiteral("提示"),
                         QStringLiteral("您确定要删除这条记录吗？"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                         this) != QMessageBox::Yes)
        return;
    Result deleted = Result::success();
    const QSqlDatabase db = m_connection.database(&deleted);
    if (deleted)
        deleted = Financing::Delete(db, m_rows->value(row, QStringLiteral("FinancingID")).toInt());
    if (!deleted)
        ShowErrorMessage(deleted.error());
    ShowView();
}

TfrmCheck *OpenCheck()
{
    if (!DataModuleResourceData)
        return nullptr;
    frmCheck.getOrCreate();
    ShowRecordWindow(frmCheck);
    return frmCheck;
}

void RegisterCheckCommands()
{
    MainCommands::setHandler("Check", [](int) { OpenCheck(); });
}
