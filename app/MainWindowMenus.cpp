// The main window's menus, button bar, outlook bar and tray menu, built from tables.
#include "app/BackgroundWork.h"
#include "app/DataSourceSwitch.h"
#include "app/MainWindow.h"

#include "activities/ActionCommands.h"
#include "common/OutlookBar.h"
#include "data/SharedTypes.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QSystemTrayIcon>
#include <QToolBar>
#include <QToolButton>

namespace {

// The tile colours of the bar icons: each button and outlook item passes one of them, with its
// glyph, to tileIcon.
const QColor Blue(0x2f6fb7);
const QColor Green(0x3b9a57);
const QColor Orange(0xd9822b);
const QColor Red(0xc0463f);
const QColor Purple(0x7a55a8);
const QColor Teal(0x2a9a9a);
const QColor Grey(0x6b7785);

} // namespace

// Builds the command for a "new record" entry, used by the menu, the button bar and the tray menu
// alike. When chosen it first shows the main window if it is hidden, so an entry taken from the
// tray opens its record window inside a visible frame, then runs the command with -1 as its
// argument; the command's name labels the entry.
MenuCommand TfrmMain::newRecord(MainCommand<int> command)
{
    return {[this, command] {
                showWhenHidden();
                MainCommands::run(command, -1);
            },
            command.name};
}

// Like newRecord, but the command gets the given tab instead of -1, so the same list command opens
// on a different tab from each entry; the main window is shown first if hidden.
MenuCommand TfrmMain::find(MainCommand<int> command, int tab)
{
    return {[this, command, tab] {
                showWhenHidden();
                MainCommands::run(command, tab);
            },
            command.name};
}

// The same tools command for every send entry; only the page differs: the email entries pass 0,
// the short-message entries 1 and the fax entries 2. Unlike newRecord and find, it does not show a
// hidden main window first.
MenuCommand TfrmMain::communicationTools(int page)
{
    return RunCommand(Commands::CommunicationTools, page);
}

// Captures only the kind, not this, so the command does not depend on the main window's state when
// it runs.
MenuCommand TfrmMain::exportRecords(TRecordKind kind)
{
    // From the menu the wizard asks for the records.
    return {[kind] { MainCommands::run(Commands::Export, {kind, {}}); }, Commands::Export.name};
}

// Wraps a member handler of the main window so that choosing the entry calls it on this window;
// the rows below use it for every handler the window runs itself.
MenuCommand TfrmMain::own(void (TfrmMain::*handler)())
{
    return OwnCommand([this, handler] { (this->*handler)(); });
}

// Builds the menu bar from one flat table. A MenuSubmenu row opens a level that the next unmatched
// MenuEnd closes, so the rows in between belong to it; the New and Import levels nest inside File
// that way. Items are named so that buildButtonBar can reuse them through MenuShared. That only
// works if this runs first, as the constructor does.
void TfrmMain::buildMenus()
{
    // Made without a parent; the menu band it is added to below takes it over.
    auto *bar = new QMenuBar;
    bar->setObjectName(QStringLiteral("mnuMain"));
    // The argument of the import is the kind of records; that of a link its special folder.
    const QList<MenuRow> rows = {
        MenuSubmenu("miFile", " 文件(&F) "),
        MenuSubmenu("miFileNew", "新建", "建立新的活动、客户、联系人等"),
        MenuItem("miFileNewAction", "活动", "", newRecord(Commands::NewActivity)),
        MenuSeparator(),
        MenuItem("miFileNewCustomer", "客户", "与您有业务联系的单位或个人",
                 newRecord(Commands::NewCustomer)),
        MenuItem("miFileNewRelatedMan", "联系人", "", newRecord(Commands::NewCorrMan)),
        MenuSeparator(),
        MenuItem("miFileNewProject", "项目", "与客户相关的项目", newRecord(Commands::NewProject)),
        MenuItem("miFileNewContract", "合同", "与客户相关的合同", newRecord(Commands::NewContract)),
        MenuEnd(),
        MenuItem("miFileSave", "保存(&S)", "保存系统中没有保存的数据",
                 own(&TfrmMain::tbnSaveClick)),
        MenuSeparator(),
        MenuSubmenu("miFileImport", "导入", "将外部数据导入本系统，包括客户、联系人、合同"),
        MenuItem("miFileImportCustomer", "客户", "导入客户",
                 RunCommand(Commands::Import, ikCustomer)),
        MenuItem("miFileImportRelatedMan", "联系人", "导入联系人",
                 RunCommand(Commands::Import, ikCorrMan)),
        MenuSeparator(),
        MenuItem("miFileImportOutlook", "从 OutLook 导入", "", RunCommand(Commands::ImportOutlook)),
        MenuSeparator(),
        MenuItem("miFileImportContract", "合同", "导入合同",
                 RunCommand(Commands::Import, ikContract)),
        MenuItem("miFileImportProduct", "产品", "", RunCommand(Commands::Import, ikProduct)),
        MenuEnd(),
        MenuSubmenu("miFileExport", "导出",
                    "将系统的数据导出到文本文件，包括活动、客户、联系人、项目、合同"),
        MenuItem("miFileExportAction", "活动", "导出活动", exportRecords(TRecordKind::Action)),
        MenuSeparator(),
        MenuItem("miFileExportCustomer", "客户", "导出客户", exportRecords(TRecordKind::Customer)),
        MenuItem("miFileExportRelatedMan", "联系人", "导出联系人",
                 exportRecords(TRecordKind::CorrMan)),
        MenuSeparator(),
        MenuItem("miFileExportProject", "项目", "导出项目", exportRecords(TRecordKind::Project)),
        MenuItem("miFileExportContract", "合同", "导出合同", exportRecords(TRecordKind::Contract)),
        MenuSeparator(),
        MenuItem("miFileExportProduct", "产品", "", exportRecords(TRecordKind::Product)),
        MenuEnd(),
        MenuSeparator(),
        MenuItem("miFileDataRestore", "数据备份(&B)", "将系统数据备份到指定文件中",
                 own(&TfrmMain::miFileDataRestoreClick)),
        MenuItem("miFileDataBackup", "数据恢复(&T)", "将数据备份文件的中的数据恢复到系统中",
                 own(&TfrmMain::miFileDataBackupClick)),
        MenuSeparator(),
        MenuItem("miFileUpgrade", "从1.x/2002.x/2003.x升级数据(&U)...", "",
                 {[this] { miFileUpgradeClick(); }, Commands::Upgrade.name}),
        MenuSeparator(),
        MenuItem("miFilePrintSetup", "打印设置(&S)...", "设置打印相关的参数",
                 own(&TfrmMain::miFilePrintSetupClick)),
        MenuItem("miFilePrint", "打印(&P)...", "打印当前窗口", own(&TfrmMain::miFilePrintClick),
                 QKeySequence(Qt::CTRL | Qt::Key_P)),
        MenuSeparator(),
        MenuItem("miFileRefresh", "刷新(&R)", "刷新当前窗口", own(&TfrmMain::miFileRefreshClick),
                 QKeySequence(Qt::Key_F5)),
        MenuSeparator(),
        MenuItem("miFileExit", "退出(&X)", "退出系统", own(&TfrmMain::fileExit),
                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X)),
        MenuEnd(),

        MenuSubmenu("miFind", "查找(&F)"),
        MenuItem("miFindAction", "活动(&A)", "查询符合查询条件的活动",
                 find(Commands::ActionList, SearchTab::Action)),
        MenuSeparator(),
        MenuItem("miFindCustomer", "客户(&C)", "查询符合查询条件的客户",
                 find(Commands::CustomerList, SearchTab::Customer)),
        MenuItem("miFindRelatedMan", "联系人(&C)", "查询符合查询条件的联系人",
                 find(Commands::CorrManList, SearchTab::CorrMan)),
        MenuSeparator(),
        MenuItem("miFindProject", "项目(&P)", "查询符合查询条件的项目",
                 find(Commands::ProjectList, SearchTab::Project)),
        MenuItem("miFindContract", "合同(&O)", "查询符合查询条件的合同",
                 find(Commands::ContractList, SearchTab::Contract)),
        MenuEnd(),

        MenuSubmenu("miView", "查看(&V)"),
        MenuToggle("miViewToolbar", "工具栏(&T)", "显示或隐藏工具栏",
                   [this](bool on) { tbrMain->setVisible(on); }),
        MenuToggle("miViewStatusbar", "状态栏(&S)", "显示或隐藏状态栏",
                   [this](bool on) { sbrMain->setVisible(on); }),
        MenuEnd(),

        MenuSubmenu("miTools", "工具(&T)"),
        MenuItem("miToolsCalculator", "计算器(&T)...", "打开Windows的计算器工具",
                 own(&TfrmMain::calculator)),
        MenuItem("miToolsRasCall", "拨号上网(&E)...", "打开拨号程序",
                 RunCommand(Commands::RasCall)),
        MenuSeparator(),
        MenuItem("miToolsSendEmail", "发送邮件(&S)...", "打开系统默认得邮件编辑器",
                 communicationTools(0)),
        MenuItem("miToolsSendFax", "发送传真(&F)...", "", communicationTools(2)),
        MenuItem("miToolsSendShortMessage", "发送手机短消息(&M)...", "", communicationTools(1)),
        MenuSeparator(),
        MenuItem("miToolsChangePassword", "修改口令(&C)...", "",
                 RunCommand(Commands::ChangePassword)),
        MenuSeparator(),
        MenuItem("miToolsPrintLetter", "打印信封(&P)...", "", RunCommand(Commands::PrintLetter)),
        MenuSeparator(),
        MenuItem("miToolsRegisterInServer", "在服务器上注册(&R)...", "",
                 RunCommand(Commands::RegisterInServer)),
        MenuItem(
            "miToolsClientList", "打开客户端列表(&O)...", "",
            {[this] { m_dataSources->openClientList(); }, Commands::RegisteredClientList.name}),
        MenuSeparator(),
        MenuItem("miToolsTemplates", "模板管理(&P)...", "", own(&TfrmMain::templates)),
        MenuSeparator(),
        MenuItem("miToolsCreateTrayIcon", "创建状态栏图标(&A)", "",
                 RunCommand(Commands::CreateTrayIcon)),
        MenuSubmenu("miToolsShortcut", "创建快捷方式(&D)"),
        MenuItem("miToolsShortcutDesktop", "在桌面上", "",
                 RunCommand(Commands::CreateShortcut, 16)),
        MenuSeparator(),
        MenuItem("miToolsShortcutStartup", "在启动组上", "",
                 RunCommand(Commands::CreateShortcut, 7)),
        MenuSeparator(),
        MenuItem("miToolsShortcutPrograms", "在程序组上", "",
                 RunCommand(Commands::CreateShortcut, 2)),
        MenuItem("miToolsShortcutStartMenu", "在开始菜单上", "",
                 RunCommand(Commands::CreateShortcut, 11)),
        MenuSeparator(),
        MenuItem("miToolsShortcutQuickLaunch", "在快捷工具栏上", "",
                 RunCommand(Commands::CreateShortcut, 3)),
        MenuEnd(),
        MenuSeparator(),
        MenuItem("miToolsOptions", "选项(&O)...", "设置系统选项",
                 RunCommand(Commands::SystemOption, opEmail)),
        MenuEnd(),

        MenuSubmenu("miHelp", "帮助(&H)"),
        MenuItem("miHelpContents", "在线帮助(&C)...", "打开帮助", own(&TfrmMain::helpContents),
                 QKeySequence(Qt::Key_F1)),
        MenuSeparator(),
        MenuItem("miHelpSupport", "技术支持(&S)...", "访问技术支持网站", own(&TfrmMain::support)),
        MenuSeparator(),
        MenuItem("miHelpAbout", "关于(&A)...", "显示程序信息、版本号和版权信息",
                 RunCommand(Commands::About)),
        MenuEnd(),
    };
    // After this call the named items exist, and the drop-downs of the button bar refer to them.
    AddMenuRows(bar, rows, this);

    // The menu bar is the first band at the top, beside the data-source band.
    m_menuBand = new QToolBar(QStringLiteral("菜单"));
    m_menuBand->setObjectName(QStringLiteral("tbrMenu"));
    m_menuBand->setMovable(false);
    m_menuBand->addWidget(bar);
    addToolBar(Qt::TopToolBarArea, m_menuBand);
    // Leaves the window without a menu widget of its own, so no second, empty menu bar appears
    // above the bands.
    setMenuWidget(nullptr);
    // Both widgets get the handler because a right-click on the menu bar reaches the bar, not the
    // band around it. Each connection passes its own widget, since the position arrives in that
    // widget's coordinates and popUpCoolBarMenu maps it through the widget it is given.
    for (QWidget *band : {static_cast<QWidget *>(m_menuBand), static_cast<QWidget *>(bar)}) {
        band->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(band, &QWidget::customContextMenuRequested, this,
                [this, band](const QPoint &position) { popUpCoolBarMenu(band, position); });
    }
}

// Adds the fixed data-source band with its label and combo box, then creates the data-source
// switch that fills and reads that combo box.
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
    // Added with no break before it, so it stays on the same top row as the menu band.
    addToolBar(Qt::TopToolBarArea, tbrClientList);
    tbrClientList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tbrClientList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { popUpCoolBarMenu(tbrClientList, position); });
    // The switch gets the combo box and two callbacks. The first closes every MDI child, in
    // reverse creation order; the second resumes the background work. Both lambdas read their
    // members only when called, so m_background needs to exist only by then. m_dataSources stays
    // null until this line, which is why usesClientData checks it.
    m_dataSources = new TDataSourceSwitch(
        cbxeClientList, this, {[this] { closeChildren(); }, [this] { m_background->resume(); }});
}

void TfrmMain::buildButtonBar()
{
    // The break starts a new row, so the button bar lies under the menu and data-source bands
    // instead of beside them.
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

    // A drop-down places menu entries or rows of its own.
    struct Button
    {
        // Used both for the action's object name (with "Action" appended) and for the tool
        // button's.
        const char *name;
        const char *caption;
        // Text that tileIcon draws on the tile in the given colour; the button has no icon file.
        const char *glyph;
        QColor color;
        // What a click on the button itself runs; with a drop-down this is still the default, e.g.
        // New runs the new-activity command and Marketing the email page.
        MenuCommand command;
        // Object name of the drop-down menu; null means the button has no drop-down and rows is
        // ignored.
        const char *dropDown = nullptr;
        QList<MenuRow> rows = {};
        // When true, a separator comes before the button: this holds for New, Dial-up and Print.
        bool separatorBefore = false;
    };
    // Only New, Find and Marketing have drop-downs. New and Find reuse menu items by name;
    // Marketing builds three items of its own with the same pages as the Tools menu.
    const Button buttons[] = {
        {"tbnReturn", "返回", "←", Grey, own(&TfrmMain::closeActiveChild)},
        {"tbnNew",
         "新建",
         "新",
         Green,
         newRecord(Commands::NewActivity),
         "pmuNew",
         {MenuShared("miFileNewAction"), MenuSeparator(), MenuShared("miFileNewCustomer"),
          MenuShared("miFileNewRelatedMan"), MenuSeparator(), MenuShared("miFileNewProject"),
          MenuShared("miFileNewContract")},
         true},
        {"tbnFind",
         "查找",
         "查",
         Blue,
         find(Commands::ActionList, SearchTab::Action),
         "pmuFind",
         {MenuShared("miFindAction"), MenuSeparator(), MenuShared("miFindCustomer"),
          MenuShared("miFindRelatedMan"), MenuSeparator(), MenuShared("miFindProject"),
          MenuShared("miFindContract")}},
        {"tbnSave", "保存", "存", Teal, own(&TfrmMain::tbnSaveClick)},
        {"tbnRasCall", "拨号", "拨", Purple, RunCommand(Commands::RasCall), nullptr, {}, true},
        {"tbnCalculator", "计算器", "算", Grey, own(&TfrmMain::calculator)},
        {"tbnMarketing",
         "营销工具",
         "营",
         Orange,
         communicationTools(0),
         "pmuMarketing",
         {MenuItem("pmiMarketingEmail", "发送邮件(&S)", "", communicationTools(0)),
          MenuItem("pmiMarketingFax", "发送传真(&F)", "", communicationTools(2)),
          MenuItem("pmiMarketingShortMessage", "发送手机短消息(&M)", "", communicationTools(1))}},
        {"tbnPrint", "打印", "印", Blue, own(&TfrmMain::miFilePrintClick), nullptr, {}, true},
        {"tbnHelp", "帮助", "？", Red, own(&TfrmMain::helpContents)},
    };
    // For "tbnNew", for example, this adds a separator, an action "tbnNewAction" and a tool button
    // "tbnNew" whose menu "pmuNew" holds the shared New items.
    for (const Button &button : buttons) {
        if (button.separatorBefore)
            tbrMain->addSeparator();
        const QString name = QString::fromUtf8(button.name);
        // Parented to the window, so the action lives as long as the window and not just the
        // toolbar.
        auto *action = new QAction(QString::fromUtf8(button.caption), this);
        action->setObjectName(name + QStringLiteral("Action"));
        action->setIcon(tileIcon(QString::fromUtf8(button.glyph), button.color));
        SetMenuCommand(action, button.command);
        tbrMain->addAction(action);
        // The toolbar makes the widget for the action; a widget that is not a QToolButton cannot
        // take a name or a menu, so the button is left as the toolbar made it.
        auto *tool = qobject_cast<QToolButton *>(tbrMain->widgetForAction(action));
        if (!tool)
            continue;
        tool->setObjectName(name);
        if (!button.dropDown)
            continue;
        auto *menu = new QMenu(this);
        menu->setObjectName(QString::fromUtf8(button.dropDown));
        AddMenuRows(menu, button.rows, this);
        tool->setMenu(menu);
        // With this mode a click on the button's main part runs its command, and only the arrow
        // opens the drop-down.
        tool->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// Builds the three outlook bar pages. Each item's command is stored under the item's name, and a
// click reaches outlookItemClicked with that name, which runs the stored command; a name with no
// entry does nothing.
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
        MainCommand<int> command;
    };
    const Item dayWork[] = {
        {"itmCalendar", "日历", "历", Red, Commands::Calendar},
        {"itmAction", "活动", "活", Orange, Commands::ActionList},
        {"itmCustomer", "客户", "客", Blue, Commands::CustomerList},
        {"itmRelatedMan", "联系人", "联", Green, Commands::CorrManList},
        {"itmProject", "项目", "项", Purple, Commands::ProjectList},
        {"itmContract", "合同", "合", Teal, Commands::ContractList},
        {"itmProduct", "产品", "产", Grey, Commands::ProductList},
    };
    const Item personal[] = {
        {"itmNoteBook", "密码薄", "密", Purple, Commands::NoteBook},
        {"itmCheck", "个人理财", "财", Orange, Commands::Check},
        {"itmWebURL", "常用网址", "网", Blue, Commands::WebURL},
        {"itmCommonTools", "常用软件", "软", Green, Commands::CommonTools},
    };
    const Item common[] = {
        {"itmPostalCode", "邮编/区号", "邮", Green, Commands::PostalCode},
        {"itmFly", "航班时刻表", "航", Blue, Commands::Fly},
        {"itmRail", "火车时刻表", "车", Red, Commands::Rail},
        {"itmMobile", "手机号码地区", "机", Teal, Commands::Mobile},
    };
    // The items parameter is generic so that one lambda takes the arrays of different lengths:
    // seven daily-business items and four in each of the other pages.
    auto fill = [this](const QString &pageName, const QString &caption, const auto &items) {
        // The page index returned here is what addItem needs to place the items on this page.
        const int page = fcOutlookBar1->addPage(pageName, caption);
        for (const Item &item : items) {
            const QString name = QString::fromUtf8(item.name);
            QToolButton *button =
                fcOutlookBar1->addItem(page, name, QString::fromUtf8(item.caption),
                                       tileIcon(QString::fromUtf8(item.glyph), item.color));
            // Stores the command's name on the button, so the command an item runs can be read
            // from the button itself.
            button->setProperty(MainCommandProperty, QByteArray(item.command.name));
            // Keyed by item name alone, across all pages: QHash::insert replaces an earlier entry,
            // so a name repeated on another page would take over the first item's command.
            m_outlookCommands.insert(name, RunCommand(item.command, 0));
        }
    };
    // "itmDayWork" is also the page name the constructor makes active after the splitter is built.
    fill(QStringLiteral("itmDayWork"), QStringLiteral("日常商务"), dayWork);
    fill(QStringLiteral("itmPersonalInfo"), QStringLiteral("个人资讯"), personal);
    fill(QStringLiteral("itmCommonInfo"), QStringLiteral("常用资讯"), common);
    connect(fcOutlookBar1, &OutlookBar::itemClicked, this, &TfrmMain::outlookItemClicked);
}

// Builds the tray menu. Unless setCoolBarMenu gave another menu, the constructor uses this same
// menu for right-clicks on the top bands.
void TfrmMain::buildTrayMenu()
{
    pmuIconInTaskBar = new QMenu(this);
    pmuIconInTaskBar->setObjectName(QStringLiteral("pmuIconInTaskBar"));
    // Each quick entry calls quickActivity with its activity kind and does not show a hidden main
    // window first.
    const auto quick = [this](int kind) {
        return OwnCommand([this, kind] { quickActivity(kind); });
    };
    // The New and Find entries go through newRecord and find, so choosing one from the tray while
    // the window is hidden shows it first; the Send entries reuse the email, short-message and fax
    // pages of the Tools menu.
    const QList<MenuRow> rows = {
        MenuItem("pmiNotebook", "记事(&N)", "", quick(aekNotebook)),
        MenuItem("pmiNewTask", "新建任务(&T)", "", quick(aekTask)),
        MenuItem("pmiNewReminder", "新建提醒(&W)", "", quick(aekReminder)),
        MenuSeparator(),
        MenuSubmenu("pmiNew", "新建(&E)"),
        MenuItem("pmiNewAction", "活动", "", newRecord(Commands::NewActivity)),
        MenuItem("pmiNewCustomer", "客户", "", newRecord(Commands::NewCustomer)),
        MenuItem("pmiNewRelatedMan", "联系人", "", newRecord(Commands::NewCorrMan)),
        MenuItem("pmiNewProject", "项目", "", newRecord(Commands::NewProject)),
        MenuItem("pmiNewContract", "合同", "", newRecord(Commands::NewContract)),
        MenuEnd(),
        MenuSubmenu("pmiSend", "发送(&S)"),
        MenuItem("pmiSendEmail", "发送邮件", "", communicationTools(0)),
        MenuItem("pmiSendFax", "发送传真", "", communicationTools(2)),
        MenuItem("pmiSendShortMessage", "发送手机短消息", "", communicationTools(1)),
        MenuEnd(),
        MenuSubmenu("pmiFind", "查找(&F)"),
        MenuItem("pmiFindAction", "活动", "", find(Commands::ActionList, SearchTab::Action)),
        MenuItem("pmiFindCustomer", "客户", "", find(Commands::CustomerList, SearchTab::Customer)),
        MenuItem("pmiFindRelatedMan", "联系人", "",
                 find(Commands::CorrManList, SearchTab::CorrMan)),
        MenuItem("pmiFindProject", "项目", "", find(Commands::ProjectList, SearchTab::Project)),
        MenuItem("pmiFindContract", "合同", "", find(Commands::ContractList, SearchTab::Contract)),
        MenuEnd(),
        MenuSeparator(),
        MenuItem("pmiSlideIn", "启动悬挂窗口(&S)", "",
                 RunCommand(Commands::SuspendedWindowSlideIn)),
        MenuItem("pmiSlideOut", "隐藏悬挂窗口(&H)", "",
                 RunCommand(Commands::SuspendedWindowSlideOut)),
        MenuItem("pmiReloadLists", "重置悬挂窗口(&R)", "",
                 RunCommand(Commands::SuspendedWindowReload)),
        MenuSeparator(),
        MenuItem("pmiOptions", "设置(&O)", "", RunCommand(Commands::SystemOption, opEmail)),
        MenuSeparator(),
        MenuItem("pmiOpen", "打开(&O)", "", own(&TfrmMain::ShowMainWindow)),
        MenuItem("pmiHide", "隐藏(&H)", "", OwnCommand([this] { close(); })),
        MenuSeparator(),
        MenuItem("pmiHelp", "帮助(&H)", "", own(&TfrmMain::helpContents)),
        MenuItem("pmiAbout", "关于(&A)", "", RunCommand(Commands::About)),
        MenuSeparator(),
        MenuItem("pmiExit", "退出(&X)", "", own(&TfrmMain::Exit)),
        MenuSeparator(),
        MenuItem("pmiSupport", "技术支持(&S)", "", own(&TfrmMain::support)),
        MenuSeparator(),
        // Choosing it only closes the menu.
        MenuItem("pmiCloseMenu", "退出菜单(&C)", "", OwnCommand({})),
    };
    // Entries here differ from the menu bar's: Hide calls close(), so closeEvent first closes the
    // children, and the window stays if an editor keeps one open; otherwise a visible window hides
    // into the tray. Exit goes through Exit, which asks before ending the run.
    AddMenuRows(pmuIconInTaskBar, rows, this);
}
