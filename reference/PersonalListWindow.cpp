#include "reference/PersonalListWindow.h"

#include "reference/PersonalEntryDialog.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "common/MessageBox.h"
#include "common/PinyinSearch.h"
#include "common/ResourceWidgets.h"
#include "data/DatabaseFiles.h"
#include "data/ResourceData.h"

#include <QAbstractProxyModel>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString AllTypes = QStringLiteral("--全部--");
}

TPersonalListWindow::TPersonalListWindow(const PersonalListWindowSpec &spec,
                                         ResourceConnection &connection, TPersonalRows *rows,
                                         ResourceQuery *typeQuery, QWidget *parent)
    : QWidget(parent)
    , m_spec(spec)
    , m_connection(connection)
    , m_rows(rows)
    , m_typeQuery(typeQuery)
    , PageControl1(new QTabWidget(this))
    , ComboBox3(new QComboBox)
    , LabeledEdit1(new QLineEdit)
    , LabeledEdit2(new QLineEdit)
    , BitBtn2(new QPushButton(QStringLiteral("查找")))
    , m_maintenance(new QHBoxLayout)
    , m_grid(new TDBGrid(this))
{
    setObjectName(spec.objectName);
    setWindowTitle(spec.caption);
    if (!m_rows->parent())
        m_rows->setParent(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit2->setObjectName(QStringLiteral("LabeledEdit2"));
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    m_grid->setObjectName(spec.gridName);

    // Page "查询".
    auto *searchPage = new QWidget;
    auto *search = new QHBoxLayout(searchPage);
    ComboBox3->setEditable(true);
    ComboBox3->setInsertPolicy(QComboBox::NoInsert);
    ComboBox3->setMinimumWidth(160);
    new TPinyinComboSearch(ComboBox3);
    LabeledEdit1->setMinimumWidth(160);
    LabeledEdit2->setMinimumWidth(160);
    const auto addLabelled = [search](const QString &text, QWidget *field) {
        auto *label = new QLabel(text);
        label->setBuddy(field);
        search->addWidget(label);
        search->addWidget(field);
    };
    addLabelled(spec.typeLabel, ComboBox3);
    addLabelled(spec.edit1Label, LabeledEdit1);
    addLabelled(spec.edit2Label, LabeledEdit2);
    search->addWidget(BitBtn2);
    search->addStretch(1);
    PageControl1->addTab(searchPage, QStringLiteral("查询"));

    // Page "维护".
    auto *maintenancePage = new QWidget;
    maintenancePage->setLayout(m_maintenance);
    m_maintenance->addStretch(1);
    tbnNew = addToolButton(QStringLiteral("tbnNew"), QStringLiteral("  新 建 "));
    tbnDelete = addToolButton(QStringLiteral("tbnDelete"), QStringLiteral(" 删 除 "));
    tbnEdit = addToolButton(QStringLiteral("tbnEdit"), QStringLiteral(" 编 辑 "));
    PageControl1->addTab(maintenancePage, QStringLiteral("维护"));
    PageControl1->setDocumentMode(true);
    PageControl1->setCurrentIndex(0);
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setDataSet(m_rows);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(m_grid, 1);

    connect(BitBtn2, &QPushButton::clicked, this, &TPersonalListWindow::BitBtn2Click);
    connect(tbnNew, &QToolButton::clicked, this, &TPersonalListWindow::NewClick);
    connect(tbnDelete, &QToolButton::clicked, this, &TPersonalListWindow::DeleteClick);
    connect(tbnEdit, &QToolButton::clicked, this, &TPersonalListWindow::EditClick);
    connect(m_grid, &TDBGrid::titleClick, this,
            [this](int column) { GridTitleSort(m_grid, column); });
    connect(m_grid, &TDBGrid::drawColumnCell, this, [this](int column) {
        GridDrawColumnCell(m_grid, column);
        updateButtons();
    });
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] {
        if (isListOpenWithRows())
            openRow(currentRow());
    });

    LoadTypeCombo();
    ComboBox3->setCurrentIndex(ComboBox3->count() - 1);
    updateButtons();

    // A restore or a data-source switch closes every connection: the rows let go
    // of theirs first. After a switch the list, still on this machine's own file,
    // shows again.
    m_connectionUser =
        ConnectionUsers::add({[this] {
                                  m_reopenAfterSwitch = m_rows->isOpen();
                                  m_rows->clear();
                                  updateButtons();
                              },
                              [this](const QString &) {
                                  if (m_reopenAfterSwitch)
                                      (void)openList(m_conditions); // it has shown its error
                                  m_reopenAfterSwitch = false;
                              }});
}

TPersonalListWindow::~TPersonalListWindow()
{
    ConnectionUsers::remove(m_connectionUser);
}

QToolButton *TPersonalListWindow::addToolButton(const QString &objectName, const QString &text)
{
    auto *button = new QToolButton;
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_maintenance->insertWidget(m_maintenance->count() - 1, button); // before the stretch
    return button;
}

void TPersonalListWindow::LoadTypeCombo()
{
    const QString text = ComboBox3->currentText();
    const TypeTable &types = m_spec.list.typeTable;
    if (!ReportOutcome(ComboBoxLoadData(ComboBox3, &m_connection, {}, types.table, types.nameField,
                                        types.keyField)))
        return;
    ComboBox3->addItem(AllTypes);
    ComboBox3->setEditText(text);
}

bool TPersonalListWindow::isListOpenWithRows() const
{
    return m_rows->isOpen() && m_rows->rowCount() > 0;
}

void TPersonalListWindow::updateButtons()
{
    const bool rows = isListOpenWithRows();
    tbnDelete->setEnabled(rows);
    tbnEdit->setEnabled(rows);
}

void TPersonalListWindow::showTitles()
{
    const QSqlRecord fields = m_rows->record();
    const QStringList shown = QStringList{m_spec.list.lookupField} + m_spec.list.fields;
    for (int column = 0; column < fields.count(); ++column) {
        const qsizetype at = shown.indexOf(fields.fieldName(column));
        m_grid->setColumnHidden(column, at < 0);
        if (at >= 0 && at < m_spec.titles.size())
            m_rows->setHeaderData(column, Qt::Horizontal, m_spec.titles.at(at));
        // Room for names and addresses at first; the user's widths stay afterwards.
        if (at >= 0 && !m_columnsSized)
            m_grid->setColumnWidth(column, at == 0 ? 120 : 260);
    }
    m_columnsSized = true;
}

Result TPersonalListWindow::openList(const QList<BoundQuery> &conditions)
{
    Result opened = Result::success();
    const QSqlDatabase db = m_connection.database(&opened);
    if (opened)
        opened = m_rows->open(db, PersonalListStatement(m_spec.list, conditions));
    if (!opened) {
        ShowErrorMessage(opened.error());
        return opened;
    }
    m_conditions = conditions;
    showTitles();
    updateButtons();
    return opened;
}

void TPersonalListWindow::rerunStatement(const BoundQuery &alsoShow)
{
    if (alsoShow.isEmpty()) {
        (void)openList(m_conditions); // it has shown its error
        return;
    }
    // The rows found, and the new ones as well, as if appended to the list.
    QList<BoundQuery> conditions;
    if (!m_conditions.isEmpty()) {
        BoundQuery either;
        QStringList parts;
        for (const BoundQuery &condition : std::as_const(m_conditions)) {
            parts.append(condition.sql);
            either.boundValues += condition.boundValues;
        }
        either.sql = QStringLiteral("((") + parts.join(QStringLiteral(" AND ")) +
                     QStringLiteral(") OR ") + alsoShow.sql + QStringLiteral(")");
        either.boundValues += alsoShow.boundValues;
        conditions.append(either);
    }
    Result opened = Result::success();
    const QSqlDatabase db = m_connection.database(&opened);
    if (opened)
        opened = m_rows->open(db, PersonalListStatement(m_spec.list, conditions));
    if (!opened) {
        ShowErrorMessage(opened.error());
        return;
    }
    showTitles();
    updateButtons();
}

void TPersonalListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_rows->isOpen())
        (void)openList({}); // it has shown its error
    updateButtons();
}

int TPersonalListWindow::currentRow() const
{
    const auto *sortModel = static_cast<const QAbstractProxyModel *>(m_grid->model());
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return m_rows->rowCount() > 0 ? 0 : -1;
    return sortModel->mapToSource(current).row();
}

void TPersonalListWindow::BitBtn2Click()
{
    QList<BoundQuery> conditions;
    const QString typeText = ComboBox3->currentText();
    if (!typeText.isEmpty() && typeText != AllTypes) {
        QString value;
        ComboBoxGetValue(ComboBox3, m_spec.unknownTypeMessage, value);
        if (value == QLatin1String("-1"))
            return;
        conditions.append(PersonalTypeCondition(m_spec.list, value));
    }
    const struct
    {
        QLineEdit *edit;
        const QString &field;
    } texts[] = {{LabeledEdit1, m_spec.edit1Field}, {LabeledEdit2, m_spec.edit2Field}};
    for (const auto &text : texts) {
        const QString typed = text.edit->text().trimmed();
        if (!typed.isEmpty())
            conditions.append(textCondition(text.field, typed));
    }
    if (!openList(conditions))
        return;
    if (m_rows->rowCount() > 0)
        ShowStatusText(QStringLiteral("找到") + QString::number(m_rows->rowCount()) +
                       QStringLiteral("条符合条件的数据"));
    else
        ShowPlainMessage(m_spec.notFoundMessage);
}

BoundQuery TPersonalListWindow::textCondition(const QString &field, const QString &text)
{
    return PersonalContainsCondition(field, text);
}

void TPersonalListWindow::NewClick()
{
    const bool wasOpen = m_rows->isOpen();
    // A closed list is opened empty, so that the new rows can join it.
    if (!wasOpen &&
        !openList({{QStringLiteral("(") + m_spec.newEntryFilter + QStringLiteral(")"), {}}}))
        return;
    QList<QVariant> added;
    {
        std::unique_ptr<TPersonalEntryDialog> dialog(createEntryDialog());
        connect(dialog.get(), &TPersonalEntryDialog::saved, this,
                [&added](const QVariant &key) { added.append(key); });
        connect(dialog.get(), &TPersonalEntryDialog::categoriesEdited, this, [this] {
            if (m_spec.refillTypeComboAfterCategoryEdit)
                LoadTypeCombo();
        });
        dialog->loadNew();
        dialog->exec();
    }
    if (!wasOpen) {
        // The filter is removed: all rows.
        (void)openList({}); // it has shown its error
        return;
    }
    if (!added.isEmpty())
        rerunStatement(PersonalKeyCondition(m_spec.list, added));
}

void TPersonalListWindow::DeleteClick()
{
    if (!isListOpenWithRows())
        return;
    const int row = currentRow();
    const QString name = m_rows->value(row, m_spec.list.fields.value(0)).toString();
    if (MessageBox::show(MessageBox::Icon::Question, QStringLiteral("提示"), deleteQuestion(name),
                         QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
                         this) != QMessageBox::Yes)
        return;
    Result deleted = Result::success();
    const QSqlDatabase db = m_connection.database(&deleted);
    if (deleted)
        deleted = DeletePersonalRow(db, m_spec.list, m_rows->value(row, m_spec.list.keyField));
    if (!deleted)
        ShowErrorMessage(deleted.error());
    rerunStatement();
}

void TPersonalListWindow::EditClick()
{
    if (!isListOpenWithRows())
        return;
    {
        std::unique_ptr<TPersonalEntryDialog> dialog(createEntryDialog());
        connect(dialog.get(), &TPersonalEntryDialog::categoriesEdited, this, [this] {
            if (m_spec.refillTypeComboAfterCategoryEdit)
                LoadTypeCombo();
        });
        dialog->loadRow(*m_rows, currentRow());
        dialog->exec();
    }
    rerunStatement();
}
