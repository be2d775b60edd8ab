/*
 * A dialog for the journal's income and expense categories. A grid lists each category's name and
 * side from Financing::TypeListStatement. Below it, a side combo and a name field feed
 * Financing::AddType. Every successful add or delete reopens the list through reload(), which also
 * sets the headers and hides the key column again. Save-and-new keeps the dialog open and clears
 * the name; save-and-close accepts only when the add succeeded. Delete maps the grid's current row
 * back through the sort proxy and passes that row's key to DeleteCategoryRow, which can refuse
 * with CategoryInUseText.
 */
#include "reference/IncomeAndExpensesType.h"

#include "reference/FinancingData.h"
#include "reference/PersonalList.h"

#include "common/DataGrid.h"
#include "common/MessageBox.h"
#include "data/CommonQueries.h"
#include "data/ResourceData.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmIncomeAndExpensesType::TfrmIncomeAndExpensesType(ResourceConnection &connection,
                                                     QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , m_rows(new TPersonalRows(this))
    , DBGrid1(new TDBGrid(this))
    , ComboBox1(new QComboBox(this))
    , Edit1(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmIncomeAndExpensesType"));
    setWindowTitle(QStringLiteral("收支分类"));
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // These three texts are the sides the journal knows, and the chosen text is stored as the side
    // exactly as shown.
    ComboBox1->addItems({QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("其他")});
    ComboBox1->setCurrentIndex(0);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setDataSet(m_rows);

    auto *form = new QFormLayout;
    const auto addRow = [this, form](const QString &text, QWidget *field) {
        auto *label = new QLabel(text, this);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    addRow(QStringLiteral("分类类别(&S)："), ComboBox1);
    addRow(QStringLiteral("收支分类(&U)： "), Edit1);

    // The connects below pick the buttons by their position in this table (made[0] to made[3]), so
    // the order of the entries must stay as it is.
    const struct
    {
        const char *name;
        QString text;
    } buttonTexts[] = {
        {"btnSaveAndNew", QStringLiteral("保存并新建")},
        {"btnSaveAndClose", QStringLiteral("保存并关闭")},
        {"btnClose", QStringLiteral("关闭")},
        {"btnDelete", QStringLiteral("删除分类")},
    };
    auto *buttons = new QVBoxLayout;
    QList<QPushButton *> made;
    for (const auto &entry : buttonTexts) {
        auto *button = new QPushButton(entry.text, this);
        button->setObjectName(QString::fromLatin1(entry.name));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        made.append(button);
    }
    // The stretch goes in before the fourth button, which pushes the delete button to the bottom,
    // away from the save and close buttons.
    buttons->insertStretch(3, 1);
    auto *left = new QVBoxLayout;
    left->addWidget(DBGrid1, 1);
    left->addLayout(form);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(460, 360);

    connect(made[0], &QPushButton::clicked, this, [this] {
        // When the add is refused, the typed name stays in the field so it can be corrected.
        if (!AddIncomeAndExpensesType())
            return;
        Edit1->clear();
        Edit1->setFocus();
    });
    connect(made[1], &QPushButton::clicked, this, [this] {
        if (AddIncomeAndExpensesType())
            accept();
    });
    connect(made[2], &QPushButton::clicked, this, &QDialog::reject);
    connect(made[3], &QPushButton::clicked, this, &TfrmIncomeAndExpensesType::btnDeleteClick);
    connect(DBGrid1, &TDBGrid::titleClick, this,
            [this](int column) { GridTitleSort(DBGrid1, column); });
    reload();
    Edit1->setFocus();
}

QString TfrmIncomeAndExpensesType::nameText() const
{
    return Edit1->text().trimmed();
}

void TfrmIncomeAndExpensesType::reload()
{
    // database() reports a failed connection through the Result. The list is opened only if the
    // connection succeeded, so one error path covers either failure.
    Result opened = Result::success();
    const QSqlDatabase db = m_connection.database(&opened);
    if (opened)
        opened = m_rows->open(db, Financing::TypeListStatement());
    if (!opened) {
        ShowErrorMessage(opened.error());
        return;
    }
    // The list's columns are name, side and key. The key column is hidden but stays in the model,
    // where btnDeleteClick reads it by field name.
    m_rows->setHeaderData(0, Qt::Horizontal, QStringLiteral("分类"));
    m_rows->setHeaderData(1, Qt::Horizontal, QStringLiteral("分类属性"));
    DBGrid1->setColumnHidden(2, true);
    DBGrid1->setColumnWidth(0, 200);
}

bool TfrmIncomeAndExpensesType::AddIncomeAndExpensesType()
{
    const QString name = nameText();
    // The name is trimmed first, so a name of only spaces counts as empty.
    if (name.isEmpty()) {
        ShowPlainMessage(QStringLiteral("请填写工具分类名称！"));
        Edit1->setFocus();
        return false;
    }
    bool exists = false;
    Result added = Result::success();
    const QSqlDatabase db = m_connection.database(&added);
    if (added)
        added = Financing::AddType(db, name, ComboBox1->currentText(), &exists);
    // exists means the name was already taken and nothing was added. Both a refusal and a failure
    // return false, with the focus back on the name.
    if (!added || exists) {
        if (!added)
            ShowErrorMessage(added.error());
        else
            ShowPlainMessage(QStringLiteral("此类型已经存在！"));
        Edit1->setFocus();
        return false;
    }
    reload();
    return true;
}

void TfrmIncomeAndExpensesType::btnDeleteClick()
{
    // With no open list or no rows, there is nothing to delete and no question is asked.
    if (!m_rows->isOpen() || m_rows->rowCount() == 0)
        return;
    // The grid shows m_rows through a sorting proxy, and a title click reorders the rows. The
    // view's index must therefore be mapped to the source row before reading values. With no
    // current index, the first source row is used.
    const auto *sortModel = static_cast<const QAbstractProxyModel *>(DBGrid1->model());
    const QModelIndex current = DBGrid1->currentIndex();
    const int row = current.isValid() ? sortModel->mapToSource(current).row() : 0;
    const QString name = m_rows->value(row, QStringLiteral("IncomeAndExpensesType")).toString();
    if (MessageBox::show(MessageBox::Icon::Question, QStringLiteral("删除提醒"),
                         QStringLiteral("您确定要删除分类 ") + name + QStringLiteral(" 吗？"),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                         this) != QMessageBox::Yes)
        return;
    Result deleted = Result::success();
    const QSqlDatabase db = m_connection.database(&deleted);
    if (deleted)
        deleted = DeleteCategoryRow(db, QStringLiteral("IncomeAndExpensesType"),
                                    QStringLiteral("IncomeAndExpensesTypeID"),
                                    m_rows->value(row, QStringLiteral("IncomeAndExpensesTypeID")));
    if (!deleted) {
        // A category still in use is reported as a plain notice; any other failure is shown as an
        // error.
        if (deleted.error() == CategoryInUseText)
            ShowPlainMessage(deleted.error());
        else
            ShowErrorMessage(deleted.error());
        return;
    }
    reload();
}
