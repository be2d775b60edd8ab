// 1,000 envelopes on 1 × 1 pages: the preview window's time to its first page
// drawn, and the print to PDF through the status window and its thread, from
// showing the window to the end of the print, against the bare work: the same
// texts (the receiver mark too) drawn at one fixed size by a QPrinter loop into
// a PDF, a page per envelope, with its page buffers kept as the print thread
// keeps them. Each round runs both. Target: the print within 2x of the bare loop.
// Prints the min and median of the rounds, their ratio and the peak resident
// memory.
// Run on demand: bench_printletter [--rounds=N] [envelopes]

#include "print/EnvelopePrinter.h"
#include "print/PageBufferReserve.h"
#include "print/PreviewPages.h"
#include "print/PrintLetterStatus.h"
#include "print/PrintPreview.h"

#include "BenchSupport.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

PrintLetterJob jobOf(int count)
{
    PrintLetterJob job;
    for (int i = 0; i < count; ++i) {
        TPrintLetterTaskItem item;
        item.Texts[plfReceiverPostalCode] =
            QStringLiteral("1000%1").arg(i % 100, 2, 10, QChar(u'0'));
        item.Texts[plfReceiverAddress] = QStringLiteral("北京市海淀区中关村大街%1号").arg(i + 1);
        item.Texts[plfReceiverCompany] = QStringLiteral("新星科技有限公司");
        item.Texts[plfReceiverDepartment] = QStringLiteral("销售部");
        item.Texts[plfReceiverNameTitle] = QStringLiteral("王小明%1").arg(i + 1);
        job << item;
    }
    return job;
}

// The job's receiver texts and the receiver mark at one size, a page each, the
// page buffers kept from page to page.
void drawBare(const PrintLetterJob &job, const QString &file)
{
    const PageBufferReserve pageBuffers;
    QPrinter page(QPrinter::HighResolution);
    page.setOutputFormat(QPrinter::PdfFormat);
    page.setOutputFileName(file);
    page.setFullPage(true);
    page.setPageSize(QPageSize(QSizeF(220, 110), QPageSize::Millimeter));
    QPainter painter(&page);
    painter.setFont(QFont(QStringLiteral("AR PL UKai CN"), 12));
    for (int i = 0; i < job.size(); ++i) {
        if (i > 0)
            page.newPage();
        int y = 400;
        for (int field = 0; field < PrintLetterReceiverCount; ++field, y += 300)
            painter.drawText(400, y, job.at(i).Texts[size_t(field)]);
        painter.drawText(2000, y - 300, QStringLiteral("（收）"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenUnlessChosen();
    QApplication app(argc, argv);
    const BenchArguments arguments(argc, argv);
    const int envelopes = arguments.number(0, 1000);
    const int rounds = arguments.rounds(3);

    TestInstallation installation;
    if (!openInstallation(installation))
        return 1;
    QSqlQuery(installation.dataModule()->ADOConnection1())
        .exec(QStringLiteral("UPDATE PrintLetterSettings SET XCountPerPage = 1, YCountPerPage = 1 "
                             "WHERE ID = 1"));
    const PrintLetterJob job = jobOf(envelopes);
    QTemporaryDir output;

    QElapsedTimer timer;
    timer.start();
    {
        TfrmPrintPreview preview;
        preview.resize(1000, 800);
        preview.SetJob(job);
        preview.show();
        const qint64 firstPage = timer.elapsed();
        std::printf("preview: %d pages, first page drawn after %lld ms\n",
                    preview.Pages()->pageCount(), firstPage);
    }

    QPrinter *printer = EnvelopePrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(output.filePath(QStringLiteral("print.pdf")));
    QList<double> printed, bare;
    for (int round = 0; round < rounds; ++round) {
        timer.restart();
        TfrmPrintLetterStatus *window = ShowPrintLetterStatus(job);
        QSignalSpy ended(window, &TfrmPrintLetterStatus::PrintEnded);
        ended.wait(600000);
        printed << timer.nsecsElapsed() / 1e6;
        delete window;

        // The same texts at one size, without fitting, notifications or a thread.
        timer.restart();
        drawBare(job, output.filePath(QStringLiteral("bare.pdf")));
        bare << timer.nsecsElapsed() / 1e6;
    }
    std::printf("print to PDF, %d envelopes\n", envelopes);
    printTimings("bare: QPrinter loop, buffers kept", bare);
    printTimings("status window and thread", printed);
    printRatio(printed, bare);
    std::printf("peak resident memory: %ld KiB\n", peakKiB());
    return 0;
}
