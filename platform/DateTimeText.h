#pragma once

#include <QDateTime>
#include <QString>

// The one owner of date-time texts: the stored format, the zero date-time,
// Delphi's date serial and a FormatDateTime-compatible formatter.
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

QDateTime zero(); // 1899-12-30 00:00:00, serial 0
QDate datePart(const QDateTime &moment);
QTime timePart(const QDateTime &moment);
QDateTime combine(const QDate &date, const QTime &time);

// Delphi's TDateTime: days since 1899-12-30, the fraction the time of day.
double toSerial(const QDateTime &moment);
QDateTime fromSerial(double serial);

// Delphi's FormatDateTime: letters are case-insensitive; text in quotes is copied.
QString formatDateTime(const QString &format, const QDateTime &moment);

} // namespace DateTimeText
