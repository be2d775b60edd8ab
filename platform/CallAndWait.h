#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Runs work on the thread of context and waits until it has run: a worker's one
// way into the user-interface thread. The wait ends early when the calling
// thread is asked to stop (QThread::requestInterruption): work that has not
// started then never runs, and the result is false. So whoever stops and joins
// the worker from the user-interface thread never deadlocks on such a call.
// Called on context's own thread, work runs at once; without a context it never runs.
bool CallAndWait(QObject *context, std::function<void()> work);

// The same call in two steps: posted now, waited for later, so that the worker
// goes on with work of its own while the context's thread runs it. wait() is the
// wait of CallAndWait, with its stop and its result; work not waited for still
// runs, unless its context is gone by then.
class PostedCall
{
public:
    PostedCall(QObject *context, std::function<void()> work);
    bool wait();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
