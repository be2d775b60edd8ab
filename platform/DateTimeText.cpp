/*
 * Converts wall-clock date-times between stored text, loosely written text, serial day numbers and
 * a letter-driven display format. Every date-time built here goes through combine, which tags it
 * as UTC so that no zone rules shift it. render writes the fixed stored form, and parseParts reads
 * it by fixed positions before falling back to a regular expression. toSerial and fromSerial count
 * days from SerialEpoch, with the time of day as the fraction. formatDateTime walks the format in
 * runs of one letter and expands each run.
 */
#include "platform/DateTimeText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>

namespace DateTimeText {

namespace {

// Day 0 of the serial.
const QDate SerialEpoch(1899, 12, 30);
// 86,400,000 milliseconds.
constexpr qint64 MSecsPerDay = 24LL * 3600 * 1000;
// Delphi's range of days: 0100-01-01 to 9999-12-31.
constexpr double FirstDay = -657434;
constexpr double LastDay = 2958465;

// Supplies the month names, day names and am/pm texts that formatDateTime writes.
QLocale chineseLocale()
{
    return QLocale(QLocale::Chinese, QLocale::China);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Counts how many times the same letter repeats from pos, ignoring case; letter must be given in
// lower case. For example, "MMMd" at 0 with 'm' gives 3.
int runLength(const QString &text, int pos, QChar letter)
{
    int n = 0;
    while (pos + n < text.size() && text.at(pos + n).toLower() == letter)
        ++n;
    return n;
}

bool startsWithCi(const QString &text, int pos, QLatin1StringView word)
{
    // mid stops at the end of the text, so a marker cut short at the end of the format compares
    // shorter and does not match.
    return QStringView(text).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

// An invalid moment gives an empty text. A year of four digits is written with snprintf as exactly
// 19 characters, so 9:07 becomes "09:07:00". Any other year goes through QDateTime::toString with
// the same format.
QString render(const QDateTime &moment)
{
    if (!moment.isValid())
        return QString();
    const QDate date = moment.date();
    if (date.year() < 1000 || date.year() > 9999)
        return moment.toString(QLatin1String(StorageFormat));
    // The stored form written directly: an import stamps every row it writes.
    const QTime time = moment.time();
    char text[32];
    const int size =
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(),
                      date.day(), time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text, size);
}

QString renderDate(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

namespace {

// The two overloads let parseStorageForm read UTF-16 text and UTF-8 bytes with the same code.
char16_t unitAt(QStringView text, qsizetype i)
{
    return text[i].unicode();
}
// A byte above ASCII is no digit or separator of the form either.
char16_t unitAt(QByteArrayView text, qsizetype i)
{
    return char16_t(uchar(text[i]));
}

// The stored form "yyyy-MM-dd HH:mm:ss" read without a regular expression:
// lists read it for every row.
template <class Text> bool parseStorageForm(Text text, QDate *date, QTime *time)
{
    auto at = [&text](int i) { return unitAt(text, i); };
    // The length and the five separator positions are checked before any digit is read.
    if (text.size() != 19 || at(4) != u'-' || at(7) != u'-' || at(10) != u' ' || at(13) != u':' ||
        at(16) != u':')
        return false;
    int fields[6] = {};
    const int starts[6] = {0, 5, 8, 11, 14, 17};
    const int lengths[6] = {4, 2, 2, 2, 2, 2};
    for (int f = 0; f < 6; ++f) {
        for (int i = starts[f]; i < starts[f] + lengths[f]; ++i) {
            const char16_t c = at(i);
            if (c < u'0' || c > u'9')
                return false;
            // Builds each field as a decimal number. Values of the right shape but impossible,
            // such as month 13, still return true here, and the validity check in parseParts then
            // rejects them without trying the pattern.
            fields[f] = fields[f] * 10 + (c - u'0');
        }
    }
    *date = QDate(fields[0], fields[1], fields[2]);
    *time = QTime(fields[3], fields[4], fields[5]);
    return true;
}

} // namespace

bool parseParts(QStringView text, QDate *date, QTime *time)
{
    if (!parseStorageForm(text, date, time)) {
        // Accepts a four-digit year, '-', '/' or '.' as separators, one- or two-digit month and
        // day, and an optional time after blanks or 'T', with an optional seconds field whose
        // fraction is ignored. The static pattern is compiled once.
        static const QRegularExpression pattern(QStringLiteral(
            R"(^\s*(\d{4})[-/.](\d{1,2})[-/.](\d{1,2})(?:[ T]+(\d{1,2}):(\d{1,2})(?::(\d{1,2})(?:\.\d+)?)?)?\s*$)"));
        const QRegularExpressionMatch m = pattern.match(text.toString());
        if (!m.hasMatch())
            return false;
        *date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        *time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    }
    return date->isValid() && time->isValid();
}

bool parseParts(QByteArrayView utf8, QDate *date, QTime *time)
{
    if (parseStorageForm(utf8, date, time))
        return date->isValid() && time->isValid();
    // Any form other than the stored one is decoded as UTF-8 and read as text. That runs the
    // fixed-position reader again before the pattern.
    return parseParts(QString::fromUtf8(utf8), date, time);
}

QDateTime parse(const QString &text)
{
    QDate date;
    QTime time;
    if (!parseParts(text, &date, &time))
        return {};
    return combine(date, time);
}

QDateTime combine(const QDate &date, const QTime &time)
{
    if (!date.isValid())
        return {};
    // An invalid time becomes midnight, and every result carries the UTC spec.
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDateTime zero()
{
    return combine(SerialEpoch);
}

QDate datePart(const QDateTime &moment)
{
    return moment.date();
}

QTime timePart(const QDateTime &moment)
{
    return moment.time();
}

double toSerial(const QDateTime &moment)
{
    const qint64 days = SerialEpoch.daysTo(moment.date());
    const double fraction = double(moment.time().msecsSinceStartOfDay()) / MSecsPerDay;
    // Delphi keeps the time fraction positive in magnitude on either side of the epoch.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime fromSerial(double serial)
{
    // Also keeps the conversions to integers below in range (NaN fails the test).
    if (!(serial > FirstDay - 1 && serial < LastDay + 1))
        return {};
    double whole = std::trunc(serial);
    double fraction = std::abs(serial - whole);
    // -1.25 gives whole -1 and 21,600,000 ms, which is 06:00 on the day before the epoch. A
    // fraction that rounds to a full day moves the day one step away from zero and sets the time
    // to 00:00.
    qint64 msecs = qint64(std::llround(fraction * MSecsPerDay));
    if (msecs >= MSecsPerDay) {
        msecs -= MSecsPerDay;
        whole += serial >= 0 ? 1 : -1;
    }
    if (whole < FirstDay || whole > LastDay)
        return {};
    return combine(SerialEpoch.addDays(qint64(whole)), QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QString formatDateTime(const QString &format, const QDateTime &moment)
{
    const QLocale locale = chineseLocale();
    const QDate date = moment.date();
    const QTime time = moment.time();
    // The 12-hour choice is made once for the whole format, so an 'h' written before the marker is
    // also 12-hour.
    const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("a/p"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    int i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        const QChar lc = c.toLower();
        bool hour = false;
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const int end = format.indexOf(c, i + 1);
            // A quote with no closing partner copies the rest of the format, and i then passes the
            // end. A pair of quotes with nothing between adds nothing.
            const int stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        // The am/pm and a/p markers keep the letter case they are written in.
        if (startsWithCi(format, i, QLatin1StringView("am/pm"))) {
            // The written case is kept: "AM/PM" at 14:00 gives "PM", and "am/pm" gives "pm".
            out += time.hour() < 12 ? format.mid(i, 2) : format.mid(i + 3, 2);
            i += 5;
            continue;
        }
        if (startsWithCi(format, i, QLatin1StringView("a/p"))) {
            out += time.hour() < 12 ? format.mid(i, 1) : format.mid(i + 2, 1);
            i += 3;
            continue;
        }
        if (startsWithCi(format, i, QLatin1StringView("ampm"))) {
            out += time.hour() < 12 ? locale.amText() : locale.pmText();
            i += 4;
            continue;
        }
        // The run holds at least the character at i, so i always moves forward.
        const int n = runLength(format, i, lc);
        if (lc == QLatin1Char('y')) {
            // One or two 'y' give the year modulo 100, padded to two digits; three or more give
            // the full year.
            out += n <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year());
        } else if (lc == QLatin1Char('m') && lastWasHour) {
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (lc == QLatin1Char('m')) {
            if (n == 1)
                out += QString::number(date.month());
            else if (n == 2)
                out += twoDigits(date.month());
            else if (n == 3)
                out += locale.monthName(date.month(), QLocale::ShortFormat);
            else
                out += locale.monthName(date.month(), QLocale::LongFormat);
        } else if (lc == QLatin1Char('d')) {
            // Runs of 1 to 4 'd' give the day number or the day name. Five give the stored date
            // form, and six or more give the date with Chinese unit characters.
            if (n == 1)
                out += QString::number(date.day());
            else if (n == 2)
                out += twoDigits(date.day());
            else if (n == 3)
                out += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                out += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (n == 5)
                out += renderDate(date);
            else
                out += date.toString(QStringLiteral("yyyy年M月d日"));
        } else if (lc == QLatin1Char('h')) {
            int h = time.hour();
            if (twelveHour) {
                // 0 becomes 12, and 13 becomes 1.
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : twoDigits(h);
            hour = true;
        } else if (lc == QLatin1Char('n')) {
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
        } else if (lc == QLatin1Char('s')) {
            out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
        } else if (lc == QLatin1Char('z')) {
            // Fewer than three 'z' write the milliseconds without padding.
            out += n < 3 ? QString::number(time.msec())
                         : QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'));
        } else if (lc == QLatin1Char('t')) {
            out += time.toString(n == 1 ? QStringLiteral("H:mm") : QStringLiteral("H:mm:ss"));
        } else if (lc == QLatin1Char('c') && n == 1) {
            out += renderDate(date);
            if (time != QTime(0, 0))
                out += QLatin1Char(' ') + time.toString(QStringLiteral("H:mm:ss"));
        } else if (c == QLatin1Char('/')) {
            // Each '/' in the run becomes one '-'.
            out += QString(n, QLatin1Char('-'));
        } else {
            out += format.mid(i, n);
        }
        // 'm' right after an hour (blanks and separators between) means minutes.
        if (hour)
            lastWasHour = true;
        else if (lc.isLetter())
            lastWasHour = false;
        // Skips the whole run, so "mmmm" is read as one long month name. Any letter other than 'h'
        // clears lastWasHour, while blanks and ':' keep it. So "hh:mm" gives minutes, but "hh dd
        // mm" gives the month.
        i += n;
    }
    return out;
}

} // namespace DateTimeText
