#include "common/ListFormats.h"

#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/Money.h"

#include <QLocale>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <optional>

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

// The system currency format as QLocale::toCurrencyString writes it (symbol,
// digit grouping, decimals, negative form), learnt from its own output once per
// locale, so that each amount is written from its decimal digits, rounded half
// away from zero, without a floating-point number or a locale lookup per cell.
class CurrencyFormat
{
public:
    explicit CurrencyFormat(const QLocale &locale);

    // False when the amount is beyond what was learnt.
    bool append(QByteArray &out, Money amount) const;
    bool isUsable() const { return m_usable; }

private:
    static constexpr int MaxWholeDigits = 16;
    static constexpr char Slot = '\1';

    bool learn(const QLocale &locale);

    bool m_usable = false;
    int m_decimals = 2;
    QByteArray m_prefix[2]; // [negative]
    QByteArray m_suffix[2];
    QByteArray m_point;
    QByteArray m_digit[10];
    // For n whole digits: n slots with the group separators between them.
    QByteArray m_whole[MaxWholeDigits + 1];
};

constexpr quint64 PowersOfTen[] = {1, 10, 100, 1000, 10000};

CurrencyFormat::CurrencyFormat(const QLocale &locale)
{
    if (!learn(locale))
        return;
    // What was learnt must write what the locale writes.
    m_usable = true;
    for (const char *probe :
         {"1234567.25", "-1234567.75", "0.5", "-0.25", "100", "98765432109.5"}) {
        QByteArray ours;
        const std::optional<Money> amount = Money::fromText(QString::fromLatin1(probe));
        if (!amount || !append(ours, *amount) ||
            ours != locale.toCurrencyString(QByteArray(probe).toDouble()).toUtf8()) {
            m_usable = false;
            return;
        }
    }
}

bool CurrencyFormat::learn(const QLocale &locale)
{
    QString digits[10];
    for (int d = 0; d < 10; ++d) {
        digits[d] = locale.toString(d);
        m_digit[d] = digits[d].toUtf8();
        if (digits[d].isEmpty() || m_digit[d].contains(Slot))
            return false;
    }
    const QString positive = locale.toCurrencyString(1.0);
    const QString negative = locale.toCurrencyString(-1.0);
    m_decimals = -1;
    for (int decimals = 4; decimals >= 0 && m_decimals < 0; --decimals) {
        const QString one = locale.toString(1.0, 'f', decimals);
        const qsizetype at = positive.indexOf(one);
        const qsizetype negativeAt = negative.indexOf(one);
        if (at < 0 || negativeAt < 0)
            continue;
        m_decimals = decimals;
        m_prefix[0] = positive.left(at).toUtf8();
        m_suffix[0] = positive.mid(at + one.size()).toUtf8();
        m_prefix[1] = negative.left(negativeAt).toUtf8();
        m_suffix[1] = negative.mid(negativeAt + one.size()).toUtf8();
        const qsizetype pointSize = one.size() - digits[1].size() - decimals * digits[0].size();
        if (decimals > 0 && pointSize <= 0)
            return false;
        m_point = one.mid(digits[1].size(), pointSize).toUtf8();
    }
    if (m_decimals < 0)
        return false;
    // 1, 10, 100, ... as the locale groups them.
    double power = 1;
    for (int n = 1; n <= MaxWholeDigits; ++n, power *= 10) {
        const QString text = locale.toString(power, 'f', 0);
        QByteArray &whole = m_whole[n];
        int placed = 0;
        for (qsizetype i = 0; i < text.size();) {
            const QString &digit = placed == 0 ? digits[1] : digits[0];
            if (placed < n && QStringView(text).sliced(i).startsWith(digit)) {
                whole += Slot;
                ++placed;
                i += digit.size();
            } else {
                whole += QStringView(text).sliced(i, 1).toUtf8();
                ++i;
            }
        }
        if (placed != n)
            return false;
    }
    return true;
}

bool CurrencyFormat::append(QByteArray &out, Money amount) const
{
    const qint64 count = amount.tenThousandths();
    const bool negative = count < 0;
    const quint64 size = negative ? 0 - quint64(count) : quint64(count);
    const quint64 unit = PowersOfTen[4 - m_decimals];
    const quint64 rounded = (size + unit / 2) / unit;
    quint64 whole = rounded / PowersOfTen[m_decimals];
    const quint64 fraction = rounded % PowersOfTen[m_decimals];
    int wholeDigits[MaxWholeDigits];
    int n = 0;
    do {
        if (n == MaxWholeDigits)
            return false;
        wholeDigits[n++] = int(whole % 10);
        whole /= 10;
    } while (whole);
    out += m_prefix[negative];
    int next = n - 1;
    for (const char c : m_whole[n]) {
        if (c == Slot)
            out += m_digit[wholeDigits[next--]];
        else
            out += c;
    }
    if (m_decimals > 0) {
        out += m_point;
        for (int i = m_decimals - 1; i >= 0; --i)
            out += m_digit[fraction / PowersOfTen[i] % 10];
    }
    out += m_suffix[negative];
    return true;
}

// The format of the current default locale, learnt again when it changes.
const CurrencyFormat &currencyFormat()
{
    thread_local QLocale learntFor;
    thread_local std::optional<CurrencyFormat> format;
    const QLocale current;
    if (!format || current != learntFor) {
        learntFor = current;
        format.emplace(current);
    }
    return *format;
}

// The amount of a value's renderNumber() text ("%.6f" without trailing zeros),
// read from its six decimals as Money::fromText() reads that text; empty when the
// amount is too large to be worth the shortcut.
std::optional<Money> moneyOfNumber(double value)
{
    constexpr int MaxWholeDigits = 14; // well inside Money's range
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    if (error != std::errc())
        return std::nullopt;
    const char *at = text;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    const char *point = end - 7;
    if (point < at || *point != '.' || point - at > MaxWholeDigits)
        return std::nullopt;
    qint64 count = 0;
    for (; at < point; ++at)
        count = count * 10 + (*at - '0');
    for (const char *digit = point + 1; digit < point + 5; ++digit)
        count = count * 10 + (*digit - '0');
    // The last two decimals round the fourth half away from zero.
    if ((point[5] - '0') * 10 + (point[6] - '0') >= 50)
        ++count;
    return Money::fromTenThousandths(negative ? -count : count);
}

} // namespace

bool AppendFormattedNumber(QByteArray &out, double value, TDataType format)
{
    if (format == dtMoney && std::isfinite(value)) {
        const CurrencyFormat &currency = currencyFormat();
        if (currency.isUsable()) {
            if (const std::optional<Money> amount = moneyOfNumber(value);
                amount && currency.append(out, *amount))
                return true;
        }
    }
    return AppendFormatted(out, ColumnValues::renderNumber(value).toUtf8(), format);
}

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
        const CurrencyFormat &currency = currencyFormat();
        if (currency.isUsable()) {
            QVarLengthArray<char16_t, 32> buffer;
            QString copy;
            const std::optional<Money> amount =
                trimmed.isEmpty() ? Money() : Money::fromText(widened(trimmed, buffer, copy));
            if (amount && currency.append(out, *amount))
                return true;
        }
        // Beyond the amounts a currency column holds: as a floating-point number.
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
