#include "SenderWorker.h"

#include "platform/CallAndWait.h"

SenderWorker::SenderWorker(QObject *window, const StepTexts &texts, QObject *parent)
    : QThread(parent)
    , m_window(window)
    , m_texts(texts)
{}

SenderWorker::~SenderWorker()
{
    stop();
}

void SenderWorker::requestStop()
{
    m_stopRequested = true;
}

bool SenderWorker::isStopRequested() const
{
    return m_stopRequested || isInterruptionRequested();
}

void SenderWorker::stop()
{
    requestStop();
    requestInterruption();
    interruptJob();
    wait();
}

bool SenderWorker::canRun() const
{
    return bool(OnResult);
}

bool SenderWorker::callWindow(std::function<void()> work)
{
    return CallAndWait(m_window, std::move(work));
}

void SenderWorker::progress(int position, const QString &text)
{
    if (position == m_shownPosition && text == m_shownText)
        return;
    m_shownPosition = position;
    m_shownText = text;
    callWindow([this, position, text] {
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
