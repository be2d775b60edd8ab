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

QString FormatByDataType(const QString &text, TDataType format, bool *ok)
{
    if (ok)
        *ok = true;
    const QString trimmed = text.trimmed();
    const auto unreadable = [&] {
        if (ok)
            *ok = false;
        return trimmed;
    };
    switch (format) {
    case dtBoolean:
        return text.contains(QLatin1String("true"), Qt::CaseInsensitive) ? QStringLiteral("是")
                                                                         : QStringLiteral("否");
    case dtDate:
    case dtTime:
    case dtDateTime: {
        QDate date;
        QTime time;
        if (!DateTimeText::parseParts(trimmed, &date, &time))
            return unreadable();
        QString out;
        out.reserve(14);
        if (format != dtTime)
            appendDate(out, date);
        if (format == dtDateTime)
            out.append(QLatin1Char(' '));
        if (format != dtDate)
            appendTime(out, time);
        return out;
    }
    case dtSize:
        return trimmed + QStringLiteral(" 字节");
    case dtMoney: {
        bool read = true;
        const double value = trimmed.isEmpty() ? 0.0 : trimmed.toDouble(&read);
        if (!read)
            return unreadable();
        return QLocale().toCurrencyString(value);
    }
    case dtString:
        return trimmed;
    }
    return {};
}
