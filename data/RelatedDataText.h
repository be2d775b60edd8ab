#pragma once

#include "data/SharedTypes.h"

#include <QString>

// The heading line of a related-data kind; empty for a value outside the kinds.
QString RelatedDataHeading(TRelatedDataKind kind);
// Whether the kind has a record card as its summary.
bool RelatedDataHasCard(TRelatedDataKind kind);

// The summary of a record: its heading, an empty line and its card, every line ended
// by CR LF; the heading alone for ID 0 (NoneID counts as 0) or a kind without a card;
// empty for a value outside the kinds.
QString GetRelatedDataPromptText(TRelatedDataKind kind, int id);
