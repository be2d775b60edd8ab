#include "common/ListHelpers.h"

#include "data/ActionRecord.h"
#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/SqliteDirect.h"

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

#include <sqlite3.h>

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

int stateImage(const RowLayout &layout, const QStringList &values)
{
    const auto at = [&values](int line) {
        return line >= 0 ? values.at(line).trimmed() : QString();
    };
    const bool finished = at(layout.finished).toLower().contains(QLatin1String("true"));
    return GetActionStatus(finished, at(layout.warningSpace).toInt(), at(layout.method).toInt(),
                           DateTimeText::parse(at(layout.doDate)),
                           DateTimeText::parse(at(layout.doTime)));
}

std::optional<int> recordID(QByteArrayView text)
{
    bool ok = false;
    const int id = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

// values: the record's line values in order, the ID last.
void appendRow(TListModel *model, const QStringList &values, const RowLayout &layout,
               const TDataTypes &formats, bool isActivityList)
{
    model->beginRow();
    AppendFormatted(model->newRowText(), values.value(0).toUtf8(), formats.value(0, dtString));
    model->endColumn();
    for (int line = 1; line < layout.firstHidden; ++line) {
        const QStringView value = QStringView(values.at(line)).trimmed();
        if (!value.isEmpty())
            AppendFormatted(model->newRowText(), value.toUtf8(), formats.value(line, dtString));
        model->endColumn();
    }
    model->commitRow(recordID(values.constLast().toUtf8()),
                     isActivityList ? stateImage(layout, values) : -1);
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

namespace {

// The columns of a fill: the record's lines are the fields in order with ID moved
// to the end. Fields are taken by position: SQLite does not qualify repeated
// names as Jet did.
struct FillColumns
{
    QList<int> lineFields; // field of each line, the ID field last
    QList<bool> booleanField;
    RowLayout layout;
    bool hasID = false;
};

FillColumns fillColumns(const QStringList &fieldNames, const QList<bool> &booleanField,
                        bool isActivityList)
{
    FillColumns columns;
    columns.booleanField = booleanField;
    int idField = -1;
    for (int i = 0; i < fieldNames.size(); ++i) {
        if (fieldNames.at(i).compare(IDLine, Qt::CaseInsensitive) == 0) {
            idField = i;
            break;
        }
    }
    QStringList names;
    for (int i = 0; i < fieldNames.size(); ++i) {
        if (i != idField) {
            columns.lineFields.append(i);
            names.append(fieldNames.at(i));
        }
    }
    columns.lineFields.append(idField);
    names.append(IDLine);
    columns.hasID = idField >= 0;
    columns.layout = layoutOf(names, isActivityList);
    return columns;
}

// What a fill that stops on an error tells the user; the database's own text follows.
Result fillFailure(const QString &driverText)
{
    QString text = QStringLiteral("读取列表数据时出错，列表不完整。");
    if (!driverText.isEmpty())
        text += QLatin1Char('\n') + driverText;
    return Result::failure(text);
}

Result noIDFailure()
{
    return fillFailure(QStringLiteral("查询结果中没有记录的 ID。"));
}

Result sqliteFailure(sqlite3 *handle)
{
    return fillFailure(SqliteDirect::errorText(handle));
}

// Reads the rows straight from SQLite into the list's text store: the driver's
// conversion of every value to a QVariant and its row cache cost more than the
// whole fill otherwise. Empty when a bound value is of a kind left to the driver.
// A deferred transaction around reads, when none is open; ended when it goes.
class ReadTransaction
{
public:
    explicit ReadTransaction(const QSqlDatabase &db)
    {
        sqlite3 *handle = SqliteDirect::handle(db);
        if (handle && sqlite3_get_autocommit(handle) &&
            sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
            m_handle = handle;
    }
    ~ReadTransaction()
    {
        if (m_handle)
            sqlite3_exec(m_handle, "COMMIT", nullptr, nullptr, nullptr);
    }
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    sqlite3 *m_handle = nullptr;
};

std::optional<Result> fillDirect(sqlite3 *handle, const QString &sql, TListView *listView,
                                 const TDataTypes &formats, bool isActivityList,
                                 const QVariantList &boundValues)
{
    const SqliteDirect::Statement prepared = SqliteDirect::prepare(handle, sql);
    if (!prepared)
        return sqliteFailure(handle);
    sqlite3_stmt *statement = prepared.get();
    int rc = SQLITE_OK;
    for (int i = 0; i < boundValues.size(); ++i) {
        rc = SqliteDirect::bind(statement, i + 1, boundValues.at(i));
        if (rc == SQLITE_MISMATCH)
            return std::nullopt;
        if (rc != SQLITE_OK)
            return sqliteFailure(handle);
    }

    const int fieldCount = sqlite3_column_count(statement);
    QStringList fieldNames;
    QList<bool> booleanField;
    QList<bool> textField; // of text affinity: its values are texts or NULL
    for (int i = 0; i < fieldCount; ++i) {
        fieldNames.append(QString::fromUtf8(sqlite3_column_name(statement, i)));
        const QByteArray declared = QByteArray(sqlite3_column_decltype(statement, i)).toLower();
        booleanField.append(declared == "boolean" || declared == "bool");
        textField.append(
            !declared.contains("int") &&
            (declared.contains("char") || declared.contains("clob") || declared.contains("text")));
    }
    const FillColumns columns = fillColumns(fieldNames, booleanField, isActivityList);
    const RowLayout &layout = columns.layout;
    const int lastLine = int(columns.lineFields.size()) - 1;
    const int idField = columns.lineFields.constLast();
    // The ID line is read as a text only where it shows, as the caption of a
    // statement of IDs alone.
    const int readLines = lastLine == 0 ? 1 : lastLine;
    QList<TDataType> lineFormats;
    for (int line = 0; line <= lastLine; ++line)
        lineFormats.append(formats.value(line, dtString));

    TListModel *model = listView->listModel();
    QByteArray rendered;
    QStringList values; // the lines that state icons are read from
    if (isActivityList)
        values.resize(columns.lineFields.size());
    // The field's value text in UTF-8, as the data functions render it: SQLite's
    // own text where it has one. False when SQLite cannot give the text.
    const auto readField = [&](int field, QByteArrayView *value) {
        if (textField.at(field)) {
            // No need to ask for the kind first: one call fewer for most fields.
            const auto *bytes =
                reinterpret_cast<const char *>(sqlite3_column_text(statement, field));
            *value = QByteArrayView(bytes, bytes ? sqlite3_column_bytes(statement, field) : 0);
            return bytes || sqlite3_errcode(handle) != SQLITE_NOMEM;
        }
        const bool boolean = columns.booleanField.at(field);
        switch (sqlite3_column_type(statement, field)) {
        case SQLITE_NULL:
            *value = {};
            return true;
        case SQLITE_INTEGER: {
            const qint64 number = sqlite3_column_int64(statement, field);
            if (boolean)
                *value = number != 0 ? QByteArrayView("True") : QByteArrayView("False");
            else
                *value = rendered.setNum(number);
            return true;
        }
        case SQLITE_FLOAT: {
            const double number = sqlite3_column_double(statement, field);
            if (boolean)
                *value = qint64(number) != 0 ? QByteArrayView("True") : QByteArrayView("False");
            else
                *value = rendered = ColumnValues::renderNumber(number).toUtf8();
            return true;
        }
        default: {
            const auto *bytes =
                reinterpret_cast<const char *>(sqlite3_column_text(statement, field));
            if (!bytes)
                return false; // out of memory: the value is not NULL
            *value = QByteArrayView(bytes, sqlite3_column_bytes(statement, field));
            if (boolean)
                *value =
                    value->toLongLong() != 0 ? QByteArrayView("True") : QByteArrayView("False");
            return true;
        }
        }
    };

    std::optional<Result> failure;
    listView->beginUpdate();
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!columns.hasID) {
            failure = noIDFailure();
            break;
        }
        model->beginRow();
        bool read = true;
        for (int line = 0; line < readLines && read; ++line) {
            const int field = columns.lineFields.at(line);
            // An amount kept as a floating-point number is formatted from the number,
            // not from its text read back.
            if (!isActivityList && lineFormats.at(line) == dtMoney &&
                (line == 0 || line < layout.firstHidden) && !textField.at(field) &&
                !columns.booleanField.at(field) &&
                sqlite3_column_type(statement, field) == SQLITE_FLOAT) {
                AppendFormattedNumber(model->newRowText(), sqlite3_column_double(statement, field),
                                      dtMoney);
                model->endColumn();
                continue;
            }
            QByteArrayView value;
            read = readField(field, &value);
            value = TrimmedUtf8(value);
            if (line == 0 || line < layout.firstHidden) {
                // Shown: formatted straight into the list's texts.
                if (lineFormats.at(line) == dtString)
                    model->newRowText() += value;
                else if (line == 0 || !value.isEmpty())
                    AppendFormatted(model->newRowText(), value, lineFormats.at(line));
                model->endColumn();
            }
            if (isActivityList)
                values[line] = QString::fromUtf8(value);
        }
        std::optional<int> id;
        if (read && sqlite3_column_type(statement, idField) == SQLITE_INTEGER &&
            !columns.booleanField.at(idField)) {
            const qint64 number = sqlite3_column_int64(statement, idField);
            if (number == qint64(int(number)))
                id = int(number);
        } else if (read) {
            QByteArrayView value;
            read = readField(idField, &value);
            id = recordID(value);
        }
        if (!read) {
            failure = sqliteFailure(handle);
            break;
        }
        model->commitRow(id, isActivityList ? stateImage(layout, values) : -1);
    }
    listView->endUpdate();
    if (!failure && rc != SQLITE_DONE && rc != SQLITE_ROW)
        failure = sqliteFailure(handle);
    return failure ? *failure : Result::success();
}

// The same through the Qt driver, for bound values of kinds the direct reader
// leaves to it.
Result fillThroughDriver(QSqlQuery &query, const QString &sql, TListView *listView,
                         const TDataTypes &formats, bool isActivityList,
                         const QVariantList &boundValues)
{
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (const QVariant &value : boundValues)
        query.addBindValue(value);
    ok = ok && query.exec();
    if (!ok) {
        const Result failed = fillFailure(query.lastError().text());
        query.setForwardOnly(false);
        return failed;
    }
    const QSqlRecord fields = query.record();
    QStringList fieldNames;
    QList<bool> booleanField;
    for (int i = 0; i < fields.count(); ++i) {
        fieldNames.append(fields.fieldName(i));
        booleanField.append(fields.field(i).metaType().id() == QMetaType::Bool);
    }
    const FillColumns columns = fillColumns(fieldNames, booleanField, isActivityList);

    listView->beginUpdate();
    std::optional<Result> failure;
    QStringList values;
    values.resize(columns.lineFields.size());
    while (query.next()) {
        if (!columns.hasID) {
            failure = noIDFailure();
            break;
        }
        for (int line = 0; line < columns.lineFields.size(); ++line) {
            const int field = columns.lineFields.at(line);
            const QVariant value = query.value(field);
            QString text;
            if (value.isNull())
                text = QString();
            else if (columns.booleanField.at(field) || value.typeId() == QMetaType::Bool)
                text = value.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
            else if (value.typeId() == QMetaType::Double)
                text = ColumnValues::renderNumber(value.toDouble());
            else
                text = value.toString().trimmed();
            values[line] = std::move(text);
        }
        appendRow(listView->listModel(), values, columns.layout, formats, isActivityList);
    }
    if (!failure && query.lastError().isValid())
        failure = fillFailure(query.lastError().text());
    listView->endUpdate();
    query.finish();
    query.setForwardOnly(false);
    return failure ? *failure : Result::success();
}

} // namespace

Result FillListViewFromSQL(const QString &sql, TListView *listView, const TDataTypes &formats,
                           bool isActivityList, const QVariantList &boundValues)
{
    if (!listView)
        return Result::success();
    if (!dmeDatabase || !dmeDatabase->EnsureOpen())
        return fillFailure(dmeDatabase ? dmeDatabase->ADOConnection1().lastError().text()
                                       : QString());
    // The shared query is closed first, so the fill has the connection to itself.
    QSqlQuery &query = dmeDatabase->tmpQuery();
    query.finish();
    if (sqlite3 *handle = SqliteDirect::handle(dmeDatabase->ADOConnection1())) {
        if (std::optional<Result> filled =
                fillDirect(handle, sql, listView, formats, isActivityList, boundValues))
            return *filled;
    }
    return fillThroughDriver(query, sql, listView, formats, isActivityList, boundValues);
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
    if (!dmeDatabase || !dmeDatabase->EnsureOpen())
        return fillFailure(dmeDatabase ? dmeDatabase->ADOConnection1().lastError().text()
                                       : QString());
    // One read transaction for all rows: SQLite takes its read lock once instead
    // of once per row, and the rows come from one state of the database.
    const ReadTransaction snapshot(dmeDatabase->ADOConnection1());
    // One prepared statement for all IDs, and each linked name read once.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return fillFailure(query.lastError().text());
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
        query.bindValue(QStringLiteral(":ID"), idText.trimmed().toInt());
        if (!query.exec())
            return fillFailure(query.lastError().text());
        if (query.next()) {
            const QSqlRecord fields = query.record();
            for (int i = 0; i < fields.count(); ++i) {
                const QString value = ColumnValues::text(query, i).trimmed();
                record.append(fields.fieldName(i) + QLatin1Char('=') +
                              (value.isEmpty() ? QStringLiteral(" ") : value));
            }
        } else if (query.lastError().isValid()) {
            return fillFailure(query.lastError().text());
        }
        query.finish();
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
    return Result::success();
}

void AddListRow(TListView *listView, const QStringList &record, const TDataTypes &formats,
                bool isActivityList)
{
    if (!listView || record.isEmpty())
        return;
    QStringList names;
    QStringList values;
    splitRecord(record, names, values);
    appendRow(listView->listModel(), values, layoutOf(names, isActivityList), formats,
              isActivityList);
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
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

bool MoveItemToTop(TListView *target, TListView *source, int index)
{
    if (!target || !source || index < 0 || index >= source->itemCount())
        return false;
    TListItem copy;
    const TListItem original = source->item(index);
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
