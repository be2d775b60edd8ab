/*
 * Runs a derived window's batch of jobs on a SenderThread worker and shows its progress. The first
 * showEvent starts the batch; the worker's events then call takeNextJob, showProgress, showResult
 * and afterResult on this window's thread. Display changes are kept in optional fields and the
 * m_rows map and flushed together by showNow after a short single-shot timer. Work passed to
 * afterResult may be deferred by one queued call and runs inside statement and schema scopes held
 * in m_kept; endBatchWork runs any pending work and drops m_kept. Closing only requests a stop,
 * and the window deletes itself once the worker has ended.
 */
#include "common/SenderWindow.h"

#include "platform/SenderThread.h"

#include "data/DatabaseFiles.h"
#include "data/ResourceData.h"
#include "platform/ColumnValues.h"
#include "platform/StatementCache.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>
#include <utility>

namespace {

// Column indices of lvwStatus.
enum StatusColumn { TaskColumn = 0, StateColumn = 1, ResultColumn = 2 };

const QString CancelText = QStringLiteral("取消(&C)");
const QString CloseText = QStringLiteral("关闭(&C)");
// "<&<" shows while the list is expanded; btnDetailsClick reads the button text to tell which
// state it is in.
const QString HideListText = QStringLiteral("<&<");
const QString ShowListText = QStringLiteral(">&>");

constexpr int WindowWidth = 480;
// Redrawing the rows, the bar and the label for every step of a transfer would
// cost more than the transfer itself.
constexpr int ShowIntervalMilliseconds = 40;

} // namespace

SenderWindow::SenderWindow(const QString &name, const QString &caption, bool withStatusLabel,
                           QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(name);
    setWindowTitle(caption);

    lblPrompt = new QLabel(this);
    lblPrompt->setObjectName(QStringLiteral("lblPrompt"));
    lblPrompt->setWordWrap(true);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    // A long address has nowhere to wrap: the labels take the window's width, never set it.
    for (QLabel *label : {lblPrompt, lblStatus})
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblStatus->setVisible(withStatusLabel);
    pbrSend = new QProgressBar(this);
    pbrSend->setObjectName(QStringLiteral("pbrSend"));
    // The same 0 to 100 range that showProgress clamps to.
    pbrSend->setRange(0, 100);
    pbrSend->setValue(0);
    btnCancel = new QPushButton(CancelText, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnDetails = new QPushButton(HideListText, this);
    btnDetails->setObjectName(QStringLiteral("btnDetails"));
    lvwStatus = new QTreeWidget(this);
    lvwStatus->setObjectName(QStringLiteral("lvwStatus"));
    lvwStatus->setRootIsDecorated(false);
    // One line per row: no row is measured when its state changes.
    lvwStatus->setUniformRowHeights(true);
    lvwStatus->setHeaderLabels(
        {QStringLiteral("任务"), QStringLiteral("状态"), QStringLiteral("结果描述")});
    lvwStatus->header()->resizeSection(TaskColumn, 260);
    lvwStatus->header()->resizeSection(StateColumn, 70);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnDetails);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(lblStatus);
    layout->addWidget(pbrSend);
    layout->addLayout(buttons);
    layout->addWidget(lvwStatus, 1);

    resize(WindowWidth, ExpandedHeight);
    // The height is fixed; only the width can be changed, and btnDetailsClick switches between the
    // two heights.
    setFixedHeight(ExpandedHeight);

    m_showTimer = new QTimer(this);
    // Single-shot and started only when idle, so the first kept change is shown at most 40 ms
    // later, and later changes join it without postponing it.
    m_showTimer->setSingleShot(true);
    m_showTimer->setInterval(ShowIntervalMilliseconds);
    connect(m_showTimer, &QTimer::timeout, this, &SenderWindow::showNow);

    connect(btnCancel, &QPushButton::clicked, this, &SenderWindow::btnCancelClick);
    connect(btnDetails, &QPushButton::clicked, this, &SenderWindow::btnDetailsClick);
    // On exit the worker is stopped and joined before the application's objects go.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SenderWindow::stopWorker);
    // A restore or a data-source switch stops the batch before the data goes.
    m_connectionUserKey = ConnectionUsers::add({[this] { stopWorker(); }, {}});
}

struct SenderWindow::KeptForBatch
{
    // The schema cache lives from startBatch until endBatchWork, so every afterResult work in the
    // batch shares it.
    ColumnValues::KeptSchema schema;
};

SenderWindow::~SenderWindow()
{
    ConnectionUsers::remove(m_connectionUserKey);
    // Joins the worker and runs pending work before the members it reports to are destroyed.
    stopWorker();
}

QSqlDatabase SenderWindow::mainConnection()
{
    // Without the side-database module this returns a default, invalid QSqlDatabase.
    return DataModuleResourceData ? DataModuleResourceData->ADOConnection_Main.database()
                                  : QSqlDatabase();
}

void SenderWindow::stopWorker()
{
    if (m_worker)
        m_worker->stop();
    // Before the caller lets go of the data: a job reported is recorded.
    endBatchWork();
}

bool SenderWindow::isWorkerRunning() const
{
    return m_worker && m_worker->isRunning();
}

void SenderWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show starts the batch; showing the window again does not restart it.
    if (!m_started) {
        m_started = true;
        startBatch();
    }
}

void SenderWindow::startBatch()
{
    lvwStatus->clear();
    // Row index equals job index, which setRowState and showNow rely on through topLevelItem.
    for (int job = 0; job < jobCount(); ++job)
        lvwStatus->addTopLevelItem(new QTreeWidgetItem({taskText(job), QString(), QString()}));
    m_nextJob = 0;
    if (jobCount() > 0)
        showJobUnderWay(0);
    // The first job's prompt and state appear at once, before the worker starts.
    showNow();
    // Created before the worker starts, so the first afterResult work already has its scopes.
    m_kept = std::make_unique<KeptForBatch>();
    m_worker = createWorker();
    // finished is emitted on the worker's thread, so with the default connection batchEnded runs
    // queued on this window's thread.
    connect(m_worker.get(), &QThread::finished, this, &SenderWindow::batchEnded);
    m_worker->start();
}

void SenderWindow::showJobUnderWay(int job)
{
    setPrompt(promptText(job));
    setRowState(job, QStringLiteral("正在执行"));
    // An empty string, not nullopt, so the next showing clears the previous job's status text.
    m_status = QString();
    setProgressValue(0);
}

int SenderWindow::takeNextJob()
{
    // Once all are handed out m_nextJob stays at jobCount: with 3 jobs the calls return 0, 1, 2,
    // then -1, and currentJob stays 2.
    if (m_nextJob >= jobCount())
        return -1;
    return m_nextJob++;
}

void SenderWindow::showProgress(int position, const QString &text)
{
    // Out-of-range steps are clamped: 130 shows 100, -5 shows 0.
    m_value = qBound(0, position, 100);
    m_status = text;
    showSoon();
}

void SenderWindow::setProgressValue(int value)
{
    m_value = value;
    showSoon();
}

void SenderWindow::setPrompt(const QString &text)
{
    m_prompt = text;
    showSoon();
}

void SenderWindow::setRowState(int row, const QString &state, const QString &result)
{
    // Several changes to one row before a showing collapse into the last state; an empty result
    // keeps the result already kept.
    RowChange &change = m_rows[row];
    change.state = state;
    if (!result.isEmpty())
        change.result = result;
    showSoon();
}

void SenderWindow::showSoon()
{
    if (!m_showTimer->isActive())
        m_showTimer->start();
}

void SenderWindow::showNow()
{
    // Stopping the timer keeps a direct call from being followed by a redundant timed showing.
    m_showTimer->stop();
    // Exchanging back to nullopt keeps an unchanged label from being set again.
    if (m_prompt)
        lblPrompt->setText(*std::exchange(m_prompt, std::nullopt));
    for (auto change = m_rows.cbegin(); change != m_rows.cend(); ++change) {
        QTreeWidgetItem *row = lvwStatus->topLevelItem(change.key());
        if (!row)
            continue;
        row->setText(StateColumn, change->state);
        if (!change->result.isEmpty()) {
            row->setText(ResultColumn, change->result);
            // The column is narrow; the server's words must stay readable.
            row->setToolTip(ResultColumn, change->result);
        }
    }
    m_rows.clear();
    // The bar is touched only when the kept value differs from the shown one.
    if (m_value && *m_value != pbrSend->value()) {
        // QProgressBar::setValue() alone repaints at once at either end of its
        // range; the bar is painted with the rest of the window instead.
        pbrSend->setUpdatesEnabled(false);
        pbrSend->setValue(*m_value);
        pbrSend->setUpdatesEnabled(true);
    }
    m_value.reset();
    if (m_status)
        lblStatus->setText(*std::exchange(m_status, std::nullopt));
}

void SenderWindow::showResult(bool failed, const QString &text)
{
    const int job = currentJob();
    // Guards a result arriving before the first job (-1) or after the last.
    if (job < 0 || job >= jobCount())
        return;
    setRowState(job, failed ? QStringLiteral("失败") : QStringLiteral("成功"),
                failed ? text : QString());
    // The last job's result is shown at once, and the button becomes "关闭(&C)".
    if (job + 1 >= jobCount()) {
        showNow();
        btnCancel->setText(CloseText);
    } else if (!m_worker->isStopRequested()) {
        showJobUnderWay(job + 1);
    }
}

void SenderWindow::afterResult(std::function<void()> work)
{
    // The previous job's deferred work runs first, so works keep their order and at most one
    // waits.
    runAfterResult();
    // With 3 jobs, job 1's result finds 2 < 3 and defers the work; job 2's finds 3 < 3 false and
    // runs it at once.
    const bool nextJobFollows =
        currentJob() + 1 < jobCount() && m_worker && !m_worker->isStopRequested();
    if (!nextJobFollows) {
        runKept(work);
        return;
    }
    m_afterResult = std::move(work);
    QMetaObject::invokeMethod(this, &SenderWindow::runAfterResult, Qt::QueuedConnection);
}

void SenderWindow::runAfterResult()
{
    // Emptying m_afterResult makes each work run once, whether the queued call or endBatchWork
    // reaches it first.
    if (const std::function<void()> work = std::exchange(m_afterResult, {}))
        runKept(work);
}

void SenderWindow::runKept(const std::function<void()> &work)
{
    std::optional<StatementCache::Scope> statements;
    std::optional<ColumnValues::SchemaCacheScope> schema;
    // After endBatchWork has dropped m_kept, work runs without the batch's scopes; the scopes end
    // after work, schema first.
    if (m_kept) {
        statements.emplace();
        schema.emplace(m_kept->schema);
    }
    work();
}

void SenderWindow::endBatchWork()
{
    // Pending work runs while its kept schema still exists.
    runAfterResult();
    m_kept.reset();
}

void SenderWindow::batchEnded()
{
    endBatchWork();
    showNow();
    btnCancel->setText(CloseText);
    // The window was closed while the worker ran; now it can go.
    if (m_closed)
        deleteLater();
}

void SenderWindow::btnCancelClick()
{
    close();
}

void SenderWindow::closeEvent(QCloseEvent *event)
{
    // The window always hides on close, even while the worker still runs.
    event->accept();
    // A second close changes nothing.
    if (m_closed)
        return;
    m_closed = true;
    if (m_worker)
        m_worker->requestStop();
    // A running worker still reports its job: the window goes when the worker has ended.
    if (!isWorkerRunning())
        deleteLater();
}

void SenderWindow::btnDetailsClick()
{
    const bool expanded = btnDetails->text() == HideListText;
    lvwStatus->setVisible(!expanded);
    btnDetails->setText(expanded ? ShowListText : HideListText);
    // The window shrinks when the list is hidden and grows back when it is shown.
    setFixedHeight(expanded ? CollapsedHeight : ExpandedHeight);
}
