#pragma once

#include "platform/CallAndWait.h"

#include <QThread>

#include <atomic>
#include <functional>

// The worker thread of a sender window: it reaches the window only through the
// stop-aware blocking call, and stops in two ways. requestStop() (the window's
// cancel) is read by the worker at its own safe points (between jobs, between
// pages) and lets the work under way end and be reported. stop() (exit, restore,
// data-source switch, the window's end) also ends the worker's waits on the
// window and any transfer that watches isInterruptionRequested(), then joins the
// thread: nothing more reaches the window, and the caller, being the window's
// thread, never deadlocks.
class SenderThread : public QThread
{
    Q_OBJECT
public:
    explicit SenderThread(QObject *window, QObject *parent = nullptr);
    // Stops and joins; a derived worker stops in its own destructor already, while
    // its members still live.
    ~SenderThread() override;

    void requestStop();
    bool isStopRequested() const;
    void stop();

protected:
    // Called by stop() on the stopping thread: ends a transfer under way.
    virtual void interruptJob() {}
    // Runs work on the window's thread and waits; false when it was abandoned by stop().
    bool callWindow(std::function<void()> work);
    // The same call in two steps (platform/CallAndWait.h): posted now, so that the
    // worker goes on with work of its own, and waited for with wait().
    PostedCall postWindow(std::function<void()> work);
    // Hands work to the window's thread without waiting: for what only shows, such
    // as progress. Work still queued when stop() ends the worker is dropped.
    void notifyWindow(std::function<void()> work);

private:
    QObject *m_window;
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_stopped{false};
};
