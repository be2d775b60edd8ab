#include "app/MainWindow.h"

#include "app/BackgroundWork.h"
#include "app/DataSourceSwitch.h"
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

    // The data and the background work before the bars that use them.
    m_background = new TBackgroundWork(this, [this] { return usesClientData(); });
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
    buildTrayMenu();
    if (!m_coolBarMenu)
        m_coolBarMenu = pmuIconInTaskBar;
    tmrAutohide = new QTimer(this);
    tmrAutohide->setObjectName(QStringLiteral("tmrAutohide"));
    tmrAutohide->setInterval(1000);
    connect(tmrAutohide, &QTimer::timeout, this, &TfrmMain::tmrAutohideTimer);
    connect(qApp, &QCoreApplication::aboutToQuit, tmrAutohide, &QTimer::stop);
    // A request to end the run closes every window first: this one then closes.
    qApp->installEventFilter(this);
    // A desktop logout ends the run in order, unasked.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        m_exiting = true;
        StopBackgroundWork();
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    MainCommands::setHandler(Commands::CreateTrayIcon, [this](int) { CreateTrayIcon(); });
    MainCommands::setHandler(Commands::CreateShortcut, [](int folder) { CreateShortcut(folder); });

    if (Settings.AHShowIcon)
        CreateTrayIcon();
}

TfrmMain::~TfrmMain()
{
    StopBackgroundWork();
    MainCommands::setHandler(Commands::CreateTrayIcon, {});
    MainCommands::setHandler(Commands::CreateShortcut, {});
    if (frmMain == this)
        SetStatusTextWriter({});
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
    TDataSourceSwitch::setClientListLoader(std::move(loader));
}

void TfrmMain::setLoginRunner(LoginRunner runner)
{
    m_dataSources->setLoginRunner(std::move(runner));
}

void TfrmMain::setFileChooser(FileChooser chooser)
{
    m_dataSources->setFileChooser(std::move(chooser));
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
    m_dataSources->refill(selected);
    if (!m_shownOnce)
        m_dataSources->select(0);
    if (m_splashFinisher) {
        m_splashFinisher(-1);
        m_splashFinisher = {};
    }
    if (!m_shownOnce)
        tmrAutohide->setInterval(AutohideAfterShowingMilliseconds);
    m_shownOnce = true;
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

void TfrmMain::outlookItemClicked(const QString &name)
{
    const auto found = m_outlookCommands.constFind(name);
    if (found != m_outlookCommands.constEnd() && found->run)
        found->run();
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

void TfrmMain::miFileDataRestoreClick()
{
    m_dataSources->backup();
}

void TfrmMain::miFileDataBackupClick()
{
    m_dataSources->restore();
}

void TfrmMain::miFileUpgradeClick()
{
    if (!MainCommands::hasHandler(Commands::Upgrade))
        return;
    // No check pass or drain may start while the data is replaced.
    tmrAutorefresh->stop();
    StopBackgroundWork();
    hide();
    MainCommands::run(Commands::Upgrade);
    // The upgrade replaced the data under every window: the run ends whatever its outcome.
    QCoreApplication::quit();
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
    // Another child made active takes the text away, also while its writer stays
    // open (a lookup writes its count once, not on each activation). No child
    // active (the focus went to a dialog) keeps it while its writer is open; a
    // closing child has left the area's list by then.
    const bool ownerOpen = m_statusOwner && m_statusOwner->isVisible() &&
                           m_mdiArea->subWindowList().contains(m_statusOwner.data());
    if (!m_statusOwned || m_statusOwner == active || (!active && ownerOpen))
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

int TfrmMain::dataSourceInUse() const
{
    return m_dataSources->inUse();
}

bool TfrmMain::usesClientData() const
{
    return m_dataSources && m_dataSources->usesClientData();
}

void TfrmMain::ReopenOwnData()
{
    m_dataSources->reopenOwnData();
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

void TfrmMain::closeActiveChild()
{
    if (QMdiSubWindow *child = m_mdiArea->activeSubWindow())
        child->close();
}

void TfrmMain::support()
{
    Shell::openAddress(QUrl(SupportWebAddress));
}
