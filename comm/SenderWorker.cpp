#include "comm/SenderWorker.h"

#include <memory>

SenderWorker::SenderWorker(QObject *window, const StepTexts &texts, QObject *parent)
    : SenderThread(window, parent)
    , m_texts(texts)
{}

bool SenderWorker::canRun() const
{
    return bool(OnResult);
}

void SenderWorker::progress(int position, const QString &text)
{
    if (position == m_shownPosition && text == m_shownText)
        return;
    m_shownPosition = position;
    m_shownText = text;
    // Progress only shows: the worker does not wait for it. It reaches the window
    // before the job's result, which is posted after it.
    notifyWindow([this, position, text] {
        if (OnProgress)
            OnProgress(position, text);
    });
}

void SenderWorker::run()
{
    if (!canRun())
        return;
    // Shared with the calls, not on this stack: a stop from inside a call (a data
    // switch while the window shows a result) ends run() while the call goes on.
    const auto taken = std::make_shared<bool>(false);
    if (!callWindow([this, taken] { *taken = !isStopRequested() && takeNextJob(); }))
        return;
    while (*taken) {
        m_shownPosition = -1;
        progress(20, m_texts.sending);
        const SendOutcome outcome = sendJob();
        // The last step, the outcome and the next job in one call: nothing happens
        // between them, and the window's work after the result overlaps the next send.
        *taken = false;
        const bool reported = callWindow([this, outcome, taken] {
            if (OnProgress)
                OnProgress(100, m_texts.sent);
            OnResult(!outcome.sent, outcome.text);
            *taken = !isStopRequested() && takeNextJob();
        });
        if (!reported)
            break;
    }
}
