#include "ListFormats.h"

#include "platform/DateTimeText.h"

#include <QLocale>

namespace {

void appendTwoDigits(QString &out, int value)
{
    out.append(QChar(u'0' + value / 10 % 10));
    out.append(QChar(u'0' + value % 10));
}

void appendDate(QString &out, const QDate &date)
{
    appendTwoDigits(out, date.year() % 100);
    out.append(QLatin1Char('-'));
    appendTwoDigits(out, date.month());
    out.append(QLatin1Char('-'));
    appendTwoDigits(out, date.day());
}

void appendTime(QString &out, const QTime &time)
{
    appendTwoDigits(out, time.hour());
    out.append(QLatin1Char(':'));
    appendTwoDigits(out, time.minute());
}

} // namespace

bool AppendFormatted(QString &out, QStringView text, TDataType format)
{
    const QStringView trimmed = text.trimmed();
    switch (format) {
    case dtBoolean:
        out += text.contains(QLatin1String("true"), Qt::CaseInsensitive) ? QStringLiteral("是")
                                                                         : QStringLiteral("否");
        return true;
    case dtDate:
    case dtTime:
    case dtDateTime: {
        QDate date;
        QTime time;
        if (!DateTimeText::parseParts(trimmed, &date, &time)) {
            out += trimmed;
            return false;
        }
        if (format != dtTime)
            appendDate(out, date);
        if (format == dtDateTime)
            out += QLatin1Char(' ');
        if (format != dtDate)
            appendTime(out, time);
        return true;
    }
    case dtSize:
        out += trimmed;
        out += QStringLiteral(" 字节");
        return true;
    case dtMoney: {
        bool read = true;
        const double value = trimmed.isEmpty() ? 0.0 : trimmed.toDouble(&read);
        if (!read) {
            out += trimmed;
            return false;
        }
        out += QLocale().toCurrencyString(value);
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
    if (format == dtString) {
        if (ok)
            *ok = true;
        return text.trimmed();
    }
    QString out;
    const bool read = AppendFormatted(out, text, format);
    if (ok)
        *ok = read;
    return out;
}
