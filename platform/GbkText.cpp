#include "platform/GbkText.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <vector>

namespace GbkText {

QByteArray encode(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString leftBytes(const QString &text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    while (end < text.size()) {
        const qsizetype length = text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1;
        const int size = int(encode(text.mid(end, length)).size());
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        end += length;
    }
    return text.left(end);
}

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QByteArray Utf16LEBom("\xFF\xFE");
const QByteArray Utf16BEBom("\xFE\xFF");
constexpr qsizetype SniffBytes = 4096;

// UTF-16 without a byte order mark, as detect() tells it from the file's start.
bool looksUtf16(QByteArrayView start, bool littleEndian)
{
    // The byte of a unit that holds an ASCII character; the other one is NUL.
    const int low = littleEndian ? 0 : 1;
    bool asciiOnly = start.size() >= 2;
    bool lineEnd = false;
    bool lfAtHighByte = false;
    for (qsizetype i = 0; i + 1 < start.size(); i += 2) {
        const char lowByte = start[i + low];
        const char highByte = start[i + 1 - low];
        asciiOnly = asciiOnly && lowByte != 0 && highByte == 0;
        lineEnd = lineEnd || (lowByte == '\n' && highByte == 0);
        lfAtHighByte = lfAtHighByte || highByte == '\n';
    }
    return asciiOnly || (lineEnd && !lfAtHighByte);
}

// A lone surrogate is not text: Qt's UTF-16 decoder passes it on unchanged.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

QString decodeUtf16(QByteArrayView bytes, QStringDecoder::Encoding encoding)
{
    // Stateless, so that a byte left over at the end counts as an error.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    return withoutLoneSurrogates(decoder.decode(bytes));
}

// The length of the GBK character at i, 0 when the byte there starts none.
qsizetype gbkCharLength(QByteArrayView bytes, qsizetype i)
{
    const uchar lead = uchar(bytes[i]);
    if (lead <= 0x80) // ASCII, and code page 936's euro sign
        return 1;
    if (lead == 0xFF || i + 1 >= bytes.size())
        return 0;
    const uchar trail = uchar(bytes[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F ? 2 : 0;
}

} // namespace

Encoding detect(const QByteArray &bytes)
{
    if (bytes.startsWith(Utf8Bom))
        return Encoding::Utf8;
    if (bytes.startsWith(Utf16LEBom))
        return Encoding::Utf16LE;
    if (bytes.startsWith(Utf16BEBom))
        return Encoding::Utf16BE;
    const QByteArrayView start = QByteArrayView(bytes).first(qMin(bytes.size(), SniffBytes));
    if (looksUtf16(start, true))
        return Encoding::Utf16LE;
    if (looksUtf16(start, false))
        return Encoding::Utf16BE;
    const bool nonAscii =
        std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
    if (!nonAscii)
        return Encoding::Gbk;
    // Stateless, so that a sequence cut off at the end counts as invalid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? Encoding::Gbk : Encoding::Utf8;
}

bool isUtf8(const QByteArray &bytes)
{
    return detect(bytes) == Encoding::Utf8;
}

QString decode(const QByteArray &bytes)
{
    switch (detect(bytes)) {
    case Encoding::Utf8:
        return QString::fromUtf8(bytes.startsWith(Utf8Bom) ? bytes.mid(Utf8Bom.size()) : bytes);
    case Encoding::Utf16LE:
        return decodeUtf16(
            QByteArrayView(bytes).sliced(bytes.startsWith(Utf16LEBom) ? Utf16LEBom.size() : 0),
            QStringDecoder::Utf16LE);
    case Encoding::Utf16BE:
        return decodeUtf16(
            QByteArrayView(bytes).sliced(bytes.startsWith(Utf16BEBom) ? Utf16BEBom.size() : 0),
            QStringDecoder::Utf16BE);
    case Encoding::Gbk:
        break;
    }
    return decodeGbk(bytes);
}

QString decodeGbk(const QByteArray &bytes)
{
    // Qt's decoder maps some bytes outside GBK (0xFF) to private-use characters and
    // drops a lead byte at the end: runs of whole characters go to it, anything
    // else is one U+FFFD.
    QStringDecoder decoder("GBK");
    QString text;
    qsizetype run = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype length = gbkCharLength(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        text += decoder.decode(QByteArrayView(bytes).sliced(run, i - run));
        text += QChar::ReplacementCharacter;
        run = ++i;
    }
    if (run == 0)
        return decoder.decode(bytes);
    text += decoder.decode(QByteArrayView(bytes).sliced(run));
    return text;
}

bool isReadable(QStringView text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QChar::ReplacementCharacter || c.unicode() == 0;
    });
}

QString decodeMessage(const QByteArray &bytes)
{
    if (bytes.startsWith(Utf8Bom))
        return QString::fromUtf8(bytes.mid(Utf8Bom.size()));
    return decodeGbk(bytes);
}

bool readFile(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = decode(file.readAll());
    return true;
}

bool writeFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encode(text));
    return file.commit();
}

namespace {

constexpr quint16 Unmapped = 0xFFFF;

// The code page 936 code of every UTF-16 unit: below 0x100 one byte, else lead
// byte * 256 + trail byte. Built once by decoding every double-byte code.
const std::vector<quint16> &codeTable()
{
    static const std::vector<quint16> table = [] {
        std::vector<quint16> codes(0x10000, Unmapped);
        for (int c = 0; c < 0x80; ++c)
            codes[c] = quint16(c);
        QByteArray pairs;
        std::vector<quint16> pairCodes;
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                if (trail == 0x7F)
                    continue;
                pairs.append(char(lead)).append(char(trail));
                pairCodes.push_back(quint16(lead << 8 | trail));
            }
        }
        QStringDecoder decoder("GBK");
        const QString decoded = decoder.decode(pairs);
        const auto assign = [&codes](QChar ch, quint16 code) {
            if (ch != QChar::ReplacementCharacter && !ch.isSurrogate() &&
                codes[ch.unicode()] == Unmapped)
                codes[ch.unicode()] = code;
        };
        if (decoded.size() == qsizetype(pairCodes.size())) {
            for (size_t i = 0; i < pairCodes.size(); ++i)
                assign(decoded.at(qsizetype(i)), pairCodes[i]);
        } else {
            for (size_t i = 0; i < pairCodes.size(); ++i) {
                QStringDecoder single("GBK");
                const QString one = single.decode(pairs.mid(qsizetype(i) * 2, 2));
                if (one.size() == 1)
                    assign(one.at(0), pairCodes[i]);
            }
        }
        for (quint16 &code : codes) {
            if (code == Unmapped)
                code = '?';
        }
        return codes;
    }();
    return table;
}

inline quint16 foldedCode(const std::vector<quint16> &table, QChar ch)
{
    const quint16 code = table[ch.unicode()];
    return (code >= 'a' && code <= 'z') ? quint16(code - 'a' + 'A') : code;
}

// Walks the folded bytes of a text one at a time; -1 at the end.
class ByteReader
{
public:
    ByteReader(const std::vector<quint16> &table, QStringView text)
        : m_table(table)
        , m_text(text)
    {}
    int next()
    {
        if (m_pending >= 0) {
            const int byte = m_pending;
            m_pending = -1;
            return byte;
        }
        if (m_index >= m_text.size())
            return -1;
        const QChar ch = m_text[m_index++];
        // A character outside the basic plane is one '?', not two.
        if (ch.isHighSurrogate() && m_index < m_text.size() && m_text[m_index].isLowSurrogate())
            ++m_index;
        const quint16 code = foldedCode(m_table, ch);
        if (code < 0x100)
            return code;
        m_pending = code & 0xFF;
        return code >> 8;
    }

private:
    const std::vector<quint16> &m_table;
    QStringView m_text;
    qsizetype m_index = 0;
    int m_pending = -1;
};

} // namespace

QByteArray foldedKey(QStringView text)
{
    const std::vector<quint16> &table = codeTable();
    QByteArray key;
    key.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        // A character outside the basic plane is one '?', not two.
        if (ch.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        const quint16 code = foldedCode(table, ch);
        if (code >= 0x100)
            key.append(char(code >> 8));
        key.append(char(code & 0xFF));
    }
    return key;
}

int compareFolded(QStringView a, QStringView b)
{
    const std::vector<quint16> &table = codeTable();
    ByteReader left(table, a);
    ByteReader right(table, b);
    for (;;) {
        const int x = left.next();
        const int y = right.next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x < 0)
            return 0;
    }
}

} // namespace GbkText
