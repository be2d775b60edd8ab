/*
 * Drives the status window of one envelope print. SetJob stores the job and sizes the progress bar
 * in envelopes. createWorker builds the print thread and wires its callbacks, which advance
 * m_printed, mark rows and update the prompt. The print ends in jobDone or jobFailed, both of
 * which turn Cancel into Close. ShowPrintLetterStatus makes a new parentless window for each job
 * and tracks it in frmPrintLetterStatus.
 */
#include "print/PrintLetterStatus.h"

#include "print/EnvelopePrinter.h"

#include "data/DataModule.h"

#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>

namespace {

// Fails with a message when there is no database module; otherwise it reads through that module's
// main connection.
Result loadMainSettings(EnvelopeLayout *layout)
{
    if (!dmeDatabase)
        return Result::failure(QStringLiteral("数据库没有连接，无法读取信封设置。"));
    return LoadPrintLetterSettings(dmeDatabase->ADOConnection1(), layout);
}

} // namespace

TfrmPrintLetterStatus::TfrmPrintLetterStatus(QWidget *parent)
    : SenderWindow(QStringLiteral("frmPrintLetterStatus"), QStringLiteral("打印信封 ......"), false,
                   parent)
    , LoadSettings(loadMainSettings)
{
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint);
}

TfrmPrintLetterStatus::~TfrmPrintLetterStatus()
{
    // The thread reports to this window: it ends before the window's members go.
    stopWorker();
}

void TfrmPrintLetterStatus::SetJob(const PrintLetterJob &job)
{
    m_job = job;
    m_printed = 0;
    // The maximum is at least 1, so an empty job still gets a finite range rather than Qt's busy
    // indicator.
    pbrSend->setRange(0, qMax(1, int(m_job.size())));
    pbrSend->setValue(0);
}

QString TfrmPrintLetterStatus::taskText(int job) const
{
    const TPrintLetterTaskItem &item = m_job.at(job);
    return QStringLiteral("打印信封为 ") + item.Texts[plfReceiverNameTitle] +
           QStringLiteral("（地址：") + item.Texts[plfReceiverAddress] + QStringLiteral("）");
}

QString TfrmPrintLetterStatus::promptText(int job) const
{
    return QStringLiteral("正在打印第 %1/%2 个信封，请稍候 ......").arg(job + 1).arg(m_job.size());
}

std::unique_ptr<SenderThread> TfrmPrintLetterStatus::createWorker()
{
    auto thread =
        std::make_unique<TPrintLetterThread>(this, m_job, EnvelopeJobPrinter(), LoadSettings);
    // The callbacks are set before the thread is handed back, and the thread's end is forwarded as
    // PrintEnded.
    thread->OnEnvelopePrinted = [this] { envelopePrinted(); };
    thread->OnJobDone = [this] { jobDone(); };
    thread->OnJobFailed = [this](const QString &error) { jobFailed(error); };
    thread->OnPageDrawing = OnPageDrawing;
    connect(thread.get(), &QThread::finished, this, &TfrmPrintLetterStatus::PrintEnded);
    return thread;
}

// With three envelopes, the first report marks row 0 done, sets the progress to 1 and names
// envelope 2 of 3. The third report marks row 2 done and stops there, leaving the final prompt to
// jobDone.
void TfrmPrintLetterStatus::envelopePrinted()
{
    const int total = int(m_job.size());
    setRowState(m_printed, QStringLiteral("完成"));
    ++m_printed;
    setProgressValue(m_printed);
    if (m_printed < total) {
        setPrompt(promptText(m_printed));
        setRowState(m_printed, QStringLiteral("正在执行"));
    }
    emit EnvelopePrinted(m_printed);
}

void TfrmPrintLetterStatus::jobDone()
{
    const int total = int(m_job.size());
    setPrompt(QStringLiteral("完成打印第 %1/%2 个信封！").arg(total).arg(total));
    setRowState(total - 1, QStringLiteral("完成"));
    setProgressValue(pbrSend->maximum());
    showNow();
    btnCancel->setText(QStringLiteral("关闭(&C)"));
}

void TfrmPrintLetterStatus::jobFailed(const QString &error)
{
    // The envelope under way, or the last one when every page was sent.
    const int row = qMin(m_printed, int(m_job.size()) - 1);
    setRowState(row, QStringLiteral("失败"), error);
    setPrompt(QStringLiteral("打印信封失败：") + error);
    showNow();
    btnCancel->setText(QStringLiteral("关闭(&C)"));
}

TfrmPrintLetterStatus *ShowPrintLetterStatus(const PrintLetterJob &job)
{
    // An idle earlier window is closed, while one still printing is left open; the global then
    // points to the new window.
    if (frmPrintLetterStatus && !frmPrintLetterStatus->isWorkerRunning())
        frmPrintLetterStatus->close();
    auto *window = new TfrmPrintLetterStatus;
    window->SetJob(job);
    frmPrintLetterStatus = window;
    window->show();
    return window;
}
