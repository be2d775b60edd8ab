#include "CallAndWait.h"

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <memory>

namespace {

struct CallState
{
    QMutex mutex;
    QWaitCondition finished;
    bool done = false;
    bool abandoned = false;
};

constexpr int StopCheckMilliseconds = 20;

} // namespace

bool CallAndWait(QObject *context, std::function<void()> work)
{
    // Without its context the work has no thread to run on: never on the caller's,
    // which is a worker that must not touch windows.
    if (!context)
        return false;
    QThread *caller = QThread::currentThread();
    if (context->thread() == caller) {
        work();
        return true;
    }
    auto state = std::make_shared<CallState>();
    QMetaObject::invokeMethod(
        context,
        [state, work = std::move(work)] {
            {
                QMutexLocker lock(&state->mutex);
                if (state->abandoned)
                    return;
            }
            work();
            QMutexLocker lock(&state->mutex);
            state->done = true;
            state->finished.wakeAll();
        },
        Qt::QueuedConnection);

    QMutexLocker lock(&state->mutex);
    while (!state->done) {
        if (caller->isInterruptionRequested()) {
            state->abandoned = true;
            return false;
        }
        state->finished.wait(&state->mutex, StopCheckMilliseconds);
    }
    return true;
}
