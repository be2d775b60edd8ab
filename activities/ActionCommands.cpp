#include "ActionCommands.h"

#include "ActionListQueries.h"

#include "common/ActionResult.h"
#include "common/MessageBox.h"

TFinishOutcome ToggleActionFinished(int id, bool finished)
{
    QString resultText;
    TFinishOutcome outcome = TFinishOutcome::Reopened;
    if (!finished) {
        if (!frmActionResult)
            frmActionResult = new TfrmActionResult;
        const int choice = frmActionResult->exec();
        if (choice != arcFinish && choice != arcFinishNext)
            return TFinishOutcome::Unchanged;
        resultText = frmActionResult->resultText();
        outcome = choice == arcFinishNext ? TFinishOutcome::FinishedNext : TFinishOutcome::Finished;
    }
    if (const Result written = SetActionFinished(id, !finished, resultText); !written) {
        ShowInfo(written.error());
        return TFinishOutcome::Unchanged;
    }
    return outcome;
}

bool AskAndDeleteActions(const QList<int> &ids)
{
    if (ids.isEmpty() || !AskYesNo(ActionDeleteQuestion(int(ids.size()))))
        return false;
    return DeleteActions(ids);
}
