/*
 * Drives the main window on a platform with no notification area: closing minimises instead of
 * hiding to a tray, exiting asks first and stops the check timer, and the auto-hide timer waits
 * for the first showing. Before each test the message box is headless, recording what it shows and
 * answering from a preset value, and the pass counter is zeroed. After each test, handlers are
 * cleared, auto-hide is off and the clock is reset. The pass tests seed a database fixture, fix
 * the clock, start a pass from the check tick and watch it reach the window's callbacks, the queue
 * table or its error. The tray tip, desktop Exec value and shortcut helpers are checked on their
 * own.
 */
#include "app/LurendThread.h"
#include "app/MainWindow.h"
#include "app/Shortcut.h"
#include "data/ActionRecord.h"

#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "common/RegisteredHandler.h"
#include "data/DataModule.h"
#include "data/SystemSettings.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"

#include "support/TestFixture.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QtTest>

// The main window's tray, hiding, timers and exit on a platform without a
// notification area (offscreen), and the texts and shortcuts they use.
class TestTrayExit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void trayTip_data();
    void trayTip();
    void trayMenuItems();
    void closeMinimisesWithoutTray();
    void exitAsks_data();
    void exitAsks();
    void fileExitAsksWithoutTray();
    void autohideLeavesTheWindowWithoutTray();
    void checkTick_data();
    void checkTick();
    void passReachesTheWindows();
    void failedPassLowersTheCounter();
    void exitWhileAPassWaitsForThePopUp();
    void execArgument_data();
    void execArgument();
    void shortcutWrittenTwice();

private:
    QTemporaryDir m_home; // the shortcuts' folders lie in it
    // Looks a timer up by its object name among the window's children, so tests can read its state
    // without extra accessors; it yields null when no child has that name.
    QTimer *timer(TfrmMain &window, const char *name)
    {
        return window.findChild<QTimer *>(QString::fromLatin1(name));
    }
};

void TestTrayExit::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Points HOME at the temporary folder and drops the XDG overrides, so every shortcut folder
    // derived from the home lands inside the temporary folder.
    qputenv("HOME", m_home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    QStandardPaths::setTestModeEnabled(true);
    // The tray tests below rely on this: with a tray available the window would hide to it instead
    // of minimising.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
}

void TestTrayExit::init()
{
    // Headless mode keeps dialogs from blocking; each test reads the record of shown boxes and
    // presets the answer.
    MessageBox::setHeadless(true);
    MessageBox::clearShown();
    // The check tick starts a pass only when this counter is zero, so a value left by another test
    // would suppress it.
    LurendThreadCount = 0;
}

void TestTrayExit::cleanup()
{
    // Undoes the handlers, the auto-hide flag and the fixed clock that single tests install, so
    // the next test starts from defaults.
    RegisteredHandlers::clearAll();
    Settings.AHAutohide = false;
    Clock::reset();
}

void TestTrayExit::trayTip_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("tip");
    QTest::newRow("short") << QStringLiteral("商务助理")
                           << QStringLiteral("正在监控提醒和悬挂窗口\r\n商务助理");
    // The first line and its break take 24 bytes, which leaves 39 for the title.
    QTest::newRow("cut at a byte")
        << QString(50, QLatin1Char('a'))
        << QStringLiteral("正在监控提醒和悬挂窗口\r\n") + QString(39, QLatin1Char('a'));
    // 38 single bytes plus the 24 make 62, and the next character takes two bytes, reaching 64, so
    // it is dropped whole rather than split, giving 38 instead of 39.
    QTest::newRow("cut before a character")
        << QString(38, QLatin1Char('a')) + QStringLiteral("中文")
        << QStringLiteral("正在监控提醒和悬挂窗口\r\n") + QString(38, QLatin1Char('a'));
}

void TestTrayExit::trayTip()
{
    QFETCH(QString, title);
    QFETCH(QString, tip);
    QCOMPARE(TrayTipText(title), tip);
    // The limit is counted in GBK bytes, not characters, so each Chinese character costs two.
    QVERIFY(GbkText::encode(TrayTipText(title)).size() <= 63);
}

void TestTrayExit::trayMenuItems()
{
    TfrmMain window;
    QStringList captions;
    const QList<QAction *> actions = window.trayMenu()->actions();
    for (const QAction *action : actions) {
        // Separators carry no caption, so only the real items are compared, in menu order.
        if (!action->isSeparator())
            captions << action->text();
    }
    QCOMPARE(captions,
             (QStringList{"记事(&N)", "新建任务(&T)", "新建提醒(&W)", "新建(&E)", "发送(&S)",
                          "查找(&F)", "启动悬挂窗口(&S)", "隐藏悬挂窗口(&H)", "重置悬挂窗口(&R)",
                          "设置(&O)", "打开(&O)", "隐藏(&H)", "帮助(&H)", "关于(&A)", "退出(&X)",
                          "技术支持(&S)", "退出菜单(&C)"}));
    int slidIn = 0;
    // Triggering the item must dispatch exactly once through the registered command handler, not
    // act directly.
    MainCommands::setHandler(Commands::SuspendedWindowSlideIn, [&](int) { ++slidIn; });
    window.findChild<QAction *>(QStringLiteral("pmiSlideIn"))->trigger();
    QCOMPARE(slidIn, 1);
}

void TestTrayExit::closeMinimisesWithoutTray()
{
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Without a tray, close is refused and the window minimises instead, so the program keeps
    // running.
    QVERIFY(!window.close());
    QVERIFY(window.isMinimized());
    QVERIFY(!window.trayIcon());
    // Restoring must work even though no tray icon exists to do it.
    window.ShowMainWindow();
    QVERIFY(!window.isMinimized());
}

void TestTrayExit::exitAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestTrayExit::exitAsks()
{
    QFETCH(bool, yes);
    TfrmMain window;
    // The headless box returns this preset answer to the confirmation, so both branches run
    // without a user.
    MessageBox::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
    window.findChild<QAction *>(QStringLiteral("pmiExit"))->trigger();
    QCOMPARE(MessageBox::shown().size(), 1);
    const QString title = ApplicationTitle();
    // The product title appears twice in the question, once in each quoted phrase.
    QCOMPARE(MessageBox::shown().first().text,
             QStringLiteral("即将退出“") + title +
                 QStringLiteral("”，如果退出，则所有提醒功能都将不再发挥作用，确实要退出“") +
                 title + QStringLiteral("”吗？"));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Question);
    // Yes stops the checks before the run ends; No leaves everything running.
    QCOMPARE(timer(window, "tmrAutocheck")->isActive(), !yes);
}

void TestTrayExit::fileExitAsksWithoutTray()
{
    TfrmMain window;
    MessageBox::setNextAnswer(QMessageBox::No);
    window.findChild<QAction *>(QStringLiteral("miFileExit"))->trigger();
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestTrayExit::autohideLeavesTheWindowWithoutTray()
{
    Settings.AHAutohide = true;
    TfrmMain window;
    window.SetAutohidePending(true);
    QVERIFY(timer(window, "tmrAutohide")->isActive());
    // Before the first showing the tick waits.
    window.tmrAutohideTimer();
    QVERIFY(window.autohidePending());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // After showing, the timer ticks every 500 ms; the next tick clears the flag and stops itself,
    // and without a tray the window stays visible and unminimised.
    QCOMPARE(timer(window, "tmrAutohide")->interval(), 500);
    window.tmrAutohideTimer();
    QVERIFY(!window.autohidePending());
    QVERIFY(!timer(window, "tmrAutohide")->isActive());
    QVERIFY(window.isVisible() && !window.isMinimized());
}

void TestTrayExit::checkTick_data()
{
    QTest::addColumn<int>("running");
    QTest::newRow("none running") << 0;
    QTest::newRow("one running") << 1;
}

void TestTrayExit::checkTick()
{
    QFETCH(int, running);
    TfrmMain window;
    // The check timer runs from construction at one tick per minute.
    QCOMPARE(timer(window, "tmrAutocheck")->interval(), 60000);
    QVERIFY(timer(window, "tmrAutocheck")->isActive());
    // A nonzero count stands for a pass already running, so the tick must start no new thread;
    // with zero a thread starts and, once waited on, brings the count back to zero.
    LurendThreadCount = running;
    window.tmrAutocheckTimer();
    QCOMPARE(window.lurendThread() != nullptr, running == 0);
    if (window.lurendThread())
        QVERIFY(window.lurendThread()->wait());
    QCOMPARE(LurendThreadCount.load(), running);
}

// A tick runs the pass on its worker: the panel message and the pop-up come to
// this thread, the queue rows are written, and the counter is back to 0.
void TestTrayExit::passReachesTheWindows()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO Action_1 (ID, Subject, DoDate, DoTime, "
                                      "WarningSpace) VALUES (1, '周会', '2026-12-14 00:00:00', "
                                      "'1899-12-30 10:00:00', %1)")
                           .arg(EncodeWarningSpace({true, false, true, true}, 15))));
    // The fixed clock sits 15 minutes before the row's 10:00 time, which makes this pass act on
    // the row.
    Clock::setFixedNow(DateTimeText::parse("2026-12-14 09:45:00"));
    TfrmMain window;
    QStringList calls;
    // Each callback asserts it runs on the test's thread, proving the worker hands its calls over
    // instead of calling from its own thread.
    window.lurendEffects().panelMessage = [&](int message, int id) {
        QCOMPARE(QThread::currentThread(), thread());
        // The message number is recorded in base 16, so the expected entry reads in hex.
        calls << QStringLiteral("%1 %2").arg(message, 0, 16).arg(id);
    };
    window.lurendEffects().showReminderWindow = [&](int id, const QString &title, const QString &) {
        QCOMPARE(QThread::currentThread(), thread());
        calls << QStringLiteral("pop-up %1 %2").arg(id).arg(title);
    };
    // A drain already running: the queue rows stay for this test to read.
    AutoexecuteThreadCount = 1;
    window.tmrAutocheckTimer();
    QTRY_VERIFY(window.lurendThread()->isFinished());
    // Reset right after the pass ends so a later tick is not blocked.
    AutoexecuteThreadCount = 0;
    QCOMPARE(window.lurendThread()->result().error(), QString());
    QCOMPARE(calls, (QStringList{"1402 1", QStringLiteral("pop-up 1 提醒：周会")}));
    QCOMPARE(LurendThreadCount.load(), 0);
    QVERIFY(query.exec(QStringLiteral("SELECT Type FROM DoingAction ORDER BY ID")));
    QStringList types;
    while (query.next())
        types << query.value(0).toString();
    QCOMPARE(types, (QStringList{"10", "11"}));
}

// A database error ends the pass at that row: the reminder stays armed for the
// next pass and the counter is back to 0.
void TestTrayExit::failedPassLowersTheCounter()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO Action_1 (ID, Subject, DoDate, DoTime, "
                                      "WarningSpace) VALUES (1, '周会', '2026-12-14 00:00:00', "
                                      "'1899-12-30 10:00:00', %1)")
                           .arg(EncodeWarningSpace({false, false, true, false}, 15))));
    // Dropping the queue table makes the pass's write fail on this row.
    QVERIFY(query.exec(QStringLiteral("DROP TABLE DoingAction")));
    Clock::setFixedNow(DateTimeText::parse("2026-12-14 09:45:00"));
    TfrmMain window;
    window.tmrAutocheckTimer();
    QTRY_VERIFY(window.lurendThread()->isFinished());
    QVERIFY(window.lurendThread()->result().error().startsWith(
        QStringLiteral("无法写入待执行的活动：")));
    QCOMPARE(LurendThreadCount.load(), 0);
    QVERIFY(query.exec(QStringLiteral("SELECT CycFinished FROM Action_1 WHERE ID=1")));
    QVERIFY(query.next());
    // A failed write must leave the row unfinished, so the next pass tries it again.
    QCOMPARE(query.value(0).toInt(), 0);
}

// The pass waits for the pop-up on the user-interface thread, which exits
// without serving it: the exit must not hang, and the pop-up never opens.
void TestTrayExit::exitWhileAPassWaitsForThePopUp()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec(QStringLiteral("INSERT INTO Action_1 (ID, Subject, DoDate, DoTime, "
                                      "WarningSpace) VALUES (1, '周会', '2026-12-14 00:00:00', "
                                      "'1899-12-30 10:00:00', %1)")
                           .arg(EncodeWarningSpace({true, false, false, false}, 15))));
    Clock::setFixedNow(DateTimeText::parse("2026-12-14 09:50:00"));
    TfrmMain window;
    int shown = 0;
    window.lurendEffects().showReminderWindow = [&](int, const QString &, const QString &) {
        ++shown;
    };
    window.tmrAutocheckTimer();
    // Gives the worker time to block on its call into the user-interface thread before exiting,
    // which is the case under test.
    QThread::msleep(200); // let the pass reach its first call into this thread
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // Answers Yes to the confirmation, so Exit goes on to stop the pass while it still waits.
    window.Exit();
    // Exit must have ended and released the worker without hanging and dropped the count.
    QVERIFY(!window.lurendThread());
    QCOMPARE(LurendThreadCount.load(), 0);
    // Runs any call the worker left queued; none may open the pop-up after exit.
    QCoreApplication::processEvents();
    QCOMPARE(shown, 0);
    QVERIFY(query.exec(QStringLiteral("SELECT CycFinished FROM Action_1 WHERE ID=1")));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 0); // not fired: the next run shows it
}

void TestTrayExit::execArgument_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("exec");
    QTest::newRow("plain") << "/opt/telmar/Telmar"
                           << "/opt/telmar/Telmar";
    QTest::newRow("blank") << "/opt/my apps/Telmar"
                           << "\"/opt/my apps/Telmar\"";
    // The quote and dollar each get a backslash, then every backslash is doubled again, so one
    // backslash becomes two and the path is quoted.
    QTest::newRow("quote and dollar") << "/opt/a\"$b/Telmar"
                                      << "\"/opt/a\\\\\"\\\\$b/Telmar\"";
    QTest::newRow("backslash") << "/opt/a\\b/Telmar"
                               << "\"/opt/a\\\\\\\\b/Telmar\"";
    // A percent sign is doubled rather than quoted, and a path without blanks or special
    // characters stays bare.
    QTest::newRow("percent") << "/opt/100%/Telmar"
                             << "/opt/100%%/Telmar";
    QTest::newRow("chinese") << QStringLiteral("/opt/商务/Telmar")
                             << QStringLiteral("/opt/商务/Telmar");
}

void TestTrayExit::execArgument()
{
    QFETCH(QString, path);
    QFETCH(QString, exec);
    QCOMPARE(DesktopExecArgument(path), exec);
}

void TestTrayExit::shortcutWrittenTwice()
{
    const QString folder = ShortcutFolder(16);
    QVERIFY(folder.startsWith(m_home.path()));
    // Starts from an empty folder so the file count below shows what the two calls produce.
    QDir(folder).removeRecursively();
    QVERIFY(CreateShortcut(16));
    // A second call must overwrite the same file, not fail or add a second one.
    QVERIFY(CreateShortcut(16));
    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files, QStringList{ApplicationTitleText() + QStringLiteral(".desktop")});
    QFile file(QDir(folder).filePath(files.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.startsWith(QStringLiteral("[Desktop Entry]\nType=Application\n")));
    // The Exec line must hold the running program's path escaped by the same helper the cases
    // above check.
    QVERIFY(text.contains(QStringLiteral("\nExec=") +
                          DesktopExecArgument(QCoreApplication::applicationFilePath()) + "\n"));
    // Folder 7 lies in an autostart directory, and folders 3 and 2 resolve to the same place.
    QVERIFY(ShortcutFolder(7).endsWith(QStringLiteral("/autostart")));
    QCOMPARE(ShortcutFolder(3), ShortcutFolder(2));
    QDir(folder).removeRecursively();
}

QTEST_MAIN(TestTrayExit)
#include "tst_trayexit.moc"
