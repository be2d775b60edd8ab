/*
 * Checks the shared printing code of envelopes and labels. FitText is held against
 * fitOneSizeAtATime, a plain search that tries every size from 1 up, using three kinds of
 * measurer: FixedMeasurer with widths that can be worked out by hand, an uneven one whose widths
 * follow no pattern, and EnvelopeFontMeasurer with the real envelope fonts, which also counts
 * width measurements so the tests can bound them. Drawing is checked by painting into white RGB32
 * images and comparing pixels, or the box of dark pixels that inkBox finds. The other tests cover
 * page and cell geometry, flags, the page-type tables, the rectangle and content strings, the
 * style preview rectangle, and loading the settings from the fixture's database.
 */
#include "print/PrintCommon.h"
#include "print/StylePreview.h"

#include "support/TestFixture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <map>

namespace {

// Every character is `size` wide and each line `size` high.
class FixedMeasurer : public TextMeasurer
{
public:
    // Example: abc at size 12 is 36 wide and 12 high.
    int textWidth(const QString &line, int size) const override { return int(line.size()) * size; }
    int textHeight(const QString &, int size) const override { return size; }
};

// Takes left, top, right, bottom in that order, as the PrintLetterRect aggregate stores them.
PrintLetterRect rectOf(int left, int top, int right, int bottom)
{
    return PrintLetterRect{left, top, right, bottom};
}

// The envelope fonts as a print measures them, counting the widths asked for.
class EnvelopeFontMeasurer : public TextMeasurer
{
public:
    // Measures with the envelope font of the given language at each size, in page units by way of
    // PageUnitsPerPoint, rounding up so that a fractional advance is never reported short.
    explicit EnvelopeFontMeasurer(bool english)
        : m_english(english)
    {}

    int textWidth(const QString &line, int size) const override
    {
        // Every call counts, whether its size is cached or not; widths is mutable because the
        // overrides are const.
        ++widths;
        return int(std::ceil(metrics(size).horizontalAdvance(line)));
    }
    int textHeight(const QString &, int size) const override
    {
        return int(std::ceil(metrics(size).height()));
    }

    mutable int widths = 0;

private:
    // Makes each size's metrics once and keeps them in the map; the returned reference stays valid
    // because std::map does not move its nodes on insertion.
    const QFontMetricsF &metrics(int size) const
    {
        auto found = m_metrics.find(size);
        if (found == m_metrics.end())
            found =
                m_metrics
                    .emplace(size, QFontMetricsF(EnvelopeFont(m_english, size, PageUnitsPerPoint)))
                    .first;
        return found->second;
    }

    bool m_english;
    mutable std::map<int, QFontMetricsF> m_metrics;
};

// The fitting as written down: every size from 1 up measured in turn.
FittedText fitOneSizeAtATime(const TextMeasurer &measurer, int maxSize, HorzAlign horz,
                             VertAlign vert, const QString &text, const PrintLetterRect &rect,
                             bool wrap)
{
    FittedText fitted;
    // A blank text gives a default FittedText with no lines.
    if (text.trimmed().isEmpty())
        return fitted;
    // CR LF and a lone CR both become LF before splitting, so ab CR LF cd gives the two lines ab
    // and cd.
    QStringList lines = QString(text).replace("\r\n", "\n").replace('\r', '\n').split('\n');
    // Returns the widest line's width and the sum of all line heights at one size, and reports
    // which line is widest; on a tie the earlier line is kept.
    auto measure = [&](int size, int *widest) {
        int width = 0;
        int height = 0;
        for (int i = 0; i < lines.size(); ++i) {
            const int w = measurer.textWidth(lines[i], size);
            if (i == 0 || w > width) {
                width = w;
                *widest = i;
            }
            height += measurer.textHeight(lines[i], size);
        }
        return std::make_pair(width, height);
    };
    // Grows one size at a time from 1. While the text fits strictly inside the rectangle it tries
    // the next size, stopping at 80. When only the height fails, or the width fails with no room
    // to wrap, it falls back one size, never below 1.
    int size = 1;
    for (;;) {
        int widest = 0;
        const auto [width, height] = measure(size, &widest);
        if (width < rect.width() && height < rect.height()) {
            if (size >= 80)
                break;
            ++size;
        } else if (width < rect.width()) {
            size = qMax(1, size - 1);
            break;
        } else if (wrap && measurer.textHeight("我", size) + height < rect.height()) {
            const QString line = lines[widest];
            const int split = GetSplitPoint(line);
            lines[widest] = line.left(split);
            lines.insert(widest + 1, line.mid(split));
            if (size >= 80)
                break;
            ++size;
        } else {
            size = qMax(1, size - 1);
            break;
        }
    }
    // maxSize 0 means no cap; otherwise the size found is cut down to it after the search, so
    // lines split at larger sizes stay split. Example: ab in a 100 × 60 box with FixedMeasurer
    // fits up to 49 (at 50 it is 100 wide, and a second line would need 100 of height), is capped
    // to 16, and centring gives x = (100 - 32) / 2 = 34 and y = (60 - 16) / 2 = 22.
    if (maxSize > 0 && maxSize < size)
        size = maxSize;
    int widest = 0;
    const int height = measure(size, &widest).second;
    // Top, centre or bottom on the total height of all lines; centring halves the spare height in
    // integers, dropping a half unit.
    int y = vert == VertAlign::Top      ? rect.Top
            : vert == VertAlign::Centre ? rect.Top + (rect.height() - height) / 2
                                        : rect.Bottom - height;
    fitted.size = size;
    for (const QString &line : lines) {
        const int width = measurer.textWidth(line, size);
        // Each line is placed by its own width, so lines of different widths are aligned one by
        // one.
        const int x = horz == HorzAlign::Left    ? rect.Left
                      : horz == HorzAlign::Right ? rect.Right - width
                                                 : rect.Left + (rect.width() - width) / 2;
        fitted.lines << FittedLine{line, x, y};
        // Set when any line leaves the rectangle on any side; the drawing tests clip the expected
        // image only when it is set.
        fitted.overflows = fitted.overflows || x < rect.Left || x + width > rect.Right ||
                           y < rect.Top || y + measurer.textHeight(line, size) > rect.Bottom;
        y += measurer.textHeight(line, size);
    }
    return fitted;
}

// Renders a fit as its size, an overflow marker and each line with its place, such as size 12:
// ab@0,0|cd@0,12, so two fits compare as strings and a failure prints both.
QString describe(const FittedText &fitted)
{
    QStringList lines;
    for (const FittedLine &line : fitted.lines)
        lines << QStringLiteral("%1@%2,%3").arg(line.text).arg(line.x).arg(line.y);
    return QStringLiteral("size %1%2: %3")
        .arg(fitted.size)
        .arg(fitted.overflows ? QStringLiteral(" overflowing") : QString())
        .arg(lines.join(u'|'));
}

// The bounding box of everything not white.
QRect inkBox(const QImage &image)
{
    // Pixels with grey below 200 count as ink, leaving faint anti-aliased fringes out; an image
    // without ink gives an empty rectangle. Scanlines are read as QRgb, which holds for the 32-bit
    // images blankPage makes and for copies of them.
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 200)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// White RGB32, the format inkBox reads.
QImage blankPage(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Only the name field is shown, in a 200 × 100 design area on an A4 sheet given in centimetres;
// the name rectangle spans x 20–180 and y 20–80.
EnvelopeLayout labelLayout(int across, int down)
{
    EnvelopeLayout layout;
    layout.Flags = 1 << plfReceiverNameTitle;
    layout.CellsAcross = across;
    layout.CellsDown = down;
    layout.PageWidth = 21;
    layout.PageHeight = 29.7;
    layout.WholeWidth = 200;
    layout.WholeHeight = 100;
    layout.Rects[plfReceiverNameTitle] = rectOf(20, 20, 180, 80);
    return layout;
}

// Sets only the name text of each envelope: 张三1, 张三2 and so on.
PrintLetterJob jobOf(int count)
{
    PrintLetterJob job;
    for (int i = 0; i < count; ++i) {
        TPrintLetterTaskItem item;
        item.Texts[plfReceiverNameTitle] = QStringLiteral("张三%1").arg(i + 1);
        job << item;
    }
    return job;
}

} // namespace

class TestPrintCommon : public QObject
{
    Q_OBJECT
private slots:
    void fitText_data();
    void fitText();
    void fitTextFindsTheLargestSize();
    void fitTextWithTheEnvelopeFonts_data();
    void fitTextWithTheEnvelopeFonts();
    void fitTextMeasuresLittle_data();
    void fitTextMeasuresLittle();
    void fitterDrawsTheFit_data();
    void fitterDrawsTheFit();
    void drawingClippedOnlyWhereNeeded();
    void splitPoint_data();
    void splitPoint();
    void receiverMark();
    void drawEnvelopeFlags_data();
    void drawEnvelopeFlags();
    void pagination_data();
    void pagination();
    void cellsAcrossAPage();
    void lastPageHoldsTheRest();
    void noDesignSizeDrawsNothing();
    void fitterKeptAcrossPages_data();
    void fitterKeptAcrossPages();
    void pageTypes_data();
    void pageTypes();
    void rectangleTexts();
    void stylePreviewFit_data();
    void stylePreviewFit();
    void loadSettings();
    void loadFailures_data();
    void loadFailures();
};

void TestPrintCommon::fitText_data()
{
    QTest::addColumn<QString>("text");
    // Rows give the rectangle as left, top, width and height. horz 0, 1, 2 mean left, right and
    // centre, and vert 0, 1, 2 top, centre and bottom, as the expected positions show; size,
    // lines, firstLine and overflows are the fit expected under FixedMeasurer.
    QTest::addColumn<QRect>("area"); // left, top, width, height
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<int>("horz");
    QTest::addColumn<int>("vert");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QPoint>("firstLine");
    QTest::addColumn<bool>("overflows");

    // Grows to 12, cannot widen further, splits at the middle character.
    QTest::newRow("Chinese wraps, capped at 12")
        << "中文中文中文中文" << QRect(0, 0, 100, 60) << 12 << 0 << 0 << true << 12
        << QStringList{"中文中文", "中文中文"} << QPoint(0, 0) << false;
    // abcdefghij fits at 9 (90 < 100) but is 100 wide at 10, not under 100; without wrapping it
    // falls back to 9 and is centred at y = (60 - 9) / 2 = 25.
    QTest::newRow("without wrapping it shrinks")
        << "abcdefghij" << QRect(0, 0, 100, 60) << 12 << 0 << 1 << false << 9
        << QStringList{"abcdefghij"} << QPoint(0, 25) << false;
    QTest::newRow("name capped at 16, centred")
        << "ab" << QRect(0, 0, 100, 60) << 16 << 2 << 1 << true << 16 << QStringList{"ab"}
        << QPoint(34, 22) << false;
    // abc at 12 is 36 wide and 12 high, so right alignment puts it at x 110 - 36 and bottom
    // alignment at y 70 - 12.
    QTest::newRow("right and bottom")
        << "abc" << QRect(10, 10, 100, 60) << 12 << 1 << 2 << true << 12 << QStringList{"abc"}
        << QPoint(110 - 36, 70 - 12) << false;
    // At size 1 abc is 3 wide and 1 high in a 4 × 2 box; at 2 it is 6 wide, so 1 is kept and
    // nothing overflows.
    QTest::newRow("fits only at 1") << "abc" << QRect(0, 0, 4, 2) << 12 << 0 << 0 << false << 1
                                    << QStringList{"abc"} << QPoint(0, 0) << false;
    // At 1 abcdef is already 6 wide in a 4-wide box: the fallback stays at 1 and the fit is marked
    // as overflowing.
    QTest::newRow("never fits: 1, clipped")
        << "abcdef" << QRect(0, 0, 4, 10) << 12 << 0 << 0 << false << 1 << QStringList{"abcdef"}
        << QPoint(0, 0) << true;
    // Two lines at 1 are 2 high in a 1-high box; the width fits, so the size falls back to 1,
    // overflowing.
    QTest::newRow("too high even at 1: 1, clipped")
        << "ab\ncd" << QRect(0, 0, 100, 1) << 12 << 0 << 0 << true << 1 << QStringList{"ab", "cd"}
        << QPoint(0, 0) << true;
    // Wrapping is allowed, but one more line would make 1 + 1 = 2, not under the height of 2, so
    // the line is never split.
    QTest::newRow("too wide at 1, no room to wrap: 1, clipped")
        << "abcdef" << QRect(0, 0, 4, 2) << 12 << 0 << 0 << true << 1 << QStringList{"abcdef"}
        << QPoint(0, 0) << true;
    QTest::newRow("line breaks kept") << "ab\r\ncd" << QRect(0, 0, 100, 60) << 12 << 0 << 0 << false
                                      << 12 << QStringList{"ab", "cd"} << QPoint(0, 0) << false;
    // Blank text: size 0 and no lines, so firstLine is not compared.
    QTest::newRow("blank text") << "  " << QRect(0, 0, 100, 60) << 12 << 0 << 0 << true << 0
                                << QStringList{} << QPoint() << false;
}

void TestPrintCommon::fitText()
{
    QFETCH(QString, text);
    QFETCH(QRect, area);
    QFETCH(int, maxSize);
    QFETCH(int, horz);
    QFETCH(int, vert);
    QFETCH(bool, wrap);
    // The right and bottom edges are left + width and top + height, not QRect::right() and
    // bottom(), which are one less.
    const PrintLetterRect rect =
        rectOf(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
    const FittedText fitted =
        FitText(FixedMeasurer(), maxSize, HorzAlign(horz), VertAlign(vert), text, rect, wrap);
    QTEST(fitted.size, "size");
    QStringList lines;
    for (const FittedLine &line : fitted.lines)
        lines << line.text;
    QTEST(lines, "lines");
    if (!fitted.lines.isEmpty())
        QTEST(QPoint(fitted.lines.first().x, fitted.lines.first().y), "firstLine");
    QTEST(fitted.overflows, "overflows");
}

// Over widths 2 to 700 and three heights, an uncapped one-line fit must be exactly the last size
// before the first one that fails, counting up from 1 to 80, or 1 when even size 1 fails.
void TestPrintCommon::fitTextFindsTheLargestSize()
{
    // Widths that jump and stall, so that no size can be told from another's.
    class UnevenMeasurer : public TextMeasurer
    {
    public:
        int textWidth(const QString &line, int size) const override
        {
            // Per character the width is the size up to 19, then grows by three per size, and
            // jumps by 40 above 33: for abcd, size 20 is 80 wide, 21 is 92, 33 is 236 and 34 is
            // 288. The height adds a seventh of the size, so size 14 is 16 high.
            return int(line.size()) * (size < 20 ? size : 20 + (size - 20) * 3) +
                   (size > 33 ? 40 : 0);
        }
        int textHeight(const QString &, int size) const override { return size + size / 7; }
    };
    const UnevenMeasurer measurer;
    const QString text = QStringLiteral("abcd");
    for (int width = 2; width <= 700; width += 3) {
        for (const int height : {5, 30, 200}) {
            const PrintLetterRect rect = rectOf(0, 0, width, height);
            const int size =
                FitText(measurer, 0, HorzAlign::Left, VertAlign::Top, text, rect, false).size;
            auto fits = [&](int at) {
                return measurer.textWidth(text, at) < width &&
                       measurer.textHeight(text, at) < height;
            };
            // The reference counts up while each size fits and keeps the last that did; the first
            // failure ends the count.
            int largest = 1;
            for (int at = 1; at <= 80; ++at) {
                if (fits(at))
                    largest = at;
                else
                    break;
            }
            QVERIFY2(size == largest, qPrintable(QStringLiteral("%1 × %2: %3, not %4")
                                                     .arg(width)
                                                     .arg(height)
                                                     .arg(size)
                                                     .arg(largest)));
        }
    }
}

void TestPrintCommon::fitTextWithTheEnvelopeFonts_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    // Boxes are in page units as left, top, width, height, with horz and vert numbered as in
    // fitText. Some rows mix Latin letters, digits and CJK; the last mixes LF with a lone CR.
    QTest::addColumn<QRect>("area"); // left, top, width, height
    QTest::addColumn<int>("horz");
    QTest::addColumn<int>("vert");

    // The boxes of the shipped style on a 22 × 11 cm envelope, and others that
    // make the texts wrap, shrink or fit at no size.
    QTest::newRow("postal code") << false << "100080" << QRect(100, 75, 700, 125) << 0 << 1;
    QTest::newRow("address") << false << "北京市海淀区中关村大街27号" << QRect(100, 250, 1800, 130)
                             << 0 << 0;
    QTest::newRow("address, two lines")
        << false << "北京市海淀区中关村大街27号\r\n中关村大厦 1201 室" << QRect(100, 250, 1800, 260)
        << 0 << 0;
    QTest::newRow("company, narrow: wraps")
        << false << "北京新星科技发展有限责任公司" << QRect(1200, 400, 600, 400) << 1 << 0;
    QTest::newRow("name") << false << "王小明 先生" << QRect(500, 500, 1000, 180) << 2 << 1;
    QTest::newRow("mark") << false << "（收）" << QRect(1700, 620, 232, 60) << 0 << 1;
    QTest::newRow("sender block, bottom right")
        << false << "北京市朝阳区建国路88号" << QRect(1100, 850, 900, 90) << 1 << 2;
    QTest::newRow("mixed, tall box")
        << false << "Room 5, 中关村 No.27 大街" << QRect(0, 0, 420, 900) << 2 << 2;
    QTest::newRow("fits nowhere") << false << "北京市海淀区" << QRect(0, 0, 20, 8) << 0 << 0;
    QTest::newRow("English address") << true << "27 Zhongguancun Street, Haidian District"
                                     << QRect(100, 250, 1800, 130) << 0 << 1;
    QTest::newRow("English name") << true << "Mr. Wang Xiaoming" << QRect(500, 500, 1000, 180) << 0
                                  << 1;
    QTest::newRow("English, lines")
        << true << "AVA Tower\nWaterloo Road\rLondon" << QRect(0, 0, 700, 500) << 1 << 0;
}

void TestPrintCommon::fitTextWithTheEnvelopeFonts()
{
    // Whatever the search does to measure less, the size, the lines and their
    // places are those of trying every size in turn.
    QFETCH(bool, english);
    QFETCH(QString, text);
    QFETCH(QRect, area);
    QFETCH(int, horz);
    QFETCH(int, vert);
    const EnvelopeFontMeasurer measurer(english);
    // Each row runs 18 combinations: three caps (0 meaning none), wrapping on and off, and the box
    // scaled by 1, 0.5 and 2 in width and height with its top-left corner kept.
    for (const int maxSize : {0, 12, 16}) {
        for (const bool wrap : {true, false}) {
            for (const double scale : {1.0, 0.5, 2.0}) {
                const PrintLetterRect rect =
                    rectOf(area.left(), area.top(), area.left() + int(area.width() * scale),
                           area.top() + int(area.height() * scale));
                // Both fits use the same measurer, so the font metrics it caches serve both.
                const FittedText expected = fitOneSizeAtATime(measurer, maxSize, HorzAlign(horz),
                                                              VertAlign(vert), text, rect, wrap);
                const FittedText fitted =
                    FitText(measurer, maxSize, HorzAlign(horz), VertAlign(vert), text, rect, wrap);
                QVERIFY2(describe(fitted) == describe(expected),
                         qPrintable(QStringLiteral("max %1, %2, ×%3: %4, not %5")
                                        .arg(maxSize)
                                        .arg(wrap ? "wrapping" : "one line")
                                        .arg(scale)
                                        .arg(describe(fitted), describe(expected))));
            }
        }
    }
}

void TestPrintCommon::fitTextMeasuresLittle_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("area"); // left, top, width, height
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<int>("horz");
    QTest::addColumn<bool>("wrap");
    // The most textWidth calls the fit may make; the rows expect between one and three.
    QTest::addColumn<int>("widths"); // the most measured

    // The texts of an envelope in the boxes of the shipped style. The height
    // stops the Chinese ones: a left-aligned one is measured where its height
    // stops it, one placed by its width at its size limit too.
    QTest::newRow("postal code") << false << "100080" << QRect(100, 75, 700, 125) << 12 << 0 << true
                                 << 1;
    QTest::newRow("address") << false << "北京市海淀区中关村大街27号" << QRect(100, 250, 1800, 130)
                             << 12 << 0 << true << 1;
    QTest::newRow("company") << false << "新星科技有限公司" << QRect(1100, 400, 800, 100) << 12 << 1
                             << true << 2;
    QTest::newRow("name") << false << "王小明 先生" << QRect(500, 500, 1000, 180) << 16 << 2 << true
                          << 2;
    QTest::newRow("mark") << false << "（收）" << QRect(1700, 620, 232, 60) << 12 << 0 << true << 1;
    // The width stops these: the size that fits and the next one are measured.
    QTest::newRow("English address")
        << true << "27 Zhongguancun Street, Haidian District, Beijing 100080"
        << QRect(100, 250, 1800, 130) << 12 << 0 << false << 3;
    QTest::newRow("English company")
        << true << "Xinxing Science and Technology Development Co., Ltd."
        << QRect(100, 400, 1400, 200) << 12 << 0 << false << 3;
    QTest::newRow("shrinks below its limit")
        << true << "27 Zhongguancun Street, Haidian District, Beijing 100080"
        << QRect(100, 250, 600, 130) << 12 << 0 << false << 3;
}

void TestPrintCommon::fitTextMeasuresLittle()
{
    QFETCH(bool, english);
    QFETCH(QString, text);
    QFETCH(QRect, area);
    QFETCH(int, maxSize);
    QFETCH(int, horz);
    QFETCH(bool, wrap);
    QFETCH(int, widths);
    // A fresh measurer for each row, so the count covers only the one FitText call below.
    const EnvelopeFontMeasurer measurer(english);
    const PrintLetterRect rect =
        rectOf(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
    const FittedText fitted =
        FitText(measurer, maxSize, HorzAlign(horz), VertAlign::Top, text, rect, wrap);
    QVERIFY(fitted.size > 0);
    QVERIFY2(measurer.widths <= widths, qPrintable(QString::number(measurer.widths)));
}

void TestPrintCommon::fitterDrawsTheFit_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<QString>("text");
    // Areas are in page units and lie inside the 2200 × 1100 image the test draws on.
    QTest::addColumn<QRect>("area"); // left, top, width, height
    QTest::addColumn<int>("maxSize");
    QTest::addColumn<int>("horz");
    QTest::addColumn<int>("vert");

    QTest::newRow("postal code") << false << "100080" << QRect(100, 75, 700, 125) << 12 << 0 << 1;
    QTest::newRow("address") << false << "北京市海淀区中关村大街27号" << QRect(100, 250, 1800, 130)
                             << 12 << 0 << 0;
    QTest::newRow("company, right")
        << false << "新星科技有限公司" << QRect(1100, 400, 800, 100) << 12 << 1 << 0;
    QTest::newRow("name, centred")
        << false << "王小明 先生" << QRect(500, 500, 1000, 180) << 16 << 2 << 1;
    QTest::newRow("wraps") << false << "北京新星科技发展有限责任公司" << QRect(1200, 600, 300, 300)
                           << 12 << 1 << 2;
    QTest::newRow("fits nowhere, clipped")
        << false << "北京市海淀区中关村大街" << QRect(100, 900, 60, 20) << 12 << 0 << 0;
    QTest::newRow("English") << true << "Mr. Wang Xiaoming" << QRect(500, 750, 900, 120) << 16 << 0
                             << 1;
}

void TestPrintCommon::fitterDrawsTheFit()
{
    // What a fitter draws is the text fitted by trying every size in turn, also
    // for a later fitter (a later print), which finds the font heights kept.
    QFETCH(bool, english);
    QFETCH(QString, text);
    QFETCH(QRect, area);
    QFETCH(int, maxSize);
    QFETCH(int, horz);
    QFETCH(int, vert);
    const PrintLetterRect rect =
        rectOf(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
    // The expected image is drawn by hand from the reference fit: the envelope font at the fitted
    // size, a clip to the area only when the fit overflows, and each line's baseline at its y plus
    // the font's ascent. A new EnvelopeTextFitter then draws the same text twice on fresh pages,
    // and each result must equal that image pixel for pixel.
    const FittedText fitted = fitOneSizeAtATime(EnvelopeFontMeasurer(english), maxSize,
                                                HorzAlign(horz), VertAlign(vert), text, rect, true);
    QImage expected = blankPage(QSize(2200, 1100));
    {
        QPainter painter(&expected);
        const QFont font = EnvelopeFont(english, fitted.size, PageUnitsPerPoint);
        painter.setFont(font);
        if (fitted.overflows)
            painter.setClipRect(area);
        for (const FittedLine &line : fitted.lines)
            painter.drawText(QPointF(line.x, line.y + QFontMetricsF(font).ascent()), line.text);
    }
    QVERIFY(!inkBox(expected).isEmpty());
    for (int print = 0; print < 2; ++print) {
        QImage drawn = blankPage(expected.size());
        {
            QPainter painter(&drawn);
            // The painter starts with the 12-point font rather than the fitted size, so a pixel
            // match shows the drawing sets the size it fitted.
            painter.setFont(EnvelopeFont(english, 12, PageUnitsPerPoint));
            EnvelopeTextFitter().draw(&painter, PageUnitsPerPoint, maxSize, HorzAlign(horz),
                                      VertAlign(vert), text, rect, true);
        }
        QVERIFY2(drawn == expected, qPrintable(QStringLiteral("print %1: %2, not %3")
                                                   .arg(print)
                                                   .arg(QDebug::toString(inkBox(drawn)),
                                                        QDebug::toString(inkBox(expected)))));
    }
}

void TestPrintCommon::drawingClippedOnlyWhereNeeded()
{
    // A text that fits nowhere is still drawn at size 1, cut at its rectangle;
    // one that fits is drawn whole inside it.
    // Ten pixels a point: a line of size 1 is higher than the first rectangle.
    QImage image = blankPage(QSize(300, 120));
    {
        QPainter painter(&image);
        // 12 points at 10 pixels a point make a pixel size of 120, the value the painter must hold
        // again after both draws.
        painter.setFont(EnvelopeFont(false, 12, 10));
        // The first rectangle is 50 × 8 pixels and the address fits nowhere in it, so it is drawn
        // at size 1 and clipped; the second, 190 × 50 with wrapping, takes 销售部 whole.
        DrawFittedText(&painter, 10, 12, HorzAlign::Left, VertAlign::Top,
                       QStringLiteral("北京市海淀区中关村大街一号"), rectOf(10, 10, 60, 18), false);
        DrawFittedText(&painter, 10, 12, HorzAlign::Left, VertAlign::Top, QStringLiteral("销售部"),
                       rectOf(10, 60, 200, 110), true);
        // Drawn at other sizes, the painter's font is given back as it was.
        QCOMPARE(painter.font().pixelSize(), 120);
    }
    // The top 50 rows hold only the first text, whose ink must stay inside its 50 × 8 rectangle at
    // (10, 10).
    const QRect cut = inkBox(image.copy(0, 0, 300, 50));
    QVERIFY(!cut.isEmpty());
    QVERIFY2(QRect(10, 10, 50, 8).contains(cut), qPrintable(QDebug::toString(cut)));
    // The lower copy is shifted back by 50 rows; a width of more than 30 pixels shows the text was
    // not cut down.
    const QRect whole = inkBox(image.copy(0, 50, 300, 70)).translated(0, 50);
    QVERIFY2(QRect(10, 60, 190, 50).contains(whole) && whole.width() > 30,
             qPrintable(QDebug::toString(whole)));
}

void TestPrintCommon::splitPoint_data()
{
    // The split point is where the second line starts: the reference keeps line.left(split) and
    // moves line.mid(split) below, so 中文字 at 2 becomes 中文 and 字.
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("split");
    QTest::newRow("中文") << "中文" << 1;
    QTest::newRow("中文字") << "中文字" << 2;
    QTest::newRow("abcdef") << "abcdef" << 2;
    QTest::newRow("ab中文") << "ab中文" << 3;
}

void TestPrintCommon::splitPoint()
{
    QFETCH(QString, line);
    QTEST(GetSplitPoint(line), "split");
}

void TestPrintCommon::receiverMark()
{
    // A name rectangle of x 100–200 and y 50–80 in an area 400 wide gives a mark rectangle from x
    // 300 to 366 on the name's bottom edge, y 70 to 80.
    QCOMPARE(ReceiverMarkRect(rectOf(100, 50, 200, 80), 400), rectOf(300, 70, 366, 80));
}

void TestPrintCommon::drawEnvelopeFlags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("english");
    // The expected ink in the name rectangle (x 100–200, y 50–110) and anywhere right of x 200.
    // The name text is set in every row but drawn only with its flag; the mark flag puts ink right
    // of the name for Chinese and none for English.
    QTest::addColumn<bool>("inkInName");
    QTest::addColumn<bool>("inkRightOfName");
    QTest::newRow("name on") << (1 << plfReceiverNameTitle) << false << true << false;
    QTest::newRow("flag off, text set") << 0 << false << false << false;
    QTest::newRow("mark, Chinese, name off") << ReceiverMarkFlag << false << false << true;
    QTest::newRow("mark, English") << ReceiverMarkFlag << true << false << false;
}

void TestPrintCommon::drawEnvelopeFlags()
{
    QFETCH(int, flags);
    QFETCH(bool, english);
    QImage image = blankPage(QSize(400, 200));
    std::array<QString, PrintLetterFieldCount> texts;
    texts[plfReceiverNameTitle] = QStringLiteral("张三");
    // Zeroed, so every field other than the name has an empty rectangle.
    std::array<PrintLetterRect, PrintLetterFieldCount> rects{};
    rects[plfReceiverNameTitle] = rectOf(100, 50, 200, 110);
    {
        QPainter painter(&image);
        // Drawn into a 400 × 200 area with a default layout at 96 / 72 units per point.
        DrawEnvelope(&painter, EnvelopeLayout(), flags, texts, rects, english,
                     rectOf(0, 0, 400, 200), 96.0 / 72);
    }
    QTEST(!inkBox(image.copy(100, 50, 100, 60)).isEmpty(), "inkInName");
    QTEST(!inkBox(image.copy(200, 0, 200, 200)).isEmpty(), "inkRightOfName");
}

void TestPrintCommon::pagination_data()
{
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<int>("envelopes");
    QTest::addColumn<int>("pages");
    // Pages are envelopes over across × down, rounded up: 13 on 2 × 6 = 12 cells need 2 pages, 12
    // need 1 and none need 0; counts below 1 are taken as 1, so 0 × -3 holds one per page and 3
    // envelopes need 3.
    QTest::newRow("1×1, 3") << 1 << 1 << 3 << 3;
    QTest::newRow("2×6, 13") << 2 << 6 << 13 << 2;
    QTest::newRow("2×6, 12") << 2 << 6 << 12 << 1;
    QTest::newRow("none") << 2 << 6 << 0 << 0;
    QTest::newRow("counts below 1 read as 1") << 0 << -3 << 3 << 3;
}

void TestPrintCommon::pagination()
{
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(int, envelopes);
    EnvelopeLayout layout;
    layout.CellsAcross = across;
    layout.CellsDown = down;
    QTEST(EnvelopePageCount(layout, envelopes), "pages");
}

void TestPrintCommon::cellsAcrossAPage()
{
    // Cells are numbered row by row, and 1000 / 3 truncates to 333, so the cell edges fall at 333,
    // 666 and 999, and cell 4 is the middle one of the second row. A placed field is scaled and
    // offset by its cell: 333 + 10 × 1.5 = 348, 20 × 2 = 40, 333 + 110 × 1.5 = 498 and 70 × 2 =
    // 140.
    const QSize page(1000, 600);
    QCOMPARE(EnvelopeCellRect(page, 3, 2, 0), rectOf(0, 0, 333, 300));
    QCOMPARE(EnvelopeCellRect(page, 3, 2, 1), rectOf(333, 0, 666, 300));
    QCOMPARE(EnvelopeCellRect(page, 3, 2, 2), rectOf(666, 0, 999, 300));
    QCOMPARE(EnvelopeCellRect(page, 3, 2, 4), rectOf(333, 300, 666, 600));
    // A field of the design area scaled into the second cell.
    QCOMPARE(PlaceFieldRect(rectOf(10, 20, 110, 70), rectOf(333, 0, 666, 300), 1.5, 2.0),
             rectOf(348, 40, 498, 140));
}

void TestPrintCommon::lastPageHoldsTheRest()
{
    // 13 labels on 2 × 6: the second page holds the 13th alone, top left.
    const EnvelopeLayout layout = labelLayout(2, 6);
    // On a 210 × 297 image the 2 × 6 cells are 105 wide and 49.5 high. Starting at 12 draws only
    // the 13th label, which must fall in the first cell; starting at 0 fills all twelve, so the
    // bottom-right cell has ink.
    const PrintLetterJob job = jobOf(13);
    QImage page = blankPage(QSize(210, 297));
    {
        QPainter painter(&page);
        DrawEnvelopePage(&painter, layout, job, 12, page.rect());
    }
    const QRect ink = inkBox(page);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(QRect(0, 0, 105, 50).contains(ink), qPrintable(QDebug::toString(ink)));

    QImage first = blankPage(QSize(210, 297));
    {
        QPainter painter(&first);
        DrawEnvelopePage(&painter, layout, job, 0, first.rect());
    }
    QVERIFY(!inkBox(first.copy(105, 247, 105, 50)).isEmpty()); // the 12th, bottom right
}

void TestPrintCommon::noDesignSizeDrawsNothing()
{
    EnvelopeLayout layout = labelLayout(1, 1);
    // A design height of 0 gives no scale to place the fields with; the page must stay white.
    layout.WholeHeight = 0;
    QImage page = blankPage(QSize(210, 297));
    {
        QPainter painter(&page);
        DrawEnvelopePage(&painter, layout, jobOf(1), 0, page.rect());
    }
    QVERIFY(inkBox(page).isEmpty());
}

void TestPrintCommon::fitterKeptAcrossPages_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("Chinese") << false;
    QTest::newRow("English") << true;
}

void TestPrintCommon::fitterKeptAcrossPages()
{
    // A print keeps one fitter for its pages: each page, with the sender block and
    // the mark fitted once, and repeated and new texts, is drawn as a fresh one.
    QFETCH(bool, english);
    // Ten field bits and the mark are on, the field rectangles are staggered by field number, and
    // there are sender texts in both languages, an address that changes with each envelope and a
    // company on odd envelopes only. Eight envelopes fill two pages of four. For each page a
    // separate fresh fitter must report something to fit, the kept fitter draws the page, and
    // fitPage on the kept one then reports 0; the page must equal one drawn without a fitter.
    EnvelopeLayout layout = labelLayout(2, 2);
    layout.English = english;
    layout.Flags = 0x3ff | ReceiverMarkFlag;
    for (int field = 0; field < PrintLetterFieldCount; ++field)
        layout.Rects[field] =
            rectOf(10 + field * 8, 5 + field * 9, 120 + field * 7, 30 + field * 7);
    layout.SenderTexts = {QStringLiteral("100080"), QStringLiteral("北京市海淀区"),
                          QStringLiteral("新星科技"), QStringLiteral("销售部"),
                          QStringLiteral("李四")};
    layout.ESenderTexts = {QStringLiteral("100080"), QStringLiteral("Haidian, Beijing"),
                           QStringLiteral("Xinxing"), QStringLiteral("Sales"),
                           QStringLiteral("Li Si")};
    PrintLetterJob job = jobOf(8);
    for (int i = 0; i < job.size(); ++i) {
        job[i].Texts[plfReceiverAddress] =
            QStringLiteral("北京市海淀区中关村大街%1号\r\n%2层").arg(i * 37).arg(i % 3);
        job[i].Texts[plfReceiverCompany] = i % 2 ? QStringLiteral("新星科技有限公司") : QString();
    }
    EnvelopeTextFitter fitter;
    for (int start = 0; start < job.size(); start += EnvelopesPerPage(layout)) {
        QImage kept = blankPage(QSize(420, 594));
        // A copy of the white page; painting into kept detaches it, so fresh still starts white.
        QImage fresh = kept;
        {
            QPainter painter(&kept);
            QVERIFY(EnvelopeTextFitter().fitPage(&painter, layout, job, start) > 0);
            DrawEnvelopePage(&painter, layout, job, start, kept.rect(), &fitter);
            // What a print fits ahead while the window counts the page is what
            // the drawing looks up.
            QCOMPARE(fitter.fitPage(&painter, layout, job, start), 0);
        }
        {
            QPainter painter(&fresh);
            DrawEnvelopePage(&painter, layout, job, start, fresh.rect());
        }
        QVERIFY(!inkBox(kept).isEmpty());
        QVERIFY2(kept == fresh, qPrintable(QStringLiteral("page from %1").arg(start)));
    }
    // Kept for a layout in the other language, it fits in that language's font.
    QImage other = blankPage(QSize(420, 594));
    // The kept fitter fits page one in one language; after the layout switches language, drawing
    // with it must still leave fitPage reporting 0 for the new language.
    QPainter painter(&other);
    fitter.fitPage(&painter, layout, job, 0);
    layout.English = !english;
    DrawEnvelopePage(&painter, layout, job, 0, other.rect(), &fitter);
    QCOMPARE(fitter.fitPage(&painter, layout, job, 0), 0);
}

void TestPrintCommon::pageTypes_data()
{
    // destination 0 and 1 select the two page-type lists, named by the rows as envelope and label
    // types, with sizes in centimetres; index 5 is the custom entry of each. Index 6, a negative
    // index and destination 2 all give 1 × 1.
    QTest::addColumn<int>("destination");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::newRow("信封二") << 0 << 1 << 29.7 << 21.0;
    QTest::newRow("envelope 自定义") << 0 << 5 << 15.0 << 15.0;
    QTest::newRow("A5") << 1 << 1 << 14.8 << 21.0;
    QTest::newRow("大 32 开") << 1 << 4 << 14.7 << 20.3;
    QTest::newRow("label 自定义") << 1 << 5 << 21.0 << 29.7;
    QTest::newRow("index out of range") << 0 << 6 << 1.0 << 1.0;
    QTest::newRow("negative index") << 1 << -1 << 1.0 << 1.0;
    QTest::newRow("unknown destination") << 2 << 0 << 1.0 << 1.0;
}

void TestPrintCommon::pageTypes()
{
    QFETCH(int, destination);
    QFETCH(int, index);
    QTEST(GetPageTypeWidth(destination, index), "width");
    QTEST(GetPageTypeHeight(destination, index), "height");
    // Whatever the row, entry 5 of both lists carries the custom code.
    for (int d = 0; d < 2; ++d)
        QCOMPARE(PageTypeItems(d).at(5).code, CustomPageTypeCode);
}

void TestPrintCommon::rectangleTexts()
{
    // A rectangle is written as four four-digit numbers, left, top, right, bottom: 10, 20, 200, 60
    // become 0010, 0020, 0200 and 0060 run together. The strict parser rejects a non-digit and a
    // 12-character text; the lenient one reads blanks and a missing last group as 0. The content
    // string has one digit per field in field order, and the sender name is its tenth.
    const PrintLetterRect rect = rectOf(10, 20, 200, 60);
    QCOMPARE(FormatPrintLetterRect(rect), QStringLiteral("0010002002000060"));
    PrintLetterRect read;
    QVERIFY(ParsePrintLetterRect(FormatPrintLetterRect(rect), &read));
    QCOMPARE(read, rect);
    QVERIFY(!ParsePrintLetterRect(QStringLiteral("001000200200006x"), &read));
    QVERIFY(!ParsePrintLetterRect(QStringLiteral("001000200200"), &read));
    QCOMPARE(ParsePrintLetterRectLenient(QStringLiteral("0010    0200")), rectOf(10, 0, 200, 0));

    std::array<bool, PrintLetterFieldCount> flags{};
    flags[plfSenderNameTitle] = true;
    QCOMPARE(FormatContent(flags), QStringLiteral("0000000001"));
    QCOMPARE(ParseContent(QStringLiteral("0000000001")), flags);
}

void TestPrintCommon::stylePreviewFit_data()
{
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QRect>("panel");
    // Each panel is centred on (177, 106): 67 + 220 / 2 = 177 and 51 + 110 / 2 = 106. A larger
    // design is scaled down by one factor to fit, with widths up to 335 and heights up to 110 in
    // the rows; one that already fits keeps its size, a very flat one keeps at least one pixel of
    // height, and a zero side gives a null rectangle.
    QTest::newRow("400×200") << QSize(400, 200) << QRect(67, 51, 220, 110);
    QTest::newRow("200×300") << QSize(200, 300) << QRect(141, 51, 73, 110);
    QTest::newRow("fits as it is") << QSize(300, 100) << QRect(27, 56, 300, 100);
    QTest::newRow("very flat: stops at 1 pixel") << QSize(10000, 5) << QRect(10, 106, 335, 1);
    QTest::newRow("no height") << QSize(400, 0) << QRect();
    QTest::newRow("no width") << QSize(0, 200) << QRect();
}

void TestPrintCommon::stylePreviewFit()
{
    QFETCH(QSize, design);
    QTEST(StylePreviewRect(design.width(), design.height()), "panel");
}

void TestPrintCommon::loadSettings()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    const QSqlDatabase db = dmeDatabase->ADOConnection1();
    QSqlQuery update(db);
    // The fixture's settings row is changed before loading. The content digits 1000100001 become
    // flag bits 0, 4 and 9, that is 0x1, 0x10 and 0x200, and the mark flag is expected on as well;
    // language 1 reads as English, an across count of 0 as 1, and the sender name comes back
    // trimmed.
    QVERIFY(update.exec("UPDATE PrintLetterSettings SET Content='1000100001', XCountPerPage=0, "
                        "YCountPerPage=3, LetterLanguage=1, SenderNameTitle=' 李四 '"));
    EnvelopeLayout layout;
    const Result loaded = LoadPrintLetterSettings(db, &layout);
    QVERIFY2(loaded, qPrintable(loaded.error()));
    QCOMPARE(layout.Flags, 0x1 | 0x10 | 0x200 | ReceiverMarkFlag);
    QVERIFY(layout.English);
    QCOMPARE(layout.CellsAcross, 1);
    QCOMPARE(layout.CellsDown, 3);
    QCOMPARE(layout.SenderTexts[4], QStringLiteral("李四"));
    QCOMPARE(layout.WholeWidth, 440);
    QCOMPARE(layout.WholeHeight, 220);
    QCOMPARE(layout.Rects[plfReceiverPostalCode], rectOf(20, 15, 160, 40));
    QCOMPARE(EnvelopePageUnits(layout), QSize(2200, 1100));
}

void TestPrintCommon::loadFailures_data()
{
    // Every change must make the load fail with a non-empty message, whether a row is missing or a
    // stored value does not parse as a number.
    QTest::addColumn<QString>("change");
    QTest::newRow("no settings row") << "DELETE FROM PrintLetterSettings";
    QTest::newRow("no style row") << "UPDATE PrintLetterSettings SET Style=99";
    QTest::newRow("count not numeric") << "UPDATE PrintLetterSettings SET XCountPerPage='x'";
    QTest::newRow("size not numeric") << "UPDATE PrintLetterSettings SET PageWidth='宽'";
    QTest::newRow("rectangle not numeric")
        << "UPDATE PrintLetterStyle SET ReceiverAddress='00400050abcd0076'";
}

void TestPrintCommon::loadFailures()
{
    QFETCH(QString, change);
    TestFixture fixture;
    QVERIFY(fixture.begin());
    const QSqlDatabase db = dmeDatabase->ADOConnection1();
    QSqlQuery update(db);
    QVERIFY(update.exec(change));
    EnvelopeLayout layout;
    const Result loaded = LoadPrintLetterSettings(db, &layout);
    QVERIFY(!loaded);
    QVERIFY(!loaded.error().isEmpty());
}

// A full application object is created, since the tests draw text with real fonts.
QTEST_MAIN(TestPrintCommon)
#include "tst_printcommon.moc"
