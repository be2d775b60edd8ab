#include "platform/GbkText.h"

#include "platform/Utf8Sequence.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <vector>

namespace GbkText {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");
const QByteArray Utf16LEBom("\xFF\xFE");
const QByteArray Utf16BEBom("\xFE\xFF");
constexpr qsizetype SniffBytes = 4096;

// A UTF-16 unit that plain text may hold: no lone surrogate (a pair's two halves
// pass), no unassigned code point, no control character but TAB, LF, FF and CR.
bool isTextUnit(char16_t unit)
{
    if (unit < 0x20)
        return unit == '\t' || unit == '\n' || unit == '\f' || unit == '\r';
    return QChar::isSurrogate(unit) || QChar::category(unit) != QChar::Other_NotAssigned;
}

// UTF-16 without a byte order mark, as detect() tells it from the file's start.
bool looksUtf16(QByteArrayView start, bool littleEndian)
{
    // The byte of a unit that holds an ASCII character; the other one is NUL.
    const int low = littleEndian ? 0 : 1;
    bool asciiOnly = start.size() >= 2;
    bool lineEnd = false;
    bool lfAtHighByte = false;
    bool textUnits = true;
    bool highSurrogate = false; // the unit before was one
    for (qsizetype i = 0; i + 1 < start.size(); i += 2) {
        const char lowByte = start[i + low];
        const char highByte = start[i + 1 - low];
        asciiOnly = asciiOnly && lowByte != 0 && highByte == 0;
        lineEnd = lineEnd || (lowByte == '\n' && highByte == 0);
        lfAtHighByte = lfAtHighByte || highByte == '\n';
        const char16_t unit = char16_t(uchar(highByte) << 8 | uchar(lowByte));
        const bool lowSurrogate = QChar::isLowSurrogate(unit);
        textUnits = textUnits && isTextUnit(unit) && lowSurrogate == highSurrogate;
        highSurrogate = QChar::isHighSurrogate(unit);
    }
    return asciiOnly || (lineEnd && (!lfAtHighByte || textUnits));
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

const std::vector<quint16> &codeTable();

// The GB2312 codes that Chinese text is made of: the hanzi rows (16 to 87) and the
// rows of punctuation (1) and full-width forms (3).
bool isCommonChinese(quint16 code)
{
    const uint lead = code >> 8;
    const uint trail = code & 0xFF;
    return trail >= 0xA1 && trail <= 0xFE &&
           ((lead >= 0xB0 && lead <= 0xF7) || lead == 0xA1 || lead == 0xA3);
}

// The two readings of a sample, counted over its non-ASCII characters.
struct Evidence
{
    qsizetype utf8Units = 0; // valid sequences and invalid ones
    qsizetype utf8Invalid = 0;
    qsizetype utf8Chinese = 0;
    qsizetype gbkUnits = 0; // characters and bytes that start none
    qsizetype gbkChinese = 0;
    // Where the characters stand: accented Latin letters inside or ending a word
    // that has ASCII letters (UTF-8), common Chinese touching no ASCII letter (GBK).
    qsizetype utf8InLatinWords = 0;
    qsizetype gbkApart = 0;

    // Whether GBK's share of common Chinese is larger than UTF-8's, or smaller.
    bool gbkMoreChinese() const { return gbkChinese * utf8Units > utf8Chinese * gbkUnits; }
    bool utf8MoreChinese() const { return utf8Chinese * gbkUnits > gbkChinese * utf8Units; }
};

bool isAsciiLetter(char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

// A Latin letter with a diacritic, as European names write them (Vietnamese too).
bool isAccentedLatin(char32_t code)
{
    return (code >= 0xC0 && code <= 0x24F && code != 0xD7 && code != 0xF7) ||
           (code >= 0x1E00 && code <= 0x1EFF);
}

Evidence weigh(QByteArrayView bytes)
{
    Evidence evidence;
    const std::vector<quint16> &table = codeTable();
    // The accented letters of the current run of them, and whether the run touches
    // an ASCII letter; a run goes on while one such letter follows the other.
    qsizetype runEnd = -1;
    qsizetype runPending = 0;
    bool runInWord = false;
    for (qsizetype i = 0; i < bytes.size();) {
        if (uchar(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t code = 0;
        const qsizetype length = utf8Sequence(bytes, i, &code);
        ++evidence.utf8Units;
        if (length < 0) {
            ++evidence.utf8Invalid;
            i -= length;
            continue;
        }
        if (code >= 0x2000 && code <= 0xFFFF && isCommonChinese(table[code]))
            ++evidence.utf8Chinese;
        if (isAccentedLatin(code)) {
            if (runEnd != i) {
                runPending = 0;
                runInWord = i > 0 && isAsciiLetter(bytes[i - 1]);
            }
            ++runPending;
            runEnd = i + length;
            runInWord = runInWord || (runEnd < bytes.size() && isAsciiLetter(bytes[runEnd]));
            if (runInWord) {
                evidence.utf8InLatinWords += runPending;
                runPending = 0;
            }
        }
        i += length;
    }
    qsizetype unitEnd = -1; // where the last non-ASCII unit ended
    for (qsizetype i = 0; i < bytes.size();) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        ++evidence.gbkUnits;
        const qsizetype length = gbkCharLength(bytes, i);
        if (length == 2 && isCommonChinese(quint16(lead << 8 | uchar(bytes[i + 1])))) {
            ++evidence.gbkChinese;
            // A byte before it is an ASCII character unless a unit ended there.
            const bool letterBefore = i > 0 && unitEnd != i && isAsciiLetter(bytes[i - 1]);
            const bool letterAfter = i + 2 < bytes.size() && isAsciiLetter(bytes[i + 2]);
            if (!letterBefore && !letterAfter)
                ++evidence.gbkApart;
        }
        i += length > 0 ? length : 1;
        unitEnd = i;
    }
    return evidence;
}

std::optional<Encoding> marked(const QByteArray &bytes)
{
    if (bytes.startsWith(Utf8Bom))
        return Encoding::Utf8;
    if (bytes.startsWith(Utf16LEBom))
        return Encoding::Utf16LE;
    if (bytes.startsWith(Utf16BEBom))
        return Encoding::Utf16BE;
    return std::nullopt;
}

std::optional<Encoding> markedOrUtf16(const QByteArray &bytes)
{
    if (const std::optional<Encoding> encoding = marked(bytes))
        return encoding;
    const QByteArrayView start = QByteArrayView(bytes).first(qMin(bytes.size(), SniffBytes));
    if (looksUtf16(start, true))
        return Encoding::Utf16LE;
    if (looksUtf16(start, false))
        return Encoding::Utf16BE;
    return std::nullopt;
}

Encoding byEvidence(const Evidence &evidence)
{
    if (evidence.utf8Units == 0)
        return Encoding::Gbk; // ASCII reads alike
    const bool mostlyValid = 5 * evidence.utf8Invalid <= evidence.utf8Units;
    // An accented letter inside a Latin word ("Müller") is ordinary text, a Chinese
    // character inside one ("M眉ller") hardly ever is. Beside such letters the UTF-8
    // reading's own Chinese counts too and wins a tie: the six bytes of "女士" are
    // three Chinese characters apart in GBK ("濂冲＋").
    if (evidence.utf8InLatinWords > 0 && mostlyValid) {
        const qsizetype utf8Side = evidence.utf8InLatinWords + evidence.utf8Chinese;
        if (utf8Side > evidence.gbkApart ||
            (evidence.utf8Chinese > 0 && utf8Side == evidence.gbkApart))
            return Encoding::Utf8;
    }
    if (evidence.gbkMoreChinese() &&
        (evidence.utf8Invalid > 0 || 10 * evidence.gbkChinese >= 9 * evidence.gbkUnits))
        return Encoding::Gbk;
    if (evidence.utf8MoreChinese())
        return Encoding::Utf8;
    return mostlyValid ? Encoding::Utf8 : Encoding::Gbk;
}

QString decodeAs(Encoding encoding, const QByteArray &bytes)
{
    switch (encoding) {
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

bool readWith(const QString &path, QString *text, QString (*decoding)(const QByteArray &))
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = decoding(file.readAll());
    return true;
}

} // namespace

Encoding detect(const QByteArray &bytes)
{
    if (const std::optional<Encoding> encoding = markedOrUtf16(bytes))
        return *encoding;
    return byEvidence(weigh(bytes));
}

Encoding detectOwn(const QByteArray &bytes)
{
    if (const std::optional<Encoding> encoding = marked(bytes))
        return *encoding;
    const Evidence evidence = weigh(bytes);
    // Equally Chinese both ways ("涓颁赴" in GBK is "丰丰" in UTF-8) is as written.
    const bool certainUtf8 = evidence.utf8Invalid == 0 && evidence.utf8MoreChinese() &&
                             2 * evidence.utf8Chinese >= evidence.utf8Units;
    return certainUtf8 ? Encoding::Utf8 : Encoding::Gbk;
}

bool isUtf8(const QByteArray &bytes)
{
    return detect(bytes) == Encoding::Utf8;
}

QString decode(const QByteArray &bytes)
{
    return decodeAs(detect(bytes), bytes);
}

QString decodeOwn(const QByteArray &bytes)
{
    return decodeAs(detectOwn(bytes), bytes);
}

namespace {

// What Qt's decoder gives for each character of code page 936, so that a large
// file is decoded by table: the double-byte codes by (lead - 0x81) * 191 +
// (trail - 0x40). Not exact when the decoder gives other than one unit for one
// of them; the decoder itself then decodes.
struct GbkUnits
{
    bool exact = false;
    char16_t euro = 0;
    std::vector<char16_t> pairs;
};

const GbkUnits &gbkUnits()
{
    static const GbkUnits units = [] {
        GbkUnits table;
        // Every code followed by a control character, which shows where its units end.
        QByteArray codes("\x80\x01");
        for (int lead = 0x81; lead <= 0xFE; ++lead) {
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                // 0x7F is no trail byte: a code that decodes as one unit holds its place.
                codes.append(char(trail == 0x7F ? 0xA1 : lead))
                    .append(char(trail == 0x7F ? 0xA1 : trail))
                    .append('\x01');
            }
        }
        QStringDecoder decoder("GBK");
        const QString decoded = decoder.decode(codes);
        const qsizetype count = 1 + 0x7E * 191;
        if (decoded.size() != 2 * count)
            return table;
        for (qsizetype i = 0; i < count; ++i) {
            if (decoded.at(2 * i + 1) != u'\x01' || decoded.at(2 * i).isSurrogate())
                return table;
        }
        table.euro = decoded.at(0).unicode();
        table.pairs.reserve(count - 1);
        for (qsizetype i = 1; i < count; ++i)
            table.pairs.push_back(decoded.at(2 * i).unicode());
        table.exact = true;
        return table;
    }();
    return units;
}

} // namespace

QString decodeGbk(const QByteArray &bytes)
{
    const GbkUnits &units = gbkUnits();
    if (units.exact) {
        QString text(bytes.size(), Qt::Uninitialized);
        QChar *out = text.data();
        for (qsizetype i = 0; i < bytes.size();) {
            const uchar lead = uchar(bytes[i]);
            if (lead < 0x80) {
                *out++ = QChar(lead);
                ++i;
                continue;
            }
            const qsizetype length = gbkCharLength(bytes, i);
            if (length == 1)
                *out++ = QChar(units.euro);
            else if (length == 2)
                *out++ = QChar(units.pairs[(lead - 0x81) * 191 + uchar(bytes[i + 1]) - 0x40]);
            else
                *out++ = QChar::ReplacementCharacter;
            i += length > 0 ? length : 1;
        }
        text.truncate(out - text.constData());
        return text;
    }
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
    return readWith(path, text, decode);
}

bool readOwnFile(const QString &path, QString *text)
{
    return readWith(path, text, decodeOwn);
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
