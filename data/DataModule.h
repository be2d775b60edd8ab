#pragma once

#include "data/WorkerConnection.h"

#include "platform/ModuleConnection.h"
#include "platform/Result.h"
#include "platform/WindowRef.h"

#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <memory>

// Running counters of the two scheduler threads: raised by the starter, lowered by the thread.
inline std::atomic<int> LurendThreadCount{0};
inline std::atomic<int> AutoexecuteThreadCount{0};

struct ScreenMetrics
{
    int cursorHeight = 0;
    int maximizedWidth = 0;
    int maximizedHeight = 0;
};

QString BuildConnectionString(const QString &path, const QString &password);
// Database/Telmar.mdb of the program folder with the installation's password.
QString MainDatabaseConnectionString();

// The main data module: the user-interface thread's connection ADOConnection1 with
// its shared query tmpQuery, and the texts of the scheduler threads' connections.
class TdmeDatabase : public QObject
{
    Q_OBJECT
public:
    static inline const QString MainConnectionName = QStringLiteral("ADOConnection1");

    explicit TdmeDatabase(QObject *parent = nullptr);
    ~TdmeDatabase() override;

    // Keeps the screen metrics, zeroes the counters, upgrades the installation's
    // older database files and connects to the main database.
    Result DataModuleCreate(const ScreenMetrics &metrics);
    Result DataModuleCreate(const ScreenMetrics &metrics, const QString &connectionString);

    // Closes ADOConnection1, points it at this text and opens it.
    Result Connect(const QString &connectionString);
    void Disconnect();
    // Reopens a closed connection, as the data functions do before they run.
    bool EnsureOpen();
    // The same, with the reason when the database cannot be opened.
    Result Reconnect();

    QSqlDatabase ADOConnection1() const;
    QString ConnectionString() const { return m_connectionString; }
    // The shared scratch query of the data functions, on ADOConnection1.
    QSqlQuery &tmpQuery();

    WorkerConnection cnnCheckThread{QStringLiteral("cnnCheckThread")};
    WorkerConnection cnnAutoexecuteThread{QStringLiteral("cnnAutoexecuteThread")};

    int CursorHeight = 0;
    int MaximizedWidth = 0;
    int MaximizedHeight = 0;

signals:
    void connected();

private:
    void keepMetrics(const ScreenMetrics &metrics); // and zeroes the counters
    Result ADOConnection1AfterConnect();

    QString m_connectionString;
    QString m_upgradeError; // the installation could not be upgraded at creation
    ModuleConnection m_connection{MainConnectionName};
};

inline TWindowRef<TdmeDatabase> dmeDatabase;

// The main connection ADOConnection1; an invalid one while there is no data module.
QSqlDatabase MainConnection();
