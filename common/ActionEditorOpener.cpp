#include "ActionEditorOpener.h"

namespace ActionEditorOpener {

namespace {
NewActionOpener &newActionOpener()
{
    static NewActionOpener opener;
    return opener;
}
} // namespace

void setNewActionOpener(NewActionOpener opener)
{
    newActionOpener() = std::move(opener);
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

} // namespace ActionEditorOpener
