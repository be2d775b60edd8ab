/*
 * Checks when the edge watcher moves the suspended window out of its hidden phase, using a real
 * pointer on a private X server. main starts that server first, points DISPLAY and the xcb
 * platform at it, and only then builds the QApplication and runs the tests. Each test gets a fresh
 * global suspended window with a watcher on it and default settings. It warps the pointer through
 * xcb, then either waits out two watcher polls and checks the window is still hidden, or waits for
 * the Waiting bit to be set.
 */
#include "app/EdgeWatcher.h"

#include "activities/SuspendedWindow.h"
#include "data/SystemSettings.h"

#include "support/PrivateDisplay.h"
#include "support/TestFixture.h"

#include <QApplication>
#include <QProcess>
#include <QtTest>

#include <xcb/xcb.h>

// The watcher reads the pointer from a real X server: the test starts Xvfb on a
// display of its own and moves the pointer there.
namespace {
// Owned by main: created here and deleted either on the skip path or after the tests have run.
QProcess *xvfb = nullptr;

QByteArray startXvfb()
{
    // An empty display name from the start is what main treats as no server.
    xvfb = new QProcess;
    return StartPrivateXvfb(xvfb);
}
} // namespace

class TestEdgeWatcher : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void pointerAwayFromTheEdge();
    void pointerOverOwnWindow();
    void pointerOverTheDesktop();

private:
    void movePointer(int x, int y);
    void waitForPolls();

    TestFixture m_fixture;
    TEdgeWatcher *m_watcher = nullptr;
};

void TestEdgeWatcher::init()
{
    QVERIFY(m_fixture.begin());
    Settings = SystemSettingValues::defaults();
    frmSuspendedWindow = new TfrmSuspendedWindow;
    // The watcher must be active at once, or the polls that waitForPolls counts would never come.
    m_watcher = new TEdgeWatcher(frmSuspendedWindow);
    QVERIFY(m_watcher->isActive());
}

void TestEdgeWatcher::cleanup()
{
    delete frmSuspendedWindow;
    m_fixture.end();
}

void TestEdgeWatcher::movePointer(int x, int y)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    // Uses the root window of the connection's first screen, so x and y are absolute screen
    // coordinates.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    // A source window of none lets the pointer warp from wherever it is; xcb takes 16-bit
    // coordinates.
    xcb_warp_pointer(connection, XCB_WINDOW_NONE, root, 0, 0, 0, 0, qint16(x), qint16(y));
    // Without the flush the warp could still sit in the client buffer while the watcher polls.
    xcb_flush(connection);
}

// Two polls after the pointer moved: the first one's message, had it posted one,
// is handled before the second comes.
void TestEdgeWatcher::waitForPolls()
{
    // Spies on the first QTimer child of the watcher, and counts only timeouts after the spy
    // exists, so both polls see the new position.
    QSignalSpy polled(m_watcher->findChild<QTimer *>(), &QTimer::timeout);
    QTRY_VERIFY(polled.size() >= 2);
}

void TestEdgeWatcher::pointerAwayFromTheEdge()
{
    movePointer(500, 300);
    waitForPolls();
    QCOMPARE(frmSuspendedWindow->phase(), int(TfrmSuspendedWindow::Hidden));
}

void TestEdgeWatcher::pointerOverOwnWindow()
{
    QWidget own;
    // Covers x 900 to 1023, so the pointer placed at x 1023 below lands on this window.
    own.setGeometry(900, 0, 124, 768);
    own.show();
    QVERIFY(QTest::qWaitForWindowExposed(&own));
    movePointer(1023, 300);
    waitForPolls();
    QCOMPARE(frmSuspendedWindow->phase(), int(TfrmSuspendedWindow::Hidden));
}

void TestEdgeWatcher::pointerOverTheDesktop()
{
    movePointer(1023, 300);
    // The phase is a set of bits, so the test checks the Waiting bit rather than the whole value.
    QTRY_VERIFY(frmSuspendedWindow->phase() & TfrmSuspendedWindow::Waiting);
}

int main(int argc, char *argv[])
{
    // Has to run before QApplication exists, because the platform and display are read when the
    // application is built.
    const QByteArray display = startXvfb();
    if (display.isEmpty()) {
        qWarning("SKIP: no X server to watch the pointer on");
        delete xvfb;
        return SkippedTestExitCode;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication application(argc, argv);
        TestEdgeWatcher test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (xvfb) {
        // Waits at most 5000 ms for the server to exit before deleting its process object.
        xvfb->terminate();
        xvfb->waitForFinished(5000);
        delete xvfb;
    }
    return result;
}

#include "tst_edgewatcher.moc"
