/*
 * Implements a table view over a query model, with a client-side sort held in a proxy, plus the
 * free helpers that the grids' title-click and cell-drawing handlers call. A title click emits
 * titleClick. GridTitleSort then strips the marks from every title, switches the sort text between
 * DESC and ASC, and marks the clicked column. setSortText parses that text into a column and an
 * order and sorts the proxy; a model reset clears both. Each repaint emits drawColumnCell for
 * every column before painting, letting GridDrawColumnCell clear stale marks and raise the row
 * count; empty ruled rows are then drawn below the records.
 */
#include "common/DataGrid.h"

#include "platform/GbkText.h"

#include <QHeaderView>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

// The data set's sort: numbers by value, texts in the program's text order
// (code page 936 bytes, ASCII letters folded), so Chinese sorts by pinyin.
class DataSetSortModel : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        // When both values are strings they are compared with GbkText::compareFolded. Any other
        // pair, such as numbers, or a null against a text, falls back to the base comparison.
        const QVariant a = left.data(sortRole());
        const QVariant b = right.data(sortRole());
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
            return GbkText::compareFolded(a.toString(), b.toString()) < 0;
        return QSortFilterProxyModel::lessThan(left, right);
    }
};

// Both marks are two characters long, so displayName can chop either one using MarkDown.size().
const QString MarkDown = QStringLiteral(" ▼");
const QString MarkUp = QStringLiteral(" ▲");
// The least number of rows GridDrawColumnCell keeps drawn.
constexpr int ShownRows = 24;

} // namespace

TDBGrid::TDBGrid(QWidget *parent)
    : QTableView(parent)
    , m_sortModel(new DataSetSortModel(this))
{
    // Dynamic sorting is off, so the proxy reorders only when setSortText or a reset asks it to.
    m_sortModel->setDynamicSortFilter(false);
    setModel(m_sortModel);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view's own header sorting stays off. Clicks are routed through titleClick instead, so
    // the sort text remains the single record of the order.
    setSortingEnabled(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TDBGrid::titleClick);
}

void TDBGrid::setDataSet(QSqlQueryModel *dataSet)
{
    // Disconnecting the previous data set keeps its later resets from clearing this grid's sort.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    m_sortText.clear();
    m_sortModel->setSourceModel(dataSet);
    if (dataSet) {
        // A reload, which is a model reset, drops the sort text and restores the source order.
        connect(dataSet, &QAbstractItemModel::modelReset, this, [this] {
            m_sortText.clear();
            m_sortModel->sort(-1);
            viewport()->update();
        });
    }
}

bool TDBGrid::isDataSetOpen() const
{
    return m_dataSet && m_dataSet->columnCount() > 0;
}

int TDBGrid::recordCount() const
{
    return m_dataSet ? m_dataSet->rowCount() : 0;
}

void TDBGrid::setSortText(const QString &sortText)
{
    m_sortText = sortText;
    // The first word names the field. For example, "Name DESC" gives column indexOf("Name") and
    // descending order, while "" or an unknown name gives -1 and the source order.
    const QStringList parts = sortText.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const int column =
        m_dataSet && !parts.isEmpty() ? m_dataSet->record().indexOf(parts.first()) : -1;
    if (column < 0) {
        m_sortModel->sort(-1);
        return;
    }
    // A client-side sort covers every record, not only those fetched so far.
    while (m_dataSet->canFetchMore())
        m_dataSet->fetchMore();
    const bool descending =
        parts.size() > 1 && parts.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    m_sortModel->sort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

QString TDBGrid::fieldName(int column) const
{
    return m_dataSet ? m_dataSet->record().fieldName(column) : QString();
}

QString TDBGrid::title(int column) const
{
    return m_sortModel->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString TDBGrid::displayName(int column) const
{
    QString name = title(column);
    // Only a trailing mark is removed; a title with an arrow elsewhere is left whole.
    if (name.endsWith(MarkDown) || name.endsWith(MarkUp))
        name.chop(MarkDown.size());
    return name;
}

void TDBGrid::setTitle(int column, const QString &title)
{
    // Titles are written only when they differ, because GridDrawColumnCell calls this on every
    // repaint.
    if (this->title(column) != title)
        m_sortModel->setHeaderData(column, Qt::Horizontal, title, Qt::DisplayRole);
}

void TDBGrid::setRowCount(int rows)
{
    // Repainting only on a change matters because GridDrawColumnCell calls this from inside
    // paintEvent.
    if (m_rowCount == rows)
        return;
    m_rowCount = rows;
    viewport()->update();
}

void TDBGrid::paintEvent(QPaintEvent *event)
{
    // The signals go out before anything is painted, so a row count raised by a handler is already
    // used by the ruling below.
    if (model()) {
        for (int column = 0; column < model()->columnCount(); ++column)
            emit drawColumnCell(column);
    }
    QTableView::paintEvent(event);
    const int records = model() ? model()->rowCount() : 0;
    // Nothing extra is drawn when grid lines are hidden or when the records already fill rowCount.
    if (!showGrid() || records >= m_rowCount)
        return;
    // Empty ruled rows below the records.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Mid));
    const int height = verticalHeader()->defaultSectionSize();
    // Ruling starts under the last record's bottom edge, or at the viewport top when there are no
    // records.
    const int start = records > 0 ? rowViewportPosition(records - 1) + rowHeight(records - 1) : 0;
    int right = 0;
    for (int column = 0; model() && column < model()->columnCount(); ++column)
        right = qMax(right, columnViewportPosition(column) + columnWidth(column));
    // With no columns, the lines span the full viewport width.
    if (right <= 0)
        right = viewport()->width();
    int bottom = start;
    // Row lines stop at the viewport bottom. For example, 5 records, rowCount 24 and 20-pixel rows
    // starting at 100 in a 300-pixel-high viewport give lines at 119, 139 and so on up to 299,
    // which is ten rows.
    for (int row = records; row < m_rowCount && bottom < viewport()->height(); ++row) {
        bottom += height;
        painter.drawLine(0, bottom - 1, right - 1, bottom - 1);
    }
    // Column separators run down through the empty rows, from start to the last row line.
    for (int column = 0; model() && column < model()->columnCount(); ++column) {
        const int x = columnViewportPosition(column) + columnWidth(column) - 1;
        painter.drawLine(x, start, x, bottom - 1);
    }
}

void GridTitleSort(TDBGrid *grid, int column)
{
    // Clicks on a missing grid or a closed data set are ignored.
    if (!grid || !grid->isDataSetOpen())
        return;
    const QString key = grid->fieldName(column);
    const int columns = grid->dataSet()->columnCount();
    // Every title loses its mark first, so only the clicked column shows one.
    for (int i = 0; i < columns; ++i)
        grid->setTitle(i, grid->displayName(i));
    // The previous sort text decides the direction: after any DESC sort the next click sorts
    // ascending, otherwise descending. For example, clicking Name twice gives "Name DESC" and then
    // "Name ASC".
    if (grid->sortText().contains(QLatin1String(" DESC"))) {
        grid->setSortText(key + QStringLiteral(" ASC"));
        grid->setTitle(column, grid->displayName(column) + MarkUp);
    } else {
        grid->setSortText(key + QStringLiteral(" DESC"));
        grid->setTitle(column, grid->displayName(column) + MarkDown);
    }
}

void GridDrawColumnCell(TDBGrid *grid, int column)
{
    if (!grid)
        return;
    const QString sort = grid->sortText();
    // When the sort text has neither ASC nor DESC, as after a reload, any leftover mark is
    // stripped from this column's title.
    if (!sort.contains(QLatin1String(" DESC")) && !sort.contains(QLatin1String(" ASC")))
        grid->setTitle(column, grid->displayName(column));
    // Closed or short data sets get 24 drawn rows; longer ones leave rowCount unchanged.
    if (!grid->isDataSetOpen() || grid->recordCount() < ShownRows)
        grid->setRowCount(ShownRows);
}
