/*
 * Runs the main window's tray tests against a real notification area. main starts a private Xvfb,
 * points DISPLAY at it and forces the xcb platform before any QApplication exists. initTestCase
 * then starts trayer on that display and waits until Qt reports a system tray. The slots share the
 * global Settings, whose autohide flag cleanup resets after each test. MessageBox runs headless,
 * so answers are scripted and the boxes shown are recorded, then cleared by init. After the
 * application object is gone, main stops trayer before Xvfb.
 */
#include "app/MainWindow.h"

#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "data/SystemSettings.h"

#include "support/PrivateDisplay.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

// The main window with a real notification area: Xvfb on a display of its own
// with trayer (an XEmbed tray) on it.
namespace {
// Held at namespace scope so main can stop both processes after qExec; each stays null until it is
// started.
QProcess *xvfb = nullptr;
QProcess *trayer = nullptr;

// An empty result means no display came up, which main treats as a reason to skip.
QByteArray startXvfb()
{
    xvfb = new QProcess;
    return StartPrivateXvfb(xvfb);
}

// The pointer is taken by reference so the caller's global is reset to null, and a second stop on
// it returns at once.
void stop(QProcess *&process)
{
    if (!process)
        return;
    process->terminate();
    process->waitForFinished(5000);
    delete process;
    process = nullptr;
}
} // namespace

class TestTrayWithIcon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void closeHidesIntoTheTray();
    void autohideHidesAfterTheFirstShowing();
    void trayExitAsks();
};

void TestTrayWithIcon::initTestCase()
{
    trayer = new QProcess;
    trayer->start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top")});
    QVERIFY2(trayer->waitForStarted(5000), "trayer did not start");
    // A started trayer process does not yet mean a tray exists on the display, so availability is
    // polled for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    MessageBox::setHeadless(true);
}

void TestTrayWithIcon::init()
{
    MessageBox::clearShown();
}

void TestTrayWithIcon::cleanup()
{
    // Without this reset, an autohide test would leave every later TfrmMain hiding itself.
    Settings.AHAutohide = false;
}

void TestTrayWithIcon::closeHidesIntoTheTray()
{
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *child = new QWidget;
    QPointer<QMdiSubWindow> sub = window.mdiArea()->addSubWindow(child);
    sub->show();
    // close returning false means the close event was ignored: the window only hid into the tray.
    QVERIFY(!window.close());
    QVERIFY(!window.isVisible());
    QVERIFY(sub.isNull() || !sub->isVisible());
    QVERIFY(window.trayIcon());
    QVERIFY(window.trayIcon()->isVisible());
    QCOMPARE(window.trayIcon()->toolTip(), TrayTipText(ApplicationTitle()));
    window.ShowMainWindow();
    QVERIFY(window.isVisible());
}

void TestTrayWithIcon::autohideHidesAfterTheFirstShowing()
{
    Settings.AHAutohide = true;
    TfrmMain window;
    window.SetAutohidePending(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The hide happens after the first showing rather than inside show, so it is polled for.
    QTRY_VERIFY(!window.isVisible());
    QVERIFY(!window.autohidePending());
    QVERIFY(window.trayIcon());
}

void TestTrayWithIcon::trayExitAsks()
{
    TfrmMain window;
    window.CreateTrayIcon();
    QVERIFY(window.trayIcon());
    // With a tray the file menu's exit only hides.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAction *>(QStringLiteral("miFileExit"))->trigger();
    QVERIFY(!window.isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
    // The scripted No declines the tray exit, so the application keeps running and its autocheck
    // timer stays active.
    MessageBox::setNextAnswer(QMessageBox::No);
    window.findChild<QAction *>(QStringLiteral("pmiExit"))->trigger();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(window.findChild<QTimer *>(QStringLiteral("tmrAutocheck"))->isActive());
}

int main(int argc, char *argv[])
{
    if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty()) {
        qWarning("SKIP: trayer is not installed");
        return SkippedTestExitCode;
    }
    const QByteArray display = startXvfb();
    if (display.isEmpty()) {
        qWarning("SKIP: no X server for a notification area");
        stop(xvfb);
        return SkippedTestExitCode;
    }
    // Both variables must be set before the QApplication below, or Qt would connect to another
    // display.
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        QApplication application(argc, argv);
        TestTrayWithIcon test;
        result = QTest::qExec(&test, argc, argv);
    }
    stop(trayer);
    stop(xvfb);
    return result;
}

#include "tst_traywithicon.moc"
