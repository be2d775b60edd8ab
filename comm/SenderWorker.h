#pragma once

#include "platform/SenderThread.h"

#include <QString>

#include <functional>

// The outcome of one job of a batch.
struct SendOutcome
{
    bool sent = false;
    QString text; // what the status list shows: the reason of a failure
};

// The batch worker of a sender window: it takes one job after the other from the
// window, sends it and reports the outcome. Its events run on the window's
// thread: the next job and the result through the stop-aware blocking call, the
// worker waiting for each; progress steps posted without waiting, in order before
// the result. The window's controls, jobs and database are touched only there. A stop requested by
// the window's cancel is read between jobs: the job under way runs to its end and is still
// reported. A job's result and the next job are taken in one call, so that what
// the window does after a result (recording the job) can go on while the next
// job is sent.
class SenderWorker : public SenderThread
{
    Q_OBJECT
public:
    // Progress texts of the worker's own two steps: before and after sending a job.
    struct StepTexts
    {
        QString sending;
        QString sent;
    };

    SenderWorker(QObject *window, const StepTexts &texts, QObject *parent = nullptr);

    // Set by the window before the worker starts; both run on the window's thread.
    std::function<void(int position, const QString &text)> OnProgress;
    // The outcome of the job handed out last.
    std::function<void(bool failed, const QString &text)> OnResult;

protected:
    void run() final;

    // Runs on the window's thread, the worker waiting: takes the next job from the
    // window; false when none is left.
    virtual bool takeNextJob() = 0;
    // Sends the job taken last; a job that cannot be sent fails with a reason.
    virtual SendOutcome sendJob() = 0;
    // False when the worker cannot run at all (its events are not set).
    virtual bool canRun() const;
    // Reports a progress step; a step that shows what is already shown is not sent again.
    void progress(int position, const QString &text);

private:
    StepTexts m_texts;
    int m_shownPosition = -1;
    QString m_shownText;
};
