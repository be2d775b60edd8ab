#include "ListFormats.h"

#include "platform/DateTimeText.h"

#include <QLocale>
#include <QVarLengthArray>

namespace {

// The parts of a date-time that a list column shows.
struct Moment
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};

// "yy-MM-dd", "HH:mm" or both, as the format shows the moment.
void appendMoment(QByteArray &out, const Moment &moment, TDataType format)
{
    char text[14];
    int size = 0;
    const auto put = [&](int value, char separator) {
        text[size++] = char('0' + value / 10 % 10);
        text[size++] = char('0' + value % 10);
        if (separator)
            text[size++] = separator;
    };
    if (format != dtTime) {
        put(moment.year % 100, '-');
        put(moment.month, '-');
        put(moment.day, format == dtDateTime ? ' ' : 0);
    }
    if (format != dtDate) {
        put(moment.hour, ':');
        put(moment.minute, 0);
    }
    out.append(text, size);
}

// Reads the code point that starts at text[i]; *size its length in bytes.
char32_t codePointAt(QByteArrayView text, qsizetype i, int *size)
{
    const auto byte = [&](qsizetype at) { return uchar(text.at(at)); };
    const uchar lead = byte(i);
    *size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + *size > text.size()) {
        *size = 1;
        return U'\uFFFD';
    }
    char32_t code = *size == 1 ? lead : lead & (0x7F >> *size);
    for (int k = 1; k < *size; ++k)
        code = (code << 6) | (byte(i + k) & 0x3F);
    return code;
}

bool isContinuation(char c)
{
    return (uchar(c) & 0xC0) == 0x80;
}

// The stored form "yyyy-MM-dd HH:mm:ss" read straight from the bytes, as lists
// show it for every row; other forms go through DateTimeText.
bool readStorageForm(QByteArrayView text, Moment *moment)
{
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return false;
    int fields[6] = {};
    static constexpr int starts[6] = {0, 5, 8, 11, 14, 17};
    for (int f = 0; f < 6; ++f) {
        const int length = f == 0 ? 4 : 2;
        for (int i = starts[f]; i < starts[f] + length; ++i) {
            const char c = text[i];
            if (c < '0' || c > '9')
                return false;
            fields[f] = fields[f] * 10 + (c - '0');
        }
    }
    *moment = {fields[0], fields[1], fields[2], fields[3], fields[4]};
    return QDate::isValid(fields[0], fields[1], fields[2]) &&
           QTime::isValid(fields[3], fields[4], fields[5]);
}

// The text as an ASCII-only QStringView over buffer, or a decoded copy.
QStringView widened(QByteArrayView text, QVarLengthArray<char16_t, 32> &buffer, QString &copy)
{
    for (const char c : text) {
        if (uchar(c) >= 0x80) {
            copy = QString::fromUtf8(text);
            return copy;
        }
    }
    buffer.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        buffer[i] = char16_t(uchar(text.at(i)));
    return QStringView(buffer.constData(), buffer.size());
}

bool containsTrue(QByteArrayView text)
{
    static const QByteArrayView word("true");
    for (qsizetype i = 0; i + word.size() <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < word.size() && (text.at(i + k) | 0x20) == word.at(k))
            ++k;
        if (k == word.size())
            return true;
    }
    return false;
}

} // namespace

QByteArrayView TrimmedUtf8(QByteArrayView text)
{
    // White space as QString::trimmed() counts it, so both kinds of text trim
    // alike. Beyond ASCII, only code points led by these bytes can be space.
    const auto mayBeSpace = [](uchar lead) {
        return lead <= ' ' || lead == 0xC2 || (lead >= 0xE1 && lead <= 0xE3);
    };
    if (text.isEmpty() ||
        (!mayBeSpace(uchar(text.front())) && uchar(text.back()) > ' ' && uchar(text.back()) < 0x80))
        return text;
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && mayBeSpace(uchar(text[begin]))) {
        int size = 0;
        if (!QChar::isSpace(codePointAt(text, begin, &size)))
            break;
        begin += size;
    }
    while (end > begin) {
        qsizetype start = end - 1;
        while (start > begin && isContinuation(text[start]))
            --start;
        int size = 0;
        if (!mayBeSpace(uchar(text[start])) || !QChar::isSpace(codePointAt(text, start, &size)))
            break;
        end = start;
    }
    return text.sliced(begin, end - begin);
}

bool AppendFormatted(QByteArray &out, QByteArrayView text, TDataType format)
{
    const QByteArrayView trimmed = TrimmedUtf8(text);
    switch (format) {
    case dtBoolean:
        out += containsTrue(text) ? QByteArrayView("是") : QByteArrayView("否");
        return true;
    case dtDate:
    case dtTime:
    case dtDateTime: {
        Moment moment;
        if (!readStorageForm(trimmed, &moment)) {
            QVarLengthArray<char16_t, 32> buffer;
            QString copy;
            QDate date;
            QTime time;
            if (!DateTimeText::parseParts(widened(trimmed, buffer, copy), &date, &time)) {
                out += trimmed;
                return false;
            }
            moment = {date.year(), date.month(), date.day(), time.hour(), time.minute()};
        }
        appendMoment(out, moment, format);
        return true;
    }
    case dtSize:
        out += trimmed;
        out += QByteArrayView(" 字节");
        return true;
    case dtMoney: {
        bool read = true;
        const double value = trimmed.isEmpty() ? 0.0 : QString::fromUtf8(trimmed).toDouble(&read);
        if (!read) {
            out += trimmed;
            return false;
        }
        out += QLocale().toCurrencyString(value).toUtf8();
        return true;
    }
    case dtString:
        out += trimmed;
        return true;
    }
    return true;
}

QString FormatByDataType(const QString &text, TDataType format, bool *ok)
{
    QByteArray out;
    const bool read = AppendFormatted(out, text.toUtf8(), format);
    if (ok)
        *ok = read;
    return QString::fromUtf8(out);
}
