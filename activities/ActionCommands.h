#pragma once

#include <QList>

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
