#include "print/PrintLetterThread.h"

#include "print/PageBufferReserve.h"
#include "print/PrintCommon.h"

#include <QMutex>
#include <QPainter>
#include <QPrinter>

namespace {

QMutex &printerInUse()
{
    static QMutex mutex;
    return mutex;
}

constexpr int PrinterPollMilliseconds = 50;

} // namespace

TPrintLetterThread::TPrintLetterThread(QObject *window, const PrintLetterJob &job,
                                       std::unique_ptr<QPrinter> printer,
                                       SettingsLoader loadSettings, QObject *parent)
    : SenderThread(window, parent)
    , m_job(job)
    , m_printer(std::move(printer))
    , m_loadSettings(std::move(loadSettings))
{}

TPrintLetterThread::~TPrintLetterThread()
{
    stop();
}

// Waits for an earlier print to end; false when this one is stopped meanwhile.
bool TPrintLetterThread::waitForPrinter()
{
    while (!printerInUse().tryLock(PrinterPollMilliseconds)) {
        if (isStopRequested())
            return false;
    }
    return true;
}

void TPrintLetterThread::run()
{
    EnvelopeLayout layout;
    Result loaded = Result::failure(QStringLiteral("无法读取信封设置。"));
    // The settings are read through the window's thread, whose connection they
    // need, while this one takes the memory of the page buffers (which faults
    // in page by page) and the window paints its first rows.
    PostedCall loading = postWindow([&] {
        if (m_loadSettings)
            loaded = m_loadSettings(&layout);
    });
    const PageBufferReserve pageBuffers;
    if (!loading.wait())
        return;
    if (!loaded) {
        callWindow([&] {
            if (OnJobFailed)
                OnJobFailed(loaded.error());
        });
        return;
    }
    if (!waitForPrinter())
        return;
    const Result printed = printJob(layout);
    printerInUse().unlock();
    const bool stopped = isStopRequested();
    callWindow([&] {
        if (!printed) {
            if (OnJobFailed)
                OnJobFailed(printed.error());
        } else if (!stopped && OnJobDone) {
            OnJobDone();
        }
    });
}

Result TPrintLetterThread::printJob(const EnvelopeLayout &layout)
{
    if (!m_printer)
        return Result::failure(QStringLiteral("没有可用的打印机。"));
    SetupEnvelopePrinter(m_printer.get(), layout);
    QPainter painter;
    if (!painter.begin(m_printer.get()))
        return Result::failure(QStringLiteral("打印机无法开始打印，请检查打印设置。"));
    EnvelopeTextFitter fitter;
    const int perPage = EnvelopesPerPage(layout);
    const int pages = EnvelopePageCount(layout, int(m_job.size()));
    for (int page = 0; page < pages && !isStopRequested(); ++page) {
        const int start = page * perPage;
        const int end = qMin(start + perPage, int(m_job.size()));
        // The page's envelopes in one call to the window, not one call each. The
        // window counts them while the printer ends the page before and the
        // page's texts are fitted (nothing is drawn), and has counted them before
        // the page is drawn.
        PostedCall counted = postWindow([this, count = end - start] {
            for (int envelope = 0; envelope < count && OnEnvelopePrinted; ++envelope)
                OnEnvelopePrinted();
        });
        const bool begun = page == 0 || m_printer->newPage();
        if (begun)
            fitter.fitPage(&painter, layout, m_job, start);
        counted.wait();
        if (!begun) {
            painter.end();
            return Result::failure(QStringLiteral("打印机无法开始新的一页。"));
        }
        if (OnPageDrawing)
            OnPageDrawing(page);
        DrawEnvelopePage(&painter, layout, m_job, start, PrintablePageTarget(*m_printer), &fitter);
    }
    if (!painter.end())
        return Result::failure(QStringLiteral("打印机无法完成打印。"));
    return Result::success();
}
