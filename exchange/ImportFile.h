#pragma once

#include "platform/Result.h"

#include <QChar>
#include <QString>
#include <QStringList>

// The delimited text file of the import: its lines, how a record continues over
// further lines, and how a record splits into fields.

// The delimiter bits, as the wizard's check boxes set them.
enum TImportDelimiter {
    idBlank = 1,
    idSemicolon = 2,
    idTab = 4,
    idComma = 8,
    idOther = 16,
};

struct TImportOptions
{
    int delimiters = idTab;
    QChar other;     // the other delimiter, with idOther
    QChar qualifier; // null: no text qualifier
    bool header = true;
};

// The number of double-quote characters in text.
int CountQuotes(const QString &text);

// Whether a record read so far goes on in the next line: a double quote opens a
// value (at the start of the line, or after a TAB or blank that is a chosen
// delimiter), the quotes are not balanced, and the line does not end on a
// closing quote. The rule looks at the double quote whatever qualifier is chosen.
bool ImportLineContinues(const QString &record, int delimiters);

// The fields of one record as a Name=Value list "1=...", "2=...": a qualified
// field runs to its closing qualifier (a doubled qualifier inside it is one
// qualifier character), which is skipped with the character after it; any other
// runs to the earliest chosen delimiter. An empty field is one blank; a
// delimiter at the end adds no field.
QStringList SplitImportLine(const QString &record, const TImportOptions &options);

// An outside text file read whole, its bytes decoded by the one detection rule
// (UTF-8 or GBK), its lines ended by CR LF or LF.
class TImportFile
{
public:
    Result open(const QString &path);
    int lineCount() const { return int(m_lines.size()); }
    QStringList firstLines(int count) const { return m_lines.mid(0, count); }

    // From the first line on again.
    void rewind(int firstLine = 1) { m_next = firstLine - 1; }
    bool atEnd() const { return m_next >= m_lines.size(); }
    // The next record, continued over further lines by ImportLineContinues and
    // joined with CR LF, ending at the end of the file; firstLine and lastLine
    // are its physical line numbers, counted from 1.
    QString readRecord(int delimiters, int *firstLine = nullptr, int *lastLine = nullptr);

private:
    QStringList m_lines;
    qsizetype m_next = 0;
};
