#pragma once

#include "common/MenuTable.h"

#include "common/MainCommands.h"
#include "platform/WindowRef.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QCloseEvent;
class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPrinter;
class QStatusBar;
class QSystemTrayIcon;
class QTimer;
class QToolBar;
class OutlookBar;
class TBackgroundWork;
class TDataSourceSwitch;
class TLurendThread;
class TWindowLurendEffects;

// The texts of the status-bar clock: "2004年05月06日" and "07:08".
QString ClockDateText(const QDateTime &moment);
QString ClockTimeText(const QDateTime &moment);

// The long part of a hint: the text after "|", or the whole hint when it has none.
QString LongHint(const QString &hint);

// The tray icon's tip: the monitoring line, a line break and the title, cut to
// the 63 GBK bytes the notification area shows, on a character boundary.
QString TrayTipText(const QString &title);
// The exit question, with the application title in both places.
QString ExitQuestionText(const QString &title);

// Telmar's main window: an MDI frame with the menus, the data-source band, the
// button bar, the outlook bar and the status bar. Commands that open windows of
// other areas go through MainCommands; Save, Refresh and Print act on the active
// child through its TRecordWindow side. The data-source switch with backup and
// restore (TDataSourceSwitch) and the background work (TBackgroundWork) are
// classes of their own that the window holds.
class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    // The window of the active MDI child, or null.
    QWidget *activeChild() const;

    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString &text);

    // The data in use and its switch, backup and restore.
    TDataSourceSwitch &dataSources() { return *m_dataSources; }
    // The data source in use: the index of its entry in cbxeClientList.
    int dataSourceInUse() const;
    // True while the data in use is a registered client's: its reminders and
    // automatic actions belong to that machine, and no pass runs on them here.
    bool usesClientData() const;
    void ReopenOwnData();

    // The command handlers, named after the components that run them.
    void tbnSaveClick();
    void miFileRefreshClick();
    void miFilePrintClick();
    void miFilePrintSetupClick();
    void miFileDataRestoreClick(); // backup (the item's historical name)
    void miFileDataBackupClick();  // restore
    void miFileUpgradeClick();
    void tmrAutorefreshTimer();
    void FormShow();

    // The tray icon and the hiding of the main window.
    void CreateTrayIcon();
    void ShowMainWindow();
    // Closes the MDI children and hides into the tray; without a notification
    // area the window is minimised instead, so it stays within reach.
    void HideToTray();
    void SetAutohidePending(bool pending);
    bool autohidePending() const { return m_autohidePending; }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    QMenu *trayMenu() const { return pmuIconInTaskBar; }
    void tmrAutohideTimer();
    void tmrAutocheckTimer();
    // The tray's exit: asks, and on Yes stops the background work and ends the run.
    void Exit();
    // Stops the timers, the check pass and the drain it started, and waits for
    // them to end: before the windows they report to go, and before a restore or
    // a switch.
    void StopBackgroundWork();
    // The check pass's window side, for the panel and the pop-ups to hook into.
    TWindowLurendEffects &lurendEffects();
    TLurendThread *lurendThread() const;

    using ClientListLoader = std::function<int(QComboBox *combo)>;
    static void setClientListLoader(ClientListLoader loader);
    using LoginRunner = std::function<bool()>;
    void setLoginRunner(LoginRunner runner);
    using FileChooser = std::function<QString(bool forSaving)>;
    void setFileChooser(FileChooser chooser);
    // Closes the splash window left by the start-up, if any; runs once.
    void setSplashFinisher(std::function<void(int advance)> finisher);
    // The tray menu, also opened by right-clicking the bars at the top.
    void setCoolBarMenu(QMenu *menu) { m_coolBarMenu = menu; }

    QPrinter *printer();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildButtonBar();
    void buildClientBand();
    void buildOutlookBar();
    void buildStatusBar();
    void buildTrayMenu();

    // The commands of the menus, the buttons and the tray.
    MenuCommand newRecord(MainCommand<int> command);
    MenuCommand find(MainCommand<int> command, int tab);
    MenuCommand communicationTools(int page);
    MenuCommand exportRecords(TRecordKind kind);
    MenuCommand own(void (TfrmMain::*handler)());
    void showWhenHidden();
    void fileExit();
    void calculator();
    void templates();
    void helpContents();
    void support();
    void closeActiveChild();
    void quickActivity(int kind);

    void outlookItemClicked(const QString &name);
    void closeChildren();
    void popUpCoolBarMenu(QWidget *bar, const QPoint &position);
    void writeStatusText(const QString &text);
    void childActivated(QMdiSubWindow *active);

    QMdiArea *m_mdiArea = nullptr;
    // The child window whose status text panel 0 shows; the text goes with it.
    QPointer<QMdiSubWindow> m_statusOwner;
    bool m_statusOwned = false;
    QToolBar *m_menuBand = nullptr;
    QToolBar *tbrMain = nullptr;
    QToolBar *tbrClientList = nullptr;
    QComboBox *cbxeClientList = nullptr;
    OutlookBar *fcOutlookBar1 = nullptr;
    // The command of each outlook bar item, by the item's name.
    QHash<QString, MenuCommand> m_outlookCommands;
    QStatusBar *sbrMain = nullptr;
    QLabel *m_panels[3] = {};
    QTimer *tmrAutorefresh = nullptr;
    QTimer *tmrAutohide = nullptr;
    QMenu *m_coolBarMenu = nullptr;
    QMenu *pmuIconInTaskBar = nullptr;
    QSystemTrayIcon *m_trayIcon = nullptr;
    int m_trayIconID = 0;
    bool m_autohidePending = false;
    bool m_exiting = false;
    TDataSourceSwitch *m_dataSources = nullptr;
    TBackgroundWork *m_background = nullptr;
    std::unique_ptr<QPrinter> m_printer;

    std::function<void(int)> m_splashFinisher;
    bool m_shownOnce = false;
};

inline TWindowRef<TfrmMain> frmMain;
