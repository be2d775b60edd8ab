#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QTimer;
class TAutoexecuteRunner;
class TLurendThread;
class TWindowLurendEffects;

// The run's background work: the check pass (reminders, automatic actions) on a
// thread of its own every minute, and the drain of automatic sending it starts.
// It stops before the windows it reports to go, and while the data is replaced
// (a restore or a data-source switch stops it through ConnectionUsers).
class TBackgroundWork : public QObject
{
    Q_OBJECT
public:
    // usesClientData: true while the data in use is a registered client's; its
    // reminders and automatic actions belong to that machine, and no pass runs.
    TBackgroundWork(QObject *userInterface, std::function<bool()> usesClientData);
    ~TBackgroundWork() override;

    // Starts a pass unless one is running or the data is a client's.
    void checkNow();
    // Stops the timer, the pass and the drain it started, and waits for them to end.
    void stop();
    // Starts the timer again after a stop.
    void resume();

    // The pass's window side, for the panel and the pop-ups to hook into.
    TWindowLurendEffects &effects() { return *m_effects; }
    TLurendThread *lurendThread() const { return m_lurendThread.get(); }

private:
    void stopLurendThread();

    std::function<bool()> m_usesClientData;
    QTimer *tmrAutocheck = nullptr;
    std::unique_ptr<TWindowLurendEffects> m_effects;
    std::unique_ptr<TLurendThread> m_lurendThread;
    std::unique_ptr<TAutoexecuteRunner> m_autoexecute;
    int m_connectionUserKey = -1;
};
