/*
 * Runs the program's reading statements on the shared query of DataAccess and turns the rows into
 * string lists, combo entries or single values. Most functions bind the values, run the statement,
 * read what they need and call finish() so the shared query is free for the next caller.
 * First-column readers try a kept SQLite statement first and fall back to the driver query when
 * binding that way fails. The name getters go through LoadRecordByID, which keeps its statement
 * prepared between calls. Errors pass through DataAccess::fail or DataAccess::lastError, which
 * LastDataError reports.
 */
#include "data/QueryFunctions.h"

#include "data/DataAccess.h"
#include "data/DataModule.h"

#include "platform/Clock.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"

#include <QSqlError>
#include <QSqlRecord>

#include <optional>

using DataAccess::run;
using DataAccess::sharedQuery;

bool ExecuteSQL(const QString &sql, const QVariantList &boundValues)
{
    // No shared query, or a failed run, gives false at once without touching the query further.
    QSqlQuery *query = sharedQuery();
    if (!query || !run(*query, sql, boundValues))
        return false;
    // finish() drops the statement's result before the shared query is reused by the next call.
    query->finish();
    return true;
}

namespace {

// The query's next row, if any, as "Column=value" entries: values trimmed, an
// empty one as a single blank.
void appendRowFields(QSqlQuery &query, QStringList &list)
{
    // No row leaves the list as it was, which callers read as "not found".
    if (!query.next())
        return;
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i) {
        const QString value = ColumnValues::text(query, i).trimmed();
        // An empty value becomes one blank, so each entry has text after '=', e.g. an empty Fax
        // gives "Fax= ".
        list.append(record.fieldName(i) + QLatin1Char('=') +
                    (value.isEmpty() ? QStringLiteral(" ") : value));
    }
}

} // namespace

bool LoadRecordByID(QStringList &list, const QString &sql, int id)
{
    // Cleared first, so a failure or a missing row both leave the list empty.
    list.clear();
    QSqlQuery *query = sharedQuery();
    if (!query)
        return false;
    // Record after record through one statement (a sender filling its messages)
    // prepares it once; a failure makes the next call prepare it again.
    const auto failed = [query] {
        // The error text is read before clear(), which resets the query and its error.
        const QString error = SqliteDirect::errorText(query->lastError());
        query->clear();
        return DataAccess::fail(error);
    };
    // prepare() is skipped only while the shared query still holds this exact text; any other
    // statement run on it in between makes this call prepare again.
    if (query->lastQuery() != sql && !query->prepare(sql))
        return failed();
    // The statement must name its parameter :ID.
    query->bindValue(QStringLiteral(":ID"), id);
    if (!query->exec())
        return failed();
    appendRowFields(*query, list);
    // finish() frees the result but keeps the prepared statement, so the next call with the same
    // text only binds and runs.
    query->finish();
    return true;
}

Result ReadRecordFields(const QString &sql, const QVariantList &boundValues, QStringList *fields,
                        const QString &failed)
{
    fields->clear();
    QSqlQuery *query = sharedQuery();
    // The message is the caller's failed text followed directly by the database's error.
    if (!query || !run(*query, sql, boundValues))
        return Result::failure(failed + DataAccess::lastError());
    appendRowFields(*query, *fields);
    query->finish();
    return Result::success();
}

bool LoadRecordValues(QStringList &values, const QString &sql, int id)
{
    values.clear();
    const StatementLease statement = DataAccess::statement(sql);
    if (!statement)
        return false;
    // An index of 0 or below means the statement has no :ID, which counts as a failure with the
    // statement's error.
    const int parameter = statement->parameterIndex(":ID");
    if (parameter <= 0 || statement->bindInteger(parameter, id) != Statement::Ok)
        return DataAccess::fail(statement->errorText());
    const Statement::Step step = statement->step();
    // Only the first row is read; values carry no column names, and an empty one becomes one
    // blank.
    if (step == Statement::Step::Row) {
        for (int i = 0; i < statement->columnCount(); ++i) {
            const QString value =
                ColumnValues::text(statement->value(i), statement->declaredType(i)).trimmed();
            values.append(value.isEmpty() ? QStringLiteral(" ") : value);
        }
    }
    // A finished step with no row succeeds with the list empty; only an error step fails.
    return step != Statement::Step::Error || DataAccess::fail(statement->errorText());
}

StatementLease ReadingStatement(const QString &sql, QString *error)
{
    StatementLease statement = DataAccess::statement(sql);
    if (!statement) {
        // With the database open the error comes from the SQLite handle's prepare step; otherwise
        // the last recorded data error is used. error is written only on failure.
        const QSqlDatabase db = DataAccess::database();
        *error = db.isOpen() ? SqliteDirect::driverErrorText(SqliteDirect::handle(db),
                                                             SqliteDirect::DriverStep::Prepare)
                             : DataAccess::lastError();
    }
    return statement;
}

namespace {

// The first column's texts read through SQLite on a kept statement: a search run
// for every line of an import costs less that way than through the driver. Empty
// when the statement cannot be prepared, its values do not match its parameters
// or one cannot be bound that way: the driver then runs it and words its error.
std::optional<bool> loadFirstColumnDirect(QStringList &list, const QString &sql,
                                          const QVariantList &boundValues)
{
    const StatementLease statement = DataAccess::statement(sql);
    // A parameter count that does not match the values gives up here, so the driver runs the
    // statement and words the mismatch.
    if (!statement || statement->parameterCount() != boundValues.size())
        return std::nullopt;
    for (qsizetype i = 0; i < boundValues.size(); ++i) {
        // SQLite numbers parameters from 1, so value i binds to parameter i + 1.
        if (statement->bind(int(i) + 1, boundValues.at(i)) != Statement::Ok)
            return std::nullopt;
    }
    Statement::Step step = Statement::Step::Row;
    if (statement->columnCount() > 0) {
        // The declared type is read once and used to render every row's value.
        const QMetaType type = statement->declaredType(0);
        while ((step = statement->step()) == Statement::Step::Row)
            list.append(ColumnValues::text(statement->value(0), type).trimmed());
    } else {
        // A statement without columns still runs once, so its error still surfaces.
        step = statement->step();
    }
    // Rows are appended to what the list already holds; an error after some rows fails instead of
    // falling back, so no row is read twice.
    return step != Statement::Step::Error ||
           DataAccess::fail(statement->driverErrorText(SqliteDirect::DriverStep::Run));
}

bool loadColumn(QStringList &list, const QString &sql, const QVariantList &boundValues,
                const QString &column)
{
    // Only the first-column read goes direct; a named column needs the driver's record to find its
    // index.
    if (column.isEmpty()) {
        if (const std::optional<bool> loaded = loadFirstColumnDirect(list, sql, boundValues))
            return *loaded;
    }
    QSqlQuery *query = sharedQuery();
    if (!query || !DataAccess::runKept(query, sql, boundValues))
        return false;
    // An unknown column name gives -1 from indexOf and fails with that name in the message.
    const int field = column.isEmpty() ? 0 : query->record().indexOf(column);
    if (field < 0)
        return DataAccess::fail(QStringLiteral("没有字段“%1”。").arg(column));
    while (query->next())
        list.append(ColumnValues::text(*query, field).trimmed());
    query->finish();
    return true;
}

bool fillItems(const ItemAppender &add, const QString &sql, const QVariantList &boundValues = {})
{
    QSqlQuery *query = sharedQuery();
    if (!query || !run(*query, sql, boundValues))
        return false;
    // Column 0 must be the ID and column 1 the name; add receives the trimmed name first.
    while (query->next())
        add(query->value(1).toString().trimmed(), query->value(0).toInt());
    query->finish();
    return true;
}

bool fillTable(const ItemAppender &add, const char *table)
{
    // The table name is formatted into the text, since names cannot be bound; callers pass fixed
    // table names.
    return fillItems(add, QStringLiteral("SELECT ID, Name FROM %1").arg(QLatin1String(table)));
}

// The first row's column, or an invalid value when there is no row or on error.
QVariant readDirect(const QString &sql, const QVariantList &boundValues)
{
    QSqlQuery *query = sharedQuery();
    if (!query || !run(*query, sql, boundValues))
        return {};
    QVariant value;
    if (query->next())
        value = query->value(0).isNull() ? QVariant(QString()) : query->value(0);
    query->finish();
    return value;
}

QVariant readByID(const char *table, const char *column, int id)
{
    return readDirect(QStringLiteral("SELECT %1 FROM %2 WHERE ID=?")
                          .arg(QLatin1String(column), QLatin1String(table)),
                      {id});
}

QString directText(const char *table, const char *column, int id)
{
    // An invalid value renders as "", so no row gives an empty text.
    return readByID(table, column, id).toString().trimmed();
}

bool directFlag(const char *table, const char *column, int id)
{
    const QVariant value = readByID(table, column, id);
    // No row or error is false; otherwise any nonzero integer is true, and NULL, read as an empty
    // string, gives 0 and false.
    return value.isValid() && value.toLongLong() != 0;
}

QString textThroughRecord(const char *table, const char *column, int id)
{
    QStringList list;
    // Using LoadRecordByID keeps the statement prepared across repeated lookups of the same table
    // and column.
    if (!LoadRecordByID(list,
                        QStringLiteral("SELECT %1 FROM %2 WHERE ID=:ID")
                            .arg(QLatin1String(column), QLatin1String(table)),
                        id) ||
        list.isEmpty())
        return {};
    const QString entry = list.first();
    // Cutting at the first '=' keeps values that contain '='; "Name=Acme" gives "Acme", an empty
    // value " ".
    return entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
}

QString signature(const char *table)
{
    // The signature is the Name of row 1 of the settings table, "" when that row is missing.
    return readDirect(QStringLiteral("SELECT Name FROM %1 WHERE ID = 1").arg(QLatin1String(table)),
                      {})
        .toString()
        .trimmed();
}

} // namespace

bool LoadColumnValues(QStringList &list, const QString &sql, const QVariantList &boundValues)
{
    return loadColumn(list, sql, boundValues, {});
}

bool LoadActionIDs(QStringList &list, const QString &sql, const QVariantList &boundValues)
{
    // The ID loaders read the first column exactly as LoadColumnValues does.
    return LoadColumnValues(list, sql, boundValues);
}

bool LoadCorrManIDs(QStringList &list, const QString &sql, const QVariantList &boundValues)
{
    return LoadColumnValues(list, sql, boundValues);
}

bool LoadProjectIDs(QStringList &list, const QString &sql, const QVariantList &boundValues)
{
    return LoadColumnValues(list, sql, boundValues);
}

bool LoadContractIDs(QStringList &list, const QString &sql, const QVariantList &boundValues)
{
    return LoadColumnValues(list, sql, boundValues);
}

bool LoadAttachmentIDs(QStringList &list, const QString &sql, const QVariantList &boundValues)
{
    return LoadColumnValues(list, sql, boundValues);
}

bool LoadIDValues(QStringList &list, const QString &sql, const QVariantList &boundValues)
{
    // A column named ID is read through the driver, wherever it stands in the row.
    return loadColumn(list, sql, boundValues, QStringLiteral("ID"));
}

bool LoadColumnLists(const QList<QStringList *> &lists, const QString &sql,
                     const QVariantList &boundValues)
{
    QSqlQuery *query = sharedQuery();
    if (!query || !run(*query, sql, boundValues))
        return false;
    // Each list takes one leading column and extra columns are ignored; too few columns fail
    // before any row is read. Values are appended untrimmed.
    if (query->record().count() < lists.size())
        return DataAccess::fail(QStringLiteral("查询的字段不足。"));
    while (query->next()) {
        for (int i = 0; i < lists.size(); ++i)
            lists[i]->append(ColumnValues::text(*query, i));
    }
    query->finish();
    return true;
}

bool UpdateActionDoDate(const QString &condition, const QDateTime &doDate)
{
    // A row moved after now is armed again; one moved into the past keeps what was done.
    const QString newDue =
        QStringLiteral("(date(?) || ' ' || COALESCE(time(DoTime), '00:00:00') > ?)");
    // The comparison in newDue is between texts, so it orders correctly only when
    // DateTimeText::render gives the same form as date() || ' ' || time(); a NULL DoTime counts as
    // midnight.
    const QString date = DateTimeText::render(doDate);
    const QString now = DateTimeText::render(Clock::now());
    // condition is appended raw after WHERE. The bound values follow the placeholders in order:
    // DoDate, then date and now for each of the two CASEs.
    return ExecuteSQL(QStringLiteral("UPDATE Action_1 SET DoDate=?, "
                                     "CycFinished=CASE WHEN %1 THEN 0 ELSE CycFinished END, "
                                     "Autoexecuted=CASE WHEN %1 THEN 0 ELSE Autoexecuted END "
                                     "WHERE ")
                              .arg(newDue) +
                          condition,
                      {date, date, now, date, now});
}

int GetMaxID(const QString &table)
{
    QSqlQuery *query = sharedQuery();
    if (!query)
        return -1;
    // checkedTable gives an empty name for a table it does not accept, which becomes -1.
    const QString checked = DataAccess::checkedTable(DataAccess::database(), table);
    return checked.isEmpty() ? -1 : DataAccess::largestID(checked);
}

bool ContractProductExists(int contractID, int productID)
{
    // SELECT 1 is never NULL, so a valid value means the pair has a row.
    return readDirect(
               QStringLiteral("SELECT 1 FROM ContractProduct WHERE (Contract=?) AND (Product=?)"),
               {contractID, productID})
        .isValid();
}

bool FillAreaItems(const ItemAppender &add)
{
    return fillTable(add, "Area");
}
bool FillCustomerTypeItems(const ItemAppender &add)
{
    return fillTable(add, "CustomerType");
}
bool FillTradeItems(const ItemAppender &add)
{
    return fillTable(add, "Trade");
}
bool FillCustomerRelationDefItems(const ItemAppender &add)
{
    return fillTable(add, "CustomerRelationDef");
}
bool FillActionImportanceItems(const ItemAppender &add)
{
    return fillTable(add, "ActionImportance");
}
bool FillActionMethodItems(const ItemAppender &add)
{
    return fillTable(add, "ActionMethod");
}
bool FillProvinceItems(const ItemAppender &add)
{
    return fillTable(add, "Province");
}
bool FillTitleItems(const ItemAppender &add)
{
    return fillTable(add, "Title");
}
bool FillDepartmentItems(const ItemAppender &add)
{
    return fillTable(add, "Department");
}
bool FillRankItems(const ItemAppender &add)
{
    return fillTable(add, "Rank");
}
bool FillCorrManRelationDefItems(const ItemAppender &add)
{
    return fillTable(add, "CorrManRelationDef");
}
bool FillCustomerItems(const ItemAppender &add)
{
    return fillTable(add, "Customer");
}
bool FillContractTypeItems(const ItemAppender &add)
{
    return fillTable(add, "ContractType");
}
bool FillPayMethodItems(const ItemAppender &add)
{
    return fillTable(add, "PayMethod");
}
bool FillProjectTypeItems(const ItemAppender &add)
{
    return fillTable(add, "ProjectType");
}
bool FillProjectProcessItems(const ItemAppender &add)
{
    return fillTable(add, "ProjectProcess");
}
bool FillProbabilityItems(const ItemAppender &add)
{
    return fillTable(add, "Probability");
}
bool FillAttachmentTypeItems(const ItemAppender &add)
{
    return fillTable(add, "AttachmentType");
}

bool FillCityItems(const ItemAppender &add, int provinceID)
{
    // The cities are those linked to the province through ProvinceCity rows whose Parent is the
    // province.
    return fillItems(
        add,
        QStringLiteral("SELECT ID, Name FROM City WHERE ID IN(SELECT Child FROM ProvinceCity "
                       "WHERE Parent=?)"),
        {provinceID});
}

QString GetTemplateName(int id)
{
    return textThroughRecord("Vastrel", "Name", id);
}
QString GetCorrManName(int id)
{
    return textThroughRecord("CorrMan", "Name", id);
}
QString GetCustomerName(int id)
{
    return textThroughRecord("Customer", "Name", id);
}
QString GetProjectSubject(int id)
{
    return textThroughRecord("Project", "Subject", id);
}
QString GetContractSubject(int id)
{
    return textThroughRecord("Contract", "Subject", id);
}

QString GetCustomerStatus(int id)
{
    return directText("Customer", "Status", id);
}
QString GetCorrManStatus(int id)
{
    return directText("CorrMan", "Status", id);
}
QString GetProjectStatus(int id)
{
    return directText("Project", "Status", id);
}
QString GetProjectProcessName(int id)
{
    return directText("ProjectProcess", "Name", id);
}
QString GetAttachmentPath(int id)
{
    return directText("Attachment", "Path", id);
}
QString GetTemplatePath(int id)
{
    return directText("Vastrel", "Path", id);
}

bool IsMainCorrMan(int id)
{
    return directFlag("CorrMan", "Main", id);
}
bool IsPersonalCorrMan(int id)
{
    return directFlag("CorrMan", "Personal", id);
}
bool IsActionFinished(int id)
{
    return directFlag("Action_1", "Finished", id);
}

int GetProjectProcess(int id)
{
    bool ok = false;
    // A missing row or a NULL Process does not convert to int, so ok stays false and the result is
    // -1.
    const int process = readByID("Project", "Process", id).toInt(&ok);
    return ok ? process : -1;
}

QString GetFaxSignature()
{
    return signature("FaxSettings");
}
QString GetShortMessageSignature()
{
    return signature("ShortMessageSettings");
}

namespace {
// Runs a get-or-create step in its own write transaction.
template <typename Step> int createInTransaction(Step step)
{
    QSqlQuery *query = sharedQuery();
    if (!query)
        return -1;
    SqlTransaction transaction(DataAccess::database());
    if (!transaction.isActive())
        return DataAccess::fail(transaction.error()), -1;
    const int id = step(*query);
    // The step's result is released before the commit runs.
    query->finish();
    // A negative ID from the step skips the commit; a failed commit also gives -1.
    if (id < 0 || !transaction.commit())
        return -1;
    return id;
}
} // namespace

int GetOrCreateLookupID(const QString &table, const QString &name)
{
    return createInTransaction(
        [&](QSqlQuery &query) { return DataAccess::lookupOrCreate(query, table, name); });
}

int GetOrCreateCityID(const QString &name, int provinceID)
{
    return createInTransaction(
        [&](QSqlQuery &query) { return DataAccess::cityOrCreate(query, name, provinceID); });
}

QString LastDataError()
{
    return DataAccess::lastError();
}
