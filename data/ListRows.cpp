#include "data/ListRows.h"

#include "data/ActionRecord.h"
#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/SqliteDirect.h"
#include "platform/StatementCache.h"

#include <QHash>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace {

const QString IDLine = QStringLiteral("ID");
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

    bool shows(int line) const { return line == 0 || line < firstHidden; }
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
void sendRow(ListRowSink &sink, const QStringList &values, const RowLayout &layout,
             bool isActivityList)
{
    sink.beginRow();
    sink.addText(0, values.value(0).toUtf8());
    for (int line = 1; line < layout.firstHidden; ++line)
        sink.addText(line, values.at(line).toUtf8());
    sink.endRow(recordID(values.constLast().toUtf8()),
                isActivityList ? stateImage(layout, values) : -1);
}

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

// The open main connection, or why there is none.
Result openMainDatabase()
{
    if (!dmeDatabase || !dmeDatabase->EnsureOpen())
        return fillFailure(dmeDatabase
                               ? SqliteDirect::errorText(dmeDatabase->ADOConnection1().lastError())
                               : QString());
    return Result::success();
}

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

// Reads the rows straight from SQLite into the sink: the driver's conversion of
// every value to a QVariant and its row cache cost more than the whole fill
// otherwise. The statement is the connection's, kept for the next fill of the
// list. Empty when a bound value is of a kind left to the driver.
std::optional<Result> readDirect(const QSqlDatabase &db, sqlite3 *handle, const QString &sql,
                                 const QVariantList &boundValues, bool isActivityList,
                                 ListRowSink &sink)
{
    QString error;
    const StatementLease prepared =
        StatementCache::leaseOn(db.connectionName(), handle, sql, &error);
    if (!prepared)
        return fillFailure(error);
    for (int i = 0; i < boundValues.size(); ++i) {
        const int rc = prepared->bind(i + 1, boundValues.at(i));
        if (rc == Statement::Mismatch)
            return std::nullopt;
        if (rc != Statement::Ok)
            return sqliteFailure(handle);
    }
    // Every value is read with SQLite's own calls: a call more per value shows.
    sqlite3_stmt *statement = prepared->raw();
    int rc = SQLITE_OK;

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
    // Shown lines whose floating-point values go over as numbers.
    QList<bool> numberLine;
    for (int line = 0; line < readLines; ++line) {
        const int field = columns.lineFields.at(line);
        numberLine.append(layout.shows(line) && !textField.at(field) &&
                          !columns.booleanField.at(field) && sink.takesNumber(line));
    }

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
    sink.beginRows();
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (!columns.hasID) {
            failure = noIDFailure();
            break;
        }
        sink.beginRow();
        bool read = true;
        for (int line = 0; line < readLines && read; ++line) {
            const int field = columns.lineFields.at(line);
            // An amount kept as a floating-point number goes over as the number,
            // not as its text read back.
            if (numberLine.at(line) && sqlite3_column_type(statement, field) == SQLITE_FLOAT) {
                sink.addNumber(line, sqlite3_column_double(statement, field));
                continue;
            }
            QByteArrayView value;
            read = readField(field, &value);
            if (layout.shows(line))
                sink.addText(line, value);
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
        sink.endRow(id, isActivityList ? stateImage(layout, values) : -1);
    }
    sink.endRows();
    if (!failure && rc != SQLITE_DONE && rc != SQLITE_ROW)
        failure = sqliteFailure(handle);
    return failure ? *failure : Result::success();
}

// The same through the Qt driver, for bound values of kinds the direct reader
// leaves to it.
Result readThroughDriver(QSqlQuery &query, const QString &sql, const QVariantList &boundValues,
                         bool isActivityList, ListRowSink &sink)
{
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    for (const QVariant &value : boundValues)
        query.addBindValue(value);
    ok = ok && query.exec();
    if (!ok) {
        const Result failed = fillFailure(SqliteDirect::errorText(query.lastError()));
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

    sink.beginRows();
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
        sendRow(sink, values, columns.layout, isActivityList);
    }
    if (!failure && query.lastError().isValid())
        failure = fillFailure(SqliteDirect::errorText(query.lastError()));
    sink.endRows();
    query.finish();
    query.setForwardOnly(false);
    return failure ? *failure : Result::success();
}

} // namespace

Result ReadListRows(const QString &sql, const QVariantList &boundValues, bool isActivityList,
                    ListRowSink &sink)
{
    if (const Result opened = openMainDatabase(); !opened)
        return opened;
    // The shared query is closed first, so the fill has the connection to itself.
    QSqlQuery &query = dmeDatabase->tmpQuery();
    query.finish();
    const QSqlDatabase db = dmeDatabase->ADOConnection1();
    if (sqlite3 *handle = SqliteDirect::handle(db)) {
        if (std::optional<Result> read =
                readDirect(db, handle, sql, boundValues, isActivityList, sink))
            return *read;
    }
    return readThroughDriver(query, sql, boundValues, isActivityList, sink);
}

Result ReadListRowsByIDs(const QStringList &ids, const QString &sql, bool isActivityList,
                         ListRowSink &sink)
{
    if (const Result opened = openMainDatabase(); !opened)
        return opened;
    // One read transaction for all rows: SQLite takes its read lock once instead
    // of once per row, and the rows come from one state of the database.
    const ReadTransaction snapshot(dmeDatabase->ADOConnection1());
    // One prepared statement for all IDs, and each linked name read once.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return fillFailure(SqliteDirect::errorText(query.lastError()));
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
            return fillFailure(SqliteDirect::errorText(query.lastError()));
        if (query.next()) {
            const QSqlRecord fields = query.record();
            for (int i = 0; i < fields.count(); ++i) {
                const QString value = ColumnValues::text(query, i).trimmed();
                record.append(fields.fieldName(i) + QLatin1Char('=') +
                              (value.isEmpty() ? QStringLiteral(" ") : value));
            }
        } else if (query.lastError().isValid()) {
            return fillFailure(SqliteDirect::errorText(query.lastError()));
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
        SendListRecord(record, isActivityList, sink);
    }
    return Result::success();
}

void SendListRecord(const QStringList &record, bool isActivityList, ListRowSink &sink)
{
    if (record.isEmpty())
        return;
    QStringList names;
    QStringList values;
    names.reserve(record.size());
    values.reserve(record.size());
    for (const QString &line : record) {
        names.append(RecordList::nameOf(line));
        values.append(RecordList::valueOf(line));
    }
    sendRow(sink, values, layoutOf(names, isActivityList), isActivityList);
}
