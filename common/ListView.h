#pragma once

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

// How the model keeps a row: its texts one after another in one string, so a
// row costs one allocation however many columns it shows.
class TListRow
{
public:
    TListRow() = default;
    explicit TListRow(const TListItem &item);
    // The texts of all columns one after another, and where each column ends.
    TListRow(QStringView texts, const QList<qint32> &ends);
    TListItem toItem() const;

    // Column 0 (caption) or n (sub item n); empty past the sub items.
    QStringView text(int column) const;
    int subItemCount() const { return qMax(0, int(m_ends.size()) - 1); }

    // Building: append a column's text to texts(), then close the column.
    QString &texts() { return m_texts; }
    void endColumn() { m_ends.append(qint32(m_texts.size())); }

    std::optional<int> id;
    int imageIndex = -1;
    bool checked = false;

private:
    QString m_texts;
    QVarLengthArray<qint32, 12> m_ends; // end of each column's text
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

    void setColumns(const QStringList &captions);
    QString columnCaption(int column) const { return m_columns.value(column); }
    void setColumnCaption(int column, const QString &caption);

    const TListRow &row(int row) const { return m_rows.at(size_t(row)); }
    TListItem item(int row) const { return m_rows.at(size_t(row)).toItem(); }
    void setItem(int row, const TListItem &item);
    void insertItem(int row, const TListItem &item);
    void appendRow(TListRow &&row);
    void removeItem(int row);
    void clear();

    // Rows added between these two are announced once, at the end.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    void setCheckable(bool checkable);
    bool isCheckable() const { return m_checkable; }
    void setImages(const QList<QIcon> &images);

    // Stable sort of the rows by column, in code page 936 byte order with ASCII
    // letters folded, times direction. Rows lacking the column compare equal.
    void sortByColumn(int column, int direction);

private:
    QStringList m_columns;
    std::vector<TListRow> m_rows;
    QList<QIcon> m_images;
    bool m_checkable = false;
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
    int columnCount() const { return m_model->columnCount(); }
    QString columnCaption(int column) const { return m_model->columnCaption(column); }
    void setColumnCaption(int column, const QString &caption);

    int itemCount() const { return m_model->rowCount(); }
    // A copy of the row; the accessors below read single values without one.
    TListItem item(int index) const { return m_model->item(index); }
    QString itemText(int index, int column) const
    {
        return m_model->row(index).text(column).toString();
    }
    std::optional<int> itemID(int index) const { return m_model->row(index).id; }
    int itemImage(int index) const { return m_model->row(index).imageIndex; }
    void setItem(int index, const TListItem &item) { m_model->setItem(index, item); }
    int addItem(const TListItem &item);
    void insertItem(int index, const TListItem &item) { m_model->insertItem(index, item); }
    void deleteItem(int index) { m_model->removeItem(index); }
    void clear() { m_model->clear(); }

    void beginUpdate();
    void endUpdate();

    void setCheckboxes(bool on) { m_model->setCheckable(on); }
    bool checkboxes() const { return m_model->isCheckable(); }
    bool isChecked(int index) const { return m_model->row(index).checked; }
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
