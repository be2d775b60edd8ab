/*
 * Converts a style's in-memory parts to and from their stored text. A rectangle is stored as
 * sixteen digits, four per coordinate. The content flags are stored as one character per field.
 */
#include "print/PrintLetterTypes.h"

const std::array<QString, PrintLetterFieldCount> &PrintLetterFieldColumns()
{
    static const std::array<QString, PrintLetterFieldCount> columns = {
        QStringLiteral("ReceiverPostalCode"), QStringLiteral("ReceiverAddress"),
        QStringLiteral("ReceiverCompany"),    QStringLiteral("ReceiverDepartment"),
        QStringLiteral("ReceiverNameTitle"),  QStringLiteral("SenderPostalCode"),
        QStringLiteral("SenderAddress"),      QStringLiteral("SenderCompany"),
        QStringLiteral("SenderDepartment"),   QStringLiteral("SenderNameTitle"),
    };
    return columns;
}

// Each coordinate is zero-padded to four digits; for example Left 12, Top 5, Right 300 and Bottom
// 80 give 0012000503000080.
QString FormatPrintLetterRect(const PrintLetterRect &rect)
{
    return QStringLiteral("%1%2%3%4")
        .arg(rect.Left, 4, 10, QLatin1Char('0'))
        .arg(rect.Top, 4, 10, QLatin1Char('0'))
        .arg(rect.Right, 4, 10, QLatin1Char('0'))
        .arg(rect.Bottom, 4, 10, QLatin1Char('0'));
}

namespace {

// Part i (0 to 3) of a rectangle text: characters 4i+1 to 4i+4.
bool readPart(const QString &text, int part, int *value)
{
    // A short text yields a short or empty part; spaces around the digits are dropped before
    // reading.
    const QString digits = text.mid(part * 4, 4).trimmed();
    bool ok = false;
    *value = digits.toInt(&ok, 10);
    return ok;
}

} // namespace

// The rectangle is written only when all four parts read, so on failure it keeps its old value.
bool ParsePrintLetterRect(const QString &text, PrintLetterRect *rect)
{
    PrintLetterRect read;
    if (!readPart(text, 0, &read.Left) || !readPart(text, 1, &read.Top) ||
        !readPart(text, 2, &read.Right) || !readPart(text, 3, &read.Bottom))
        return false;
    *rect = read;
    return true;
}

PrintLetterRect ParsePrintLetterRectLenient(const QString &text)
{
    PrintLetterRect rect;
    int *parts[] = {&rect.Left, &rect.Top, &rect.Right, &rect.Bottom};
    for (int part = 0; part < 4; ++part) {
        if (!readPart(text, part, parts[part]))
            *parts[part] = 0;
    }
    return rect;
}

QString FormatContent(const std::array<bool, PrintLetterFieldCount> &flags)
{
    QString content;
    for (bool on : flags)
        content += on ? QLatin1Char('1') : QLatin1Char('0');
    return content;
}

// Missing characters and any character other than 1 read as off; for example 101 turns on fields 0
// and 2 only.
std::array<bool, PrintLetterFieldCount> ParseContent(const QString &content)
{
    std::array<bool, PrintLetterFieldCount> flags{};
    for (int i = 0; i < PrintLetterFieldCount; ++i)
        flags[i] = i < content.size() && content.at(i) == QLatin1Char('1');
    return flags;
}
