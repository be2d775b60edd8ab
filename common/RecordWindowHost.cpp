/*
 * Places record windows in the main window's MDI area and reports where they stand there. A window
 * counts as hosted when its parent widget is a QMdiSubWindow. The area is the first QMdiArea found
 * among the main window's children. WatchChildActivation keeps the last active child in shared
 * state so that only a switch to this window triggers the callback.
 */
#include "common/RecordWindowHost.h"

#include "common/CommonHelpers.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

QMdiArea *mainMdiArea()
{
    QWidget *main = ApplicationMainWindow();
    return main ? main->findChild<QMdiArea *>() : nullptr;
}

QMdiSubWindow *subWindowOf(const QWidget *window)
{
    return window ? qobject_cast<QMdiSubWindow *>(window->parentWidget()) : nullptr;
}

} // namespace

void ShowRecordWindow(QWidget *window)
{
    QMdiSubWindow *sub = subWindowOf(window);
    // An unwrapped window gets a sub-window that deletes itself on close and carries the window's
    // icon. Without a main window or MDI area it stays unwrapped.
    if (!sub) {
        if (QMdiArea *area = mainMdiArea()) {
            sub = area->addSubWindow(window);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            sub->setWindowIcon(window->windowIcon());
        }
    }
    if (sub) {
        sub->showMaximized();
        sub->mdiArea()->setActiveSubWindow(sub);
        window->show();
        return;
    }
    // Windows that are not hosted are shown top-level, raised and activated.
    window->show();
    window->raise();
    window->activateWindow();
}

bool IsCurrentChild(const QWidget *window)
{
    QMdiSubWindow *sub = subWindowOf(window);
    return sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() == sub;
}

bool IsBehindAnotherChild(const QWidget *window)
{
    QMdiSubWindow *sub = subWindowOf(window);
    return sub && sub->mdiArea() && sub->mdiArea()->currentSubWindow() != sub;
}

void WatchChildActivation(QWidget *window, std::function<void()> onActivated)
{
    QMdiSubWindow *sub = subWindowOf(window);
    if (!sub || !sub->mdiArea())
        return;
    QMdiArea *area = sub->mdiArea();
    // The previously active child sits in a shared QPointer captured by the lambda. It persists
    // between signals and reads as null once that child is deleted.
    auto last = std::make_shared<QPointer<QMdiSubWindow>>(area->activeSubWindow());
    // The window is the connection's context object, so the connection ends when the window is
    // destroyed.
    QObject::connect(area, &QMdiArea::subWindowActivated, window,
                     [sub, last, onActivated = std::move(onActivated)](QMdiSubWindow *active) {
                         if (!active)
                             return; // the area lost the focus; no child changed
                         const bool changed = last->data() != active;
                         *last = active;
                         if (changed && active == sub)
                             onActivated();
                     });
}
