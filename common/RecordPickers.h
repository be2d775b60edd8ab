#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The modal pickers of records that editors link to. Each area registers the
// picker of its own records; a kind without a picker picks nothing, so an editor
// never has to know a window of another area.
enum class TPickerKind { Customer, CorrMan, Project, Contract, Template, Product, Action };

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

// The same pickers in multi-selection mode, for windows that take many records
// at once. The picker leaves multi-selection again before it returns. Until an
// area registers one, hasMultiPicker is false and windows keep the command off.
using MultiPicker = std::function<std::optional<QList<int>>(QWidget *parent)>;
void setMultiPicker(TPickerKind kind, MultiPicker picker);
bool hasMultiPicker(TPickerKind kind);
// The selected IDs in the picker's order; nothing when cancelled or without a picker.
std::optional<QList<int>> pickMany(TPickerKind kind, QWidget *parent);

// RegisteredHandlers::clearAll removes every picker and multi-picker.
} // namespace RecordPickers
