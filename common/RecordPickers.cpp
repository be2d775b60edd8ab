#include "common/RecordPickers.h"

#include <QHash>

namespace {

QHash<TPickerKind, RecordPickers::Picker> &pickers()
{
    static QHash<TPickerKind, RecordPickers::Picker> registered;
    return registered;
}

QHash<TPickerKind, RecordPickers::MultiPicker> &multiPickers()
{
    static QHash<TPickerKind, RecordPickers::MultiPicker> registered;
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

void RecordPickers::setMultiPicker(TPickerKind kind, MultiPicker picker)
{
    if (picker)
        multiPickers().insert(kind, std::move(picker));
    else
        multiPickers().remove(kind);
}

bool RecordPickers::hasMultiPicker(TPickerKind kind)
{
    return multiPickers().contains(kind);
}

std::optional<QList<int>> RecordPickers::pickMany(TPickerKind kind, QWidget *parent)
{
    const auto found = multiPickers().constFind(kind);
    if (found == multiPickers().constEnd())
        return std::nullopt;
    const MultiPicker picker = *found;
    return picker(parent);
}

void RecordPickers::clear()
{
    pickers().clear();
    multiPickers().clear();
}
