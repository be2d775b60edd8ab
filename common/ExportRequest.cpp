/*
 * Hands selected IDs to the export wizard through a list filled only while the Export command
 * runs.
 */
#include "common/ExportRequest.h"

#include "common/MainCommands.h"

#include <utility>

namespace {
QList<int> pendingIDs;
} // namespace

void RequestExport(TRecordKind kind, const QList<int> &ids)
{
    pendingIDs = ids;
    MainCommands::run("Export", int(kind));
    pendingIDs.clear();
}

QList<int> TakeExportRequestIDs()
{
    return std::exchange(pendingIDs, {});
}
