#include "ListHelpers.h"

#include "activities/ActionRecord.h"
#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"

#include <QComboBox>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>

namespace {

const QString IDLine = QStringLiteral("ID");
const QString MarkDown = QStringLiteral(" ▼");
const QString MarkUp = QStringLiteral(" ▲");
const char *const StateLines[] = {"Method_10", "Finished_10", "DoDate_10", "DoTime_10",
                                  "WarningSpace_10"};

// Where the parts of a row record lie, found once per list fill.
struct RowLayout
{
    int firstHidden = 0; // lines 1 .. firstHidden-1 are the sub items
    int method = -1;
    int finished = -1;
    int doDate = -1;
    int doTime = -1;
    int warningSpace = -1;
};

int lineOf(const QStringList &names, const char *name)
{
    for (int i = 0; i < names.size(); ++i) {
        if (names.at(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// names: the record's line names in order, the ID line last.
RowLayout layoutOf(const QStringList &names, bool isActivityList)
{
    RowLayout layout;
    layout.firstHidden = int(names.size()) - 1;
    if (isActivityList) {
        layout.method = lineOf(names, StateLines[0]);
        layout.finished = lineOf(names, StateLines[1]);
        layout.doDate = lineOf(names, StateLines[2]);
        layout.doTime = lineOf(names, StateLines[3]);
        layout.warningSpace = lineOf(names, StateLines[4]);
        if (layout.method >= 0)
            layout.firstHidden = layout.method;
    }
    return layout;
}

// values: the record's line values in order, the ID last.
TListItem buildItem(const QStringList &values, const RowLayout &layout, const TDataTypes &formats,
                    bool isActivityList)
{
    const auto formatOf = [&formats](int line) { return formats.value(line, dtString); };
    TListItem item;
    item.caption = FormatByDataType(values.value(0), formatOf(0));
    item.subItems.reserve(qMax(0, layout.firstHidden - 1));
    for (int line = 1; line < layout.firstHidden; ++line) {
        const QString value = values.at(line).trimmed();
        item.subItems.append(value.isEmpty() ? QString() : FormatByDataType(value, formatOf(line)));
    }
    if (isActivityList) {
        const auto at = [&values](int line) {
            return line >= 0 ? values.at(line).trimmed() : QString();
        };
        const bool finished = at(layout.finished).toLower().contains(QLatin1String("true"));
        item.imageIndex = GetActionStatus(
            finished, at(layout.warningSpace).toInt(), at(layout.method).toInt(),
            DateTimeText::parse(at(layout.doDate)), DateTimeText::parse(at(layout.doTime)));
    }
    bool ok = false;
    const int id = values.constLast().trimmed().toInt(&ok);
    if (ok)
        item.id = id;
    return item;
}

void splitRecord(const QStringList &record, QStringList &names, QStringList &values)
{
    names.reserve(record.size());
    values.reserve(record.size());
    for (const QString &line : record) {
        names.append(RecordList::nameOf(line));
        values.append(RecordList::valueOf(line));
    }
}

void stripMark(QString &caption)
{
    if (caption.contains(MarkDown) || caption.contains(MarkUp))
        caption.chop(MarkDown.size());
}

} // namespace

bool FillListViewFromSQL(const QString &sql, TListView *listView, const TDataTypes &formats,
                         bool isActivityList, const QVariantList &boundValues)
{
    if (!listView || !dmeDatabase || !dmeDatabase->EnsureOpen())
        return false;
    QSqlQuery &query = dmeDatabase->tmpQuery();
    query.finish();
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (const QVariant &value : boundValues)
        query.addBindValue(value);
    ok = ok && query.exec();
    if (!ok) {
        query.setForwardOnly(false);
        return false;
    }

    // The record's lines are the fields in order with ID moved to the end. Fields
    // are taken by position: SQLite does not qualify repeated names as Jet did.
    const QSqlRecord fields = query.record();
    const int fieldCount = fields.count();
    const int idField = fields.indexOf(IDLine);
    QList<int> lineFields;
    QStringList names;
    QList<bool> booleanField(fieldCount);
    for (int i = 0; i < fieldCount; ++i) {
        booleanField[i] = fields.field(i).metaType().id() == QMetaType::Bool;
        if (i != idField) {
            lineFields.append(i);
            names.append(fields.fieldName(i));
        }
    }
    lineFields.append(idField);
    names.append(IDLine);
    const RowLayout layout = layoutOf(names, isActivityList);

    listView->beginUpdate();
    bool result = true;
    QStringList values;
    values.resize(lineFields.size());
    while (query.next()) {
        if (idField < 0) {
            result = false; // a list row needs its record ID
            break;
        }
        for (int line = 0; line < lineFields.size(); ++line) {
            const int field = lineFields.at(line);
            const QVariant value = query.value(field);
            QString text;
            if (value.isNull())
                text = QString();
            else if (booleanField.at(field) || value.typeId() == QMetaType::Bool)
                text = value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
            else if (value.typeId() == QMetaType::Double)
                text = ColumnValues::renderNumber(value.toDouble());
            else
                text = value.toString().trimmed();
            values[line] = std::move(text);
        }
        listView->addItem(buildItem(values, layout, formats, isActivityList));
    }
    if (result && query.lastError().isValid())
        result = false;
    listView->endUpdate();
    query.finish();
    query.setForwardOnly(false);
    return result;
}

QString GetWhereClause(const QString &sql)
{
    static const QString where = QStringLiteral(" where ");
    const int at = int(sql.indexOf(where, 0, Qt::CaseInsensitive));
    return at < 0 ? QString() : sql.mid(at + where.size());
}

QString MergeFilter(const QString &filter, const QString &baseSQL)
{
    const QString conditions = GetWhereClause(filter);
    if (conditions.trimmed().isEmpty())
        return baseSQL;
    if (baseSQL.contains(QLatin1String(" where "), Qt::CaseInsensitive))
        return baseSQL + QStringLiteral(" AND (") + conditions + QLatin1Char(')');
    return baseSQL + QStringLiteral(" WHERE ") + conditions;
}

void FillListViewFiltered(const QString &filter, TListView *listView, const QString &baseSQL,
                          const TDataTypes &formats, bool isActivityList,
                          const QVariantList &boundValues)
{
    FillListViewFromSQL(MergeFilter(filter, baseSQL), listView, formats, isActivityList,
                        boundValues);
}

void FillListViewByIDs(TListView *listView, const QStringList &ids, const QString &sql,
                       const TDataTypes &formats, bool isActivityList)
{
    if (!listView || !dmeDatabase || !dmeDatabase->EnsureOpen())
        return;
    // One prepared statement for all IDs, and each linked name read once.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.setForwardOnly(true);
    const bool prepared = query.prepare(sql);
    QHash<QString, QString> names;
    const auto linkedName = [&names](const QString &column, int id) {
        const QString key = column + QLatin1Char('#') + QString::number(id);
        auto found = names.constFind(key);
        if (found != names.constEnd())
            return *found;
        QString name;
        if (column == QLatin1String("Customer"))
            name = GetCustomerName(id);
        else if (column == QLatin1String("CorrMan"))
            name = GetCorrManName(id);
        else if (column == QLatin1String("Project"))
            name = GetProjectSubject(id);
        else
            name = GetContractSubject(id);
        names.insert(key, name);
        return name;
    };
    static const QString linkColumns[] = {QStringLiteral("Customer"), QStringLiteral("CorrMan"),
                                          QStringLiteral("Project"), QStringLiteral("Contract")};
    const QString none = QString::number(NoneID);

    for (const QString &idText : ids) {
        QStringList record;
        if (prepared) {
            query.bindValue(QStringLiteral(":ID"), idText.trimmed().toInt());
            if (query.exec() && query.next()) {
                const QSqlRecord fields = query.record();
                for (int i = 0; i < fields.count(); ++i) {
                    const QString value = ColumnValues::text(query, i).trimmed();
                    record.append(fields.fieldName(i) + QLatin1Char('=') +
                                  (value.isEmpty() ? QStringLiteral(" ") : value));
                }
            }
            query.finish();
        }
        for (const QString &column : linkColumns) {
            const int line = RecordList::indexOf(record, column);
            if (line < 0)
                continue;
            const QString value = RecordList::valueOf(record.at(line)).trimmed();
            if (value.isEmpty())
                continue;
            QString shown;
            if (value == none)
                shown = QStringLiteral("没有");
            else
                shown = linkedName(column, value.toInt());
            record[line] = RecordList::nameOf(record.at(line)) + QLatin1Char('=') + shown;
        }
        const int idLine = RecordList::indexOf(record, IDLine);
        if (idLine >= 0)
            record.removeAt(idLine);
        record.append(IDLine + QLatin1Char('=') + idText);
        AddListRow(listView, record, formats, isActivityList);
    }
}

void AddListRow(TListView *listView, const QStringList &record, const TDataTypes &formats,
                bool isActivityList)
{
    if (!listView || record.isEmpty())
        return;
    QStringList names;
    QStringList values;
    splitRecord(record, names, values);
    listView->addItem(buildItem(values, layoutOf(names, isActivityList), formats, isActivityList));
}

void ResortList(TListView *listView)
{
    if (!listView)
        return;
    for (int column = 0; column < listView->columnCount(); ++column) {
        const QString caption = listView->columnCaption(column);
        if (caption.contains(QStringLiteral("▼")) || caption.contains(QStringLiteral("▲"))) {
            listView->AlphaSort();
            return;
        }
    }
}

void ListColumnClick(TListView *listView, int column)
{
    ListSortDirection = -ListSortDirection;
    ListSortColumn = column;
    if (!listView)
        return;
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
    if (column > 0 && (item1.subItems.size() < column || item2.subItems.size() < column))
        return 0;
    const int order = GbkText::compareFolded(item1.text(column), item2.text(column));
    if (order == 0)
        return 0;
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
        if (listView->item(i).id == id)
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
        const TListItem &item = listView->item(i);
        if (item.checked && item.id) {
            ids.append(QString::number(*item.id));
            ++count;
        }
    }
    return count;
}

qint64 FileSizeOf(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

bool MoveItemToTop(TListView *target, TListView *source, int index)
{
    if (!target || !source || index < 0 || index >= source->itemCount())
        return false;
    TListItem copy;
    const TListItem &original = source->item(index);
    copy.caption = original.caption;
    copy.subItems = original.subItems;
    copy.imageIndex = original.imageIndex;
    copy.id = original.id; // handed over: the source row is deleted below
    target->insertItem(0, std::move(copy));
    source->deleteItem(target == source ? index + 1 : index);
    return true;
}

void UpdatePrevNextButtons(TListView *listView, QWidget *nextButton, QWidget *prevButton, int id)
{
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
    for (int state = asiFinished; state <= asiReminder; ++state) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(colours[state].darker(140));
        painter.setBrush(colours[state]);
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
        painter.end();
        icons.append(QIcon(pixmap));
    }
    return icons;
}
