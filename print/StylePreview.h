#pragma once

#include "print/PrintLetterStore.h"

#include <QRect>
#include <QSize>

class QPainter;

// The options page's preview of a style: a panel of at most 335 × 111 pixels
// keeping the design's proportions, centred in the box at (10, 51).
inline constexpr int StylePreviewLeft = 10;
inline constexpr int StylePreviewTop = 51;
inline constexpr int StylePreviewWidth = 335;
inline constexpr int StylePreviewHeight = 111;

// The panel's place in the style group; empty for a style without a design size.
QRect StylePreviewRect(int designWidth, int designHeight);

// The sample texts of the preview, in field order.
const std::array<QString, PrintLetterFieldCount> &StylePreviewSamples();

// Draws the style's fields with flags (bit i for field i, ReceiverMarkFlag for
// "（收）") into a panel of this size: the samples of the flagged receiver fields,
// the sender block of the stored settings. A style without a design size draws nothing.
void DrawStylePreview(QPainter *canvas, const TPrintLetterItemRect &style, int flags, bool english,
                      const EnvelopeLayout &stored, const QSize &panel, double unitsPerPoint);
