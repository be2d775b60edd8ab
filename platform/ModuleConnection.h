#pragma once

#include "platform/Result.h"
#include "platform/StatementCache.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <memory>

// The named connection of a data module on the user-interface thread, opened
// from its Jet connection text, with the one scratch query of the module's data
// functions and the connection's statements. Telmar's and Vastrel's data modules
// each hold one.
class ModuleConnection
{
public:
    explicit ModuleConnection(const QString &name)
        : m_name(name)
        , m_statements(name)
    {}
    ~ModuleConnection() { close(); }
    ModuleConnection(const ModuleConnection &) = delete;
    ModuleConnection &operator=(const ModuleConnection &) = delete;

    const QString &name() const { return m_name; }

    // Closes, then opens the connection from this text with a new scratch query.
    Result open(const QString &connectionString);
    // Drops the scratch query first: SQLite closes no connection that still has statements.
    void close();
    // Open, with its scratch query.
    bool isOpen() const;
    QSqlDatabase database() const;
    // The scratch query, made on the connection when there is none.
    QSqlQuery &scratchQuery();
    StatementCache &statements() { return m_statements; }

private:
    QString m_name;
    std::unique_ptr<QSqlQuery> m_scratchQuery;
    StatementCache m_statements;
};
