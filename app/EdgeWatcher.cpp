/*
 * Polls the pointer position ten times a second through the X server while the side panel is
 * hidden and settled. It posts the panel a message when the pointer sits right of the trigger line
 * over no Telmar window. The timer starts only when the build has XCB support and Qt runs on an
 * X11 connection; elsewhere poll is never armed.
 */
#include "app/EdgeWatcher.h"

#include "activities/SuspendedWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define TELMAR_EDGE_WATCHER 1
#endif

#include <cstdlib>

TEdgeWatcher::TEdgeWatcher(TfrmSuspendedWindow *panel)
    : QObject(panel)
    , m_panel(panel)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TEdgeWatcher::poll);
#ifdef TELMAR_EDGE_WATCHER
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        x11 && x11->connection())
        m_timer->start();
#endif
}

bool TEdgeWatcher::isActive() const
{
    return m_timer->isActive();
}

void TEdgeWatcher::poll()
{
#ifdef TELMAR_EDGE_WATCHER
    // Acts only when the panel is Hidden and neither Waiting nor SlidingIn.
    if (!(m_panel->phase() & TfrmSuspendedWindow::Hidden) ||
        (m_panel->phase() & (TfrmSuspendedWindow::Waiting | TfrmSuspendedWindow::SlidingIn)))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!connection || !screen)
        return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    if (!reply)
        return;
    const bool overRoot = reply->child == XCB_WINDOW_NONE;
    const qreal ratio = screen->devicePixelRatio();
    // X reports device pixels; dividing by the ratio gives Qt's logical points, e.g. root_x 3838
    // at ratio 2 becomes 1919.
    const QPoint at(int(reply->root_x / ratio), int(reply->root_y / ratio));
    // XCB allocates the reply with malloc; it is freed as soon as its fields are read.
    std::free(reply);
    if (at.x() <= m_panel->panelGeometry().triggerX)
        return;
    // Over one of Telmar's own windows the pointer means nothing to the panel.
    if (const QWindow *own = QGuiApplication::topLevelAt(at); own && own->isVisible())
        return;
    // Only the low 16 bits of the x position travel in the message.
    PostPanelMessage(overRoot ? WM_SHOWPANELDESKTOP : WM_SHOWPANELWINDOW, PanelEdgeWParam,
                     at.x() & 0xFFFF);
#endif
}
