#pragma once

#include "print/PrintLetterTypes.h"

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QStringList>

// Bit 10 of the content flags asks for the receiver mark "（收）".
inline constexpr int ReceiverMarkFlag = 0x400;

// What drawing needs of the settings and their style, read afresh before every
// rendering and every print job.
struct EnvelopeLayout
{
    int Flags = 0; // bit i for field i (0-based), plus ReceiverMarkFlag
    bool English = false;
    int CellsAcross = 1;   // at least 1
    int CellsDown = 1;     // at least 1
    double PageWidth = 0;  // cm
    double PageHeight = 0; // cm
    // The sender texts of fields 6 to 10: Chinese block, then English block.
    std::array<QString, PrintLetterReceiverCount> SenderTexts;
    std::array<QString, PrintLetterReceiverCount> ESenderTexts;
    int WholeWidth = 0; // design area, in design pixels
    int WholeHeight = 0;
    std::array<PrintLetterRect, PrintLetterFieldCount> Rects{};
};

// Reads PrintLetterSettings row 1 and the style it names. A missing row, a count,
// size or rectangle that is not a number fails with the reason; label counts
// below 1 read as 1.
Result LoadPrintLetterSettings(const QSqlDatabase &db, EnvelopeLayout *layout);

// The PrintLetterSettings row as the options dialog edits it. Counts and sizes are
// the fields' texts: converting them is part of the save.
struct PrintLetterSettingsRow
{
    int Style = 1;
    QString Content;
    int Destination = 0;
    QString XCountPerPage;
    QString YCountPerPage;
    int LetterLanguage = 0;
    int PageStyle = 0;
    QString PageWidth;
    QString PageHeight;
    std::array<QString, PrintLetterReceiverCount> SenderTexts;  // SenderPostalCode ...
    std::array<QString, PrintLetterReceiverCount> ESenderTexts; // ESenderPostalCode ...
};

// Loading trims every text; a missing row leaves the values as given.
Result LoadPrintLetterSettingsRow(const QSqlDatabase &db, PrintLetterSettingsRow *row);
// Writes row 1 (made when missing), every value bound; a count or size the
// column cannot take fails the save and leaves the row as it was.
Result SavePrintLetterSettingsRow(const QSqlDatabase &db, const PrintLetterSettingsRow &row);

// Every style in table order, rectangles read leniently (an empty part is 0).
Result LoadPrintLetterStyles(const QSqlDatabase &db, QList<TPrintLetterItemRect> *styles);
// The record SavePrintLetterStyle writes for a whole style.
QStringList PrintLetterStyleRecord(const TPrintLetterItemRect &style);
