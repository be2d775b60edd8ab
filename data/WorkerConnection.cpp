#include "data/WorkerConnection.h"

#include "platform/SqlConnection.h"

#include <QHash>
#include <QThread>

namespace {
thread_local QHash<QString, int> openedGeneration;
}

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
    const int generation = m_generation;
    if (!SqlConnection::isOpen(name) || openedGeneration.value(name, -1) != generation) {
        const Result opened = SqlConnection::open(name, connectionString());
        if (error)
            *error = opened;
        if (!opened)
            return {};
        openedGeneration.insert(name, generation);
    } else if (error) {
        *error = Result::success();
    }
    return SqlConnection::database(name);
}

void WorkerConnection::closeInCurrentThread() const
{
    const QString name = threadConnectionName();
    openedGeneration.remove(name);
    SqlConnection::close(name);
}
