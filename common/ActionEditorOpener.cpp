#include "common/ActionEditorOpener.h"

namespace ActionEditorOpener {

namespace {
NewActionOpener &newActionOpener()
{
    static NewActionOpener opener;
    return opener;
}

ActionOpener &actionOpener()
{
    static ActionOpener opener;
    return opener;
}

FinishToggler &finishToggler()
{
    static FinishToggler toggler;
    return toggler;
}
} // namespace

void setNewActionOpener(NewActionOpener opener)
{
    newActionOpener() = std::move(opener);
}

bool hasNewActionOpener()
{
    return bool(newActionOpener());
}

bool openNewAction(const TActionLinks &links, QObject *context, OnSaved onSaved)
{
    // A copy, so that the opener may be replaced while the editor runs.
    const NewActionOpener opener = newActionOpener();
    if (!opener)
        return false;
    opener(links, context, std::move(onSaved));
    return true;
}

void setActionOpener(ActionOpener opener)
{
    actionOpener() = std::move(opener);
}

bool hasActionOpener()
{
    return bool(actionOpener());
}

bool openAction(int id, QObject *context, OnSaved onSaved)
{
    const ActionOpener opener = actionOpener();
    if (!opener)
        return false;
    opener(id, context, std::move(onSaved));
    return true;
}

void setFinishToggler(FinishToggler toggler)
{
    finishToggler() = std::move(toggler);
}

bool hasFinishToggler()
{
    return bool(finishToggler());
}

bool toggleFinished(int id, QObject *context, OnSaved afterChange)
{
    const FinishToggler toggler = finishToggler();
    if (!toggler)
        return false;
    toggler(id, context, std::move(afterChange));
    return true;
}

} // namespace ActionEditorOpener
