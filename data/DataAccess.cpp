#include "DataAccess.h"

#include "DataModule.h"
#include "IdHighWater.h"

#include "platform/ColumnValues.h"

#include <QSqlError>

#include <functional>

namespace DataAccess {

namespace {
QString lastErrorText;
}

QSqlQuery *sharedQuery()
{
    if (!dmeDatabase || !dmeDatabase->EnsureOpen()) {
        fail(QStringLiteral("数据库没有打开。"));
        return nullptr;
    }
    QSqlQuery &query = dmeDatabase->tmpQuery();
    query.finish();
    return &query;
}

bool run(QSqlQuery &query, const QString &sql, const QVariantList &boundValues)
{
    if (!query.prepare(sql))
        return fail(query.lastError().text());
    for (const QVariant &value : boundValues)
        query.addBindValue(value);
    if (!query.exec())
        return fail(query.lastError().text());
    return true;
}

bool fail(const QString &error)
{
    lastErrorText = error;
    return false;
}

void clearError()
{
    lastErrorText.clear();
}

QString lastError()
{
    return lastErrorText;
}

QString checkedTable(const QSqlDatabase &db, const QString &table)
{
    const QString name = ColumnValues::tableName(db, table);
    if (name.isEmpty())
        fail(QStringLiteral("没有数据表“%1”。").arg(table));
    return name;
}

int largestID(const QString &table, const QString &key)
{
    qint64 id = 0;
    const Result read = IdHighWater::largestID(dmeDatabase->ADOConnection1(), table, key, &id);
    return read ? int(id) : (fail(read.error()), -1);
}

int newID(const QString &table, const QString &key, int count)
{
    int id = -1;
    const Result taken =
        IdHighWater::allocate(dmeDatabase->ADOConnection1(), table, key, count, &id);
    return taken ? id : (fail(taken.error()), -1);
}

namespace {

// The ID of the first row the lookup finds, else a new row: the table's next ID
// given to the insert. -1 on error.
int findOrInsert(QSqlQuery &query, const QString &lookup, const QVariantList &lookupValues,
                 const QString &table, const std::function<bool(int)> &insert)
{
    if (!run(query, lookup, lookupValues))
        return -1;
    const bool found = query.next();
    const int foundID = found ? query.value(0).toInt() : -1;
    query.finish();
    if (found)
        return foundID;
    const int id = newID(table);
    return id > 0 && insert(id) ? id : -1;
}

// A null QString would be bound as NULL, which no Name equals.
QString textOf(const QString &name)
{
    return name.isNull() ? QStringLiteral("") : name;
}

} // namespace

int lookupOrCreate(QSqlQuery &query, const QString &table, const QString &givenName)
{
    const QString name = textOf(givenName);
    const QString checked = checkedTable(dmeDatabase->ADOConnection1(), table);
    if (checked.isEmpty())
        return -1;
    return findOrInsert(
        query, QStringLiteral("SELECT ID FROM %1 WHERE Name=?").arg(checked), {name}, checked,
        [&](int id) {
            return run(query, QStringLiteral("INSERT INTO %1(ID, Name) VALUES(?, ?)").arg(checked),
                       {id, name});
        });
}

int cityOrCreate(QSqlQuery &query, const QString &givenName, int provinceID)
{
    const QString name = textOf(givenName);
    return findOrInsert(
        query,
        QStringLiteral("SELECT ID FROM City WHERE (Name=?) AND (ID IN(SELECT Child FROM "
                       "ProvinceCity WHERE Parent=?))"),
        {name, provinceID}, QStringLiteral("City"), [&](int id) {
            return run(query, QStringLiteral("INSERT INTO City(ID, Name) VALUES(?, ?)"),
                       {id, name}) &&
                   run(query,
                       QStringLiteral("INSERT INTO ProvinceCity(Parent, Child) VALUES(?, ?)"),
                       {provinceID, id});
        });
}

} // namespace DataAccess
