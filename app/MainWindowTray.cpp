// The main window's tray icon, hiding, timers and exit.
#include "app/BackgroundWork.h"
#include "app/MainWindow.h"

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
    // Falls back in turn: first the window's icon, then Pictures/Telmar.png from the program
    // folder when that file exists, then the style's computer icon.
    if (!windowIcon.isNull())
        return windowIcon;
    const QString picture = ProgramFolder::file(QStringLiteral("Pictures/Telmar.png"));
    if (QFileInfo::exists(picture))
        return QIcon(picture);
    return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
}

} // namespace

void TfrmMain::CreateTrayIcon()
{
    // A failed tray call is silent; the next hide asks again.
    if (m_trayIcon || !QSystemTrayIcon::isSystemTrayAvailable())
        return;
    // A non-null m_trayIcon marks the icon as made, so later hides reuse it; it is parented to the
    // window and goes with it.
    m_trayIconID = TrayIconID;
    m_trayIcon = new QSystemTrayIcon(this);
    m_trayIcon->setObjectName(QStringLiteral("trayIcon"));
    m_trayIcon->setIcon(trayIconImage(windowIcon()));
    m_trayIcon->setToolTip(TrayTipText(ApplicationTitle()));
    // Qt shows this menu on a context click, so the handler below ignores that reason.
    m_trayIcon->setContextMenu(pmuIconInTaskBar);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A single click slides the suspended window in through the command table, a
                // double click restores this window, and other reasons do nothing.
                if (reason == QSystemTrayIcon::Trigger)
                    MainCommands::run(Commands::SuspendedWindowSlideIn);
                else if (reason == QSystemTrayIcon::DoubleClick)
                    ShowMainWindow();
            });
    m_trayIcon->show();
}

void TfrmMain::ShowMainWindow()
{
    // Only the minimised bit is cleared, so a maximised window comes back maximised after
    // showMinimized was used as the fallback.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TfrmMain::HideToTray()
{
    closeChildren();
    CreateTrayIcon();
    // When no tray icon could be made the window is only minimised rather than hidden, so it can
    // still be restored.
    if (m_trayIcon && QSystemTrayIcon::isSystemTrayAvailable())
        hide();
    else
        showMinimized();
}

void TfrmMain::SetAutohidePending(bool pending)
{
    // The flag and the timer are kept in step: pending means the timer runs.
    m_autohidePending = pending;
    if (pending)
        tmrAutohide->start();
    else
        tmrAutohide->stop();
}

void TfrmMain::tmrAutohideTimer()
{
    // Before the first show the timer is left running, so it ticks again until the window has been
    // shown.
    if (!m_shownOnce)
        return;
    // Stopped and cleared before hiding, so one pending request hides the window at most once.
    tmrAutohide->stop();
    m_autohidePending = false;
    // Without a notification area the window stays: nothing hides out of reach.
    if (Settings.AHAutohide && QSystemTrayIcon::isSystemTrayAvailable())
        HideToTray();
}

void TfrmMain::tmrAutocheckTimer()
{
    m_background->checkNow();
}

void TfrmMain::StopBackgroundWork()
{
    tmrAutohide->stop();
    m_background->stop();
}

TWindowLurendEffects &TfrmMain::lurendEffects()
{
    return m_background->effects();
}

TLurendThread *TfrmMain::lurendThread() const
{
    return m_background->lurendThread();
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
    // Answering no leaves the window, its timers and the background work as they were.
    if (!AskYesNo(ExitQuestionText(ApplicationTitle()), QStringLiteral("确认")))
        return;
    // The flag is set first, and the background work and refresh timer are stopped before quit, so
    // nothing new starts while the event loop ends.
    m_exiting = true;
    StopBackgroundWork();
    tmrAutorefresh->stop();
    QCoreApplication::quit();
}

void TfrmMain::fileExit()
{
    // Without a notification area closing only minimises: exit asks.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        close();
    else
        Exit();
}
