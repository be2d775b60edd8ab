#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QWidget>

#include <QMap>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;
class SenderThread;

// The window of a sender: a batch of jobs sent one after the other by a worker,
// with a prompt naming the job under way, a progress bar (0 to 100), the status
// list (one row per job: task, state, result) and the cancel button, which
// becomes "关闭(&C)" when the batch has ended. The opener fills the derived
// window's job list and shows it: showing starts the batch.
//
// Cancel or close asks the worker to stop before its next job and closes the
// window at once, but the window lives on, hidden, until the worker has ended,
// so the job under way is still reported and recorded; then it deletes itself.
// Exit, restore and data-source switch stop the worker at once and join it.
class SenderWindow : public QWidget
{
    Q_OBJECT
public:
    ~SenderWindow() override;

    static constexpr int ExpandedHeight = 342;
    static constexpr int CollapsedHeight = 146;

    // Stops the worker now (its waits on this window end too) and joins it.
    void stopWorker();
    bool isWorkerRunning() const;
    // Closed: the window may still report its job under way, but no longer counts
    // as its channel's window (its TWindowRef reads null).
    bool isRetired() const { return m_closed; }

    QLabel *lblPrompt;
    QLabel *lblStatus; // hidden in windows without a status label
    QProgressBar *pbrSend;
    QPushButton *btnCancel;
    QPushButton *btnDetails;
    QTreeWidget *lvwStatus;

protected:
    SenderWindow(const QString &name, const QString &caption, bool withStatusLabel,
                 QWidget *parent = nullptr);

    virtual int jobCount() const = 0;
    // The status list's task text of a job, and the prompt while it is sent.
    virtual QString taskText(int job) const = 0;
    virtual QString promptText(int job) const = 0;
    // The worker of the batch with its events set to this window.
    virtual std::unique_ptr<SenderThread> createWorker() = 0;

    // Sets a sender's worker to this window, alike for every sender: the worker's
    // next job is the one takeNextJob() hands out, filled by fill(index, job); its
    // steps show; each outcome is kept on its item of jobs (Sent, and Result for a
    // failure), a job that went is recorded by recordSent(), and its row shows it.
    template <class Worker, class Item, class Fill>
    void wireWorker(Worker &worker, QList<Item> &jobs, Fill fill, std::function<void()> recordSent)
    {
        worker.OnNextJob = [this, fill](auto &job) {
            const int index = takeNextJob();
            if (index < 0)
                return false;
            fill(index, job);
            return true;
        };
        worker.OnProgress = [this](int position, const QString &text) {
            showProgress(position, text);
        };
        worker.OnResult = [this, &jobs, recordSent](bool failed, const QString &text) {
            Item &item = jobs[currentJob()];
            item.Sent = !failed;
            item.Result = failed ? text : QString();
            if (!failed)
                recordSent();
            showResult(failed, text);
        };
    }

    // The connection on which a sender reads its account and records what went:
    // the side-database module's main connection; invalid without that module.
    static QSqlDatabase mainConnection();

    // For the events of the derived window, on its thread.
    // The index of the next job, advanced; -1 when every job has been handed out.
    int takeNextJob();
    // The job handed out last; -1 before the first.
    int currentJob() const { return m_nextJob - 1; }
    // Rows, prompt and progress change faster than anyone reads them: each change
    // is kept and shown with the others a few times a second, so that a worker's
    // call to the window never waits for a painting; the window itself always
    // paints. The end of a batch is shown at once.
    void showProgress(int position, const QString &text);
    // The outcome of the job handed out last: its row, then the next job's prompt
    // or, after the last job, "关闭(&C)".
    void showResult(bool failed, const QString &text);
    // Work that follows a job's result but need not hold up the worker, such as
    // recording a sent job. When the worker goes on with a next job, the work runs
    // just after the result's event, while that job is sent; else at once. Either
    // way it runs before the next result and before the worker is stopped or ends.
    // It runs as a run of writes (platform/StatementCache.h), its statements kept by
    // their connection, and the schema it looks up is kept for the batch
    // (platform/ColumnValues.h) until the worker ends.
    void afterResult(std::function<void()> work);
    // Kept like a progress step: the bar's value, the prompt, a row's state and
    // its result (a result also becomes the row's tool tip; none keeps the shown one).
    void setProgressValue(int value);
    void setPrompt(const QString &text);
    void setRowState(int row, const QString &state, const QString &result = {});
    // Shows what is kept now: at the end of a batch.
    void showNow();

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void startBatch();
    void batchEnded();
    void showJobUnderWay(int job);
    void showSoon();
    void runAfterResult();
    void runKept(const std::function<void()> &work);
    void endBatchWork();
    void btnCancelClick();
    void btnDetailsClick();

    std::unique_ptr<SenderThread> m_worker;
    int m_nextJob = 0;
    bool m_started = false;
    bool m_closed = false;
    int m_connectionUserKey = 0;
    // What is kept for the next showing.
    struct RowChange
    {
        QString state;
        QString result;
    };
    QTimer *m_showTimer;
    std::optional<QString> m_prompt;
    std::optional<int> m_value;
    std::optional<QString> m_status;
    QMap<int, RowChange> m_rows;
    std::function<void()> m_afterResult;
    struct KeptForBatch;
    std::unique_ptr<KeptForBatch> m_kept;
};
