#pragma once

#include <QTableView>

class QSqlQueryModel;
class QSortFilterProxyModel;

// A data grid over a data set (a query model) with the data set's own
// client-side sort, given as a sort text "Field ASC" or "Field DESC" ("" for the
// data set's order). A reload of the data set drops the sort, as reopening a
// query does. Short data sets are drawn with empty ruled rows up to rowCount.
class TDBGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent = nullptr);

    void setDataSet(QSqlQueryModel *dataSet);
    QSqlQueryModel *dataSet() const { return m_dataSet; }
    // Open: the data set has a statement with columns.
    bool isDataSetOpen() const;
    int recordCount() const;

    QString sortText() const { return m_sortText; }
    // Sorts by the named field; an unknown field or "" restores the data set's order.
    void setSortText(const QString &sortText);

    // The column's field name and its title without a sort mark.
    QString fieldName(int column) const;
    QString displayName(int column) const;
    QString title(int column) const;
    void setTitle(int column, const QString &title);

    // Rows drawn at least, filled with empty ruled rows below the records.
    int rowCount() const { return m_rowCount; }
    void setRowCount(int rows);

signals:
    void titleClick(int column);
    // Once per column on every repaint of the cells, for the owners' cell-drawing handlers.
    void drawColumnCell(int column);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSqlQueryModel *m_dataSet = nullptr;
    QSortFilterProxyModel *m_sortModel;
    QString m_sortText;
    int m_rowCount = 0;
};

// The body of the grids' title-click events: sorts by the clicked column,
// descending first, and marks its title " ▼" or " ▲"; only while the data set is open.
void GridTitleSort(TDBGrid *grid, int column);
// The body of the grids' cell-drawing events: drops a stale mark when the data
// set is unsorted, and keeps at least 24 drawn rows.
void GridDrawColumnCell(TDBGrid *grid, int column);
