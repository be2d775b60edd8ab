#pragma once

#include "activities/DoingActionDrain.h"
#include "platform/Result.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

// The window side of one drain: the sender windows it creates, fills, shows and
// frees. Every step runs on the user-interface thread while the drain waits.
class TAutoexecuteWindows
{
public:
    virtual ~TAutoexecuteWindows() = default;

    // Creates one short-message and one e-mail sender window, each reading its
    // settings; gives the addresses they read for the reminders to the user.
    virtual void CreateSenderWindows(TReminderAddresses *user) = 0;
    // Hands the jobs to the windows and shows each window that got jobs, which
    // starts its sending.
    virtual void ShowSenderWindows(const QList<TAutoexecuteJob> &jobs) = 0;
    // Closes and frees the windows without jobs: the short-message window first.
    virtual void FreeIdleSenderWindows() = 0;
};

// One drain of DoingAction into the sender windows, on a worker thread of lowest
// priority and its own connection of cnnAutoexecuteThread. The window steps go
// through the stop-aware blocking call, so stopping the drain never deadlocks.
// Its end lowers AutoexecuteThreadCount, however it ends.
class TAutoexecuteThread : public QThread
{
    Q_OBJECT
public:
    // mainConnectionOpen: the main connection was open when the drain was
    // started (closed during a restore or a data-source switch: it does nothing).
    TAutoexecuteThread(std::unique_ptr<TAutoexecuteWindows> windows, QObject *userInterface,
                       bool mainConnectionOpen, QObject *parent = nullptr);
    ~TAutoexecuteThread() override;

    TAutoexecuteWindows &windows() { return *m_windows; }
    // The outcome of the drain, read after it finished.
    const Result &result() const { return m_result; }

protected:
    void run() override;

private:
    bool onUserInterface(std::function<void()> work);

    std::unique_ptr<TAutoexecuteWindows> m_windows;
    QObject *m_userInterface;
    bool m_mainConnectionOpen;
    Result m_result = Result::success();
};

// Starts the drains and stops them. A drain starts only while
// AutoexecuteThreadCount is below 1; exit, restore and data-source switch stop
// the drain under way and join it (the runner is registered with ConnectionUsers).
class TAutoexecuteRunner
{
public:
    using WindowsFactory = std::function<std::unique_ptr<TAutoexecuteWindows>()>;

    // userInterface: the object on whose thread the window steps run.
    TAutoexecuteRunner(WindowsFactory makeWindows, QObject *userInterface);
    ~TAutoexecuteRunner();
    TAutoexecuteRunner(const TAutoexecuteRunner &) = delete;
    TAutoexecuteRunner &operator=(const TAutoexecuteRunner &) = delete;

    // From any thread (the check pass's end): while AutoexecuteThreadCount is
    // below 1, raises it and starts one drain at the lowest priority.
    void start(bool mainConnectionOpen);
    // On the user-interface thread: stops every drain, joins it and frees the
    // windows it left without jobs.
    void stop();

private:
    WindowsFactory m_makeWindows;
    QObject *m_userInterface;
    QMutex m_mutex;
    std::vector<std::unique_ptr<TAutoexecuteThread>> m_threads;
    int m_connectionUserKey = -1;
};
