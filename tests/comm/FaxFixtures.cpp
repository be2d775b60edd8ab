/*
 * Provides test helpers that write input documents in four formats and blank G3 fax TIFFs. Fax
 * TIFFs can be read back as per-page tags through libtiff, or as images through
 * FaxPages::transformPages. writeDocument picks a writer from the file's suffix. blackPixels and
 * folderState turn a page or a folder into values a test can compare.
 */
#include "FaxFixtures.h"

#include "comm/FaxPages.h"
#include "platform/GbkText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <tiffio.h>

namespace FaxFixtures {

QList<PageTags> pageTags(const QString &tiffPath)
{
    QList<PageTags> pages;
    // A file that cannot be opened gives an empty list.
    TIFF *tiff = TIFFOpen(QFile::encodeName(tiffPath).constData(), "r");
    if (!tiff)
        return pages;
    // The first directory is read before TIFFReadDirectory advances, so a one-page file yields
    // exactly one entry; the loop ends when no further directory follows.
    do {
        PageTags page;
        // Zero-initialised so that a tag missing from a page reads as 0.
        uint32_t width = 0;
        uint32_t height = 0;
        uint16_t compression = 0;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
        TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
        TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &page.xResolution);
        TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &page.yResolution);
        page.width = int(width);
        page.height = int(height);
        page.compression = compression;
        pages << page;
    } while (TIFFReadDirectory(tiff));
    TIFFClose(tiff);
    return pages;
}

QList<QImage> pageImages(const QString &tiffPath)
{
    QList<QImage> pages;
    // The scratch folder and the copy written into it are deleted on return; only the images
    // gathered by the callback are kept.
    QTemporaryDir scratch;
    // A file that cannot be read gives no pages, which the calling test compares.
    const Result read =
        FaxPages::transformPages(tiffPath, scratch.filePath(QStringLiteral("copy.tif")),
                                 [&pages](const QImage &page, int, int) {
                                     // Each page is recorded and returned unchanged, so the
                                     // transform copies without altering anything.
                                     pages << page;
                                     return page;
                                 });
    if (!read)
        qWarning("%s", qPrintable(read.error()));
    return pages;
}

void writeGbkText(const QString &path, int lines)
{
    QString text;
    for (int line = 1; line <= lines; ++line)
        text += QStringLiteral("第%1行：传真测试文本，客户资料与报价。\r\n").arg(line);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(GbkText::encode(text));
}

void writePdf(const QString &path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        // Device units: the block spans half the page's width and a quarter of its height from the
        // top-left corner.
        painter.fillRect(QRect(0, 0, writer.width() / 2, writer.height() / 4), Qt::black);
    }
}

void writePostScript(const QString &path, int pages)
{
    QByteArray program = "%!PS-Adobe-3.0\n";
    for (int page = 0; page < pages; ++page)
        program += "newpath 100 500 moveto 300 0 rlineto 0 200 rlineto -300 0 rlineto closepath "
                   "fill showpage\n";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(program);
}

void writeRtf(const QString &path, int pages)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl\\f0 Liberation Serif;}\\f0\\fs24 ";
    for (int page = 1; page <= pages; ++page) {
        // The page break goes only between pages, so n pages give n − 1 breaks.
        if (page > 1)
            rtf += "\\page ";
        rtf += "Page " + QByteArray::number(page) + "\\par ";
    }
    rtf += "}";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(rtf);
}

void writeDocument(const QString &path, int pages)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix == QLatin1String("txt"))
        writeGbkText(path, 35 * pages); // more than half a page each, less than a whole
    else if (suffix == QLatin1String("pdf"))
        writePdf(path, pages);
    else if (suffix == QLatin1String("ps"))
        writePostScript(path, pages);
    else
        writeRtf(path, pages);
}

void writeFaxFile(const QString &path, int pages)
{
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    const uint32_t width = FaxPages::LineWidth;
    const uint32_t height = 2292;
    // At 1 bit per pixel a row takes width / 8 bytes; zero bits are white under MINISWHITE, so
    // every page is blank.
    QByteArray line(width / 8, '\0');
    for (int page = 0; page < pages; ++page) {
        TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        // A single strip holds the whole page.
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
        TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 204.0f);
        TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 196.0f);
        for (uint32_t row = 0; row < height; ++row)
            TIFFWriteScanline(tiff, line.data(), row);
        // Closes the current page's directory so the next iteration starts a new page.
        TIFFWriteDirectory(tiff);
    }
    TIFFClose(tiff);
}

int blackPixels(const QImage &page, const QRect &area)
{
    // Converted to grayscale first so that any input format is thresholded the same way: values
    // below 128 count as black.
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    int black = 0;
    // Clipping keeps the scan inside the image, so an area outside it counts 0; QRect's right and
    // bottom are inclusive, hence the <= bounds.
    const QRect inside = area.intersected(gray.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        const uchar *pixels = gray.constScanLine(y);
        for (int x = inside.left(); x <= inside.right(); ++x)
            black += pixels[x] < 128 ? 1 : 0;
    }
    return black;
}

QStringList folderState(const QString &folder)
{
    QStringList state;
    // Hidden entries are included and the list is sorted by name, so two snapshots compare line by
    // line; times carry milliseconds to catch rewrites within one second.
    const auto entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        state << entry.fileName() + QLatin1Char(' ') + QString::number(entry.size()) +
                     QLatin1Char(' ') + entry.lastModified().toString(Qt::ISODateWithMs);
    }
    return state;
}

} // namespace FaxFixtures
