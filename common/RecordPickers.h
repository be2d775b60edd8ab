#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The modal pickers of records that editors link to. Each area registers the
// picker of its own records; a kind without a picker picks nothing, so an editor
// never has to know a window of another area.
enum class TPickerKind { Customer, CorrMan, Project, Contract, Template };

struct TPickedRecord
{
    int id = -1;
    QString text; // the name or subject the combo or label shows
};

namespace RecordPickers {
using Picker = std::function<std::optional<TPickedRecord>(QWidget *parent)>;

// Replaces the kind's picker; an empty picker removes it.
void setPicker(TPickerKind kind, Picker picker);
bool hasPicker(TPickerKind kind);
// Runs the picker; nothing when it is cancelled or the kind has none.
std::optional<TPickedRecord> pick(TPickerKind kind, QWidget *parent);
} // namespace RecordPickers
