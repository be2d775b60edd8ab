#pragma once

#include <QObject>

class QTimer;
class TfrmSuspendedWindow;

// Watches the pointer at the right screen edge while the side panel is hidden and
// tells the panel when it rests there over the desktop (WM_SHOWPANELDESKTOP) or over
// another program's window (WM_SHOWPANELWINDOW). Qt sees only its own windows, so
// the pointer is read from the X server; on other platforms the watcher stays idle.
class TEdgeWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TEdgeWatcher(TfrmSuspendedWindow *panel);

    // False where the pointer cannot be read (not X11).
    bool isActive() const;

private:
    void poll();

    TfrmSuspendedWindow *m_panel;
    QTimer *m_timer;
};
