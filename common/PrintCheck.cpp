/*
 * Decides whether a print job can start and words the message when it cannot. CheckPrinter accepts
 * a valid system printer or a named output file. PrintNotStartedText returns CheckPrinter's
 * failure text when there is one; otherwise it blames the output file for PDF output and the
 * printer for anything else.
 */
#include "common/PrintCheck.h"

#include <QPrinter>
#include <QPrinterInfo>

Result CheckPrinter(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::NativeFormat) {
        if (printer.isValid())
            return Result::success();
        // An invalid system printer while other printers are installed means the chosen one is
        // missing. With none installed, the check falls through to the no-printer message.
        if (!QPrinterInfo::availablePrinterNames().isEmpty()) {
            return Result::failure(
                QStringLiteral("找不到打印机“%1”，无法打印。请检查打印设置后重试......")
                    .arg(printer.printerName()));
        }
    } else if (!printer.outputFileName().isEmpty()) {
        return Result::success();
    }
    // Without a system printer Qt falls back to a PDF file that nobody named.
    return Result::failure(
        QStringLiteral("系统中没有安装打印机，无法打印。请先安装打印机，然后重试......"));
}

QString PrintNotStartedText(const QPrinter &printer)
{
    const Result ready = CheckPrinter(printer);
    if (!ready)
        return ready.error();
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        return QStringLiteral("无法写入打印文件“%1”，请检查后重试......")
            .arg(printer.outputFileName());
    }
    return QStringLiteral("打印机“%1”无法开始打印，请检查打印设置后重试......")
        .arg(printer.printerName());
}
