/*
 * Holds the worker's stop flags and its three routes to the window's thread. stop() sets both
 * flags and Qt's interruption, ends a transfer through interruptJob(), and then joins, so any
 * notifyWindow() work that runs afterwards finds m_stopped set.
 */
#include "platform/SenderThread.h"

#include "platform/CallAndWait.h"

#include <QPointer>

SenderThread::SenderThread(QObject *window, QObject *parent)
    : QThread(parent)
    , m_window(window)
{}

SenderThread::~SenderThread()
{
    stop();
}

void SenderThread::requestStop()
{
    m_stopRequested = true;
}

bool SenderThread::isStopRequested() const
{
    // Either flag counts, so a worker loop that checks this also ends after stop(), which sets
    // both.
    return m_stopRequested || isInterruptionRequested();
}

void SenderThread::stop()
{
    m_stopped = true;
    requestStop();
    requestInterruption();
    interruptJob();
    wait();
}

bool SenderThread::callWindow(std::function<void()> work)
{
    return CallAndWait(m_window, std::move(work));
}

PostedCall SenderThread::postWindow(std::function<void()> work)
{
    return PostedCall(m_window, std::move(work));
}

void SenderThread::notifyWindow(std::function<void()> work)
{
    // Runs on the window's thread, as stop() does: a stopped worker's notice is dropped.
    PostedCall(m_window, [self = QPointer<SenderThread>(this), work = std::move(work)] {
        if (self && !self->m_stopped)
            work();
    });
}
