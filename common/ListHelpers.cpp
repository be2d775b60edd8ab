/*
 * Connects the row readers to the list views and holds the helpers that the list windows share.
 * Each fill builds a ListViewSink on the stack around the target view and hands it to a reader.
 * The reader calls beginRows, then for each row beginRow, one addText or addNumber per column and
 * endRow, then endRows; the sink formats each value into the model's pending row and commits it.
 * Sorting runs through the global ListSortDirection and ListSortColumn: ListColumnClick flips the
 * direction and marks the column, AlphaSort or ResortList sort, and ListCompare compares by the
 * same state. The remaining functions search, select, check or move rows by index and record ID.
 */
#include "common/ListHelpers.h"

#include "data/ActionRecord.h"
#include "data/ListRows.h"
#include "platform/GbkText.h"

#include <QComboBox>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

// Both marks are one space plus one arrow, two characters in all, so stripMark can chop either one
// by MarkDown's size.
const QString MarkDown = QStringLiteral(" ▼");
const QString MarkUp = QStringLiteral(" ▲");

// Removes the last two characters when either mark appears in the caption; a caption without a
// mark is left as it is.
void stripMark(QString &caption)
{
    if (caption.contains(MarkDown) || caption.contains(MarkUp))
        caption.chop(MarkDown.size());
}

// The list view's side of a fill: each value formatted straight into the list's texts.
class ListViewSink : public ListRowSink
{
public:
    // Keeps formats by reference, so the sink must not outlive that list; each fill builds its
    // sink on the stack for the one call.
    ListViewSink(TListView *listView, const TDataTypes &formats, bool isActivityList)
        : m_listView(listView)
        , m_model(listView->listModel())
        , m_formats(formats)
        , m_isActivityList(isActivityList)
    {}

    // The whole fill sits in one update bracket, so the model resets once at the end instead of
    // signalling each inserted row.
    void beginRows() override { m_listView->beginUpdate(); }
    void endRows() override { m_listView->endUpdate(); }
    void beginRow() override { m_model->beginRow(); }
    void addText(int line, QByteArrayView text) override
    {
        const QByteArrayView value = TrimmedUtf8(text);
        // A column past the end of formats is shown as plain text.
        const TDataType format = m_formats.value(line, dtString);
        if (format == dtString)
            m_model->newRowText() += value;
        else if (line == 0 || !value.isEmpty())
            AppendFormatted(m_model->newRowText(), value, format);
        m_model->endColumn();
    }
    // An amount kept as a floating-point number is formatted from the number, not
    // from its text read back.
    bool takesNumber(int line) const override
    {
        // Activity lists never take the number path, so their money columns go through addText.
        return !m_isActivityList && m_formats.value(line, dtString) == dtMoney;
    }
    void addNumber(int line, double value) override
    {
        AppendFormattedNumber(m_model->newRowText(), value, m_formats.value(line, dtString));
        m_model->endColumn();
    }
    void endRow(std::optional<int> id, int stateImage) override
    {
        // Rows filled through the sink always start unchecked.
        m_model->commitRow(id, stateImage);
    }

private:
    TListView *m_listView;
    TListModel *m_model;
    const TDataTypes &m_formats;
    bool m_isActivityList;
};

} // namespace

Result FillListViewFromSQL(const QString &sql, TListView *listView, const TDataTypes &formats,
                           bool isActivityList, const QVariantList &boundValues)
{
    // A missing view is not an error: nothing is read and success comes back.
    if (!listView)
        return Result::success();
    ListViewSink sink(listView, formats, isActivityList);
    return ReadListRows(sql, boundValues, isActivityList, sink);
}

QString GetWhereClause(const QString &sql)
{
    // The spaces around the keyword keep a name that merely contains it from matching, and only
    // the first occurrence counts; for example 'select a from t where x = 1' gives 'x = 1'.
    static const QString where = QStringLiteral(" where ");
    const int at = int(sql.indexOf(where, 0, Qt::CaseInsensitive));
    return at < 0 ? QString() : sql.mid(at + where.size());
}

QString MergeFilter(const QString &filter, const QString &baseSQL)
{
    // Example: filter 'select * from t where a = 1' with base 'select b from u' gives 'select b
    // from u WHERE a = 1'; with base 'select b from u where c = 2' it gives '... where c = 2 AND
    // (a = 1)'. A filter with no where, or only blanks after it, leaves the base unchanged.
    const QString conditions = GetWhereClause(filter);
    if (conditions.trimmed().isEmpty())
        return baseSQL;
    if (baseSQL.contains(QLatin1String(" where "), Qt::CaseInsensitive))
        return baseSQL + QStringLiteral(" AND (") + conditions + QLatin1Char(')');
    return baseSQL + QStringLiteral(" WHERE ") + conditions;
}

Result FillListViewFiltered(const QString &filter, TListView *listView, const QString &baseSQL,
                            const TDataTypes &formats, bool isActivityList,
                            const QVariantList &boundValues)
{
    return FillListViewFromSQL(MergeFilter(filter, baseSQL), listView, formats, isActivityList,
                               boundValues);
}

Result FillListViewByIDs(TListView *listView, const QStringList &ids, const QString &sql,
                         const TDataTypes &formats, bool isActivityList)
{
    if (!listView)
        return Result::success();
    ListViewSink sink(listView, formats, isActivityList);
    return ReadListRowsByIDs(ids, sql, isActivityList, sink);
}

void AddListRow(TListView *listView, const QStringList &record, const TDataTypes &formats,
                bool isActivityList)
{
    if (!listView)
        return;
    ListViewSink sink(listView, formats, isActivityList);
    SendListRecord(record, isActivityList, sink);
}

void ResortList(TListView *listView)
{
    if (!listView)
        return;
    for (int column = 0; column < listView->columnCount(); ++column) {
        const QString caption = listView->columnCaption(column);
        // Only the arrow is looked for, without the leading space; when no column is marked, the
        // list keeps its order.
        if (caption.contains(QStringLiteral("▼")) || caption.contains(QStringLiteral("▲"))) {
            listView->AlphaSort();
            return;
        }
    }
}

void ListColumnClick(TListView *listView, int column)
{
    // The shared state changes before the null check, so a click with no view still flips the
    // direction. Starting from 1, the first click gives -1, and the column gets the down arrow.
    ListSortDirection = -ListSortDirection;
    ListSortColumn = column;
    if (!listView)
        return;
    // Marks come off all columns first, so afterwards only the clicked column carries a fresh
    // mark.
    for (int i = 0; i < listView->columnCount(); ++i) {
        QString caption = listView->columnCaption(i);
        if (caption.contains(MarkDown) || caption.contains(MarkUp)) {
            stripMark(caption);
            listView->setColumnCaption(i, caption);
        }
    }
    listView->setColumnCaption(column, listView->columnCaption(column) +
                                           (ListSortDirection <= 0 ? MarkDown : MarkUp));
}

int ListCompare(const TListItem &item1, const TListItem &item2)
{
    const int column = ListSortColumn;
    // Column 0 is the caption, and column n needs at least n sub items; a row that lacks the
    // column compares equal to any other row.
    if (column > 0 && (item1.subItems.size() < column || item2.subItems.size() < column))
        return 0;
    const int order = GbkText::compareFolded(item1.text(column), item2.text(column));
    if (order == 0)
        return 0;
    // The order is reduced to -1 or 1 before the direction is applied, so with a direction of +1
    // or -1 the result is -1, 0 or 1.
    return (order < 0 ? -1 : 1) * ListSortDirection;
}

void ListDeletion(TListItem &item)
{
    item.id.reset();
}

int FindTextIndex(const QString &text, const QStringList &strings)
{
    return int(strings.indexOf(text));
}

int FindObjectIndex(const QVariant &object, const QComboBox *combo)
{
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i) == object)
            return i;
    }
    return -1;
}

int FindItemIndexByID(int id, const TListView *listView)
{
    if (!listView)
        return -1;
    for (int i = 0; i < listView->itemCount(); ++i) {
        // itemID gives an optional; a row without an ID never equals id.
        if (listView->itemID(i) == id)
            return i;
    }
    return -1;
}

int GetCheckedIDs(const TListView *listView, QStringList &ids)
{
    if (!listView)
        return 0;
    int count = 0;
    for (int i = 0; i < listView->itemCount(); ++i) {
        const std::optional<int> id = listView->itemID(i);
        // Checked rows without an ID are skipped and not counted, so the result is the number of
        // IDs appended.
        if (listView->isChecked(i) && id) {
            ids.append(QString::number(*id));
            ++count;
        }
    }
    return count;
}

qint64 FileSizeOf(const QString &fileName)
{
    QFile file(fileName);
    // Opening the file first means that a missing or unreadable file gives -1 rather than a size
    // of 0.
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

bool MoveItemToTop(TListView *target, TListView *source, int index)
{
    if (!target || !source || index < 0 || index >= source->itemCount())
        return false;
    // Only the caption, sub items, icon and ID are copied; the checked state is not carried over.
    TListItem copy;
    const TListItem original = source->item(index);
    copy.caption = original.caption;
    copy.subItems = original.subItems;
    copy.imageIndex = original.imageIndex;
    copy.id = original.id; // handed over: the source row is deleted below
    target->insertItem(0, std::move(copy));
    // When target and source are the same list, inserting at the top shifts the source row down by
    // one: moving index 3 inserts a copy at 0 and then deletes index 4.
    source->deleteItem(target == source ? index + 1 : index);
    return true;
}

void UpdatePrevNextButtons(TListView *listView, QWidget *nextButton, QWidget *prevButton, int id)
{
    // Both buttons are disabled first, so every early return leaves them off.
    if (nextButton)
        nextButton->setEnabled(false);
    if (prevButton)
        prevButton->setEnabled(false);
    if (!listView || id < 0)
        return;
    const int index = FindItemIndexByID(id, listView);
    if (index < 0)
        return;
    listView->clearSelection();
    listView->setItemSelected(index, true);
    listView->setCurrentIndex(listView->listModel()->index(index, 0));
    // Prev stays off on the first row and next on the last, so with a single row both stay off.
    if (prevButton)
        prevButton->setEnabled(index > 0);
    if (nextButton)
        nextButton->setEnabled(index < listView->itemCount() - 1);
}

QList<QIcon> ActionStateImages()
{
    // finished, overdue, inside the lead time, later, notebook entry, reminder entry
    static const QColor colours[] = {QColor(0x3c, 0x9a, 0x3c), QColor(0xd0, 0x30, 0x30),
                                     QColor(0xe8, 0x9a, 0x1c), QColor(0x3a, 0x6e, 0xc8),
                                     QColor(0x8a, 0x6a, 0x3a), QColor(0x9a, 0x4a, 0xb8)};
    QList<QIcon> icons;
    // colours is indexed by the state value, so the loop relies on asiFinished being 0 and on the
    // states up to asiReminder being consecutive in the array's order.
    for (int state = asiFinished; state <= asiReminder; ++state) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(colours[state].darker(140));
        painter.setBrush(colours[state]);
        // Notebook and reminder entries are drawn as rounded cards and the other states as
        // circles. The white glyph drawn next tells them apart: a tick, an exclamation mark, clock
        // hands, or two text lines.
        if (state == asiNotebook || state == asiReminder)
            painter.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 2, 2);
        else
            painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        painter.setPen(QPen(Qt::white, 1.6));
        if (state == asiFinished)
            painter.drawPolyline(QPolygonF({QPointF(5, 8), QPointF(7.5, 10.5), QPointF(11, 5.5)}));
        else if (state == asiOverdue) {
            painter.drawLine(QPointF(8, 4.5), QPointF(8, 9));
            painter.drawPoint(QPointF(8, 11.5));
        } else if (state == asiInsideLeadTime || state == asiLater)
            painter.drawPolyline(QPolygonF({QPointF(8, 4.5), QPointF(8, 8), QPointF(10.5, 9.5)}));
        else {
            painter.drawLine(QPointF(5, 6), QPointF(11, 6));
            painter.drawLine(QPointF(5, 9), QPointF(11, 9));
        }
        // The painter is ended before the pixmap is copied into the icon, so painting is complete
        // when the copy is made.
        painter.end();
        icons.append(QIcon(pixmap));
    }
    return icons;
}
