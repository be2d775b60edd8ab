#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

// The outcome of one job of a batch.
struct SendOutcome
{
    bool sent = false;
    QString text; // what the status list shows: the reason of a failure
};

// The batch worker of a sender window: it takes one job after the other from the
// window, sends it and reports the outcome. Its events (next job, progress,
// result) run on the window's thread through the stop-aware blocking call, the
// worker waiting for each; the window's controls, jobs and database are touched
// only there.
//
// Two ways to stop. requestStop() (the window's cancel) is read between jobs: the
// job under way runs to its end and is still reported. stop() (exit, restore,
// data-source switch) also ends the worker's waits on the window and any transfer
// that watches isInterruptionRequested(), then joins the thread: nothing more
// reaches the window, and the caller, being the window's thread, never deadlocks.
class SenderWorker : public QThread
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
    // Stops and joins; a derived worker stops in its own destructor already, while
    // its members still live.
    ~SenderWorker() override;

    // Set by the window before the worker starts; both run on the window's thread.
    std::function<void(int position, const QString &text)> OnProgress;
    // The outcome of the job handed out last.
    std::function<void(bool failed, const QString &text)> OnResult;

    void requestStop();
    bool isStopRequested() const;
    void stop();

protected:
    void run() final;

    // Takes the next job from the window through callWindow(); false when none is left.
    virtual bool takeNextJob() = 0;
    // Sends the job taken last; a job that cannot be sent fails with a reason.
    virtual SendOutcome sendJob() = 0;
    // False when the worker cannot run at all (its events are not set).
    virtual bool canRun() const;
    // Called by stop() on the stopping thread: ends a transfer under way.
    virtual void interruptJob() {}

    // Runs work on the window's thread and waits; false when it was abandoned by stop().
    bool callWindow(std::function<void()> work);
    // Reports a progress step; a step that shows what is already shown is not sent again.
    void progress(int position, const QString &text);

private:
    QObject *m_window;
    StepTexts m_texts;
    std::atomic<bool> m_stopRequested{false};
    int m_shownPosition = -1;
    QString m_shownText;
};
