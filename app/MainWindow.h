#pragma once

#include <QMainWindow>

#include <functional>

class QAction;
class QCloseEvent;
class QComboBox;
class QLabel;
class QMdiArea;
class QMenu;
class QPrinter;
class QStatusBar;
class QTimer;
class QToolBar;
class OutlookBar;

// The texts of the status-bar clock: "2004年05月06日" and "07:08".
QString ClockDateText(const QDateTime &moment);
QString ClockTimeText(const QDateTime &moment);

// The long part of a hint: the text after "|", or the whole hint when it has none.
QString LongHint(const QString &hint);

// Telmar's main window: an MDI frame with the menus, the data-source band, the
// button bar, the outlook bar and the status bar. Commands that open windows of
// other areas go through MainCommands; Save, Refresh and Print act on the active
// child through its TRecordWindow side.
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

    // The data source in use: the index of its entry in cbxeClientList.
    int dataSourceInUse() const { return m_sourceInUse; }

    // The command handlers, named after the components that run them.
    void tbnSaveClick();
    void miFileRefreshClick();
    void miFilePrintClick();
    void miFilePrintSetupClick();
    void miFileDataRestoreClick(); // backup (the item's historical name)
    void miFileDataBackupClick();  // restore
    void miFileUpgradeClick();
    void cbxeClientListChange(int index);
    void miToolsClientListClick();
    void tmrAutorefreshTimer();
    void FormShow();

    // Fills cbxeClientList with the own data and the registered clients; the
    // default offers the own data only. Returns the number of clients added.
    using ClientListLoader = std::function<int(QComboBox *combo)>;
    static void setClientListLoader(ClientListLoader loader);
    // Runs the login dialog on the database in use; true when the user logged in.
    using LoginRunner = std::function<bool()>;
    void setLoginRunner(LoginRunner runner);
    // Asks for a file: for saving (backup) or opening (restore); empty when cancelled.
    using FileChooser = std::function<QString(bool forSaving)>;
    void setFileChooser(FileChooser chooser);
    // Closes the splash window left by the start-up, if any; runs once.
    void setSplashFinisher(std::function<void(int advance)> finisher);
    // The tray menu, also opened by right-clicking the bars at the top.
    void setCoolBarMenu(QMenu *menu) { m_coolBarMenu = menu; }

    QPrinter *printer();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildButtonBar();
    void buildClientBand();
    void buildOutlookBar();
    void buildStatusBar();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption,
                        const QString &hint, std::function<void()> run);
    QMenu *addMenu(QMenu *menu, const QString &name, const QString &caption,
                   const QString &hint = {});

    void showWhenHidden();
    void newRecord(int command);
    void find(int command, int tab);
    void newActivity();
    void communicationTools(int page);
    void calculator();
    void templates();
    void helpContents();
    void support();
    void about();
    void changePassword();
    void outlookItemClicked(const QString &name);
    void closeChildren();
    // The backup file to write (forSaving) or the one to restore; empty when cancelled.
    QString chooseDataFile(bool forSaving);
    void refillClientList(const QString &selectCaption);
    void selectClientEntry(int index);
    void popUpCoolBarMenu(QWidget *bar, const QPoint &position);

    QMdiArea *m_mdiArea = nullptr;
    QToolBar *m_menuBand = nullptr;
    QToolBar *tbrMain = nullptr;
    QToolBar *tbrClientList = nullptr;
    QComboBox *cbxeClientList = nullptr;
    OutlookBar *fcOutlookBar1 = nullptr;
    QStatusBar *sbrMain = nullptr;
    QLabel *m_panels[3] = {};
    QTimer *tmrAutorefresh = nullptr;
    QMenu *m_coolBarMenu = nullptr;
    std::unique_ptr<QPrinter> m_printer;

    LoginRunner m_loginRunner;
    FileChooser m_fileChooser;
    std::function<void(int)> m_splashFinisher;
    int m_sourceInUse = 0;
    bool m_shownOnce = false;
};

inline TfrmMain *frmMain = nullptr;
