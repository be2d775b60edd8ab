/*
 * Upgrades the earlier generation's data into the own main database in two phases driven by the
 * reader's signals. start asks the reader for the table names; namesRead loads the new schema's
 * columns, then readNext and tableRead alternate through readSteps: each lookup table is read into
 * an ID-to-name map, then each of the five main tables is read and checked against the schema and
 * those maps. Only after every step is read and checked does replaceWith back the database up,
 * reset it from the empty file and copy the rows in one transaction, each row in a nested
 * transaction so a bad row can be left out. A failed copy restores the backup; end() reports
 * finished exactly once.
 */
#include "exchange/OldDataUpgrade.h"

#include "data/ActionRecord.h"
#include "data/DataModule.h"
#include "data/DatabaseFiles.h"
#include "data/IdHighWater.h"
#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"
#include "platform/Clock.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/LocalSettings.h"
#include "platform/ProgramFolder.h"
#include "platform/SqlConnection.h"
#include "platform/SqlTransaction.h"

#include <QFileInfo>
#include <QHash>
#include <QTimer>

namespace {

// The key under which the local settings hold the value that NeedNotprompt reads and
// SetNeedNotprompt writes.
const QString NeedNotpromptKey = QStringLiteral("NeedNotprompt");

struct LookupColumn
{
    QString column;
    QString table; // the same name in both generations
};

// One of the five tables, in the order of copying: a record refers only to
// records of tables copied before it.
struct UpgradeTable
{
    QString table;
    QString caption;    // in the progress texts
    QString nameColumn; // shown while the row is copied
    QList<LookupColumn> lookups;
    // A column is a reference when its name equals the referenced table's name: the Customer
    // column of CorrMan holds a Customer ID.
    QStringList references; // each column names the table it refers to
    // When false, plain text columns are copied untrimmed; lookup and reference columns are
    // converted either way.
    bool trimTexts = true;
};

const QList<UpgradeTable> &upgradeTables()
{
    // The list order is the copy order and also the order in which readSteps collects lookup
    // tables; moving a table ahead of one it references would turn its links into NoneID.
    static const QList<UpgradeTable> tables = {
        {QStringLiteral("Customer"),
         QStringLiteral("客户"),
         QStringLiteral("Name"),
         {{QStringLiteral("Type"), QStringLiteral("CustomerType")},
          {QStringLiteral("Trade"), QStringLiteral("Trade")},
          {QStringLiteral("Area"), QStringLiteral("Area")},
          {QStringLiteral("Province"), QStringLiteral("Province")},
          {QStringLiteral("City"), QStringLiteral("City")}},
         {}},
        // Contacts' texts arrive as they stand, blanks included.
        {QStringLiteral("CorrMan"),
         QStringLiteral("联系人"),
         QStringLiteral("Name"),
         {{QStringLiteral("Title"), QStringLiteral("Title")},
          {QStringLiteral("Department"), QStringLiteral("Department")},
          {QStringLiteral("Rank"), QStringLiteral("Rank")}},
         {QStringLiteral("Customer")},
         false},
        {QStringLiteral("Project"),
         QStringLiteral("项目"),
         QStringLiteral("Subject"),
         {{QStringLiteral("Type"), QStringLiteral("ProjectType")},
          {QStringLiteral("Process"), QStringLiteral("ProjectProcess")},
          {QStringLiteral("Probability"), QStringLiteral("Probability")}},
         {QStringLiteral("Customer"), QStringLiteral("CorrMan")}},
        {QStringLiteral("Contract"),
         QStringLiteral("合同"),
         QStringLiteral("Subject"),
         {{QStringLiteral("Type"), QStringLiteral("ContractType")},
          {QStringLiteral("PayMethod"), QStringLiteral("PayMethod")}},
         {QStringLiteral("Customer"), QStringLiteral("Project")}},
        {QStringLiteral("Action_1"),
         QStringLiteral("活动"),
         QStringLiteral("Subject"),
         {{QStringLiteral("Importance"), QStringLiteral("ActionImportance")},
          {QStringLiteral("Method"), QStringLiteral("ActionMethod")}},
         {QStringLiteral("Customer"), QStringLiteral("CorrMan"), QStringLiteral("Project"),
          QStringLiteral("Contract")}},
    };
    return tables;
}

const QString ActionTable = QStringLiteral("Action_1");
const QString IdColumn = QStringLiteral("ID");
const QString CreatedColumn = QStringLiteral("CreatedTime");
const QString UpdatedColumn = QStringLiteral("UpdatedTime");
const QString AutoexecutedColumn = QStringLiteral("Autoexecuted");

// The earlier file, read and checked.
struct OldData
{
    QHash<QString, TOldTable> tables;                // the five, by their names above
    QHash<QString, QHash<int, QString>> lookupNames; // lookup table -> old ID -> trimmed name
    // Keyed by lower-case column name, since checkTable and TableCopy look columns up with
    // toLower().
    QHash<QString, QHash<QString, ColumnValues::Column>> newColumns; // the five in the new schema
};

bool readID(const QString &text, int *id)
{
    // Blanks around the number are ignored: " 12 " reads as 12, while "", "1.5" and a null fail.
    bool ok = false;
    *id = text.trimmed().toInt(&ok);
    return ok;
}

QString recordLabel(const QString &table, int row, const QString &id)
{
    // Rows are numbered from 1, and the ID is added only when it is not blank, e.g. "第 3 条记录（ID 为
    // 17）".
    QString label = QStringLiteral("旧版本数据表“%1”第 %2 条记录").arg(table).arg(row + 1);
    if (!id.trimmed().isEmpty())
        label += QStringLiteral("（ID 为 %1）").arg(id.trimmed());
    return label;
}

// The table's name as the file spells it; empty when the file has none.
QString storedName(const QStringList &fileTables, const QString &name)
{
    for (const QString &stored : fileTables) {
        // Matched without letter case, so the reader is asked for the table in the file's own
        // spelling.
        if (stored.compare(name, Qt::CaseInsensitive) == 0)
            return stored;
    }
    return {};
}

Result requireColumn(const TOldTable &table, const QString &tableName, const QString &column,
                     int *index)
{
    *index = table.columnIndex(column);
    if (*index < 0)
        return Result::failure(
            QStringLiteral("旧版本数据表“%1”没有“%2”列。").arg(tableName, column));
    return Result::success();
}

Result readLookup(const TOldTable &table, const QString &name, QHash<int, QString> *names)
{
    int idIndex = -1;
    int nameIndex = -1;
    if (const Result found = requireColumn(table, name, IdColumn, &idIndex); !found)
        return found;
    if (const Result found = requireColumn(table, name, QStringLiteral("Name"), &nameIndex); !found)
        return found;
    for (int row = 0; row < table.rows.size(); ++row) {
        const QStringList &values = table.rows.at(row);
        int id = 0;
        if (!readID(values.at(idIndex), &id))
            return Result::failure(
                recordLabel(name, row, {}) +
                QStringLiteral("的“ID”不是整数：“%1”。").arg(values.at(idIndex)));
        // A duplicate ID keeps the name from the later row.
        names->insert(id, values.at(nameIndex).trimmed());
    }
    return Result::success();
}

// Every column, ID and every lookup value of one of the five tables.
Result checkTable(const UpgradeTable &def, const TOldTable &table, const OldData &data,
                  const QHash<QString, ColumnValues::Column> &newColumns)
{
    int idIndex = -1;
    if (const Result found = requireColumn(table, def.table, IdColumn, &idIndex); !found)
        return found;
    for (const QString &column : table.columns) {
        // Each old column must exist in the new table, compared in lower case; an extra old column
        // stops the upgrade before anything is written.
        if (!newColumns.contains(column.toLower()))
            return Result::failure(
                QStringLiteral("旧版本数据表“%1”的“%2”列在当前版本的数据表中没有。")
                    .arg(def.table, column));
    }
    for (int row = 0; row < table.rows.size(); ++row) {
        const QStringList &values = table.rows.at(row);
        int id = 0;
        if (!readID(values.at(idIndex), &id))
            return Result::failure(
                recordLabel(def.table, row, {}) +
                QStringLiteral("的“ID”不是整数：“%1”。").arg(values.at(idIndex)));
        for (const LookupColumn &lookup : def.lookups) {
            const int index = table.columnIndex(lookup.column);
            // A lookup column the old table lacks, or a null value, needs no entry; a blank but
            // non-null text fails readID below.
            if (index < 0 || values.at(index).isNull())
                continue;
            int oldID = 0;
            // A non-integer and an ID missing from the lookup map both stop the upgrade here,
            // which is why copyRow can rely on each lookup ID resolving.
            if (!readID(values.at(index), &oldID) ||
                !data.lookupNames.value(lookup.table).contains(oldID))
                return Result::failure(
                    recordLabel(def.table, row, values.at(idIndex)) +
                    QStringLiteral("的“%1”列的值“%2”在数据表“%3”中没有。")
                        .arg(table.columns.at(index), values.at(index), lookup.table));
        }
    }
    return Result::success();
}

// The columns of the five tables in the schema the rows will be written into:
// the own main database's.
Result readNewColumns(OldData *data)
{
    // A connection of its own, closed again once the five column lists are read.
    const QString schemaConnection = QStringLiteral("UpgradeSchema");
    if (const Result opened = SqlConnection::open(schemaConnection, MainDatabaseConnectionString());
        !opened)
        return opened;
    for (const UpgradeTable &def : upgradeTables())
        data->newColumns.insert(
            def.table, ColumnValues::columns(SqlConnection::database(schemaConnection), def.table));
    SqlConnection::close(schemaConnection);
    return Result::success();
}

// The tables to read, in order: every lookup table once, then the five.
struct ReadStep
{
    QString table;
    const UpgradeTable *def = nullptr; // null for a lookup table
};

QList<ReadStep> readSteps()
{
    // With the table list above this gives 15 lookup steps, each lookup table once in order of
    // first mention, then the 5 main tables: 20 steps in all.
    QList<ReadStep> steps;
    QStringList lookups;
    for (const UpgradeTable &def : upgradeTables()) {
        for (const LookupColumn &lookup : def.lookups) {
            if (!lookups.contains(lookup.table)) {
                lookups.append(lookup.table);
                steps.append({lookup.table, nullptr});
            }
        }
    }
    for (const UpgradeTable &def : upgradeTables())
        steps.append({def.table, &def});
    return steps;
}

struct RowOutcome
{
    bool written = false;
    QString rowError;  // the row is left out, the copy goes on
    QString copyError; // the copy ends
};

// The value text of a link: the old ID when that record arrived, else NoneID.
Result referenceValue(const QString &table, const QString &old, QString *value)
{
    *value = QString::number(NoneID);
    int id = 0;
    // A null or non-integer old link becomes NoneID without a query.
    if (old.isNull() || !readID(old, &id))
        return Result::success();
    QStringList found;
    // The table name is one of the five above, never the file's.
    if (!LoadColumnValues(found, QStringLiteral("SELECT ID FROM %1 WHERE ID=?").arg(table), {id}))
        return Result::failure(LastDataError());
    if (!found.isEmpty())
        *value = QString::number(id);
    return Result::success();
}

class TableCopy
{
public:
    TableCopy(const UpgradeTable &def, const TOldTable &table, const OldData &data,
              const QDateTime &now, const TUpgradeProgress &progress)
        : m_def(def)
        , m_table(table)
        , m_data(data)
        , m_columns(data.newColumns.value(def.table))
        , m_now(now)
        , m_progress(progress)
    {}

    Result run(qint64 *largestID);

private:
    RowOutcome copyRow(const QStringList &values);
    QString insertStatement(const QStringList &names) const;

    // These refer to data owned by the caller; each TableCopy lives only within one pass of
    // copyOldData's loop.
    const UpgradeTable &m_def;
    const TOldTable &m_table;
    const OldData &m_data;
    // A copy of the table's schema columns, empty when the table is absent from newColumns.
    const QHash<QString, ColumnValues::Column> m_columns;
    const QDateTime m_now;
    const TUpgradeProgress &m_progress;
};

QString TableCopy::insertStatement(const QStringList &names) const
{
    QStringList quoted;
    // Each name is double-quoted as an identifier: with ID and Name the statement reads INSERT
    // INTO "Customer" ("ID","Name") VALUES (?,?).
    for (const QString &name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    QStringList marks(names.size(), QStringLiteral("?"));
    // Names come from the schema itself (m_columns), never from the old file.
    return QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
        .arg(m_def.table, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

RowOutcome TableCopy::copyRow(const QStringList &values)
{
    RowOutcome outcome;
    // Declared column name -> value text (null for a null); the times start as now.
    QStringList names{IdColumn, CreatedColumn, UpdatedColumn};
    // ID starts null and is filled from the old ID column; both times start as the upgrade moment.
    QStringList texts{QString(), DateTimeText::render(m_now), DateTimeText::render(m_now)};
    // Replacing keeps a column at its first position and a new column goes to the end, so names
    // and texts stay parallel.
    const auto setValue = [&](const QString &declared, const QString &text) {
        const qsizetype at = names.indexOf(declared);
        if (at >= 0) {
            texts[at] = text;
        } else {
            names << declared;
            texts << text;
        }
    };

    for (int i = 0; i < m_table.columns.size(); ++i) {
        const QString &column = m_table.columns.at(i);
        // The schema's spelling of the old column is used as the key; checkTable already made sure
        // each old column has one.
        const QString declared = m_columns.value(column.toLower()).name;
        const QString &old = values.at(i);
        QString text = old;
        const auto lookup =
            std::find_if(m_def.lookups.cbegin(), m_def.lookups.cend(), [&](const LookupColumn &l) {
                return l.column.compare(column, Qt::CaseInsensitive) == 0;
            });
        const auto reference =
            std::find_if(m_def.references.cbegin(), m_def.references.cend(), [&](const QString &r) {
                return r.compare(column, Qt::CaseInsensitive) == 0;
            });
        if (lookup != m_def.lookups.cend()) {
            if (!old.isNull()) {
                // Checked before anything was touched: the map holds every old ID.
                const QString name =
                    m_data.lookupNames.value(lookup->table).value(old.trimmed().toInt());
                // The name is carried, not the old ID: old Area 4 named "East" becomes whatever ID
                // the new Area table holds, or now creates, for "East".
                const int id = GetOrCreateLookupID(lookup->table, name);
                // A negative ID means the lookup row could not be saved, which ends the whole copy
                // rather than skipping the row.
                if (id < 0) {
                    outcome.copyError = QStringLiteral("不能在数据表“%1”中保存“%2”：%3")
                                            .arg(lookup->table, name, LastDataError());
                    return outcome;
                }
                text = QString::number(id);
            }
        } else if (reference != m_def.references.cend()) {
            if (const Result linked = referenceValue(*reference, old, &text); !linked) {
                outcome.copyError = linked.error();
                return outcome;
            }
        } else if (m_def.trimTexts) {
            text = old.trimmed();
        }
        // An old time that is missing leaves now.
        if ((declared == CreatedColumn || declared == UpdatedColumn) && text.trimmed().isEmpty())
            continue;
        setValue(declared, text);
        // The progress line shows the trimmed text of the row's name column.
        if (column.compare(m_def.nameColumn, Qt::CaseInsensitive) == 0 && m_progress.subCaption)
            m_progress.subCaption(m_def.caption + QStringLiteral("：") + old.trimmed());
    }

    if (m_def.table == ActionTable) {
        const qsizetype date = names.indexOf(QStringLiteral("DoDate"));
        const qsizetype time = names.indexOf(QStringLiteral("DoTime"));
        // ActionDueMoment gets the texts already set for DoDate and DoTime, or null strings when
        // the row has neither.
        const QDateTime due = ActionDueMoment(date >= 0 ? texts.at(date) : QString(),
                                              time >= 0 ? texts.at(time) : QString());
        // Due before the upgrade: its automatic messages belong to the past.
        if (due < m_now)
            setValue(AutoexecutedColumn, QStringLiteral("1"));
    }

    QVariantList bound;
    for (int i = 0; i < names.size(); ++i) {
        QVariant value;
        const ColumnValues::Column column = m_columns.value(names.at(i).toLower());
        // A text that the column's kind cannot take leaves out only this row; the message names
        // the declared column and the text.
        if (!ColumnValues::convert(texts.at(i), column.kind, &value)) {
            outcome.rowError = QStringLiteral("“%1”列的值“%2”不能写入当前版本的数据库。")
                                   .arg(names.at(i), texts.at(i));
            return outcome;
        }
        bound << value;
    }
    // An insert error, such as a duplicate ID, also leaves out just this row.
    if (!ExecuteSQL(insertStatement(names), bound)) {
        outcome.rowError = LastDataError();
        return outcome;
    }
    outcome.written = true;
    return outcome;
}

Result TableCopy::run(qint64 *largestID)
{
    const QSqlDatabase db = dmeDatabase->ADOConnection1();
    const int idIndex = m_table.columnIndex(IdColumn);
    const int nameIndex = m_table.columnIndex(m_def.nameColumn);
    for (int row = 0; row < m_table.rows.size(); ++row) {
        const QStringList &values = m_table.rows.at(row);
        // Each row gets its own SqlTransaction inside the outer one; leaving the iteration without
        // commit drops everything the row wrote.
        SqlTransaction savepoint(db);
        if (!savepoint.isActive())
            return Result::failure(savepoint.error());
        const RowOutcome outcome = copyRow(values);
        // copyError ends the table and the upgrade; rowError only reports and moves on.
        if (!outcome.copyError.isEmpty())
            return Result::failure(outcome.copyError);
        if (!outcome.written) {
            // The savepoint takes the row back, the lookup rows made for it included.
            if (m_progress.rowFailed) {
                // The report shows the trimmed name, or an empty name when the table lacks its
                // name column.
                const QString name = nameIndex >= 0 ? values.at(nameIndex).trimmed() : QString();
                m_progress.rowFailed(
                    QStringLiteral("%1“%2”（旧版本 ID 为 %3）没有升级：%4")
                        .arg(m_def.caption, name, values.at(idIndex).trimmed(), outcome.rowError));
            }
            continue;
        }
        // Only committed rows raise largestID: with IDs 3, 9 and 5 where 9 is left out, it ends at
        // 5.
        if (!savepoint.commit())
            return Result::failure(savepoint.error());
        *largestID = std::max<qint64>(*largestID, values.at(idIndex).trimmed().toInt());
    }
    return Result::success();
}

Result copyOldData(const OldData &data, const QDateTime &now, const TUpgradeProgress &progress)
{
    // The database file was just replaced, so the program's own connection is made anew before the
    // transaction starts on it.
    if (const Result reconnected = dmeDatabase->Connect(MainDatabaseConnectionString());
        !reconnected)
        return reconnected;
    const QSqlDatabase db = dmeDatabase->ADOConnection1();
    // One transaction covers all five tables; commit happens only after every table has copied and
    // advanced its high water mark.
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(transaction.error());
    for (const UpgradeTable &def : upgradeTables()) {
        if (progress.caption)
            progress.caption(QStringLiteral("正在升级“%1”数据，这可能需要几分钟，请稍候......")
                                 .arg(def.caption));
        // Starts at 0 per table, so a table with no committed rows leaves its high water mark
        // alone.
        qint64 largestID = 0;
        // Read and checked with the others: the table is there.
        const TOldTable &table = *data.tables.constFind(def.table);
        TableCopy copy(def, table, data, now, progress);
        if (const Result copied = copy.run(&largestID); !copied)
            return copied;
        // A record deleted later must not hand its ID to a new one.
        if (largestID > 0) {
            if (const Result marked = IdHighWater::advance(db, def.table, largestID); !marked)
                return marked;
        }
        // Clears the per-row line between tables.
        if (progress.subCaption)
            progress.subCaption(QString());
    }
    if (!transaction.commit())
        return Result::failure(transaction.error());
    return Result::success();
}

// The program's own connection again after a failed upgrade; a failure is told
// after the upgrade's own error.
QString reconnectOwnData()
{
    // Empty text on success, so callers can append the result to their message without a check.
    const Result connected = dmeDatabase->Connect(MainDatabaseConnectionString());
    return connected ? QString()
                     : QStringLiteral("\r\n\r\n重新连接数据库失败：") + connected.error();
}

// The copy over the old data, read and checked: backup, empty database, rows.
Result replaceWith(const OldData &data, const QDateTime &now, const TUpgradeProgress &progress)
{
    if (progress.caption)
        progress.caption(
            QStringLiteral("正在创建清空2002.xx版本的数据，这可能需要几秒钟，请稍候......"));
    // The backup is named after the upgrade moment and placed in the Database folder before
    // anything is closed or replaced.
    const QString backup =
        ProgramFolder::file(QStringLiteral("Database/") + UpgradeBackupFileName(now));
    if (const Result saved = BackupDatabase(backup); !saved)
        return Result::failure(
            QStringLiteral("不能把数据库备份到文件“%1”：%2").arg(backup, saved.error()));
    const QString empty = ProgramFolder::file(QStringLiteral("Database/Telmar.mdb.null"));
    // Checked before connections close, so a missing empty file leaves the data untouched.
    if (!QFileInfo::exists(empty))
        return Result::failure(QStringLiteral("没有空数据库文件“%1”。").arg(empty));
    // Connections are closed before the database file is replaced.
    CloseProcessConnections();
    if (const Result reset = RestoreDatabase(empty); !reset) {
        const QString reconnected = reconnectOwnData();
        return Result::failure(QStringLiteral("不能清空数据库：%1").arg(reset.error()) +
                               reconnected);
    }

    // The data lies only in the backup now: a failure brings it back.
    const Result copied = copyOldData(data, now, progress);
    if (copied)
        return copied;
    // The backup replaces the partly filled database, and both the copy error and the outcome of
    // restoring are reported.
    CloseProcessConnections();
    const Result restored = RestoreDatabase(backup);
    const QString reconnected = reconnectOwnData();
    return Result::failure(
        copied.error() + QStringLiteral("\r\n\r\n") +
        (restored
             ? QStringLiteral("原有数据已经从备份文件“%1”恢复。").arg(backup)
             : QStringLiteral("从备份文件“%1”恢复原有数据失败：%2").arg(backup, restored.error())) +
        reconnected);
}

} // namespace

struct TOldDataUpgrade::State
{
    State(TOldDataReader *reader, TUpgradeProgress progress)
        : reader(reader)
        , progress(std::move(progress))
    {}

    TOldDataReader *reader;
    TUpgradeProgress progress;
    QDateTime now;
    QStringList fileTables;
    // Computed once per upgrade; next indexes the step whose answer is awaited.
    QList<ReadStep> steps = readSteps();
    qsizetype next = 0;
    OldData data;
    // Set by end(); afterwards late reader signals and further end() calls are ignored.
    bool ended = false;
};

TOldDataUpgrade::TOldDataUpgrade(TOldDataReader *reader, TUpgradeProgress progress, QObject *parent)
    : QObject(parent)
    , m_state(std::make_unique<State>(reader, std::move(progress)))
{
    // Reader answers arrive only through these connections; the reader is not owned here.
    connect(reader, &TOldDataReader::tableNamesRead, this, &TOldDataUpgrade::namesRead);
    connect(reader, &TOldDataReader::tableRead, this, &TOldDataUpgrade::tableRead);
}

TOldDataUpgrade::~TOldDataUpgrade() = default;

void TOldDataUpgrade::start()
{
    // Without the data module the failure still comes through finished(), on the next event loop
    // turn rather than inside start().
    if (!dmeDatabase) {
        QTimer::singleShot(0, this,
                           [this] { end(Result::failure(QStringLiteral("数据模块不存在。"))); });
        return;
    }
    // One moment for the whole upgrade: copied rows' times, the due-date cut-off for actions and
    // the backup name all use it.
    m_state->now = Clock::now();
    if (m_state->progress.caption)
        m_state->progress.caption(
            QStringLiteral("正在连接1.x版本数据库，这可能需要几秒钟，请稍候......"));
    m_state->reader->readTableNames();
}

void TOldDataUpgrade::cancel()
{
    // Once every step is read the copy runs synchronously inside readNext, so there is nothing
    // left for the reader to cancel.
    if (!m_state->ended && m_state->next < m_state->steps.size())
        m_state->reader->cancel();
}

void TOldDataUpgrade::namesRead(const Result &result, const QStringList &names)
{
    if (m_state->ended)
        return;
    if (!result)
        return end(result);
    m_state->fileTables = names;
    // The schema is read before any old table, because checkTable compares each main table against
    // it.
    if (const Result read = readNewColumns(&m_state->data); !read)
        return end(read);
    readNext();
}

void TOldDataUpgrade::readNext()
{
    if (m_state->next < m_state->steps.size()) {
        const QString table = m_state->steps.at(m_state->next).table;
        // A table the file lacks ends the upgrade before anything is written.
        const QString stored = storedName(m_state->fileTables, table);
        if (stored.isEmpty())
            return end(
                Result::failure(QStringLiteral("旧版本数据文件中没有数据表“%1”。").arg(table)));
        m_state->reader->readTable(stored);
        return;
    }
    // Read and checked: from here on nothing stops the upgrade.
    if (m_state->progress.oldDataRead)
        m_state->progress.oldDataRead();
    // The whole replacement runs synchronously here, inside the handler of the last table's
    // answer.
    end(replaceWith(m_state->data, m_state->now, m_state->progress));
}

void TOldDataUpgrade::tableRead(const Result &result, const TOldTable &table)
{
    // Answers arriving after the end or after the last step are ignored.
    if (m_state->ended || m_state->next >= m_state->steps.size())
        return;
    if (!result)
        return end(result);
    // next advances before the table is processed, so the readNext call below asks for the
    // following step.
    const ReadStep step = m_state->steps.at(m_state->next++);
    OldData &data = m_state->data;
    // Lookup steps fill the name maps that checkTable needs for the main tables read after them.
    if (!step.def) {
        QHash<int, QString> names;
        if (const Result read = readLookup(table, step.table, &names); !read)
            return end(read);
        data.lookupNames.insert(step.table, names);
    } else {
        if (const Result checked =
                checkTable(*step.def, table, data, data.newColumns.value(step.def->table));
            !checked)
            return end(checked);
        data.tables.insert(step.def->table, table);
    }
    readNext();
}

void TOldDataUpgrade::end(const Result &result)
{
    if (m_state->ended)
        return;
    m_state->ended = true;
    emit finished(result);
}

QString UpgradeBackupFileName(const QDateTime &moment)
{
    // In whole numbers, so that no binary fraction moves the last digit.
    const qint64 days = DateTimeText::zero().date().daysTo(DateTimeText::datePart(moment));
    const qint64 seconds = DateTimeText::timePart(moment).msecsSinceStartOfDay() / 1000;
    // Example: 10 days after DateTimeText::zero() at noon gives 10 × 100000 + 43200 × 100000 /
    // 86400 = 1050000, so "Telmar.mdb.1050000"; the fraction of the day is cut to five digits.
    const qint64 serial = days * 100000 + seconds * 100000 / 86400;
    return QStringLiteral("Telmar.mdb.") + QString::number(serial);
}

QString NeedNotprompt()
{
    // An unset key gives whatever LocalSettings::value returns for a missing value.
    return LocalSettings::value(NeedNotpromptKey);
}

void SetNeedNotprompt(const QString &value)
{
    LocalSettings::setValue(NeedNotpromptKey, value);
}
