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
bool openNewAction(const TActionLinks &links, QObject *context, OnSaved onSaved);
} // namespace ActionEditorOpener
