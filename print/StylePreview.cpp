/*
 * Fits a style's design size into the options page's preview box and draws the style there.
 * StylePreviewRect gives the panel's place, keeping the design's proportions where it can;
 * DrawStylePreview scales each field's rectangle by the panel's width and hands the sample texts
 * of the flagged fields to DrawEnvelope.
 */
#include "print/StylePreview.h"

#include "print/PrintCommon.h"

#include <cmath>

QRect StylePreviewRect(int designWidth, int designHeight)
{
    if (designWidth <= 0 || designHeight <= 0)
        return QRect();
    // Example: 400 × 100 is too wide, so the loop goes to 360 × 90, then 320 × 80, and the panel
    // is placed at (17, 66).
    int width = designWidth;
    int height = designHeight;
    // Steps of 10 down in height; a very flat style stops at 1 pixel high.
    while ((width > StylePreviewWidth || height > StylePreviewHeight) && height > 1) {
        height = qMax(1, height - 10);
        width = int(std::trunc(double(height) * designWidth / designHeight));
    }
    // A design so flat that height 1 still gives more than 335 of width leaves the loop at height
    // 1, e.g. 5000 × 5 gives 1000 × 1; the width is cut here and the proportions are lost.
    width = qMax(1, qMin(width, StylePreviewWidth));
    return QRect(StylePreviewLeft + (StylePreviewWidth - width) / 2,
                 StylePreviewTop + (StylePreviewHeight - height) / 2, width, height);
}

const std::array<QString, PrintLetterFieldCount> &StylePreviewSamples()
{
    static const std::array<QString, PrintLetterFieldCount> samples = {
        QStringLiteral("100000"),         QStringLiteral("< 收件人地址 >"),
        QStringLiteral("< 收件人单位 >"), QStringLiteral("< 收件人部门 >"),
        QStringLiteral("< 姓  名 >"),     QStringLiteral("100084"),
        QStringLiteral("< 发件人地址 >"), QStringLiteral("< 发件人单位 >"),
        QStringLiteral("< 发件人部门 >"), QStringLiteral("< 发件人姓名 >"),
    };
    return samples;
}

void DrawStylePreview(QPainter *canvas, const TPrintLetterItemRect &style, int flags, bool english,
                      const EnvelopeLayout &stored, const QSize &panel, double unitsPerPoint)
{
    if (style.WholeWidth <= 0 || style.WholeHeight <= 0 || panel.isEmpty())
        return;
    // Fields scale by the width alone, e.g. a panel 320 wide on a design 640 wide gives 0.5, so a
    // Left of 101 becomes 50 after truncation.
    const double scale = double(panel.width()) / style.WholeWidth;
    std::array<QString, PrintLetterFieldCount> texts;
    std::array<PrintLetterRect, PrintLetterFieldCount> rects;
    auto scaled = [scale](int value) { return int(std::trunc(value * scale)); };
    for (int field = 0; field < PrintLetterFieldCount; ++field) {
        // Unflagged fields keep an empty text but still get their scaled rectangle.
        if (flags & (1 << field))
            texts[field] = StylePreviewSamples()[field];
        const PrintLetterRect &rect = style.Rects[field];
        rects[field] = {scaled(rect.Left), scaled(rect.Top), scaled(rect.Right),
                        scaled(rect.Bottom)};
    }
    DrawEnvelope(canvas, stored, flags, texts, rects, english,
                 PrintLetterRect{0, 0, panel.width(), panel.height()}, unitsPerPoint);
}
