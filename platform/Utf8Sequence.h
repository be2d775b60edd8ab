#pragma once

#include <QByteArrayView>

namespace GbkText {

// The UTF-8 sequence at i: its length, with its code point; for an invalid one,
// minus the length of its longest valid start (at least one byte).
inline qsizetype utf8Sequence(QByteArrayView bytes, qsizetype i, char32_t *codePoint)
{
    const uchar lead = uchar(bytes[i]);
    int more = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    char32_t code = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        code = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        code = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return -1;
    }
    qsizetype next = i + 1;
    for (int k = 0; k < more; ++k, ++next) {
        if (next >= bytes.size())
            return -(next - i);
        const uchar byte = uchar(bytes[next]);
        if (byte < low || byte > high)
            return -(next - i);
        code = code << 6 | (byte & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    *codePoint = code;
    return next - i;
}

} // namespace GbkText
