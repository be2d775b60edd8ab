/*
 * Reads, changes and writes fax pages held in TIFF files through libtiff, and draws the page
 * furniture onto them. transformPages is the main path: it reads each page of a source into a
 * Grayscale8 image that keeps its resolution in dots per metre. It passes each page to a caller's
 * transform, such as decoratePage or stampHeaderLine, and writes the result as a CCITT G3 page
 * into a side file. That side file replaces the target only when every page succeeded. Geometry
 * gives the A4 layout in pixels at a page's resolution, and PageText draws text widened for pixels
 * that are not square.
 */
#include "comm/FaxPages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>

#include <tiffio.h>

#include <algorithm>
#include <memory>

namespace FaxPages {

namespace {

constexpr double InchesPerMm = 0.03937;
constexpr double MetresPerInch = 0.0254;
// Gray levels below 128 become black on writing. readPage yields only 0 and 255, so untouched
// pixels keep their colour, and the grays from smooth scaling are cut at the middle.
constexpr int GrayThreshold = 128;

struct TiffCloser
{
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// libtiff reports through handlers that print to the terminal; our callers get a
// Chinese text instead.
void silenceLibtiff()
{
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    Q_UNUSED(silenced);
}

TiffHandle openTiff(const QString &path, const char *mode)
{
    silenceLibtiff();
    return TiffHandle(TIFFOpen(QFile::encodeName(path).constData(), mode));
}

QString unreadableText(const QString &path)
{
    return QStringLiteral("无法读取传真页面文件“%1”。").arg(QDir::toNativeSeparators(path));
}

QString unwritableText(const QString &path)
{
    return QStringLiteral("无法写入传真文件“%1”。").arg(QDir::toNativeSeparators(path));
}

bool isBilevel(TIFF *tiff)
{
    uint16_t bits = 1;
    uint16_t samples = 1;
    // Defaulted reads supply TIFF's default of one for missing tags, so a file without these tags
    // counts as bilevel.
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    return bits == 1 && samples == 1;
}

int dpiOf(TIFF *tiff, ttag_t tag, int fallback)
{
    float resolution = 0;
    uint16_t unit = RESUNIT_INCH;
    if (!TIFFGetField(tiff, tag, &resolution) || resolution <= 0)
        return fallback;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    // Example: 80 dots per centimetre gives qRound(203.2) = 203 dpi; a unit of none gives the
    // fallback.
    if (unit == RESUNIT_CENTIMETER)
        return qRound(resolution * 2.54);
    return unit == RESUNIT_INCH ? qRound(resolution) : fallback;
}

void setDpi(QImage *image, int xDpi, int yDpi)
{
    image->setDotsPerMeterX(qRound(xDpi / MetresPerInch));
    image->setDotsPerMeterY(qRound(yDpi / MetresPerInch));
}

// The current page of tiff as a Grayscale8 image, or a null image.
QImage readPage(TIFF *tiff)
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t photometric = PHOTOMETRIC_MINISWHITE;
    if (!isBilevel(tiff) || !TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0)
        return {};
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    // When the photometric tag is missing, the MinIsWhite default holds, in which a set bit is
    // black; under MinIsBlack a clear bit is black.
    const uchar blackBit = photometric == PHOTOMETRIC_MINISBLACK ? 0 : 1;

    QImage page(int(width), int(height), QImage::Format_Grayscale8);
    if (page.isNull())
        return {};
    setDpi(&page, dpiOf(tiff, TIFFTAG_XRESOLUTION, FineXDpi),
           dpiOf(tiff, TIFFTAG_YRESOLUTION, FineYDpi));
    QByteArray line(TIFFScanlineSize(tiff), '\0');
    auto *bits = reinterpret_cast<uchar *>(line.data());
    for (uint32_t row = 0; row < height; ++row) {
        if (TIFFReadScanline(tiff, bits, row) < 0)
            return {};
        uchar *pixels = page.scanLine(int(row));
        for (uint32_t x = 0; x < width; ++x) {
            // Bits are taken most significant first: pixel x is bit 7 - x % 8 of byte x / 8, so x
            // = 10 is bit 5 of byte 1.
            const uchar bit = (bits[x >> 3] >> (7 - (x & 7))) & 1;
            pixels[x] = bit == blackBit ? 0 : 255;
        }
    }
    return page;
}

bool writePage(TIFF *tiff, const QImage &image, int index, int count)
{
    // decoratePage and stampHeaderLine return RGB32, and any format is brought to gray before the
    // threshold test.
    const QImage page = image.convertToFormat(QImage::Format_Grayscale8);
    const auto width = uint32_t(page.width());
    const auto height = uint32_t(page.height());
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(1));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(1));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX3);
    TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, uint32_t(GROUP3OPT_FILLBITS));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(xDpiOf(page)));
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(yDpiOf(page)));
    // The zero-based index and the total, e.g. 0 and 3 for the first of three pages.
    TIFFSetField(tiff, TIFFTAG_PAGENUMBER, uint16_t(index), uint16_t(count));

    QByteArray line(TIFFScanlineSize(tiff), '\0');
    auto *bits = reinterpret_cast<uchar *>(line.data());
    for (uint32_t row = 0; row < height; ++row) {
        line.fill('\0');
        const uchar *pixels = page.constScanLine(int(row));
        for (uint32_t x = 0; x < width; ++x) {
            if (pixels[x] < GrayThreshold)
                bits[x >> 3] |= uchar(0x80 >> (x & 7));
        }
        if (TIFFWriteScanline(tiff, bits, row) < 0)
            return false;
    }
    // Writing the directory ends this page, so the next writePage call starts a new page in the
    // same file.
    return TIFFWriteDirectory(tiff) != 0;
}

// Text on a page whose pixels are not square: laid out at the vertical
// resolution and widened to the horizontal one.
struct PageText
{
    PageText(const QImage &page, const QFont &pointFont)
        : font(pointFont)
        , xStretch(double(xDpiOf(page)) / yDpiOf(page))
    {
        // Example: 10 pt at 204×196 dpi is qRound(10 × 196 / 72) = 27 pixels high, widened by 204
        // / 196 ≈ 1.04 in both measuring and drawing.
        font.setPixelSize(qRound(pointFont.pointSizeF() * yDpiOf(page) / 72.0));
    }

    double width(const QString &text) const
    {
        return QFontMetricsF(font).horizontalAdvance(text) * xStretch;
    }
    double height() const { return QFontMetricsF(font).height(); }

    void draw(QPainter &painter, double x, double top, const QString &text) const
    {
        painter.save();
        painter.translate(x, top);
        painter.scale(xStretch, 1);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), text);
        painter.restore();
    }

    QFont font;
    double xStretch;
};

// Where the A4 page lies on a fax line that is wider than it: in the middle.
int pageOffset(const QImage &page, const Geometry &geometry)
{
    // Example: at 204 dpi the A4 width is 1686 pixels, so a 1728-pixel line gives an offset of
    // (1728 - 1686) / 2 = 21; a narrower image gives zero.
    return std::max(0, (page.width() - geometry.pageWidth) / 2);
}

} // namespace

int mmToPixels(double mm, int dpi)
{
    // Truncated toward zero: 15 mm at 204 dpi is int(120.47) = 120.
    return int(dpi * mm * InchesPerMm);
}

Geometry Geometry::at(int xDpi, int yDpi)
{
    // Margins of 15 mm at the sides and 20 mm at top and bottom leave the 180 × 257 mm text area
    // of A4, the same margins WriteTextAsPdf uses.
    Geometry geometry;
    geometry.left = mmToPixels(15, xDpi);
    geometry.top = mmToPixels(20, yDpi);
    geometry.textWidth = mmToPixels(180, xDpi);
    geometry.textHeight = mmToPixels(257, yDpi);
    geometry.pageWidth = mmToPixels(210, xDpi);
    geometry.pageHeight = mmToPixels(297, yDpi);
    return geometry;
}

int xDpiOf(const QImage &page)
{
    return page.dotsPerMeterX() > 0 ? qRound(page.dotsPerMeterX() * MetresPerInch) : FineXDpi;
}

int yDpiOf(const QImage &page)
{
    return page.dotsPerMeterY() > 0 ? qRound(page.dotsPerMeterY() * MetresPerInch) : FineYDpi;
}

QFont songtiFont(double pointSize)
{
    QFont font;
    font.setFamilies(
        {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("宋体"), QStringLiteral("SimSun")});
    font.setPointSizeF(pointSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

bool isFaxFile(const QString &path)
{
    const TiffHandle tiff = openTiff(path, "r");
    if (!tiff)
        return false;
    // Each page is checked in turn, and a missing compression tag counts as none, so one such page
    // makes the whole file fail.
    do {
        uint16_t compression = COMPRESSION_NONE;
        TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
        if (compression != COMPRESSION_CCITTFAX3 || !isBilevel(tiff.get()))
            return false;
    } while (TIFFReadDirectory(tiff.get()));
    return true;
}

int pageCount(const QString &path)
{
    const TiffHandle tiff = openTiff(path, "r");
    return tiff ? int(TIFFNumberOfDirectories(tiff.get())) : -1;
}

Result transformPages(const QString &source, const QString &target, const PageTransform &transform,
                      const std::atomic_bool *stop)
{
    const TiffHandle input = openTiff(source, "r");
    if (!input)
        return Result::failure(unreadableText(source));
    // The total is taken once and handed to every transform call, e.g. for the page count in
    // decoratePage's caption.
    const int count = int(TIFFNumberOfDirectories(input.get()));
    if (count == 0)
        return Result::failure(QStringLiteral("文档没有可传真的页面。"));

    // Written beside the target and put in its place once every page is there.
    const QString partial = target + QStringLiteral(".part");
    Result result = Result::success();
    {
        const TiffHandle output = openTiff(partial, "w");
        if (!output)
            return Result::failure(unwritableText(target));
        // The loop ends at the first failure, and the stop flag is read before each page, so a
        // stop request takes effect between pages.
        for (int index = 0; index < count && result; ++index) {
            if (stop && stop->load()) {
                result = Result::failure(QStringLiteral("转换已取消。"));
            } else if (!TIFFSetDirectory(input.get(), tdir_t(index))) {
                result = Result::failure(unreadableText(source));
            } else if (const QImage page = readPage(input.get()); page.isNull()) {
                result = Result::failure(
                    QStringLiteral("“%1”不是黑白传真页面。").arg(QDir::toNativeSeparators(source)));
            } else if (!writePage(output.get(), transform(page, index, count), index, count)) {
                result = Result::failure(unwritableText(target));
            }
        }
    }
    // An existing target is removed first, since QFile::rename does not replace an existing file.
    if (result && (QFile::exists(target) && !QFile::remove(target)))
        result = Result::failure(unwritableText(target));
    if (result && !QFile::rename(partial, target))
        result = Result::failure(unwritableText(target));
    // On any failure the partial file is deleted; the target stays as it was unless the failure
    // came after its removal.
    if (!result)
        QFile::remove(partial);
    return result;
}

QImage decoratePage(const QImage &page, int index, int count)
{
    const Geometry geometry = Geometry::at(xDpiOf(page), yDpiOf(page));
    const int offset = pageOffset(page, geometry);
    // RGB32 keeps the grays of the smoothly scaled content until writePage thresholds them.
    QImage decorated(page.size(), QImage::Format_RGB32);
    decorated.setDotsPerMeterX(page.dotsPerMeterX());
    decorated.setDotsPerMeterY(page.dotsPerMeterY());
    decorated.fill(Qt::white);

    // The whole A4 page shrunk evenly into the text area, its top left corner
    // on the area's.
    const double scale = std::min(180.0 / 210.0, 257.0 / 297.0);
    const QSize contentSize(mmToPixels(210 * scale, xDpiOf(page)),
                            mmToPixels(297 * scale, yDpiOf(page)));
    const QImage content =
        page.scaled(contentSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QPainter painter(&decorated);
    const int x = offset + geometry.left;
    painter.drawImage(x, geometry.top, content);
    // The header rule is two pixels thick, runs across the text width, and sits halfway down the
    // top margin.
    painter.fillRect(x, geometry.top / 2, geometry.textWidth, 2, Qt::black);

    const PageText caption(page, songtiFont());
    const QString text = QStringLiteral("第 %1 页（共 %2 页）").arg(index + 1).arg(count);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    caption.draw(painter, x + int((geometry.textWidth - caption.width(text)) / 2),
                 geometry.top + geometry.textHeight +
                     (geometry.pageHeight - geometry.textHeight) / 10,
                 text);

    QPen dashed(Qt::black, 1, Qt::DashLine);
    dashed.setCosmetic(true);
    painter.setPen(dashed);
    // The boundary lies at the A4 height, or on the last row of a shorter image; the cosmetic pen
    // stays one pixel wide.
    const int boundary = std::min(geometry.pageHeight, decorated.height() - 1);
    painter.drawLine(0, boundary, decorated.width() - 1, boundary);
    return decorated;
}

QImage stampHeaderLine(const QImage &page, const QString &headerLine)
{
    const Geometry geometry = Geometry::at(xDpiOf(page), yDpiOf(page));
    QImage stamped = page.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&stamped);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    const PageText header(page, songtiFont());
    // In the band above the header rule.
    const double top = std::max(0.0, (geometry.top / 2 - header.height()) / 2);
    header.draw(painter, pageOffset(page, geometry) + geometry.left, top, headerLine);
    return stamped;
}

} // namespace FaxPages

Result StampFaxHeader(const QString &source, const QString &target, const QString &headerLine)
{
    // Capturing headerLine by reference holds, since transformPages calls the transform only
    // before it returns.
    return FaxPages::transformPages(source, target, [&headerLine](const QImage &page, int, int) {
        return FaxPages::stampHeaderLine(page, headerLine);
    });
}
