#pragma once

#include "common/LargeBlocks.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeView>
#include <QVarLengthArray>

#include <optional>
#include <vector>

// One row of a report-style list: the caption (column 0), the sub items
// (columns 1, 2, ...; there may be fewer than columns), a state icon and the
// record ID the row stands for.
struct TListItem
{
    QString caption;
    QStringList subItems;
    int imageIndex = -1;
    std::optional<int> id; // empty once handed over to another item
    bool checked = false;

    // The text of column 0 (caption) or n (sub item n); empty past the sub items.
    QString text(int column) const;
};
Q_DECLARE_TYPEINFO(TListItem, Q_RELOCATABLE_TYPE);

// A row of a list as its model keeps it: one block in the model's store with the
// row's state icon, record ID, check mark and column texts (UTF-8), so that a row
// owns no allocation and a sort moves only these handles.
class TListRow
{
public:
    // The size in quint32s of the block of a row with these columns and texts.
    static qsizetype blockSize(int columns, qsizetype textBytes);
    // Writes the row into a block of blockSize(): the columns' texts one after
    // another, and where each column ends.
    static TListRow write(quint32 *block, QByteArrayView texts, const quint32 *ends, int columns,
                          std::optional<int> id, int imageIndex, bool checked);

    int columnCount() const { return int(m_block[Columns]); }
    // Column 0 (caption) or n (sub item n); empty past the row's columns.
    QByteArrayView text(int column) const;
    int imageIndex() const { return qint32(m_block[Image]); }
    std::optional<int> id() const;
    bool checked() const { return m_block[Flags] & CheckedFlag; }
    void setChecked(bool checked);

private:
    enum Header { Columns, Image, Flags, ID, HeaderSize };
    enum Flag : quint32 { HasIDFlag = 1, CheckedFlag = 2 };

    quint32 *m_block = nullptr;
};
Q_DECLARE_TYPEINFO(TListRow, Q_PRIMITIVE_TYPE);

// The memory of a list's row blocks: large chunks that never move, so that a
// hundred thousand rows cost a few allocations and nothing is copied as a list
// grows.
class TListRowStore
{
public:
    TListRowStore() = default;
    TListRowStore(const TListRowStore &) = delete;
    TListRowStore &operator=(const TListRowStore &) = delete;
    ~TListRowStore();

    // A block of size quint32s, valid until clear().
    quint32 *allocate(qsizetype size);
    // Forgets every block, keeping the memory for the next rows.
    void clear();

private:
    struct Chunk
    {
        quint32 *data;
        qsizetype size; // in quint32s
    };
    std::vector<Chunk> m_chunks;
    size_t m_chunk = 0;   // the chunk being filled
    qsizetype m_used = 0; // quint32s used of that chunk
};

// A report column as a window declares it: caption (UTF-8), width in pixels and
// the alignment of its cells.
struct TListColumn
{
    const char *caption;
    int width;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// The rows and column captions behind a TListView. Kept flat and plain so that
// a hundred thousand rows fill and sort quickly.
class TListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // New columns, all cells left-aligned.
    void setColumns(const QStringList &captions);
    void setColumnAlignment(int column, Qt::Alignment alignment);
    QString columnCaption(int column) const { return m_columns.value(column); }
    void setColumnCaption(int column, const QString &caption);

    const TListRow &row(int row) const { return m_rows.at(size_t(row)); }
    // Column 0 (caption) or n (sub item n) of a row; empty past its sub items.
    QString text(int row, int column) const;
    int subItemCount(int row) const { return qMax(0, m_rows.at(size_t(row)).columnCount() - 1); }
    TListItem item(int row) const;
    void setItem(int row, const TListItem &item);
    void insertItem(int row, const TListItem &item);
    void removeItem(int row);
    void clear();

    // Appending a row as fills do, without a TListItem: beginRow(), then each
    // column's text appended in UTF-8 to newRowText() and closed by endColumn(),
    // then commitRow(). A row that is begun again or never committed is dropped.
    void beginRow();
    QByteArray &newRowText() { return m_newText; }
    void endColumn() { m_newEnds.append(quint32(m_newText.size())); }
    void commitRow(std::optional<int> id, int imageIndex = -1);

    // Rows added between these two are announced once, at the end.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    void setCheckable(bool checkable);
    bool isCheckable() const { return m_checkable; }
    // Rows that a view may drag (the view decides what a drag carries).
    void setDraggable(bool draggable) { m_draggable = draggable; }
    void setImages(const QList<QIcon> &images);

    // Stable sort of the rows by column, in code page 936 byte order with ASCII
    // letters folded, times direction. Rows lacking the column compare equal.
    void sortByColumn(int column, int direction);

private:
    TListRow storeRow(const TListItem &item);
    TListRow storeNewRow(std::optional<int> id, int imageIndex, bool checked);

    QStringList m_columns;
    QList<Qt::Alignment> m_alignments;
    std::vector<TListRow> m_rows;
    // Blocks of replaced and removed rows stay until the list is cleared.
    TListRowStore m_store;
    QByteArray m_newText;
    QVarLengthArray<quint32, 16> m_newEnds;
    QList<QIcon> m_images;
    bool m_checkable = false;
    bool m_draggable = false;
    int m_updateDepth = 0;
};

// The report-style list view of every record list: whole rows selected, one
// shared column-click handler, item data the record ID.
class TListView : public QTreeView
{
    Q_OBJECT
public:
    explicit TListView(QWidget *parent = nullptr);

    TListModel *listModel() const { return m_model; }

    void setColumns(const QStringList &captions) { m_model->setColumns(captions); }
    // Captions, widths and alignments in one go.
    void setColumns(const QList<TListColumn> &columns);
    int columnCount() const { return m_model->columnCount(); }
    QString columnCaption(int column) const { return m_model->columnCaption(column); }
    void setColumnCaption(int column, const QString &caption);

    int itemCount() const { return m_model->rowCount(); }
    // A copy of the row; the accessors below read single values without one.
    TListItem item(int index) const { return m_model->item(index); }
    QString itemText(int index, int column) const { return m_model->text(index, column); }
    std::optional<int> itemID(int index) const { return m_model->row(index).id(); }
    int itemImage(int index) const { return m_model->row(index).imageIndex(); }
    void setItem(int index, const TListItem &item) { m_model->setItem(index, item); }
    int addItem(const TListItem &item);
    void insertItem(int index, const TListItem &item) { m_model->insertItem(index, item); }
    void deleteItem(int index) { m_model->removeItem(index); }
    void clear() { m_model->clear(); }

    void beginUpdate();
    void endUpdate();

    void setCheckboxes(bool on) { m_model->setCheckable(on); }
    bool checkboxes() const { return m_model->isCheckable(); }
    bool isChecked(int index) const { return m_model->row(index).checked(); }
    void setChecked(int index, bool checked);
    void setSmallImages(const QList<QIcon> &images) { m_model->setImages(images); }

    void setMultiSelect(bool on);
    bool isItemSelected(int index) const;
    void setItemSelected(int index, bool selected);
    QList<int> selectedRows() const;
    int selectedCount() const;
    // The row with the focus, or -1.
    int currentRow() const;

    // Sorts the rows by the shared sort state, as ListCompare orders them.
    void AlphaSort();

signals:
    void columnClick(int column);
    void itemSelectionChanged();

private:
    TListModel *m_model;
    QList<int> m_selectionDuringUpdate;
    int m_currentDuringUpdate = -1;
};
