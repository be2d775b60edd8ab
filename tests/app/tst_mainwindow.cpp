/*
 * Tests the main window: that Save, Refresh and Print reach the active record window; the status
 * panels for clock, hints and per-window text; that every menu, button bar, outlook bar and tray
 * entry reaches its registered command handler; and view toggles, shortcuts, switching to a
 * client's shared data, backup and restore messages, help, support, printing a window's picture,
 * and closing with child windows. ProbeRecordWindow records which record calls arrive, and
 * RefusingWindow counts close requests and can refuse them. init and cleanup make message boxes
 * headless, clear captured messages and handlers, and reset the injected hooks (desktop opener,
 * client list loader, clock), so each test sees only the hooks it installs itself. Tests that need
 * a database start their own TestFixture.
 */
#include "app/MainWindow.h"
#include "app/Startup.h"

#include "common/CommonHelpers.h"
#include "common/HelpViewer.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/OutlookBar.h"
#include "common/ProductInfo.h"
#include "common/RecordWindow.h"
#include "common/RecordWindowHost.h"
#include "common/RegisteredHandler.h"
#include "common/Shell.h"
#include "data/DataModule.h"
#include "data/DatabaseFiles.h"
#include "data/SystemSettings.h"
#include "exchange/MountTable.h"
#include "platform/Clock.h"
#include "platform/DatabaseFile.h"
#include "platform/DatabaseSchema.h"
#include "platform/DateTimeText.h"
#include "records/CustomerProperty.h"

#include "support/HelpPages.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStatusTipEvent>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

// A record window that notes what the main window asks of it.
class ProbeRecordWindow : public QWidget, public TRecordWindow
{
public:
    // The calls are recorded in the order they arrive, so the test can compare the exact sequence.
    QStringList calls;
    // Returning true lets the main window treat the save as done.
    bool saveRecord() override
    {
        calls << QStringLiteral("save");
        return true;
    }
    void refreshRecord() override { calls << QStringLiteral("refresh"); }
    bool printRecord(QPaintDevice *) override
    {
        calls << QStringLiteral("print");
        return true;
    }
};

// A child window that may refuse to close, as an editor does when saving its
// changes fails.
class RefusingWindow : public QWidget
{
public:
    bool refuse = false;
    // Must point to a counter before the window is closed, because closeEvent increments through
    // it.
    int *asked = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override
    {
        ++*asked;
        // An ignored close event keeps the window open, which is how the refusing case is made.
        event->setAccepted(!refuse);
    }
};

class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void saveAndRefreshActOnTheActiveRecordWindow_data();
    void saveAndRefreshActOnTheActiveRecordWindow();
    void failedSaveIsShownAndChangesNothing();
    void clockTexts_data();
    void clockTexts();
    void hintsGoToTheFirstPanel_data();
    void hintsGoToTheFirstPanel();
    void statusTextGoesWithItsWindow();
    void commandsReachTheirHandlers_data();
    void commandsReachTheirHandlers();
    void everyEntryHasARegisteredCommand();
    void dropDownsHoldTheMenusEntries_data();
    void dropDownsHoldTheMenusEntries();
    void helpMenuCaptions();
    void viewToggles_data();
    void viewToggles();
    void shortcuts_data();
    void shortcuts();
    void switchDataSource_data();
    void switchDataSource();
    void printsTheWindowScaledToThePage();
    void helpCommand_data();
    void helpCommand();
    void helpPagesNameCommandsThatExist();
    void supportShowsItsAddressWhenNoBrowserOpensIt_data();
    void supportShowsItsAddressWhenNoBrowserOpensIt();
    void restoreThroughTheWindow_data();
    void restoreThroughTheWindow();
    void closingAsksTheChildrenFirst_data();
    void closingAsksTheChildrenFirst();

private:
    // Finds an action by object name. The result is null when no such action exists.
    QAction *action(TfrmMain &window, const char *name)
    {
        return window.findChild<QAction *>(QString::fromLatin1(name));
    }
};

void TestMainWindow::init()
{
    // Headless message boxes are recorded rather than shown, so a test can read their texts
    // without a dialog blocking.
    MessageBox::setHeadless(true);
    MessageBox::clearShown();
    RegisteredHandlers::clearAll();
}

void TestMainWindow::cleanup()
{
    RegisteredHandlers::clearAll();
    Shell::setDesktopOpener({});
    TfrmMain::setClientListLoader({});
    Clock::reset();
}

void TestMainWindow::saveAndRefreshActOnTheActiveRecordWindow_data()
{
    QTest::addColumn<QString>("active");
    QTest::addColumn<QString>("calls");
    // The expected calls come from the menu Save, the menu Refresh, and then the button bar's
    // Save, in that order.
    QTest::newRow("record window") << "record"
                                   << "save,refresh,save";
    // When another window is active, or none is, no record call reaches the probe.
    QTest::newRow("another window active") << "other"
                                           << "";
    QTest::newRow("no child window") << ""
                                     << "";
}

void TestMainWindow::saveAndRefreshActOnTheActiveRecordWindow()
{
    QFETCH(QString, active);
    QFETCH(QString, calls);
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMdiArea *area = window.mdiArea();
    auto *probe = new ProbeRecordWindow;
    QMdiSubWindow *record = area->addSubWindow(probe);
    record->show();
    QMdiSubWindow *other = area->addSubWindow(new QWidget);
    other->show();
    if (active == QLatin1String("record"))
        area->setActiveSubWindow(record);
    else if (active == QLatin1String("other"))
        area->setActiveSubWindow(other);
    else
        area->setActiveSubWindow(nullptr);
    // activeChild returns the probe widget only while its sub-window is the active one.
    QCOMPARE(window.activeChild() == probe, active == QLatin1String("record"));

    action(window, "miFileSave")->trigger();
    action(window, "miFileRefresh")->trigger();
    // The button bar's Save goes the same way.
    window.findChild<QToolButton *>(QStringLiteral("tbnSave"))->click();
    QCOMPARE(probe->calls.join(QLatin1Char(',')), calls);
}

// A save that the database refuses, asked for by the main window's Save: the editor
// shows its save error and stays as it was; once the database takes it, it saves.
void TestMainWindow::failedSaveIsShownAndChangesNothing()
{
    TestFixture fixture;
    QVERIFY(fixture.begin());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    // Every insert into Customer fails, so saving a new customer cannot succeed.
    QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER RefuseCustomer BEFORE INSERT ON Customer "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    // ID -1 loads an empty new customer; currentID stays -1 until a save succeeds.
    QVERIFY(editor->LoadCustomer(-1));
    ShowRecordWindow(editor);
    QCOMPARE(window.activeChild(), editor);
    // Typed as an input method hands it over.
    QInputMethodEvent typed;
    typed.setCommitString(QStringLiteral("庚公司"));
    QApplication::sendEvent(editor->findChild<QLineEdit *>(QStringLiteral("edtName")), &typed);
    QVERIFY(editor->isModified());

    action(window, "miFileSave")->trigger();
    // The failed save shows exactly one message, and the editor keeps its new-record title, its
    // modified state and ID -1.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text,
             QStringLiteral("保存客户 “ 庚公司 ” 的数据时发生错误，请重试......"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("新建  客户"));
    QVERIFY(editor->isModified());
    QCOMPARE(editor->currentID(), -1);
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM Customer")) && query.next());
    QCOMPARE(query.value(0).toInt(), 0);

    // Once the trigger is dropped, the same Save writes the row with ID 1 and shows no message.
    QVERIFY(query.exec(QStringLiteral("DROP TRIGGER RefuseCustomer")));
    MessageBox::clearShown();
    action(window, "miFileSave")->trigger();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(editor->windowTitle(), QStringLiteral("客户  属性"));
    QVERIFY(!editor->isModified());
    QCOMPARE(editor->currentID(), 1);
}

void TestMainWindow::clockTexts_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    // Date and time are zero-padded. For example, 7:08:09 on 6 May gives 05月06日 and "07:08":
    // seconds are dropped.
    QTest::newRow("morning, one-digit parts")
        << DateTimeText::combine(QDate(2004, 5, 6), QTime(7, 8, 9)) << "2004年05月06日"
        << "07:08";
    // 23:59:59 shows as "23:59", so the time is cut off rather than rounded, on a 24-hour clock.
    QTest::newRow("afternoon, 24-hour clock")
        << DateTimeText::combine(QDate(2026, 12, 14), QTime(23, 59, 59)) << "2026年12月14日"
        << "23:59";
    QTest::newRow("midnight") << DateTimeText::combine(QDate(2000, 1, 1)) << "2000年01月01日"
                              << "00:00";
}

void TestMainWindow::clockTexts()
{
    QFETCH(QDateTime, now);
    QFETCH(QString, date);
    QFETCH(QString, time);
    // Fixes the time the window reads, so the panel texts are known in advance.
    Clock::setFixedNow(now);
    TfrmMain window;
    // Calls the timer's slot directly instead of waiting for the one-second timer to fire.
    window.tmrAutorefreshTimer();
    QCOMPARE(window.statusPanelText(1), date);
    QCOMPARE(window.statusPanelText(2), time);
    auto *timer = window.findChild<QTimer *>(QStringLiteral("tmrAutorefresh"));
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 1000);
}

void TestMainWindow::hintsGoToTheFirstPanel_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("hint");
    QTest::newRow("save") << "miFileSave"
                          << "保存系统中没有保存的数据";
    // The miFileDataRestore entry carries the backup hint and miFileDataBackup the restore hint.
    // This matches restoreThroughTheWindow, where miFileDataRestoreClick writes the backup.
    QTest::newRow("backup") << "miFileDataRestore"
                            << "将系统数据备份到指定文件中";
    QTest::newRow("restore") << "miFileDataBackup"
                             << "将数据备份文件的中的数据恢复到系统中";
    QTest::newRow("find contract") << "miFindContract"
                                   << "查询符合查询条件的合同";
    QTest::newRow("e-mail") << "miToolsSendEmail"
                            << "打开系统默认得邮件编辑器";
    QTest::newRow("new submenu") << "miFileNewItem"
                                 << "建立新的活动、客户、联系人等";
    QTest::newRow("no hint clears the panel") << "miFileUpgrade"
                                              << "";
}

void TestMainWindow::hintsGoToTheFirstPanel()
{
    QFETCH(QString, item);
    QFETCH(QString, hint);
    TfrmMain window;
    // The panel is first given other text, so the row with no hint shows that an empty tip clears
    // it.
    window.setStatusPanelText(0, QStringLiteral("旧的提示"));
    QAction *found = window.findChild<QAction *>(item);
    QVERIFY(found);
    QCOMPARE(found->statusTip(), hint);
    QStatusTipEvent tip(found->statusTip());
    QCoreApplication::sendEvent(&window, &tip);
    QCOMPARE(window.statusPanelText(0), hint);
    // A hint with a short part shows only its long part.
    QStatusTipEvent twoPart(QStringLiteral("短|长的提示"));
    QCoreApplication::sendEvent(&window, &twoPart);
    QCOMPARE(window.statusPanelText(0), QStringLiteral("长的提示"));
}

void TestMainWindow::statusTextGoesWithItsWindow()
{
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMdiArea *area = window.mdiArea();
    // Each sub-window is deleted when it closes, which turns its QPointer null.
    const auto open = [area](const QString &text) {
        QMdiSubWindow *sub = area->addSubWindow(new QWidget);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
        // A list window writes its status whenever it becomes the active one.
        if (!text.isEmpty())
            QObject::connect(area, &QMdiArea::subWindowActivated, sub, [sub, text](auto *active) {
                if (active == sub)
                    ShowStatusText(text);
            });
        return QPointer<QMdiSubWindow>(sub);
    };
    const QPointer<QMdiSubWindow> lookup = open(QString());
    const QPointer<QMdiSubWindow> plain = open(QString());
    area->setActiveSubWindow(lookup);
    ShowStatusText(QStringLiteral("找到1条符合条件的数据"));
    // Another window used: the text goes, also while its window stays open.
    area->setActiveSubWindow(plain);
    // Switching to another window clears the panel text.
    QCOMPARE(window.statusPanelText(0), QString());
    area->setActiveSubWindow(lookup);
    // Returning to the window does not bring its text back.
    QCOMPARE(window.statusPanelText(0), QString());
    ShowStatusText(QStringLiteral("找到1条符合条件的数据"));
    // The focus leaving the frame (a dialog) keeps it.
    area->setActiveSubWindow(nullptr);
    QCOMPARE(window.statusPanelText(0), QStringLiteral("找到1条符合条件的数据"));
    area->setActiveSubWindow(lookup);
    lookup->close();
    // The deletion is deferred, so the test waits until the pointer is null.
    QTRY_VERIFY(!lookup);
    QCOMPARE(area->activeSubWindow(), plain.data());
    QCOMPARE(window.statusPanelText(0), QString());

    // The window that takes the closed one's place shows its own text.
    const QPointer<QMdiSubWindow> list =
        open(QStringLiteral("选择了 0 个产品对象（共 0 个产品对象）"));
    area->setActiveSubWindow(plain);
    ShowStatusText(QStringLiteral("旧的文字"));
    plain->close();
    QCOMPARE(area->activeSubWindow(), list.data());
    QCOMPARE(window.statusPanelText(0), QStringLiteral("选择了 0 个产品对象（共 0 个产品对象）"));
    // The last window closed leaves the panel empty; a text written with no
    // window open stays.
    list->close();
    QTRY_VERIFY(!list);
    QCOMPARE(window.statusPanelText(0), QString());
    ShowStatusText(QStringLiteral("主窗口的文字"));
    // A window opened and closed while the text is on the panel does not clear it.
    open(QString())->close();
    QCOMPARE(window.statusPanelText(0), QStringLiteral("主窗口的文字"));
}

void TestMainWindow::commandsReachTheirHandlers_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QVariant>("command");
    QTest::addColumn<int>("argument");
    QTest::addColumn<bool>("showsMainWindow");
    // The argument is the value handed to the command's handler. showsMainWindow says whether the
    // main window is already visible when the handler runs.
    QTest::newRow("find activity")
        << "miFindAction" << QVariant::fromValue(Commands::ActionList) << 6 << true;
    QTest::newRow("find customer")
        << "miFindCustomer" << QVariant::fromValue(Commands::CustomerList) << 5 << true;
    QTest::newRow("find contact") << "miFindRelatedMan"
                                  << QVariant::fromValue(Commands::CorrManList) << 4 << true;
    QTest::newRow("find project") << "miFindProject" << QVariant::fromValue(Commands::ProjectList)
                                  << 5 << true;
    QTest::newRow("find contract")
        << "miFindContract" << QVariant::fromValue(Commands::ContractList) << 3 << true;
    QTest::newRow("new customer") << "miFileNewCustomer"
                                  << QVariant::fromValue(Commands::NewCustomer) << -1 << true;
    QTest::newRow("new activity") << "miFileNewAction" << QVariant::fromValue(Commands::NewActivity)
                                  << -1 << true;
    QTest::newRow("import contract")
        << "miFileImportContract" << QVariant::fromValue(Commands::Import) << 2 << false;
    QTest::newRow("export activity")
        << "miFileExportAction" << QVariant::fromValue(Commands::Export) << 4 << false;
    QTest::newRow("export product")
        << "miFileExportProduct" << QVariant::fromValue(Commands::Export) << 5 << false;
    QTest::newRow("send fax") << "miToolsSendFax"
                              << QVariant::fromValue(Commands::CommunicationTools) << 2 << false;
    QTest::newRow("send short message")
        << "miToolsSendShortMessage" << QVariant::fromValue(Commands::CommunicationTools) << 1
        << false;
    QTest::newRow("link on the desktop")
        << "miToolsShortcutDesktop" << QVariant::fromValue(Commands::CreateShortcut) << 16 << false;
    QTest::newRow("outlook customer list")
        << "itmCustomer" << QVariant::fromValue(Commands::CustomerList) << 0 << false;
    QTest::newRow("outlook calendar")
        << "itmCalendar" << QVariant::fromValue(Commands::Calendar) << 0 << false;
    QTest::newRow("outlook train timetables")
        << "itmRail" << QVariant::fromValue(Commands::Rail) << 0 << false;
    QTest::newRow("button bar find")
        << "tbnFind" << QVariant::fromValue(Commands::ActionList) << 6 << true;
    QTest::newRow("button bar marketing")
        << "tbnMarketing" << QVariant::fromValue(Commands::CommunicationTools) << 0 << false;
}

void TestMainWindow::commandsReachTheirHandlers()
{
    QFETCH(QString, component);
    QFETCH(QVariant, command);
    QFETCH(int, argument);
    QFETCH(bool, showsMainWindow);
    TfrmMain window;
    QList<int> received;
    bool visibleWhenRun = false;
    const auto receive = [&](int value) {
        received << value;
        visibleWhenRun = window.isVisible();
    };
    // Export commands carry a TExportRequest instead of an int. The handler checks that the menu
    // sends no record IDs and records the request's kind as an int.
    if (command.metaType() == QMetaType::fromType<MainCommand<TExportRequest>>())
        MainCommands::setHandler(command.value<MainCommand<TExportRequest>>(),
                                 [&](const TExportRequest &request) {
                                     QVERIFY(request.ids.isEmpty());
                                     receive(int(request.kind));
                                 });
    else
        MainCommands::setHandler(command.value<MainCommand<int>>(), receive);
    // An entry is either a tool button (on the button bar or the outlook bar) or a menu action.
    if (auto *button = window.findChild<QToolButton *>(component))
        button->click();
    else
        window.findChild<QAction *>(component)->trigger();
    QCOMPARE(received, QList<int>({argument}));
    QCOMPARE(visibleWhenRun, showsMainWindow);

    // Without a handler the command does nothing visible.
    RegisteredHandlers::clearAll();
    window.hide();
    const int before = QApplication::topLevelWidgets().size();
    if (auto *button = window.findChild<QToolButton *>(component))
        button->click();
    else
        window.findChild<QAction *>(component)->trigger();
    QCOMPARE(QApplication::topLevelWidgets().size(), before);
    QVERIFY(MessageBox::shown().isEmpty());
}

// Every entry of the menus, the button bar and its drop-downs, the outlook bar
// and the tray names a main command that the start-up registers a handler for,
// or is one of the window's own; nothing is run.
void TestMainWindow::everyEntryHasARegisteredCommand()
{
    TfrmMain window;
    // Installs the handlers that start-up registers, so the check sees the same set the program
    // runs with.
    RegisterCommands();
    QStringList walked;
    QStringList failed;
    const auto check = [&](const QObject *entry, const QString &name) {
        walked << name;
        // An entry without the property is reported. An empty key marks an entry the window
        // handles itself, so it needs no registered handler.
        const QVariant key = entry->property(MainCommandProperty);
        if (!key.isValid())
            failed << name + QStringLiteral(": no command");
        else if (!key.toByteArray().isEmpty() && !MainCommands::hasHandlerNamed(key.toByteArray()))
            failed << name + QStringLiteral(": ") + QString::fromLatin1(key.toByteArray());
    };
    // Walks menus recursively, skips separators and checks only the leaf actions.
    std::function<void(const QWidget *)> walk = [&](const QWidget *holder) {
        for (QAction *action : holder->actions()) {
            if (action->isSeparator())
                continue;
            if (action->menu())
                walk(action->menu());
            else
                check(action, action->objectName());
        }
    };
    walk(window.findChild<QMenuBar *>(QStringLiteral("mnuMain")));
    walk(window.trayMenu());
    const auto *buttons = window.findChild<QToolBar *>(QStringLiteral("tbrMain"));
    walk(buttons);
    for (const QToolButton *button : buttons->findChildren<QToolButton *>()) {
        if (button->menu())
            walk(button->menu());
    }
    const auto *outlook = window.findChild<OutlookBar *>(QStringLiteral("fcOutlookBar1"));
    for (const QToolButton *item : outlook->findChildren<QToolButton *>()) {
        if (item->objectName().startsWith(QLatin1String("itm")))
            check(item, item->objectName());
    }
    // These names prove that the walk reached every area: menus, submenus, tray, button bar,
    // drop-downs and outlook bar. A walk that silently skipped an area would otherwise still pass.
    for (const char *name :
         {"miFileNewContract", "miFileExportProduct", "miFindContract",
          "miToolsShortcutQuickLaunch", "miHelpAbout", "tbnReturnAction", "pmiMarketingFax",
          "itmMobile", "itmCalendar", "pmiReloadLists", "pmiSupport"})
        QVERIFY2(walked.contains(QString::fromLatin1(name)), name);
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral(", "))));

    // A command whose handler is gone is named.
    MainCommands::setHandler(Commands::Mobile, {});
    failed.clear();
    check(outlook->item(QStringLiteral("itmMobile")), QStringLiteral("itmMobile"));
    QCOMPARE(failed, QStringList({QStringLiteral("itmMobile: Mobile")}));
}

void TestMainWindow::viewToggles_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("bar");
    QTest::newRow("button bar") << "miViewToolbar"
                                << "tbrMain";
    QTest::newRow("status bar") << "miViewStatusbar"
                                << "sbrMain";
}

void TestMainWindow::viewToggles()
{
    QFETCH(QString, item);
    QFETCH(QString, bar);
    TfrmMain window;
    window.show();
    QAction *toggle = window.findChild<QAction *>(item);
    QWidget *target = window.findChild<QWidget *>(bar);
    // Both bars start visible with their toggle checked. Each trigger flips the check and the
    // bar's visibility together.
    QVERIFY(toggle->isChecked() && target->isVisible());
    toggle->trigger();
    QVERIFY(!toggle->isChecked() && !target->isVisible());
    toggle->trigger();
    QVERIFY(toggle->isChecked() && target->isVisible());
}

void TestMainWindow::shortcuts_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("print") << "miFilePrint" << QKeySequence(Qt::CTRL | Qt::Key_P);
    QTest::newRow("refresh") << "miFileRefresh" << QKeySequence(Qt::Key_F5);
    QTest::newRow("exit") << "miFileExit" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X);
    QTest::newRow("help") << "miHelpContents" << QKeySequence(Qt::Key_F1);
}

void TestMainWindow::shortcuts()
{
    QFETCH(QString, item);
    QFETCH(QKeySequence, keys);
    TfrmMain window;
    QCOMPARE(window.findChild<QAction *>(item)->shortcut(), keys);
}

void TestMainWindow::switchDataSource_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("loggedIn");
    // mounted: the share is listed in the mount table; unmounted: it is not; wal: it is mounted,
    // but the client's file is in WAL mode.
    QTest::addColumn<QString>("client"); // mounted, unmounted, wal
    QTest::addColumn<bool>("onClient");
    // A text expected inside the second message. When it is empty, the confirmation is the only
    // message.
    QTest::addColumn<QString>("error");
    QTest::newRow("answered No") << false << false << "mounted" << false << "";
    QTest::newRow("login cancelled") << true << false << "mounted" << false << "";
    QTest::newRow("logged in") << true << true << "mounted" << true << "";
    QTest::newRow("share not mounted")
        << true << true << "unmounted" << false << "请先挂载共享 //XiaoWang-PC/45292.5$";
    QTest::newRow("client file in WAL") << true << true << "wal" << false << "预写日志（WAL）";
}

void TestMainWindow::switchDataSource()
{
    QFETCH(bool, answerYes);
    QFETCH(bool, loggedIn);
    QFETCH(QString, client);
    QFETCH(bool, onClient);
    QFETCH(QString, error);
    TestFixture fixture;
    QVERIFY(fixture.begin());
    TdmeDatabase *data = fixture.installation().dataModule();
    QVERIFY(data);
    const QString own = data->ConnectionString();

    // A registered client's folder with its database and settings of its own.
    const QString clientFolder = fixture.installation().path() + QStringLiteral("client");
    QVERIFY(QDir().mkpath(clientFolder));
    // The client's folder receives a copy of the current database.
    QVERIFY(BackupDatabase(clientFolder + QStringLiteral("/Telmar.mdb")));
    {
        QSqlQuery query(data->ADOConnection1());
        // Attaching the copy changes one setting only in the client's data, so Settings shows
        // which database's settings were loaded: 321 on the client and 250 otherwise.
        QVERIFY(query.exec(
            QStringLiteral("ATTACH DATABASE '%1/Telmar.mdb' AS client").arg(clientFolder)));
        QVERIFY(query.exec(
            QStringLiteral("INSERT OR REPLACE INTO client.SystemSettings (ID, Name, Value_1) "
                           "VALUES (6, 'AHSuspendedWindowWidth', '321')")));
        QVERIFY(query.exec(QStringLiteral("DETACH DATABASE client")));
    }
    if (client == QLatin1String("wal")) {
        DatabaseFile::Handle handle(clientFolder + QStringLiteral("/Telmar.mdb"),
                                    DatabaseFile::Handle::Mode::ReadWrite);
        QVERIFY(handle.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
    }
    // The client's share, mounted (by the table) on its folder.
    const QString mountTable = fixture.installation().path() + QStringLiteral("mountinfo");
    {
        QFile table(mountTable);
        QVERIFY(table.open(QIODevice::WriteOnly));
        // The lines follow the mountinfo layout. The cifs entry maps the client's share onto its
        // folder and is left out for the unmounted case.
        table.write("22 1 0:21 / /proc rw,relatime - proc proc rw\n");
        if (client != QLatin1String("unmounted"))
            table.write(QStringLiteral("97 22 0:55 / %1 rw,relatime - cifs //xiaowang-pc/45292.5$ "
                                       "rw,vers=3.1.1\n")
                            .arg(clientFolder)
                            .toUtf8());
    }
    setMountTableFile(mountTable);
    // Restores the default mount table when the test ends, whatever its outcome.
    const auto noTable = qScopeGuard([] { setMountTableFile({}); });
    // Fills the data-source list with the own data first and the client second, the client's share
    // path stored as the item's data.
    TfrmMain::setClientListLoader([&](QComboBox *combo) {
        combo->clear();
        combo->addItem(QStringLiteral("我自己的商务数据"));
        combo->addItem(QStringLiteral("“小王”的商务数据"),
                       QStringLiteral("\\\\XiaoWang-PC\\45292.5$"));
        return 1;
    });
    TfrmMain window;
    int loginsOnClient = 0;
    // Counts logins made while the connection points at the client's folder, and answers with the
    // row's login result.
    window.setLoginRunner([&] {
        if (dmeDatabase->ConnectionString().contains(QStringLiteral("/client/")))
            ++loginsOnClient;
        return loggedIn;
    });
    int calendars = 0;
    // Counts calendar commands; one is run after a successful switch to the client.
    MainCommands::setHandler(Commands::Calendar, [&](int) { ++calendars; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *combo = window.findChild<QComboBox *>(QStringLiteral("cbxeClientList"));
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->currentIndex(), 0);
    // This child shows whether the working desktop was closed.
    QPointer<QMdiSubWindow> child = window.mdiArea()->addSubWindow(new QWidget);
    child->show();

    MessageBox::setNextAnswer(answerYes ? QMessageBox::Yes : QMessageBox::No);
    combo->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the signal
    // is emitted by hand.
    emit combo->activated(1);

    QCOMPARE(MessageBox::shown().size(), error.isEmpty() ? 1 : 2);
    if (!error.isEmpty())
        QVERIFY2(MessageBox::shown().last().text.contains(error),
                 qPrintable(MessageBox::shown().last().text));
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::None);
    QCOMPARE(
        MessageBox::shown().first().text,
        QStringLiteral(
            "即将切换到选择的 “小王”的商务数据 共享客户端或者您自己的商务数据界面，您现在的工作桌面"
            "将关闭，请确认这样的操作。\n\n要切换到选择的共享客户端商务数据桌面吗？"));
    // Nothing is closed for a share that is not mounted here.
    QCOMPARE(child.isNull() || !child->isVisible(), answerYes && client != "unmounted");
    // Both the WAL and the unmounted cases fail before any login on the client.
    QCOMPARE(loginsOnClient, answerYes && error.isEmpty() ? 1 : 0);
    QCOMPARE(calendars, onClient ? 1 : 0);
    QCOMPARE(combo->currentIndex(), onClient ? 1 : 0);
    QCOMPARE(window.dataSourceInUse(), onClient ? 1 : 0);
    QCOMPARE(data->ConnectionString().contains(QStringLiteral("/client/")), onClient);
    QCOMPARE(Settings.AHSuspendedWindowWidth, onClient ? 321 : 250);
    // The worker connections follow the data in use.
    QCOMPARE(data->cnnCheckThread.connectionString(), data->ConnectionString());
    QCOMPARE(data->cnnAutoexecuteThread.connectionString(), data->ConnectionString());
    // A switch that does not end on the client leaves the own connection string as it was.
    if (!onClient)
        QCOMPARE(data->ConnectionString(), own);
    // A client's file is shared: the rollback journal, never the WAL of one machine.
    QSqlQuery journal(data->ADOConnection1());
    QVERIFY(journal.exec(QStringLiteral("PRAGMA journal_mode")) && journal.next());
    // The own fixture database stays in WAL mode. A client's file is opened with the rollback
    // journal instead.
    QCOMPARE(journal.value(0).toString(),
             onClient ? QStringLiteral("delete") : QStringLiteral("wal"));
    // No check pass on a client's data: its reminders fire on the client.
    window.tmrAutocheckTimer();
    // The check pass starts its worker only on the own data.
    QCOMPARE(window.lurendThread() != nullptr, !onClient);
    window.StopBackgroundWork();
}

void TestMainWindow::dropDownsHoldTheMenusEntries_data()
{
    QTest::addColumn<QString>("menu");
    // The data tag is the object name of the button's drop-down; menu names the menu whose actions
    // the drop-down must share.
    QTest::addColumn<QStringList>("entries"); // "-" a separator
    QTest::newRow("pmuNew") << "miFileNew"
                            << QStringList{"miFileNewAction",     "-", "miFileNewCustomer",
                                           "miFileNewRelatedMan", "-", "miFileNewProject",
                                           "miFileNewContract"};
    QTest::newRow("pmuFind") << "miFind" << QStringList{"miFindAction",     "-", "miFindCustomer",
                                                        "miFindRelatedMan", "-", "miFindProject",
                                                        "miFindContract"};
}

// A button's drop-down holds the menu's own entries, not copies of them.
void TestMainWindow::dropDownsHoldTheMenusEntries()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, entries);
    TfrmMain window;
    const QList<QAction *> inMenu = window.findChild<QMenu *>(menu)->actions();
    QStringList names;
    for (QAction *entry : window.findChild<QMenu *>(QTest::currentDataTag())->actions()) {
        names << (entry->isSeparator() ? QStringLiteral("-") : entry->objectName());
        // contains compares pointers, so each entry must be the menu's own action object, not a
        // copy of it.
        QVERIFY(inMenu.contains(entry) || entry->isSeparator());
    }
    QCOMPARE(names, entries);
    window.StopBackgroundWork();
}

// The 帮助 menu's title and entries, separators as "-", in order.
void TestMainWindow::helpMenuCaptions()
{
    TfrmMain window;
    const QMenu *help = window.findChild<QMenu *>(QStringLiteral("miHelp"));
    QVERIFY(help);
    // The title comes first in the list, followed by each entry's text.
    QStringList captions{help->title()};
    for (const QAction *entry : help->actions())
        captions << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    QCOMPARE(captions, (QStringList{"帮助(&H)", "在线帮助(&C)...", "-", "技术支持(&S)...", "-",
                                    "关于(&A)..."}));
    window.StopBackgroundWork();
}

void TestMainWindow::helpPagesNameCommandsThatExist()
{
    // Every command the guide names is one of the main window's menus, its icon
    // menu or its navigation bar; Vastrel's page names Vastrel's own menus, which
    // its tests look up.
    TfrmMain window;
    const QList<QAction *> menuBar = window.findChild<QMenuBar *>("mnuMain")->actions();
    const QList<QAction *> iconMenu = window.findChild<QMenu *>("pmuIconInTaskBar")->actions();
    auto *outlook = window.findChild<OutlookBar *>("fcOutlookBar1");
    // path must be exactly page then item. Returns an empty string when the item is found, the
    // item's name when its page lacks it, and the first step when no page matches.
    const auto outlookStep = [outlook](const QStringList &path) -> QString {
        for (int page = 0; page < outlook->count(); ++page) {
            if (path.size() != 2 || outlook->itemText(page) != path.at(0))
                continue;
            for (const auto *item : outlook->widget(page)->findChildren<QToolButton *>()) {
                if (item->text() == path.at(1))
                    return QString();
            }
            return path.at(1);
        }
        return path.value(0);
    };
    const QStringList vastrelMenus = {"文件", "编辑", "查看", "插入", "帮助"};
    const QString folder = TestInstallation::stageDir() + QStringLiteral("Help");
    int checked = 0;
    for (const HelpPages::NamedCommand &command : HelpPages::namedCommands(folder)) {
        if (command.page == QLatin1String("vastrel.html") &&
            vastrelMenus.contains(command.path.first()))
            continue;
        const QString root = command.path.first();
        const QStringList rest = command.path.mid(1);
        // 图标菜单 paths are looked up in the tray's icon menu without their root, 导航栏 paths in the
        // outlook bar, and all others in the menu bar from their first step.
        const QString missing =
            root == QStringLiteral("图标菜单") ? HelpPages::missingStep(iconMenu, rest)
            : root == QStringLiteral("导航栏") ? outlookStep(rest)
                                               : HelpPages::missingStep(menuBar, command.path);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(command.page + ": " + command.path.join(QStringLiteral(" → ")) +
                            QStringLiteral(" (") + missing + QLatin1Char(')')));
        ++checked;
    }
    // Guards against the help pages yielding too few commands, which would make the loop pass with
    // little or nothing checked.
    QVERIFY(checked >= 40);
    // The guide describes the working program: nothing in it is still to come.
    for (const QString &page : QDir(folder).entryList({QStringLiteral("*.html")}))
        QVERIFY2(!HelpPages::pageText(folder + QLatin1Char('/') + page).contains("正在开发"),
                 qPrintable(page));
}

void TestMainWindow::supportShowsItsAddressWhenNoBrowserOpensIt_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("help menu") << "miHelpSupport";
    QTest::newRow("tray menu") << "pmiSupport";
}

void TestMainWindow::supportShowsItsAddressWhenNoBrowserOpensIt()
{
    QFETCH(QString, item);
    QList<QUrl> asked;
    bool opens = true;
    // Replaces the desktop opener: it records each URL and reports through the callback whether a
    // browser opened it.
    Shell::setDesktopOpener([&](const QUrl &url, const std::function<void(bool)> &done) {
        asked << url;
        done(opens);
    });
    TfrmMain window;
    QAction *support = window.findChild<QAction *>(item);
    support->trigger();
    QCOMPARE(asked, QList<QUrl>({QUrl(SupportWebAddress)}));
    // When the address opens, no message appears.
    QVERIFY(MessageBox::shown().isEmpty());
    opens = false;
    support->trigger();
    // When it does not open, exactly one message shows the address, ending with it.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text, Shell::unopenedAddressText(QUrl(SupportWebAddress)));
    QVERIFY(MessageBox::shown().first().text.endsWith(SupportWebAddress));
}

void TestMainWindow::restoreThroughTheWindow_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("a backup")
        << "backup"
        << "成功从文件“%1”恢复数据！\n\n注意：必须重新启动程序才能够读入恢复数据并正确运行！";
    QTest::newRow("not a database of this system")
        << "text"
        << "文件“%1”不是本系统的数据文件，没有恢复任何数据，请选择正确的数据备份文件后重试.....！";
    // The cause follows the fixed text (%2: the backup's version, %3: the program's).
    QTest::newRow("a backup of a newer version")
        << "newer"
        << "操作从文件“%1”恢复数据失败，可能是因为本软件的两个附属进程 Lurend.exe 和 Corvish.exe "
           "正在运行，请关闭这两个进程后重试.....！\n\n"
           "数据库“%1”的数据版本是 %2，比本程序使用的数据版本 %3 新，请使用新版本的程序。";
}

void TestMainWindow::restoreThroughTheWindow()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    TestFixture fixture;
    QVERIFY(fixture.begin());
    const QString file = fixture.installation().path() + QStringLiteral("backup.bak");
    TfrmMain window;
    // The chooser returns the same path whatever is asked, so the backup just written is what the
    // restore reads.
    window.setFileChooser([&](bool) { return file; });
    if (kind != QLatin1String("text")) {
        // miFileDataRestoreClick writes the backup to the chosen file, as its success message
        // shows.
        window.miFileDataRestoreClick();
        QCOMPARE(MessageBox::shown().last().text,
                 QStringLiteral("成功备份数据到文件“%1”！").arg(file));
        if (kind == QLatin1String("newer")) {
            DatabaseFile::Handle backup(file, DatabaseFile::Handle::Mode::ReadWrite);
            // Raising the backup's user_version one above the program's schema version makes the
            // restore meet a newer database.
            QVERIFY(backup.exec(
                QStringLiteral("PRAGMA user_version = %1")
                    .arg(DatabaseSchema::currentVersion(QStringLiteral("telmar")) + 1)));
        }
    } else {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write("text") > 0);
    }
    // miFileDataBackupClick restores from the chosen file. Its message is expected with
    // Information as the icon in every case.
    window.miFileDataBackupClick();
    const int current = DatabaseSchema::currentVersion(QStringLiteral("telmar"));
    // For the newer case %2 becomes current+1 and %3 current. For example, at schema version 7 the
    // text names 8 and 7.
    QCOMPARE(MessageBox::shown().last().text, kind == QLatin1String("newer")
                                                  ? message.arg(file).arg(current + 1).arg(current)
                                                  : message.arg(file));
    QCOMPARE(MessageBox::shown().last().icon, MessageBox::Icon::Information);
}

void TestMainWindow::printsTheWindowScaledToThePage()
{
    QWidget window;
    window.resize(400, 120);
    window.setStyleSheet(QStringLiteral("background: black"));
    window.setAttribute(Qt::WA_StyledBackground);
    // A page twice as wide: the picture fills its width and keeps its proportions.
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QVERIFY(PrintWindowImage(&window, &page));
    // Row 230 lies inside the 240 scaled rows and row 250 below them, so the picture sits at the
    // top of the page, not centred.
    QCOMPARE(page.pixelColor(795, 230), QColor(Qt::black));
    QCOMPARE(page.pixelColor(400, 250), QColor(Qt::white));

    QTemporaryDir folder;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("window.pdf")));
    QVERIFY(PrintWindowImage(&window, &printer));
    QFile pdf(printer.outputFileName());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF printer shows that the same call draws onto a real printer device.
    QVERIFY(pdf.readAll().startsWith("%PDF"));
}

void TestMainWindow::helpCommand_data()
{
    QTest::addColumn<bool>("staged");
    QTest::newRow("staged pages open in the help window") << true;
    QTest::newRow("no pages: the missing file is reported") << false;
}

void TestMainWindow::helpCommand()
{
    QFETCH(bool, staged);
    QTemporaryDir folder;
    // In the unstaged case the path points into an empty temporary folder, so the file is
    // certainly missing.
    const QString help =
        (staged ? TestInstallation::stageDir() : folder.path() + QLatin1Char('/')) +
        QStringLiteral("Help/index.html");
    const QString before = HelpFile();
    SetHelpFile(help);
    TfrmMain window;
    window.findChild<QAction *>(QStringLiteral("miHelpContents"))->trigger();
    // The help file is restored right after the trigger, so later tests see the previous path.
    SetHelpFile(before);
    auto *viewer = window.findChild<THelpViewer *>();
    if (staged) {
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(viewer && viewer->isVisible());
        QCOMPARE(viewer->browser()->source(), QUrl::fromLocalFile(help));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("帮助 - 使用指南"));
        return;
    }
    // A missing file opens no viewer and reports the path in one message.
    QVERIFY(!viewer);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().first().text,
             QStringLiteral("找不到帮助文件“%1”，请检查本软件的安装后重试......").arg(help));
}

void TestMainWindow::closingAsksTheChildrenFirst_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::newRow("child closes") << false;
    QTest::newRow("child refuses") << true;
}

void TestMainWindow::closingAsksTheChildrenFirst()
{
    QFETCH(bool, refuse);
    TfrmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    int asked = 0;
    auto *child = new RefusingWindow;
    child->refuse = refuse;
    child->asked = &asked;
    QPointer<QMdiSubWindow> sub = window.mdiArea()->addSubWindow(child);
    sub->show();
    // A child with unsaved changes gets its say before the main window hides
    // (without a notification area it is minimised instead).
    QVERIFY(!window.close());
    // The child is asked exactly once, whether or not it refuses.
    QCOMPARE(asked, 1);
    // The main window is minimised only when the child agreed to close. A refusal leaves both the
    // main window and the child as they were.
    QCOMPARE(window.isMinimized(), !refuse);
    QCOMPARE(!sub.isNull() && sub->isVisible(), refuse);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
