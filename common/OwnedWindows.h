#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

// Windows that stay above an owner window while both are open without being its
// Qt children, so that each outlives the owner and then stands on its own. Each
// becomes a dialog window with the owner as its transient parent: X11 is told a
// window's owner only for dialog windows. Some window managers still stack the
// owner above them when it is clicked (openbox, for an owner modal to another
// window), so the shown ones are raised again whenever the owner is activated,
// clicked, or uncovered while it has the focus (a click on its frame); raising
// takes no focus from the owner.
class OwnedWindows : public QObject
{
    Q_OBJECT
public:
    // Lives as the owner's child.
    explicit OwnedWindows(QWidget *owner);

    // The owner must have been shown.
    void add(QWidget *window);
    // Lets go of every window, as when the owner closes.
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWindow *ownerWindow();
    void raiseWindows();

    QWidget *m_owner;
    QPointer<QWindow> m_ownerWindow;
    QList<QPointer<QWidget>> m_windows;
};
