#include "GbkText.h"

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

bool isUtf8(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return true;
    const bool nonAscii =
        std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; });
    if (!nonAscii)
        return false;
    // Stateless, so that a sequence cut off at the end counts as invalid.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
}

QString decode(const QByteArray &bytes)
{
    if (!isUtf8(bytes))
        return decodeMessage(bytes);
    return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

QString decodeMessage(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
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
