#include "common/OwnedWindows.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

OwnedWindows::OwnedWindows(QWidget *owner)
    : QObject(owner)
    , m_owner(owner)
{}

QWindow *OwnedWindows::ownerWindow()
{
    if (!m_ownerWindow && m_owner->windowHandle()) {
        m_ownerWindow = m_owner->windowHandle();
        m_ownerWindow->installEventFilter(this);
        // The owner's own focus, not QWindow::activeChanged: Qt counts the owner
        // active while a transient of it has the focus, so the focus moving from
        // one of its windows to the owner changes nothing there.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
            if (focus && focus == m_ownerWindow)
                raiseWindows();
        });
    }
    return m_ownerWindow;
}

void OwnedWindows::add(QWidget *window)
{
    QWindow *owner = ownerWindow();
    if (!owner || m_windows.contains(window))
        return;
    window->setWindowFlag(Qt::Dialog);
    window->winId();
    window->windowHandle()->setTransientParent(owner);
    m_windows.append(window);
}

void OwnedWindows::release()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
        if (window && window->windowHandle())
            window->windowHandle()->setTransientParent(nullptr);
    }
    m_windows.clear();
}

bool OwnedWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_ownerWindow)
        return false;
    // A click on the owner, active or not: the window manager has restacked it by
    // the time the window hears of the click. A click on the frame of the owner
    // that has the focus reaches the program only as the owner's newly uncovered
    // part to paint; while another window has the focus that part is none of the
    // owned windows' business (a window of another program moved away).
    if (event->type() == QEvent::MouseButtonPress ||
        (event->type() == QEvent::Expose && QGuiApplication::focusWindow() == m_ownerWindow))
        raiseWindows();
    return false;
}

void OwnedWindows::raiseWindows()
{
    for (const QPointer<QWidget> &window : std::as_const(m_windows)) {
        if (window && window->isVisible())
            window->raise();
    }
}
