#pragma once

#include "platform/Result.h"

#include <QMutex>
#include <QSqlDatabase>
#include <QString>

#include <atomic>

// A connection reserved for one kind of worker thread. The data module sets its
// connection text; each thread opens its own connection from it, and reopens it
// when the text changed since (restore, data-source switch).
class WorkerConnection
{
public:
    explicit WorkerConnection(const QString &name)
        : m_name(name)
    {}

    const QString &name() const { return m_name; }
    void setConnectionString(const QString &text);
    QString connectionString() const;

    // Opens and closes a connection on the calling thread to prove the text works.
    Result probe() const;
    // The calling thread's connection, opened or reopened as needed.
    QSqlDatabase database(Result *error = nullptr) const;
    void closeInCurrentThread() const;

private:
    QString threadConnectionName() const;

    QString m_name;
    mutable QMutex m_mutex;
    QString m_text;
    std::atomic<int> m_generation{0};
};
