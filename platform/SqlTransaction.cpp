#include "SqlTransaction.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <atomic>

namespace {

bool insideTransaction(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *h = *static_cast<sqlite3 *const *>(handle.constData());
    return h && sqlite3_get_autocommit(h) == 0;
}

std::atomic<int> savepointCounter{0};

} // namespace

SqlTransaction::SqlTransaction(const QSqlDatabase &db)
    : m_db(db)
{
    if (!m_db.isOpen()) {
        m_error = QStringLiteral("数据库没有打开。");
        return;
    }
    if (insideTransaction(m_db)) {
        m_savepoint = QStringLiteral("sp%1").arg(++savepointCounter);
        m_active = run(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        m_active = run(QStringLiteral("BEGIN IMMEDIATE"));
    }
}

SqlTransaction::~SqlTransaction()
{
    if (!m_active)
        return;
    if (m_savepoint.isEmpty()) {
        run(QStringLiteral("ROLLBACK"));
    } else {
        run(QStringLiteral("ROLLBACK TO ") + m_savepoint);
        run(QStringLiteral("RELEASE ") + m_savepoint);
    }
}

bool SqlTransaction::commit()
{
    if (!m_active)
        return false;
    const bool ok = run(m_savepoint.isEmpty() ? QStringLiteral("COMMIT")
                                              : QStringLiteral("RELEASE ") + m_savepoint);
    if (ok)
        m_active = false;
    return ok;
}

bool SqlTransaction::run(const QString &statement)
{
    QSqlQuery query(m_db);
    if (query.exec(statement))
        return true;
    m_error = query.lastError().text();
    return false;
}
