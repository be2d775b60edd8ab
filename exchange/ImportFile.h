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

// Whether a record read so far goes on in the next line, with a qualifier other
// than the double quote or none: a double quote opens a value (at the start of the
// line, or after a TAB or blank that is a chosen delimiter), the quotes are not
// balanced, and the line does not end on a closing quote. The rule looks at the
// double quote whatever other qualifier is chosen.
bool ImportLineContinues(const QString &record, int delimiters);

// The fields of one record as a Name=Value list "1=...", "2=...". An empty field is
// one blank; a delimiter at the end adds no field. With the double quote as the
// qualifier (the export's form) a value is read by the quote's state: a quote
// opens it only at a field's start, "" inside it is one quote, a quote before a
// delimiter or at the end of the record closes it, and any other quote is a
// character. With another qualifier, a qualified field runs to its closing
// qualifier (a doubled one inside is one character), which is skipped with the
// character after it. An unqualified field runs to the earliest chosen delimiter.
QStringList SplitImportLine(const QString &record, const TImportOptions &options);

// An outside text file read whole, its bytes decoded by the one detection rule
// (GbkText::decode), its lines ended by CR LF or LF.
class TImportFile
{
public:
    Result open(const QString &path);
    int lineCount() const { return int(m_lines.size()); }
    QStringList firstLines(int count) const;

    // From the first line on again.
    void rewind(int firstLine = 1) { m_next = firstLine - 1; }
    bool atEnd() const { return m_next >= m_lines.size(); }
    // The next record, its lines joined with CR LF: with the double quote as the
    // qualifier while a value is open, else by ImportLineContinues. firstLine and
    // lastLine are its physical line numbers, counted from 1. damage, naming the
    // line, says why the record cannot be imported: a line holding characters that
    // did not decode or NUL, or a quoted value still open at the end of the file.
    QString readRecord(const TImportOptions &options, int *firstLine = nullptr,
                       int *lastLine = nullptr, QString *damage = nullptr);

private:
    // Where each line stands in the text, without its end: a large file is not
    // copied again line by line.
    struct Line
    {
        qsizetype start = 0;
        qsizetype size = 0;
    };
    QStringView line(qsizetype index) const
    {
        const Line &at = m_lines.at(index);
        return QStringView(m_text).sliced(at.start, at.size);
    }

    QString m_text;
    QList<Line> m_lines;
    qsizetype m_next = 0;
};
