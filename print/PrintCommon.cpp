#include "print/PrintCommon.h"

#include <QFontMetricsF>
#include <QHashFunctions>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

// ---- Page types -------------------------------------------------------------

QList<PageTypeItem> PageTypeItems(int destination)
{
    if (destination == 0)
        return {
            {QStringLiteral("信封一"), 0, 21, 29.7},
            {QStringLiteral("信封二"), 1, 29.7, 21},
            {QStringLiteral("信封三"), 2, 29.7, 29.7},
            {QStringLiteral("信封四"), 3, 29.7, 29.7},
            {QStringLiteral("信封五"), 4, 29.7, 29.7},
            {QStringLiteral("自定义"), CustomPageTypeCode, 15, 15},
        };
    if (destination == 1)
        return {
            {QStringLiteral("A4"), 0, 21, 29.7},
            {QStringLiteral("A5"), 1, 14.8, 21},
            {QStringLiteral("16 开（18.4×26厘米）"), 2, 18.4, 26},
            {QStringLiteral("32 开（13×18.4厘米）"), 3, 13, 18.4},
            // The size is 14.7 cm, whatever the entry says.
            {QStringLiteral("大 32 开（14×20.3厘米）"), 4, 14.7, 20.3},
            {QStringLiteral("自定义"), CustomPageTypeCode, 21, 29.7},
        };
    return {};
}

namespace {

const PageTypeItem *pageType(const QList<PageTypeItem> &items, int index)
{
    return index >= 0 && index < items.size() ? &items.at(index) : nullptr;
}

} // namespace

double GetPageTypeWidth(int destination, int index)
{
    const QList<PageTypeItem> items = PageTypeItems(destination);
    const PageTypeItem *item = pageType(items, index);
    return item ? item->width : 1;
}

double GetPageTypeHeight(int destination, int index)
{
    const QList<PageTypeItem> items = PageTypeItems(destination);
    const PageTypeItem *item = pageType(items, index);
    return item ? item->height : 1;
}

// ---- Pages and cells --------------------------------------------------------

QSize EnvelopePageUnits(const EnvelopeLayout &layout)
{
    return QSize(qRound(layout.PageWidth * PageUnitsPerCm),
                 qRound(layout.PageHeight * PageUnitsPerCm));
}

int EnvelopesPerPage(const EnvelopeLayout &layout)
{
    return qMax(1, layout.CellsAcross) * qMax(1, layout.CellsDown);
}

int EnvelopePageCount(const EnvelopeLayout &layout, int envelopes)
{
    const int perPage = EnvelopesPerPage(layout);
    return envelopes <= 0 ? 0 : (envelopes + perPage - 1) / perPage;
}

PrintLetterRect EnvelopeCellRect(const QSize &page, int across, int down, int index)
{
    across = qMax(1, across);
    down = qMax(1, down);
    const double cellWidth = double(page.width()) / across;
    const double cellHeight = double(page.height()) / down;
    const int column = index % across;
    const int row = (index / across) % down;
    PrintLetterRect cell;
    cell.Left = int(std::trunc(column * cellWidth));
    cell.Top = int(std::trunc(row * cellHeight));
    cell.Right = cell.Left + int(std::trunc(cellWidth));
    cell.Bottom = cell.Top + int(std::trunc(cellHeight));
    return cell;
}

PrintLetterRect PlaceFieldRect(const PrintLetterRect &field, const PrintLetterRect &cell,
                               double horizontalScale, double verticalScale)
{
    PrintLetterRect placed;
    placed.Left = cell.Left + int(std::trunc(field.Left * horizontalScale));
    placed.Top = cell.Top + int(std::trunc(field.Top * verticalScale));
    placed.Right = placed.Left + int(std::trunc(field.width() * horizontalScale));
    placed.Bottom = placed.Top + int(std::trunc(field.height() * verticalScale));
    return placed;
}

PrintLetterRect ReceiverMarkRect(const PrintLetterRect &name, int cellRight)
{
    PrintLetterRect mark;
    mark.Left = name.Right + (cellRight - name.Right) / 2;
    mark.Right = mark.Left + ((cellRight - mark.Left) / 3) * 2;
    mark.Top = name.Top + ((name.Bottom - name.Top) / 3) * 2;
    mark.Bottom = name.Bottom;
    return mark;
}

// ---- Fitting a text ---------------------------------------------------------

int GetSplitPoint(const QString &line)
{
    // Bytes as code page 936 counts them: one for ASCII, two for anything else.
    QList<int> starts; // first byte (1-based) of each character
    int bytes = 0;
    for (const QChar ch : line) {
        starts << bytes + 1;
        bytes += ch.unicode() < 0x80 ? 1 : 2;
    }
    int p = bytes / 2;
    for (int i = 0; i < starts.size(); ++i) {
        const bool wide = line.at(i).unicode() >= 0x80;
        if (!wide || p < starts[i] || p > starts[i] + 1)
            continue;
        p += p == starts[i] ? 2 : 1;
        break;
    }
    // The second part begins at byte p: the character starting there.
    for (int i = 0; i < starts.size(); ++i) {
        if (starts[i] >= p)
            return i;
    }
    return int(line.size());
}

namespace {

constexpr int MaxFitSize = 80;
// The size first measured when the text has no size limit to measure at.
constexpr int FirstProbeSize = 12;

struct Measured
{
    int widest = 0; // index of the first widest line
    int width = 0;
    int height = 0; // sum of the line heights
};

// Measures the lines of one text, each line at each size once: the search, the
// wrapping and the placing ask for the same widths again.
class LineMeasures
{
public:
    explicit LineMeasures(const TextMeasurer &measurer)
        : m_measurer(measurer)
    {}

    int width(const QString &line, int size)
    {
        const auto key = std::make_pair(line, size);
        auto found = m_widths.find(key);
        if (found == m_widths.end())
            found = m_widths.emplace(key, m_measurer.textWidth(line, size)).first;
        return found->second;
    }
    int height(const QString &line, int size) const { return m_measurer.textHeight(line, size); }
    // The heights alone cost no shaping of the text.
    int height(const QStringList &lines, int size) const
    {
        int sum = 0;
        for (const QString &line : lines)
            sum += height(line, size);
        return sum;
    }

    Measured measure(const QStringList &lines, int size)
    {
        Measured m;
        for (int i = 0; i < lines.size(); ++i) {
            const int lineWidth = width(lines.at(i), size);
            if (lineWidth > m.width || i == 0) {
                m.width = lineWidth;
                m.widest = i;
            }
            m.height += height(lines.at(i), size);
        }
        return m;
    }

private:
    const TextMeasurer &m_measurer;
    std::map<std::pair<QString, int>, int> m_widths;
};

} // namespace

FittedText FitText(const TextMeasurer &measurer, int maxSize, HorzAlign horz, VertAlign vert,
                   const QString &text, const PrintLetterRect &rect, bool allowWrap)
{
    FittedText fitted;
    if (text.trimmed().isEmpty())
        return fitted;
    // Lines end at CR LF, CR or LF.
    QStringList lines = QString(text)
                            .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                            .replace(u'\r', u'\n')
                            .split(u'\n');
    const int rectWidth = rect.width();
    const int rectHeight = rect.height();
    LineMeasures measures(measurer);
    // The largest size at which the lines as they are now were found to fit.
    int largestFitting = 0;
    // A size too high for the rectangle needs no width.
    auto fits = [&](int size) {
        const bool fit = measures.height(lines, size) < rectHeight &&
                         measures.measure(lines, size).width < rectWidth;
        if (fit)
            largestFitting = qMax(largestFitting, size);
        return fit;
    };
    // A left-aligned text fitting at its size limit needs no width there.
    const bool placedByWidth = horz != HorzAlign::Left;
    // The first size from `low` up that no longer fits (MaxFitSize + 1 when all
    // do); the sizes below `low` fit. Texts measure larger at larger sizes, nearly
    // in proportion: one measurement tells about where the boundary lies, the
    // sizes next to that guess confirm it, and steps growing from the guess, then
    // halving the sizes left, cover a text that grows otherwise.
    auto firstFailing = [&](int low) {
        int fitsBelow = low;
        int failsFrom = MaxFitSize + 1;
        auto narrow = [&](int size) {
            if (fits(size))
                fitsBelow = size + 1;
            else
                failsFrom = size;
        };
        // The size limit, where the text is placed when it fits there, or for a
        // text whose width places nothing, the largest size its height allows if
        // it grew in proportion from there.
        int probe =
            maxSize > 0 ? qMin(maxSize, MaxFitSize) : qBound(low, FirstProbeSize, MaxFitSize);
        if (maxSize > 0 && !placedByWidth) {
            const int height = measures.height(lines, probe);
            probe = height > 0
                        ? qBound(low, int(std::ceil(probe * double(rectHeight) / height)) - 1,
                                 MaxFitSize)
                        : MaxFitSize;
        }
        const Measured m = measures.measure(lines, probe);
        if (probe >= low)
            narrow(probe);
        const double scale = std::min(m.width > 0 ? double(rectWidth) / m.width : MaxFitSize,
                                      m.height > 0 ? double(rectHeight) / m.height : MaxFitSize);
        // The last size below both limits if the text grew in proportion.
        const int guess = qBound(low, int(std::ceil(probe * scale)) - 1, MaxFitSize);
        if (guess >= fitsBelow && guess < failsFrom)
            narrow(guess);
        const bool upwards = fitsBelow > guess;
        for (int step = 1; fitsBelow < failsFrom; step *= 2) {
            const int size = upwards ? guess + step : guess - step;
            if (size < fitsBelow || size >= failsFrom)
                break;
            narrow(size);
        }
        while (fitsBelow < failsFrom) {
            const int middle = (fitsBelow + failsFrom) / 2;
            narrow(middle);
        }
        return failsFrom;
    };
    int size = 1;
    for (;;) {
        // The size grows while the lines fit.
        const int failsFrom = firstFailing(size);
        if (failsFrom > MaxFitSize) {
            size = MaxFitSize;
            break;
        }
        size = failsFrom;
        // The lines do not fit at this size. Not too high, they are too wide: with
        // room for another line the widest is cut in two and the size grows again
        // (a size too high needs no width, and has no room to wrap either).
        if (allowWrap && measures.height(lines, size) < rectHeight) {
            const Measured m = measures.measure(lines, size);
            if (measurer.textHeight(QStringLiteral("我"), size) + m.height < rectHeight) {
                const QString widest = lines.at(m.widest);
                const int split = GetSplitPoint(widest);
                lines[m.widest] = widest.left(split);
                lines.insert(m.widest + 1, widest.mid(split));
                largestFitting = 0;
                if (size >= MaxFitSize)
                    break;
                ++size;
                continue;
            }
        }
        // Otherwise one size less, and never below 1: lines that fit at no size
        // are drawn at 1, clipped.
        size = qMax(1, size - 1);
        break;
    }
    if (maxSize > 0 && maxSize < size)
        size = maxSize;

    // Below a size at which they fit, left-aligned lines fit too: their widths
    // are not needed.
    const bool widthsNeeded = placedByWidth || size > largestFitting;
    const int linesHeight = measures.height(lines, size);
    int y = rect.Top;
    if (vert == VertAlign::Centre)
        y = rect.Top + (rectHeight - linesHeight) / 2;
    else if (vert == VertAlign::Bottom)
        y = rect.Bottom - linesHeight;
    fitted.size = size;
    for (const QString &line : lines) {
        const int width = widthsNeeded ? measures.width(line, size) : 0;
        const int height = measures.height(line, size);
        int x = rect.Left;
        if (horz == HorzAlign::Right)
            x = rect.Right - width;
        else if (horz == HorzAlign::Centre)
            x = rect.Left + (rectWidth - width) / 2;
        fitted.lines << FittedLine{line, x, y};
        fitted.overflows = fitted.overflows || x < rect.Left || x + width > rect.Right ||
                           y < rect.Top || y + height > rect.Bottom;
        y += height;
    }
    return fitted;
}

// ---- Drawing ----------------------------------------------------------------

namespace {

// The Windows families of the envelopes, served by free fonts of the same kind
// ("Times New Roman" by Liberation Serif, whose metrics are the same).
void registerEnvelopeFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("楷体_GB2312"), QStringLiteral("AR PL UKai CN"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
    });
}

// A line's height belongs to the font and its size alone, which come back in
// every print: kept for the program, so that the sizes a fitting needs only the
// height of cost later prints (whose threads load fonts of their own) no font.
class SharedHeights
{
public:
    template <class Measure> static int of(const QFont &font, Measure measure)
    {
        const QString key = font.key() + u'/' + QString::number(font.hintingPreference());
        {
            const std::lock_guard lock(mutex());
            const auto found = heights().find(key);
            if (found != heights().end())
                return found->second;
        }
        const int height = measure();
        const std::lock_guard lock(mutex());
        // Fonts and sizes are few; a bound all the same.
        if (heights().size() >= MaxHeights)
            heights().clear();
        heights().emplace(key, height);
        return height;
    }

private:
    static constexpr std::size_t MaxHeights = 4096;

    static std::mutex &mutex()
    {
        static std::mutex shared;
        return shared;
    }
    static std::map<QString, int> &heights()
    {
        static std::map<QString, int> shared;
        return shared;
    }
};

// Measures with the painter's family at sizes in points, in canvas units.
class FontMeasurer : public TextMeasurer
{
public:
    FontMeasurer(const QFont &font, double unitsPerPoint)
        : m_font(font)
        , m_unitsPerPoint(unitsPerPoint)
    {}

    int textWidth(const QString &line, int size) const override
    {
        return int(std::ceil(metrics(size).horizontalAdvance(line)));
    }
    int textHeight(const QString &, int size) const override
    {
        auto found = m_heights.find(size);
        if (found == m_heights.end()) {
            const int height = SharedHeights::of(
                fontOf(size), [&] { return int(std::ceil(metrics(size).height())); });
            found = m_heights.emplace(size, height).first;
        }
        return found->second;
    }

    int pixelSizeOf(int size) const { return qMax(1, qRound(size * m_unitsPerPoint)); }
    QFont fontOf(int size) const
    {
        QFont font = m_font;
        font.setPixelSize(pixelSizeOf(size));
        return font;
    }
    // The same made for the device once: a font of another device's resolution
    // would be copied and looked up again by every drawing of a text.
    const QFont &deviceFontOf(int size, QPaintDevice *device) const
    {
        if (device != m_device) {
            m_deviceFonts.clear();
            m_device = device;
        }
        auto found = m_deviceFonts.find(size);
        if (found == m_deviceFonts.end())
            found = m_deviceFonts.emplace(size, QFont(fontOf(size), device)).first;
        return found->second;
    }
    double ascent(int size) const { return metrics(size).ascent(); }

    bool measures(const QFont &font, double unitsPerPoint) const
    {
        return m_unitsPerPoint == unitsPerPoint && m_font == font;
    }

private:
    const QFontMetricsF &metrics(int size) const
    {
        auto found = m_metrics.find(size);
        if (found == m_metrics.end())
            found = m_metrics.emplace(size, QFontMetricsF(fontOf(size))).first;
        return found->second;
    }

    QFont m_font;
    double m_unitsPerPoint;
    mutable std::map<int, QFontMetricsF> m_metrics;
    mutable std::map<int, int> m_heights;
    mutable QPaintDevice *m_device = nullptr;
    mutable std::map<int, QFont> m_deviceFonts;
};

QRect toQRect(const PrintLetterRect &rect)
{
    return QRect(rect.Left, rect.Top, rect.width(), rect.height());
}

struct FieldStyle
{
    int maxSize;
    HorzAlign horz;
    VertAlign vert;
    bool wrap;
};

FieldStyle fieldStyle(int field, bool english)
{
    const bool name = field == plfReceiverNameTitle;
    if (english)
        return {name ? 16 : 12, HorzAlign::Left, VertAlign::Centre, false};
    switch (field) {
    case plfReceiverPostalCode:
        return {12, HorzAlign::Left, VertAlign::Centre, true};
    case plfReceiverAddress:
        return {12, HorzAlign::Left, VertAlign::Top, true};
    case plfReceiverCompany:
    case plfReceiverDepartment:
        return {12, HorzAlign::Right, VertAlign::Top, true};
    case plfReceiverNameTitle:
        return {16, HorzAlign::Centre, VertAlign::Centre, true};
    default:
        return {12, HorzAlign::Right, VertAlign::Bottom, true};
    }
}

} // namespace

QFont EnvelopeFont(bool english, int size, double unitsPerPoint)
{
    registerEnvelopeFonts();
    QFont font(english ? QStringLiteral("Times New Roman") : QStringLiteral("楷体_GB2312"));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setPixelSize(qMax(1, qRound(size * unitsPerPoint)));
    return font;
}

struct EnvelopeTextFitter::Fonts
{
    // A fitting: the measurer's index, the text, the rectangle and the style.
    using FitKey = std::tuple<std::size_t, QString, int, int, int, int, int, int, int, bool>;
    struct FitKeyHash
    {
        std::size_t operator()(const FitKey &key) const
        {
            const auto &[measurer, text, left, top, right, bottom, maxSize, horz, vert, wrap] = key;
            return qHashMulti(0, measurer, text, left, top, right, bottom, maxSize, horz, vert,
                              wrap);
        }
    };
    // Enough for the fields of a page of labels and the sender block many times over.
    static constexpr std::size_t MaxFits = 4096;

    std::vector<std::unique_ptr<FontMeasurer>> measurers;
    // The envelope font as a painter holds it, for fitting pages ahead.
    struct PageFont
    {
        const QPaintDevice *device;
        bool english;
        QFont font;
    };
    std::optional<PageFont> pageFont;
    // Looked up twice for each text drawn: hashed, the text is compared once.
    std::unordered_map<FitKey, FittedText, FitKeyHash> fits;

    std::size_t measurerOf(const QFont &font, double unitsPerPoint)
    {
        for (std::size_t i = 0; i < measurers.size(); ++i) {
            if (measurers[i]->measures(font, unitsPerPoint))
                return i;
        }
        measurers.push_back(std::make_unique<FontMeasurer>(font, unitsPerPoint));
        return measurers.size() - 1;
    }

    const FittedText &fit(std::size_t measurer, int maxSize, HorzAlign horz, VertAlign vert,
                          const QString &text, const PrintLetterRect &rect, bool allowWrap)
    {
        const FitKey key{measurer,    text,    rect.Left, rect.Top,  rect.Right,
                         rect.Bottom, maxSize, int(horz), int(vert), allowWrap};
        auto found = fits.find(key);
        if (found == fits.end()) {
            if (fits.size() >= MaxFits)
                fits.clear();
            found = fits.emplace(key, FitText(*measurers[measurer], maxSize, horz, vert, text, rect,
                                              allowWrap))
                        .first;
        }
        return found->second;
    }
};

EnvelopeTextFitter::EnvelopeTextFitter()
    : d(std::make_unique<Fonts>())
{}

EnvelopeTextFitter::~EnvelopeTextFitter() = default;

bool EnvelopeTextFitter::fit(const QFont &font, double unitsPerPoint, int maxSize, HorzAlign horz,
                             VertAlign vert, const QString &text, const PrintLetterRect &rect,
                             bool allowWrap)
{
    if (text.trimmed().isEmpty())
        return false;
    const std::size_t before = d->fits.size();
    d->fit(d->measurerOf(font, unitsPerPoint), maxSize, horz, vert, text, rect, allowWrap);
    return d->fits.size() != before;
}

void EnvelopeTextFitter::draw(QPainter *canvas, double unitsPerPoint, int maxSize, HorzAlign horz,
                              VertAlign vert, const QString &text, const PrintLetterRect &rect,
                              bool allowWrap)
{
    if (text.trimmed().isEmpty())
        return;
    const std::size_t index = d->measurerOf(canvas->font(), unitsPerPoint);
    const FittedText &fitted = d->fit(index, maxSize, horz, vert, text, rect, allowWrap);
    if (fitted.lines.isEmpty())
        return;
    const FontMeasurer &measurer = *d->measurers[index];
    const double ascent = measurer.ascent(fitted.size);
    // A font set anew is looked up again at its next drawing: the painter keeps
    // its own where the text is drawn at its size.
    std::optional<QFont> remembered;
    if (canvas->font().pixelSize() != measurer.pixelSizeOf(fitted.size)) {
        remembered = canvas->font();
        canvas->setFont(measurer.deviceFontOf(fitted.size, canvas->device()));
    }
    // A clip costs the page a saved state and a path: drawn only where a line needs it.
    if (fitted.overflows) {
        canvas->save();
        canvas->setClipRect(toQRect(rect), Qt::IntersectClip);
    }
    for (const FittedLine &line : fitted.lines)
        canvas->drawText(QPointF(line.x, line.y + ascent), line.text);
    if (fitted.overflows)
        canvas->restore();
    if (remembered)
        canvas->setFont(*remembered);
}

void DrawFittedText(QPainter *canvas, double unitsPerPoint, int maxSize, HorzAlign horz,
                    VertAlign vert, const QString &text, const PrintLetterRect &rect,
                    bool allowWrap)
{
    EnvelopeTextFitter().draw(canvas, unitsPerPoint, maxSize, horz, vert, text, rect, allowWrap);
}

namespace {

// Hands each field text of one envelope that the flags ask for, with its
// rectangle and style, to visit(text, rect, style), the receiver mark last.
template <class Visit>
void forEachEnvelopeText(const EnvelopeLayout &layout, int flags,
                         const std::array<QString, PrintLetterFieldCount> &texts,
                         const std::array<PrintLetterRect, PrintLetterFieldCount> &rects,
                         bool english, const PrintLetterRect &cellRect, Visit visit)
{
    const auto &sender = english ? layout.ESenderTexts : layout.SenderTexts;
    for (int field = 0; field < PrintLetterFieldCount; ++field) {
        if (!(flags & (1 << field)))
            continue;
        const QString &text = field < PrintLetterReceiverCount
                                  ? texts[field]
                                  : sender[size_t(field - PrintLetterReceiverCount)];
        visit(text, rects[field], fieldStyle(field, english));
    }
    if (!english && (flags & ReceiverMarkFlag))
        visit(QStringLiteral("（收）"),
              ReceiverMarkRect(rects[plfReceiverNameTitle], cellRect.Right),
              FieldStyle{12, HorzAlign::Left, VertAlign::Centre, true});
}

// Hands each envelope of the page from job[startIndex] to
// visit(texts, rects, cellRect), its rectangles placed in its cell of the page.
template <class Visit>
void forEachPageEnvelope(const EnvelopeLayout &layout, const PrintLetterJob &job, int startIndex,
                         Visit visit)
{
    const QSize page = EnvelopePageUnits(layout);
    const int across = qMax(1, layout.CellsAcross);
    const int down = qMax(1, layout.CellsDown);
    const double horizontalScale = double(page.width()) / across / layout.WholeWidth;
    const double verticalScale = double(page.height()) / down / layout.WholeHeight;
    for (int cell = 0; cell < across * down && startIndex + cell < job.size(); ++cell) {
        const PrintLetterRect cellRect = EnvelopeCellRect(page, across, down, cell);
        std::array<PrintLetterRect, PrintLetterFieldCount> rects;
        for (int field = 0; field < PrintLetterFieldCount; ++field)
            rects[field] =
                PlaceFieldRect(layout.Rects[field], cellRect, horizontalScale, verticalScale);
        visit(job.at(startIndex + cell).Texts, rects, cellRect);
    }
}

bool drawsPages(const EnvelopeLayout &layout)
{
    return layout.WholeWidth > 0 && layout.WholeHeight > 0 && !EnvelopePageUnits(layout).isEmpty();
}

} // namespace

int EnvelopeTextFitter::fitPage(QPainter *canvas, const EnvelopeLayout &layout,
                                const PrintLetterJob &job, int startIndex)
{
    if (!drawsPages(layout))
        return 0;
    // Measured in the font as the painter holds it for drawing, found once for
    // the pages of a job.
    auto &held = d->pageFont;
    if (!held || held->device != canvas->device() || held->english != layout.English) {
        const QFont remembered = canvas->font();
        canvas->setFont(EnvelopeFont(layout.English, 12, PageUnitsPerPoint));
        held = Fonts::PageFont{canvas->device(), layout.English, canvas->font()};
        canvas->setFont(remembered);
    }
    const QFont &font = held->font;
    int fitted = 0;
    forEachPageEnvelope(
        layout, job, startIndex,
        [&](const auto &texts, const auto &rects, const PrintLetterRect &cellRect) {
            forEachEnvelopeText(
                layout, layout.Flags, texts, rects, layout.English, cellRect,
                [&](const QString &text, const PrintLetterRect &rect, const FieldStyle &style) {
                    fitted += fit(font, PageUnitsPerPoint, style.maxSize, style.horz, style.vert,
                                  text, rect, style.wrap);
                });
        });
    return fitted;
}

void DrawEnvelope(QPainter *canvas, const EnvelopeLayout &layout, int flags,
                  const std::array<QString, PrintLetterFieldCount> &texts,
                  const std::array<PrintLetterRect, PrintLetterFieldCount> &rects, bool english,
                  const PrintLetterRect &cellRect, double unitsPerPoint, EnvelopeTextFitter *fitter)
{
    std::optional<EnvelopeTextFitter> ownFitter;
    if (!fitter)
        fitter = &ownFitter.emplace();
    canvas->setFont(EnvelopeFont(english, 12, unitsPerPoint));
    forEachEnvelopeText(
        layout, flags, texts, rects, english, cellRect,
        [&](const QString &text, const PrintLetterRect &rect, const FieldStyle &style) {
            fitter->draw(canvas, unitsPerPoint, style.maxSize, style.horz, style.vert, text, rect,
                         style.wrap);
        });
}

void DrawEnvelopePage(QPainter *canvas, const EnvelopeLayout &layout, const PrintLetterJob &job,
                      int startIndex, const QRect &target, EnvelopeTextFitter *fitter)
{
    if (!drawsPages(layout))
        return;
    std::optional<EnvelopeTextFitter> pageFitter;
    if (!fitter)
        fitter = &pageFitter.emplace();
    canvas->save();
    canvas->setViewport(target);
    canvas->setWindow(QRect(QPoint(0, 0), EnvelopePageUnits(layout)));
    forEachPageEnvelope(layout, job, startIndex,
                        [&](const auto &texts, const auto &rects, const PrintLetterRect &cellRect) {
                            DrawEnvelope(canvas, layout, layout.Flags, texts, rects, layout.English,
                                         cellRect, PageUnitsPerPoint, fitter);
                        });
    canvas->restore();
}

QSize PreviewPageSize(const EnvelopeLayout &layout, double dotsPerInch, int zoomPercent)
{
    auto pixels = [&](double cm) {
        return int(std::trunc(cm / 2.54 * dotsPerInch * zoomPercent / 100));
    };
    return QSize(pixels(layout.PageWidth), pixels(layout.PageHeight));
}

void SetupEnvelopePrinter(QPrinter *printer, const EnvelopeLayout &layout)
{
    const QSizeF millimetres(layout.PageWidth * 10, layout.PageHeight * 10);
    QPageLayout current = printer->pageLayout();
    current.setUnits(QPageLayout::Millimeter);
    QPageLayout page(
        QPageSize(millimetres, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter, current.minimumMargins());
    page.setMode(QPageLayout::FullPageMode);
    printer->setFullPage(true);
    printer->setPageLayout(page);
}

QRect PrintablePageTarget(const QPrinter &printer)
{
    QPageLayout page = printer.pageLayout();
    page.setUnits(QPageLayout::Millimeter);
    const double pixelsPerMm = printer.resolution() / 25.4;
    const QMarginsF unprintable = page.minimumMargins() * pixelsPerMm;
    return printer.paperRect(QPrinter::DevicePixel).marginsRemoved(unprintable).toRect();
}
