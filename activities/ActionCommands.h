#pragma once

#include "activities/ActionForm.h"

#include "common/ActionEditorOpener.h"

#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

class QObject;

// The activity commands that the activity list, the side panel and the calendar
// share.

// What the finish toggle did.
enum class TFinishOutcome {
    Unchanged,    // cancelled, or the update failed (its error was shown)
    Reopened,     // was finished, is open again with an empty result
    Finished,     // "完成并关闭(&O)"
    FinishedNext, // "完成且下一步(&N)": the caller opens the follow-up
};

// The finish toggle of one activity: a finished one is opened again; otherwise the
// result dialog asks for the result text and the activity is finished with it. A
// failed update shows its error and changes nothing.
TFinishOutcome ToggleActionFinished(int id, bool finished);

// Asks the delete question for these activities and, on Yes, deletes exactly them
// in one statement. True when they were deleted.
bool AskAndDeleteActions(const QList<int> &ids);

// What an opener presets in a new activity.
struct TActionPresets
{
    std::optional<QDateTime> date;
    TActionLinks links;
    std::optional<TActionEntryKind> kind;
};

// The sequence of every activity editor opener: the editor (created when missing)
// loads the activity (-1 for a new one), takes the presets, runs modally with
// onSaved as its on-saved notice while context lives (none when empty), and has
// the notice cleared afterwards.
void OpenActionEditor(int id, const TActionPresets &presets = {}, QObject *context = nullptr,
                      std::function<void()> onSaved = {});
