#include "comm/SenderWorker.h"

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
    while (!isStopRequested()) {
        if (!takeNextJob())
            break;
        m_shownPosition = -1;
        progress(20, m_texts.sending);
        const SendOutcome outcome = sendJob();
        // The last step and the outcome in one call: nothing happens between them.
        const bool reported = callWindow([this, &outcome] {
            if (OnProgress)
                OnProgress(100, m_texts.sent);
            OnResult(!outcome.sent, outcome.text);
        });
        if (!reported)
            break;
    }
}
