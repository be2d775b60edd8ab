#pragma once

#include "data/SharedTypes.h"

class TListView;

// Shows the summary of the record under the pointer (its related-data text, as the
// pop-up shows it) as the info tip of a list's rows. The rows' IDs are records of
// the given kind.
void InstallRecordInfoTips(TListView *list, TRelatedDataKind kind);
