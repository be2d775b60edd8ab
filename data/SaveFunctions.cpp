#include "SaveFunctions.h"

#include "DataAccess.h"
#include "DataModule.h"
#include "QueryFunctions.h"
#include "RecordList.h"

#include "platform/Clock.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"

#include <QSqlError>

namespace {

struct LookupColumn
{
    const char *column;
    const char *table;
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
    return name == QLatin1String("ID") || name == QLatin1String("CreatedTime")
           || name == QLatin1String("UpdatedTime");
}

bool isEmptyValue(const QString &value)
{
    return value.trimmed().isEmpty() || value == RecordList::NullMarker;
}

// Texts already converted, by kind and text: the rows of one batch repeat many.
using ConversionCache = QHash<QPair<int, QString>, QVariant>;

// The texts to bind, checked against the table's columns and converted to their kinds.
bool assignmentsOf(const SaveRules &rules, const QStringList &list,
                   const QHash<QString, ColumnValues::Column> &columns, QList<Assignment> *out,
                   ConversionCache *cache = nullptr)
{
    for (const QString &entry : list) {
        const QString name = RecordList::nameOf(entry);
        if (isReserved(rules, name))
            continue;
        const auto column = columns.constFind(name.toLower());
        if (column == columns.constEnd())
            return DataAccess::fail(QStringLiteral("数据表“%1”没有字段“%2”。").arg(rules.table, name));
        QString text = RecordList::valueOf(entry);
        if (text == RecordList::NullMarker)
            text = rules.blankRemark && column->name == QLatin1String("Remark") ? QStringLiteral(" ") : QString();
        QVariant value;
        const QPair<int, QString> key(int(column->kind), text);
        if (cache && cache->contains(key)) {
            value = cache->value(key);
        } else {
            if (!ColumnValues::convert(text, column->kind, &value))
                return DataAccess::fail(QStringLiteral("“%1”不是字段“%2”能接受的值。").arg(text, name));
            if (cache)
                cache->insert(key, value);
        }
        out->append({column->name, value});
    }
    return true;
}

bool fillLookups(QSqlQuery &query, const SaveRules &rules, QStringList &list)
{
    for (const LookupColumn &lookup : rules.lookups) {
        const QString column = QLatin1String(lookup.column);
        if (!isEmptyValue(RecordList::value(list, column)))
            continue;
        const int id = DataAccess::lookupOrCreate(query, QLatin1String(lookup.table), QString());
        if (id < 0)
            return false;
        RecordList::setValue(list, column, QString::number(id));
    }
    if (rules.fillCity && isEmptyValue(RecordList::value(list, QStringLiteral("City")))) {
        bool ok = false;
        const int province = RecordList::value(list, QStringLiteral("Province")).trimmed().toInt(&ok);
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

bool insertRow(QSqlQuery &query, const SaveRules &rules, int newID, const QList<Assignment> &assignments)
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
    return DataAccess::run(query, insertStatement(rules.table, columns), values);
}

bool updateRow(QSqlQuery &query, const SaveRules &rules, int id, const QList<Assignment> &assignments)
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
    if (!DataAccess::run(query,
                         QStringLiteral("UPDATE %1 SET %2 WHERE %3=?")
                             .arg(rules.table, sets.join(QStringLiteral(", ")), rules.key),
                         values))
        return false;
    if (query.numRowsAffected() != 1)
        return DataAccess::fail(QStringLiteral("要保存的记录已经不存在。"));
    return true;
}

bool save(SaveRules rules, int &id, QStringList &list)
{
    const bool isNew = id < 0;
    if (isNew)
        id = -1;
    QSqlQuery *query = DataAccess::sharedQuery();
    if (!query)
        return false;
    const QSqlDatabase db = dmeDatabase->ADOConnection1();
    rules.table = DataAccess::checkedTable(db, rules.table);
    if (rules.table.isEmpty())
        return false;
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return DataAccess::fail(transaction.error());

    QStringList working = list;
    if (isNew && !fillLookups(*query, rules, working))
        return false;
    QList<Assignment> assignments;
    if (!assignmentsOf(rules, working, ColumnValues::columns(db, rules.table), &assignments))
        return false;
    int newID = -1;
    if (isNew) {
        newID = DataAccess::newID(rules.table, rules.key);
        if (newID <= 0 || !insertRow(*query, rules, newID, assignments))
            return false;
    } else if (!updateRow(*query, rules, id, assignments)) {
        return false;
    }
    query->finish();
    if (!transaction.commit())
        return DataAccess::fail(transaction.error());
    if (isNew)
        id = newID;
    list = working;
    return true;
}

SaveRules rulesFor(const char *table)
{
    SaveRules rules;
    rules.table = QLatin1String(table);
    return rules;
}

} // namespace

bool SaveCustomer(int &id, QStringList &list)
{
    SaveRules rules = rulesFor("Customer");
    rules.lookups = {{"Type", "CustomerType"}, {"Trade", "Trade"}, {"Area", "Area"}, {"Province", "Province"}};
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
    rules.lookups = {{"Type", "ProjectType"}, {"Process", "ProjectProcess"}, {"Probability", "Probability"}};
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

bool SaveContractProduct(QStringList &list)
{
    bool contractOk = false;
    bool productOk = false;
    const int contract = RecordList::value(list, QStringLiteral("Contract")).trimmed().toInt(&contractOk);
    const int product = RecordList::value(list, QStringLiteral("Product")).trimmed().toInt(&productOk);
    if (!contractOk || !productOk)
        return DataAccess::fail(QStringLiteral("合同或产品不是数字。"));
    QSqlQuery *query = DataAccess::sharedQuery();
    if (!query)
        return false;
    const QSqlDatabase db = dmeDatabase->ADOConnection1();
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return DataAccess::fail(transaction.error());

    SaveRules rules = rulesFor("ContractProduct");
    rules.timeStamps = false;
    QStringList others;
    for (const QString &entry : list) {
        const QString name = RecordList::nameOf(entry);
        if (name.compare(QLatin1String("Contract"), Qt::CaseInsensitive) != 0
            && name.compare(QLatin1String("Product"), Qt::CaseInsensitive) != 0)
            others << entry;
    }
    QList<Assignment> assignments;
    if (!assignmentsOf(rules, others, ColumnValues::columns(db, rules.table), &assignments))
        return false;
    if (!DataAccess::run(*query, QStringLiteral("SELECT 1 FROM ContractProduct WHERE (Contract=?) AND (Product=?)"),
                         {contract, product}))
        return false;
    const bool exists = query->next();
    query->finish();

    QStringList names;
    QVariantList values;
    for (const Assignment &a : assignments) {
        names << a.column;
        values << a.value;
    }
    bool ok = false;
    if (exists) {
        if (names.isEmpty()) {
            ok = true; // nothing but the key: the line is already there
        } else {
            values << contract << product;
            ok = DataAccess::run(*query,
                                 QStringLiteral("UPDATE ContractProduct SET %1 WHERE (Contract=?) AND (Product=?)")
                                     .arg(names.join(QStringLiteral("=?, ")) + QStringLiteral("=?")),
                                 values);
        }
    } else {
        names.prepend(QStringLiteral("Product"));
        names.prepend(QStringLiteral("Contract"));
        values.prepend(product);
        values.prepend(contract);
        ok = DataAccess::run(*query, insertStatement(rules.table, names), values);
    }
    query->finish();
    return ok && (transaction.commit() || DataAccess::fail(transaction.error()));
}

bool SaveNewTableRecords(const QString &table, const QList<QStringList> &lists, QList<int> *ids)
{
    QSqlQuery *query = DataAccess::sharedQuery();
    if (!query)
        return false;
    const QSqlDatabase db = dmeDatabase->ADOConnection1();
    SaveRules rules = rulesFor("");
    rules.table = DataAccess::checkedTable(db, table);
    if (rules.table.isEmpty())
        return false;
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return DataAccess::fail(transaction.error());

    const QHash<QString, ColumnValues::Column> columns = ColumnValues::columns(db, rules.table);
    int nextID = DataAccess::newID(rules.table, rules.key, int(lists.size()));
    if (nextID <= 0)
        return false;
    const QString now = DateTimeText::render(Clock::now());
    QList<int> newIDs;
    QStringList prepared; // the column list of the prepared insert, reused while it fits
    ConversionCache converted;
    for (const QStringList &list : lists) {
        QList<Assignment> assignments;
        if (!assignmentsOf(rules, list, columns, &assignments, &converted))
            return false;
        QStringList names{rules.key, QStringLiteral("CreatedTime"), QStringLiteral("UpdatedTime")};
        QVariantList values{nextID, now, now};
        for (const Assignment &a : assignments) {
            names << a.column;
            values << a.value;
        }
        if (names != prepared) {
            if (!query->prepare(insertStatement(rules.table, names)))
                return DataAccess::fail(query->lastError().text());
            prepared = names;
        }
        for (int i = 0; i < values.size(); ++i)
            query->bindValue(i, values.at(i));
        if (!query->exec())
            return DataAccess::fail(query->lastError().text());
        newIDs << nextID++;
    }
    query->finish();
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

bool DeleteTemplateClass(int id)
{
    return ExecuteSQL(QStringLiteral("DELETE FROM ActionTClass WHERE ID = ?"), {id});
}

bool DeleteTemplateRow(int id)
{
    return ExecuteSQL(QStringLiteral("DELETE FROM Vastrel WHERE ID = ?"), {id});
}
