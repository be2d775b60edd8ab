/*
 * Holds the activity list window and the wiring of the main window's activity commands.
 * RegisterActionCommands installs handlers in MainCommands and ActionEditorOpener, so the main
 * window and other openers all reach the editor, the finish toggle and the list through the same
 * ActionCommands functions. TfrmAction extends TRecordListWindow: a tab picks a view mode for
 * ShowView, and RefreshView builds a filter in viewFilter and fills the list with the display
 * query. m_searchFilter keeps the last accepted search. m_customRange keeps the last custom time
 * range, and m_reuseCustomRange is raised only while RefreshAfterSave runs. m_selectedFinished
 * mirrors the stored finished state of the single selected row for the checkable finish command.
 */
#include "activities/Action.h"

#include "activities/ActionCommands.h"
#include "activities/ActionListColumns.h"
#include "activities/ActionProperty.h"
#include "activities/ActionSearch.h"
#include "activities/ActionSetTimeRange.h"

#include "common/ComboItems.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "common/RecordWindowHost.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>

namespace {}

TfrmAction *OpenActionList(int tab)
{
    // Creates the window only when frmAction holds none; frmAction then refers to it for the rest
    // of the function.
    frmAction.getOrCreate();
    ShowRecordWindow(frmAction);
    auto *tabs = frmAction->findChild<QTabBar *>(QStringLiteral("TabControl1"));
    {
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(tab);
    }
    frmAction->TabControl1Change();
    return frmAction;
}

void RegisterActionCommands()
{
    // The command's integer argument is the tab index of the view to show.
    MainCommands::setHandler(Commands::ActionList, [](int tab) { OpenActionList(tab); });
    // When the list is open, it is passed as the context and is refilled after the save, keeping
    // its custom time range. With no list open there is nothing to refresh, so no callback is
    // given.
    MainCommands::setHandler(Commands::NewActivity, [](int) {
        if (frmAction)
            OpenActionEditor(-1, {}, frmAction, [] { frmAction->RefreshAfterSave(); });
        else
            OpenActionEditor(-1);
    });
    // Used by other places that create activities: their links are copied into the presets of a
    // new activity (id -1).
    ActionEditorOpener::setNewActionOpener(
        [](const TActionLinks &links, QObject *context, ActionEditorOpener::OnSaved onSaved) {
            TActionPresets presets;
            presets.links = links;
            OpenActionEditor(-1, presets, context, std::move(onSaved));
        });
    ActionEditorOpener::setActionOpener(
        [](int id, QObject *context, ActionEditorOpener::OnSaved onSaved) {
            OpenActionEditor(id, {}, context, std::move(onSaved));
        });
    // The current state is read from storage rather than from any window, so the toggle works for
    // callers that hold no list.
    ActionEditorOpener::setFinishToggler(
        [](int id, QObject *context, ActionEditorOpener::OnSaved afterChange) {
            const TFinishOutcome outcome = ToggleActionFinished(id, IsActionFinished(id));
            // Unchanged covers both a cancelled result dialog and a failed write, so the caller
            // has nothing to refresh.
            if (outcome == TFinishOutcome::Unchanged)
                return;
            // The caller refreshes before any follow-up editor opens; the same callback then moves
            // into that editor, so it runs again after the follow-up is saved.
            if (afterChange)
                afterChange();
            if (outcome == TFinishOutcome::FinishedNext)
                OpenFollowUpAction(id, std::move(afterChange), context);
        });
}

TfrmAction::TfrmAction(QWidget *parent)
    : TRecordListWindow(TRelatedDataKind::Action, parent)
{
    setObjectName(QStringLiteral("frmAction"));
    setWindowTitle(QStringLiteral("活动列表"));
    m_list->setObjectName(QStringLiteral("lvwAction"));
    SetActionListColumns(m_list);
    m_list->setSmallImages(ActionStateImages());
    // The tab order is the index that TabControl1Change maps onto its modes array: the first six
    // tabs are the fixed views and the last is the search tab.
    for (const char *caption : {"今天活动", "过期活动", "按照时间查看", "按照方式查看",
                                "按照类型查看", "所有活动", "特殊查找..."})
        m_tabs->addTab(QString::fromUtf8(caption));

    addRecordCommands(TRecordKind::Action, [this] { deleteActions(); });
    acnFinish = newCommand(QStringLiteral("完成"), "acnFinish");
    acnFinish->setCheckable(true);
    acnImport = newCommand(QStringLiteral("导入(&I)"), "acnImport");
    // Import and Property are created and placed in the popup menu, but stay hidden.
    acnImport->setVisible(false);
    acnExport = newExportCommand(TRecordKind::Action);
    acnProperty = newCommand(QStringLiteral("属性(&P)"), "acnProperty");
    acnProperty->setVisible(false);

    m_popup->addActions({acnNew, acnDelete, acnEdit});
    m_popup->addSeparator();
    m_popup->addAction(acnFinish);
    m_popup->addSeparator();
    m_popup->addActions({acnImport, acnExport});
    m_popup->addSeparator();
    m_popup->addActions({acnPrint, acnProperty});

    setUpCommands({acnNew, acnDelete, acnEdit, acnPrint}, acnEdit);

    connect(acnFinish, &QAction::triggered, this, &TfrmAction::toggleFinished);
    // Starts from an empty selection: only New is enabled and Finish is unchecked.
    UpdateActionActions(0);
}

TfrmAction::~TfrmAction() = default;

void TfrmAction::TabControl1Change()
{
    // Indexed by tab, so the order must follow the tabs built in the constructor; for example, tab
    // 1 gives avmOverdue.
    static const int modes[] = {avmToday,    avmOverdue,       avmByTime,
                                avmByMethod, avmByContactType, avmAll};
    const int tab = m_tabs->currentIndex();
    if (tab >= 0 && tab < int(std::size(modes))) {
        ShowView(modes[tab]);
        return;
    }
    // Any tab outside the six fixed views that is not the search tab changes nothing.
    if (tab != SearchTab::Action)
        return;
    // On cancel the list keeps its view and rows.
    TfrmActionSearch *search = ActionSearchWindow();
    if (search->exec() != QDialog::Accepted)
        return;
    // The accepted search's SQL is kept, so viewFilter can reapply it on later refreshes of the
    // search view.
    m_searchFilter = search->ResultSQL();
    ShowView(avmSearch);
}

bool TfrmAction::fillSelection(int mode, QComboBox *combo)
{
    switch (mode) {
    case avmByTime: {
        // The captions carry dates computed from today at the time the combo is filled. Each
        // item's data is its position, 0 to 4, which viewFilter compares with atiCustom.
        const QStringList texts = ActionTimeItemTexts(Clock::today());
        for (int item = 0; item < texts.size(); ++item)
            combo->addItem(texts.at(item), item);
        return true;
    }
    case avmByMethod:
        fillComboItems(combo, FillActionMethodItems);
        return true;
    case avmByContactType:
        combo->addItem(QStringLiteral("个人"), actPersonal);
        combo->addItem(QStringLiteral("公司"), actCompany);
        return true;
    default:
        // Returns false for every mode that has no selection combo.
        return false;
    }
}

QString TfrmAction::allEntryText(int mode) const
{
    // Only the by-time view has its own text for the "all" entry; every other mode keeps the base
    // text.
    return mode == avmByTime ? AllActionsItemText : TRecordListWindow::allEntryText(mode);
}

void TfrmAction::RefreshView()
{
    RefreshActionList();
}

std::optional<BoundQuery> TfrmAction::viewFilter()
{
    // An empty search filter means no search has been accepted yet, so the list keeps its rows.
    if (m_viewMode == avmSearch) {
        if (m_searchFilter.isEmpty())
            return std::nullopt;
        return m_searchFilter;
    }
    // The range dialog is asked for unless a save is refreshing and a range already exists. For
    // example, after one custom range, saving an edit refills with that range, while a plain
    // refresh asks again.
    if (m_viewMode == avmByTime && selectionID() == atiCustom &&
        !(m_reuseCustomRange && m_customRange)) {
        TfrmActionSetTimeRange *dialog = ActionSetTimeRangeWindow();
        if (dialog->exec() != QDialog::Accepted)
            return std::nullopt;
        // Only the date parts are kept, since the filter works on whole days.
        m_customRange = TDayRange{DateTimeText::datePart(dialog->RangeFrom()),
                                  DateTimeText::datePart(dialog->RangeTo())};
    }
    // The fallback empty range is used only by non-custom selections, which ActionViewQuery does
    // not read the range for. A custom selection always has m_customRange set by this point.
    const BoundQuery query = ActionViewQuery(m_viewMode, selectionID(), Clock::today(),
                                             m_customRange.value_or(TDayRange{}));
    // An empty query, as ActionViewQuery returns for an unknown view, leaves the list as it is.
    if (query.isEmpty())
        return std::nullopt;
    return query;
}

void TfrmAction::RefreshActionList()
{
    const std::optional<BoundQuery> filter = viewFilter();
    if (!filter)
        return;
    fillList(*filter, ActionDisplaySQL(), ActionListFormats(), true);
}

void TfrmAction::RefreshAfterSave()
{
    // The flag is raised only for this one refresh and lowered straight after, so any later
    // refresh asks for the custom range again.
    m_reuseCustomRange = true;
    RefreshView();
    m_reuseCustomRange = false;
}

QString TfrmAction::statusText(int selected, int total) const
{
    return ActionStatusText(selected, total);
}

void TfrmAction::UpdateActionActions(int selected)
{
    acnNew->setEnabled(true);
    // Delete, print and export work on any number of selected rows; edit and finish need exactly
    // one. For example, with three rows selected, Delete is enabled, Edit is disabled and Finish
    // is unchecked.
    for (QAction *action : {acnDelete, acnPrint, acnExport})
        action->setEnabled(selected >= 1);
    for (QAction *action : {acnEdit, acnFinish})
        action->setEnabled(selected == 1);
    m_selectedFinished = selected == 1 && IsActionFinished(selectedID());
    acnFinish->setChecked(m_selectedFinished);
}

void TfrmAction::openEditor(int id)
{
    OpenActionEditor(id, {}, this, [this] { RefreshAfterSave(); });
}

void TfrmAction::deleteActions()
{
    // The rows are captured before the question, and are removed from the view only after the
    // database delete has succeeded, without reloading the list.
    const QList<int> rows = m_list->selectedRows();
    if (rows.isEmpty() || !AskAndDeleteActions(selectedIDs()))
        return;
    removeRows(rows);
}

void TfrmAction::toggleFinished()
{
    // The click has flipped the check already; the stored state decides.
    acnFinish->setChecked(m_selectedFinished);
    // The finish toggle only acts on exactly one selected row.
    if (m_list->selectedCount() != 1)
        return;
    const int id = selectedID();
    const TFinishOutcome outcome = ToggleActionFinished(id, m_selectedFinished);
    if (outcome == TFinishOutcome::Unchanged)
        return;
    // Reopened leaves the row open; Finished and FinishedNext both leave it finished.
    m_selectedFinished = outcome != TFinishOutcome::Reopened;
    acnFinish->setChecked(m_selectedFinished);
    RefreshView();
    // The list is refilled first; a follow-up editor then opens, and refills the list again after
    // its own save.
    if (outcome == TFinishOutcome::FinishedNext)
        OpenFollowUpAction(
            id, [this] { RefreshAfterSave(); }, this);
}
