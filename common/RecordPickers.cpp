#include "RecordPickers.h"

#include <QHash>

namespace {

QHash<TPickerKind, RecordPickers::Picker> &pickers()
{
    static QHash<TPickerKind, RecordPickers::Picker> registered;
    return registered;
}

} // namespace

void RecordPickers::setPicker(TPickerKind kind, Picker picker)
{
    if (picker)
        pickers().insert(kind, std::move(picker));
    else
        pickers().remove(kind);
}

bool RecordPickers::hasPicker(TPickerKind kind)
{
    return pickers().contains(kind);
}

std::optional<TPickedRecord> RecordPickers::pick(TPickerKind kind, QWidget *parent)
{
    const auto found = pickers().constFind(kind);
    if (found == pickers().constEnd())
        return std::nullopt;
    // A copy, so that a picker may replace itself while it runs.
    const Picker picker = *found;
    return picker(parent);
}
