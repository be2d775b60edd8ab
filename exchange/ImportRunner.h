#pragma once

#include "exchange/ImportBuilders.h"
#include "exchange/ImportFile.h"

#include <functional>

// The run of an import over a whole file.

// The records a run counts: the file's physical lines, less the header line.
int ImportRecordCount(const TImportFile &file, const TImportOptions &options);

struct TImportRunResult
{
    bool ok = false;
    QString reason; // of a failure, with the physical line
};

// Hands every record of the file (after its header) to the kind's builder, its
// fields beyond columnCount dropped; onRecord(k) comes before the k-th record.
// The lines are written in batches, one transaction each, every line a savepoint
// inside it; the batch is committed before any prompt, so no lock is held while
// the user decides. A failing line leaves nothing of itself; the lines before it
// stay, and the reason names its physical line and the database's error. A
// damaged record (TImportFile::readRecord) fails in the same way.
TImportRunResult RunImport(TImportKind kind, TImportRun &run, TImportFile &file,
                           const TImportOptions &options, int columnCount,
                           const std::function<void(int position)> &onRecord = {});
