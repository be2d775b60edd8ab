#pragma once

#include <QString>

// The heading line of a related-data kind (TRelatedDataKind, 0 to 20); empty outside.
QString RelatedDataHeading(int kind);
// Whether the kind has a record card as its summary.
bool RelatedDataHasCard(int kind);

// The summary of a record: its heading, an empty line and its card, every line ended
// by CR LF; the heading alone for ID 0 (NoneID counts as 0) or a kind without a card;
// empty for an unknown kind.
QString GetRelatedDataPromptText(int kind, int id);
