/*
 * Shows one month as a weekday header over a grid of day cells, a collapsible bar, and the list of
 * one day's activities. ShowMonth gives each cell its date and look, then fillCells loads the
 * whole month into a hidden scratch list and hands each cell its rows by day. When the user moves
 * focus into a cell or list, that sets the selected date. New activities, the refresh and the
 * expanded day list all use that date. m_activeList names the list the commands act on, and
 * m_changingLists makes selection changes during bulk list edits leave that choice alone. Drags
 * carry m_dragKey, the source place and the IDs; a drop is applied later by a queued call, and the
 * rows move on screen only after the stored update succeeds.
 */
#include "activities/MyCalendar.h"

#include "activities/ActionCommands.h"
#include "activities/ActionProperty.h"
#include "activities/CalendarCell.h"
#include "activities/CalendarListView.h"

#include "common/CommonHelpers.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"

#include "platform/ChineseDate.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "common/Print.h"
#include "common/RecordInfoTips.h"
#include "common/RecordWindowHost.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// HeaderHeight is the pixel height of the weekday row and also the top offset of the first cell
// row; DayListHeight is the fixed height of lvwDay.
constexpr int HeaderHeight = 20;
constexpr int DayListHeight = 70;
// The date column of the lists.
constexpr int DateColumn = 7;

// Indexed by grid column, Sunday first; the constructor creates the header labels in this order.
const char *const WeekDays[] = {"星期日", "星期一", "星期二", "星期三",
                                "星期四", "星期五", "星期六"};

// One data type per list column, in the order of the eight headings set in setUpList: the time
// first, six strings, and the date last at index 7 (DateColumn).
TDataTypes calendarListFormats()
{
    return {dtTime, dtString, dtString, dtString, dtString, dtString, dtString, dtDate};
}

// The header row and the day cells, laid out as the window's size allows: a
// seventh of the width each, the height less the header in six rows.
class TCalendarGrid : public QWidget
{
public:
    using QWidget::QWidget;

    // Filled by the calendar's constructor in column order and slot order; resizeEvent only
    // positions them.
    QList<QLabel *> header;
    QList<TCalendarCell *> cells;

protected:
    // Example: at 700 by 440 pixels, each column is 100 wide and each row is (440 - 20) / 6 = 70
    // high. Integer division leaves any remainder unused at the right and bottom. qMax keeps a
    // window shorter than the header at zero-height rows rather than negative ones.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int columnWidth = width() / CalendarColumns;
        const int rowHeight = qMax(0, height() - HeaderHeight) / CalendarRows;
        for (int column = 0; column < header.size(); ++column)
            header.at(column)->setGeometry(column * columnWidth, 0, columnWidth, HeaderHeight);
        for (int index = 0; index < cells.size(); ++index) {
            // Cells are laid out row by row: with seven columns, index 9 lands in row 1, column 2.
            const int row = index / CalendarColumns;
            const int column = index % CalendarColumns;
            cells.at(index)->setGeometry(column * columnWidth, HeaderHeight + row * rowHeight,
                                         columnWidth, rowHeight);
        }
    }
};

} // namespace

TfrmMyCalendar *OpenMyCalendar()
{
    frmMyCalendar.getOrCreate();
    ShowRecordWindow(frmMyCalendar);
    return frmMyCalendar;
}

void RegisterCalendarCommands()
{
    // The command's integer argument is ignored.
    MainCommands::setHandler(Commands::Calendar, [](int) { OpenMyCalendar(); });
}

// Each window gets its own UUID as m_dragKey, so acceptsDrop refuses drags that started in any
// other calendar window. m_scratch stays hidden and only stages a month's rows.
TfrmMyCalendar::TfrmMyCalendar(QWidget *parent)
    : QWidget(parent)
    , lblTitle(new QLabel(this))
    , sbnDayList(new QToolButton(this))
    , lvwDay(new TCalendarListView(TCalendarDrag::DayList, this))
    , m_scratch(new TListView(this))
    , m_popup(new QMenu(this))
    , m_dragKey(QUuid::createUuid().toByteArray(QUuid::WithoutBraces))
{
    setObjectName(QStringLiteral("frmMyCalendar"));
    setWindowTitle(QStringLiteral("我的日历"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_scratch->hide();

    auto *topBar = new QWidget(this);
    topBar->setObjectName(QStringLiteral("pnlTop"));
    buildTopBar(topBar);

    auto *grid = new TCalendarGrid(this);
    grid->setObjectName(QStringLiteral("pnlGrid"));
    for (int column = 0; column < CalendarColumns; ++column) {
        auto *day = new QLabel(QString::fromUtf8(WeekDays[column]), grid);
        day->setObjectName(QStringLiteral("pnlWeek%1").arg(column));
        day->setAlignment(Qt::AlignCenter);
        day->setFrameShape(QFrame::Panel);
        grid->header.append(day);
    }
    // Slots are numbered from 1, matching cellAt's slot - 1 index. The event filter on each cell
    // lets a focus change on the cell itself reach eventFilter.
    for (int slot = 1; slot <= CalendarSlots; ++slot) {
        auto *cell = new TCalendarCell(slot, grid);
        cell->installEventFilter(this);
        setUpList(cell->list());
        connect(cell, &TCalendarCell::moreClicked, this, [this, cell] { moreClicked(cell); });
        m_cells.append(cell);
    }
    // The grid gets the same pointers in the same slot order, so the layout position follows the
    // slot number.
    grid->cells = m_cells;

    sbnDayList->setObjectName(QStringLiteral("sbnDayList"));
    sbnDayList->setFocusPolicy(Qt::NoFocus);
    sbnDayList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    sbnDayList->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(sbnDayList, &QToolButton::clicked, this, &TfrmMyCalendar::dayListBarClicked);

    lvwDay->setObjectName(QStringLiteral("lvwDay"));
    lvwDay->setFixedHeight(DayListHeight);
    setUpList(lvwDay);
    // The widths of the day list's eight columns, in heading order; the cell lists show only the
    // first two columns.
    const int widths[] = {60, 150, 80, 100, 100, 150, 80, 100};
    for (int column = 0; column < int(std::size(widths)); ++column)
        lvwDay->setColumnWidth(column, widths[column]);
    // The click is handed to ListColumnClick, and the list is then re-sorted with AlphaSort.
    connect(lvwDay, &TListView::columnClick, this, [this](int column) {
        ListColumnClick(lvwDay, column);
        lvwDay->AlphaSort();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(topBar);
    layout->addWidget(grid, 1);
    layout->addWidget(sbnDayList);
    layout->addWidget(lvwDay);

    // The commands must exist before ShowMonth and updateActions run, since updateActions uses
    // every acn pointer without a null check.
    buildCommands();
    // Until a cell is entered, the new activities and the refresh take today.
    m_selectedDate = Clock::today();
    // ShowMonth also collapses the day list, so the window opens with it hidden.
    ShowMonth(m_selectedDate);
    updateActions();
}

TfrmMyCalendar::~TfrmMyCalendar() = default;

void TfrmMyCalendar::buildTopBar(QWidget *bar)
{
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(4, 2, 4, 2);
    // Negative month counts step back; twelve months makes a year step.
    const auto addStep = [this, layout](const char *text, const char *hint, const char *name,
                                        int months) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(QString::fromUtf8(text));
        button->setToolTip(QString::fromUtf8(hint));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, months] { stepMonths(months); });
        layout->addWidget(button);
    };
    addStep("<<", "前一年", "sbnPrevYear", -12);
    addStep("<", "前一月", "sbnPrevMonth", -1);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    // The month title is drawn in bold red.
    QPalette red = lblTitle->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    lblTitle->setPalette(red);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    layout->addWidget(lblTitle, 1);
    addStep(">", "后一月", "sbnNextMonth", 1);
    addStep(">>", "后一年", "sbnNextYear", 12);
}

// Each command goes into the context menu in call order, so the order of calls in buildCommands is
// the order of the menu.
QAction *TfrmMyCalendar::newCommand(const QString &caption, const char *name)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    m_popup->addAction(action);
    return action;
}

void TfrmMyCalendar::buildCommands()
{
    acnNote = newCommand(QStringLiteral("记事"), "acnNote");
    acnNewTask = newCommand(QStringLiteral("新建任务"), "acnNewTask");
    acnNewReminder = newCommand(QStringLiteral("新建提醒"), "acnNewReminder");
    m_popup->addSeparator();
    acnDelete = newCommand(QStringLiteral("删除"), "acnDelete");
    acnFinish = newCommand(QStringLiteral("完成"), "acnFinish");
    // Its check mark is set by updateActions from the selected row's icon.
    acnFinish->setCheckable(true);
    acnPrint = newCommand(QStringLiteral("打印"), "acnPrint");
    acnEdit = newCommand(QStringLiteral("编辑"), "acnEdit");
    m_popup->addSeparator();
    acnExport = newCommand(QStringLiteral("导出"), "acnExport");
    acnImport = newCommand(QStringLiteral("导入"), "acnImport");

    connect(acnNote, &QAction::triggered, this, [this] { newAction(aekNotebook); });
    connect(acnNewTask, &QAction::triggered, this, [this] { newAction(aekTask); });
    connect(acnNewReminder, &QAction::triggered, this, [this] { newAction(aekReminder); });
    connect(acnDelete, &QAction::triggered, this, &TfrmMyCalendar::deleteActions);
    connect(acnFinish, &QAction::triggered, this, &TfrmMyCalendar::toggleFinished);
    connect(acnPrint, &QAction::triggered, this, &TfrmMyCalendar::printCard);
    connect(acnEdit, &QAction::triggered, this, &TfrmMyCalendar::editAction);
    // Export needs at least one selected row and passes the active list's IDs as action records.
    connect(acnExport, &QAction::triggered, this, [this] {
        if (m_activeList && m_activeList->selectedCount() >= 1)
            MainCommands::run(Commands::Export, {TRecordKind::Action, selectedIDs(m_activeList)});
    });
    // Import does nothing here.
}

// The one template of every list: columns, icons, tips, menu, events, dragging.
void TfrmMyCalendar::setUpList(TCalendarListView *list)
{
    // The heading order must match calendarListFormats and DateColumn, which is the eighth column.
    list->setColumns({QStringLiteral("时间"), QStringLiteral("活动主题"),
                      QStringLiteral("相关联系人"), QStringLiteral("相关客户"),
                      QStringLiteral("重要性"), QStringLiteral("活动内容"),
                      QStringLiteral("活动方式"), QStringLiteral("日期")});
    // The cell lists keep only the time and subject columns visible; the day list shows all eight.
    if (list->place() != TCalendarDrag::DayList) {
        for (int column = 2; column < list->columnCount(); ++column)
            list->setColumnHidden(column, true);
    }
    list->setSmallImages(ActionStateImages());
    list->setMultiSelect(true);
    InstallRecordInfoTips(list, TRelatedDataKind::Action);
    list->installEventFilter(this);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click makes that list active and updates the enabled commands before the menu
    // appears, so the commands act on the list that was clicked.
    connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint &pos) {
        m_activeList = list;
        updateActions();
        m_popup->popup(list->viewport()->mapToGlobal(pos));
    });
    connect(list, &TListView::doubleClicked, this, [this, list] {
        m_activeList = list;
        editAction();
    });
    connect(list, &TListView::itemSelectionChanged, this,
            [this, list] { listSelectionChanged(list); });
    // The list asks the window what a drag carries and whether a drop is allowed.
    list->dragOf = [this](TCalendarListView *source) { return dragOf(source); };
    list->acceptsDrop = [this](TCalendarListView *target, const TCalendarDrag &drag) {
        return acceptsDrop(target, drag);
    };
    // After the drag has ended: the move may ask or report, which a drop must not.
    connect(list, &TCalendarListView::dropped, this, [this, list](const TCalendarDrag &drag) {
        // The QPointer drops the call if the target list was destroyed before the queued call
        // runs; the drag itself is captured by value.
        QMetaObject::invokeMethod(
            this,
            [this, target = QPointer(list), drag] {
                if (target)
                    dropActions(target, drag);
            },
            Qt::QueuedConnection);
    });
}

// Slots run from 1 to the number of cells; anything else gives null.
TCalendarCell *TfrmMyCalendar::cellAt(int slot) const
{
    return slot >= 1 && slot <= m_cells.size() ? m_cells.at(slot - 1) : nullptr;
}

TCalendarCell *TfrmMyCalendar::cellOf(const QDate &date) const
{
    // The slot is the day's offset from the date in slot 1. For example, if slot 1 holds March 29
    // and the date is April 2, daysTo gives 4, so the slot is 5. Dates outside the grid give null.
    const qint64 slot = CalendarSlotDate(m_shownDate, 1).daysTo(date) + 1;
    return slot >= 1 && slot <= CalendarSlots ? cellAt(int(slot)) : nullptr;
}

TCalendarListView *TfrmMyCalendar::listAt(int place) const
{
    // A place is either the DayList constant or a cell's slot number.
    if (place == TCalendarDrag::DayList)
        return lvwDay;
    TCalendarCell *cell = cellAt(place);
    return cell ? cell->list() : nullptr;
}

bool TfrmMyCalendar::isDayListExpanded() const
{
    // isHidden reflects only an explicit hide, so this answers correctly even before the window is
    // shown.
    return !lvwDay->isHidden();
}

bool TfrmMyCalendar::printRecord(QPaintDevice *page)
{
    return PrintWindowImage(this, page);
}

// Invalid dates are ignored. While the scope lasts, m_changingLists is true, so clearing the lists
// does not move m_activeList or rewrite the status text. The selected date is left unchanged.
void TfrmMyCalendar::ShowMonth(const QDate &date)
{
    if (!date.isValid())
        return;
    const QScopedValueRollback changing(m_changingLists, true);
    m_shownDate = date;
    const QDate today = Clock::today();
    lblTitle->setText(CalendarMonthTitle(date, today));
    for (TCalendarCell *cell : std::as_const(m_cells)) {
        const QDate day = CalendarSlotDate(date, cell->slot());
        // Today's look takes precedence over the in-month look; days from the neighbouring months
        // are drawn out of month.
        TCalendarCell::Look look = TCalendarCell::Look::OutOfMonth;
        if (day == today)
            look = TCalendarCell::Look::Today;
        else if (day.month() == date.month() && day.year() == date.year())
            look = TCalendarCell::Look::InMonth;
        cell->showDay(day, CalendarCellCaption(day, ChineseDateLabel(day)), look);
        // Every More button is reset here; fillCells turns back on those whose day has extra rows.
        cell->setMoreShown(false);
        cell->list()->clear();
    }
    fillCells();
    // Showing a month always collapses the day list.
    setDayListExpanded(false);
    updateActions();
}

// The query spans the first to the last day of the shown month; for February 2024 that is February
// 1 to March 1 minus one day, which is February 29.
void TfrmMyCalendar::fillCells()
{
    const QDate first(m_shownDate.year(), m_shownDate.month(), 1);
    const BoundQuery month = CalendarActionQuery({first, first.addMonths(1).addDays(-1)});
    m_scratch->clear();
    // A failed fill is reported only at the end; any rows that were loaded are still handed to the
    // cells.
    const Result filled =
        FillListViewFromSQL(month.sql, m_scratch, calendarListFormats(), true, month.boundValues);
    // Each row's date is read once; the cells then take their rows by day.
    QList<int> rowDays;
    rowDays.reserve(m_scratch->itemCount());
    for (int row = 0; row < m_scratch->itemCount(); ++row)
        rowDays.append(CalendarRowDay(m_scratch->itemText(row, DateColumn)));
    // The result is indexed by the day's offset from the first of the month. Each entry lists that
    // day's scratch rows and whether there were more rows than the cell shows.
    const QList<TCalendarDayRows> days = CalendarMonthRows(rowDays, first.daysInMonth());

    QList<std::pair<int, TCalendarCell *>> moves;
    for (int day = 0; day < days.size(); ++day) {
        TCalendarCell *cell = cellOf(first.addDays(day));
        if (!cell)
            continue;
        cell->setMoreShown(days.at(day).more);
        for (const int row : days.at(day).rows)
            moves.append({row, cell});
    }
    // From the last row back: the rows still to move keep their numbers, and each
    // cell ends with its rows in query order.
    std::sort(moves.begin(), moves.end(),
              [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &[row, cell] : moves)
        MoveItemToTop(cell->list(), m_scratch, row);
    // This clears the rows no cell took.
    m_scratch->clear();
    if (!filled)
        ShowInfo(filled.error());
}

// The inner scope restores m_changingLists before updateActions runs. ResortList is applied to the
// freshly loaded rows.
void TfrmMyCalendar::fillDayList()
{
    {
        const QScopedValueRollback changing(m_changingLists, true);
        lvwDay->clear();
        const BoundQuery day = CalendarActionQuery({m_selectedDate, m_selectedDate});
        const Result filled =
            FillListViewFromSQL(day.sql, lvwDay, calendarListFormats(), true, day.boundValues);
        ResortList(lvwDay);
        if (!filled)
            ShowInfo(filled.error());
    }
    updateActions();
}

void TfrmMyCalendar::setDayListExpanded(bool expanded)
{
    lvwDay->setVisible(expanded);
    // The bar reads "<<" while the list is shown and ">>" while it is collapsed.
    sbnDayList->setText(expanded ? QStringLiteral("<< ") : QStringLiteral(">> "));
}

void TfrmMyCalendar::dayListBarClicked()
{
    setDayListExpanded(!isDayListExpanded());
    // An expanded list shows the selected date, whatever it held before.
    if (isDayListExpanded())
        fillDayList();
}

void TfrmMyCalendar::moreClicked(TCalendarCell *cell)
{
    // The click toggles the day list first. enterDate then fills it only if it is now expanded, so
    // a More click on an open list just closes it.
    setDayListExpanded(!isDayListExpanded());
    enterDate(cell->date());
}

// The event is always passed on to the base filter, so the cells and lists still receive their
// focus.
bool TfrmMyCalendar::eventFilter(QObject *watched, QEvent *event)
{
    // Entering is the user moving the focus there; focus the program gives back
    // (a dialog closed, the window or child activated) enters nothing.
    if (event->type() == QEvent::FocusIn) {
        switch (static_cast<QFocusEvent *>(event)->reason()) {
        case Qt::MouseFocusReason:
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
        case Qt::ShortcutFocusReason:
            entered(static_cast<QWidget *>(watched));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Entering a cell's list also selects that cell's date, while entering the day list keeps the
// current date. Focusing a bare cell selects its date but leaves the active list as it was.
void TfrmMyCalendar::entered(QWidget *widget)
{
    if (auto *list = qobject_cast<TCalendarListView *>(widget)) {
        m_activeList = list;
        if (list != lvwDay)
            enterDate(cellAt(list->place())->date());
        updateActions();
    } else if (auto *cell = qobject_cast<TCalendarCell *>(widget)) {
        enterDate(cell->date());
    }
}

// The window caption follows the selected date; the day list is reloaded only while it is
// expanded.
void TfrmMyCalendar::enterDate(const QDate &date)
{
    m_selectedDate = date;
    setWindowTitle(CalendarWindowCaption(date));
    if (isDayListExpanded())
        fillDayList();
}

// QDate::addMonths keeps the day where it can and clamps it to the end of shorter months, so
// January 31 plus one month gives the last day of February.
void TfrmMyCalendar::stepMonths(int months)
{
    ShowMonth(m_shownDate.addMonths(months));
}

// The activation watch is installed once, and only once the window has a parent. On activation it
// forgets the active list and jumps to today's month, while leaving the selected date as it was.
void TfrmMyCalendar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_watching && parentWidget()) {
        m_watching = true;
        WatchChildActivation(this, [this] {
            m_activeList = nullptr;
            ShowMonth(Clock::today());
        });
    }
}

// Bulk changes made inside a m_changingLists scope are ignored here.
void TfrmMyCalendar::listSelectionChanged(TCalendarListView *list)
{
    if (m_changingLists)
        return;
    m_activeList = list;
    updateActions();
    showActionStatus();
}

void TfrmMyCalendar::showActionStatus()
{
    if (m_activeList)
        ShowStatusText(ActionStatusText(m_activeList->selectedCount(), m_activeList->itemCount()));
}

void TfrmMyCalendar::updateActions()
{
    // Delete, print and export need at least one selected row; edit and finish need exactly one.
    const int selected = m_activeList ? m_activeList->selectedCount() : 0;
    for (QAction *action : {acnDelete, acnPrint, acnExport})
        action->setEnabled(selected >= 1);
    for (QAction *action : {acnEdit, acnFinish})
        action->setEnabled(selected == 1);
    // The row's icon tells; the command itself reads the stored state.
    acnFinish->setChecked(selected == 1 &&
                          m_activeList->itemImage(m_activeList->selectedRows().constFirst()) ==
                              asiFinished);
}

// Rows without an ID are skipped, and a null list gives an empty result.
QList<int> TfrmMyCalendar::selectedIDs(const TListView *list) const
{
    QList<int> ids;
    if (!list)
        return ids;
    for (const int row : list->selectedRows()) {
        if (const std::optional<int> id = list->itemID(row))
            ids.append(*id);
    }
    return ids;
}

void TfrmMyCalendar::removeIDs(TListView *list, const QList<int> &ids)
{
    if (!list)
        return;
    // Walking from the last row back means a deletion never shifts a row that has not been checked
    // yet.
    for (int row = list->itemCount() - 1; row >= 0; --row) {
        const std::optional<int> id = list->itemID(row);
        if (id && ids.contains(*id))
            list->deleteItem(row);
    }
}

void TfrmMyCalendar::newAction(TActionEntryKind kind)
{
    TActionPresets presets;
    presets.date = DateTimeText::combine(m_selectedDate);
    presets.kind = kind;
    // An ID of -1 opens the editor with the selected date and kind preset; after a save,
    // RefreshView redraws the selected date's month.
    OpenActionEditor(-1, presets, this, [this] { RefreshView(); });
}

void TfrmMyCalendar::editAction()
{
    if (!m_activeList || m_activeList->selectedCount() != 1)
        return;
    OpenActionEditor(selectedIDs(m_activeList).value(0, -1), {}, this, [this] { RefreshView(); });
}

void TfrmMyCalendar::deleteActions()
{
    // Deleting from the day list also removes the rows from the selected day's cell. Deleting from
    // a cell reaches the day list through enterDate, which reloads it when expanded.
    TCalendarListView *list = m_activeList;
    const QList<int> ids = selectedIDs(list);
    if (ids.isEmpty() || !AskAndDeleteActions(ids))
        return;
    {
        const QScopedValueRollback changing(m_changingLists, true);
        if (list == lvwDay) {
            if (TCalendarCell *cell = cellOf(m_selectedDate))
                removeIDs(cell->list(), ids);
        }
        if (list)
            removeIDs(list, ids);
    }
    enterDate(m_selectedDate);
    updateActions();
    showActionStatus();
}

void TfrmMyCalendar::toggleFinished()
{
    TCalendarListView *list = m_activeList;
    // The click has flipped the check already; the rows decide.
    updateActions();
    if (!list || list->selectedCount() != 1)
        return;
    const int id = selectedIDs(list).value(0, -1);
    // The stored finished state is passed along, and an Unchanged outcome leaves every row
    // untouched.
    const TFinishOutcome outcome = ToggleActionFinished(id, IsActionFinished(id));
    if (outcome == TFinishOutcome::Unchanged)
        return;
    // Only the icon is updated, from the stored state; a FinishedNext outcome then opens the
    // follow-up editor.
    const int row = FindItemIndexByID(id, list);
    const std::optional<TActionStateImage> state = LoadActionState(id);
    if (row >= 0 && state) {
        TListItem item = list->item(row);
        item.imageIndex = *state;
        list->setItem(row, item);
    }
    updateActions();
    if (outcome == TFinishOutcome::FinishedNext)
        OpenFollowUpAction(
            id, [this] { RefreshView(); }, this);
}

void TfrmMyCalendar::printCard()
{
    if (!m_activeList || m_activeList->selectedCount() != 1)
        return;
    TfrmPrint *print = PrintWindow();
    // The print window receives the single selected row's ID and the action record kind.
    print->RecordID = selectedIDs(m_activeList).value(0, -1);
    print->RecordKind = TRecordKind::Action;
    print->Show();
}

void TfrmMyCalendar::RefreshView()
{
    // This shows the selected date's month, which can differ from the shown month: after stepping
    // months without entering a cell, a refresh returns to the selected date.
    ShowMonth(m_selectedDate);
}

std::optional<TCalendarDrag> TfrmMyCalendar::dragOf(TCalendarListView *list) const
{
    const QList<int> ids = selectedIDs(list);
    if (ids.isEmpty())
        return std::nullopt;
    // A drag carries the window's key, the list's place and every selected ID; with no IDs there
    // is no drag.
    return TCalendarDrag{m_dragKey, list->place(), ids};
}

bool TfrmMyCalendar::acceptsDrop(TCalendarListView *target, const TCalendarDrag &drag) const
{
    // A drag is refused if it came from another window, carries no IDs, or names a source place
    // that is not here. The target must be a cell, so the day list is never a target, and it must
    // differ from the source. A drag from the day list onto the selected day's own cell is also
    // refused, since its rows already carry that day.
    if (drag.calendar != m_dragKey || drag.ids.isEmpty() || !listAt(drag.source))
        return false;
    const TCalendarCell *cell = cellAt(target->place());
    if (!cell || target->place() == drag.source)
        return false;
    return !(drag.source == TCalendarDrag::DayList && cell->date() == m_selectedDate);
}

void TfrmMyCalendar::dropActions(TCalendarListView *target, const TCalendarDrag &drag)
{
    // The check runs again because the queued call runs after the drag, when the lists may have
    // changed.
    if (!acceptsDrop(target, drag))
        return;
    TCalendarListView *source = listAt(drag.source);
    TCalendarCell *cell = cellAt(target->place());
    const QDate day = cell->date();
    // Only what is stored moves on screen: a failed update leaves every row.
    if (const Result moved = MoveActionsToDay(drag.ids, day); !moved) {
        ShowInfo(moved.error());
        return;
    }
    {
        const QScopedValueRollback changing(m_changingLists, true);
        const QString dateText = CalendarRowDateText(day);
        for (const int id : drag.ids) {
            const int row = FindItemIndexByID(id, source);
            if (row < 0)
                continue;
            TListItem item = source->item(row);
            // subItems hold the columns after the first, so the date column is subItems[6]. The
            // padding makes sure that index exists.
            while (item.subItems.size() < DateColumn)
                item.subItems.append(QString());
            item.subItems[DateColumn - 1] = dateText;
            source->setItem(row, item);
        }
        // Rows dragged from the day list also leave the old day's cell.
        if (source == lvwDay) {
            if (TCalendarCell *old = cellOf(m_selectedDate))
                removeIDs(old->list(), drag.ids);
        }
        for (const int id : drag.ids) {
            // Each row is looked up again because MoveItemToTop takes it out of the source, which
            // shifts the remaining indices.
            const int row = FindItemIndexByID(id, source);
            if (row < 0)
                continue;
            if (const std::optional<TActionStateImage> state = LoadActionState(id)) {
                TListItem item = source->item(row);
                item.imageIndex = *state;
                source->setItem(row, item);
            }
            MoveItemToTop(target, source, row);
            // A cell holds at most CalendarCellRows rows. On overflow the bottom row is dropped,
            // More is shown, and the IDs not yet moved stay in the source with their new date
            // text.
            if (target->itemCount() > CalendarCellRows) {
                target->deleteItem(CalendarCellRows);
                cell->setMoreShown(true);
                break;
            }
        }
    }
    // This reloads the day list when it is expanded, so it matches the stored move.
    enterDate(m_selectedDate);
    updateActions();
}
