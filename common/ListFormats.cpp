#include "ListFormats.h"

#include "platform/DateTimeText.h"

#include <QLocale>

namespace {

void appendTwoDigits(QString &out, int value)
{
    out.append(QChar(u'0' + value / 10 % 10));
    out.append(QChar(u'0' + value % 10));
}

QString dateText(const QDateTime &moment)
{
    QString out;
    out.reserve(8);
    appendTwoDigits(out, moment.date().year() % 100);
    out.append(QLatin1Char('-'));
    appendTwoDigits(out, moment.date().month());
    out.append(QLatin1Char('-'));
    appendTwoDigits(out, moment.date().day());
    return out;
}

QString timeText(const QDateTime &moment)
{
    QString out;
    out.reserve(5);
    appendTwoDigits(out, moment.time().hour());
    out.append(QLatin1Char(':'));
    appendTwoDigits(out, moment.time().minute());
    return out;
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
        const QDateTime moment = DateTimeText::parse(trimmed);
        if (!moment.isValid())
            return unreadable();
        if (format == dtDate)
            return dateText(moment);
        if (format == dtTime)
            return timeText(moment);
        return dateText(moment) + QLatin1Char(' ') + timeText(moment);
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
