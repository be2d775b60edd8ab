#include "platform/SqlTransaction.h"

#include "platform/SqliteDirect.h"
#include "platform/StatementCache.h"

#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

bool insideTransaction(const QSqlDatabase &db)
{
    sqlite3 *handle = SqliteDirect::handle(db);
    return handle && sqlite3_get_autocommit(handle) == 0;
}

// The savepoints open on this thread. A savepoint is named by its depth, so that
// the statements of a run of writes are the same texts, each prepared once.
thread_local int savepointDepth = 0;
thread_local quint64 rollbackCounter = 0;

} // namespace

SqlTransaction::SqlTransaction(const QSqlDatabase &db)
    : m_db(db)
{
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("数据库没有打开。");
        return;
    }
    if (insideTransaction(m_db)) {
        m_savepoint = QStringLiteral("sp%1").arg(savepointDepth + 1);
        m_active = run(QStringLiteral("SAVEPOINT ") + m_savepoint);
        if (m_active)
            ++savepointDepth;
    } else {
        m_active = run(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

SqlTransaction::~SqlTransaction()
{
    if (!m_active)
        return;
    ++rollbackCounter;
    if (m_savepoint.isEmpty()) {
        run(QStringLiteral("ROLLBACK"));
    } else {
        run(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        run(QStringLiteral("RELEASE ") + m_savepoint);
        --savepointDepth;
    }
}

bool SqlTransaction::commit()
{
    if (!m_active)
        return false;
    const bool ok = run(m_savepoint.isEmpty() ? QStringLiteral("COMMIT")
                                              : QStringLiteral("RELEASE ") + m_savepoint);
    if (ok) {
        m_active = false;
        if (!m_savepoint.isEmpty())
            --savepointDepth;
    }
    return ok;
}

bool SqlTransaction::run(const QString &statement)
{
    // A savepoint comes with every nested write (an import has two a line): SQLite
    // runs it without the driver's query objects, prepared once on a connection
    // that keeps its statements.
    if (!m_savepoint.isEmpty()) {
        if (sqlite3 *handle = SqliteDirect::handle(m_db)) {
            if (StatementCache *cache = StatementCache::of(m_db)) {
                if (const StatementLease kept = cache->lease(handle, statement)) {
                    const bool done = kept->step() == Statement::Step::Done;
                    if (!done)
                        m_error = kept->errorText();
                    return done;
                }
            }
            if (sqlite3_exec(handle, statement.toUtf8().constData(), nullptr, nullptr, nullptr) ==
                SQLITE_OK)
                return true;
            m_error = SqliteDirect::errorText(handle);
            return false;
        }
    }
    QSqlQuery query(m_db);
    if (query.exec(statement))
        return true;
    m_error = SqliteDirect::errorText(query.lastError());
    return false;
}

quint64 SqlTransaction::rollbacks()
{
    return rollbackCounter;
}
