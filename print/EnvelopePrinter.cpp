/*
 * Keeps one high-resolution printer for the whole run, set up through the print dialog, and copies
 * its choices into a fresh printer for each job, so each job owns its own printer.
 */
#include "print/EnvelopePrinter.h"

#include <QPrintDialog>
#include <QPrinter>

QPrinter *EnvelopePrinter()
{
    // A function-local static: made on the first call and shared by every later one.
    static QPrinter printer(QPrinter::HighResolution);
    return &printer;
}

bool RunEnvelopePrintSetup(QWidget *parent)
{
    QPrintDialog dialog(EnvelopePrinter(), parent);
    // The envelopes of a job print whole: no page ranges to choose.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<QPrinter> EnvelopeJobPrinter()
{
    const QPrinter *chosen = EnvelopePrinter();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(chosen->outputFormat());
    // A printer name applies only to native output; for PDF output the output file name sets where
    // the job goes.
    if (chosen->outputFormat() == QPrinter::NativeFormat)
        printer->setPrinterName(chosen->printerName());
    printer->setOutputFileName(chosen->outputFileName());
    printer->setCopyCount(chosen->copyCount());
    printer->setCollateCopies(chosen->collateCopies());
    printer->setDuplex(chosen->duplex());
    printer->setColorMode(chosen->colorMode());
    printer->setPageOrder(chosen->pageOrder());
    printer->setDocName(QStringLiteral("打印信封"));
    return printer;
}
