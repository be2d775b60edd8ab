/*
 * Posts work to the context's thread as a queued call. The posted lambda and the PostedCall share
 * one State, whose mutex guards done and abandoned, so the State outlives a caller that gave up
 * waiting.
 */
#include "platform/CallAndWait.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

namespace {

// The longest a waiter sleeps before it looks again for a stop request.
constexpr int StopCheckMilliseconds = 20;

} // namespace

struct PostedCall::State
{
    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
    bool abandoned = false;
};

PostedCall::PostedCall(QObject *context, std::function<void()> work)
{
    // Without its context the work has no thread to run on: never on the caller's,
    // which is a worker that must not touch windows.
    if (!context)
        return;
    m_state = std::make_shared<State>();
    if (context->thread() == QThread::currentThread()) {
        work();
        m_state->done = true;
        return;
    }
    QMetaObject::invokeMethod(
        context,
        [state = m_state, work = std::move(work)] {
            {
                QMutexLocker lock(&state->mutex);
                // Abandoned is checked only before work starts; work already running when the
                // waiter stops still finishes.
                if (state->abandoned)
                    return;
            }
            work();
            QMutexLocker lock(&state->mutex);
            state->done = true;
            state->finished.wakeAll();
        },
        Qt::QueuedConnection);
}

bool PostedCall::wait()
{
    if (!m_state)
        return false;
    QThread *caller = QThread::currentThread();
    QMutexLocker lock(&m_state->mutex);
    while (!m_state->done) {
        if (caller->isInterruptionRequested()) {
            m_state->abandoned = true;
            return false;
        }
        // A timed wait rather than an endless one, so a stop request is noticed within one check
        // interval.
        m_state->finished.wait(&m_state->mutex, StopCheckMilliseconds);
    }
    return true;
}

bool CallAndWait(QObject *context, std::function<void()> work)
{
    return PostedCall(context, std::move(work)).wait();
}
