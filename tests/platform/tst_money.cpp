/*
 * Checks a fixed-point Money amount that counts ten-thousandths of a unit. It covers parsing text
 * with rounding and range refusal, and addition, subtraction, multiplication and division that
 * give no value on overflow or division by zero. It also covers rendering as plain text, as two
 * decimals and as a double. Each data function fills rows that its matching slot reads through
 * QFETCH. The fromText rows mark refused or out-of-range text with two sentinel counts instead of
 * a separate flag. The arithmetic and rendering tests read their operands through fromText, so
 * they also depend on parsing being right.
 */
#include "platform/Money.h"

#include <QtTest>

#include <limits>

class TestMoney : public QObject
{
    Q_OBJECT
private slots:
    void fromText_data();
    void fromText();
    void tenTenthsMakeOne();
    void arithmetic_data();
    void arithmetic();
    void rendering_data();
    void rendering();
};

namespace {

// Counts no row expects: a text that is no decimal, and a decimal beyond the range.
constexpr qint64 Refused = std::numeric_limits<qint64>::min() + 1;
// Both sentinels sit just above the minimum rather than at it, because the "smallest" row expects
// the minimum itself as a real count.
constexpr qint64 BeyondRange = std::numeric_limits<qint64>::min() + 2;

// Parses a literal for tests whose texts always parse. Refused text falls back to a default Money
// instead of throwing, so a bad literal shows up as a failed comparison.
Money money(const char *text)
{
    return Money::fromText(QString::fromLatin1(text)).value_or(Money());
}

} // namespace

void TestMoney::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("count");
    // 12.34565 is 123456.5 ten-thousandths, and the half rounds up to 123457.
    QTest::newRow("half up at the fifth decimal") << "12.34565" << qint64(123457);
    // -0.00005 is -0.5 ten-thousandths, and the half goes away from zero to -1 rather than up to
    // 0.
    QTest::newRow("half away from zero below zero") << "-0.00005" << qint64(-1);
    QTest::newRow("below half") << "0.00004999" << qint64(0);
    QTest::newRow("far below a unit") << "0.0000009" << qint64(0);
    QTest::newRow("whole") << "100" << qint64(1000000);
    QTest::newRow("blanks and plus") << " +7. " << qint64(70000);
    QTest::newRow("leading point") << ".25" << qint64(2500);
    QTest::newRow("leading zeros") << "000.0500" << qint64(500);
    // 1.5e3 is 1500, which is 15000000 ten-thousandths.
    QTest::newRow("exponent") << "1.5e3" << qint64(15000000);
    // 0.000125 is 1.25 ten-thousandths, which rounds to 1, and a capital E is accepted too.
    QTest::newRow("negative exponent rounds") << "125E-6" << qint64(1);
    // The qint64 limits, read with four decimals, are the two ends of the range, and Money must
    // reach them exactly.
    QTest::newRow("largest") << "922337203685477.5807" << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << "-922337203685477.5808" << std::numeric_limits<qint64>::min();
    // The tail is 5806.9999999 ten-thousandths, which rounds to 5807, the largest count. So
    // rounding must come before the range check.
    QTest::newRow("long tail rounds into range")
        << "922337203685477.58069999999" << std::numeric_limits<qint64>::max();
    QTest::newRow("beyond the largest") << "922337203685477.5808" << BeyondRange;
    // 5807.5 ten-thousandths rounds away from zero to 5808, one past the largest count.
    QTest::newRow("rounds beyond the largest") << "922337203685477.58075" << BeyondRange;
    QTest::newRow("far beyond") << "1e305" << BeyondRange;
    // Eighteen nines is well formed, so isDecimal still accepts it while fromText gives no value.
    QTest::newRow("eighteen nines") << "999999999999999999" << BeyondRange;
    QTest::newRow("far below") << "-1e20" << BeyondRange;
    QTest::newRow("two points") << "1.2.3" << Refused;
    QTest::newRow("letters") << "abc" << Refused;
    QTest::newRow("comma") << "12,5" << Refused;
    QTest::newRow("empty") << "" << Refused;
    QTest::newRow("point alone") << "." << Refused;
    QTest::newRow("sign alone") << "-" << Refused;
    QTest::newRow("exponent without digits") << "1e" << Refused;
    QTest::newRow("not a number") << "nan" << Refused;
    QTest::newRow("infinity") << "inf" << Refused;
    // Only ASCII digits count, so full-width digits are refused even though Unicode classes them
    // as digits.
    QTest::newRow("full-width digits") << "１２" << Refused;
}

void TestMoney::fromText()
{
    QFETCH(QString, text);
    QFETCH(qint64, count);
    const std::optional<Money> amount = Money::fromText(text);
    // isDecimal judges the form of the text alone. It must be true for beyond-range rows and false
    // only for refused ones.
    QCOMPARE(Money::isDecimal(text), count != Refused);
    // Both sentinels mean fromText gives no value; only isDecimal above tells them apart.
    if (count == Refused || count == BeyondRange) {
        QVERIFY(!amount);
        return;
    }
    QVERIFY(amount);
    QCOMPARE(amount->tenThousandths(), count);
}

void TestMoney::tenTenthsMakeOne()
{
    // The sum starts from a default Money, so this also needs that default to be zero. Ten exact
    // additions of 1000 ten-thousandths give 10000 with no drift.
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum = sum.plus(money("0.1")).value();
    QCOMPARE(sum.toString(), QString("1"));
    QCOMPARE(sum, money("1"));
}

void TestMoney::arithmetic_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("right");
    QTest::addColumn<QString>("result"); // "" when refused

    QTest::newRow("sum") << "+"
                         << "0.1"
                         << "0.2"
                         << "0.3";
    QTest::newRow("difference") << "-"
                                << "0.3"
                                << "0.1"
                                << "0.2";
    // The largest count plus one ten-thousandth overflows, so plus must give no value rather than
    // wrap around.
    QTest::newRow("sum beyond the range") << "+"
                                          << "922337203685477.5807"
                                          << "0.0001"
                                          << "";
    QTest::newRow("difference beyond the range") << "-"
                                                 << "-922337203685477.5808"
                                                 << "0.0001"
                                                 << "";
    QTest::newRow("product") << "*"
                             << "19.99"
                             << "3"
                             << "59.97";
    // 2.5 times 0.3333 is 0.83325, whose fifth decimal is a half, so it rounds away from zero to
    // 0.8333.
    QTest::newRow("product by a decimal quantity") << "*"
                                                   << "2.5"
                                                   << "0.3333"
                                                   << "0.8333";
    // 0.00005 rounds away from zero to the smallest unit, and the next row applies the same rule
    // to a negative.
    QTest::newRow("product rounds half away") << "*"
                                              << "0.0001"
                                              << "0.5"
                                              << "0.0001";
    QTest::newRow("negative product rounds half away") << "*"
                                                       << "-0.0001"
                                                       << "0.5"
                                                       << "-0.0001";
    QTest::newRow("product beyond the range") << "*"
                                              << "922337203685477"
                                              << "2"
                                              << "";
    QTest::newRow("quotient") << "/"
                              << "10"
                              << "4"
                              << "2.5";
    QTest::newRow("quotient rounds") << "/"
                                     << "1"
                                     << "3"
                                     << "0.3333";
    // -0.66666… rounds away from zero to -0.6667.
    QTest::newRow("quotient rounds half away") << "/"
                                               << "-2"
                                               << "3"
                                               << "-0.6667";
    // Division by zero gives no value instead of failing.
    QTest::newRow("quotient by zero") << "/"
                                      << "1"
                                      << "0"
                                      << "";
    // Dividing by 0.1 gives about 9223372036854770, ten times more than the range holds.
    QTest::newRow("quotient beyond the range") << "/"
                                               << "922337203685477"
                                               << "0.1"
                                               << "";
}

void TestMoney::arithmetic()
{
    QFETCH(QString, operation);
    QFETCH(QString, left);
    QFETCH(QString, right);
    QFETCH(QString, result);
    // value() throws if an operand text does not parse, so every operand in these rows must be
    // valid.
    const Money a = Money::fromText(left).value();
    const Money b = Money::fromText(right).value();
    std::optional<Money> outcome;
    if (operation == "+")
        outcome = a.plus(b);
    else if (operation == "-")
        outcome = a.minus(b);
    else if (operation == "*")
        outcome = a.times(b);
    else
        outcome = a.dividedBy(b);
    // An empty expected result marks the operations that must refuse.
    if (result.isEmpty()) {
        QVERIFY(!outcome);
        return;
    }
    QVERIFY(outcome);
    // Results are compared as plain text. So 19.99 times 3, which is 599700 ten-thousandths, must
    // render as 59.97 with the trailing zeros dropped.
    QCOMPARE(outcome->toString(), result);
}

void TestMoney::rendering_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("twoDecimals");
    QTest::newRow("four decimals") << "12.3457"
                                   << "12.3457"
                                   << "12.35";
    QTest::newRow("trailing zeros dropped") << "1.5000"
                                            << "1.5"
                                            << "1.50";
    QTest::newRow("whole") << "3"
                           << "3"
                           << "3.00";
    // 2.675 is 26750 ten-thousandths, exactly half a cent above 2.67, so the cents round away from
    // zero to 2.68. The negative row below mirrors it.
    QTest::newRow("half a cent up") << "2.675"
                                    << "2.675"
                                    << "2.68";
    QTest::newRow("negative half a cent") << "-2.675"
                                          << "-2.675"
                                          << "-2.68";
    QTest::newRow("negative below a unit") << "-0.5"
                                           << "-0.5"
                                           << "-0.50";
    // -0.49 of a cent rounds to zero, and the two-decimal rendering then carries no minus sign.
    QTest::newRow("rounds to zero") << "-0.0049"
                                    << "-0.0049"
                                    << "0.00";
    QTest::newRow("zero") << "0"
                          << "0"
                          << "0.00";
    // The smallest count keeps its sign and drops its 08 ten-thousandths, which are under half a
    // cent, without overflowing.
    QTest::newRow("smallest") << "-922337203685477.5808"
                              << "-922337203685477.5808"
                              << "-922337203685477.58";
}

void TestMoney::rendering()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(QString, twoDecimals);
    const Money amount = Money::fromText(text).value();
    QCOMPARE(amount.toString(), plain);
    QCOMPARE(amount.toFixed2(), twoDecimals);
    QCOMPARE(amount.toDouble(), plain.toDouble());
}

// No application object is created, since these tests need no event loop.
QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
