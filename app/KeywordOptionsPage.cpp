/*
 * Builds the keyword page: a tree of keyword kinds grouped by their group text, and a grid over a
 * QSqlTableModel whose table follows the chosen leaf. Edits stay cached in the model until
 * postPending writes them. That happens when the current row changes, before another table or a
 * new row is shown, and after a delete. A refused write keeps both the row and the table in place.
 * The model writes through the keyword functions instead of Qt's generated statements, turning
 * their Result into the model's last error.
 */
#include "app/KeywordOptionsPage.h"
#include "app/OptionsQueries.h"
#include "app/TreeOptionsFrame.h"

#include "common/DataGrid.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"
#include "data/KeywordFunctions.h"

#include <QApplication>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The item-data role holding a leaf's keyword kind; group nodes store -1 there.
constexpr int KindRole = Qt::UserRole;

// The grid's rows, their statements those of the options: reading in ID order,
// writing a changed row whole. Inserts take the table's next ID in their own
// transaction, as every new keyword does; the grid's ID column stays empty until
// the row is posted.
class TKeywordModel : public QSqlTableModel
{
public:
    using QSqlTableModel::QSqlTableModel;

protected:
    QString selectStatement() const override { return KeywordRowsStatement(tableName()); }

    bool updateRowInTable(int row, const QSqlRecord &values) override
    {
        Q_UNUSED(values)
        const QSqlRecord current = record(row);
        const Result updated = UpdateKeyword(
            tableName(), current.value(QStringLiteral("ID")).toInt(),
            current.value(QStringLiteral("Name")), current.value(QStringLiteral("Remark")));
        return posted(updated);
    }

    bool insertRowIntoTable(const QSqlRecord &values) override
    {
        // The ID that InsertKeyword reports is not used here.
        int id = -1;
        return posted(InsertKeyword(tableName(), values.value(QStringLiteral("Name")).toString(),
                                    values.value(QStringLiteral("Remark")).toString(), &id));
    }

private:
    bool posted(const Result &result)
    {
        // Storing the error lets postPending show it through lastError().
        if (!result)
            setLastError(QSqlError(result.error(), QString(), QSqlError::StatementError));
        return result.ok();
    }
};

} // namespace

TKeywordOptionsPage::TKeywordOptionsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tshKeywords"));
    const TTreeOptionsFrame frame =
        SetUpTreeOptionsFrame(this, QStringLiteral("tvwKeywordKind"), QStringLiteral("关键词种类"),
                              QStringLiteral("tbnKeyword"));
    m_kinds = frame.tree;
    m_new = frame.newButton;
    m_delete = frame.deleteButton;
    m_edit = frame.editButton;

    m_model = new TKeywordModel(this, MainConnection());
    // Manual submit keeps edits in the model until submitAll, so postPending alone decides when
    // rows are written.
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_grid = new TDBGrid(this);
    m_grid->setObjectName(QStringLiteral("grdKeyword"));
    m_grid->setDataSet(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Name and description share the width: no sideways scrolling while typing.
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    frame.rows->addWidget(m_grid, 1);

    connect(m_kinds, &QTreeWidget::currentItemChanged, this, &TKeywordOptionsPage::kindChosen);
    connect(m_new, &QToolButton::clicked, this, &TKeywordOptionsPage::tbnNewClick);
    connect(m_edit, &QToolButton::clicked, this, &TKeywordOptionsPage::tbnEditClick);
    connect(m_delete, &QToolButton::clicked, this, &TKeywordOptionsPage::tbnDeleteClick);
    // Leaving a row posts it.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current, const QModelIndex &previous) {
                // Posting is queued so it runs after the selection change has finished; moving
                // within the same row posts nothing.
                if (previous.isValid() && current.row() != previous.row())
                    QMetaObject::invokeMethod(
                        this, [this] { postPending(); }, Qt::QueuedConnection);
            });
}

void TKeywordOptionsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tree is rebuilt on every showing; the first item selected is a group node, which leaves
    // the grid unchanged.
    rebuildTree();
}

void TKeywordOptionsPage::rebuildTree()
{
    // m_restoring suppresses kindChosen while items are cleared and added.
    m_restoring = true;
    m_kinds->clear();
    QTreeWidgetItem *group = nullptr;
    int groupIndex = -1;
    const QStyle::StandardPixmap icons[] = {
        QStyle::SP_FileDialogDetailedView, QStyle::SP_DirHomeIcon,
        QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView,
        QStyle::SP_DialogSaveButton,       QStyle::SP_FileIcon};
    for (const TKeywordKind &kind : KeywordKinds()) {
        const QString groupText = QString::fromUtf8(kind.group);
        // A new group node starts each time the group text differs from the last one, so kinds in
        // groups A, A, B give two groups and A, B, A give three.
        if (!group || group->text(0) != groupText) {
            ++groupIndex;
            group = new QTreeWidgetItem(m_kinds, {groupText});
            // The icons cycle through six, so the seventh group reuses the first group's icon.
            group->setIcon(0, style()->standardIcon(icons[groupIndex % 6]));
            group->setData(0, KindRole, -1);
        }
        auto *leaf = new QTreeWidgetItem(group, {QString::fromUtf8(kind.leaf)});
        leaf->setData(0, KindRole, kind.kind);
    }
    QTreeWidgetItem *first = m_kinds->topLevelItem(0);
    first->setExpanded(true);
    m_restoring = false;
    m_kinds->setCurrentItem(first);
}

void TKeywordOptionsPage::kindChosen(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_restoring || !current)
        return;
    const int kind = current->data(0, KindRole).toInt();
    if (kind < 0)
        return; // a group node: the grid stays as it was
    // A pending row is posted before another table is shown; one the database
    // refuses keeps its table shown, the row still in the grid.
    if (!postPending()) {
        m_restoring = true;
        // The previous item is set back without kindChosen running again.
        m_kinds->setCurrentItem(previous);
        m_restoring = false;
        return;
    }
    m_table = KeywordTable(kind);
    // clear drops the old table's cached rows and columns before the new table is selected.
    m_model->clear();
    m_model->setTable(m_table);
    m_model->select();
    const int idColumn = m_model->fieldIndex(QStringLiteral("ID"));
    const int nameColumn = m_model->fieldIndex(QStringLiteral("Name"));
    const int remarkColumn = m_model->fieldIndex(QStringLiteral("Remark"));
    m_model->setHeaderData(nameColumn, Qt::Horizontal, QStringLiteral("名称"));
    m_model->setHeaderData(remarkColumn, Qt::Horizontal, QStringLiteral("描述"));
    // Only name and description are visible; the ID and any other columns stay hidden.
    for (int column = 0; column < m_model->columnCount(); ++column)
        m_grid->setColumnHidden(column, column != nameColumn && column != remarkColumn);
    Q_UNUSED(idColumn)
}

int TKeywordOptionsPage::currentSourceRow() const
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return -1;
    const auto *proxy = qobject_cast<const QSortFilterProxyModel *>(m_grid->model());
    // Maps through a sort/filter proxy when the grid has one, because the model's record needs the
    // model's own row.
    return proxy ? proxy->mapToSource(current).row() : current.row();
}

bool TKeywordOptionsPage::postPending()
{
    // Nothing to write counts as success, so callers go on.
    if (m_table.isEmpty() || !m_model->isDirty())
        return true;
    if (m_model->submitAll())
        return true;
    ShowInfo(QStringLiteral("保存关键词时发生错误，请重试......\r\n\r\n") +
             m_model->lastError().text());
    return false;
}

void TKeywordOptionsPage::tbnNewClick()
{
    if (m_table.isEmpty() || !postPending())
        return;
    // The row is appended at the end, and its name cell is opened for editing at once.
    const int row = m_model->rowCount();
    if (!m_model->insertRow(row))
        return;
    const QModelIndex name =
        m_grid->model()->index(row, m_model->fieldIndex(QStringLiteral("Name")));
    m_grid->setCurrentIndex(name);
    m_grid->edit(name);
}

void TKeywordOptionsPage::tbnEditClick()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid())
        return;
    // Editing starts in the name column, whatever cell is current.
    m_grid->edit(
        m_grid->model()->index(current.row(), m_model->fieldIndex(QStringLiteral("Name"))));
}

void TKeywordOptionsPage::tbnDeleteClick()
{
    const int row = currentSourceRow();
    if (m_table.isEmpty() || row < 0)
        return;
    const QSqlRecord record = m_model->record(row);
    // A null ID marks a row that was inserted but never posted.
    if (record.value(QStringLiteral("ID")).isNull()) {
        // A new row not posted yet is only dropped.
        m_model->revertAll();
        return;
    }
    QString message;
    const TKeywordDeletion deleted =
        DeleteKeyword(record.value(QStringLiteral("ID")).toInt(),
                      record.value(QStringLiteral("Name")).toString().trimmed(), m_table, &message);
    if (deleted != TKeywordDeletion::Deleted) {
        // A refusal shows DeleteKeyword's own message; any other failure puts the generic error
        // text before it.
        ShowInfo(deleted == TKeywordDeletion::Refused
                     ? message
                     : QStringLiteral("删除关键词时发生错误，请重试......\r\n\r\n") + message);
        return;
    }
    // Other rows' unposted changes go with the refill only after being posted.
    if (postPending())
        m_model->select();
}
