/*
 * Checks the action-record helpers through table-driven Qt tests. It covers packing warning flags
 * and a lead in minutes into one 32-bit WarningSpace value, and reading that value back from text
 * or numbers. It also covers the bounds check of the checked encoder, the due moment built from
 * DoDate and DoTime, and the status chosen from finished state, method, lead and due moment. Each
 * _data slot fills the rows that its twin slot fetches with QFETCH, and QtTest runs the twin once
 * per row. Status rows are judged against the fixed Now rather than the system clock.
 */
#include "data/ActionRecord.h"

#include "platform/DateTimeText.h"

#include <QtTest>

// Registers TWarningFlags with Qt's meta-type system so it can serve as a QTest column type and be
// fetched with QFETCH.
Q_DECLARE_METATYPE(TWarningFlags)

namespace {

// Reads the first four characters unconditionally, so every argument needs at least four of them.
TWarningFlags flagsOf(const char *bits) // "1010": pop-up, sound, e-mail, short message
{
    return {bits[0] == '1', bits[1] == '1', bits[2] == '1', bits[3] == '1'};
}

// Fixed reference moment, a Monday at 10:00, so status outcomes do not depend on when the tests
// run.
const QDateTime Now = DateTimeText::parse("2026-12-14 10:00:00");

} // namespace

class TestActionRecord : public QObject
{
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
    void checkedEncode_data();
    void checkedEncode();
    void dueMoment_data();
    void dueMoment();
    void status_data();
    void status();
};

void TestActionRecord::encode_data()
{
    QTest::addColumn<TWarningFlags>("flags");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("expected");
    // A lead of zero or less encodes as 0 whatever the flags, so no flag survives without a lead.
    QTest::newRow("all flags, no minutes") << flagsOf("1111") << 0 << 0;
    QTest::newRow("all flags, negative minutes") << flagsOf("1111") << -5 << 0;
    // Pop-up is bit 31: pop-up with 30 minutes gives 0x8000001E, which is negative as an int,
    // hence the cast.
    QTest::newRow("pop-up wraps to the sign bit") << flagsOf("1000") << 30 << int(0x8000001E);
    // Sound and e-mail take bits 30 and 29 (0x60000000), and the lead 1440 is added below them.
    QTest::newRow("sound and e-mail") << flagsOf("0110") << 1440 << 0x60000000 + 1440;
    QTest::newRow("short message") << flagsOf("0001") << 1 << 0x10000001;
    QTest::newRow("no flags") << flagsOf("0000") << 45 << 45;
    // 0xFFFFFF is the largest lead that stays in the low 24 bits; all four flags fill the top
    // nibble, giving 0xF0FFFFFF.
    QTest::newRow("all flags, widest lead") << flagsOf("1111") << 0xFFFFFF << int(0xF0FFFFFF);
    // Bit 24 of the lead passes straight into the result, since without flags the value equals the
    // lead.
    QTest::newRow("minutes are not masked") << flagsOf("0000") << 0x1000005 << 0x1000005;
}

void TestActionRecord::encode()
{
    QFETCH(TWarningFlags, flags);
    QFETCH(int, minutes);
    QFETCH(int, expected);
    QCOMPARE(EncodeWarningSpace(flags, minutes), expected);
}

void TestActionRecord::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TWarningFlags>("flags");
    QTest::addColumn<int>("minutes");
    // Empty, zero and unreadable texts all decode to pop-up and sound with no lead, the same flags
    // older data gets.
    QTest::newRow("empty") << "" << flagsOf("1100") << 0;
    QTest::newRow("zero") << "0" << flagsOf("1100") << 0;
    QTest::newRow("zero with blanks") << " 0 " << flagsOf("1100") << 0;
    // A positive value below 2^24 has no flag bits, so it reads as an older lead in minutes with
    // pop-up and sound assumed.
    QTest::newRow("older data") << "1440" << flagsOf("1100") << 1440;
    QTest::newRow("older data, widest") << "16777215" << flagsOf("1100") << 0xFFFFFF;
    // 2^24 no longer fits the older range, so it is read as the flagged form; bit 24 is neither
    // flag nor lead, leaving no flags and a lead of 0.
    QTest::newRow("2^24 is not older data") << "16777216" << flagsOf("0000") << 0;
    // qint32 turns 0xA000001E into negative decimal text, as a signed column holds it: pop-up plus
    // e-mail with 30 minutes.
    QTest::newRow("pop-up and e-mail, negative")
        << QString::number(qint32(0xA000001E)) << flagsOf("1010") << 30;
    QTest::newRow("pop-up only") << QString::number(qint32(0x80000005)) << flagsOf("1000") << 5;
    // 2684354590 is 0xA000001E written unsigned; it must decode exactly like the negative form.
    QTest::newRow("same bits written unsigned") << "2684354590" << flagsOf("1010") << 30;
    QTest::newRow("short message and sound")
        << QString::number(0x50000010) << flagsOf("0101") << 16;
    QTest::newRow("not a number") << "abc" << flagsOf("1100") << 0;
}

void TestActionRecord::decode()
{
    QFETCH(QString, text);
    QFETCH(TWarningFlags, flags);
    QFETCH(int, minutes);
    const TWarningSetting setting = DecodeWarningSpace(text);
    QCOMPARE(setting.flags, flags);
    QCOMPARE(setting.minutes, minutes);
    // The column's whole number reads as its text does.
    bool number = false;
    // Only texts that parse as a 64-bit integer after trimming also test the numeric overload; the
    // empty and "abc" rows skip it.
    const qint64 value = text.trimmed().toLongLong(&number);
    if (number)
        QCOMPARE(DecodeWarningSpace(value), setting);
}

void TestActionRecord::roundTrip_data()
{
    QTest::addColumn<TWarningFlags>("flags");
    QTest::addColumn<int>("minutes");
    // Walks all 16 flag combinations; bit 3 of the counter is pop-up and bit 0 short message,
    // matching flagsOf's order.
    for (int combination = 0; combination < 16; ++combination) {
        const TWarningFlags flags{bool(combination & 8), bool(combination & 4),
                                  bool(combination & 2), bool(combination & 1)};
        for (int minutes : {1, 30, 0xFFFFFF}) {
            // Row names read like "0101 30": the combination as four binary digits, then the lead.
            const QByteArray name = QByteArray::number(combination, 2).rightJustified(4, '0') +
                                    ' ' + QByteArray::number(minutes);
            QTest::newRow(name.constData()) << flags << minutes;
        }
    }
}

void TestActionRecord::roundTrip()
{
    QFETCH(TWarningFlags, flags);
    QFETCH(int, minutes);
    // Encodes, writes the number as decimal text the way it is stored, then decodes that text.
    const TWarningSetting setting =
        DecodeWarningSpace(QString::number(EncodeWarningSpace(flags, minutes)));
    // Without any flag the value reads as older data: pop-up and sound.
    const bool none = flags == TWarningFlags{};
    QCOMPARE(setting.flags, none ? flagsOf("1100") : flags);
    QCOMPARE(setting.minutes, minutes);
}

void TestActionRecord::checkedEncode_data()
{
    QTest::addColumn<qint64>("minutes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("expected");
    // Pop-up with the widest lead is accepted: 0x80000000 + 0xFFFFFF = 0x80FFFFFF.
    QTest::newRow("widest lead") << qint64(0xFFFFFF) << true << int(0x80FFFFFF);
    // One past 24 bits is refused, and a refused call must leave the out value untouched.
    QTest::newRow("one beyond") << qint64(0x1000000) << false << 0;
    QTest::newRow("beyond 32 bits") << (qint64(1) << 40) << false << 0;
    QTest::newRow("no lead") << qint64(0) << true << 0;
    // Negative leads are accepted and, as in the plain encoder, yield 0.
    QTest::newRow("negative") << qint64(-3) << true << 0;
}

void TestActionRecord::checkedEncode()
{
    QFETCH(qint64, minutes);
    QFETCH(bool, accepted);
    QFETCH(int, expected);
    // 12345 shows whether the out value was written; only accepted rows may change it.
    qint32 value = 12345;
    QCOMPARE(EncodeWarningSpaceChecked(flagsOf("1000"), minutes, value), accepted);
    QCOMPARE(value, accepted ? expected : 12345);
}

void TestActionRecord::dueMoment_data()
{
    QTest::addColumn<QString>("doDate");
    QTest::addColumn<QString>("doTime");
    QTest::addColumn<QString>("due");
    // DoTime's zero date 1899-12-30 carries only a time of day; the due moment takes its date from
    // DoDate and its time from DoTime.
    QTest::newRow("zero time is midnight") << "2026-12-14 00:00:00"
                                           << "1899-12-30 00:00:00"
                                           << "2026-12-14 00:00:00";
    QTest::newRow("missing time is midnight") << "2026-12-14 00:00:00"
                                              << ""
                                              << "2026-12-14 00:00:00";
    QTest::newRow("only the date of DoDate counts") << "2026-12-14 23:10:00"
                                                    << "1899-12-30 09:30:00"
                                                    << "2026-12-14 09:30:00";
    QTest::newRow("only the time of DoTime counts") << "2026-12-14"
                                                    << "2027-03-01 11:06:00"
                                                    << "2026-12-14 11:06:00";
    // A missing date falls back to the zero date, with DoTime's time still applied.
    QTest::newRow("missing date is the zero date") << ""
                                                   << "1899-12-30 08:00:00"
                                                   << "1899-12-30 08:00:00";
    // The expected text keeps 02:30 on a day the row name calls a skipped hour, so the combined
    // moment must render its wall-clock text unchanged.
    QTest::newRow("due in Shanghai's skipped hour") << "1986-05-04"
                                                    << "1899-12-30 02:30:00"
                                                    << "1986-05-04 02:30:00";
    // Slashes, a single-digit hour, a T separator and surrounding blanks are all accepted.
    QTest::newRow("other forms") << "2026/12/14 7:05"
                                 << " 1899-12-30T09:30 "
                                 << "2026-12-14 09:30:00";
    // An impossible day falls back to the zero date rather than failing; the 24:10 row below
    // likewise falls back to midnight.
    QTest::newRow("no such day is the zero date") << "2026-02-30 00:00:00"
                                                  << "1899-12-30 08:00:00"
                                                  << "1899-12-30 08:00:00";
    QTest::newRow("no such time is midnight") << "2026-12-14 00:00:00"
                                              << "1899-12-30 24:10:00"
                                              << "2026-12-14 00:00:00";
    // A full-width digit makes the date unreadable, so the zero date is used.
    QTest::newRow("stored form with wide digits") << "2026-12-１4 00:00:00"
                                                  << "1899-12-30 08:00:00"
                                                  << "1899-12-30 08:00:00";
}

void TestActionRecord::dueMoment()
{
    QFETCH(QString, doDate);
    QFETCH(QString, doTime);
    QFETCH(QString, due);
    QCOMPARE(DateTimeText::render(ActionDueMoment(doDate, doTime)), due);
    // The same from the UTF-8 texts that SQLite hands out.
    QDate date;
    QTime time;
    // ActionDueParts takes raw UTF-8 bytes and writes the date and time through pointers;
    // combining them must match ActionDueMoment on every row.
    ActionDueParts(doDate.toUtf8(), doTime.toUtf8(), &date, &time);
    QCOMPARE(DateTimeText::render(DateTimeText::combine(date, time)), due);
}

void TestActionRecord::status_data()
{
    QTest::addColumn<bool>("finished");
    QTest::addColumn<int>("warningSpace");
    QTest::addColumn<int>("method");
    QTest::addColumn<QDateTime>("doDate");
    QTest::addColumn<QDateTime>("doTime");
    QTest::addColumn<int>("expected");

    // today is the date alone; at() puts a clock time on the zero date, the shape DoTime has.
    const QDateTime today = DateTimeText::combine(QDate(2026, 12, 14));
    const auto at = [](int h, int m) {
        return DateTimeText::combine(QDate(1899, 12, 30), QTime(h, m));
    };
    // A 30-minute lead with the pop-up flag, encoded as the column stores it.
    const int lead30 = EncodeWarningSpace(flagsOf("1000"), 30);
    // Methods 7 and 8 give 4 and 5 whether finished or overdue; the finished task row below gives
    // 0.
    QTest::newRow("finished notebook entry") << true << 0 << 7 << today << at(9, 0) << 4;
    QTest::newRow("finished reminder entry") << true << 0 << 8 << today << at(9, 0) << 5;
    QTest::newRow("overdue reminder entry") << false << 0 << 8 << today << at(9, 0) << 5;
    QTest::newRow("finished overdue task") << true << lead30 << 1 << today << at(9, 0) << 0;
    // Due before Now gives 1, overdue.
    QTest::newRow("due one minute ago") << false << lead30 << 1 << today << at(9, 59) << 1;
    QTest::newRow("due exactly now, no lead") << false << 0 << 1 << today << at(10, 0) << 3;
    // With a lead, status 2 holds while Now is after due minus lead and not after the due moment:
    // due 10:00 minus 30 starts at 09:30, and Now 10:00 gives 2.
    QTest::newRow("due exactly now, with lead") << false << lead30 << 1 << today << at(10, 0) << 2;
    QTest::newRow("due in 10, lead 30") << false << lead30 << 1 << today << at(10, 10) << 2;
    QTest::newRow("due in 29, lead 30") << false << lead30 << 1 << today << at(10, 29) << 2;
    // 10:30 minus 30 is exactly Now, which is not yet inside the lead, so 3; due exactly now
    // without a lead is 3 as well.
    QTest::newRow("due in 30, lead 30: start of lead")
        << false << lead30 << 1 << today << at(10, 30) << 3;
    QTest::newRow("due in 31, lead 30") << false << lead30 << 1 << today << at(10, 31) << 3;
    // 1440 decodes as an older one-day lead: due tomorrow 09:00 starts its lead today at 09:00,
    // before Now 10:00, so 2.
    QTest::newRow("older data lead of a day")
        << false << 1440 << 1 << today.addDays(1) << at(9, 0) << 2;
    QTest::newRow("no lead, due in a minute") << false << 0 << 1 << today << at(10, 1) << 3;
    QTest::newRow("zero time is midnight: overdue") << false << 0 << 1 << today << at(0, 0) << 1;
    // Due tomorrow at 00:00 with lead 30 starts its lead at 23:30 today, after Now, so 3.
    QTest::newRow("zero time, tomorrow")
        << false << lead30 << 1 << today.addDays(1) << at(0, 0) << 3;
    // DoDate's 23:00 is dropped, and DoTime 09:00 makes the row due before Now, hence overdue.
    QTest::newRow("time in DoDate is ignored")
        << false << 0 << 1 << DateTimeText::parse("2026-12-14 23:00:00") << at(9, 0) << 1;
}

void TestActionRecord::status()
{
    QFETCH(bool, finished);
    QFETCH(int, warningSpace);
    QFETCH(int, method);
    QFETCH(QDateTime, doDate);
    QFETCH(QDateTime, doTime);
    QFETCH(int, expected);
    QCOMPARE(int(GetActionStatus(finished, warningSpace, method, doDate, doTime, Now)), expected);
}

QTEST_GUILESS_MAIN(TestActionRecord)
#include "tst_actionrecord.moc"
