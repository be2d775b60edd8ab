/*
 * Carries out the activity commands shared by several windows. The finish toggle asks the result
 * dialog only when finishing, then writes the new state through SetActionFinished. Deletion asks
 * the question first and then deletes. OpenActionEditor runs one fixed sequence: load, presets,
 * callback, modal run, clear.
 */
#include "activities/ActionCommands.h"

#include "activities/ActionListQueries.h"
#include "activities/ActionProperty.h"

#include "common/ActionResult.h"
#include "common/MessageBox.h"

TFinishOutcome ToggleActionFinished(int id, bool finished)
{
    QString resultText;
    // Reopening is the default outcome; it writes an empty result and asks nothing.
    TFinishOutcome outcome = TFinishOutcome::Reopened;
    if (!finished) {
        const int choice = frmActionResult.getOrCreate()->exec();
        // Any choice other than the two finishing buttons, such as closing the dialog, leaves the
        // activity untouched.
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

void OpenActionEditor(int id, const TActionPresets &presets, QObject *context,
                      std::function<void()> onSaved)
{
    TfrmActionProperty *editor = ActionPropertyWindow();
    // When the activity cannot be loaded, no editor is shown and onSaved never runs.
    if (!editor->LoadAction(id))
        return;
    if (presets.date)
        editor->SetActionDate(*presets.date);
    // A negative link means no preset, so the editor keeps its own value.
    if (presets.links.customer >= 0)
        editor->SetActionCustomer(presets.links.customer);
    if (presets.links.corrMan >= 0)
        editor->SetActionCorrMan(presets.links.corrMan);
    if (presets.links.project >= 0)
        editor->SetActionProject(presets.links.project);
    if (presets.links.contract >= 0)
        editor->SetActionContract(presets.links.contract);
    if (presets.kind)
        editor->SetActionKind(*presets.kind);
    if (onSaved && context)
        editor->setOnSaved(context, std::move(onSaved));
    else
        editor->clearOnSaved();
    editor->exec();
    // Clearing after the run stops a later opening from calling this callback.
    editor->clearOnSaved();
}
