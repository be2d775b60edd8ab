#pragma once

#include <QList>
#include <QString>

#include <array>

// The ten fields of an envelope, in the fixed order of the content flags, the
// rectangles, the text keys "1" to "10" and the style and settings columns.
enum PrintLetterField {
    plfReceiverPostalCode,
    plfReceiverAddress,
    plfReceiverCompany,
    plfReceiverDepartment,
    plfReceiverNameTitle,
    plfSenderPostalCode,
    plfSenderAddress,
    plfSenderCompany,
    plfSenderDepartment,
    plfSenderNameTitle,
};
inline constexpr int PrintLetterFieldCount = 10;
inline constexpr int PrintLetterReceiverCount = 5;

// The column stem of each field ("ReceiverPostalCode", ...).
const std::array<QString, PrintLetterFieldCount> &PrintLetterFieldColumns();

// A field's rectangle on the design area, in design pixels.
struct PrintLetterRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int width() const { return Right - Left; }
    int height() const { return Bottom - Top; }
    bool operator==(const PrintLetterRect &) const = default;
};

// One envelope style.
struct TPrintLetterItemRect
{
    int ID = -1;
    QString Name;
    std::array<bool, PrintLetterFieldCount> Visible{};
    std::array<PrintLetterRect, PrintLetterFieldCount> Rects{};
    int WholeHeight = 0;
    int WholeWidth = 0;
};

// One envelope of a job: the ten texts in field order. Jobs leave the five
// sender texts empty; drawing takes the sender block from the settings.
struct TPrintLetterTaskItem
{
    std::array<QString, PrintLetterFieldCount> Texts;
};

using PrintLetterJob = QList<TPrintLetterTaskItem>;

// A rectangle as stored: Left, Top, Right and Bottom in four digits each.
// Values outside 0 to 9999 cannot be written; the caller keeps them in range.
QString FormatPrintLetterRect(const PrintLetterRect &rect);
// Reads the four parts of four characters each; false when a part is not a
// decimal integer (an empty part included).
bool ParsePrintLetterRect(const QString &text, PrintLetterRect *rect);
// The style list's reading: an empty or unreadable part is 0.
PrintLetterRect ParsePrintLetterRectLenient(const QString &text);

// Content text: character i is "1" when field i is printed.
QString FormatContent(const std::array<bool, PrintLetterFieldCount> &flags);
std::array<bool, PrintLetterFieldCount> ParseContent(const QString &content);
