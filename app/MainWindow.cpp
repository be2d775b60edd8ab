#include "app/MainWindow.h"

#include "app/AutoexecuteWindows.h"
#include "app/LurendThread.h"
#include "app/Shortcut.h"

#include "common/CommonHelpers.h"
#include "common/HelpViewer.h"
#include "common/ListHelpers.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/OutlookBar.h"
#include "common/PrintCheck.h"
#include "common/ProductInfo.h"
#include "common/RecordWindow.h"
#include "common/Shell.h"
#include "data/DataModule.h"
#include "data/DatabaseFiles.h"
#include "data/SharedTypes.h"
#include "data/SystemSettings.h"
#include "exchange/MountTable.h"
#include "platform/Clock.h"
#include "platform/InstallSettings.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace {

// tmrAutohide fires half a second after the first showing.
constexpr int AutohideAfterShowingMilliseconds = 500;

TfrmMain::ClientListLoader &clientListLoader()
{
    static TfrmMain::ClientListLoader loader;
    return loader;
}

int loadOwnDataOnly(QComboBox *combo)
{
    combo->clear();
    combo->addItem(QStringLiteral("我自己的商务数据"));
    return 0;
}

const QColor Blue(0x2f6fb7);
const QColor Green(0x3b9a57);
const QColor Orange(0xd9822b);
const QColor Red(0xc0463f);
const QColor Purple(0x7a55a8);
const QColor Teal(0x2a9a9a);
const QColor Grey(0x6b7785);

} // namespace

QString ClockDateText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString ClockTimeText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("HH:mm"));
}

QString LongHint(const QString &hint)
{
    const int bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

TfrmMain::TfrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    if (!frmMain)
        frmMain = this;
    // Every list view of the run starts sorted ascending by its caption.
    ListSortDirection = 1;
    ListSortColumn = 0;
    setWindowTitle(ApplicationTitle());
    // Where no window manager maximises, the window still takes the whole work area.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(Qt::WindowMaximized);

    m_mdiArea = new QMdiArea;
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(QColor(0x8c9bab));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    buildMenus();
    buildClientBand();
    buildButtonBar();
    buildOutlookBar();
    buildStatusBar();

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->setObjectName(QStringLiteral("splOutlook"));
    splitter->addWidget(fcOutlookBar1);
    splitter->addWidget(m_mdiArea);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({118, 900});
    splitter->setChildrenCollapsible(false);
    setCentralWidget(splitter);

    // The outlook bar opens on the daily business page.
    fcOutlookBar1->setActivePage(QStringLiteral("itmDayWork"));

    const QString icon = ProgramFolder::file(QStringLiteral("Small.ico"));
    if (QFileInfo::exists(icon))
        setWindowIcon(QIcon(icon));

    SetStatusTextWriter([this](const QString &text) { writeStatusText(text); });
    // Connected before any child window's own handler, so a window activated in
    // place of a closed one writes its text after the closed one's is cleared.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TfrmMain::childActivated);

    tmrAutorefresh = new QTimer(this);
    tmrAutorefresh->setObjectName(QStringLiteral("tmrAutorefresh"));
    tmrAutorefresh->setInterval(1000);
    connect(tmrAutorefresh, &QTimer::timeout, this, &TfrmMain::tmrAutorefreshTimer);
    tmrAutorefresh->start();
    tmrAutorefreshTimer();

    // The main window hides rather than closes: its last window closing ends nothing.
    QApplication::setQuitOnLastWindowClosed(false);
    m_lurendEffects = std::make_unique<TWindowLurendEffects>(this);
    m_lurendEffects->beep = [] { QApplication::beep(); };
    m_autoexecute = std::make_unique<TAutoexecuteRunner>(
        [] { return std::make_unique<TSenderAutoexecuteWindows>(); }, this);
    buildTrayMenu();
    if (!m_coolBarMenu)
        m_coolBarMenu = pmuIconInTaskBar;
    tmrAutohide = new QTimer(this);
    tmrAutohide->setObjectName(QStringLiteral("tmrAutohide"));
    tmrAutohide->setInterval(1000);
    connect(tmrAutohide, &QTimer::timeout, this, &TfrmMain::tmrAutohideTimer);
    tmrAutocheck = new QTimer(this);
    tmrAutocheck->setObjectName(QStringLiteral("tmrAutocheck"));
    tmrAutocheck->setInterval(60000);
    connect(tmrAutocheck, &QTimer::timeout, this, &TfrmMain::tmrAutocheckTimer);
    tmrAutocheck->start();
    // A restore or a data-source switch first stops the check pass on the old data.
    m_connectionUserKey = ConnectionUsers::add({[this] { StopBackgroundWork(); }, {}});
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TfrmMain::StopBackgroundWork);
    // A request to end the run closes every window first: this one then closes.
    qApp->installEventFilter(this);
    // A desktop logout ends the run in order, unasked.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        m_exiting = true;
        StopBackgroundWork();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    MainCommands::setHandler("CreateTrayIcon", [this](int) { CreateTrayIcon(); });
    MainCommands::setHandler("CreateShortcut", [](int folder) { CreateShortcut(folder); });

    if (Settings.AHShowIcon)
        CreateTrayIcon();
}

TfrmMain::~TfrmMain()
{
    StopBackgroundWork();
    ConnectionUsers::remove(m_connectionUserKey);
    MainCommands::setHandler("CreateTrayIcon", {});
    MainCommands::setHandler("CreateShortcut", {});
    if (frmMain == this)
        SetStatusTextWriter({});
}

QAction *TfrmMain::addCommand(QMenu *menu, const QString &name, const QString &caption,
                              const QString &hint, std::function<void()> run)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!hint.isEmpty())
        action->setStatusTip(hint);
    if (run)
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    if (menu)
        menu->addAction(action);
    return action;
}

QMenu *TfrmMain::addMenu(QMenu *menu, const QString &name, const QString &caption,
                         const QString &hint)
{
    auto *sub = new QMenu(caption, this);
    sub->setObjectName(name);
    sub->menuAction()->setObjectName(name + QStringLiteral("Item"));
    if (!hint.isEmpty())
        sub->menuAction()->setStatusTip(hint);
    if (menu)
        menu->addMenu(sub);
    return sub;
}

void TfrmMain::buildMenus()
{
    auto *bar = new QMenuBar;
    bar->setObjectName(QStringLiteral("mnuMain"));

    // File
    QMenu *file = addMenu(nullptr, QStringLiteral("miFile"), QStringLiteral(" 文件(&F) "));
    QMenu *fileNew = addMenu(file, QStringLiteral("miFileNew"), QStringLiteral("新建"),
                             QStringLiteral("建立新的活动、客户、联系人等"));
    addCommand(fileNew, QStringLiteral("miFileNewAction"), QStringLiteral("活动"), {},
               [this] { newRecord("NewActivity"); });
    fileNew->addSeparator();
    addCommand(fileNew, QStringLiteral("miFileNewCustomer"), QStringLiteral("客户"),
               QStringLiteral("与您有业务联系的单位或个人"), [this] { newRecord("NewCustomer"); });
    addCommand(fileNew, QStringLiteral("miFileNewRelatedMan"), QStringLiteral("联系人"), {},
               [this] { newRecord("NewCorrMan"); });
    fileNew->addSeparator();
    addCommand(fileNew, QStringLiteral("miFileNewProject"), QStringLiteral("项目"),
               QStringLiteral("与客户相关的项目"), [this] { newRecord("NewProject"); });
    addCommand(fileNew, QStringLiteral("miFileNewContract"), QStringLiteral("合同"),
               QStringLiteral("与客户相关的合同"), [this] { newRecord("NewContract"); });
    addCommand(file, QStringLiteral("miFileSave"), QStringLiteral("保存(&S)"),
               QStringLiteral("保存系统中没有保存的数据"), [this] { tbnSaveClick(); });
    file->addSeparator();

    QMenu *import = addMenu(file, QStringLiteral("miFileImport"), QStringLiteral("导入"),
                            QStringLiteral("将外部数据导入本系统，包括客户、联系人、合同"));
    auto importKind = [](int kind) { return [kind] { MainCommands::run("Import", kind); }; };
    addCommand(import, QStringLiteral("miFileImportCustomer"), QStringLiteral("客户"),
               QStringLiteral("导入客户"), importKind(0));
    addCommand(import, QStringLiteral("miFileImportRelatedMan"), QStringLiteral("联系人"),
               QStringLiteral("导入联系人"), importKind(1));
    import->addSeparator();
    addCommand(import, QStringLiteral("miFileImportOutlook"), QStringLiteral("从 OutLook 导入"), {},
               [] { MainCommands::run("ImportOutlook"); });
    import->addSeparator();
    addCommand(import, QStringLiteral("miFileImportContract"), QStringLiteral("合同"),
               QStringLiteral("导入合同"), importKind(2));
    addCommand(import, QStringLiteral("miFileImportProduct"), QStringLiteral("产品"), {},
               importKind(3));

    QMenu *exportMenu =
        addMenu(file, QStringLiteral("miFileExport"), QStringLiteral("导出"),
                QStringLiteral("将系统的数据导出到文本文件，包括活动、客户、联系人、项目、合同"));
    auto exportKind = [](int kind) { return [kind] { MainCommands::run("Export", kind); }; };
    addCommand(exportMenu, QStringLiteral("miFileExportAction"), QStringLiteral("活动"),
               QStringLiteral("导出活动"), exportKind(4));
    exportMenu->addSeparator();
    addCommand(exportMenu, QStringLiteral("miFileExportCustomer"), QStringLiteral("客户"),
               QStringLiteral("导出客户"), exportKind(0));
    addCommand(exportMenu, QStringLiteral("miFileExportRelatedMan"), QStringLiteral("联系人"),
               QStringLiteral("导出联系人"), exportKind(1));
    exportMenu->addSeparator();
    addCommand(exportMenu, QStringLiteral("miFileExportProject"), QStringLiteral("项目"),
               QStringLiteral("导出项目"), exportKind(2));
    addCommand(exportMenu, QStringLiteral("miFileExportContract"), QStringLiteral("合同"),
               QStringLiteral("导出合同"), exportKind(3));
    exportMenu->addSeparator();
    addCommand(exportMenu, QStringLiteral("miFileExportProduct"), QStringLiteral("产品"), {},
               exportKind(5));
    file->addSeparator();
    addCommand(file, QStringLiteral("miFileDataRestore"), QStringLiteral("数据备份(&B)"),
               QStringLiteral("将系统数据备份到指定文件中"), [this] { miFileDataRestoreClick(); });
    addCommand(file, QStringLiteral("miFileDataBackup"), QStringLiteral("数据恢复(&T)"),
               QStringLiteral("将数据备份文件的中的数据恢复到系统中"),
               [this] { miFileDataBackupClick(); });
    file->addSeparator();
    addCommand(file, QStringLiteral("miFileUpgrade"),
               QStringLiteral("从1.x/2002.x/2003.x升级数据(&U)..."), {},
               [this] { miFileUpgradeClick(); });
    file->addSeparator();
    addCommand(file, QStringLiteral("miFilePrintSetup"), QStringLiteral("打印设置(&S)..."),
               QStringLiteral("设置打印相关的参数"), [this] { miFilePrintSetupClick(); });
    addCommand(file, QStringLiteral("miFilePrint"), QStringLiteral("打印(&P)..."),
               QStringLiteral("打印当前窗口"), [this] { miFilePrintClick(); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addSeparator();
    addCommand(file, QStringLiteral("miFileRefresh"), QStringLiteral("刷新(&R)"),
               QStringLiteral("刷新当前窗口"), [this] { miFileRefreshClick(); })
        ->setShortcut(QKeySequence(Qt::Key_F5));
    file->addSeparator();
    addCommand(file, QStringLiteral("miFileExit"), QStringLiteral("退出(&X)"),
               QStringLiteral("退出系统"),
               [this] {
                   // Without a notification area closing only minimises: exit asks.
                   if (QSystemTrayIcon::isSystemTrayAvailable())
                       close();
                   else
                       Exit();
               })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    bar->addMenu(file);

    // Find
    QMenu *findMenu = addMenu(nullptr, QStringLiteral("miFind"), QStringLiteral("查找(&F)"));
    struct FindItem
    {
        const char *name;
        const char *caption;
        const char *word;
        const char *command;
        int tab;
        bool separatorBefore;
    };
    const FindItem finds[] = {
        {"miFindAction", "活动(&A)", "活动", "ActionList", 6, false},
        {"miFindCustomer", "客户(&C)", "客户", "CustomerList", 5, true},
        {"miFindRelatedMan", "联系人(&C)", "联系人", "CorrManList", 4, false},
        {"miFindProject", "项目(&P)", "项目", "ProjectList", 5, true},
        {"miFindContract", "合同(&O)", "合同", "ContractList", 3, false},
    };
    for (const FindItem &item : finds) {
        if (item.separatorBefore)
            findMenu->addSeparator();
        const char *command = item.command;
        const int tab = item.tab;
        addCommand(findMenu, QString::fromUtf8(item.name), QString::fromUtf8(item.caption),
                   QStringLiteral("查询符合查询条件的") + QString::fromUtf8(item.word),
                   [this, command, tab] { find(command, tab); });
    }
    bar->addMenu(findMenu);

    // View
    QMenu *view = addMenu(nullptr, QStringLiteral("miView"), QStringLiteral("查看(&V)"));
    QAction *toolbar =
        addCommand(view, QStringLiteral("miViewToolbar"), QStringLiteral("工具栏(&T)"),
                   QStringLiteral("显示或隐藏工具栏"), {});
    QAction *statusbar =
        addCommand(view, QStringLiteral("miViewStatusbar"), QStringLiteral("状态栏(&S)"),
                   QStringLiteral("显示或隐藏状态栏"), {});
    for (QAction *action : {toolbar, statusbar}) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    connect(toolbar, &QAction::toggled, this, [this](bool on) { tbrMain->setVisible(on); });
    connect(statusbar, &QAction::toggled, this, [this](bool on) { sbrMain->setVisible(on); });
    bar->addMenu(view);

    // Tools
    QMenu *tools = addMenu(nullptr, QStringLiteral("miTools"), QStringLiteral("工具(&T)"));
    addCommand(tools, QStringLiteral("miToolsCalculator"), QStringLiteral("计算器(&T)..."),
               QStringLiteral("打开Windows的计算器工具"), [this] { calculator(); });
    addCommand(tools, QStringLiteral("miToolsRasCall"), QStringLiteral("拨号上网(&E)..."),
               QStringLiteral("打开拨号程序"), [] { MainCommands::run("RasCall"); });
    tools->addSeparator();
    addCommand(tools, QStringLiteral("miToolsSendEmail"), QStringLiteral("发送邮件(&S)..."),
               QStringLiteral("打开系统默认得邮件编辑器"), [this] { communicationTools(0); });
    addCommand(tools, QStringLiteral("miToolsSendFax"), QStringLiteral("发送传真(&F)..."), {},
               [this] { communicationTools(2); });
    addCommand(tools, QStringLiteral("miToolsSendShortMessage"),
               QStringLiteral("发送手机短消息(&M)..."), {}, [this] { communicationTools(1); });
    tools->addSeparator();
    addCommand(tools, QStringLiteral("miToolsChangePassword"), QStringLiteral("修改口令(&C)..."),
               {}, [this] { changePassword(); });
    tools->addSeparator();
    addCommand(tools, QStringLiteral("miToolsPrintLetter"), QStringLiteral("打印信封(&P)..."), {},
               [] { MainCommands::run("PrintLetter"); });
    tools->addSeparator();
    addCommand(tools, QStringLiteral("miToolsRegisterInServer"),
               QStringLiteral("在服务器上注册(&R)..."), {},
               [] { MainCommands::run("RegisterInServer"); });
    addCommand(tools, QStringLiteral("miToolsClientList"), QStringLiteral("打开客户端列表(&O)..."),
               {}, [this] { miToolsClientListClick(); });
    tools->addSeparator();
    addCommand(tools, QStringLiteral("miToolsTemplates"), QStringLiteral("模板管理(&P)..."), {},
               [this] { templates(); });
    tools->addSeparator();
    addCommand(tools, QStringLiteral("miToolsCreateTrayIcon"), QStringLiteral("创建状态栏图标(&A)"),
               {}, [] { MainCommands::run("CreateTrayIcon"); });
    QMenu *shortcut =
        addMenu(tools, QStringLiteral("miToolsShortcut"), QStringLiteral("创建快捷方式(&D)"));
    // The argument is the special folder of the link.
    struct ShortcutItem
    {
        const char *name;
        const char *caption;
        int folder;
        bool separatorBefore;
    };
    const ShortcutItem shortcuts[] = {
        {"miToolsShortcutDesktop", "在桌面上", 16, false},
        {"miToolsShortcutStartup", "在启动组上", 7, true},
        {"miToolsShortcutPrograms", "在程序组上", 2, true},
        {"miToolsShortcutStartMenu", "在开始菜单上", 11, false},
        {"miToolsShortcutQuickLaunch", "在快捷工具栏上", 3, true},
    };
    for (const ShortcutItem &item : shortcuts) {
        if (item.separatorBefore)
            shortcut->addSeparator();
        const int folder = item.folder;
        addCommand(shortcut, QString::fromUtf8(item.name), QString::fromUtf8(item.caption), {},
                   [folder] { MainCommands::run("CreateShortcut", folder); });
    }
    tools->addSeparator();
    addCommand(tools, QStringLiteral("miToolsOptions"), QStringLiteral("选项(&O)..."),
               QStringLiteral("设置系统选项"), [] { MainCommands::run("SystemOption", opEmail); });
    bar->addMenu(tools);

    // Help
    QMenu *help = addMenu(nullptr, QStringLiteral("miHelp"), QStringLiteral("帮助(&H)"));
    addCommand(help, QStringLiteral("miHelpContents"), QStringLiteral("在线帮助(&C)..."),
               QStringLiteral("打开帮助"), [this] { helpContents(); })
        ->setShortcut(QKeySequence(Qt::Key_F1));
    help->addSeparator();
    addCommand(help, QStringLiteral("miHelpSupport"), QStringLiteral("技术支持(&S)..."),
               QStringLiteral("访问技术支持网站"), [this] { support(); });
    help->addSeparator();
    addCommand(help, QStringLiteral("miHelpAbout"), QStringLiteral("关于(&A)...."),
               QStringLiteral("显示程序信息、版本号和版权信息"), [this] { about(); });
    bar->addMenu(help);

    // The menu bar is the first band at the top, beside the data-source band.
    m_menuBand = new QToolBar(QStringLiteral("菜单"));
    m_menuBand->setObjectName(QStringLiteral("tbrMenu"));
    m_menuBand->setMovable(false);
    m_menuBand->addWidget(bar);
    addToolBar(Qt::TopToolBarArea, m_menuBand);
    setMenuWidget(nullptr);
    for (QWidget *band : {static_cast<QWidget *>(m_menuBand), static_cast<QWidget *>(bar)}) {
        band->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(band, &QWidget::customContextMenuRequested, this,
                [this, band](const QPoint &position) { popUpCoolBarMenu(band, position); });
    }
}

void TfrmMain::buildClientBand()
{
    tbrClientList = new QToolBar(QStringLiteral("选择数据"));
    tbrClientList->setObjectName(QStringLiteral("tbrClientList"));
    tbrClientList->setMovable(false);
    auto *label = new QLabel(QStringLiteral(" 选择数据："));
    label->setObjectName(QStringLiteral("lblClientList"));
    cbxeClientList = new QComboBox;
    cbxeClientList->setObjectName(QStringLiteral("cbxeClientList"));
    cbxeClientList->setMinimumWidth(220);
    cbxeClientList->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    tbrClientList->addWidget(label);
    tbrClientList->addWidget(cbxeClientList);
    addToolBar(Qt::TopToolBarArea, tbrClientList);
    connect(cbxeClientList, &QComboBox::activated, this, &TfrmMain::cbxeClientListChange);
    tbrClientList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tbrClientList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { popUpCoolBarMenu(tbrClientList, position); });
    loadOwnDataOnly(cbxeClientList);
}

void TfrmMain::buildButtonBar()
{
    addToolBarBreak(Qt::TopToolBarArea);
    tbrMain = new QToolBar(QStringLiteral("工具栏"));
    tbrMain->setObjectName(QStringLiteral("tbrMain"));
    tbrMain->setMovable(false);
    tbrMain->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrMain->setIconSize(QSize(24, 24));
    addToolBar(Qt::TopToolBarArea, tbrMain);
    tbrMain->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tbrMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { popUpCoolBarMenu(tbrMain, position); });

    auto button = [this](const QString &name, const QString &caption, const QIcon &icon,
                         std::function<void()> run, QMenu *dropDown = nullptr) {
        QAction *action = addCommand(nullptr, name, caption, {}, std::move(run));
        action->setIcon(icon);
        tbrMain->addAction(action);
        auto *tool = qobject_cast<QToolButton *>(tbrMain->widgetForAction(action));
        if (tool) {
            tool->setObjectName(name);
            if (dropDown) {
                tool->setMenu(dropDown);
                tool->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        action->setObjectName(name + QStringLiteral("Action"));
        return action;
    };
    auto dropDown = [this](const QString &name, const QStringList &actionNames) {
        auto *menu = new QMenu(this);
        menu->setObjectName(name);
        for (const QString &actionName : actionNames) {
            if (actionName.isEmpty())
                menu->addSeparator();
            else if (QAction *action = findChild<QAction *>(actionName))
                menu->addAction(action);
        }
        return menu;
    };

    button(QStringLiteral("tbnReturn"), QStringLiteral("返回"), tileIcon(QStringLiteral("←"), Grey),
           [this] {
               if (QMdiSubWindow *child = m_mdiArea->activeSubWindow())
                   child->close();
           });
    tbrMain->addSeparator();
    button(
        QStringLiteral("tbnNew"), QStringLiteral("新建"), tileIcon(QStringLiteral("新"), Green),
        [this] { newRecord("NewActivity"); },
        dropDown(QStringLiteral("pmuNew"), {QStringLiteral("miFileNewAction"),
                                            {},
                                            QStringLiteral("miFileNewCustomer"),
                                            QStringLiteral("miFileNewRelatedMan"),
                                            {},
                                            QStringLiteral("miFileNewProject"),
                                            QStringLiteral("miFileNewContract")}));
    button(
        QStringLiteral("tbnFind"), QStringLiteral("查找"), tileIcon(QStringLiteral("查"), Blue),
        [this] { find("ActionList", 6); },
        dropDown(QStringLiteral("pmuFind"), {QStringLiteral("miFindAction"),
                                             {},
                                             QStringLiteral("miFindCustomer"),
                                             QStringLiteral("miFindRelatedMan"),
                                             {},
                                             QStringLiteral("miFindProject"),
                                             QStringLiteral("miFindContract")}));
    button(QStringLiteral("tbnSave"), QStringLiteral("保存"), tileIcon(QStringLiteral("存"), Teal),
           [this] { tbnSaveClick(); });
    tbrMain->addSeparator();
    button(QStringLiteral("tbnRasCall"), QStringLiteral("拨号"),
           tileIcon(QStringLiteral("拨"), Purple), [] { MainCommands::run("RasCall"); });
    button(QStringLiteral("tbnCalculator"), QStringLiteral("计算器"),
           tileIcon(QStringLiteral("算"), Grey), [this] { calculator(); });

    auto *marketing = new QMenu(this);
    marketing->setObjectName(QStringLiteral("pmuMarketing"));
    const struct
    {
        const char *caption;
        int page;
    } pages[] = {{"发送邮件(&S)", 0}, {"发送传真(&F)", 2}, {"发送手机短消息(&M)", 1}};
    for (const auto &page : pages) {
        const int p = page.page;
        marketing->addAction(QString::fromUtf8(page.caption), this,
                             [this, p] { communicationTools(p); });
    }
    button(
        QStringLiteral("tbnMarketing"), QStringLiteral("营销工具"),
        tileIcon(QStringLiteral("营"), Orange), [this] { communicationTools(0); }, marketing);
    tbrMain->addSeparator();
    button(QStringLiteral("tbnPrint"), QStringLiteral("打印"), tileIcon(QStringLiteral("印"), Blue),
           [this] { miFilePrintClick(); });
    button(QStringLiteral("tbnHelp"), QStringLiteral("帮助"), tileIcon(QStringLiteral("？"), Red),
           [this] { helpContents(); });
}

void TfrmMain::buildOutlookBar()
{
    fcOutlookBar1 = new OutlookBar;
    fcOutlookBar1->setObjectName(QStringLiteral("fcOutlookBar1"));
    fcOutlookBar1->setMinimumWidth(96);
    // Each item runs its command, the list windows on their first tab.
    struct Item
    {
        const char *name;
        const char *caption;
        const char *glyph;
        QColor color;
        const char *command;
    };
    const Item dayWork[] = {
        {"itmCalendar", "日历", "历", Red, "Calendar"},
        {"itmAction", "活动", "活", Orange, "ActionList"},
        {"itmCustomer", "客户", "客", Blue, "CustomerList"},
        {"itmRelatedMan", "联系人", "联", Green, "CorrManList"},
        {"itmProject", "项目", "项", Purple, "ProjectList"},
        {"itmContract", "合同", "合", Teal, "ContractList"},
        {"itmProduct", "产品", "产", Grey, "ProductList"},
    };
    const Item personal[] = {
        {"itmNoteBook", "密码薄", "密", Purple, "NoteBook"},
        {"itmCheck", "个人理财", "财", Orange, "Check"},
        {"itmWebURL", "常用网址", "网", Blue, "WebURL"},
        {"itmCommonTools", "常用软件", "软", Green, "CommonTools"},
    };
    const Item common[] = {
        {"itmPostalCode", "邮编/区号", "邮", Green, "PostalCode"},
        {"itmFly", "航班时刻表", "航", Blue, "Fly"},
        {"itmRail", "火车时刻表", "车", Red, "Rail"},
        {"itmMobile", "手机号码地区", "机", Teal, "Mobile"},
    };
    auto fill = [this](const QString &pageName, const QString &caption, const auto &items) {
        const int page = fcOutlookBar1->addPage(pageName, caption);
        for (const Item &item : items) {
            const QString name = QString::fromUtf8(item.name);
            fcOutlookBar1->addItem(page, name, QString::fromUtf8(item.caption),
                                   tileIcon(QString::fromUtf8(item.glyph), item.color));
            m_outlookCommands.insert(name, QString::fromUtf8(item.command));
        }
    };
    fill(QStringLiteral("itmDayWork"), QStringLiteral("日常商务"), dayWork);
    fill(QStringLiteral("itmPersonalInfo"), QStringLiteral("个人资讯"), personal);
    fill(QStringLiteral("itmCommonInfo"), QStringLiteral("常用资讯"), common);
    connect(fcOutlookBar1, &OutlookBar::itemClicked, this, &TfrmMain::outlookItemClicked);
}

void TfrmMain::buildStatusBar()
{
    sbrMain = new QStatusBar;
    sbrMain->setObjectName(QStringLiteral("sbrMain"));
    sbrMain->setSizeGripEnabled(true);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel;
        m_panels[i]->setObjectName(QStringLiteral("sbrMainPanel%1").arg(i));
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        m_panels[i]->setFrameShadow(QFrame::Sunken);
        m_panels[i]->setContentsMargins(4, 0, 4, 0);
    }
    // Panel 0 takes what the date and the time leave.
    m_panels[0]->setMinimumWidth(100);
    m_panels[1]->setFixedWidth(120);
    m_panels[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_panels[2]->setFixedWidth(50);
    m_panels[2]->setAlignment(Qt::AlignCenter);
    sbrMain->addWidget(m_panels[0], 1);
    sbrMain->addPermanentWidget(m_panels[1]);
    sbrMain->addPermanentWidget(m_panels[2]);
    setStatusBar(sbrMain);
}

QWidget *TfrmMain::activeChild() const
{
    QMdiSubWindow *child = m_mdiArea->activeSubWindow();
    return child ? child->widget() : nullptr;
}

QString TfrmMain::statusPanelText(int panel) const
{
    return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

void TfrmMain::setStatusPanelText(int panel, const QString &text)
{
    if (panel >= 0 && panel < 3)
        m_panels[panel]->setText(text);
}

void TfrmMain::setClientListLoader(ClientListLoader loader)
{
    clientListLoader() = std::move(loader);
}

void TfrmMain::setLoginRunner(LoginRunner runner)
{
    m_loginRunner = std::move(runner);
}

void TfrmMain::setFileChooser(FileChooser chooser)
{
    m_fileChooser = std::move(chooser);
}

void TfrmMain::setSplashFinisher(std::function<void(int)> finisher)
{
    m_splashFinisher = std::move(finisher);
}

QPrinter *TfrmMain::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

bool TfrmMain::event(QEvent *event)
{
    // Hints go to the first status panel instead of over the panels.
    if (event->type() == QEvent::StatusTip) {
        setStatusPanelText(0, LongHint(static_cast<QStatusTipEvent *>(event)->tip()));
        return true;
    }
    return QMainWindow::event(event);
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::Quit)
        m_exiting = true;
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMain::FormShow()
{
    if (m_splashFinisher)
        m_splashFinisher(20);
    setWindowTitle(ApplicationTitle());
    const QString selected = m_shownOnce ? cbxeClientList->currentText() : QString();
    refillClientList(selected);
    if (!m_shownOnce)
        selectClientEntry(0);
    if (m_splashFinisher) {
        m_splashFinisher(-1);
        m_splashFinisher = {};
    }
    if (!m_shownOnce)
        tmrAutohide->setInterval(AutohideAfterShowingMilliseconds);
    m_shownOnce = true;
}

void TfrmMain::refillClientList(const QString &selectCaption)
{
    QSignalBlocker block(cbxeClientList);
    const ClientListLoader &loader = clientListLoader();
    if (loader)
        loader(cbxeClientList);
    else
        loadOwnDataOnly(cbxeClientList);
    const int index = selectCaption.isEmpty() ? -1 : cbxeClientList->findText(selectCaption);
    cbxeClientList->setCurrentIndex(index);
    m_sourceInUse = index < 0 ? m_sourceInUse : index;
}

void TfrmMain::selectClientEntry(int index)
{
    QSignalBlocker block(cbxeClientList);
    cbxeClientList->setCurrentIndex(index);
    m_sourceInUse = index;
}

void TfrmMain::tmrAutorefreshTimer()
{
    const QDateTime now = Clock::now();
    setStatusPanelText(1, ClockDateText(now));
    setStatusPanelText(2, ClockTimeText(now));
}

void TfrmMain::popUpCoolBarMenu(QWidget *bar, const QPoint &position)
{
    if (m_coolBarMenu)
        m_coolBarMenu->popup(bar->mapToGlobal(position));
}

void TfrmMain::showWhenHidden()
{
    if (!isVisible())
        show();
}

void TfrmMain::newRecord(const char *command)
{
    showWhenHidden();
    MainCommands::run(command, -1);
}

void TfrmMain::find(const char *command, int tab)
{
    showWhenHidden();
    MainCommands::run(command, tab);
}

void TfrmMain::communicationTools(int page)
{
    MainCommands::run("CommunicationTools", page);
}

void TfrmMain::outlookItemClicked(const QString &name)
{
    const auto found = m_outlookCommands.constFind(name);
    if (found != m_outlookCommands.constEnd())
        MainCommands::run(*found, 0); // list windows open on their first tab
}

void TfrmMain::tbnSaveClick()
{
    if (auto *window = dynamic_cast<TRecordWindow *>(activeChild()))
        window->saveRecord();
}

void TfrmMain::miFileRefreshClick()
{
    if (auto *window = dynamic_cast<TRecordWindow *>(activeChild()))
        window->refreshRecord();
}

void TfrmMain::miFilePrintClick()
{
    QWidget *child = activeChild();
    if (!child)
        return;
    QPrintDialog dialog(printer(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    auto *window = dynamic_cast<TRecordWindow *>(child);
    const bool printed =
        window ? window->printRecord(printer()) : PrintWindowImage(child, printer());
    if (!printed)
        ShowInfo(PrintNotStartedText(*printer()));
}

void TfrmMain::miFilePrintSetupClick()
{
    QPageSetupDialog dialog(printer(), this);
    dialog.exec();
}

QString TfrmMain::chooseDataFile(bool forSaving)
{
    if (m_fileChooser)
        return m_fileChooser(forSaving);
    const QString filter = QStringLiteral("所有文件(*.*) (*)");
    return forSaving ? QFileDialog::getSaveFileName(this, {}, {}, filter, nullptr,
                                                    QFileDialog::HideNameFilterDetails)
                     : QFileDialog::getOpenFileName(this, {}, {}, filter, nullptr,
                                                    QFileDialog::HideNameFilterDetails);
}

void TfrmMain::miFileDataRestoreClick()
{
    const QString file = chooseDataFile(true);
    if (file.isEmpty())
        return;
    if (BackupDatabase(file))
        ShowInfo(QStringLiteral("成功备份数据到文件“") + file + QStringLiteral("”！"));
    else
        ShowInfo(QStringLiteral("操作备份数据到文件“") + file +
                 QStringLiteral("”失败，请重试.....！"));
}

void TfrmMain::miFileDataBackupClick()
{
    const QString file = chooseDataFile(false);
    if (file.isEmpty())
        return;
    // Nothing is closed or replaced for a file that is not a database of this system.
    if (!IsSystemDatabase(file)) {
        ShowInfo(
            QStringLiteral("文件“") + file +
            QStringLiteral(
                "”不是本系统的数据文件，没有恢复任何数据，请选择正确的数据备份文件后重试.....！"));
        return;
    }
    const Result restored = RestoreDatabase(file);
    // The old data is back after a failed restore; after a restore the run ends
    // with a restart, and no pass reads the data meanwhile.
    if (!restored)
        resumeChecks();
    else if (OnReminderDataReplaced)
        OnReminderDataReplaced();
    if (restored)
        ShowInfo(QStringLiteral("成功从文件“") + file + QStringLiteral("”恢复数据！\n\n") +
                 QStringLiteral("注意：必须重新启动程序才能够读入恢复数据并正确运行！"));
    else
        // The cause follows: a backup of a newer version or a failed upgrade is
        // none of the two processes' doing.
        ShowInfo(QStringLiteral("操作从文件“") + file +
                 QStringLiteral(
                     "”恢复数据失败，可能是因为本软件的两个附属进程 Lurend.exe 和 Corvish.exe "
                     "正在运行，请关闭这两个进程后重试.....！\n\n") +
                 restored.error());
}

void TfrmMain::miFileUpgradeClick()
{
    if (!MainCommands::hasHandler("Upgrade"))
        return;
    // No check pass or drain may start while the data is replaced.
    tmrAutorefresh->stop();
    StopBackgroundWork();
    hide();
    // The command ends the run when it is over, whatever its outcome.
    MainCommands::run("Upgrade");
}

void TfrmMain::writeStatusText(const QString &text)
{
    QMdiSubWindow *owner = m_mdiArea->currentSubWindow();
    if (owner && owner != m_statusOwner) {
        // The last child may close without another being activated after it.
        connect(owner, &QObject::destroyed, this, [this, owner] {
            if (m_statusOwned && (!m_statusOwner || m_statusOwner.data() == owner)) {
                m_statusOwned = false;
                setStatusPanelText(0, QString());
            }
        });
    }
    m_statusOwner = owner;
    m_statusOwned = owner != nullptr;
    setStatusPanelText(0, text);
}

void TfrmMain::childActivated(QMdiSubWindow *active)
{
    // A closing child has left the area's list by the time the next one is activated.
    const bool ownerOpen = m_statusOwner && m_statusOwner->isVisible() &&
                           m_mdiArea->subWindowList().contains(m_statusOwner.data());
    if (!m_statusOwned || m_statusOwner == active || ownerOpen)
        return;
    m_statusOwned = false;
    setStatusPanelText(0, QString());
}

void TfrmMain::closeChildren()
{
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        (*it)->close();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    // The child windows go first, so that an editor can still ask about its unsaved
    // changes; one that stays open keeps the main window open too.
    closeChildren();
    const QList<QMdiSubWindow *> children = m_mdiArea->subWindowList();
    if (std::any_of(children.cbegin(), children.cend(),
                    [](const QMdiSubWindow *child) { return child->isVisible(); })) {
        m_exiting = false; // an editor kept its changes open: the run goes on
        event->ignore();
        return;
    }
    // A visible main window hides; a hidden one closes only as the run ends.
    if (isVisible() && !m_exiting) {
        event->ignore();
        HideToTray();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfrmMain::cbxeClientListChange(int index)
{
    const QString caption = cbxeClientList->itemText(index);
    const bool yes =
        MessageBox::show(
            MessageBox::Icon::None, ApplicationTitle(),
            QStringLiteral("即将切换到选择的 ") + caption +
                QStringLiteral(" 共享客户端或者您自己的商务数据界面，您现在的工作桌面将关闭，"
                               "请确认这样的操作。\n\n要切换到选择的共享客户端商务数据桌面吗？"),
            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    if (!yes) {
        // The combo goes on naming the data actually in use.
        selectClientEntry(m_sourceInUse);
        return;
    }
    // A client's data lies where its share is mounted on this machine; without
    // the mount nothing is closed.
    const QString path = cbxeClientList->itemData(index).toString();
    QString file = ProgramFolder::file(QStringLiteral("Database/Telmar.mdb"));
    if (const Result found = path.isEmpty() ? Result::success() : ClientDatabaseFile(path, &file);
        !found) {
        ShowErrorMessage(found.error());
        selectClientEntry(m_sourceInUse);
        return;
    }
    closeChildren();
    const QString previous = dmeDatabase ? dmeDatabase->ConnectionString() : QString();
    const int previousEntry = m_sourceInUse;
    m_sourceInUse = index;
    const Result switched =
        SwitchDataSource(BuildConnectionString(file, InstallSettings::mainDatabasePassword()));
    if (!switched)
        ShowErrorMessage(switched.error());
    const bool loggedIn = switched && m_loginRunner ? m_loginRunner() : false;
    if (loggedIn) {
        resumeChecks();
        MainCommands::run("Calendar");
        return;
    }
    // Back to the data in use before, also when the other could not be opened.
    m_sourceInUse = previousEntry;
    if (const Result back = SwitchDataSource(previous); !back)
        ShowErrorMessage(back.error());
    else
        resumeChecks();
    selectClientEntry(previousEntry);
}

bool TfrmMain::usesClientData() const
{
    return m_sourceInUse > 0 && !cbxeClientList->itemData(m_sourceInUse).toString().isEmpty();
}

void TfrmMain::ReopenOwnData()
{
    if (usesClientData() || !dmeDatabase)
        return;
    closeChildren();
    const QString own = dmeDatabase->ConnectionString();
    CloseProcessConnections();
    if (const Result reopened = SwitchDataSource(own); !reopened)
        ShowErrorMessage(reopened.error());
    resumeChecks();
}

void TfrmMain::miToolsClientListClick()
{
    if (!MainCommands::run("RegisteredClientList"))
        return;
    const int selected = cbxeClientList->currentIndex();
    refillClientList(selected < 0 ? QString() : cbxeClientList->itemText(selected));
}

void TfrmMain::calculator()
{
    Shell::startProgram(Shell::calculatorProgram());
}

void TfrmMain::templates()
{
    const QString folder = QCoreApplication::applicationDirPath();
    Shell::startProgram(QDir(folder).filePath(QStringLiteral("Vastrel")), {}, folder);
}

void TfrmMain::helpContents()
{
    ShowHelpContents(this);
}

void TfrmMain::support()
{
    Shell::openUrl(QUrl(SupportWebAddress));
}

void TfrmMain::about()
{
    MainCommands::run("About");
}

void TfrmMain::changePassword()
{
    MainCommands::run("ChangePassword");
}
