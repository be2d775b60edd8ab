// The main window's tray icon, hiding, timers and exit.
#include "app/AutoexecuteThread.h"
#include "app/LurendThread.h"
#include "app/MainWindow.h"
#include "app/Shortcut.h"

#include "activities/ActionCommands.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "data/DataModule.h"
#include "data/SharedTypes.h"
#include "data/SystemSettings.h"
#include "platform/Clock.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>

namespace {

constexpr int TrayIconID = 99;
constexpr int TrayTipBytes = 63;

} // namespace

QString TrayTipText(const QString &title)
{
    return GbkText::leftBytes(QStringLiteral("正在监控提醒和悬挂窗口\r\n") + title, TrayTipBytes);
}

QString ExitQuestionText(const QString &title)
{
    return QStringLiteral("即将退出“") + title +
           QStringLiteral("”，如果退出，则所有提醒功能都将不再发挥作用，确实要退出“") + title +
           QStringLiteral("”吗？");
}

namespace {

// The program's icon; without one the tray would hold nothing to click.
QIcon trayIconImage(const QIcon &windowIcon)
{
    if (!windowIcon.isNull())
        return windowIcon;
    const QString picture = ProgramFolder::file(QStringLiteral("Pictures/Telmar.png"));
    if (QFileInfo::exists(picture))
        return QIcon(picture);
    return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}

} // namespace

void TfrmMain::buildTrayMenu()
{
    pmuIconInTaskBar = new QMenu(this);
    pmuIconInTaskBar->setObjectName(QStringLiteral("pmuIconInTaskBar"));
    QMenu *menu = pmuIconInTaskBar;
    const auto item = [this](QMenu *menu, const char *name, const char *caption,
                             std::function<void()> run) {
        return addCommand(menu, QString::fromUtf8(name), QString::fromUtf8(caption), {},
                          std::move(run));
    };
    const auto command = [](const char *command, int argument = 0) {
        return [command, argument] { MainCommands::run(command, argument); };
    };
    item(menu, "pmiNotebook", "记事(&N)", [this] { quickActivity(aekNotebook); });
    item(menu, "pmiNewTask", "新建任务(&T)", [this] { quickActivity(aekTask); });
    item(menu, "pmiNewReminder", "新建提醒(&W)", [this] { quickActivity(aekReminder); });
    menu->addSeparator();
    QMenu *newMenu = addMenu(menu, QStringLiteral("pmiNew"), QStringLiteral("新建(&E)"));
    item(newMenu, "pmiNewAction", "活动", [this] { newRecord("NewActivity"); });
    item(newMenu, "pmiNewCustomer", "客户", [this] { newRecord("NewCustomer"); });
    item(newMenu, "pmiNewRelatedMan", "联系人", [this] { newRecord("NewCorrMan"); });
    item(newMenu, "pmiNewProject", "项目", [this] { newRecord("NewProject"); });
    item(newMenu, "pmiNewContract", "合同", [this] { newRecord("NewContract"); });
    QMenu *send = addMenu(menu, QStringLiteral("pmiSend"), QStringLiteral("发送(&S)"));
    item(send, "pmiSendEmail", "发送邮件", [this] { communicationTools(0); });
    item(send, "pmiSendFax", "发送传真", [this] { communicationTools(2); });
    item(send, "pmiSendShortMessage", "发送手机短消息", [this] { communicationTools(1); });
    QMenu *findMenu = addMenu(menu, QStringLiteral("pmiFind"), QStringLiteral("查找(&F)"));
    item(findMenu, "pmiFindAction", "活动", [this] { find("ActionList", 6); });
    item(findMenu, "pmiFindCustomer", "客户", [this] { find("CustomerList", 5); });
    item(findMenu, "pmiFindRelatedMan", "联系人", [this] { find("CorrManList", 4); });
    item(findMenu, "pmiFindProject", "项目", [this] { find("ProjectList", 5); });
    item(findMenu, "pmiFindContract", "合同", [this] { find("ContractList", 3); });
    menu->addSeparator();
    item(menu, "pmiSlideIn", "启动悬挂窗口(&S)", command("SuspendedWindowSlideIn"));
    item(menu, "pmiSlideOut", "隐藏悬挂窗口(&H)", command("SuspendedWindowSlideOut"));
    item(menu, "pmiReloadLists", "重置悬挂窗口(&R)", command("SuspendedWindowReload"));
    menu->addSeparator();
    item(menu, "pmiOptions", "设置(&O)", command("SystemOption", opEmail));
    menu->addSeparator();
    item(menu, "pmiOpen", "打开(&O)", [this] { ShowMainWindow(); });
    item(menu, "pmiHide", "隐藏(&H)", [this] { close(); });
    menu->addSeparator();
    item(menu, "pmiHelp", "帮助(&H)", [this] { helpContents(); });
    item(menu, "pmiAbout", "关于(&A)", [this] { about(); });
    menu->addSeparator();
    item(menu, "pmiExit", "退出(&X)", [this] { Exit(); });
    menu->addSeparator();
    item(menu, "pmiSupport", "技术支持(&S)", [this] { support(); });
    menu->addSeparator();
    item(menu, "pmiCloseMenu", "退出菜单(&C)", {});
}

void TfrmMain::CreateTrayIcon()
{
    // A failed tray call is silent; the next hide asks again.
    if (m_trayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_trayIconID = TrayIconID;
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->setIcon(trayIconImage(windowIcon()));
    m_trayIcon->setToolTip(TrayTipText(ApplicationTitle()));
    m_trayIcon->setContextMenu(pmuIconInTaskBar);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    MainCommands::run("SuspendedWindowSlideIn");
                else if (reason == QSystemTrayIcon::DoubleClick)
                    ShowMainWindow();
            });
    m_trayIcon->show();
}

void TfrmMain::ShowMainWindow()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::HideToTray()
{
    closeChildren();
    CreateTrayIcon();
    if (m_trayIcon && QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void TfrmMain::SetAutohidePending(bool pending)
{
    m_autohidePending = pending;
    if (pending)
        tmrAutohide->start();
    else
        tmrAutohide->stop();
}

void TfrmMain::tmrAutohideTimer()
{
    if (!m_shownOnce)
        return;
    tmrAutohide->stop();
    m_autohidePending = false;
    // Without a notification area the window stays: nothing hides out of reach.
    if (Settings.AHAutohide && QSystemTrayIcon::isSystemTrayAvailable())
        HideToTray();
}

void TfrmMain::tmrAutocheckTimer()
{
    // A client's reminders fire and its messages go out on that client only.
    if (LurendThreadCount >= 1 || usesClientData())
        return;
    stopLurendThread(); // the previous pass has ended: this frees it
    ++LurendThreadCount;
    const bool open = dmeDatabase && dmeDatabase->ADOConnection1().isOpen();
    m_lurendThread = std::make_unique<TLurendThread>(*m_lurendEffects, open, m_autoexecute.get());
    m_lurendThread->start(QThread::LowestPriority);
}

void TfrmMain::stopLurendThread()
{
    if (!m_lurendThread)
        return;
    m_lurendThread->requestInterruption();
    m_lurendThread->wait();
    m_lurendThread.reset();
}

void TfrmMain::StopBackgroundWork()
{
    tmrAutocheck->stop();
    tmrAutohide->stop();
    // The pass first: it may start a drain as it ends.
    stopLurendThread();
    if (m_autoexecute)
        m_autoexecute->stop();
}

void TfrmMain::resumeChecks()
{
    tmrAutocheck->start();
}

void TfrmMain::quickActivity(int kind)
{
    TActionPresets presets;
    presets.date = Clock::now();
    presets.kind = TActionEntryKind(kind);
    OpenActionEditor(-1, presets);
}

void TfrmMain::Exit()
{
    if (!AskYesNo(ExitQuestionText(ApplicationTitle()), QStringLiteral("确认")))
        return;
    m_exiting = true;
    StopBackgroundWork();
    tmrAutorefresh->stop();
    QCoreApplication::quit();
}
