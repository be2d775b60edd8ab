#pragma once

#include <functional>

class QWidget;

// Shows a record window as a maximized child of the main window's MDI area, or as
// a window of its own when there is no main window (tools, tests).
void ShowRecordWindow(QWidget *window);

// Whether the window is the current child of its MDI area: the active one, or the
// one that was active last while the main window is not.
bool IsCurrentChild(const QWidget *window);

// Whether the window is a child of an MDI area while another child is in front:
// the focus given to one of its widgets would bring it to the front.
bool IsBehindAnotherChild(const QWidget *window);

// Calls onActivated each time the window becomes the active child of its MDI area
// after another child (or none) was active; a repeated activation of the same child
// (the main window regaining the focus, a closed message box) calls nothing.
void WatchChildActivation(QWidget *window, std::function<void()> onActivated);
