/*
 * Exercises the platform layer with Qt Test: wall-clock date-time parsing, rendering, serial
 * numbers and formatting, typed column conversion, GBK, UTF-8 and UTF-16 detection and coding, INI
 * files, secrets and password hashes, and the SQLite connection with its SQL functions, savepoints
 * and statement cache. Most cases are data-driven, where a slot ending in _data fills a table of
 * named rows and the slot of the same name without it fetches one row per run. File tests write
 * raw bytes into a QTemporaryDir and read them back through the code under test. Slots that change
 * process-wide state (the clock, TZ, the hashing limits, named connections) undo it at their end.
 */
#include "platform/Clock.h"
#include "platform/ColumnValues.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SecretStore.h"
#include "platform/SqlConnection.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"
#include "platform/StatementCache.h"

#include "support/TestFixture.h"
#include "support/Utf16Text.h"

#include <QFile>
#include <QSqlQuery>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <optional>
#include <utility>

// Qt Test runs each private slot as one test case, and runs a slot once per row when a slot with
// the same name plus _data precedes it.
class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void parseDateTime_data();
    void parseDateTime();
    void wallClockArithmetic_data();
    void wallClockArithmetic();
    void clockReadsTheWallClock();
    void serialRoundTrip();
    void serialOutOfRange_data();
    void serialOutOfRange();
    void formatDateTime_data();
    void formatDateTime();
    void twelveHourClock_data();
    void twelveHourClock();
    void convertValue_data();
    void convertValue();
    void iniFileKeepsOrderAndGbk();
    void outsideBytesDecodeByOneRule_data();
    void outsideBytesDecodeByOneRule();
    void accentedNamesBesideChinese();
    void peerMessagesAreGbk();
    void everyGbkCodeDecodesAsQtDecodesIt();
    void ownFilesReadAsWritten_data();
    void ownFilesReadAsWritten();
    void iniFileReadsAsWindowsDoes_data();
    void iniFileReadsAsWindowsDoes();
    void foldedKeyFoldsEveryAsciiLetter_data();
    void foldedKeyFoldsEveryAsciiLetter();
    void unencodableCharactersNamed_data();
    void unencodableCharactersNamed();
    void everyWrittenCharacterReadsBack();
    void leftBytesCutsWholeCharacters_data();
    void leftBytesCutsWholeCharacters();
    void keyFileOfWrongLengthIsRefused_data();
    void keyFileOfWrongLengthIsRefused();
    void secretsRoundTrip();
    void passwordHash();
    void connectionRefusesMissingFile();
    void connectionPragmasAndFunctions();
    void dateDiffCountsBoundaries_data();
    void dateDiffCountsBoundaries();
    void nestedTransactionRollsBackInnerOnly_data();
    void nestedTransactionRollsBackInnerOnly();
    void systemMark();
};

namespace {

// Builds expected values through DateTimeText::combine rather than a bare QDateTime constructor,
// so they carry the same time spec that the code under test gives its own values and compare equal
// to them; hour, minute and second default to midnight.
QDateTime at(int y, int m, int d, int h = 0, int n = 0, int sec = 0)
{
    return DateTimeText::combine(QDate(y, m, d), QTime(h, n, sec));
}

} // namespace

void TestPlatform::parseDateTime_data()
{
    // Each row gives input text and the text render should give back; validity of the parse is
    // inferred from whether that rendering is empty.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rendered"); // empty: no date-time
    // The canonical stored form must survive a parse and render unchanged.
    QTest::newRow("stored") << "2026-12-14 08:05:09"
                            << "2026-12-14 08:05:09";
    // A date with no time reads as midnight of that day.
    QTest::newRow("date only") << "2026-12-14"
                               << "2026-12-14 00:00:00";
    // Single-digit month, day and hour are accepted with '/' as the date separator, and absent
    // seconds become 00.
    QTest::newRow("short parts") << "2026/1/2 3:04"
                                 << "2026-01-02 03:04:00";
    // The ISO 'T' separator and fractional seconds are accepted; rendering drops the milliseconds.
    QTest::newRow("iso") << "2026-01-02T03:04:05.123"
                         << "2026-01-02 03:04:05";
    QTest::newRow("no date") << "abc"
                             << "";
    // February 30 is refused rather than rolled over into March.
    QTest::newRow("bad day") << "2026-02-30"
                             << "";
    // Hour 24 is refused rather than read as the next day's midnight.
    QTest::newRow("hour 24") << "2026-02-03 24:00:00"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
    // Readings that local clocks skipped are still ordinary values.
    QTest::newRow("Berlin's skipped hour") << "2021-03-28 02:30:00"
                                           << "2021-03-28 02:30:00";
    // Each of these dates had no local midnight or no such hour somewhere, yet each must parse to
    // exactly the written time.
    QTest::newRow("Sao Paulo's skipped midnight") << "2018-11-04"
                                                  << "2018-11-04 00:00:00";
    QTest::newRow("Shanghai's skipped midnight of 1949") << "1949-05-01"
                                                         << "1949-05-01 00:00:00";
    QTest::newRow("Shanghai's skipped hour of 1986") << "1986-05-04 02:30:00"
                                                     << "1986-05-04 02:30:00";
}

// Checks three things per row: validity matches the expectation, rendering matches, and a valid
// result equals combine of its own date and time, so parse adds no offset or shift that combine
// would not.
void TestPlatform::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(QString, rendered);
    const QDateTime moment = DateTimeText::parse(text);
    // An empty expected rendering means the parse must fail.
    QCOMPARE(moment.isValid(), !rendered.isEmpty());
    QCOMPARE(DateTimeText::render(moment), rendered);
    // Only valid results are compared with their recombined parts; an invalid QDateTime has no
    // date or time to recombine.
    if (moment.isValid())
        QCOMPARE(moment, DateTimeText::combine(moment.date(), moment.time()));
}

void TestPlatform::wallClockArithmetic_data()
{
    // From a start text, days are added first and then seconds, and the result is rendered as
    // text.
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    // 01:30 plus 3600 seconds must land on 02:30, a reading that the Berlin clock skipped;
    // arithmetic is meant to run on plain wall-clock readings.
    QTest::newRow("an hour into Berlin's skipped hour")
        << "2021-03-28 01:30:00" << 0 << 3600 << "2021-03-28 02:30:00";
    QTest::newRow("a day onto Berlin's skipped hour")
        << "2021-03-27 02:30:00" << 1 << 0 << "2021-03-28 02:30:00";
    // Across the hour Berlin repeated, 02:30 plus one hour must give 03:30 and not 02:30 a second
    // time.
    QTest::newRow("an hour over Berlin's repeated hour")
        << "2021-10-31 02:30:00" << 0 << 3600 << "2021-10-31 03:30:00";
    QTest::newRow("half an hour onto Sao Paulo's skipped midnight")
        << "2018-11-03 23:30:00" << 0 << 1800 << "2018-11-04 00:00:00";
    // A negative day count moves back across the 1949 Shanghai change to the skipped midnight
    // itself.
    QTest::newRow("days back over Shanghai's 1949 change")
        << "1949-05-03 00:00:00" << -2 << 0 << "1949-05-01 00:00:00";
}

void TestPlatform::wallClockArithmetic()
{
    QFETCH(QString, from);
    QFETCH(int, days);
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    const QDateTime start = DateTimeText::parse(from);
    // The date-time is moved by days first, then seconds, so a row with both follows that order.
    const QDateTime moved = start.addDays(days).addSecs(seconds);
    QCOMPARE(DateTimeText::render(moved), expected);
    // The elapsed count must equal days times 86400 plus seconds exactly; for the row of two days
    // back that is -172800, which holds only if no day in the span is 23 or 25 hours long.
    QCOMPARE(start.secsTo(moved), qint64(days) * 86400 + seconds);
    // Ordering must follow the sign of the move, so a negative move yields an earlier value.
    QVERIFY((moved > start) == (days * 86400 + seconds > 0));
}

void TestPlatform::clockReadsTheWallClock()
{
    // The machine's reading, whatever its zone, counts by its date and time of day.
    const QDateTime reading = QDateTime::currentDateTime();
    // The reference reading is rebuilt through combine so its time spec is the one Clock::now is
    // expected to use.
    const QDateTime local = DateTimeText::combine(reading.date(), reading.time());
    const QDateTime now = Clock::now();
    QCOMPARE(now.timeSpec(), local.timeSpec());
    // Allows two seconds between the two readings, since the second may tick between them.
    QVERIFY(qAbs(local.secsTo(now)) <= 2);
    // Clock::now truncates to whole seconds.
    QCOMPARE(now.time().msec(), 0);
    // Asked again in a later second, it has moved on.
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentSecsSinceEpoch() > second, 2000);
    QVERIFY(Clock::now() > now);

    // Replaces the clock's source with a fixed reading that has a UTC offset of three hours and
    // 500 ms, to show what Clock keeps of it.
    Clock::setNowProvider([] {
        return QDateTime(QDate(2021, 3, 28), QTime(2, 30, 15, 500), Qt::OffsetFromUTC, 3 * 3600);
    });
    // The rendering is the provider's own date and time of day, 02:30:15, with the offset not
    // applied and the 500 ms dropped.
    QCOMPARE(DateTimeText::render(Clock::now()), QStringLiteral("2021-03-28 02:30:15"));
    QCOMPARE(Clock::today(), QDate(2021, 3, 28));
    // The fixed reading still orders after a combine-built value in Berlin's skipped hour, so both
    // use a comparable time spec.
    QVERIFY(Clock::now() > at(2021, 3, 28, 2, 30));
    // Restores the real clock source for the slots that follow.
    Clock::reset();
}

void TestPlatform::serialRoundTrip()
{
    // zero() is the value whose serial is 0.
    QCOMPARE(DateTimeText::toSerial(DateTimeText::zero()), 0.0);
    const QDateTime noon = at(1899, 12, 31, 12);
    // 1899-12-31 at noon is 1.5: one whole day after the zero day plus half a day, so the zero day
    // is 1899-12-30 at midnight.
    QCOMPARE(DateTimeText::toSerial(noon), 1.5);
    const QDateTime before = at(1899, 12, 29, 6);
    // Before the zero day the whole part counts days back and the fraction still counts forward
    // from that day's midnight: 1899-12-29 is day -1, and 06:00 adds .25 to the magnitude, giving
    // -1.25 rather than -0.75.
    QCOMPARE(DateTimeText::toSerial(before), -1.25);
    const QDateTime moment = at(2026, 12, 14, 23, 59, 59);
    // A time one second before midnight must come back on the same day, so a rounding error in the
    // fraction cannot carry it into the next day.
    QCOMPARE(DateTimeText::fromSerial(DateTimeText::toSerial(moment)), moment);
    // The mixed-sign rule also holds when reading a serial back.
    QCOMPARE(DateTimeText::fromSerial(-1.25), before);
    const QDateTime gap = at(1986, 5, 4, 2, 30);
    // A reading in a local clock's gap survives the serial round trip unchanged.
    QCOMPARE(DateTimeText::fromSerial(DateTimeText::toSerial(gap)), gap);
}

void TestPlatform::serialOutOfRange_data()
{
    // Each row gives a serial number and its expected rendering; an empty rendering means
    // fromSerial must return an invalid value.
    QTest::addColumn<double>("serial");
    QTest::addColumn<QString>("rendered"); // empty: refused
    // NaN and both infinities have no day at all and must be refused before any conversion.
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << "";
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "";
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "";
    // Values far past any date range must be refused instead of overflowing an integer day count.
    QTest::newRow("huge") << 1e300 << "";
    QTest::newRow("huge negative") << -1e300 << "";
    // 1e19 is larger than a signed 64-bit integer can hold, so the range check must come before
    // any cast to one.
    QTest::newRow("beyond the 64-bit range") << 1e19 << "";
    // The last accepted day renders as 9999-12-31, half a day in.
    QTest::newRow("last day") << 2958465.5 << "9999-12-31 12:00:00";
    QTest::newRow("day after the last") << 2958466.0 << "";
    // The fraction .999999999 of a day is 86399.99991 seconds, which rounds to 86400, the midnight
    // of a day past the last; rounding to whole seconds must happen before the range check.
    QTest::newRow("rounds past the last day") << 2958465.999999999 << "";
    // The earliest day follows the same mixed-sign rule, with .25 reading as 06:00.
    QTest::newRow("first day") << -657434.25 << "0100-01-01 06:00:00";
    QTest::newRow("day before the first") << -657435.0 << "";
}

// Checks validity and rendering for each serial row.
void TestPlatform::serialOutOfRange()
{
    QFETCH(double, serial);
    QFETCH(QString, rendered);
    const QDateTime moment = DateTimeText::fromSerial(serial);
    QCOMPARE(moment.isValid(), !rendered.isEmpty());
    QCOMPARE(DateTimeText::render(moment), rendered);
}

void TestPlatform::formatDateTime_data()
{
    // Each row formats 2026-03-07 14:05:09 with the given pattern.
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    // Text inside double quotes is copied literally.
    QTest::newRow("chinese date") << "yyyy\"年\"MM\"月\"dd\"日\""
                                  << "2026年03月07日";
    // After an hour field, "mm" stands for minutes.
    QTest::newRow("minutes after hour") << "hh:mm:ss"
                                        << "14:05:09";
    // Where no hour precedes it, "m" stands for the month without a leading zero.
    QTest::newRow("month not minute") << "yyyy-m-d"
                                      << "2026-3-7";
    // "n" always stands for minutes.
    QTest::newRow("n minutes") << "h:nn"
                               << "14:05";
    // An am/pm marker switches the hour to a 12-hour clock and is printed in the marker's own
    // letter case.
    QTest::newRow("twelve hour") << "h:nn am/pm"
                                 << "2:05 pm";
    QTest::newRow("twelve hour upper case") << "h:nn AM/PM"
                                            << "2:05 PM";
    // A single-letter A/P marker prints one letter, and "hh" pads the 12-hour value.
    QTest::newRow("twelve hour letter") << "hh:nn A/P"
                                        << "02:05 P";
    // The '/' separator in a date pattern comes out as '-', and "yy" gives the last two digits of
    // the year.
    QTest::newRow("short year") << "yy/mm/dd"
                                << "26-03-07";
    // Single quotes quote literal text too.
    QTest::newRow("single quotes") << "'at' hh"
                                   << "at 14";
    // Characters that are no pattern letters pass through unquoted.
    QTest::newRow("literal chinese") << "yyyy年"
                                     << "2026年";
}

void TestPlatform::formatDateTime()
{
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // Formats the fixed moment with the row's pattern.
    QCOMPARE(DateTimeText::formatDateTime(format, at(2026, 3, 7, 14, 5, 9)), expected);
}

void TestPlatform::twelveHourClock_data()
{
    // Each row gives a time of day and the text two 12-hour markers produce for it.
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");
    // Hour 0 shows as 12 with am, and hour 12 shows as 12 with pm.
    QTest::newRow("just after midnight") << QTime(0, 5) << "12:05 am | 12:05 a";
    QTest::newRow("before noon") << QTime(11, 59) << "11:59 am | 11:59 a";
    QTest::newRow("just after noon") << QTime(12, 5) << "12:05 pm | 12:05 p";
    QTest::newRow("before midnight") << QTime(23, 59) << "11:59 pm | 11:59 p";
}

void TestPlatform::twelveHourClock()
{
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    const QDateTime moment = DateTimeText::combine(QDate(2026, 3, 7), time);
    // Both markers in one pattern act, each in its own form.
    QCOMPARE(DateTimeText::formatDateTime(QStringLiteral("h:nn am/pm | h:nn a/p"), moment),
             expected);
}

void TestPlatform::convertValue_data()
{
    using K = ColumnValues::Kind;
    // Each row gives a column kind, the input text, whether conversion succeeds and, on success,
    // the value expected.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    // Surrounding spaces are trimmed, and integers come out as 64-bit values.
    QTest::newRow("integer") << int(K::Integer) << " 42 " << true << QVariant(42LL);
    // Blank text is a successful conversion to null, not a failure.
    QTest::newRow("integer empty is null") << int(K::Integer) << " " << true << QVariant();
    QTest::newRow("integer text") << int(K::Integer) << "abc" << false << QVariant();
    // The smallest 32-bit value is accepted while one below it and 4294967297 are refused, so
    // integer columns keep the signed 32-bit range.
    QTest::newRow("integer smallest")
        << int(K::Integer) << "-2147483648" << true << QVariant(-2147483648LL);
    QTest::newRow("integer beyond 32 bits")
        << int(K::Integer) << "4294967297" << false << QVariant();
    QTest::newRow("integer below 32 bits")
        << int(K::Integer) << "-2147483649" << false << QVariant();
    // A boolean accepts the word True and the number -1, and stores both as 1.
    QTest::newRow("boolean True") << int(K::Boolean) << "True" << true << QVariant(1);
    QTest::newRow("boolean -1") << int(K::Boolean) << "-1" << true << QVariant(1);
    QTest::newRow("boolean 0") << int(K::Boolean) << "0" << true << QVariant(0);
    QTest::newRow("boolean word") << int(K::Boolean) << "maybe" << false << QVariant();
    // Dates are stored as canonical date-time text, padded to two digits and with a midnight time
    // added.
    QTest::newRow("date") << int(K::DateTime) << "2026-1-2" << true
                          << QVariant("2026-01-02 00:00:00");
    QTest::newRow("date bad") << int(K::DateTime) << "tomorrow" << false << QVariant();
    // Readings a local clock skipped convert unchanged.
    QTest::newRow("date in Berlin's skipped hour")
        << int(K::DateTime) << "2021-03-28 02:30" << true << QVariant("2021-03-28 02:30:00");
    QTest::newRow("date at Sao Paulo's skipped midnight")
        << int(K::DateTime) << "2018-11-04" << true << QVariant("2018-11-04 00:00:00");
    QTest::newRow("date at Shanghai's skipped midnight")
        << int(K::DateTime) << "1949-05-01" << true << QVariant("1949-05-01 00:00:00");
    // Currency is rounded to four decimals.
    QTest::newRow("currency rounds")
        << int(K::Currency) << "12.345678" << true << QVariant(12.3457);
    // A comma is no decimal separator here.
    QTest::newRow("currency bad") << int(K::Currency) << "12,5" << false << QVariant();
    // Ties round away from zero, so 12.34565 gives 12.3457 and -0.00005 gives -0.0001.
    QTest::newRow("currency tie away from zero")
        << int(K::Currency) << "12.34565" << true << QVariant(12.3457);
    QTest::newRow("currency negative tie")
        << int(K::Currency) << "-0.00005" << true << QVariant(-0.0001);
    QTest::newRow("currency two points") << int(K::Currency) << "1.2.3" << false << QVariant();
    QTest::newRow("currency letters") << int(K::Currency) << "abc" << false << QVariant();
    QTest::newRow("currency empty is null") << int(K::Currency) << " " << true << QVariant();
    // Text values keep their spaces.
    QTest::newRow("text kept") << int(K::Text) << " a " << true << QVariant(" a ");
    // Qt reads these as numbers, but no numeric column can hold them.
    const std::pair<K, const char *> numericKinds[] = {{K::Integer, "integer"},
                                                       {K::Boolean, "boolean"},
                                                       {K::Currency, "currency"},
                                                       {K::Double, "double"}};
    // Adds one refused row for each of the four words with each of the four numeric kinds, sixteen
    // rows in all.
    for (const char *word : {"nan", "inf", "-inf", "Infinity"}) {
        for (const auto &[kind, name] : numericKinds)
            QTest::addRow("%s %s", name, word)
                << int(kind) << QString::fromLatin1(word) << false << QVariant();
    }
    // Exponent notation is accepted for an integer when the value is a whole number in range.
    QTest::newRow("integer 1e9") << int(K::Integer) << "1e9" << true << QVariant(1000000000LL);
    QTest::newRow("currency beyond range") << int(K::Currency) << "1e305" << false << QVariant();
    // 922337203685477 is the largest currency value accepted here, while 1e305 is refused.
    QTest::newRow("currency largest")
        << int(K::Currency) << "922337203685477" << true << QVariant(922337203685477.0);
    // A double that overflows to infinity is refused, while a large finite one is kept.
    QTest::newRow("double overflow") << int(K::Double) << "1e400" << false << QVariant();
    QTest::newRow("double large") << int(K::Double) << "1e305" << true << QVariant(1e305);
}

void TestPlatform::convertValue()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    QVariant out;
    // convert reports success through its return value and writes the result through the out
    // pointer.
    QCOMPARE(ColumnValues::convert(text, ColumnValues::Kind(kind), &out), ok);
    // The output is compared only on success, since the tests make no demand of it after a
    // failure.
    if (ok) {
        QCOMPARE(out.isNull(), value.isNull());
        if (!value.isNull())
            QCOMPARE(out.toString(), value.toString());
    }
}

void TestPlatform::iniFileKeepsOrderAndGbk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes a file in GBK with CRLF line ends, a Chinese key, a value with backslashes and an
    // empty section.
    file.write(GbkText::encode(QStringLiteral(
        "[Definition]\r\n客户名称=Customer.Name\r\nb=C:\\x\\y\r\na=1\r\n[Empty]\r\n")));
    file.close();
    IniFile ini;
    QVERIFY(ini.load(path));
    // The section is looked up in another letter case, so section names match without case.
    const QList<IniFile::Entry> entries = ini.entries(QStringLiteral("definition"));
    QCOMPARE(entries.size(), 3);
    // Entries come back in file order with the Chinese key decoded.
    QCOMPARE(entries[0].first, QStringLiteral("客户名称"));
    // Backslashes in a value are kept, not treated as escapes.
    QCOMPARE(entries[1].second, QStringLiteral("C:\\x\\y"));
    // Both section and key lookups ignore letter case: "A" finds the key written "a".
    QCOMPARE(ini.value(QStringLiteral("DEFINITION"), QStringLiteral("A")), QStringLiteral("1"));
    // Setting a value in a section that held no entries adds the entry there.
    ini.setValue(QStringLiteral("Empty"), QStringLiteral("k"), QStringLiteral("值"));
    // A zero-width space has no GBK form, so it tests how unwritable characters are saved.
    ini.setValue(QStringLiteral("Empty"), QStringLiteral("z"), QStringLiteral("a\u200Bb"));
    QVERIFY(ini.save(path));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The saved file uses CRLF line ends.
    QVERIFY(bytes.contains("\r\n"));
    // Chinese values are saved as GBK bytes.
    QVERIFY(bytes.contains(GbkText::encode(QStringLiteral("k=值"))));
    QVERIFY(bytes.contains("\r\nz=a?b\r\n")); // not "ab", as Qt's encoder alone writes it
}

void TestPlatform::outsideBytesDecodeByOneRule_data()
{
    // Each row gives raw bytes, the encoding detect must report for them, and the text decode and
    // readFile must give.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    using E = GbkText::Encoding;
    const QString chinese = QStringLiteral("客户,北京");
    // Pure ASCII counts as GBK.
    QTest::newRow("ASCII only") << QByteArray("a,b\r\n") << int(E::Gbk)
                                << QStringLiteral("a,b\r\n");
    QTest::newRow("GBK Chinese") << GbkText::encode(chinese) << int(E::Gbk) << chinese;
    // UTF-8 is recognised without a byte order mark.
    QTest::newRow("UTF-8 Chinese, no mark") << chinese.toUtf8() << int(E::Utf8) << chinese;
    QTest::newRow("UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBF") + chinese.toUtf8() << int(E::Utf8) << chinese;
    // A mark before ASCII is enough for UTF-8, and the mark is not part of the text.
    QTest::newRow("mark before ASCII") << QByteArray("\xEF\xBB\xBF"
                                                     "ab")
                                       << int(E::Utf8) << QStringLiteral("ab");
    // UTF-8 cut in the middle of its last character stays UTF-8 and decodes as Qt's UTF-8 decoder
    // does.
    QTest::newRow("UTF-8 cut inside a character") << chinese.toUtf8().chopped(1) << int(E::Utf8)
                                                  << QString::fromUtf8(chinese.toUtf8().chopped(1));
    // Valid UTF-8 followed by GBK makes the whole input GBK, decoded as GBK throughout.
    QTest::newRow("GBK after valid UTF-8")
        << chinese.toUtf8() + GbkText::encode(chinese) << int(E::Gbk)
        << GbkText::decode(chinese.toUtf8() + GbkText::encode(chinese));
    // Empty input counts as GBK and gives empty text.
    QTest::newRow("empty") << QByteArray() << int(E::Gbk) << QString();

    // Short GBK text that is valid UTF-8 by chance ("лл", "Dear Ůʿ", "˵", "A˵B").
    for (const char *gbk : {"谢谢", "Dear 女士", "说", "A说B"}) {
        const QString text = QString::fromUtf8(gbk);
        QTest::addRow("GBK %s", gbk) << GbkText::encode(text) << int(E::Gbk) << text;
    }
    // Each surname gives two rows, once on its own and once inside a comma-separated line with
    // CRLF.
    for (const QChar surname : QStringLiteral("郑谢肖袁叶魏姚卢谭陆石韦薛史毛钱莫")) {
        const QString line = QStringLiteral("1,%1,010-1\r\n").arg(surname);
        // addRow takes printf-style arguments, so the QString is converted with qPrintable.
        QTest::addRow("GBK surname %s alone", qPrintable(QString(surname)))
            << GbkText::encode(surname) << int(E::Gbk) << QString(surname);
        QTest::addRow("GBK surname %s in a line", qPrintable(QString(surname)))
            << GbkText::encode(line) << int(E::Gbk) << line;
    }
    // GB2312 level 2 is common Chinese as much as level 1 (Arabic letters in UTF-8).
    const QString level2 = QStringLiteral("1,佟,010-1\r\n2,郦,010-2\r\n3,鄢,010-3\r\n");
    // The expected text is the same lines, read as GBK.
    QTest::newRow("GBK level-2 surnames, valid UTF-8 by chance")
        << GbkText::encode(level2) << int(E::Gbk) << level2;
    // GBK text followed by a byte 0xFF stays GBK, and the stray byte becomes U+FFFD.
    QTest::newRow("GBK valid as UTF-8 by chance but for one damaged byte")
        << GbkText::encode(QStringLiteral("谢谢谢葦")) + '\xFF' << int(E::Gbk)
        << QStringLiteral("谢谢谢葦\uFFFD");
    // A few damaged bytes leave UTF-8 UTF-8: only the damaged record fails.
    QTest::newRow("UTF-8 names, byte FF in the third record")
        << QByteArray("名称\r\n李四\r\n王\xFF五\r\n赵六\r\n") << int(E::Utf8)
        << QStringLiteral("名称\r\n李四\r\n王\uFFFD五\r\n赵六\r\n");
    // Full-width punctuation in UTF-8 with a trailing 0xFF is still UTF-8, and the bad byte
    // becomes U+FFFD.
    QTest::newRow("UTF-8 with full-width punctuation only and a damaged byte")
        << QStringLiteral("Tel：010，Fax：020").toUtf8() + '\xFF' << int(E::Utf8)
        << QStringLiteral("Tel：010，Fax：020\uFFFD");
    // Accented letters inside Latin words are UTF-8, though GBK reads them as
    // common Chinese ("M眉ller").
    const char *const latinNames[][2] = {
        {"Müller", "German"},
        {"Café Zoë", "French"},
        {"Société Générale", "French"},
        {"Jürgen Größe", "German"},
        {"Köln", "German"},
        {"Łukasz Wałęsa, Zofia Iksińska", "Polish"},
        {"Zofia Żak", "Polish"}, // an accented letter only where a word starts
        {"Jiří Dvořák, Kateřina Nováková", "Czech"},
        {"François Lefèvre, Hélène Béranger", "French"},
        {"Bärbel Köhler, Günther Müßig", "German"},
        {"José Peña, Begoña Núñez", "Spanish"},
        {"Nguyễn Văn Đức, Trần Thị Hương", "Vietnamese"},
    };
    // Each Latin name is fed as its UTF-8 bytes and expected back as UTF-8.
    for (const auto &[name, language] : latinNames) {
        const QString text = QString::fromUtf8(name);
        QTest::addRow("UTF-8 %s: %s", language, name) << text.toUtf8() << int(E::Utf8) << text;
    }
    // The second record holds 0xFF among UTF-8 bytes; detection stays UTF-8, and only that byte is
    // replaced.
    QTest::newRow("UTF-8 Latin names, byte FF in the second record")
        << QByteArray("M\xC3\xBCller\r\nK\xC3\xB6\xFFln\r\n") +
               QStringLiteral("Zoë\r\nJürgen Größe\r\n").toUtf8()
        << int(E::Utf8) << QStringLiteral("Müller\r\nKö\uFFFDln\r\nZoë\r\nJürgen Größe\r\n");
    // The price: GBK whose Chinese touches ASCII letters and is an accented letter
    // in UTF-8, unless as much Chinese stands apart.
    QTest::newRow("GBK M眉ller reads as UTF-8")
        << GbkText::encode(QStringLiteral("M眉ller")) << int(E::Utf8) << QStringLiteral("Müller");
    // The same GBK bytes next to one separate Chinese character are read as GBK.
    QTest::newRow("GBK M眉ller beside one Chinese character apart")
        << GbkText::encode(QStringLiteral("谢 M眉ller")) << int(E::Gbk)
        << QStringLiteral("谢 M眉ller");
    // Cyrillic UTF-8 is expected as UTF-8 even though a GBK reading of its bytes would contain
    // Chinese.
    QTest::newRow("UTF-8 whose GBK reading is partly Chinese")
        << QStringLiteral("Иван Петров\r\n").toUtf8() << int(E::Utf8)
        << QStringLiteral("Иван Петров\r\n");
    // The UTF-8 of 女士 or 主任 is three common Chinese characters apart in GBK
    // ("濂冲＋"): the accented letters count with the UTF-8's own Chinese.
    for (const char *name : {"Müller 女士", "Jürgen 主任", "Société 女士"}) {
        // Each name with a Chinese title is fed as UTF-8 and expected back as UTF-8.
        const QString text = QString::fromUtf8(name);
        QTest::addRow("UTF-8 %s", name) << text.toUtf8() << int(E::Utf8) << text;
    }
    // A tab-separated table with a header and three records in UTF-8.
    const QString titled = QStringLiteral(
        "姓名\t电话\r\nMüller 女士\t010-1\r\nJürgen 主任\t010-2\r\nSociété 女士\t010-3\r\n");
    // Inserts 0xFF into the second record's phone number and expects U+FFFD at the same place.
    QTest::newRow("UTF-8 names with titles, byte FF in the second record")
        << titled.toUtf8().replace("0-2", "0\xFF-2") << int(E::Utf8)
        << QString(titled).replace(QStringLiteral("0-2"), QStringLiteral("0\uFFFD-2"));
    // Chinese touching ASCII letters in GBK that is no UTF-8 at all.
    for (const char *gbk : {"ABC科技有限公司", "M3型号"}) {
        // Each text is encoded as GBK and expected back as GBK.
        const QString text = QString::fromUtf8(gbk);
        QTest::addRow("GBK %s", gbk) << GbkText::encode(text) << int(E::Gbk) << text;
    }

    // UTF-16 as Windows' Notepad, Excel ("Unicode text") and address books write it.
    const QString lines = QStringLiteral("名称\t电话\r\n第一公司\t010-1\r\n");
    // With a byte order mark, UTF-16 in either byte order is recognised and the mark is not part
    // of the text.
    QTest::newRow("UTF-16LE with mark")
        << utf16(lines, QStringConverter::Utf16LE, true) << int(E::Utf16LE) << lines;
    QTest::newRow("UTF-16BE with mark")
        << utf16(lines, QStringConverter::Utf16BE, true) << int(E::Utf16BE) << lines;
    // Without a mark, a single line of ASCII in UTF-16 is still recognised.
    QTest::newRow("UTF-16LE ASCII, one line, no mark")
        << utf16(QStringLiteral("Name,Phone"), QStringConverter::Utf16LE) << int(E::Utf16LE)
        << QStringLiteral("Name,Phone");
    QTest::newRow("UTF-16BE ASCII, no mark")
        << utf16(QStringLiteral("BEGIN:VCARD\r\n"), QStringConverter::Utf16BE) << int(E::Utf16BE)
        << QStringLiteral("BEGIN:VCARD\r\n");
    const QString vcard = QStringLiteral("BEGIN:VCARD\r\nN:张;一;;;\r\nFN:张一\r\nEND:VCARD\r\n");
    // Without a mark, detection must not rely on where the zero bytes sit, since this text has
    // them at odd offsets in big endian and at even ones in little endian.
    QTest::newRow("UTF-16BE Chinese, no mark, 一 puts NUL at an odd offset")
        << utf16(vcard, QStringConverter::Utf16BE) << int(E::Utf16BE) << vcard;
    QTest::newRow("UTF-16LE Chinese, no mark, 一 puts NUL at an even offset")
        << utf16(vcard, QStringConverter::Utf16LE) << int(E::Utf16LE) << vcard;
    // ੴ (U+0A74) puts an LF byte into its unit's high byte.
    const QString onkar = QStringLiteral("a\nੴ");
    // Detection without a mark must not break the text at a 0x0A byte that is only half of a
    // UTF-16 unit.
    QTest::newRow("UTF-16LE, no mark, LF in a high byte")
        << utf16(onkar, QStringConverter::Utf16LE) << int(E::Utf16LE) << onkar;
    QTest::newRow("UTF-16BE, no mark, LF in a high byte")
        << utf16(onkar, QStringConverter::Utf16BE) << int(E::Utf16BE) << onkar;
    QTest::newRow("UTF-16LE with mark, LF in a high byte")
        << utf16(onkar, QStringConverter::Utf16LE, true) << int(E::Utf16LE) << onkar;
    QTest::newRow("UTF-16BE with mark, LF in a high byte")
        << utf16(onkar, QStringConverter::Utf16BE, true) << int(E::Utf16BE) << onkar;
    // GBK with an LF followed by a NUL byte stays GBK, and the NUL is kept as U+0000.
    QTest::newRow("LF NUL in GBK whose units do not decode")
        << GbkText::encode(QStringLiteral("名称\n")) + QByteArray("\0", 1) +
               GbkText::encode(QStringLiteral("甲\r\n乙\r\n"))
        << int(E::Gbk) << QStringLiteral("名称\n") + QChar(0) + QStringLiteral("甲\r\n乙\r\n");
    // ASCII with LF, NUL and a control character is not taken for UTF-16; the bytes decode one by
    // one.
    QTest::newRow("LF NUL in ASCII whose units hold a control character")
        << QByteArray("ab\n\0\x1a\0cdefg\n", 12) << int(E::Gbk)
        << QString::fromLatin1("ab\n\0\x1a\0cdefg\n", 12);
    // The 2100 units of 客 fill 4200 bytes, so the line end begins beyond the first 4096 bytes;
    // this unmarked UTF-16 is expected to read as GBK, so detection without a mark looks at no
    // more than that prefix.
    QTest::newRow("UTF-16 line end beyond the first 4 KiB")
        << utf16(QString(2100, u'客') + QStringLiteral("\r\n"), QStringConverter::Utf16LE)
        << int(E::Gbk)
        << GbkText::decodeGbk(
               utf16(QString(2100, u'客') + QStringLiteral("\r\n"), QStringConverter::Utf16LE));
    // An odd byte left after the last whole UTF-16 unit becomes one U+FFFD.
    QTest::newRow("UTF-16LE byte left over")
        << utf16(QStringLiteral("ab"), QStringConverter::Utf16LE, true) + 'c' << int(E::Utf16LE)
        << QStringLiteral("ab\uFFFD");
    // A high surrogate followed by an ordinary unit becomes U+FFFD, and the following character is
    // kept.
    QTest::newRow("UTF-16LE lone surrogate")
        << utf16(QStringLiteral("a"), QStringConverter::Utf16LE, true) + QByteArray("\x00\xD8", 2) +
               utf16(QStringLiteral("b"), QStringConverter::Utf16LE)
        << int(E::Utf16LE) << QStringLiteral("a\uFFFDb");

    // NUL inside GBK text stays GBK; bytes outside GBK become U+FFFD.
    QTest::newRow("GBK with a NUL byte")
        << GbkText::encode(QStringLiteral("名称\r\n甲")) + QByteArray("\0", 1) +
               GbkText::encode(QStringLiteral("乙\r\n"))
        << int(E::Gbk) << QStringLiteral("名称\r\n甲") + QChar(0) + QStringLiteral("乙\r\n");
    // Each byte that cannot start or finish a GBK character becomes one U+FFFD, and a byte that
    // cannot trail is read again by itself, as the \x7F after \xA1 shows; a lead byte at the very
    // end is replaced too.
    QTest::newRow("bytes outside GBK") << QByteArray("a\xFF"
                                                     "b\x81 c\xA1\x7F"
                                                     "d\xA1")
                                       << int(E::Gbk)
                                       << QStringLiteral("a\uFFFDb\uFFFD c\uFFFD\x7F"
                                                         "d\uFFFD");
    // The expected text for these bytes is written out in full; decodeGbk must give exactly that,
    // including the one-byte 0x80.
    QTest::newRow("GBK user-defined areas and the euro sign")
        << QByteArray("\xAA\xA1\xF8\xA1\xA1\x40\x80") << int(E::Gbk)
        << QStringLiteral("\uE000\uE234\uE4C6\u20AC");
}

void TestPlatform::everyGbkCodeDecodesAsQtDecodesIt()
{
    // Starts with ASCII and the single byte 0x80, so one-byte codes are covered along with the
    // pairs.
    QByteArray codes("a\x80");
    // Pairs every lead byte from 0x81 to 0xFE with every trail byte from 0x40 to 0xFE except 0x7F:
    // 126 leads by 190 trails, 23940 pairs.
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail != 0x7F)
                codes.append(char(lead)).append(char(trail));
        }
    }
    // An ASCII letter at the end shows that the last pair does not swallow the next byte.
    codes.append("z");
    QStringDecoder decoder("GBK");
    // GbkText's own decoder must agree with Qt's GBK decoder on every one of these codes.
    QCOMPARE(GbkText::decodeGbk(codes), decoder.decode(codes));
}

void TestPlatform::peerMessagesAreGbk()
{
    // "郑谢" in GBK happens to be valid UTF-8: guessing would garble the name.
    const QString name = QStringLiteral("郑谢");
    // A stateless decoder is used here only to confirm that these GBK bytes are valid UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    utf8.decode(GbkText::encode(name));
    QVERIFY(!utf8.hasError());
    // Messages are decoded as GBK even when the bytes are valid UTF-8.
    QCOMPARE(GbkText::decodeMessage(GbkText::encode(name)), name);
    // Only a byte order mark makes a message UTF-8.
    QCOMPARE(GbkText::decodeMessage(QByteArray("\xEF\xBB\xBF") + name.toUtf8()), name);
}

void TestPlatform::outsideBytesDecodeByOneRule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, text);
    // detect must report exactly the encoding of the row.
    QCOMPARE(int(GbkText::detect(bytes)), encoding);
    // isUtf8 must be true only for the UTF-8 rows; UTF-16 and GBK rows give false.
    QCOMPARE(GbkText::isUtf8(bytes), encoding == int(GbkText::Encoding::Utf8));
    QCOMPARE(GbkText::decode(bytes), text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes the row's bytes unchanged so readFile sees exactly what detect and decode saw.
    file.write(bytes);
    file.close();
    QString read;
    // readFile must decide by the same rule as decode and give the same text.
    QVERIFY(GbkText::readFile(path, &read));
    QCOMPARE(read, text);
}

// European names with Chinese titles, as address books and spreadsheets hold them:
// UTF-8 reads as UTF-8, and GBK, where it holds the name, as GBK.
void TestPlatform::accentedNamesBesideChinese()
{
    // Twenty European surnames, thirty Chinese titles and four arrangements give 2400 names, each
    // checked as UTF-8 and, where it can be, as GBK.
    const char *const surnames[] = {"Müller", "Schröder", "Köhler",   "Jäger",  "Förster",
                                    "Gräf",   "Lefèvre",  "Béranger", "Dubé",   "Hélène",
                                    "Zoë",    "Peña",     "Núñez",    "Ibáñez", "Wałęsa",
                                    "Dvořák", "Nováková", "Søren",    "Åsa",    "Jürgen"};
    const QStringList titles =
        QStringLiteral("女士 先生 小姐 夫人 太太 主任 经理 总监 教授 博士 医生 老师 律师 顾问 "
                       "主管 部长 处长 科长 院长 校长 董事长 总经理 工程师 会计 秘书 代表 同学 "
                       "朋友 客户 专家")
            .split(u' ');
    // The arrangements are name then title, title then name, both joined without a space, and the
    // title in full-width brackets.
    const char *const forms[] = {"%1 %2", "%2 %1", "%1%2", "%1（%2）"};
    QStringList wrong;
    for (const char *surname : surnames) {
        for (const QString &title : titles) {
            for (const char *form : forms) {
                const QString name = QString::fromUtf8(form).arg(QString::fromUtf8(surname), title);
                // The UTF-8 bytes of every name must be detected as UTF-8.
                if (GbkText::detect(name.toUtf8()) != GbkText::Encoding::Utf8)
                    wrong.append(QStringLiteral("UTF-8 ") + name);
                const QByteArray gbk = GbkText::encode(name);
                // The GBK check applies only to names whose letters all exist in GBK, since others
                // would be written with '?'.
                if (GbkText::unencodable(name).isEmpty() &&
                    GbkText::detect(gbk) != GbkText::Encoding::Gbk)
                    wrong.append(QStringLiteral("GBK ") + name);
            }
        }
    }
    // Failures are collected rather than asserted one by one, so a single run lists every name
    // read wrongly.
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
}

void TestPlatform::ownFilesReadAsWritten_data()
{
    // Each row gives bytes in a file the program writes itself, the encoding detectOwn must
    // report, and the text readOwnFile must give.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("text");
    using E = GbkText::Encoding;
    const QString greeting = QStringLiteral("尊敬的<%客户名称%>：\r\n您好！\r\n");
    // A greeting with placeholders, as the program's own template files hold it, written in GBK.
    QTest::newRow("GBK") << GbkText::encode(greeting) << int(E::Gbk) << greeting;
    // Even when GBK bytes are valid UTF-8, detectOwn keeps GBK.
    QTest::newRow("GBK 谢谢, valid UTF-8 by chance")
        << GbkText::encode(QStringLiteral("谢谢")) << int(E::Gbk) << QStringLiteral("谢谢");
    QTest::newRow("UTF-8 with mark")
        << QByteArray("\xEF\xBB\xBF") + greeting.toUtf8() << int(E::Utf8) << greeting;
    QTest::newRow("UTF-16LE with mark")
        << utf16(greeting, QStringConverter::Utf16LE, true) << int(E::Utf16LE) << greeting;
    QTest::newRow("UTF-16BE with mark")
        << utf16(greeting, QStringConverter::Utf16BE, true) << int(E::Utf16BE) << greeting;
    // Unmarked UTF-8 with plenty of Chinese is read as UTF-8.
    QTest::newRow("certainly UTF-8") << greeting.toUtf8() << int(E::Utf8) << greeting;
    // Anything less than certain is read as written.
    QTest::newRow("GBK with a character outside GB2312, valid UTF-8 by chance")
        << GbkText::encode(QStringLiteral("谢葦")) << int(E::Gbk) << QStringLiteral("谢葦");
    // Replacing one character with 0xFF makes the bytes invalid UTF-8, so detectOwn falls back to
    // GBK and the text is the GBK reading of those bytes.
    const QByteArray damaged = greeting.toUtf8().replace("您", "\xFF");
    QTest::newRow("UTF-8 with a damaged byte")
        << damaged << int(E::Gbk) << GbkText::decodeGbk(damaged);
    // Valid UTF-8 with no Chinese at all stays GBK here, though detect reads the same bytes as
    // UTF-8.
    QTest::newRow("UTF-8 without Chinese")
        << QByteArray("M\xC3\xBCller") << int(E::Gbk) << GbkText::decodeGbk("M\xC3\xBCller");
    // Traditional characters in GBK can be valid UTF-8 with a little Chinese in it
    // ("朗l, 偠t, ܇݆"): less than half of it Chinese is not certain.
    const QString products = QStringLiteral("鏈條, 鍋爐, 車輪");
    // The expected encoding stays GBK for these traditional characters.
    QTest::newRow("GBK traditional characters, a little Chinese in UTF-8")
        << GbkText::encode(products) << int(E::Gbk) << products;
    // GBK whose UTF-8 reading is as Chinese ("丰丰", "丰中") is as written.
    for (const char *gbk : {"涓颁赴", "涓颁腑"}) {
        // Each text is encoded as GBK and expected back unchanged.
        const QString text = QString::fromUtf8(gbk);
        QTest::addRow("GBK %s, as Chinese in UTF-8", gbk)
            << GbkText::encode(text) << int(E::Gbk) << text;
    }
}

void TestPlatform::ownFilesReadAsWritten()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, text);
    // detectOwn must report the row's encoding.
    QCOMPARE(int(GbkText::detectOwn(bytes)), encoding);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("own.txt"));
    QFile file(path);
    // The write is checked for its full length, so a short write cannot pass as a detection
    // result.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    QString read;
    // readOwnFile must decide by the same rule as detectOwn.
    QVERIFY(GbkText::readOwnFile(path, &read));
    QCOMPARE(read, text);
}

void TestPlatform::iniFileReadsAsWindowsDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("sections");
    QTest::addColumn<QString>("entries"); // of the first section, "key=value" joined by '|'
    // A byte order mark makes the file UTF-8, and the mark does not leak into the first section
    // name.
    QTest::newRow("UTF-8 with byte order mark")
        << QByteArray("\xEF\xBB\xBF[First]\r\n") +
               QStringLiteral("名称=客户\r\n[Second]\r\n").toUtf8()
        << QStringList{"First", "Second"} << QStringLiteral("名称=客户");
    // Keys match without letter case, and of three spellings only the first entry is kept, with
    // its own spelling.
    QTest::newRow("repeated key in another letter case keeps the first")
        << QByteArray("[S]\r\nKey=first\r\nkey=second\r\nKEY=third\r\n") << QStringList{"S"}
        << "Key=first";
    // A GBK file whose one value is valid UTF-8 by chance still reads as GBK.
    QTest::newRow("one GBK value valid as UTF-8 by chance")
        << GbkText::encode(QStringLiteral("[Client0]\r\nCaption=谢\r\n")) << QStringList{"Client0"}
        << QStringLiteral("Caption=谢");
    QTest::newRow("GBK value with a character outside GB2312, valid UTF-8 by chance")
        << GbkText::encode(QStringLiteral("[Client0]\r\nCaption=谢葦\r\n"))
        << QStringList{"Client0"} << QStringLiteral("Caption=谢葦");
    // Lines with an empty key, or a key of only spaces, give no entry.
    QTest::newRow("line without a key is no entry")
        << QByteArray("[S]\r\n=x\r\n  = y\r\na=1\r\n") << QStringList{"S"} << "a=1";
}

void TestPlatform::iniFileReadsAsWindowsDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, sections);
    QFETCH(QString, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    IniFile ini;
    QVERIFY(ini.load(path));
    // Sections come back in file order.
    QCOMPARE(ini.sections(), sections);
    QStringList found;
    // Entries of the first section are joined as key=value with '|' to compare them in one go.
    for (const IniFile::Entry &entry : ini.entries(sections.first()))
        found << entry.first + QLatin1Char('=') + entry.second;
    QCOMPARE(found.join(QLatin1Char('|')), entries);
    // Looks up the first expected key in upper case, so "Key=first" checks that value("S", "KEY")
    // gives "first".
    const int eq = entries.indexOf(QLatin1Char('='));
    QCOMPARE(ini.value(sections.first(), entries.left(eq).toUpper()), entries.mid(eq + 1));
}

void TestPlatform::foldedKeyFoldsEveryAsciiLetter_data()
{
    // Each row gives text and the byte key foldedKey must produce.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("key");
    // Every lower-case ASCII letter maps to its upper-case form.
    QTest::newRow("a to z") << "abcdefghijklmnopqrstuvwxyz"
                            << QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QTest::newRow("upper case kept") << "AZ" << QByteArray("AZ");
    // The characters next to the letter ranges in ASCII are kept, so folding acts only on a to z.
    QTest::newRow("neighbours of the letters kept") << "`{@[" << QByteArray("`{@[");
    // Characters beyond ASCII appear in the key as the bytes the row lists, unfolded.
    QTest::newRow("chinese in code page bytes") << "z客" << QByteArray("Z\xBF\xCD");
}

void TestPlatform::foldedKeyFoldsEveryAsciiLetter()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, key);
    // foldedKey must give exactly the row's bytes.
    QCOMPARE(GbkText::foldedKey(text), key);
    // The comparison without keys folds the same way.
    QCOMPARE(GbkText::compareFolded(text, text.toUpper()), 0);
}

void TestPlatform::unencodableCharactersNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("named");
    // The emoji and the Hungarian letter are named, while the euro sign is not, since GBK holds
    // it.
    QTest::newRow("emoji and a Hungarian letter")
        << QStringLiteral("A😀B€őC") << QStringList{QStringLiteral("😀"), QStringLiteral("ő")};
    // Each character is named once, in the order of its first appearance.
    QTest::newRow("each once, as they first appear")
        << QStringLiteral("ß😀😀ßő😀") << QStringList{"ß", QStringLiteral("😀"), "ő"};
    // A character beyond the basic plane is named as one two-unit string, not as two surrogates.
    QTest::newRow("an emoji before Chinese")
        << QStringLiteral("😀星") << QStringList{QStringLiteral("😀")};
    // Question marks already in the text are not reported, though unwritable characters become '?'
    // too.
    QTest::newRow("question marks are text") << QStringLiteral("您好？?") << QStringList{};
    // Pinyin vowels, ü and é, and the euro sign all exist in GBK.
    QTest::newRow("pinyin letters and the euro sign")
        << QStringLiteral("Müller café ǚ €") << QStringList{};
    // German ö and ß are named even though ü in the row before is not.
    QTest::newRow("German letters GBK lacks") << QStringLiteral("Größe") << QStringList{"ö", "ß"};
    // Qt's encoder writes these as nothing at all.
    QTest::newRow("a zero-width space")
        << QStringLiteral("a\u200Bb") << QStringList{QStringLiteral("\u200B")};
    QTest::newRow("soft hyphen, word joiner, byte order mark, direction override")
        << QStringLiteral("Zhang\u00ADsan\u2060\uFEFF\u202E")
        << QStringList{QStringLiteral("\u00AD"), QStringLiteral("\u2060"), QStringLiteral("\uFEFF"),
                       QStringLiteral("\u202E")};
    // The encoder writes 0xFF, which no GBK reader takes for it.
    QTest::newRow("a private-use character written as no GBK")
        << QStringLiteral("\uF8F5") << QStringList{QStringLiteral("\uF8F5")};
    // A lone surrogate in the middle of the text is named by itself.
    const QChar lone(char16_t(0xD800));
    QTest::newRow("a lone surrogate") << QString("a") + lone + "b" << QStringList{QString(lone)};
    // A high surrogate at the very end, with nothing after it, is named too.
    const QChar high(char16_t(0xD83D));
    QTest::newRow("a lone high surrogate at the end")
        << QString("ab") + high << QStringList{QString(high)};
    // Empty text names nothing.
    QTest::newRow("empty") << QString() << QStringList{};
}

// Exactly the named characters are written as '?', each once, and the rest reads back.
void TestPlatform::unencodableCharactersNamed()
{
    QFETCH(QString, text);
    QFETCH(QStringList, named);
    // unencodable must list exactly the row's characters.
    QCOMPARE(GbkText::unencodable(text), named);
    // The expected read-back is the text with every named character replaced by '?'.
    QString readBack = text;
    for (const QString &character : std::as_const(named))
        readBack.replace(character, QStringLiteral("?"));
    const QByteArray written = GbkText::encode(text);
    // Everything not named must come back exactly after GBK encoding and decoding.
    QCOMPARE(GbkText::decodeGbk(written), readBack);
    // Appending writes the same bytes and says whether all of the text went in.
    QByteArray line("x");
    // append returns true only when nothing had to be replaced.
    QCOMPARE(GbkText::append(line, text), named.isEmpty());
    // append adds to the existing bytes, here "x", and adds the same bytes as encode.
    QCOMPARE(line, "x" + written);
    if (QString::fromUtf8(text.toUtf8()) == text) { // UTF-8 has no lone surrogate
        line = "x";
        // The same holds when appending from UTF-8 bytes rather than a QString.
        QCOMPARE(GbkText::appendUtf8(line, text.toUtf8()), named.isEmpty());
        QCOMPARE(line, "x" + written);
    }
    // Bytes that are no UTF-8 come out as '?' too.
    line.clear();
    // An incomplete UTF-8 sequence at the end is written as one '?', for both of its bytes, and
    // the call reports the loss.
    QVERIFY(!GbkText::appendUtf8(line, text.toUtf8() + "\xE4\xB8"));
    QCOMPARE(line, written + '?');
}

// Every unit of the basic plane is written as Qt's encoder writes it where that
// reads back as the unit; anything else is '?' and named.
void TestPlatform::everyWrittenCharacterReadsBack()
{
    // Qt's own GBK encoder is the reference for every unit that reads back.
    QStringEncoder encoder("GBK");
    // Covers all 65536 units of the basic plane, surrogate halves included, each as a one-unit
    // string.
    for (char32_t unit = 0; unit < 0x10000; ++unit) {
        const QString character(QChar{char16_t(unit)});
        const QByteArray written = GbkText::encode(character);
        // A named unit must be written as a single '?' byte.
        if (!GbkText::unencodable(character).isEmpty()) {
            QCOMPARE(written, QByteArray("?"));
            continue;
        }
        // Every other unit must read back as itself.
        QCOMPARE(GbkText::decodeGbk(written), character);
        // Its bytes must also match Qt's encoder byte for byte.
        QCOMPARE(written, QByteArray(encoder.encode(character)));
    }
}

void TestPlatform::leftBytesCutsWholeCharacters_data()
{
    // Each row gives text, a byte limit and the longest start of the text that fits.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("left");
    // Here 1 + 1 + 2 bytes come to exactly the limit of 4.
    QTest::newRow("all of it fits") << "ab中" << 4 << "ab中";
    // A limit of zero gives empty text.
    QTest::newRow("nothing fits") << "ab" << 0 << "";
    // "a中" takes 3 bytes and adding 文 would make 5, over the limit of 4, so the cut comes before 文
    // and not inside it.
    QTest::newRow("Chinese straddling the limit") << "a中文" << 4 << "a中";
    // Written as one '?' each: one byte, not two.
    QTest::newRow("unwritable character")
        << QStringLiteral("a\u200Bb") << 2 << QStringLiteral("a\u200B");
    // The emoji's two units are written as a single one-byte '?', so it fits in 1, while 中 would
    // need two more bytes.
    QTest::newRow("character beyond the basic plane")
        << QStringLiteral("\U0001F600中") << 1 << QStringLiteral("\U0001F600");
}

// The start of a text that fits a number of bytes as the GBK writer writes it.
void TestPlatform::leftBytesCutsWholeCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QString, left);
    // leftBytes must cut at the row's boundary.
    QCOMPARE(GbkText::leftBytes(text, maxBytes), left);
    // The result's GBK form must not exceed the limit.
    QVERIFY(GbkText::encode(left).size() <= maxBytes);
}

void TestPlatform::secretsRoundTrip()
{
    TestFixture fixture;
    // begin must succeed before SecretStore has a key file to work with.
    QVERIFY(fixture.begin(TestFixture::NoData));
    // The plaintext mixes Chinese and ASCII so the round trip covers more than ASCII.
    const QString stored = SecretStore::encrypt(QStringLiteral("口令 secret-4711"));
    // Encrypted values are marked so isEncrypted can tell them from plain ones.
    QVERIFY(SecretStore::isEncrypted(stored));
    // long enough that random cipher text cannot hold it by chance
    QVERIFY(!stored.contains(QStringLiteral("secret-4711")));
    QString plain;
    QVERIFY(SecretStore::decrypt(stored, &plain));
    QCOMPARE(plain, QStringLiteral("口令 secret-4711"));
    // 0x0077 covers the group and other permission flags of QFileDevice, so the key file must be
    // readable and writable only by its owner.
    QCOMPARE(QFile::permissions(SecretStore::keyFilePath()) & 0x0077, QFileDevice::Permissions());
    // An older plain value is used as it is.
    QVERIFY(SecretStore::decrypt(QStringLiteral("plain"), &plain));
    QCOMPARE(plain, QStringLiteral("plain"));
    // A damaged value does not open.
    QString damaged = stored;
    // a character from the middle: near the end, base64 padding bits may change nothing
    const qsizetype middle = damaged.size() / 2;
    // The character is always changed: A becomes B, anything else becomes A.
    damaged[middle] = damaged.at(middle) == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // decrypt must refuse the damaged value rather than return garbled text.
    QVERIFY(!SecretStore::decrypt(damaged, &plain));
}

void TestPlatform::keyFileOfWrongLengthIsRefused_data()
{
    // Each row changes the key file's length by the given number of bytes.
    QTest::addColumn<int>("change");
    QTest::newRow("one byte short") << -1;
    QTest::newRow("one byte more") << 1;
}

// A damaged key file is neither used nor replaced: a longer one would otherwise still
// open the secrets with its first bytes, a shorter one be read past its end.
void TestPlatform::keyFileOfWrongLengthIsRefused()
{
    QFETCH(int, change);
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    // Encrypting first makes SecretStore write its key file.
    const QString stored = SecretStore::encrypt(QStringLiteral("口令"));
    QVERIFY(SecretStore::isEncrypted(stored));
    QFile file(SecretStore::keyFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Reads the key as it stands, so the damaged file differs from it by exactly one byte.
    QByteArray key = file.readAll();
    file.close();
    // A negative change drops the last byte; a positive one appends that many 'k' bytes.
    key = change < 0 ? key.chopped(1) : key + QByteArray(change, 'k');
    // Truncate makes the rewritten file exactly the damaged length.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(key) == key.size());
    file.close();

    QString plain;
    // Decrypting a value stored under the good key must fail.
    QVERIFY(!SecretStore::decrypt(stored, &plain));
    // On failure the output is left empty.
    QCOMPARE(plain, QString());
    // Encrypting new text fails too, giving an empty string rather than a value under a new key.
    QCOMPARE(SecretStore::encrypt(QStringLiteral("新")), QString());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The damaged key file is left byte for byte as it was.
    QCOMPARE(file.readAll(), key);
}

void TestPlatform::passwordHash()
{
    // The hash is a self-describing string that verifyPasswordHash can check against.
    const QString hash = SecretStore::hashPassword(QStringLiteral("abc"));
    QVERIFY(SecretStore::isPasswordHash(hash));
    QVERIFY(SecretStore::verifyPasswordHash(hash, QStringLiteral("abc")));
    // Verification is case-sensitive.
    QVERIFY(!SecretStore::verifyPasswordHash(hash, QStringLiteral("ABC")));
    // Two hashes of the same password differ, since each gets its own salt.
    QVERIFY(hash != SecretStore::hashPassword(QStringLiteral("abc"))); // salted
    // The product's limits: the interactive ones (64 MiB, two passes).
    QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")), qPrintable(hash));
    // A key wrapped under the tests' least limits opens only under them.
    const QByteArray key = SecretStore::newKey();
    // Switches on the least limits, which stay in force until switched off again.
    SecretStore::setMinimalLimitsForTests(true);
    const QString wrapped = SecretStore::wrapKey(key, QStringLiteral("abc"));
    QByteArray opened;
    QVERIFY(SecretStore::unwrapKey(wrapped, QStringLiteral("abc"), &opened));
    QCOMPARE(opened, key);
    // Restores the product's limits for later slots and for the check after it.
    SecretStore::setMinimalLimitsForTests(false);
    QVERIFY(!SecretStore::unwrapKey(wrapped, QStringLiteral("abc"), &opened));
}

void TestPlatform::connectionRefusesMissingFile()
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.mdb"));
    // The connection string names a file that does not exist in the fresh temporary folder.
    const Result opened =
        SqlConnection::open(QStringLiteral("t"), QStringLiteral("Data Source=%1;").arg(missing));
    // Opening must fail rather than create an empty database.
    QVERIFY(!opened);
    // The failed open leaves no file behind.
    QVERIFY(!QFile::exists(missing));
}

void TestPlatform::connectionPragmasAndFunctions()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    // Provider form with a quoted empty property and a password, as such strings are written.
    const QString text =
        QStringLiteral(
            "Provider=x;Data Source=%1;Extended Properties=\"\";Jet OLEDB:Database Password=pw;")
            .arg(fixture.installation().databasePath());
    // The password is picked out of the connection string by its full key name.
    QCOMPARE(SqlConnection::parseConnectionString(text).password, QStringLiteral("pw"));
    QVERIFY(SqlConnection::open(QStringLiteral("t"), text));
    {
        QSqlQuery query(SqlConnection::database(QStringLiteral("t")));
        // Connections are opened in write-ahead log mode.
        QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        // Foreign key checks are on for every connection opened this way.
        QVERIFY(query.exec(QStringLiteral("PRAGMA foreign_keys")) && query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        // Now() in SQL reads the same Clock, so fixing it makes the query's results predictable.
        Clock::setFixedNow(at(2026, 12, 14, 9, 30));
        QVERIFY(
            query.exec(QStringLiteral("SELECT Now(), DateDiff('d', '2026-12-10 23:00:00', Now()), "
                                      "DateDiff('n', '2026-12-14 09:00:59', Now())")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("2026-12-14 09:30:00"));
        // From 12-10 23:00 to 12-14 09:30 is about 3.4 days, yet four midnights are crossed, so
        // the result is 4.
        QCOMPARE(query.value(1).toInt(), 4);
        // From 09:00:59 to 09:30:00 is 29 minutes and one second, yet 30 minute boundaries are
        // crossed.
        QCOMPARE(query.value(2).toInt(), 30);
        // Restores the real clock before the remaining statements.
        Clock::reset();
        // Text compares without letter case, as Jet did.
        QVERIFY(query.exec(QStringLiteral("INSERT INTO Trade(ID, Name) VALUES(2, 'Abc')")));
        // 'aBC' finds the row inserted as 'Abc'.
        QVERIFY(query.exec(QStringLiteral("SELECT ID FROM Trade WHERE Name='aBC'")) &&
                query.next());
    }
    SqlConnection::close(QStringLiteral("t"));
}

void TestPlatform::dateDiffCountsBoundaries_data()
{
    // Each row gives a DateDiff interval code, two date-time texts and the expected count.
    QTest::addColumn<QString>("interval");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<qlonglong>("expected");
    // One second apart, but across a year boundary, counts as one year.
    QTest::newRow("year") << "yyyy"
                          << "2026-12-31 23:59:59"
                          << "2027-01-01 00:00:00" << 1LL;
    // January 31 to February 1 counts as one month.
    QTest::newRow("month") << "m"
                           << "2026-01-31 00:00:00"
                           << "2026-02-01 00:00:00" << 1LL;
    // Going back from hour 10 to hour 8 crosses two hour boundaries, so the count is -2 even
    // though under 62 minutes pass.
    QTest::newRow("hour backwards") << "h"
                                    << "2026-12-14 10:00:00"
                                    << "2026-12-14 08:59:59" << -2LL;
    // Stored date-times are wall-clock times: a clock change lies between none of them.
    QTest::newRow("hours over the spring change") << "h"
                                                  << "2026-03-29 01:00:00"
                                                  << "2026-03-29 03:00:00" << 2LL;
    // Both times lie in an hour Berlin skips, and still count 30 minutes apart.
    QTest::newRow("minutes inside the skipped hour") << "n"
                                                     << "2026-03-29 02:10:00"
                                                     << "2026-03-29 02:40:00" << 30LL;
    // 01:59:59 to 03:00:00 counts 3601 seconds, as if the skipped hour existed.
    QTest::newRow("seconds over the spring change") << "s"
                                                    << "2026-03-29 01:59:59"
                                                    << "2026-03-29 03:00:00" << 3601LL;
    // Across the repeated hour, 01:00 to 04:00 counts three hours, not four.
    QTest::newRow("hours over the autumn change") << "h"
                                                  << "2026-10-25 01:00:00"
                                                  << "2026-10-25 04:00:00" << 3LL;
    // The count to a midnight that Sao Paulo skipped is plain wall-clock minutes.
    QTest::newRow("minutes to a skipped midnight") << "n"
                                                   << "2018-11-03 23:30:00"
                                                   << "2018-11-04 00:00:00" << 30LL;
}

void TestPlatform::dateDiffCountsBoundaries()
{
    QFETCH(QString, interval);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(qlonglong, expected);
    // A zone with daylight saving time, so that a local-time reckoning would show.
    const QByteArray zone = qgetenv("TZ");
    // Whether TZ was set at all is kept apart from its value, so an unset TZ is unset again rather
    // than set to empty.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    // The guard runs on every way out of this slot, including a failed QVERIFY's early return, so
    // the zone never leaks into later slots.
    const auto restoreZone = qScopeGuard([&] {
        if (hadZone)
            qputenv("TZ", zone);
        else
            qunsetenv("TZ");
        // tzset makes the C library reread TZ after the change.
        tzset();
    });
    // Berlin observes daylight saving time, so any reckoning in local time would shift the spring
    // and autumn rows.
    qputenv("TZ", "Europe/Berlin");
    // The new zone takes effect for the C library only after tzset.
    tzset();
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    QVERIFY(SqlConnection::open(QStringLiteral("diff"), QStringLiteral("Data Source=") +
                                                            fixture.installation().databasePath()));
    // The result is kept outside the block so it can be compared after the connection is closed.
    qlonglong result = 0;
    {
        QSqlQuery query(SqlConnection::database(QStringLiteral("diff")));
        // The interval and both date-times are bound as text parameters.
        query.prepare(QStringLiteral("SELECT DateDiff(?, ?, ?)"));
        query.addBindValue(interval);
        query.addBindValue(from);
        query.addBindValue(to);
        QVERIFY(query.exec() && query.next());
        result = query.value(0).toLongLong();
    }
    SqlConnection::close(QStringLiteral("diff"));
    // Comparing only after close means a mismatch does not leave the connection open.
    QCOMPARE(result, expected);
}

void TestPlatform::nestedTransactionRollsBackInnerOnly_data()
{
    // How the statements are kept: not at all, by the connections, or by the
    // connections with a run of writes pinning the driver's queries.
    QTest::addColumn<int>("keeping");
    // No statement cache: statements are prepared anew for each use.
    QTest::newRow("prepared each time") << 0;
    // Each connection has its own cache, kept for the whole slot.
    QTest::newRow("kept by the connection") << 1;
    // Caches plus a Scope held around all the writes.
    QTest::newRow("kept in a run of writes") << 2;
}

// Two connections, each with savepoints inside its transaction, interleaved.
void TestPlatform::nestedTransactionRollsBackInnerOnly()
{
    QFETCH(int, keeping);
    // The optionals let one body serve all three rows; each is filled only for the rows that use
    // it.
    std::optional<StatementCache> keptT;
    std::optional<StatementCache> keptU;
    std::optional<StatementCache::Scope> statements;
    // The caches are created for the connection names before those connections are opened.
    if (keeping >= 1) {
        keptT.emplace(QStringLiteral("t"));
        keptU.emplace(QStringLiteral("u"));
    }
    // The scope is declared after the caches, so it is destroyed before them.
    if (keeping == 2)
        statements.emplace();
    // Two fixtures give two separate databases, one for each connection.
    TestFixture first;
    QVERIFY(first.begin(TestFixture::NoData));
    TestFixture second;
    QVERIFY(second.begin(TestFixture::NoData));
    QVERIFY(SqlConnection::open(
        QStringLiteral("t"),
        QStringLiteral("Data Source=%1").arg(first.installation().databasePath())));
    QVERIFY(SqlConnection::open(
        QStringLiteral("u"),
        QStringLiteral("Data Source=%1").arg(second.installation().databasePath())));
    // The handles are kept in variables so the loops below can compare connection names.
    QSqlDatabase t = SqlConnection::database(QStringLiteral("t"));
    QSqlDatabase u = SqlConnection::database(QStringLiteral("u"));
    // Builds each insert as SQL text; the names passed in contain no quotes.
    const auto insert = [](const QSqlDatabase &db, int id, const char *name) {
        return QSqlQuery(db).exec(
            QStringLiteral("INSERT INTO Area(ID, Name) VALUES(%1, '%2')").arg(id).arg(name));
    };
    {
        // Outer transactions on both connections, open at the same time.
        SqlTransaction outerT(t);
        SqlTransaction outerU(u);
        QVERIFY(outerT.isActive() && outerU.isActive());
        QVERIFY(insert(t, 2, "t outer"));
        QVERIFY(insert(u, 2, "u outer"));
        {
            // A transaction begun while one is active on the same connection is nested inside it.
            SqlTransaction innerT(t);
            QVERIFY(innerT.isActive());
            QVERIFY(insert(t, 3, "t kept"));
            {
                // innerU and deeperT are never committed and are rolled back when this block ends,
                // as the final names show.
                SqlTransaction innerU(u);
                QVERIFY(innerU.isActive());
                QVERIFY(insert(u, 3, "u dropped"));
                SqlTransaction deeperT(t);
                QVERIFY(deeperT.isActive());
                QVERIFY(insert(t, 4, "t dropped"));
                // A read inside the innermost level on t sees the row that level has not committed
                // yet.
                QSqlQuery seen(t);
                QVERIFY(seen.exec(QStringLiteral("SELECT Name FROM Area WHERE ID=4")) &&
                        seen.next());
                QCOMPARE(seen.value(0).toString(), QStringLiteral("t dropped"));
            }
            // Committing innerT keeps "t kept" inside the outer transaction, after its nested
            // levels were rolled back.
            QVERIFY(innerT.commit());
        }
        // The same savepoint on both connections: kept on one, dropped on the other.
        for (const QSqlDatabase &db : {t, u}) {
            SqlTransaction again(db);
            QVERIFY(again.isActive());
            QVERIFY(insert(db, 5, "again"));
            // Only t's is committed; u's is rolled back when the loop body ends.
            if (db.connectionName() == t.connectionName())
                QVERIFY(again.commit());
        }
        // The commits happen in the reverse order from the begins, so each connection's
        // transaction ends on its own.
        QVERIFY(outerU.commit());
        QVERIFY(outerT.commit());
    }
    // Lists the names of rows with an ID above 1 in ID order.
    const auto names = [](const QSqlDatabase &db) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT GROUP_CONCAT(Name) FROM (SELECT Name FROM Area "
                                       "WHERE ID > 1 ORDER BY ID)")) ||
            !query.next())
            return QStringLiteral("<error>");
        return query.value(0).toString();
    };
    // t keeps its outer row, the committed nested row and the committed "again"; "t dropped" is
    // gone.
    QCOMPARE(names(t), QStringLiteral("t outer,t kept,again"));
    // u keeps only its outer row: its nested insert and its "again" were rolled back.
    QCOMPARE(names(u), QStringLiteral("u outer"));
    // Ends the run of writes before the statements are inspected; in rows without a run the
    // optional is already empty and this does nothing.
    statements.reset();
    // A savepoint statement kept past its run holds no read of the database; one
    // not kept is gone.
    for (const QSqlDatabase &db : {t, u}) {
        // The raw SQLite handle is needed to list the statements still prepared on the connection.
        sqlite3 *handle = SqliteDirect::handle(db);
        QVERIFY(handle);
        // sqlite3_next_stmt walks every statement prepared on the handle, starting from null.
        for (sqlite3_stmt *left = sqlite3_next_stmt(handle, nullptr); left;
             left = sqlite3_next_stmt(handle, left)) {
            // A statement is busy when it has been stepped but not reset; such a statement keeps a
            // read open on the database.
            QVERIFY2(!sqlite3_stmt_busy(left), sqlite3_sql(left));
            // Without a cache, no savepoint statement may stay prepared after use.
            if (keeping == 0)
                QVERIFY2(!QByteArray(sqlite3_sql(left)).contains("SAVEPOINT"), sqlite3_sql(left));
        }
    }
    // With caching, both caches must have kept at least one statement.
    if (keeping >= 1)
        QVERIFY(keptT->size() > 0 && keptU->size() > 0);
    // Drops both handles before the connections are closed, so no copy of either outlives the
    // close.
    t = u = QSqlDatabase();
    SqlConnection::close(QStringLiteral("t"));
    SqlConnection::close(QStringLiteral("u"));
}

void TestPlatform::systemMark()
{
    TestFixture fixture;
    QVERIFY(fixture.begin(TestFixture::NoData));
    // The fixture's database carries the mark.
    QVERIFY(SqlConnection::hasSystemMark(fixture.installation().databasePath()));
    // The same mark is found when the file is named by its path under the installation folder.
    QVERIFY(SqlConnection::hasSystemMark(fixture.installation().path() +
                                         QStringLiteral("Database/Ulvex.mdb")));
    QTemporaryDir dir;
    const QString foreign = dir.filePath(QStringLiteral("foreign.mdb"));
    QFile file(foreign);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Plain text in a file with a database name carries no mark.
    file.write("not a database at all");
    file.close();
    QVERIFY(!SqlConnection::hasSystemMark(foreign));
}

// Supplies main with a QCoreApplication and no GUI, then runs every slot of TestPlatform.
QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
