/*
 * An application-wide event filter that reacts to the first Paint event of any widget whose
 * top-level window is a QMainWindow. At that point it prints the steady-clock time and exits the
 * event loop. m_seen limits this to one report. The filter returns false for every event, so
 * painting itself proceeds normally.
 */
#include "FirstPaintWatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

class FirstPaintWatch : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Paint && !m_seen && widget &&
            qobject_cast<QMainWindow *>(widget->window())) {
            m_seen = true;
            // After the paint in progress and its flush to the screen.
            QTimer::singleShot(0, qApp, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first-paint %lld\n",
                            static_cast<long long>(
                                std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

void WatchFirstPaintOfMainWindow()
{
    // Installed on qApp, so it sees the events of every object in the application. The filter has
    // no parent and lives until the process ends.
    qApp->installEventFilter(new FirstPaintWatch);
}
