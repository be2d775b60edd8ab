/*
 * Manages the named SQLite connections behind the resource databases and the data routines that
 * run on them. ResourceConnection opens lazily from its connection string, and it closes every
 * ResourceQuery registered on it before closing itself. Each ResourceQuery loads its statement's
 * rows into a DataSetModel, which reads them straight through the SQLite handle.
 * TDataModuleResourceData sets the strings of its six connections and closes them when destroyed.
 * The free routines run on a given connection or on one opened just for the call, and they report
 * through ResourceOutcome or Result.
 */
#include "data/ResourceData.h"

#include "data/DataModule.h"
#include "data/IdHighWater.h"

#include "platform/ColumnValues.h"
#include "platform/InstallSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/SqlConnection.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <optional>
#include <vector>

// Closing first drops the old connection and its queries' rows, so the next open uses the new
// text.
void ResourceConnection::setConnectionString(const QString &text)
{
    close();
    m_connectionString = text;
}

// An open connection is left as it is. An empty string fails with a message instead of trying to
// open.
Result ResourceConnection::open()
{
    if (isOpen())
        return Result::success();
    if (m_connectionString.isEmpty())
        return Result::failure(QStringLiteral("连接 %1 没有设置数据库。").arg(m_name));
    return SqlConnection::open(m_name, m_connectionString);
}

void ResourceConnection::close()
{
    // A dataset's query must not outlive the connection it runs on.
    for (ResourceQuery *query : std::as_const(m_queries))
        query->close();
    SqlConnection::close(m_name);
}

bool ResourceConnection::isOpen() const
{
    return SqlConnection::isOpen(m_name);
}

// Callers reach the database through here, so the connection opens on first use. The open's
// outcome is copied to error when one is given, and a failed open returns a default QSqlDatabase.
QSqlDatabase ResourceConnection::database(Result *error)
{
    const Result opened = open();
    if (error)
        *error = opened;
    return opened ? SqlConnection::database(m_name) : QSqlDatabase();
}

// Registering lets a connection close this query first. The connection must outlive the query,
// because the destructor removes it from that same list.
ResourceQuery::ResourceQuery(ResourceConnection &connection, const QString &statement)
    : m_connection(connection)
    , m_statement(statement)
{
    m_connection.m_queries.append(this);
}

ResourceQuery::~ResourceQuery()
{
    m_connection.m_queries.removeOne(this);
}

namespace {

// A data set that reads all its rows at once, straight from SQLite, into one
// block of UTF-8 texts, and tells its views one reset. A grid of 300,000 rows
// then fills about as fast as a bare select, and goes as fast: the driver's
// cache would hold a variant per value and insert its rows batch by batch.
// The fields (record(), headers) come from the base model, given the
// statement without rows.
class DataSetModel final : public QSqlQueryModel
{
public:
    // The steps run in this order: lease the cached statement and bind values by position from 1,
    // then run the LIMIT 0 field query, then reset the model and step through every row. A failure
    // before the reset leaves the previous rows in place.
    Result load(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
    {
        sqlite3 *handle = SqliteDirect::handle(db);
        if (!handle)
            return Result::failure(QStringLiteral("not an SQLite connection"));
        QString error;
        const StatementLease rows =
            StatementCache::leaseOn(db.connectionName(), handle, statement, &error);
        if (!rows)
            return Result::failure(error);
        for (int i = 0; i < values.size(); ++i) {
            if (rows->bind(i + 1, values.at(i)) != Statement::Ok)
                return Result::failure(SqliteDirect::errorText(handle));
        }
        QSqlQuery fields(db);
        fields.setForwardOnly(true);
        // The wrapper keeps the statement's columns and placeholders but returns no rows. For
        // example, "select a, b from t where k=?" becomes "SELECT * FROM (select a, b from t where
        // k=?) LIMIT 0", so the base model gets record() and headers without holding data.
        if (!fields.prepare(QStringLiteral("SELECT * FROM (") + statement +
                            QStringLiteral(") LIMIT 0")))
            return Result::failure(SqliteDirect::errorText(fields.lastError()));
        for (const QVariant &value : values)
            fields.addBindValue(value);
        if (!fields.exec())
            return Result::failure(SqliteDirect::errorText(fields.lastError()));

        beginResetModel();
        m_texts.clear();
        m_starts.clear();
        m_kinds.clear();
        m_rows = 0;
        m_columns = rows->columnCount();
        Statement::Step step = Statement::Step::Row;
        while ((step = rows->step()) == Statement::Step::Row) {
            for (int column = 0; column < m_columns; ++column) {
                const Statement::Kind kind = rows->kind(column);
                // Each value adds its kind and its start offset. A NULL adds a start but no bytes,
                // so its length comes out 0.
                m_kinds.push_back(kind);
                m_starts.push_back(quint32(m_texts.size()));
                if (kind != Statement::Kind::Null)
                    m_texts.append(rows->utf8(column));
            }
            ++m_rows;
        }
        // This closing offset lets the last value's length be read the same way as every other:
        // the next start minus its own.
        m_starts.push_back(quint32(m_texts.size()));
        // The field query is handed over inside the reset, so headers and rows change in the same
        // view update.
        setQuery(std::move(fields));
        endResetModel();
        // Any end other than Done means a step failed. The error is read from the handle before
        // clear() leaves the model with no rows and no columns.
        if (step != Statement::Step::Done) {
            const QString error = SqliteDirect::errorText(handle);
            clear();
            return Result::failure(error);
        }
        return Result::success();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : m_columns;
    }
    // Every row is already in memory after load, so views never ask for more.
    bool canFetchMore(const QModelIndex &) const override { return false; }
    void fetchMore(const QModelIndex &) override {}

    QVariant data(const QModelIndex &item, int role) const override
    {
        if (!item.isValid() || item.row() >= m_rows || item.column() >= m_columns ||
            (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // Values lie row by row. With 3 columns, row 1 column 2 is value 5, which spans
        // m_starts[5] to m_starts[6].
        const std::size_t at = std::size_t(item.row()) * m_columns + item.column();
        const QByteArrayView text(m_texts.constData() + m_starts[at],
                                  qsizetype(m_starts[at + 1] - m_starts[at]));
        // Integers and floats are parsed back from their UTF-8 text. Text and any other kind come
        // back as a QString.
        switch (m_kinds[at]) {
        case Statement::Kind::Null:
            return {};
        case Statement::Kind::Integer:
            return text.toLongLong();
        case Statement::Kind::Float:
            return text.toDouble();
        default:
            return QString::fromUtf8(text);
        }
    }

    void clear() override
    {
        beginResetModel();
        m_texts.clear();
        m_starts.clear();
        m_kinds.clear();
        m_rows = 0;
        m_columns = 0;
        QSqlQueryModel::clear();
        endResetModel();
    }

private:
    // Holds all non-NULL values of all rows as UTF-8, back to back, addressed by the quint32
    // offsets in m_starts.
    QByteArray m_texts;
    std::vector<quint32> m_starts; // of each value, and the end
    std::vector<Statement::Kind> m_kinds;
    int m_rows = 0;
    int m_columns = 0;
};

} // namespace

// The model is created once and kept, so views set on it stay valid across opens and closes.
QSqlQueryModel *ResourceQuery::model()
{
    if (!m_model)
        m_model = std::make_unique<DataSetModel>();
    return m_model.get();
}

Result ResourceQuery::open()
{
    return open(m_statement);
}

// The connection is opened, or its open failure returned, before the model is touched. m_active
// follows the last load, so close clears only a model that was loaded successfully.
Result ResourceQuery::open(const QString &statement, const QVariantList &boundValues)
{
    Result error = Result::success();
    const QSqlDatabase db = m_connection.database(&error);
    if (!error)
        return error;
    const Result loaded = static_cast<DataSetModel *>(model())->load(db, statement, boundValues);
    m_active = loaded.ok();
    return loaded;
}

void ResourceQuery::close()
{
    if (m_model && m_active)
        m_model->clear();
    m_active = false;
}

// Only the first instance becomes the global DataModuleResourceData; a later instance never
// replaces it.
TDataModuleResourceData::TDataModuleResourceData(QObject *parent)
    : QObject(parent)
{
    if (!DataModuleResourceData)
        DataModuleResourceData = this;
}

TDataModuleResourceData::~TDataModuleResourceData()
{
    CloseConnections();
}

// Only the connection strings are set here, and no file opens until a connection is first used.
// Main and Personal name the same file but remain separate named connections.
void TDataModuleResourceData::DataModuleCreate()
{
    const QString password = InstallSettings::mainDatabasePassword();
    const struct
    {
        ResourceConnection *connection;
        const char *file;
    } files[] = {
        {&ADOConnection_Train, "Database/TrainTime.mdb"},
        {&ADOConnection_Aero, "Database/AeroTime.mdb"},
        {&ADOConnection_PostalCode, "Database/PostalCode.mdb"},
        {&ADOConnection_MobileTelephone, "Database/MobileTelephone.mdb"},
        {&ADOConnection_Main, "Database/Telmar.mdb"},
        {&ADOConnection_Personal, "Database/Telmar.mdb"},
    };
    for (const auto &entry : files) {
        entry.connection->setConnectionString(
            BuildConnectionString(ProgramFolder::file(QString::fromLatin1(entry.file)), password));
    }
}

void TDataModuleResourceData::CloseConnections()
{
    for (ResourceConnection *connection :
         {&ADOConnection_Train, &ADOConnection_Aero, &ADOConnection_PostalCode,
          &ADOConnection_MobileTelephone, &ADOConnection_Main, &ADOConnection_Personal})
        connection->close();
}

QString ResourceMessages::typeExists(const QString &name)
{
    return QStringLiteral("添加的产品类型“") + name + QStringLiteral("”已经存在！");
}

namespace {

// The connection a routine works on for one call: the given one, or one of its
// own opened from the text and closed again when the call ends.
class CallConnection
{
public:
    // Given a connection, its database is used, and it stays open after the call. Otherwise a
    // connection opens under a new name such as ResourceCall0 or ResourceCall1, taken from an
    // atomic counter so that concurrent calls never share one.
    CallConnection(ResourceConnection *connection, const QString &connectionString)
    {
        if (connection) {
            m_db = connection->database(&m_error);
            return;
        }
        static QAtomicInt serial;
        m_ownName = QStringLiteral("ResourceCall%1").arg(serial.fetchAndAddRelaxed(1));
        m_error = SqlConnection::open(m_ownName, connectionString);
        if (m_error)
            m_db = SqlConnection::database(m_ownName);
    }
    ~CallConnection()
    {
        // The handle is dropped before the named connection closes, so this object holds no copy
        // of it at that point.
        m_db = QSqlDatabase();
        if (!m_ownName.isEmpty())
            SqlConnection::close(m_ownName);
    }
    CallConnection(const CallConnection &) = delete;
    CallConnection &operator=(const CallConnection &) = delete;

    const Result &error() const { return m_error; }
    const QSqlDatabase &db() const { return m_db; }

private:
    Result m_error = Result::success();
    QSqlDatabase m_db;
    QString m_ownName;
};

bool hasConnection(ResourceConnection *connection, const QString &connectionString)
{
    return connection || !connectionString.isEmpty();
}

ResourceOutcome message(ResourceOutcome::Kind kind, const QString &text)
{
    return ResourceOutcome{kind, text};
}

// An empty text becomes "?", so the outcome always carries a message.
ResourceOutcome databaseError(const QString &text)
{
    return message(ResourceOutcome::DatabaseError, text.isEmpty() ? QStringLiteral("?") : text);
}

// Values bind by position in list order. A failure at prepare or exec returns false and leaves the
// error in query.lastError().
bool run(QSqlQuery &query, const QString &statement, const QVariantList &boundValues)
{
    if (!query.prepare(statement))
        return false;
    for (const QVariant &value : boundValues)
        query.addBindValue(value);
    return query.exec();
}

// One statement run on the connection of one call. The query stays on its result
// and is gone before the call's own connection closes.
class CallStatement
{
public:
    CallStatement(ResourceConnection *connection, const QString &connectionString,
                  const QString &statement, const QVariantList &boundValues)
        : m_call(connection, connectionString)
    {
        if (!m_call.error()) {
            m_outcome = databaseError(m_call.error().error());
            return;
        }
        m_query.emplace(m_call.db());
        m_query->setForwardOnly(true);
        if (!run(*m_query, statement, boundValues))
            m_outcome = databaseError(SqliteDirect::errorText(m_query->lastError()));
    }

    const ResourceOutcome &outcome() const { return m_outcome; }
    // This is valid only after outcome() reported success; after a failed open, no query exists.
    QSqlQuery &query() { return *m_query; }

private:
    // Declared before m_query, so it is built first and destroyed last, after the query.
    CallConnection m_call;
    std::optional<QSqlQuery> m_query;
    ResourceOutcome m_outcome;
};

// The outcome is copied out before the temporary statement and its connection are destroyed.
ResourceOutcome execute(ResourceConnection *connection, const QString &connectionString,
                        const QString &statement, const QVariantList &boundValues)
{
    return CallStatement(connection, connectionString, statement, boundValues).outcome();
}

} // namespace

ResourceOutcome ComboBoxLoadData(const ComboFill &fill, ResourceConnection *connection,
                                 const QString &connectionString, const QString &dataTable,
                                 const QString &dataNameField, const QString &dataValueField,
                                 const QString &tail, const QVariantList &boundValues)
{
    // The checks run table, then fields, then connection, so a missing table is reported even when
    // no connection is given.
    if (dataTable.isEmpty())
        return message(ResourceOutcome::InfoMessage, ResourceMessages::ComboBoxNoTable);
    QString statement;
    // For example, name "Name", value "ID", table "T" and tail " where K=?" give " select
    // Distinct(Name),ID from T where K=?". With only one field given, the other column is the
    // constant '', so every row has two columns.
    if (!dataNameField.isEmpty() && !dataValueField.isEmpty())
        statement = QStringLiteral(" select Distinct(") + dataNameField + QStringLiteral("),") +
                    dataValueField + QStringLiteral(" from ") + dataTable + tail;
    else if (!dataNameField.isEmpty())
        statement = QStringLiteral(" select Distinct(") + dataNameField +
                    QStringLiteral("),'' from ") + dataTable + tail;
    else if (!dataValueField.isEmpty())
        statement = QStringLiteral(" select '',") + dataValueField + QStringLiteral(" from ") +
                    dataTable + tail;
    else
        return message(ResourceOutcome::InfoMessage, ResourceMessages::ComboBoxNoFields);
    if (!hasConnection(connection, connectionString))
        return message(ResourceOutcome::InfoMessage, ResourceMessages::ComboBoxNoConnection);

    CallStatement call(connection, connectionString, statement, boundValues);
    if (!call.outcome())
        return call.outcome();
    QSqlQuery &query = call.query();
    // Rows are gathered first, and fill is called once, only after the read ends without error, so
    // a failure never leaves the list half filled.
    QList<ComboEntry> entries;
    while (query.next())
        entries.append(ComboEntry{ColumnValues::text(query, 0), ColumnValues::text(query, 1)});
    if (query.lastError().isValid())
        return databaseError(SqliteDirect::errorText(query.lastError()));
    fill(entries);
    return ResourceOutcome::done();
}

ResourceOutcome ListViewLoadData(const ListViewFill &fill, ResourceConnection *connection,
                                 const QString &connectionString, const QString &statement,
                                 int keyCount, const QVariantList &boundValues)
{
    if (!hasConnection(connection, connectionString))
        return message(ResourceOutcome::InfoMessage, ResourceMessages::ListViewNoConnection);
    CallStatement call(connection, connectionString, statement, boundValues);
    if (!call.outcome())
        return call.outcome();
    QSqlQuery &query = call.query();
    const int columns = query.record().count();
    // The caption column at index keyCount must exist. A keyCount of 0 gives an empty key and uses
    // the first column as the caption.
    if (keyCount < 0 || keyCount >= columns)
        return databaseError(QStringLiteral("语句只有 %1 列，没有第 %2 列作为标题。")
                                 .arg(columns)
                                 .arg(keyCount + 1));
    QList<ListViewRow> rows;
    while (query.next()) {
        ListViewRow row;
        // For example, keyCount 2 over 5 columns gives the key "a#@#@b#@#@", the caption from
        // column 2 and sub items from columns 3 and 4.
        for (int i = 0; i < keyCount; ++i)
            row.key += ColumnValues::text(query, i) + QStringLiteral("#@#@");
        row.caption = ColumnValues::text(query, keyCount);
        for (int i = keyCount + 1; i < columns; ++i)
            row.subItems.append(ColumnValues::text(query, i));
        rows.append(row);
    }
    if (query.lastError().isValid())
        return databaseError(SqliteDirect::errorText(query.lastError()));
    fill(rows);
    return ResourceOutcome::done();
}

ResourceOutcome UpdateData(ResourceConnection *connection, const QString &connectionString,
                           const QString &statement, const QVariantList &boundValues)
{
    if (!hasConnection(connection, connectionString))
        return message(ResourceOutcome::InfoMessage, ResourceMessages::UpdateDataNoConnection);
    return execute(connection, connectionString, statement, boundValues);
}

// Runs only on the given connection, never on one of its own. A failing outcome becomes a failure
// that carries its text.
Result ExecuteConnectionSQL(ResourceConnection &connection, const QString &statement,
                            const QVariantList &boundValues)
{
    const ResourceOutcome outcome = execute(&connection, QString(), statement, boundValues);
    return outcome ? Result::success() : Result::failure(outcome.text);
}

ResourceOutcome AddTypeRow(ResourceConnection *connection, const QString &connectionString,
                           const TypeTable &typeTable, const QString &name)
{
    if (!hasConnection(connection, connectionString))
        return message(ResourceOutcome::InfoMessage, ResourceMessages::FunctionCallError);
    const CallConnection call(connection, connectionString);
    if (!call.error())
        return databaseError(call.error().error());

    // The identifiers must name a table and its columns; a typed name never becomes one.
    const QString table = ColumnValues::tableName(call.db(), typeTable.table);
    // The name and key fields are looked up lower-cased, and the statements use each column's own
    // name as the schema gives it.
    const auto columns = ColumnValues::columns(call.db(), typeTable.table);
    const auto nameColumn = columns.constFind(typeTable.nameField.toLower());
    const auto keyColumn = columns.constFind(typeTable.keyField.toLower());
    if (table.isEmpty() || nameColumn == columns.cend() || keyColumn == columns.cend())
        return message(ResourceOutcome::InfoMessage, ResourceMessages::FunctionCallError);
    const QString nameField = nameColumn->name;
    const QString keyField = keyColumn->name;

    // The duplicate check, the ID allocation and the insert share one transaction. Commit is
    // reached only after the insert succeeds; every earlier return skips it.
    SqlTransaction transaction(call.db());
    if (!transaction.isActive())
        return databaseError(transaction.error());
    QSqlQuery query(call.db());
    if (!run(query,
             QStringLiteral(" select * from ") + table + QStringLiteral(" where ") + nameField +
                 QStringLiteral("=?"),
             {name}))
        return databaseError(SqliteDirect::errorText(query.lastError()));
    // A row with the same name ends the call with a plain message rather than a database error.
    if (query.next())
        return message(ResourceOutcome::PlainMessage, ResourceMessages::typeExists(name));
    // Releasing the select's result lets the ID allocation and the insert run without an active
    // read on the connection.
    query.finish();
    int id = -1;
    if (const Result taken = IdHighWater::allocate(call.db(), table, keyField, 1, &id); !taken)
        return databaseError(taken.error());
    if (!run(query,
             QStringLiteral("INSERT INTO ") + table + QStringLiteral("(") + keyField +
                 QStringLiteral(", ") + nameField + QStringLiteral(") VALUES(?, ?)"),
             {id, name}))
        return databaseError(SqliteDirect::errorText(query.lastError()));
    query.finish();
    if (!transaction.commit())
        return databaseError(transaction.error());
    return ResourceOutcome::done();
}

// Returns the newly allocated ID, or -1 with error set when a pointer is given. An unknown table
// or key column gives -1 with an empty error text.
int NextMaxID(ResourceConnection &connection, const QString &table, const QString &keyField,
              QString *error)
{
    const auto failed = [error](const QString &text) {
        if (error)
            *error = text;
        return -1;
    };
    Result opened = Result::success();
    const QSqlDatabase db = connection.database(&opened);
    if (!opened)
        return failed(opened.error());
    const QString checkedTable = ColumnValues::tableName(db, table);
    const auto columns = ColumnValues::columns(db, checkedTable);
    const auto key = columns.constFind(keyField.toLower());
    if (checkedTable.isEmpty() || key == columns.cend())
        return failed(QString());
    // The callers insert the row themselves: the ID is taken for them at once,
    // so that no other caller is given it meanwhile.
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return failed(transaction.error());
    int id = -1;
    if (const Result taken = IdHighWater::allocate(db, checkedTable, key->name, 1, &id); !taken)
        return failed(taken.error());
    if (!transaction.commit())
        return failed(transaction.error());
    return id;
}
