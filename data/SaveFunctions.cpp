#include "data/SaveFunctions.h"

#include "data/DataAccess.h"
#include "data/DataModule.h"
#include "data/IdHighWater.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"
#include "platform/StatementCache.h"

#include <QSqlError>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace {

struct LookupColumn
{
    const char *column;
    const char *table;
    int fixedID = 0; // above 0: the row an empty value means, instead of an empty-named row
};

struct SaveRules
{
    QString table;
    QString key = QStringLiteral("ID");
    bool timeStamps = true;
    QList<LookupColumn> lookups; // filled for a new row when empty or missing
    bool fillCity = false;       // the empty-name city of the row's province
    bool blankRemark = false;    // "<NULL>" in Remark is written as one blank
};

struct Assignment
{
    QString column;
    QVariant value;
};

bool isReserved(const SaveRules &rules, const QString &name)
{
    if (!rules.timeStamps && rules.key != QLatin1String("ID"))
        return name == rules.key;
    return name == QLatin1String("ID") || name == QLatin1String("CreatedTime") ||
           name == QLatin1String("UpdatedTime");
}

QStringView nameOfEntry(const QString &entry)
{
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? QStringView(entry) : QStringView(entry).left(eq);
}

QStringView valueOfEntry(const QString &entry)
{
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    return eq < 0 ? QStringView() : QStringView(entry).mid(eq + 1);
}

// The value of the list's entry of that name, not copied; empty when there is none.
QStringView valueIn(const QStringList &list, const QString &name)
{
    const int i = RecordList::indexOf(list, name);
    return i < 0 ? QStringView() : valueOfEntry(list.at(i));
}

bool isEmptyValue(QStringView value)
{
    return value.trimmed().isEmpty() || value == RecordList::NullMarker;
}

// The text to convert for an entry's value: "<NULL>" is an empty text, or one
// blank in a Remark column that keeps blanks.
QString entryText(const SaveRules &rules, const ColumnValues::Column &column, QStringView value)
{
    if (value == RecordList::NullMarker)
        return rules.blankRemark && column.name == QLatin1String("Remark") ? QStringLiteral(" ")
                                                                           : QString();
    return value.toString();
}

bool unknownColumn(const SaveRules &rules, const QString &name)
{
    return DataAccess::fail(QStringLiteral("数据表“%1”没有字段“%2”。").arg(rules.table, name));
}

bool refusedValue(const QString &text, QStringView name)
{
    return DataAccess::fail(
        QStringLiteral("“%1”不是字段“%2”能接受的值。").arg(text, name.toString()));
}

// The texts to bind, checked against the table's columns and converted to their kinds.
bool assignmentsOf(const SaveRules &rules, const QStringList &list,
                   const QHash<QString, ColumnValues::Column> &columns, QList<Assignment> *out)
{
    for (const QString &entry : list) {
        const QString name = RecordList::nameOf(entry);
        if (isReserved(rules, name))
            continue;
        const auto column = columns.constFind(name.toLower());
        if (column == columns.constEnd())
            return unknownColumn(rules, name);
        const QString text = entryText(rules, *column, RecordList::valueOf(entry));
        QVariant value;
        if (!ColumnValues::convert(text, column->kind, &value))
            return refusedValue(text, name);
        out->append({column->name, value});
    }
    return true;
}

bool fillLookups(QSqlQuery &query, const SaveRules &rules, QStringList &list)
{
    for (const LookupColumn &lookup : rules.lookups) {
        const QString column = QLatin1String(lookup.column);
        if (!isEmptyValue(valueIn(list, column)))
            continue;
        const int id =
            lookup.fixedID > 0
                ? lookup.fixedID
                : DataAccess::lookupOrCreate(query, QLatin1String(lookup.table), QString());
        if (id < 0)
            return false;
        RecordList::setValue(list, column, QString::number(id));
    }
    if (rules.fillCity && isEmptyValue(valueIn(list, QStringLiteral("City")))) {
        bool ok = false;
        const int province = valueIn(list, QStringLiteral("Province")).trimmed().toInt(&ok);
        if (!ok)
            return DataAccess::fail(QStringLiteral("省份不是数字。"));
        const int city = DataAccess::cityOrCreate(query, QString(), province);
        if (city < 0)
            return false;
        RecordList::setValue(list, QStringLiteral("City"), QString::number(city));
    }
    return true;
}

// "INSERT INTO table(a, b) VALUES(?, ?)": the columns come from the schema.
QString insertStatement(const QString &table, const QStringList &columns)
{
    const QStringList marks(columns.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
        .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

bool insertRow(QSqlQuery *query, const SaveRules &rules, int newID,
               const QList<Assignment> &assignments)
{
    QStringList columns{rules.key};
    QVariantList values{newID};
    if (rules.timeStamps) {
        const QString now = DateTimeText::render(Clock::now());
        columns << QStringLiteral("CreatedTime") << QStringLiteral("UpdatedTime");
        values << now << now;
    }
    for (const Assignment &a : assignments) {
        columns << a.column;
        values << a.value;
    }
    return DataAccess::runKept(query, insertStatement(rules.table, columns), values);
}

bool updateRow(QSqlQuery *query, const SaveRules &rules, int id,
               const QList<Assignment> &assignments)
{
    QStringList sets;
    QVariantList values;
    if (rules.timeStamps) {
        sets << QStringLiteral("UpdatedTime=?");
        values << DateTimeText::render(Clock::now());
    }
    for (const Assignment &a : assignments) {
        sets << a.column + QStringLiteral("=?");
        values << a.value;
    }
    if (sets.isEmpty())
        return DataAccess::fail(QStringLiteral("没有要保存的字段。"));
    values << id;
    if (!DataAccess::runKept(query,
                             QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                                 .arg(rules.table, sets.join(QStringLiteral(", ")), rules.key),
                             values))
        return false;
    if (query->numRowsAffected() != 1)
        return DataAccess::fail(QStringLiteral("要保存的记录已经不存在。"));
    return true;
}

SaveRules rulesFor(const char *table)
{
    SaveRules rules;
    rules.table = QLatin1String(table);
    return rules;
}

// New rows written one after another through one prepared insert, the
// connection's statement held for as long as the rows come. The names of a row
// are checked against the schema once for all the rows that share them (the rows
// of a batch normally do), and a column's value is converted and bound again only
// when its text differs from the row before: bindings outlive each step.
class BatchInsert
{
public:
    // How a database error reads: SQLite's own text, or worded as the driver words
    // it, for the saves whose errors always came through the driver.
    enum class Words { SQLite, Driver };

    BatchInsert(const QSqlDatabase &db, sqlite3 *handle, const SaveRules &rules,
                const QHash<QString, ColumnValues::Column> &columns, Words words)
        : m_handle(handle)
        , m_connectionName(db.connectionName())
        , m_rules(rules)
        , m_columns(columns)
        , m_words(words)
    {}

    // True while it writes through this connection: the handle is the one it
    // planned on and the statement it holds was not finalized by the connection's
    // close (a handle opened again may have the address of the one closed).
    bool writesOn(sqlite3 *handle) const
    {
        return m_handle == handle && (!m_statement || m_statement->isLive());
    }

    // Inserts the row with this ID and, where the table keeps them, these time
    // stamps; false with the error kept. Its values are checked in list order,
    // as every save checks them.
    bool write(const QStringList &list, int id, const QString &now)
    {
        if (!fits(list) && !plan(list))
            return false;
        for (Field &field : m_fields) {
            const QString &entry = list.at(field.entry);
            if (!field.column)
                return unknownColumn(m_rules, nameOfEntry(entry).toString());
            const QStringView value = valueOfEntry(entry);
            if (field.bound && value == field.boundText)
                continue;
            const QString text = entryText(m_rules, *field.column, value);
            QVariant converted;
            if (!ColumnValues::convert(text, field.column->kind, &converted))
                return refusedValue(text, nameOfEntry(entry));
            if (!m_statement)
                continue; // a later name is no column: the row fails there
            if (bind(*m_statement, field, converted) != Statement::Ok)
                return failed(SqliteDirect::DriverStep::Bind);
            field.boundText = value.toString();
            field.bound = true;
        }
        if (m_statement->bindInteger(1, id) != Statement::Ok)
            return failed(SqliteDirect::DriverStep::Bind);
        if (m_rules.timeStamps && now != m_boundNow) {
            if (m_statement->bind(2, now) != Statement::Ok ||
                m_statement->bind(3, now) != Statement::Ok)
                return failed(SqliteDirect::DriverStep::Bind);
            m_boundNow = now;
        }
        const Statement::Step step = m_statement->step();
        m_statement->reset();
        return step == Statement::Step::Done || failed(SqliteDirect::DriverStep::Run);
    }

private:
    struct Field
    {
        int entry = 0;                              // in the row's list
        int parameter = 0;                          // of the insert, 1-based
        std::optional<ColumnValues::Column> column; // none: the table has no such column
        QString boundText;                          // the entry's value last bound
        QByteArray boundUtf8;                       // its text, while SQLite reads it there
        bool bound = false;
    };

    // A text is bound as UTF-8 that the field keeps while it is bound: SQLite's own
    // conversion from UTF-16 costs more than the rest of the insert.
    static int bind(Statement &statement, Field &field, const QVariant &value)
    {
        if (value.isNull() || value.typeId() != QMetaType::QString)
            return statement.bind(field.parameter, value);
        QByteArray utf8 = value.toString().toUtf8();
        const int rc = statement.bindUtf8(field.parameter, utf8);
        field.boundUtf8 = std::move(utf8);
        return rc;
    }

    // True when the row has the names, in order, of the rows before it.
    bool fits(const QStringList &list) const
    {
        if (!m_planned || list.size() != m_names.size())
            return false;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (nameOfEntry(list.at(i)) != m_names.at(i))
                return false;
        }
        return true;
    }

    // The insert for the row's names; a name the table does not have fails the
    // row when its turn comes, so the rows are refused as the saves refuse them.
    bool plan(const QStringList &list)
    {
        m_names.clear();
        m_fields.clear();
        m_statement.release();
        m_boundNow.clear();
        m_planned = false;
        QStringList columns{m_rules.key};
        if (m_rules.timeStamps)
            columns << QStringLiteral("CreatedTime") << QStringLiteral("UpdatedTime");
        bool complete = true;
        for (int i = 0; i < list.size(); ++i) {
            const QString name = nameOfEntry(list.at(i)).toString();
            m_names << name;
            if (isReserved(m_rules, name))
                continue;
            const auto column = m_columns.constFind(name.toLower());
            if (column == m_columns.constEnd()) {
                m_fields.append({i, 0, std::nullopt, QString(), QByteArray(), false});
                complete = false;
                continue;
            }
            columns << column->name;
            m_fields.append({i, int(columns.size()), *column, QString(), QByteArray(), false});
        }
        if (complete) {
            const QString sql = insertStatement(m_rules.table, columns);
            m_statement = StatementCache::leaseOn(m_connectionName, m_handle, sql);
            if (!m_statement)
                return failed(SqliteDirect::DriverStep::Prepare);
        }
        m_planned = true;
        return true;
    }

    bool failed(SqliteDirect::DriverStep step)
    {
        const QString error = m_words == Words::Driver
                                  ? SqliteDirect::driverErrorText(m_handle, step)
                                  : SqliteDirect::errorText(m_handle);
        m_statement.release(); // the next row plans again
        m_planned = false;
        return DataAccess::fail(error);
    }

    sqlite3 *m_handle;
    QString m_connectionName; // its statements come from the connection's cache, if it keeps one
    const SaveRules m_rules;
    const QHash<QString, ColumnValues::Column> m_columns;
    const Words m_words;
    QStringList m_names; // of the rows the insert is planned for
    QList<Field> m_fields;
    bool m_planned = false;
    StatementLease m_statement; // none when a name is no column
    QString m_boundNow;
};

// The inserts of the thread's KeptInsertScope, by connection and table: what each
// has planned, and the connection's statement it holds meanwhile.
using KeptInserts = std::map<std::pair<QString, QString>, std::unique_ptr<BatchInsert>>;
thread_local KeptInserts *keptInserts = nullptr;

// A new row through the scope's insert for its table, kept from row to row.
bool insertKept(const QSqlDatabase &db, const SaveRules &rules, int newID, const QStringList &list)
{
    sqlite3 *handle = SqliteDirect::handle(db);
    if (!handle)
        return DataAccess::fail(QStringLiteral("数据库没有打开。"));
    std::unique_ptr<BatchInsert> &insert = (*keptInserts)[{db.connectionName(), rules.table}];
    if (!insert || !insert->writesOn(handle))
        insert = std::make_unique<BatchInsert>(
            db, handle, rules, ColumnValues::columns(db, rules.table), BatchInsert::Words::Driver);
    return insert->write(list, newID, DateTimeText::render(Clock::now()));
}

bool save(SaveRules rules, int &id, QStringList &list)
{
    const bool isNew = id < 0;
    if (isNew)
        id = -1;
    QSqlQuery *query = DataAccess::sharedQuery();
    if (!query)
        return false;
    const QSqlDatabase db = DataAccess::database();
    rules.table = DataAccess::checkedTable(db, rules.table);
    if (rules.table.isEmpty())
        return false;
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return DataAccess::fail(transaction.error());

    QStringList working = list;
    if (isNew && !fillLookups(*query, rules, working))
        return false;
    int newID = -1;
    if (isNew && keptInserts) {
        // The kept insert checks and converts the values itself.
        newID = DataAccess::newID(rules.table, rules.key);
        if (newID <= 0 || !insertKept(db, rules, newID, working))
            return false;
    } else {
        QList<Assignment> assignments;
        if (!assignmentsOf(rules, working, ColumnValues::columns(db, rules.table), &assignments))
            return false;
        if (isNew) {
            newID = DataAccess::newID(rules.table, rules.key);
            if (newID <= 0 || !insertRow(query, rules, newID, assignments))
                return false;
        } else if (!updateRow(query, rules, id, assignments)) {
            return false;
        }
    }
    query->finish();
    if (!transaction.commit())
        return DataAccess::fail(transaction.error());
    if (isNew)
        id = newID;
    list = working;
    return true;
}

} // namespace

KeptInsertScope::KeptInsertScope()
    : m_owner(!keptInserts)
{
    if (m_owner)
        keptInserts = new KeptInserts;
}

KeptInsertScope::~KeptInsertScope()
{
    if (!m_owner)
        return;
    delete keptInserts;
    keptInserts = nullptr;
}

bool SaveCustomer(int &id, QStringList &list)
{
    SaveRules rules = rulesFor("Customer");
    rules.lookups = {
        {"Type", "CustomerType"}, {"Trade", "Trade"}, {"Area", "Area"}, {"Province", "Province"}};
    rules.fillCity = true;
    return save(rules, id, list);
}

bool SaveCorrMan(int &id, QStringList &list)
{
    SaveRules rules = rulesFor("CorrMan");
    rules.lookups = {{"Title", "Title"}, {"Department", "Department"}, {"Rank", "Rank"}};
    rules.blankRemark = true;
    return save(rules, id, list);
}

bool SaveProject(int &id, QStringList &list)
{
    SaveRules rules = rulesFor("Project");
    rules.lookups = {
        {"Type", "ProjectType"},
        {"Process", "ProjectProcess", ppNotStarted}, // a fixed state, never an empty one
        {"Probability", "Probability"}};
    return save(rules, id, list);
}

bool SaveContract(int &id, QStringList &list)
{
    SaveRules rules = rulesFor("Contract");
    rules.lookups = {{"Type", "ContractType"}, {"PayMethod", "PayMethod"}};
    return save(rules, id, list);
}

bool SaveAttachment(int &id, QStringList &list)
{
    SaveRules rules = rulesFor("Attachment");
    rules.lookups = {{"Type", "AttachmentType"}};
    return save(rules, id, list);
}

bool SaveTemplate(int &id, QStringList &list)
{
    return save(rulesFor("Vastrel"), id, list);
}

bool SavePrintLetterStyle(int &id, QStringList &list)
{
    return save(rulesFor("PrintLetterStyle"), id, list);
}

bool SaveTableRecord(int &id, QStringList &list, const QString &table)
{
    SaveRules rules;
    rules.table = table;
    return save(rules, id, list);
}

bool SaveTemplateClass(int &id, QStringList &list)
{
    return SaveTableRecord(id, list, QStringLiteral("ActionTClass"));
}

bool SaveTemplateRow(int &id, QStringList &list)
{
    return SaveTableRecord(id, list, QStringLiteral("Vastrel"));
}

bool SaveActionMethod(int &id, QStringList &list)
{
    SaveRules rules = rulesFor("ActionMethod");
    rules.timeStamps = false;
    return save(rules, id, list);
}

bool SaveProduct(int &id, QStringList &list)
{
    SaveRules rules = rulesFor("Product");
    rules.key = QStringLiteral("ProductID");
    rules.timeStamps = false;
    return save(rules, id, list);
}

// One statement writes the line of the pair: the unique key on (Contract,
// Product) turns an insert of a listed pair into an update of its columns.
bool SaveContractProduct(QStringList &list)
{
    bool contractOk = false;
    bool productOk = false;
    const int contract =
        RecordList::value(list, QStringLiteral("Contract")).trimmed().toInt(&contractOk);
    const int product =
        RecordList::value(list, QStringLiteral("Product")).trimmed().toInt(&productOk);
    if (!contractOk || !productOk)
        return DataAccess::fail(QStringLiteral("合同或产品不是数字。"));
    QSqlQuery *query = DataAccess::sharedQuery();
    if (!query)
        return false;

    SaveRules rules = rulesFor("ContractProduct");
    rules.timeStamps = false;
    QStringList others;
    for (const QString &entry : list) {
        const QString name = RecordList::nameOf(entry);
        if (name.compare(QLatin1String("Contract"), Qt::CaseInsensitive) != 0 &&
            name.compare(QLatin1String("Product"), Qt::CaseInsensitive) != 0)
            others << entry;
    }
    QList<Assignment> assignments;
    if (!assignmentsOf(rules, others, ColumnValues::columns(DataAccess::database(), rules.table),
                       &assignments))
        return false;

    QStringList names{QStringLiteral("Contract"), QStringLiteral("Product")};
    QVariantList values{contract, product};
    QStringList updates;
    for (const Assignment &a : assignments) {
        names << a.column;
        values << a.value;
        updates << QStringLiteral("%1=excluded.%1").arg(a.column);
    }
    const QString onConflict =
        updates.isEmpty() ? QStringLiteral(" ON CONFLICT(Contract, Product) DO NOTHING")
                          : QStringLiteral(" ON CONFLICT(Contract, Product) DO UPDATE SET ") +
                                updates.join(QStringLiteral(", "));
    const bool ok =
        DataAccess::run(*query, insertStatement(rules.table, names) + onConflict, values);
    query->finish();
    return ok;
}

bool SaveNewTableRecords(const QString &table, const QList<QStringList> &lists, QList<int> *ids)
{
    if (!DataAccess::sharedQuery())
        return false;
    const QSqlDatabase db = DataAccess::database();
    sqlite3 *handle = SqliteDirect::handle(db);
    if (!handle)
        return DataAccess::fail(QStringLiteral("数据库没有打开。"));
    SaveRules rules = rulesFor("");
    rules.table = DataAccess::checkedTable(db, table);
    if (rules.table.isEmpty())
        return false;
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return DataAccess::fail(transaction.error());

    int nextID = DataAccess::newID(rules.table, rules.key, int(lists.size()));
    if (nextID <= 0)
        return false;
    BatchInsert insert(db, handle, rules, ColumnValues::columns(db, rules.table),
                       BatchInsert::Words::SQLite);
    const QString now = DateTimeText::render(Clock::now());
    QList<int> newIDs;
    for (const QStringList &list : lists) {
        if (!insert.write(list, nextID, now))
            return false;
        newIDs << nextID++;
    }
    if (!transaction.commit())
        return DataAccess::fail(transaction.error());
    if (ids)
        *ids = newIDs;
    return true;
}

bool SaveFailed(const QString &error)
{
    return DataAccess::fail(error);
}

bool DeleteRowsByID(const QString &table, const QList<int> &ids)
{
    if (ids.isEmpty())
        return true;
    const QSqlDatabase db = DataAccess::database();
    const QString checked = DataAccess::checkedTable(db, table);
    if (checked.isEmpty())
        return DataAccess::fail(QStringLiteral("数据表“%1”不存在。").arg(table));
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return DataAccess::fail(transaction.error());
    if (const Result marked =
            IdHighWater::advance(db, checked, *std::max_element(ids.begin(), ids.end()));
        !marked)
        return DataAccess::fail(marked.error());
    // One bound list however many rows are selected: a placeholder per ID would
    // fail beyond SQLite's limit of bound values.
    QStringList texts;
    texts.reserve(ids.size());
    for (const int id : ids)
        texts.append(QString::number(id));
    if (!ExecuteSQL(QStringLiteral("DELETE FROM %1 WHERE ID IN (SELECT value FROM json_each(?))")
                        .arg(checked),
                    {QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']')}))
        return false;
    if (!transaction.commit())
        return DataAccess::fail(transaction.error());
    return true;
}

bool DeleteTemplateClass(int id)
{
    return ExecuteSQL(QStringLiteral("DELETE FROM ActionTClass WHERE ID = ?"), {id});
}

bool DeleteTemplateRow(int id)
{
    return ExecuteSQL(QStringLiteral("DELETE FROM Vastrel WHERE ID = ?"), {id});
}
