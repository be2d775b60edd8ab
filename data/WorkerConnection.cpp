/*
 * Gives each thread its own connection, opened from a shared connection text. The text sits behind
 * a mutex, and each change bumps a generation counter. database() compares that counter with the
 * one recorded for the calling thread in a thread-local map, and reopens when the two differ or
 * the connection is closed. Connection names join the worker name with the thread ID in hex.
 */
#include "data/WorkerConnection.h"

#include "platform/SqlConnection.h"
#include "platform/StatementCache.h"

#include <QThread>

#include <memory>
#include <unordered_map>

namespace {

// The thread's connections: the generation of the text each was opened from, and
// its statements.
struct ThreadConnection
{
    int generation = -1;
    std::unique_ptr<StatementCache> statements;
};
thread_local std::unordered_map<QString, ThreadConnection> opened;

} // namespace

void WorkerConnection::setConnectionString(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    m_text = text;
    ++m_generation;
}

QString WorkerConnection::connectionString() const
{
    QMutexLocker lock(&m_mutex);
    return m_text;
}

QString WorkerConnection::threadConnectionName() const
{
    return m_name + QLatin1Char('@') + QString::number(quintptr(QThread::currentThreadId()), 16);
}

Result WorkerConnection::probe() const
{
    const QString name = m_name + QStringLiteral("#probe");
    const Result opened = SqlConnection::open(name, connectionString());
    SqlConnection::close(name);
    return opened;
}

QSqlDatabase WorkerConnection::database(Result *error) const
{
    const QString name = threadConnectionName();
    // The generation is read before opening. A text change during the open leaves the stored
    // generation behind, so the next call reopens again.
    const int generation = m_generation;
    ThreadConnection &connection = opened[name];
    if (!SqlConnection::isOpen(name) || connection.generation != generation) {
        // It is cleared first so that a failed open forces a reopen on the next call.
        connection.generation = -1;
        const Result done = SqlConnection::open(name, connectionString());
        if (error)
            *error = done;
        if (!done)
            return {};
        connection.generation = generation;
        // The statement cache is made once per name and kept across reopens.
        if (!connection.statements)
            connection.statements = std::make_unique<StatementCache>(name);
    } else if (error) {
        *error = Result::success();
    }
    return SqlConnection::database(name);
}

void WorkerConnection::closeInCurrentThread() const
{
    const QString name = threadConnectionName();
    SqlConnection::close(name);
    // Erasing the entry also destroys that connection's statement cache.
    opened.erase(name);
}
