#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The single running copy: a lock file named after the instance mutex in the
// user's runtime folder, held for the life of the process. The lock of a copy
// that died without releasing it is taken over.
class SingleInstance
{
public:
    static inline const QString MutexName =
        QStringLiteral("Mutex_Telmar_2004_Professional_Instance");

    SingleInstance();
    ~SingleInstance();

    // True when this process now holds the lock (or held it already).
    bool tryAcquire();
    static QString lockFilePath();

private:
    std::unique_ptr<QLockFile> m_lock;
};
