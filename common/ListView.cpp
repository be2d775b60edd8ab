/*
 * Implements the list view used by the list windows: a QTreeView over a flat table model whose
 * rows are packed word blocks. Each row is one block in TListRowStore, made of a header, one
 * cumulative end offset per column, then the columns' UTF-8 text. TListRow is only a pointer to
 * such a block, so copies of a row share it. A row is built in the model's pending buffers
 * (beginRow, text plus endColumn per column, then commitRow or storeNewRow), written in a single
 * allocation and appended to m_rows, and its text is decoded only when shown. beginUpdate and
 * endUpdate bracket bulk changes, holding back per-row signals and sending one model reset at the
 * outermost end, after which the view restores its selection by row number.
 */
#include "common/ListView.h"

#include "common/ListHelpers.h"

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
    // Column 0 is the caption and column n the nth sub item; a negative column, or one past the
    // sub items, gives the empty text.
    return column > 0 && column <= subItems.size() ? subItems.at(column - 1) : QString();
}

qsizetype TListRow::blockSize(int columns, qsizetype textBytes)
{
    // The text is rounded up to whole 32-bit words: 3 columns with 10 text bytes take HeaderSize +
    // 3 + (10 + 3) / 4 = HeaderSize + 6 words.
    return HeaderSize + columns + (textBytes + qsizetype(sizeof(quint32)) - 1) / 4;
}

TListRow TListRow::write(quint32 *block, QByteArrayView texts, const quint32 *ends, int columns,
                         std::optional<int> id, int imageIndex, bool checked)
{
    // block must hold blockSize(columns, texts.size()) words. The returned row owns nothing, and
    // the block stays in the store.
    block[Columns] = quint32(columns);
    block[Image] = quint32(imageIndex);
    block[Flags] = (id ? quint32(HasIDFlag) : 0) | (checked ? quint32(CheckedFlag) : 0);
    // An absent ID is stored as 0, so only HasIDFlag tells a stored 0 apart from no ID.
    block[ID] = quint32(id.value_or(0));
    // Each end is an offset from the start of the texts, and each column begins where the previous
    // one ends.
    std::copy_n(ends, columns, block + HeaderSize);
    std::copy_n(texts.data(), texts.size(), reinterpret_cast<char *>(block + HeaderSize + columns));
    TListRow row;
    row.m_block = block;
    return row;
}

QByteArrayView TListRow::text(int column) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const quint32 *ends = m_block + HeaderSize;
    const char *texts = reinterpret_cast<const char *>(ends + columnCount());
    // Example: texts 'abcde' with ends {2, 5} give 'ab' for column 0 and 'cde' for column 1.
    const quint32 start = column == 0 ? 0 : ends[column - 1];
    return QByteArrayView(texts + start, qsizetype(ends[column] - start));
}

std::optional<int> TListRow::id() const
{
    // The word is read back as a signed 32-bit value, so a negative ID survives the round trip.
    return m_block[Flags] & HasIDFlag ? std::optional<int>(qint32(m_block[ID])) : std::nullopt;
}

void TListRow::setChecked(bool checked)
{
    // The flag changes inside the shared block, so every copy of this row sees the new state.
    m_block[Flags] =
        (m_block[Flags] & ~quint32(CheckedFlag)) | (checked ? quint32(CheckedFlag) : 0);
}

TListRowStore::~TListRowStore()
{
    // Chunks are released only here; clear() keeps them for reuse.
    for (const Chunk &chunk : m_chunks)
        LargeBlocks::release(chunk.data, size_t(chunk.size) * sizeof(quint32));
}

quint32 *TListRowStore::allocate(qsizetype size)
{
    // A block is never split across chunks. When it does not fit in the rest of the current chunk,
    // that rest is left unused and the next chunk is tried from its start.
    while (m_chunk < m_chunks.size() && m_used + size > m_chunks[m_chunk].size) {
        ++m_chunk;
        m_used = 0;
    }
    if (m_chunk == m_chunks.size()) {
        // A new chunk holds at least HugePageSize bytes' worth of words, or the block's size if
        // that is larger, so one very long row still gets a single chunk.
        const qsizetype chunkSize =
            qMax(qsizetype(LargeBlocks::HugePageSize / sizeof(quint32)), size);
        m_chunks.push_back(
            {static_cast<quint32 *>(LargeBlocks::allocate(size_t(chunkSize) * sizeof(quint32))),
             chunkSize});
        m_used = 0;
    }
    quint32 *block = m_chunks[m_chunk].data + m_used;
    m_used += size;
    return block;
}

void TListRowStore::clear()
{
    // Rewinds to the first chunk without freeing anything, so later rows overwrite earlier blocks.
    // Every TListRow that points here must be dropped first, as TListModel::clear does.
    m_chunk = 0;
    m_used = 0;
}

QString TListModel::text(int row, int column) const
{
    // Text is kept in the block as UTF-8 and decoded each time it is asked for.
    return QString::fromUtf8(m_rows.at(size_t(row)).text(column));
}

TListItem TListModel::item(int row) const
{
    const TListRow &entry = m_rows.at(size_t(row));
    TListItem item;
    item.caption = text(row, 0);
    const int subItems = subItemCount(row);
    item.subItems.reserve(subItems);
    for (int column = 1; column <= subItems; ++column)
        item.subItems.append(text(row, column));
    item.imageIndex = entry.imageIndex();
    item.id = entry.id();
    item.checked = entry.checked();
    return item;
}

TListRow TListModel::storeRow(const TListItem &item)
{
    // storeRow uses the same pending buffers that a sink fills, so it must not run while a row is
    // half built.
    beginRow();
    m_newText += item.caption.toUtf8();
    endColumn();
    for (const QString &subItem : item.subItems) {
        m_newText += subItem.toUtf8();
        endColumn();
    }
    return storeNewRow(item.id, item.imageIndex, item.checked);
}

TListRow TListModel::storeNewRow(std::optional<int> id, int imageIndex, bool checked)
{
    const int columns = int(m_newEnds.size());
    quint32 *block = m_store.allocate(TListRow::blockSize(columns, m_newText.size()));
    const TListRow row =
        TListRow::write(block, m_newText, m_newEnds.constData(), columns, id, imageIndex, checked);
    // The buffers are reset after the write, so the next row starts empty whichever path built
    // this one.
    beginRow();
    return row;
}

void TListModel::beginRow()
{
    m_newText.resize(0);
    m_newEnds.clear();
}

void TListModel::commitRow(std::optional<int> id, int imageIndex)
{
    const TListRow row = storeNewRow(id, imageIndex, false);
    const int at = int(m_rows.size());
    // Inside an update bracket no insert signals are sent; the reset at the bracket's end covers
    // the new rows.
    if (m_updateDepth == 0)
        beginInsertRows({}, at, at);
    m_rows.push_back(row);
    if (m_updateDepth == 0)
        endInsertRows();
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
        return text(index.row(), index.column());
    case Qt::DecorationRole:
        // An image index that is negative or past the icon list gives no icon.
        if (index.column() == 0 && row.imageIndex() >= 0 && row.imageIndex() < m_images.size())
            return m_images.at(row.imageIndex());
        return {};
    case Qt::CheckStateRole:
        if (m_checkable && index.column() == 0)
            return row.checked() ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::UserRole:
        // The record ID is served under Qt::UserRole; a row without one gives an invalid QVariant.
        return row.id() ? QVariant(*row.id()) : QVariant();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_alignments.value(index.column(), Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the check box of column 0 can be edited, and only while the model is checkable.
    if (role != Qt::CheckStateRole || !m_checkable || !index.isValid() || index.column() != 0)
        return false;
    // Views send a Qt::CheckState, code may send its number.
    const int state = value.metaType() == QMetaType::fromType<Qt::CheckState>()
                          ? int(value.value<Qt::CheckState>())
                          : value.toInt();
    // Any state other than Qt::Checked, partly checked included, clears the flag.
    m_rows[size_t(index.row())].setChecked(state == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

QVariant TListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.value(section);
    // A column's caption stands over its values, as in a report list.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_alignments.value(section, Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags TListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (m_checkable && index.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    if (m_draggable && index.isValid())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

void TListModel::setColumns(const QStringList &captions)
{
    beginResetModel();
    m_columns = captions;
    // Setting the captions resets every alignment to left, so alignments must be set after the
    // columns.
    m_alignments = QList<Qt::Alignment>(captions.size(), Qt::AlignLeft);
    endResetModel();
}

void TListModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= m_alignments.size())
        return;
    m_alignments[column] = alignment;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // Cell alignment comes from the same list, so the column's cells are announced as changed too,
    // except during an update.
    if (!m_rows.empty() && m_updateDepth == 0)
        emit dataChanged(index(0, column), index(int(m_rows.size()) - 1, column));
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
    // The item goes into a new block; the old block stays in the store, unused, until clear().
    m_rows[size_t(row)] = storeRow(item);
    if (m_updateDepth == 0)
        emit dataChanged(index(row, 0), index(row, qMax(0, int(m_columns.size()) - 1)));
}

void TListModel::insertItem(int row, const TListItem &item)
{
    // Out-of-range positions are clamped: -5 inserts at the top, and a row past the end is
    // appended.
    row = std::clamp(row, 0, int(m_rows.size()));
    if (m_updateDepth == 0)
        beginInsertRows({}, row, row);
    m_rows.insert(m_rows.begin() + row, storeRow(item));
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
    // Rows are dropped before the store rewinds, so no row refers to words that will be reused.
    m_rows.clear();
    m_store.clear();
    if (m_updateDepth == 0)
        endResetModel();
}

void TListModel::beginUpdate()
{
    // Brackets nest: only the outermost begin starts the reset, and only the matching end finishes
    // it; an extra end is ignored.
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
        // Column 0 is present in every row. A row with fewer sub items gets no key, and the
        // comparator treats it as equal to any row.
        present[i] = column == 0 || (column > 0 && column <= subItemCount(i));
        if (present[i])
            keys[i] = GbkText::foldedKey(text(i, column));
    }
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (!present[a] || !present[b])
            return false;
        const int c = keys[a].compare(keys[b]);
        // A direction of 0 treats all rows as equal, so the stable sort keeps the current order.
        return direction > 0 ? c < 0 : (direction < 0 ? c > 0 : false);
    });

    // Layout signals go out only outside an update bracket; inside one, the reset at its end takes
    // their place.
    if (m_updateDepth == 0)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<TListRow> sorted;
    sorted.reserve(size_t(count));
    // newRow maps each old row to its new position: order {2, 0, 1} gives newRow {1, 2, 0}. This
    // map moves the view's persistent indexes along with their rows.
    std::vector<int> newRow(count);
    for (int i = 0; i < count; ++i) {
        sorted.push_back(m_rows[size_t(order[i])]);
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
    // The tree view's own sorting stays off: a header click only sends columnClick, and sorting
    // goes through AlphaSort and the shared sort state.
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

void TListView::setColumns(const QList<TListColumn> &columns)
{
    QStringList captions;
    for (const TListColumn &column : columns)
        captions.append(QString::fromUtf8(column.caption));
    m_model->setColumns(captions);
    for (int i = 0; i < columns.size(); ++i) {
        m_model->setColumnAlignment(i, columns.at(i).alignment);
        setColumnWidth(i, columns.at(i).width);
    }
}

int TListView::addItem(const TListItem &item)
{
    // Always appends, and returns the new row's index.
    const int row = itemCount();
    m_model->insertItem(row, item);
    return row;
}

void TListView::beginUpdate()
{
    // The model resets at the end of the bracket; rows are only added meanwhile,
    // so the selection is put back by row.
    if (!m_model->isUpdating()) {
        // Only the outermost begin saves the selection, so nested brackets keep the state from
        // before the first one.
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
    // The current row is restored with NoUpdate so that the selection is left unchanged, and saved
    // rows past the new end are skipped.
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
    // Goes through setData, so nothing changes while the model is not checkable.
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
    // The Rows flag selects the whole row; indexes out of range are ignored.
    selectionModel()->select(m_model->index(index, 0), (selected ? QItemSelectionModel::Select
                                                                 : QItemSelectionModel::Deselect) |
                                                           QItemSelectionModel::Rows);
}

QList<int> TListView::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedRows())
        rows.append(index.row());
    // Sorted ascending so that callers get the rows from top to bottom.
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
    // Sorts by the shared state that ListColumnClick sets, so every list uses the last clicked
    // column and direction.
    m_model->sortByColumn(ListSortColumn, ListSortDirection);
}
