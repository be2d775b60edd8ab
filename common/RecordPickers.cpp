/*
 * Stores single-selection and multi-selection pickers in two handler tables keyed by picker kind.
 * pick and pickMany look up the kind's entry and run it, and return nothing when the kind has no
 * picker.
 */
#include "common/RecordPickers.h"

#include "common/RegisteredHandler.h"

namespace {
RegisteredHandlerTable<TPickerKind, RecordPickers::Picker> pickers;
RegisteredHandlerTable<TPickerKind, RecordPickers::MultiPicker> multiPickers;
} // namespace

void RecordPickers::setPicker(TPickerKind kind, Picker picker)
{
    pickers.set(kind, std::move(picker));
}

bool RecordPickers::hasPicker(TPickerKind kind)
{
    return pickers.contains(kind);
}

std::optional<TPickedRecord> RecordPickers::pick(TPickerKind kind, QWidget *parent)
{
    // value returns a copy, so a picker may replace its own registration while its modal window is
    // open.
    const Picker picker = pickers.value(kind);
    if (!picker)
        return std::nullopt;
    return picker(parent);
}

void RecordPickers::setMultiPicker(TPickerKind kind, MultiPicker picker)
{
    multiPickers.set(kind, std::move(picker));
}

bool RecordPickers::hasMultiPicker(TPickerKind kind)
{
    return multiPickers.contains(kind);
}

std::optional<QList<int>> RecordPickers::pickMany(TPickerKind kind, QWidget *parent)
{
    const MultiPicker picker = multiPickers.value(kind);
    if (!picker)
        return std::nullopt;
    return picker(parent);
}
