#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

// An amount as a currency column holds it: a signed 64-bit count of
// ten-thousandths. Texts are read digit by digit, never through a binary
// floating-point number, so "0.1" is exactly one tenth and ten of them make 1.
// Whatever has more than four decimals is rounded half away from zero.
class Money
{
public:
    static constexpr qint64 Scale = 10000; // ten-thousandths in one unit

    constexpr Money() = default;
    static constexpr Money fromTenThousandths(qint64 count) { return Money(count); }
    // A decimal ("12.5", "-3", ".25", "7.", "1.5e3"), blanks around it ignored;
    // empty when the text is no such number or the amount lies beyond the 64-bit count.
    static std::optional<Money> fromText(QStringView text);
    // Whether the text is written as fromText reads a decimal, whatever its size: an
    // amount beyond the range is one too.
    static bool isDecimal(QStringView text);

    constexpr qint64 tenThousandths() const { return m_count; }
    // The double nearest to the amount, as a column binds it.
    double toDouble() const;
    // Whether that double reads back as this amount: true up to fifteen digits,
    // not for every amount beyond (900719925474.0993 reads back ...0992).
    bool survivesDouble() const;

    // Exact; empty when the result lies beyond the range.
    std::optional<Money> plus(Money other) const;
    std::optional<Money> minus(Money other) const;
    // Times a decimal quantity (itself four decimals at most), rounded half away from
    // zero to four decimals; empty beyond the range.
    std::optional<Money> times(Money quantity) const;
    // The quotient rounded half away from zero to four decimals; empty for a zero
    // divisor or a result beyond the range.
    std::optional<Money> dividedBy(Money divisor) const;

    // Plain decimals without trailing zeros or grouping: "12.3457", "1", "-0.5".
    QString toString() const;
    // Two decimals as "%.2f" writes them, rounded half away from zero: "12.35",
    // "-0.50"; an amount that rounds to zero is "0.00".
    QString toFixed2() const;

    friend constexpr auto operator<=>(Money, Money) = default;

private:
    constexpr explicit Money(qint64 count)
        : m_count(count)
    {}

    qint64 m_count = 0;
};
