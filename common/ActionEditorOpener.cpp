/*
 * Keeps the activity-editor callbacks in file-local registered handlers, one for each command, so
 * the windows below the activities reach the editor only through these setters and runners. Each
 * set call replaces the stored callback. Each open or toggle call forwards its arguments to that
 * handler's run, moving the saved-callback along, and returns what run reports.
 */
#include "common/ActionEditorOpener.h"

#include "common/RegisteredHandler.h"

namespace ActionEditorOpener {

namespace {
RegisteredHandler<const TActionLinks &, QObject *, OnSaved> newActionOpener;
RegisteredHandler<int, QObject *, OnSaved> actionOpener;
RegisteredHandler<int, QObject *, OnSaved> finishToggler;
} // namespace

void setNewActionOpener(NewActionOpener opener)
{
    newActionOpener.set(std::move(opener));
}

bool hasNewActionOpener()
{
    return newActionOpener.isSet();
}

bool openNewAction(const TActionLinks &links, QObject *context, OnSaved onSaved)
{
    return newActionOpener.run(links, context, std::move(onSaved));
}

void setActionOpener(ActionOpener opener)
{
    actionOpener.set(std::move(opener));
}

bool hasActionOpener()
{
    return actionOpener.isSet();
}

bool openAction(int id, QObject *context, OnSaved onSaved)
{
    return actionOpener.run(id, context, std::move(onSaved));
}

void setFinishToggler(FinishToggler toggler)
{
    finishToggler.set(std::move(toggler));
}

bool hasFinishToggler()
{
    return finishToggler.isSet();
}

bool toggleFinished(int id, QObject *context, OnSaved afterChange)
{
    return finishToggler.run(id, context, std::move(afterChange));
}

} // namespace ActionEditorOpener
