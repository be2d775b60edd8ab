#pragma once

#include "platform/Result.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <atomic>
#include <functional>

// Fax pages are bilevel TIFF pages in CCITT Group 3, 204×196 dpi and 1728 pixels
// wide, as Ghostscript's tiffg3 device writes them and efax sends them. In memory
// a page is a Grayscale8 image whose dots per metre carry its resolution.
namespace FaxPages {

inline constexpr int FineXDpi = 204;
inline constexpr int FineYDpi = 196;
inline constexpr int LineWidth = 1728;

// Millimetres to pixels, truncated as the page layout has always counted them.
int mmToPixels(double mm, int dpi);

// The page layout in pixels at a resolution: the text area within an A4 page.
struct Geometry
{
    int left = 0;
    int top = 0;
    int textWidth = 0;
    int textHeight = 0;
    int pageWidth = 0;
    int pageHeight = 0;

    static Geometry at(int xDpi, int yDpi);
};

int xDpiOf(const QImage &page);
int yDpiOf(const QImage &page);

// 宋体 at a point size: Noto Serif CJK stands in for it, drawn without smoothing
// since the page is bilevel.
QFont songtiFont(double pointSize = 10);

// True when every page of the file is a bilevel CCITT G3 TIFF page: a fax file
// that is sent as it is.
bool isFaxFile(const QString &path);
// The number of pages of a TIFF file, or -1 when it cannot be read.
int pageCount(const QString &path);

using PageTransform = std::function<QImage(const QImage &page, int index, int count)>;
// Reads every bilevel page of source, hands it to transform and writes what that
// returns as a G3 fax page into target (written whole or not at all). A source
// without pages fails; a stop request ends the work with a failure.
Result transformPages(const QString &source, const QString &target, const PageTransform &transform,
                      const std::atomic_bool *stop = nullptr);

// The page (a full page as Ghostscript renders it) scaled into the text area,
// with the header rule above it, the caption "第 n 页（共 m 页）" below it and the
// dashed page boundary on its last row.
QImage decoratePage(const QImage &page, int index, int count);

// The recipient's header line written atop the page, above the header rule.
QImage stampHeaderLine(const QImage &page, const QString &headerLine);

} // namespace FaxPages

// Copies the fax file source to target with the recipient's header line atop
// every page; the source is left as it is.
Result StampFaxHeader(const QString &source, const QString &target, const QString &headerLine);
