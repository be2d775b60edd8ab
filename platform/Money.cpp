/*
 * Reads decimal text into ten-thousandths and does arithmetic and formatting on Money counts.
 * parseDecimal splits text into sign, significant digits, decimal count and exponent, and fromText
 * scales those digits by a power of ten. Arithmetic widens to a 128-bit integer, so no
 * intermediate result overflows. inRange then turns any result beyond qint64 into an empty value.
 */
#include "platform/Money.h"

#include <QLocale>

#include <limits>

namespace {

// A GCC/Clang 128-bit integer, which holds any product of two 64-bit counts.
__extension__ typedef __int128 Wide;

constexpr qint64 Largest = std::numeric_limits<qint64>::max();
constexpr qint64 Smallest = std::numeric_limits<qint64>::min();

// The single point where a widened result is narrowed back to a Money, or rejected when it does
// not fit.
std::optional<Money> inRange(Wide count)
{
    if (count > Largest || count < Smallest)
        return std::nullopt;
    return Money::fromTenThousandths(qint64(count));
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Quotient rounded half away from zero.
Wide divideRounded(Wide numerator, Wide denominator)
{
    // Integer division truncates toward zero, so the remainder takes the numerator's sign.
    // Example: -7/2 gives quotient -3 and remainder -1; twice is 2 and not below 2, and the signs
    // differ, so the result is -4.
    Wide quotient = numerator / denominator;
    const Wide remainder = numerator % denominator;
    const Wide twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    const Wide divisor = denominator < 0 ? -denominator : denominator;
    if (twice >= divisor)
        quotient += (numerator < 0) == (denominator < 0) ? 1 : -1;
    return quotient;
}

// The magnitude of a count, which for the smallest count does not fit its type.
quint64 magnitude(qint64 count)
{
    // Negating in unsigned arithmetic gives 9223372036854775808 for the smallest count, which
    // negating a qint64 could not hold.
    return count < 0 ? quint64(0) - quint64(count) : quint64(count);
}

} // namespace

namespace {

// A decimal as written: its sign, its significant digits and where the point goes.
struct Decimal
{
    bool negative = false;
    QString digits;         // leading zeros dropped
    qsizetype decimals = 0; // how many digits follow the point
    qint64 exponent = 0;
};

std::optional<Decimal> parseDecimal(QStringView text)
{
    // Accepts an optional sign, digits with at most one point, and an optional exponent. "." and
    // "e5" have no digit and fail, as do "1e" and any trailing text.
    text = text.trimmed();
    Decimal decimal;
    qsizetype at = 0;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
        decimal.negative = text[at++] == QLatin1Char('-');

    bool anyDigit = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (isDigit(c)) {
            anyDigit = true;
            if (point)
                ++decimal.decimals;
            if (!decimal.digits.isEmpty() || c != QLatin1Char('0'))
                decimal.digits.append(c); // leading zeros only count as decimals
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;

    // An exponent needs at least one digit after its optional sign.
    if (at < text.size() && (text[at] == QLatin1Char('e') || text[at] == QLatin1Char('E'))) {
        ++at;
        bool negativeExponent = false;
        if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-')))
            negativeExponent = text[at++] == QLatin1Char('-');
        if (at >= text.size() || !isDigit(text[at]))
            return std::nullopt;
        for (; at < text.size() && isDigit(text[at]); ++at) {
            // Far beyond any count already: more digits change nothing.
            if (decimal.exponent < 1000000)
                decimal.exponent = decimal.exponent * 10 + text[at].digitValue();
        }
        if (negativeExponent)
            decimal.exponent = -decimal.exponent;
    }
    if (at != text.size())
        return std::nullopt;
    return decimal;
}

} // namespace

std::optional<Money> Money::fromText(QStringView text)
{
    const std::optional<Decimal> decimal = parseDecimal(text);
    if (!decimal)
        return std::nullopt;
    const QString &digits = decimal->digits;
    // Any form of zero ("0", "-0.000", "0e99") ends here, before the exponent loops.
    if (digits.isEmpty())
        return Money();

    // The count is digits × 10^shift, rounded to a whole number.
    const qint64 shift = 4 + decimal->exponent - decimal->decimals;
    // A negative amount may reach one more than the largest positive count, because the smallest
    // qint64 is -9223372036854775808.
    const Wide limit = decimal->negative ? Wide(Largest) + 1 : Wide(Largest);
    // With a negative shift only the leading digits are kept. kept drops below zero when every
    // digit lies beyond the fourth decimal: "0.0000001" keeps -2 digits and gives zero.
    const qint64 kept = qMin<qint64>(digits.size(), digits.size() + shift);
    Wide count = 0;
    for (qint64 i = 0; i < kept; ++i) {
        count = count * 10 + digits[i].digitValue();
        if (count > limit)
            return std::nullopt;
    }
    // Example: "1.5e3" has shift 6, so count 15 becomes 15000000, which is 1500. Comparing against
    // limit after every step stops a huge exponent within about twenty rounds.
    for (qint64 i = 0; i < shift; ++i) {
        count *= 10;
        if (count > limit)
            return std::nullopt;
    }
    // Half away from zero: the first digit dropped decides.
    if (kept >= 0 && kept < digits.size() && digits[kept].digitValue() >= 5) {
        if (++count > limit)
            return std::nullopt;
    }
    return inRange(decimal->negative ? -count : count);
}

bool Money::isDecimal(QStringView text)
{
    return parseDecimal(text).has_value();
}

double Money::toDouble() const
{
    // Read back from the decimal text, so that the nearest double is found even
    // where the count has more digits than a double holds.
    return toString().toDouble();
}

bool Money::survivesDouble() const
{
    // Writes the shortest text that reads back as the same double, then compares the amount
    // fromText gets from it with this one.
    return fromText(QString::number(toDouble(), 'g', QLocale::FloatingPointShortest)) == *this;
}

std::optional<Money> Money::plus(Money other) const
{
    return inRange(Wide(m_count) + other.m_count);
}

std::optional<Money> Money::minus(Money other) const
{
    return inRange(Wide(m_count) - other.m_count);
}

std::optional<Money> Money::times(Money quantity) const
{
    // Both counts carry the scale, so one Scale is divided out. Example: 1.5 × 2.5 is 15000 ×
    // 25000 / 10000 = 37500, which is 3.75.
    return inRange(divideRounded(Wide(m_count) * quantity.m_count, Scale));
}

std::optional<Money> Money::dividedBy(Money divisor) const
{
    if (divisor.m_count == 0)
        return std::nullopt;
    // The dividend is scaled up first so that the quotient keeps four decimals: 1 / 3 is 10000 ×
    // 10000 / 30000, rounded to 3333.
    return inRange(divideRounded(Wide(m_count) * Scale, divisor.m_count));
}

QString Money::toString() const
{
    const quint64 amount = magnitude(m_count);
    // Example: a count of -12345 gives integer part "1" and fraction 2345, so the text is
    // "-1.2345". A fraction of 5000 is padded to "5000" and chopped to "5".
    QString text = QString::number(amount / Scale);
    if (const quint64 fraction = amount % Scale) {
        QString decimals = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (decimals.endsWith(QLatin1Char('0')))
            decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return m_count < 0 ? QLatin1Char('-') + text : text;
}

QString Money::toFixed2() const
{
    // Adding 50 before dividing by 100 rounds the magnitude half up, which is half away from zero
    // once the sign goes back on: 123450 gives 1235, which is "12.35".
    const quint64 hundredths = (magnitude(m_count) + 50) / 100;
    const QString text = QStringLiteral("%1.%2")
                             .arg(hundredths / 100)
                             .arg(hundredths % 100, 2, 10, QLatin1Char('0'));
    // Example: -49 gives zero hundredths, so the text is "0.00" and no "-0.00" is written.
    return m_count < 0 && hundredths != 0 ? QLatin1Char('-') + text : text;
}
