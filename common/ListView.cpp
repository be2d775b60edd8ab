#include "ListView.h"

#include "ListHelpers.h"

#include "platform/GbkText.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <numeric>
#include <vector>

QString TListItem::text(int column) const
{
    if (column == 0)
        return caption;
    return column > 0 && column <= subItems.size() ? subItems.at(column - 1) : QString();
}

TListRow::TListRow(const TListItem &item)
    : id(item.id)
    , imageIndex(item.imageIndex)
    , checked(item.checked)
{
    m_texts = item.caption;
    endColumn();
    for (const QString &subItem : item.subItems) {
        m_texts += subItem;
        endColumn();
    }
}

TListRow::TListRow(QStringView texts, const QList<qint32> &ends)
    : m_texts(texts.toString())
{
    m_ends.append(ends.constData(), ends.size());
}

TListItem TListRow::toItem() const
{
    TListItem item;
    item.caption = text(0).toString();
    item.subItems.reserve(subItemCount());
    for (int column = 1; column <= subItemCount(); ++column)
        item.subItems.append(text(column).toString());
    item.imageIndex = imageIndex;
    item.id = id;
    item.checked = checked;
    return item;
}

QStringView TListRow::text(int column) const
{
    if (column < 0 || column >= m_ends.size())
        return {};
    const qint32 start = column == 0 ? 0 : m_ends.at(column - 1);
    return QStringView(m_texts).mid(start, m_ends.at(column) - start);
}

int TListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || size_t(index.row()) >= m_rows.size())
        return {};
    const TListRow &row = m_rows.at(size_t(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return row.text(index.column()).toString();
    case Qt::DecorationRole:
        if (index.column() == 0 && row.imageIndex >= 0 && row.imageIndex < m_images.size())
            return m_images.at(row.imageIndex);
        return {};
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::UserRole:
        return row.id ? QVariant(*row.id) : QVariant();
    default:
        return {};
    }
}

bool TListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !m_checkable || !index.isValid() || index.column() != 0)
        return false;
    // Views send a Qt::CheckState, code may send its number.
    const int state = value.metaType() == QMetaType::fromType<Qt::CheckState>()
                          ? int(value.value<Qt::CheckState>())
                          : value.toInt();
    m_rows[size_t(index.row())].checked = state == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return m_columns.value(section);
    return {};
}

Qt::ItemFlags TListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (m_checkable && index.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

void TListModel::setColumns(const QStringList &captions)
{
    beginResetModel();
    m_columns = captions;
    endResetModel();
}

void TListModel::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column] = caption;
    if (m_updateDepth == 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void TListModel::setItem(int row, const TListItem &item)
{
    m_rows[size_t(row)] = TListRow(item);
    if (m_updateDepth == 0)
        emit dataChanged(index(row, 0), index(row, qMax(0, int(m_columns.size()) - 1)));
}

void TListModel::insertItem(int row, const TListItem &item)
{
    row = std::clamp(row, 0, int(m_rows.size()));
    if (m_updateDepth == 0)
        beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, TListRow(item));
    if (m_updateDepth == 0)
        endInsertRows();
}

void TListModel::appendRow(TListRow &&row)
{
    const int at = int(m_rows.size());
    if (m_updateDepth == 0)
        beginInsertRows({}, at, at);
    m_rows.push_back(std::move(row));
    if (m_updateDepth == 0)
        endInsertRows();
}

void TListModel::removeItem(int row)
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return;
    if (m_updateDepth == 0)
        beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row); // the row's ID goes with it
    if (m_updateDepth == 0)
        endRemoveRows();
}

void TListModel::clear()
{
    if (m_updateDepth == 0)
        beginResetModel();
    m_rows.clear();
    if (m_updateDepth == 0)
        endResetModel();
}

void TListModel::beginUpdate()
{
    if (m_updateDepth++ == 0)
        beginResetModel();
}

void TListModel::endUpdate()
{
    if (m_updateDepth > 0 && --m_updateDepth == 0)
        endResetModel();
}

void TListModel::setCheckable(bool checkable)
{
    beginResetModel();
    m_checkable = checkable;
    endResetModel();
}

void TListModel::setImages(const QList<QIcon> &images)
{
    m_images = images;
    if (!m_rows.empty() && m_updateDepth == 0)
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 0), {Qt::DecorationRole});
}

void TListModel::sortByColumn(int column, int direction)
{
    const int count = int(m_rows.size());
    // Keys once per row: byte compares are then cheap for a hundred thousand rows.
    std::vector<QByteArray> keys(count);
    std::vector<char> present(count);
    for (int i = 0; i < count; ++i) {
        const TListRow &row = m_rows[size_t(i)];
        present[i] = column == 0 || (column > 0 && column <= row.subItemCount());
        if (present[i])
            keys[i] = GbkText::foldedKey(row.text(column));
    }
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (!present[a] || !present[b])
            return false;
        const int c = keys[a].compare(keys[b]);
        return direction > 0 ? c < 0 : (direction < 0 ? c > 0 : false);
    });

    if (m_updateDepth == 0)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<TListRow> sorted;
    sorted.reserve(size_t(count));
    std::vector<int> newRow(count);
    for (int i = 0; i < count; ++i) {
        sorted.push_back(std::move(m_rows[size_t(order[i])]));
        newRow[order[i]] = i;
    }
    m_rows = std::move(sorted);
    if (m_updateDepth == 0) {
        const QModelIndexList from = persistentIndexList();
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex &index : from)
            to.append(createIndex(newRow[index.row()], index.column()));
        changePersistentIndexList(from, to);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
}

TListView::TListView(QWidget *parent)
    : QTreeView(parent)
    , m_model(new TListModel(this))
{
    setModel(m_model);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSortingEnabled(false);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setDefaultSectionSize(100);
    connect(header(), &QHeaderView::sectionClicked, this, &TListView::columnClick);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TListView::itemSelectionChanged);
}

void TListView::setColumnCaption(int column, const QString &caption)
{
    m_model->setColumnCaption(column, caption);
}

int TListView::addItem(const TListItem &item)
{
    const int row = itemCount();
    m_model->insertItem(row, item);
    return row;
}

void TListView::beginUpdate()
{
    // The model resets at the end of the bracket; rows are only added meanwhile,
    // so the selection is put back by row.
    if (!m_model->isUpdating()) {
        m_selectionDuringUpdate = selectedRows();
        m_currentDuringUpdate = currentRow();
    }
    m_model->beginUpdate();
}

void TListView::endUpdate()
{
    m_model->endUpdate();
    if (m_model->isUpdating())
        return;
    const QList<int> rows = std::exchange(m_selectionDuringUpdate, {});
    const int current = std::exchange(m_currentDuringUpdate, -1);
    if (current >= 0 && current < itemCount())
        selectionModel()->setCurrentIndex(m_model->index(current, 0),
                                          QItemSelectionModel::NoUpdate);
    for (int row : rows) {
        if (row < itemCount())
            setItemSelected(row, true);
    }
}

void TListView::setChecked(int index, bool checked)
{
    m_model->setData(m_model->index(index, 0), checked ? Qt::Checked : Qt::Unchecked,
                     Qt::CheckStateRole);
}

void TListView::setMultiSelect(bool on)
{
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection
                        : QAbstractItemView::SingleSelection);
}

bool TListView::isItemSelected(int index) const
{
    return selectionModel()->isRowSelected(index, {});
}

void TListView::setItemSelected(int index, bool selected)
{
    if (index < 0 || index >= itemCount())
        return;
    selectionModel()->select(m_model->index(index, 0), (selected ? QItemSelectionModel::Select
                                                                 : QItemSelectionModel::Deselect) |
                                                           QItemSelectionModel::Rows);
}

QList<int> TListView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int TListView::selectedCount() const
{
    return int(selectionModel()->selectedRows().size());
}

int TListView::currentRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void TListView::AlphaSort()
{
    m_model->sortByColumn(ListSortColumn, ListSortDirection);
}
