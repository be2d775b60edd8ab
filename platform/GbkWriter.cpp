#include "platform/GbkText.h"

#include "platform/Utf8Sequence.h"

#include <QSaveFile>
#include <QStringEncoder>

#include <vector>

namespace GbkText {

namespace {

constexpr quint16 Unwritten = 0xFFFF;

// The code page 936 code that Qt's encoder writes for each unit of the basic plane
// (below 0x100 one byte, else lead byte * 256 + trail byte), kept only where the
// bytes read back as that unit: the encoder writes '?' for most characters outside
// the code page, nothing at all for U+200B and the other invisible format
// characters, and the byte 0xFF, which is no GBK, for U+F8F5. Those are Unwritten.
const std::vector<quint16> &writtenCodes()
{
    static const std::vector<quint16> codes = [] {
        std::vector<quint16> table(0x10000, Unwritten);
        QStringEncoder encoder("GBK");
        for (char32_t unit = 0; unit < 0x10000; ++unit) {
            const QChar ch{char16_t(unit)};
            if (ch.isSurrogate())
                continue;
            const QByteArray bytes = encoder.encode(QStringView(&ch, 1));
            if (bytes.isEmpty() || bytes.size() > 2 || decodeGbk(bytes) != QStringView(&ch, 1))
                continue;
            table[unit] = bytes.size() == 1 ? uchar(bytes[0])
                                            : quint16(uchar(bytes[0]) << 8 | uchar(bytes[1]));
        }
        return table;
    }();
    return codes;
}

// The code of the character at *i, which then stands after it; a pair of
// surrogates is one character that GBK, without anything beyond the basic plane,
// cannot hold, and so is a lone surrogate.
quint16 codeAt(const std::vector<quint16> &codes, QStringView text, qsizetype *i)
{
    const QChar ch = text[(*i)++];
    if (ch.isHighSurrogate() && *i < text.size() && text[*i].isLowSurrogate()) {
        ++*i;
        return Unwritten;
    }
    return codes[ch.unicode()];
}

// Writes the code's bytes, or '?' for Unwritten; false for '?'.
inline bool put(char *&out, quint16 code)
{
    if (code == Unwritten) {
        *out++ = '?';
        return false;
    }
    if (code >= 0x100)
        *out++ = char(code >> 8);
    *out++ = char(code & 0xFF);
    return true;
}

} // namespace

bool append(QByteArray &gbk, QStringView text)
{
    const std::vector<quint16> &codes = writtenCodes();
    const qsizetype start = gbk.size();
    gbk.resize(start + 2 * text.size()); // at most two bytes a unit
    char *out = gbk.data() + start;
    bool whole = true;
    for (qsizetype i = 0; i < text.size();)
        whole = put(out, codeAt(codes, text, &i)) && whole;
    gbk.truncate(out - gbk.constData());
    return whole;
}

bool appendUtf8(QByteArray &gbk, QByteArrayView utf8)
{
    const std::vector<quint16> &codes = writtenCodes();
    const qsizetype start = gbk.size();
    gbk.resize(start + utf8.size()); // GBK takes no more bytes than UTF-8
    char *out = gbk.data() + start;
    bool whole = true;
    for (qsizetype i = 0; i < utf8.size();) {
        if (uchar(utf8[i]) < 0x80) {
            *out++ = utf8[i++];
            continue;
        }
        char32_t code = 0;
        const qsizetype length = utf8Sequence(utf8, i, &code);
        i += length < 0 ? -length : length;
        whole = put(out, length > 0 && code < 0x10000 ? codes[code] : Unwritten) && whole;
    }
    gbk.truncate(out - gbk.constData());
    return whole;
}

QByteArray encode(const QString &text)
{
    QByteArray gbk;
    append(gbk, text);
    return gbk;
}

QStringList unencodable(QStringView text)
{
    const std::vector<quint16> &codes = writtenCodes();
    QStringList found;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        if (codeAt(codes, text, &i) != Unwritten)
            continue;
        const QString character = text.sliced(start, i - start).toString();
        if (!found.contains(character))
            found.append(character);
    }
    return found;
}

QString leftBytes(const QString &text, int maxBytes)
{
    const std::vector<quint16> &codes = writtenCodes();
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        qsizetype next = end;
        const quint16 code = codeAt(codes, text, &next);
        bytes += code != Unwritten && code >= 0x100 ? 2 : 1;
        if (bytes > maxBytes)
            break;
        end = next;
    }
    return text.left(end);
}

bool writeFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encode(text));
    return file.commit();
}

} // namespace GbkText
