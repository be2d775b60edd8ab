#include "common/BusyCursor.h"

#include "platform/SqlConnection.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

namespace {

bool cursorShown = false;

void showBusyCursor()
{
    // Worker threads wait without a window of theirs.
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!application || QThread::currentThread() != application->thread() || cursorShown)
        return;
    cursorShown = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Runs once the waiting call has returned to the events.
    QTimer::singleShot(0, application, [] {
        cursorShown = false;
        QGuiApplication::restoreOverrideCursor();
    });
}

} // namespace

void ShowBusyCursorWhileDatabaseWaits()
{
    SqlConnection::setBusyWaitNotice(showBusyCursor);
}
