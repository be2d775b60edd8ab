/*
 * Decides how a document to be faxed is handled and lays plain text out as PDF pages.
 * faxDocumentKindOf sorts a path by its suffix, then its first kilobyte, and, failing those, its
 * MIME type. faxDocumentRefusal words the refusal for the two kinds that cannot be sent.
 * WriteTextAsPdf reads a text file, lays it out on A4 pages inside the fax margins with
 * KeepIndentOfWrappedLines, and paints it page by page into a PDF.
 */
#include "comm/FaxDocument.h"

#include "comm/FaxPages.h"
#include "platform/GbkText.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString nativePath(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

FaxDocumentKind faxDocumentKindOf(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return FaxDocumentKind::Unreadable;
    // The suffix is tested before the content, so an .apf file is refused whatever its bytes.
    if (QFileInfo(path).suffix().compare(QLatin1String("apf"), Qt::CaseInsensitive) == 0)
        return FaxDocumentKind::ApfFile;
    const QByteArray head = file.read(1024);
    if (head.isEmpty())
        return FaxDocumentKind::Text;
    // A TIFF signature alone is not enough: a TIFF with any page that is not bilevel G3 goes the
    // Office way.
    if (head.startsWith("II*") || head.startsWith("MM\0*"))
        return FaxPages::isFaxFile(path) ? FaxDocumentKind::FaxFile : FaxDocumentKind::Office;
    // contains, not startsWith: a PDF marker anywhere in the first 1024 bytes counts.
    if (head.contains("%PDF-"))
        return FaxDocumentKind::Pdf;
    if (head.startsWith("%!") || head.startsWith("\xC5\xD0\xD3\xC6"))
        return FaxDocumentKind::PostScript;
    if (QMimeDatabase().mimeTypeForFile(path).name() == QLatin1String("text/plain"))
        return FaxDocumentKind::Text;
    return FaxDocumentKind::Office;
}

QString faxDocumentRefusal(FaxDocumentKind kind, const QString &path)
{
    switch (kind) {
    case FaxDocumentKind::Unreadable:
        return QStringLiteral("无法读取文件“%1”，传真无法发送。").arg(nativePath(path));
    case FaxDocumentKind::ApfFile:
        return QStringLiteral("无法发送“%1”：APF 格式的传真文件在本系统中无法读取，请改用原文档或 "
                              "TIFF 传真文件。")
            .arg(nativePath(path));
    default:
        return {};
    }
}

void KeepIndentOfWrappedLines(QTextDocument *document)
{
    const QFontMetricsF metrics(document->defaultFont(), document->documentLayout()->paintDevice());
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        qsizetype blanks = 0;
        while (blanks < text.size() && text.at(blanks).isSpace())
            ++blanks;
        // Lines without leading blanks, or made of blanks only, keep their format.
        if (blanks == 0 || blanks == text.size())
            continue;
        // Example: eight leading blanks that measure w give a left margin of w and a first-line
        // indent of -w, so the first line starts at zero and its wrapped parts start at w.
        const qreal indent = metrics.horizontalAdvance(text.left(blanks));
        QTextBlockFormat format = block.blockFormat();
        format.setLeftMargin(indent);
        format.setTextIndent(-indent);
        QTextCursor(block).setBlockFormat(format);
    }
}

Result WriteTextAsPdf(const QString &textPath, const QString &pdfPath)
{
    QString text;
    if (!GbkText::readFile(textPath, &text))
        return Result::failure(faxDocumentRefusal(FaxDocumentKind::Unreadable, textPath));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        return Result::failure(QStringLiteral("文档没有可传真的页面。"));

    QPdfWriter writer(pdfPath);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(15, 20, 15, 20), QPageLayout::Millimeter));
    const QRect area = writer.pageLayout().paintRectPixels(writer.resolution());

    QTextDocument document;
    document.setDocumentMargin(0);
    // As a word processor shows a plain text file: 宋体 五号.
    QFont font = FaxPages::songtiFont(10.5);
    font.setStyleStrategy(QFont::PreferDefault);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    // The paint device is set before the page size and the text, so the layout, and the widths
    // KeepIndentOfWrappedLines measures, use the writer's 600 dpi metrics.
    document.documentLayout()->setPaintDevice(&writer);
    document.setPageSize(area.size());
    document.setPlainText(text);
    KeepIndentOfWrappedLines(&document);

    QPainter painter;
    if (!painter.begin(&writer))
        return Result::failure(QStringLiteral("无法写入文件“%1”。").arg(nativePath(pdfPath)));
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        // The layout is one tall column of page-sized bands; shifting up by page × height and
        // clipping to band number page draws just that band at the top of the PDF page.
        painter.translate(0, -page * area.height());
        document.drawContents(&painter,
                              QRectF(0, page * area.height(), area.width(), area.height()));
        painter.restore();
    }
    if (!painter.end())
        return Result::failure(QStringLiteral("无法写入文件“%1”。").arg(nativePath(pdfPath)));
    return Result::success();
}
