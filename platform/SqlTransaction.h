#pragma once

#include <QSqlDatabase>
#include <QString>

// A write transaction that rolls back unless committed. The outermost one is
// BEGIN IMMEDIATE, so a largest-ID read and its insert cannot interleave with
// another connection; nested ones are savepoints inside it.
class SqlTransaction
{
public:
    explicit SqlTransaction(const QSqlDatabase &db);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    bool isActive() const { return m_active; }
    bool commit();
    const QString &error() const { return m_error; }

    // How many transactions and savepoints were rolled back on this thread so
    // far: what a caller keeps in memory of the rows written is stale once it grows.
    static quint64 rollbacks();

private:
    bool run(const QString &statement);

    QSqlDatabase m_db;
    QString m_savepoint; // empty for the outermost transaction
    bool m_active = false;
    QString m_error;
};
