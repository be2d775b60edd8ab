#pragma once

#include "data/SharedTypes.h"
#include "platform/Result.h"

#include <QList>
#include <QStringList>

#include <functional>

// One export: the records (decimal IDs, in file order; an ID may repeat), the
// chosen fields (indexes into ExportFields, in column order) and the target file.
struct TExportJob
{
    TRecordKind kind = TRecordKind::Customer;
    QStringList ids;
    QList<int> fields;
    QString fileName;
};

// Told k = 1, 2, ... before the k-th record is read.
using ExportProgress = std::function<void(int k)>;

// Writes the header and one line per ID into the file (GBK, CR LF after every
// line), replacing it. Values are trimmed, an empty value is one blank; link
// fields give the linked record's name, "没有" for NoneID, "" when it is gone.
// An ID without a record gives an empty line; the records are read by one
// statement, and a database error fails the export. The failure text is the reason.
// A value with characters GBK cannot hold is written with '?' for them; replaced,
// when given, takes the number of such values.
Result RunExport(const TExportJob &job, const ExportProgress &progress = {},
                 int *replaced = nullptr);
