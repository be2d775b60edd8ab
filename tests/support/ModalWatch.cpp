#include "support/ModalSteps.h"

#include <QCoreApplication>
#include <QThread>

namespace {

constexpr int unansweredLimitMs = 10000;

// A modal dialog that no step answers holds its test until CTest's time-out: one that stays
// up this long while the test waits in an event loop of its own (the dialog's exec) fails the
// test instead, and is closed so that the test goes on. A dialog a test merely shows, and
// looks at between its own calls, is not counted.
void watchModalDialogs()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application->inherits("QApplication"))
        return;
    auto *timer = new QTimer(application);
    auto watched = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<QElapsedTimer>();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (QThread::currentThread()->loopLevel() == 0)
            modal = nullptr;
        if (modal != *watched) {
            *watched = modal;
            since->start();
            return;
        }
        if (!modal || since->elapsed() < unansweredLimitMs)
            return;
        const QByteArray message =
            "a modal dialog (" + QByteArray(modal->metaObject()->className()) + " \"" +
            modal->windowTitle().toUtf8() + "\") waited 10 s with no step to answer it";
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        closeModal(modal);
        *watched = nullptr;
    });
    timer->start(200);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchModalDialogs)
