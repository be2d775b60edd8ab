/*
 * Base of the sender workers: it keeps the window that callWindow runs work on. stop() sets its
 * own flag, requests Qt's interruption, interrupts the job under way and then waits for the thread
 * to end.
 */
#include "SenderThread.h"

#include "platform/CallAndWait.h"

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
    return m_stopRequested || isInterruptionRequested();
}

void SenderThread::stop()
{
    requestStop();
    requestInterruption();
    interruptJob();
    wait();
}

bool SenderThread::callWindow(std::function<void()> work)
{
    return CallAndWait(m_window, std::move(work));
}
