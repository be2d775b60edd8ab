/*
 * Wraps one named SqlConnection with a lazily made scratch query. Open always goes through close
 * first, and close drops the query before the connection.
 */
#include "platform/ModuleConnection.h"

#include "platform/SqlConnection.h"

Result ModuleConnection::open(const QString &connectionString)
{
    // Reopening under the same name needs the old connection and its query gone first.
    close();
    const Result opened = SqlConnection::open(m_name, connectionString);
    if (!opened)
        return opened;
    m_scratchQuery = std::make_unique<QSqlQuery>(database());
    return Result::success();
}

void ModuleConnection::close()
{
    m_scratchQuery.reset();
    SqlConnection::close(m_name);
}

bool ModuleConnection::isOpen() const
{
    // A connection that SqlConnection reports open, but whose scratch query is gone, counts as
    // closed here.
    return m_scratchQuery && SqlConnection::isOpen(m_name);
}

QSqlDatabase ModuleConnection::database() const
{
    return SqlConnection::database(m_name);
}

QSqlQuery &ModuleConnection::scratchQuery()
{
    // Makes the query again after close(), on whatever connection the name now gives.
    if (!m_scratchQuery)
        m_scratchQuery = std::make_unique<QSqlQuery>(database());
    return *m_scratchQuery;
}
