#pragma once

#include "print/PrintLetterStore.h"

#include <QFont>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;

// ---- Page types -------------------------------------------------------------

inline constexpr int CustomPageTypeCode = 200; // the entry whose size the user types

struct PageTypeItem
{
    QString text;
    int code = 0;
    double width = 0; // cm
    double height = 0;
};

// The page types of a destination (0 envelopes, 1 label sheets); none for another.
QList<PageTypeItem> PageTypeItems(int destination);
// A page type's size in cm; 1 × 1 for an unknown destination or index.
double GetPageTypeWidth(int destination, int index);
double GetPageTypeHeight(int destination, int index);

// ---- Pages and cells --------------------------------------------------------

// Pages are drawn in tenths of a millimetre from the paper's corner.
inline constexpr int PageUnitsPerCm = 100;
inline constexpr double PageUnitsPerPoint = 254.0 / 72.0;

// The page of the settings in tenths of a millimetre.
QSize EnvelopePageUnits(const EnvelopeLayout &layout);
int EnvelopesPerPage(const EnvelopeLayout &layout);
// Pages of a job; the last may be partly filled.
int EnvelopePageCount(const EnvelopeLayout &layout, int envelopes);

// Cell `index` (row by row, left to right) of a page rectangle cut into
// across × down cells, measured from the canvas origin.
PrintLetterRect EnvelopeCellRect(const QSize &page, int across, int down, int index);
// A style rectangle placed in a cell by the scales cell / design size.
PrintLetterRect PlaceFieldRect(const PrintLetterRect &field, const PrintLetterRect &cell,
                               double horizontalScale, double verticalScale);
// Where "（收）" goes, right of the receiver name, inside the cell.
PrintLetterRect ReceiverMarkRect(const PrintLetterRect &name, int cellRight);

// ---- Fitting a text ---------------------------------------------------------

enum class HorzAlign { Left = 0, Right = 1, Centre = 2 };
enum class VertAlign { Top = 0, Centre = 1, Bottom = 2 };

// Width and height of a line at a font size in points, in canvas units.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    virtual int textWidth(const QString &line, int size) const = 0;
    virtual int textHeight(const QString &line, int size) const = 0;
};

struct FittedLine
{
    QString text;
    int x = 0; // left of the line
    int y = 0; // top of the line
};

struct FittedText
{
    int size = 0;            // font size in points; 0 when nothing is drawn
    QList<FittedLine> lines; // drawn clipped to the rectangle
    bool overflows = false;  // a line reaches out of the rectangle: only then is a clip drawn
};

// Finds the largest size up to 80 at which the text fits the rectangle,
// wrapping the widest line when allowed, caps it at maxSize (when above 0) and
// places the lines. An empty (trimmed) text gives size 0 and no lines.
FittedText FitText(const TextMeasurer &measurer, int maxSize, HorzAlign horz, VertAlign vert,
                   const QString &text, const PrintLetterRect &rect, bool allowWrap);

// The index where a too-wide line is cut in two, counted in code page 936 bytes
// (two per Chinese character) so that no character is split.
int GetSplitPoint(const QString &line);

// ---- Drawing ----------------------------------------------------------------

// The envelope font: "楷体_GB2312" for Chinese lettering, "Times New Roman" for
// English, sized in canvas units, unhinted so that sizes measure alike everywhere.
QFont EnvelopeFont(bool english, int size, double unitsPerPoint);

// Fits field texts for the drawing of many envelopes: each font size is measured
// once, and a text fitted into a rectangle once, which the sender block, the
// receiver mark and a company's repeated names share from envelope to envelope.
// Fonts belong to a thread: a fitter is used on the thread that made it.
class EnvelopeTextFitter
{
public:
    EnvelopeTextFitter();
    ~EnvelopeTextFitter();
    EnvelopeTextFitter(const EnvelopeTextFitter &) = delete;
    EnvelopeTextFitter &operator=(const EnvelopeTextFitter &) = delete;

    // Fits the texts of the page from job[startIndex] as DrawEnvelopePage on this
    // painter would, drawing nothing, so that the page's drawing measures nothing;
    // returns how many texts were new to the fitter.
    int fitPage(QPainter *canvas, const EnvelopeLayout &layout, const PrintLetterJob &job,
                int startIndex);
    // Draws one field text as DrawFittedText does.
    void draw(QPainter *canvas, double unitsPerPoint, int maxSize, HorzAlign horz, VertAlign vert,
              const QString &text, const PrintLetterRect &rect, bool allowWrap);

private:
    // True when the text was new to the fitter.
    bool fit(const QFont &font, double unitsPerPoint, int maxSize, HorzAlign horz, VertAlign vert,
             const QString &text, const PrintLetterRect &rect, bool allowWrap);

    struct Fonts;
    std::unique_ptr<Fonts> d;
};

// Draws one field text in the painter's font family.
void DrawFittedText(QPainter *canvas, double unitsPerPoint, int maxSize, HorzAlign horz,
                    VertAlign vert, const QString &text, const PrintLetterRect &rect,
                    bool allowWrap);

// Draws one envelope: texts[i] is field i's text (the sender texts are replaced by
// the layout's block of the language), rects the field rectangles on the canvas.
void DrawEnvelope(QPainter *canvas, const EnvelopeLayout &layout, int flags,
                  const std::array<QString, PrintLetterFieldCount> &texts,
                  const std::array<PrintLetterRect, PrintLetterFieldCount> &rects, bool english,
                  const PrintLetterRect &cellRect, double unitsPerPoint,
                  EnvelopeTextFitter *fitter = nullptr);

// Draws the envelopes job[startIndex ...] into the cells of one page whose paper
// covers `target` in device pixels: the painter's window becomes the page in
// tenths of a millimetre. A style without a design size draws nothing. A
// fitter kept for a whole job spares measuring again what earlier pages measured.
void DrawEnvelopePage(QPainter *canvas, const EnvelopeLayout &layout, const PrintLetterJob &job,
                      int startIndex, const QRect &target, EnvelopeTextFitter *fitter = nullptr);

// The preview's page in screen pixels at this resolution and zoom.
QSize PreviewPageSize(const EnvelopeLayout &layout, double dotsPerInch, int zoomPercent);
// Preview pages stand one under another, 50 pixels apart.
inline constexpr int PreviewPageSpacing = 50;
inline int PreviewPageTop(int pageHeight, int page)
{
    return (pageHeight + PreviewPageSpacing) * page;
}

// Sets the printer to the settings' page, full-page, without margins; the
// printer's unprintable margins stay known.
void SetupEnvelopePrinter(QPrinter *printer, const EnvelopeLayout &layout);
// Where a page of envelopes or labels goes on the printer, in device pixels: the
// paper within the margins the printer cannot print, so that they cut nothing
// off the labels at the sheet's edges.
QRect PrintablePageTarget(const QPrinter &printer);
