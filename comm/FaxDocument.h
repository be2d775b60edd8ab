#pragma once

#include "platform/Result.h"

#include <QString>

class QTextDocument;

// What a document to be faxed is, and so which way it takes to fax pages.
enum class FaxDocumentKind {
    Unreadable,
    FaxFile,    // a G3 TIFF: sent as it is
    ApfFile,    // the old fax format, which nothing here can read
    Pdf,        // to Ghostscript as it is
    PostScript, // to Ghostscript as it is
    Text,       // laid out on A4 pages by us
    Office,     // to PDF through LibreOffice
};

FaxDocumentKind faxDocumentKindOf(const QString &path);

// The reason a document of that kind cannot be faxed, empty when it can.
QString faxDocumentRefusal(FaxDocumentKind kind, const QString &path);

// Lays a text file (GBK, UTF-8 or UTF-16, by GbkText::detect) out in 宋体 on A4 pages
// within the fax page margins and writes them as a PDF.
Result WriteTextAsPdf(const QString &textPath, const QString &pdfPath);

// Gives each line of a plain-text document that starts with blanks a hanging
// indent of their width, so that its wrapped part lines up under its text (the
// fax cover indents every line by eight blanks), as it does in the text file.
void KeepIndentOfWrappedLines(QTextDocument *document);
