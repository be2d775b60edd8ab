/*
 * Keeps the template database connection and reads and writes its records through one shared
 * scratch query. TdmeDatabase opens the connection and hands out that query. The free functions
 * borrow it through QueryUse, which finishes it on entry and exit, so no routine sees another's
 * pending result. SaveTableRecord turns name=value lines into an INSERT or UPDATE inside a
 * transaction and stamps the time columns itself. The template class and row functions build on it
 * or on plain DELETE and SELECT statements over two fixed tables.
 */
#include "template-editor/EditorDatabase.h"

#include "comm/TemplateCommon.h"
#include "data/DataModule.h"
#include "platform/Clock.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/InstallSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

namespace Vastrel {

namespace {

// Closed before and after every routine, as the shared query always is.
class QueryUse
{
public:
    // With no registered database, or one that is not connected, the query is null and each
    // routine reports failure.
    QueryUse()
        : m_query(dmeDatabase ? dmeDatabase->tmpQuery() : nullptr)
    {
        if (m_query)
            m_query->finish();
    }
    ~QueryUse()
    {
        if (m_query)
            m_query->finish();
    }
    QSqlQuery *get() const { return m_query; }

private:
    QSqlQuery *m_query;
};

bool isColumnName(const QString &name)
{
    // Table and column names are pasted into the SQL text, so only a letter or underscore followed
    // by letters, digits or underscores is accepted.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

bool isIgnoredName(const QString &name)
{
    // SaveTableRecord writes these columns itself, so lines naming them are skipped.
    return name == QLatin1String("ID") || name == QLatin1String("CreatedTime") ||
           name == QLatin1String("UpdatedTime");
}

} // namespace

TdmeDatabase::TdmeDatabase(QObject *parent)
    : QObject(parent)
{
    // Only the first instance becomes the global dmeDatabase that QueryUse and SaveTableRecord
    // use.
    if (!dmeDatabase)
        dmeDatabase = this;
}

Result TdmeDatabase::DataModuleCreate()
{
    // Any open connection is closed before the default one is opened.
    Disconnect();
    return Connect(UlvexConnectionString());
}

Result TdmeDatabase::Connect(const QString &connectionString)
{
    return m_connection.open(connectionString);
}

void TdmeDatabase::Disconnect()
{
    m_connection.close();
}

bool TdmeDatabase::connected() const
{
    return m_connection.isOpen();
}

QSqlDatabase TdmeDatabase::ADOConnection1() const
{
    return m_connection.database();
}

QSqlQuery *TdmeDatabase::tmpQuery()
{
    // Returns null while disconnected, which QueryUse passes on to its users.
    return connected() ? &m_connection.scratchQuery() : nullptr;
}

QString UlvexConnectionString()
{
    return BuildConnectionString(ProgramFolder::file(QStringLiteral("Database/Ulvex.mdb")),
                                 InstallSettings::ulvexDatabasePassword());
}

bool LoadColumnLists(const QList<QStringList *> &lists, const QString &sql)
{
    QueryUse use;
    QSqlQuery *query = use.get();
    // The query must return at least one column per list; extra columns are ignored.
    if (!query || !query->exec(sql) || query->record().count() < lists.size())
        return false;
    while (query->next()) {
        // Column i of each row goes to list i, so a SELECT of five columns into five lists fills
        // them in parallel.
        for (qsizetype i = 0; i < lists.size(); ++i)
            lists[i]->append(ColumnValues::text(*query, int(i)));
    }
    return true;
}

bool ExecuteSQL(const QString &sql)
{
    QueryUse use;
    return use.get() && use.get()->exec(sql);
}

Result SaveTableRecord(int &id, const QStringList &list, const QString &table)
{
    QueryUse use;
    QSqlQuery *query = use.get();
    if (!query)
        return Result::failure(QStringLiteral("模板数据库没有打开。"));
    if (!isColumnName(table))
        return Result::failure(QStringLiteral("“%1”不是有效的表名。").arg(table));
    QStringList names;
    QStringList values;
    for (const QString &line : list) {
        // A line without '=' names a column with a null value; "Name=a=b" splits at the first '=',
        // giving the value "a=b".
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? line : line.left(equals);
        if (isIgnoredName(name))
            continue;
        if (!isColumnName(name))
            return Result::failure(QStringLiteral("“%1”不是有效的列名。").arg(name));
        names.append(name);
        values.append(equals < 0 ? QString() : line.mid(equals + 1));
    }
    const auto failed = [query] {
        return Result::failure(SqliteDirect::errorText(query->lastError()));
    };
    const QString now = DateTimeText::render(Clock::now());
    // The transaction spans both the id lookup and the write; an early return skips the commit.
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    QString sql;
    // A negative id means a new record, whose id is one above the table's largest.
    if (id < 0) {
        if (!query->exec(QStringLiteral("SELECT MAX(ID) FROM ") + table) || !query->next())
            return failed();
        // With MAX(ID) 7 and the lines Name=x and Type=2 on Vastrel, id becomes 8 and the text is
        // INSERT INTO Vastrel(ID, CreatedTime, UpdatedTime, Name, Type) VALUES(8, :CreatedTime,
        // :UpdatedTime, :Name, :Type). On an empty table MAX is null, toInt gives 0 and id becomes
        // 1.
        id = query->value(0).toInt() + 1;
        // Finishing the lookup lets the same query be prepared for the write.
        query->finish();
        sql = QStringLiteral("INSERT INTO ") + table +
              QStringLiteral("(ID, CreatedTime, UpdatedTime");
        for (const QString &name : std::as_const(names))
            sql += QStringLiteral(", ") + name;
        sql += QStringLiteral(") VALUES(") + QString::number(id) +
               QStringLiteral(", :CreatedTime, :UpdatedTime");
        for (const QString &name : std::as_const(names))
            sql += QStringLiteral(", :") + name;
        sql += QLatin1Char(')');
    } else {
        // An update refreshes only UpdatedTime, so CreatedTime keeps its stored value.
        sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET UpdatedTime=:UpdatedTime");
        for (const QString &name : std::as_const(names))
            sql += QStringLiteral(", ") + name + QStringLiteral("=:") + name;
        sql += QStringLiteral(" WHERE ID=") + QString::number(id);
    }
    if (!query->prepare(sql))
        return failed();
    // Only the insert text has a CreatedTime placeholder, so it is bound only then.
    if (sql.contains(QLatin1String(":CreatedTime")))
        query->bindValue(QStringLiteral(":CreatedTime"), now);
    query->bindValue(QStringLiteral(":UpdatedTime"), now);
    for (qsizetype i = 0; i < names.size(); ++i)
        query->bindValue(QLatin1Char(':') + names.at(i), values.at(i));
    if (!query->exec())
        return failed();
    query->finish();
    if (!transaction.commit())
        return Result::failure(transaction.error());
    return Result::success();
}

Result SaveTemplateClass(int &id, const QStringList &list)
{
    return SaveTableRecord(id, list, QStringLiteral("ActionTClass"));
}

Result SaveTemplateRow(int &id, const QStringList &list)
{
    return SaveTableRecord(id, list, QStringLiteral("Vastrel"));
}

bool DeleteTemplateClass(int id)
{
    return ExecuteSQL(QStringLiteral("DELETE FROM ActionTClass WHERE ID=") + QString::number(id));
}

bool DeleteTemplateRow(int id)
{
    return ExecuteSQL(QStringLiteral("DELETE FROM Vastrel WHERE ID=") + QString::number(id));
}

bool LoadTemplateClass(int id, TTemplateClass &record)
{
    QStringList ids, names, types, created, updated;
    record.ID = id;
    if (!LoadColumnLists({&ids, &names, &types, &created, &updated},
                         QStringLiteral("SELECT ID, Name, Type, CreatedTime, UpdatedTime "
                                        "FROM ActionTClass WHERE ID=") +
                             QString::number(id)))
        return false;
    // When no row has the id, the function still returns true, with only record.ID set.
    if (ids.isEmpty())
        return true;
    record.Name = names.first();
    // The type text is converted to an integer and narrowed to one byte.
    record.Type = std::uint8_t(types.first().toInt());
    record.CreatedTime = DateTimeText::parse(created.first());
    record.UpdatedTime = DateTimeText::parse(updated.first());
    return true;
}

} // namespace Vastrel
