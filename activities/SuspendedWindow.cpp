/*
 * A frameless, always-on-top side panel that waits just past the right edge of the primary
 * screen's work area and slides in when an edge message arrives. It lists tasks and notebook
 * entries around a chosen day, plus reminder rows added as reminders fire. Other code reaches it
 * through Post/SendPanelMessage, which wrap message numbers in events that event() turns into
 * sliding, list reloads, new reminder rows or a settings reload. Sliding is a small state machine
 * in m_phase, driven by one timer: a wait, then fixed-size steps in or out, with the pinned flag
 * blocking slide-out. The list actions work on m_activeList, the list last clicked or selected,
 * and updateActions keeps their enabled and checked states in step with its selection.
 */
#include "activities/SuspendedWindow.h"

#include "activities/ActionCommands.h"
#include "activities/ActionListQueries.h"
#include "activities/ActionProperty.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/Print.h"
#include "common/RecordInfoTips.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SystemSettings.h"
#include "platform/Clock.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QAction *newAction(QObject *parent, const QString &text, const char *name)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QRect workArea()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen, an 800×600 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}
} // namespace

void PostPanelMessage(int message, qint64 wParam, qint64 lParam)
{
    // Posting queues the event for the event loop, which takes ownership of it. Nothing is sent
    // before the panel exists.
    if (frmSuspendedWindow)
        QCoreApplication::postEvent(frmSuspendedWindow,
                                    new TPanelMessageEvent(message, wParam, lParam));
}

void SendPanelMessage(int message, qint64 wParam, qint64 lParam)
{
    if (!frmSuspendedWindow)
        return;
    // Sending handles the event before returning, which is why it can live on the stack.
    TPanelMessageEvent event(message, wParam, lParam);
    QCoreApplication::sendEvent(frmSuspendedWindow, &event);
}

TfrmSuspendedWindow::TfrmSuspendedWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSuspendedWindow"));
    setWindowTitle(QStringLiteral("悬挂窗口"));

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tlbPanel"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The toolbar actions control sliding; the ones below go into each list's context menu.
    acnLock = newAction(this, QStringLiteral("悬挂"), "acnLock");
    acnLock->setToolTip(QStringLiteral("锁定/解锁悬挂窗口"));
    acnDesktop = newAction(this, QStringLiteral("桌面悬挂"), "acnDesktop");
    acnDesktop->setToolTip(QStringLiteral("打开/关闭悬挂窗口"));
    acnDesktop->setCheckable(true);
    acnWindow = newAction(this, QStringLiteral("窗口悬挂"), "acnWindow");
    acnWindow->setToolTip(QStringLiteral("在其他程序前面打开/关闭悬挂窗口"));
    acnWindow->setCheckable(true);
    acnHide = newAction(this, QStringLiteral("隐藏"), "acnHide");
    acnHide->setToolTip(QStringLiteral("隐藏悬挂窗口"));
    toolbar->addActions({acnLock, acnDesktop, acnWindow, acnHide});

    acnNewTask = newAction(this, QStringLiteral("新建任务"), "acnNewTask");
    acnNewReminder = newAction(this, QStringLiteral("新建提醒"), "acnNewReminder");
    acnNote = newAction(this, QStringLiteral("记事"), "acnNote");
    acnEdit = newAction(this, QStringLiteral("编辑"), "acnEdit");
    acnFinish = newAction(this, QStringLiteral("设为完成"), "acnFinish");
    acnFinish->setCheckable(true);
    acnDelete = newAction(this, QStringLiteral("删除"), "acnDelete");
    acnPrint = newAction(this, QStringLiteral("打印"), "acnPrint");
    acnShowMain = newAction(this, QStringLiteral("打开主窗口"), "acnShowMain");
    acnHideMain = newAction(this, QStringLiteral("隐藏主窗口"), "acnHideMain");
    acnCreateIcon = newAction(this, QStringLiteral("创建状态栏图标"), "acnCreateIcon");

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    // taskBlock sets the label and list through its reference parameters, so lblTask, lvwTask and
    // the others are valid only after these calls.
    m_taskBlock = taskBlock(lblTask, lvwTask, QStringLiteral("Task"), true);
    m_noteBlock = taskBlock(lblNote, lvwNote, QStringLiteral("Note"), true);
    QWidget *reminderBlock = taskBlock(lblReminder, lvwReminder, QStringLiteral("Reminder"), false);
    layout->addWidget(m_taskBlock);
    layout->addWidget(m_noteBlock);
    layout->addWidget(reminderBlock, 1);
    lblTask->setText(QStringLiteral("最近的任务（昨、今、明天）"));
    lblNote->setText(QStringLiteral("我的记事本"));
    lblReminder->setText(QStringLiteral("最近的提醒"));

    lvwTask->setColumns({QStringLiteral("日期"), QStringLiteral("时间"), QStringLiteral("主题")});
    lvwTask->setColumnWidth(0, 83);
    lvwTask->setColumnWidth(1, 47);
    lvwNote->setColumns({QStringLiteral("日期"), QStringLiteral("主题")});
    lvwNote->setColumnWidth(0, 83);
    lvwReminder->setColumns({QStringLiteral("提醒")});
    // Each list gets the activity state icons and record tips for activities.
    for (TListView *list : {lvwTask, lvwNote, lvwReminder}) {
        list->setSmallImages(ActionStateImages());
        InstallRecordInfoTips(list, TRelatedDataKind::Action);
    }

    tmrSlide = new QTimer(this);
    tmrClock = new QTimer(this);
    // The reminder title shows the current time, so it is refreshed once a second.
    tmrClock->setInterval(1000);
    connect(tmrSlide, &QTimer::timeout, this, &TfrmSuspendedWindow::slideTick);
    connect(tmrClock, &QTimer::timeout, this,
            [this] { lblReminder->setText(PanelReminderTitle(Clock::now())); });
    tmrClock->start();

    connect(acnLock, &QAction::triggered, this, [this] {
        // While pinned, SlideOut returns at once.
        m_pinned = !m_pinned;
        acnLock->setText(m_pinned ? QStringLiteral("固定") : QStringLiteral("悬挂"));
    });
    connect(acnHide, &QAction::triggered, this, [this] {
        // Hide unpins first, because SlideOut refuses while the panel is pinned.
        m_pinned = false;
        acnLock->setText(QStringLiteral("悬挂"));
        SlideOut();
    });
    connect(acnNewTask, &QAction::triggered, this, [this] { newEntry(aekTask); });
    connect(acnNewReminder, &QAction::triggered, this, [this] { newEntry(aekReminder); });
    connect(acnNote, &QAction::triggered, this, [this] { newEntry(aekNotebook); });
    connect(acnEdit, &QAction::triggered, this, [this] {
        editSelected();
        ReloadLists();
    });
    connect(acnFinish, &QAction::triggered, this, &TfrmSuspendedWindow::toggleFinished);
    connect(acnDelete, &QAction::triggered, this, &TfrmSuspendedWindow::deleteSelected);
    connect(acnPrint, &QAction::triggered, this, &TfrmSuspendedWindow::printSelected);
    connect(acnShowMain, &QAction::triggered, this, [this] {
        if (showMainWindow)
            showMainWindow();
    });
    connect(acnHideMain, &QAction::triggered, this, [this] {
        if (hideMainWindow)
            hideMainWindow();
    });
    // Tray-icon creation runs as a main command with no argument.
    connect(acnCreateIcon, &QAction::triggered, this,
            [] { MainCommands::run(Commands::CreateTrayIcon); });
    // The panel slides out when the user turns to another program.
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                // Any state other than active slides the panel out, unless it is pinned or already
                // hidden.
                if (state != Qt::ApplicationActive)
                    SlideOut();
            });

    // This must be set before ResetPanel, whose reload calls updateActions, which reads this
    // list's selection.
    m_activeList = lvwTask;
    ResetPanel();
    lblReminder->setText(PanelReminderTitle(Clock::now()));
}

TfrmSuspendedWindow::~TfrmSuspendedWindow() = default;

QWidget *TfrmSuspendedWindow::taskBlock(QLabel *&title, TListView *&list, const QString &name,
                                        bool withDays)
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("pnl") + name);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The day buttons go on a row of their own: the narrow panel has no room for
    // them beside the title.
    auto *head = new QHBoxLayout;
    head->addStretch(1);
    title = new QLabel(block);
    title->setObjectName(QStringLiteral("lbl") + name);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    list = new TListView(block);
    list->setObjectName(QStringLiteral("lvw") + name);
    list->setMultiSelect(true);
    list->header()->setVisible(false);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The panel filters each viewport's resizes so it can refit the last column.
    list->viewport()->installEventFilter(this);
    // The lambdas below capture this copy of the pointer by value.
    TListView *view = list;
    if (withDays) {
        const bool tasks = name == QLatin1String("Task");
        // The click handlers connected here run later, so they capture tasks and offset by value.
        const auto dayButton = [&](const QString &text, const char *suffix, int offset) {
            auto *button = new QToolButton(block);
            button->setObjectName(QStringLiteral("btn") + name + QLatin1String(suffix));
            button->setText(text);
            button->setAutoRaise(true);
            head->addWidget(button);
            connect(button, &QToolButton::clicked, this, [this, tasks, offset] {
                const QDate today = Clock::now().date();
                // Offset 0 always returns to today; ±1 moves one day from the day now shown, not
                // from today.
                if (tasks)
                    showTasks(offset == 0 ? today : m_taskDay.addDays(offset));
                else
                    showNotes(offset == 0 ? today : m_noteDay.addDays(offset));
            });
        };
        dayButton(QStringLiteral("前一日"), "Previous", -1);
        dayButton(QStringLiteral("今日"), "Today", 0);
        dayButton(QStringLiteral("后一日"), "Next", 1);
    }
    layout->addWidget(title);
    // The order is the title, then the row of day buttons, then the list.
    if (withDays)
        layout->addLayout(head);
    layout->addWidget(list, 1);

    // Each list gets its own menu, built from the shared actions.
    QMenu *menu = popupMenu(QStringLiteral("pmu") + name);
    connect(list, &TListView::customContextMenuRequested, this,
            [this, view, menu](const QPoint &at) {
                // The right-clicked list becomes active before the menu opens, so the menu's
                // actions use its selection.
                setActiveList(view);
                menu->popup(view->viewport()->mapToGlobal(at));
            });
    connect(list, &TListView::itemSelectionChanged, this, [this, view] { setActiveList(view); });
    connect(list, &TListView::doubleClicked, this, [this, view] {
        setActiveList(view);
        editSelected();
    });
    return block;
}

QMenu *TfrmSuspendedWindow::popupMenu(const QString &name)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(name);
    menu->addActions({acnNewTask, acnNewReminder, acnNote});
    menu->addSeparator();
    menu->addActions({acnEdit, acnFinish, acnDelete, acnPrint});
    menu->addSeparator();
    const auto command = [menu](QMenu *sub, const QString &text, MainCommand<int> which,
                                int argument) {
        // The entry is parented to the menu and runs the captured command with its argument when
        // chosen.
        sub->addAction(text, menu, [which, argument] { MainCommands::run(which, argument); });
    };
    QMenu *newMenu = menu->addMenu(QStringLiteral("新建(&N)"));
    command(newMenu, QStringLiteral("活动"), Commands::NewActivity, -1);
    command(newMenu, QStringLiteral("客户"), Commands::NewCustomer, 0);
    command(newMenu, QStringLiteral("联系人"), Commands::NewCorrMan, 0);
    command(newMenu, QStringLiteral("项目"), Commands::NewProject, 0);
    command(newMenu, QStringLiteral("合同"), Commands::NewContract, 0);
    QMenu *sendMenu = menu->addMenu(QStringLiteral("发送(&S)"));
    command(sendMenu, QStringLiteral("发送邮件(&S)..."), Commands::CommunicationTools, 0);
    command(sendMenu, QStringLiteral("发送传真(&F)..."), Commands::CommunicationTools, 2);
    command(sendMenu, QStringLiteral("发送手机短消息(&M)..."), Commands::CommunicationTools, 1);
    QMenu *findMenu = menu->addMenu(QStringLiteral("查找(&F)"));
    command(findMenu, QStringLiteral("活动(&A)"), Commands::ActionList, SearchTab::Action);
    command(findMenu, QStringLiteral("客户(&C)"), Commands::CustomerList, SearchTab::Customer);
    command(findMenu, QStringLiteral("联系人(&C)"), Commands::CorrManList, SearchTab::CorrMan);
    command(findMenu, QStringLiteral("项目(&P)"), Commands::ProjectList, SearchTab::Project);
    command(findMenu, QStringLiteral("合同(&O)"), Commands::ContractList, SearchTab::Contract);
    menu->addSeparator();
    menu->addActions({acnShowMain, acnHideMain, acnCreateIcon});
    return menu;
}

void TfrmSuspendedWindow::ResetPanel()
{
    // The window check needs autosuspend on and not limited to the desktop.
    acnDesktop->setChecked(Settings.AHAutosuspend);
    acnWindow->setChecked(Settings.AHAutosuspend && !Settings.AHAutosuspendOnlyOnDesktop);
    tmrSlide->stop();
    // The width is at least 1; the trigger zone is taken straight from the settings.
    m_geometry = PanelGeometry(workArea(), std::max(1, Settings.AHSuspendedWindowWidth),
                               Settings.AHAutosuspendPick);
    // A reset stops any slide under way and leaves the panel hidden at its off-screen position.
    m_phase = Hidden;
    setGeometry(m_geometry.hiddenLeft, m_geometry.top, m_geometry.width, m_geometry.height);
    // The task and note blocks take a third of the height each; the reminder block, with stretch
    // 1, takes the rest.
    m_taskBlock->setFixedHeight(m_geometry.height / 3);
    m_noteBlock->setFixedHeight(m_geometry.height / 3);
    // The reminder list is not cleared here, so fired reminders survive a settings reload.
    lvwTask->clear();
    lvwNote->clear();
    ReloadLists();
    // Column widths are refitted after the lists fill.
    fitLastColumns();
}

int TfrmSuspendedWindow::slideInterval() const
{
    // The wait before a slide-in is always PanelStartDelay, whatever the speed settings say.
    if (m_phase & Waiting)
        return PanelStartDelay;
    return PanelSlideInterval(m_phase & SlidingOut ? Settings.AHAutosuspendHide
                                                   : Settings.AHAutosuspendShow,
                              m_geometry, Settings.AHAutosuspendMove);
}

void TfrmSuspendedWindow::SlideIn()
{
    // A slide-out started from the shown state keeps the Shown flag, so requests during it are
    // ignored too.
    if (m_phase & (Shown | Waiting | SlidingIn))
        return;
    tmrSlide->stop();
    // Hidden stays set during the wait, so edge messages still see a hidden panel, and the Waiting
    // flag above stops them from starting a second slide-in.
    m_phase = Waiting | Hidden;
    tmrSlide->setInterval(slideInterval());
    tmrSlide->start();
    // The panel is shown at its off-screen position; the tick after the wait starts moving it in.
    show();
}

void TfrmSuspendedWindow::SlideOut()
{
    // Hidden is still set during the wait and the slide-in, so those run to the end before a
    // slide-out can start.
    if ((m_phase & Hidden) || m_pinned)
        return;
    tmrSlide->stop();
    // Shown is kept if it was set, which blocks SlideIn until the slide-out ends at Hidden.
    m_phase = SlidingOut | (m_phase & Shown);
    tmrSlide->setInterval(slideInterval());
    tmrSlide->start();
}

void TfrmSuspendedWindow::slideTick()
{
    // The step is at least 1 px, so a zero setting still moves the panel.
    const int step = std::max(1, Settings.AHAutosuspendMove);
    if (m_phase & Waiting) {
        tmrSlide->stop();
        // The wait lasts one tick; after it the interval switches to the slide-in speed.
        m_phase = SlidingIn | Hidden;
        tmrSlide->setInterval(slideInterval());
        tmrSlide->start();
    } else if (m_phase & SlidingIn) {
        // The last step snaps to shownLeft instead of overshooting, for example when 7 px remain
        // and the step is 20.
        if (x() - m_geometry.shownLeft < step) {
            move(m_geometry.shownLeft, m_geometry.top);
            tmrSlide->stop();
            m_phase = Shown;
            // The panel is raised and activated only once it is fully in.
            raise();
            activateWindow();
        } else {
            move(x() - step, m_geometry.top);
        }
    } else if (m_phase & SlidingOut) {
        if (m_geometry.hiddenLeft - x() < step) {
            move(m_geometry.hiddenLeft, m_geometry.top);
            tmrSlide->stop();
            m_phase = Hidden;
            // The window is hidden only after it reaches hiddenLeft.
            hide();
        } else {
            move(x() + step, m_geometry.top);
        }
    }
}

void TfrmSuspendedWindow::ReloadLists()
{
    const QDate today = Clock::now().date();
    // Both lists go back to today, whatever days they were showing.
    showTasks(today);
    showNotes(today);
}

void TfrmSuspendedWindow::showTasks(const QDate &day)
{
    m_taskDay = day;
    // The title compares the shown day with today to choose its label.
    lblTask->setText(PanelTaskTitle(day, Clock::now().date()));
    lvwTask->clear();
    const BoundQuery query = PanelTaskQuery(day);
    // The list was cleared first, so a failed query shows its error without leaving the previous
    // day's rows.
    if (const Result filled = FillListViewFromSQL(query.sql, lvwTask, {dtDate, dtTime, dtString},
                                                  true, query.boundValues);
        !filled)
        ShowErrorMessage(filled.error());
    // The refill changes the selection, so the actions are updated.
    updateActions();
}

void TfrmSuspendedWindow::showNotes(const QDate &day)
{
    m_noteDay = day;
    lblNote->setText(PanelNoteTitle(day, Clock::now().date()));
    lvwNote->clear();
    const BoundQuery query = PanelNoteQuery(day);
    const Result filled =
        FillListViewFromSQL(query.sql, lvwNote, {dtDate, dtString}, false, query.boundValues);
    // Every note row gets image 0, even after a partial fill; the error is shown only afterwards.
    for (int row = 0; row < lvwNote->itemCount(); ++row) {
        TListItem item = lvwNote->item(row);
        item.imageIndex = 0;
        lvwNote->setItem(row, item);
    }
    if (!filled)
        ShowErrorMessage(filled.error());
    updateActions();
}

void TfrmSuspendedWindow::addReminderRow(int id, bool autoexecuted)
{
    // IDs of zero or below are ignored.
    if (id <= 0)
        return;
    QStringList record;
    // A row that cannot be read is left out: the next reload of the list tries again.
    if (!LoadActionReminderFields(id, &record) || record.isEmpty())
        return;
    const QString subject = RecordList::value(record, QStringLiteral("Subject"));
    const QString doDate = RecordList::value(record, QStringLiteral("DoDate"));
    const QString doTime = RecordList::value(record, QStringLiteral("DoTime"));
    TListItem item;
    item.caption = autoexecuted ? AutoexecuteRowText(subject, doDate, doTime, Clock::now())
                                : ReminderRowText(subject, doDate, doTime);
    // Icon 1 marks an automatic execution and icon 2 a fired reminder.
    item.imageIndex = autoexecuted ? 1 : 2;
    item.id = id;
    // This is the only place that adds rows to this list; ReloadLists and ResetPanel never rebuild
    // it.
    lvwReminder->addItem(item);
}

void TfrmSuspendedWindow::dropReminderRows()
{
    // The active list may be this one, so the actions are updated too.
    lvwReminder->clear();
    updateActions();
}

bool TfrmSuspendedWindow::event(QEvent *event)
{
    const int type = int(event->type());
    switch (type) {
    case WM_SHOWPANELDESKTOP:
    case WM_SHOWPANELWINDOW: {
        const auto *message = static_cast<TPanelMessageEvent *>(event);
        // This is a snapshot of the current state; a panel that is waiting or sliding in still
        // counts as hidden.
        const TPanelTriggerState state{Settings.AHAutosuspend, acnDesktop->isChecked(),
                                       acnWindow->isChecked(), bool(m_phase & Hidden),
                                       m_geometry.triggerX};
        // The pointer's x is taken from the low 16 bits of lParam.
        if (PanelTriggers(type, int(message->wParam), int(message->lParam & 0xFFFF), state))
            SlideIn();
        // Edge messages are consumed whether or not they trigger.
        return true;
    }
    case WM_RELOADTASKS:
        ReloadLists();
        return true;
    case WM_REMINDERFIRED:
    case WM_AUTOEXECUTESTARTED:
        // The activity ID arrives in lParam.
        addReminderRow(int(static_cast<TPanelMessageEvent *>(event)->lParam),
                       type == WM_AUTOEXECUTESTARTED);
        return true;
    case WM_RELOADSETTINGS:
        // A failed settings load is reported, and the panel still resets with whatever Settings
        // now holds.
        if (const Result loaded = LoadSystemSettings(); !loaded)
            ShowErrorMessage(loaded.error());
        ResetPanel();
        return true;
    default:
        return QWidget::event(event);
    }
}

bool TfrmSuspendedWindow::eventFilter(QObject *watched, QEvent *event)
{
    // fitLastColumns touches all three lists, so resizes that arrive while the blocks are being
    // built, before lvwReminder exists, are skipped.
    if (event->type() == QEvent::Resize && lvwReminder)
        fitLastColumns();
    return QWidget::eventFilter(watched, event);
}

void TfrmSuspendedWindow::fitLastColumns()
{
    for (TListView *list : {lvwTask, lvwNote, lvwReminder}) {
        int used = 0;
        for (int column = 0; column < list->columnCount() - 1; ++column)
            used += list->columnWidth(column);
        // The last column fills the rest of the viewport minus 2 px, at least 10 px. A 250 px task
        // viewport with columns of 83 and 47 gives 118.
        list->setColumnWidth(list->columnCount() - 1,
                             std::max(10, list->viewport()->width() - used - 2));
    }
}

void TfrmSuspendedWindow::setActiveList(TListView *list)
{
    // Later actions and their enabled states follow this list's selection.
    m_activeList = list;
    updateActions();
}

QList<int> TfrmSuspendedWindow::selectedIDs() const
{
    QList<int> ids;
    for (const int row : m_activeList->selectedRows()) {
        // Rows without an ID are skipped.
        if (const auto id = m_activeList->itemID(row))
            ids.append(*id);
    }
    return ids;
}

int TfrmSuspendedWindow::selectedID() const
{
    const QList<int> ids = selectedIDs();
    // The result is -1 unless exactly one selected row has an ID.
    return ids.size() == 1 ? ids.constFirst() : -1;
}

void TfrmSuspendedWindow::updateActions()
{
    // Edit, finish and print need exactly one row; delete needs at least one.
    const int count = m_activeList->selectedCount();
    acnEdit->setEnabled(count == 1);
    acnFinish->setEnabled(count == 1);
    acnDelete->setEnabled(count > 0);
    acnPrint->setEnabled(count == 1);
    // The stored state decides, whichever list the row is in.
    const int id = count == 1 ? selectedID() : -1;
    // The check shows the stored state; a failed load counts as not finished.
    const bool finished = id > 0 && LoadActionState(id) == std::optional(asiFinished);
    acnFinish->setChecked(finished);
}

void TfrmSuspendedWindow::newEntry(int kind)
{
    TActionPresets presets;
    // The new entry is dated now, with the kind the menu item asked for.
    presets.date = Clock::now();
    presets.kind = TActionEntryKind(kind);
    OpenActionEditor(-1, presets);
}

void TfrmSuspendedWindow::editSelected()
{
    // Nothing opens without exactly one selected ID.
    if (const int id = selectedID(); id > 0)
        OpenActionEditor(id);
}

void TfrmSuspendedWindow::deleteSelected()
{
    const QList<int> ids = selectedIDs();
    // Nothing happens when nothing is selected or when AskAndDeleteActions returns false.
    if (ids.isEmpty() || !AskAndDeleteActions(ids))
        return;
    if (m_activeList == lvwReminder) {
        QList<int> rows = lvwReminder->selectedRows();
        // Rows are removed from the highest index down, so each removal leaves the indices still
        // to go unchanged.
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (const int row : rows)
            lvwReminder->deleteItem(row);
    }
    // The task and note lists reload; reminder rows were removed above because reloading does not
    // touch them.
    ReloadLists();
}

void TfrmSuspendedWindow::toggleFinished()
{
    const int id = selectedID();
    // A checkable action flips its check before triggered fires, so the inverse is the state
    // before the click. That state is put back until the outcome is known.
    const bool wasFinished = !acnFinish->isChecked();
    acnFinish->setChecked(wasFinished);
    // Without a single selection the restored check stays and nothing changes.
    if (id <= 0)
        return;
    const TFinishOutcome outcome = ToggleActionFinished(id, wasFinished);
    if (outcome == TFinishOutcome::Unchanged)
        return;
    // The action is checked unless the outcome is Reopened.
    acnFinish->setChecked(outcome != TFinishOutcome::Reopened);
    // A reminder row stays: its icon follows the row as stored now.
    if (m_activeList == lvwReminder) {
        const int row = FindItemIndexByID(id, lvwReminder);
        const std::optional<TActionStateImage> state = LoadActionState(id);
        if (row >= 0 && state) {
            TListItem item = lvwReminder->item(row);
            item.imageIndex = *state;
            lvwReminder->setItem(row, item);
        }
    }
    ReloadLists();
    // A FinishedNext outcome opens a follow-up, with a callback that reloads the lists.
    if (outcome == TFinishOutcome::FinishedNext)
        OpenFollowUpAction(
            id, [this] { ReloadLists(); }, this);
}

void TfrmSuspendedWindow::printSelected()
{
    // Printing needs exactly one selected ID.
    const int id = selectedID();
    if (id <= 0)
        return;
    // The shared print window is given the record's ID and kind before it is shown.
    TfrmPrint *print = PrintWindow();
    print->RecordID = id;
    print->RecordKind = TRecordKind::Action;
    print->Show();
}
