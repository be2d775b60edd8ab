/*
 * Owns the program's main database connection and the connection string shared with the two
 * background connections. The first TdmeDatabase built registers itself as dmeDatabase.
 * DataModuleCreate upgrades the installed databases first; on failure it keeps the reason and
 * clears the connection string so no later Reconnect opens the older files. Connect closes, opens,
 * then sets up and probes the background connections and loads the system settings, emitting
 * connected only when all of that succeeds. EnsureOpen and Reconnect reopen on demand from the
 * remembered string.
 */
#include "data/DataModule.h"

#include "data/DataAccess.h"
#include "data/DatabaseFiles.h"
#include "data/SystemSettings.h"

#include "platform/InstallSettings.h"
#include "platform/ProgramFolder.h"

QString BuildConnectionString(const QString &path, const QString &password)
{
    // A fixed property string in which only the data source path and the password are filled in.
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=") + path +
           QStringLiteral(";Mode=Share Deny None;Extended Properties=\"\"") +
           QStringLiteral(";Jet OLEDB:System database=\"\";Jet OLEDB:Registry Path=\"\";") +
           QStringLiteral("Jet OLEDB:Database Password=") + password +
           QStringLiteral(";Jet OLEDB:Engine Type=5;") +
           QStringLiteral(
               "Jet OLEDB:Database Locking Mode=0;Jet OLEDB:Global Partial Bulk Ops=2;") +
           QStringLiteral(
               "Jet OLEDB:Global Bulk Transactions=1;Jet OLEDB:Create System Database=False;") +
           QStringLiteral(
               "Jet OLEDB:Encrypt Database=False;Jet OLEDB:Don't Copy Locale on Compact=False;") +
           QStringLiteral("Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False");
}

QString MainDatabaseConnectionString()
{
    // The main database file lies under the program folder, and its password comes from the
    // install settings.
    return BuildConnectionString(ProgramFolder::file(QStringLiteral("Database/Telmar.mdb")),
                                 InstallSettings::mainDatabasePassword());
}

TdmeDatabase::TdmeDatabase(QObject *parent)
    : QObject(parent)
{
    // Only the first instance registers; later ones leave dmeDatabase as it is.
    if (!dmeDatabase)
        dmeDatabase = this;
}

QSqlDatabase MainConnection()
{
    // An invalid database when no data module exists.
    return dmeDatabase ? dmeDatabase->ADOConnection1() : QSqlDatabase();
}

TdmeDatabase::~TdmeDatabase()
{
    Disconnect();
}

Result TdmeDatabase::DataModuleCreate(const ScreenMetrics &metrics)
{
    // This machine's own files follow the program's schema before the first connection.
    if (const Result upgraded = UpgradeInstalledDatabases(); !upgraded) {
        // Not connected: an older database is never opened as if it were current.
        keepMetrics(metrics);
        // With the string cleared, Reconnect reports the upgrade error instead of reopening.
        Disconnect();
        m_connectionString.clear();
        m_upgradeError = upgraded.error();
        return upgraded;
    }
    return DataModuleCreate(metrics, MainDatabaseConnectionString());
}

Result TdmeDatabase::DataModuleCreate(const ScreenMetrics &metrics, const QString &connectionString)
{
    keepMetrics(metrics);
    return Connect(connectionString);
}

void TdmeDatabase::keepMetrics(const ScreenMetrics &metrics)
{
    CursorHeight = metrics.cursorHeight;
    MaximizedWidth = metrics.maximizedWidth;
    MaximizedHeight = metrics.maximizedHeight;
    // Both thread counts restart at 0 on every create.
    LurendThreadCount = 0;
    AutoexecuteThreadCount = 0;
}

Result TdmeDatabase::Connect(const QString &connectionString)
{
    // Any previous connection is closed first, so Connect also switches databases.
    Disconnect();
    // The string is kept even if opening fails, so Reconnect tries it again later.
    m_connectionString = connectionString;
    m_upgradeError.clear();
    const Result opened = m_connection.open(connectionString);
    if (!opened)
        return opened;
    const Result after = ADOConnection1AfterConnect();
    // connected is emitted only after the probes and the settings load succeed.
    if (after)
        emit connected();
    return after;
}

void TdmeDatabase::Disconnect()
{
    m_connection.close();
}

bool TdmeDatabase::EnsureOpen()
{
    return Reconnect().ok();
}

Result TdmeDatabase::Reconnect()
{
    if (m_connection.isOpen())
        return Result::success();
    // No string means never connected or a failed upgrade; the upgrade reason is preferred in the
    // message.
    if (m_connectionString.isEmpty())
        return Result::failure(m_upgradeError.isEmpty() ? QStringLiteral("数据库没有打开。")
                                                        : m_upgradeError);
    return Connect(m_connectionString);
}

QSqlDatabase TdmeDatabase::ADOConnection1() const
{
    return m_connection.database();
}

QSqlQuery &TdmeDatabase::tmpQuery()
{
    return m_connection.scratchQuery();
}

Result TdmeDatabase::ADOConnection1AfterConnect()
{
    // Both background connections get the main string and are probed before the settings load; the
    // first failed probe is returned.
    cnnAutoexecuteThread.setConnectionString(m_connectionString);
    cnnCheckThread.setConnectionString(m_connectionString);
    if (const Result probe = cnnAutoexecuteThread.probe(); !probe)
        return probe;
    if (const Result probe = cnnCheckThread.probe(); !probe)
        return probe;
    return LoadSystemSettings(ADOConnection1());
}
