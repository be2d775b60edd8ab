#pragma once

#include "data/SharedTypes.h"

#include <QString>

#include <optional>

// Plain-text cards of one record: one line per field, the label padded to eight
// half-width columns, a full-width colon and the value, each line ended by CR LF.
// A record that cannot be read gives every label with an empty value.

// The label word padded with blanks to the display width of four Chinese characters.
QString CardLabel(const QString &word);

QString BuildCustomerCard(int id);
QString BuildCorrManCard(int id);
QString BuildProjectCard(int id);
QString BuildContractCard(int id);
QString BuildActionCard(int id);
QString BuildProductCard(int id);

// The card of a record of that kind; empty for a value outside the kinds.
QString BuildRecordCard(TRecordKind kind, int id);
// The word of a record kind in the print job title: 客户, 联系人, ...
QString RecordKindWord(TRecordKind kind);
// The record kind whose card summarises a related-data kind; none for the kinds
// without a summary.
std::optional<TRecordKind> CardKindOf(TRelatedDataKind kind);
