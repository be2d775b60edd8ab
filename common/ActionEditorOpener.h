#pragma once

#include <functional>

class QObject;

// The records a new activity is planned against; -1 leaves a link unset.
struct TActionLinks
{
    int customer = -1;
    int corrMan = -1;
    int project = -1;
    int contract = -1;
};

// Opens the activity editor for windows of the areas below the activities (the
// customer, contact, project and contract windows), which cannot know it. The
// activities register the opener at start-up; without one nothing opens.
namespace ActionEditorOpener {
using OnSaved = std::function<void()>;
// Opens a new activity with these links; onSaved runs after each save while
// context lives.
using NewActionOpener =
    std::function<void(const TActionLinks &links, QObject *context, OnSaved onSaved)>;

void setNewActionOpener(NewActionOpener opener);
bool hasNewActionOpener();
bool openNewAction(const TActionLinks &links, QObject *context, OnSaved onSaved);

// Opens the stored activity id; onSaved as above (none when empty).
using ActionOpener = std::function<void(int id, QObject *context, OnSaved onSaved)>;
void setActionOpener(ActionOpener opener);
bool hasActionOpener();
bool openAction(int id, QObject *context, OnSaved onSaved);

// The finishing rule of the activity commands: a finished activity is opened
// again, an open one is finished with the result the user gives (and, when asked
// for, followed by a new activity). afterChange runs once the activity has
// changed, before a follow-up opens, and is the follow-up's onSaved.
using FinishToggler = std::function<void(int id, QObject *context, OnSaved afterChange)>;
void setFinishToggler(FinishToggler toggler);
bool hasFinishToggler();
bool toggleFinished(int id, QObject *context, OnSaved afterChange);
} // namespace ActionEditorOpener
