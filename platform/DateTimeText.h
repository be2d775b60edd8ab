#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>

// The one owner of date-time values and texts: the stored format, the zero
// date-time, Delphi's date serial and a FormatDateTime-compatible formatter.
//
// A date-time is a wall-clock value: a date and a time of day as written, tied
// to no time zone. It is carried as a QDateTime in UTC spec, which has no gaps
// and no daylight saving, so every stored text parses, adding days or seconds
// never shifts the reading, and comparisons order the readings. Build them only
// through these functions and Clock: a local QDateTime is invalid inside the
// hour a zone skips and compares with these by instant.
namespace DateTimeText {

// The format in which date-times are stored and rendered as value texts.
inline constexpr char StorageFormat[] = "yyyy-MM-dd HH:mm:ss";

QString render(const QDateTime &moment);
QString renderDate(const QDate &date);
// Accepts the stored form, a date alone, ISO forms and yyyy/M/d-like variants
// with '-', '/' or '.'; an invalid QDateTime when the text is no date-time.
QDateTime parse(const QString &text);
// The same as a date and a time of day, without building a local date-time
// (much cheaper where many texts are only reformatted); false when no date-time.
bool parseParts(QStringView text, QDate *date, QTime *time);
// The same from UTF-8 bytes, as SQLite hands out texts: the stored form is read
// from the bytes themselves, any other form as the text they spell.
bool parseParts(QByteArrayView utf8, QDate *date, QTime *time);

// The date-time of a date and a time of day; an invalid time means midnight,
// an invalid date gives an invalid date-time.
QDateTime combine(const QDate &date, const QTime &time = QTime(0, 0));

QDateTime zero(); // 1899-12-30 00:00:00, serial 0
QDate datePart(const QDateTime &moment);
QTime timePart(const QDateTime &moment);

// Delphi's TDateTime: days since 1899-12-30, the fraction the time of day.
// fromSerial refuses (invalid result) what is no number or lies outside
// Delphi's range, years 100 to 9999.
double toSerial(const QDateTime &moment);
QDateTime fromSerial(double serial);

// Delphi's FormatDateTime: letters are case-insensitive; text in quotes is copied.
QString formatDateTime(const QString &format, const QDateTime &moment);

} // namespace DateTimeText
