/*
 * Implements the list window shell. The constructor lays out the toolbar, the list and the
 * south-side tabs. ShowView refills the selection combo for a mode and then queries again through
 * the subclass's RefreshView. The commands act on the selected rows, whose IDs come from the list
 * items. deleteSelected, storeToggle and removeRows change the list in place rather than querying
 * again. fillList and listFilled record whether the last fill read every row, which
 * selectionChanged adds to the status text.
 */
#include "records/RecordListWindow.h"

#include "common/Print.h"
#include "common/RecordInfoTips.h"
#include "common/RecordWindowHost.h"

#include "common/CommonHelpers.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

TRecordListWindow::TRecordListWindow(TRelatedDataKind relatedDataKind, QWidget *parent)
    : QWidget(parent)
    , m_toolBar(new QToolBar(this))
    , m_selectionLabel(new QLabel(QStringLiteral("选择条件 "), this))
    , m_selection(new QComboBox(this))
    , m_list(new TListView(this))
    , m_tabs(new QTabBar(this))
    , m_popup(new QMenu(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    m_selection->setObjectName(QStringLiteral("cbxSelection"));
    m_selection->setMinimumContentsLength(16);
    m_selection->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_list->setMultiSelect(true);
    InstallRecordInfoTips(m_list, relatedDataKind);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_tabs);

    // Label and combo stay hidden until ShowView gets a mode whose fillSelection returns true.
    m_selectionLabel->setVisible(false);
    m_selection->setVisible(false);

    // While ShowView rebuilds the combo, each clear, addItem and setCurrentIndex emits
    // currentIndexChanged; the flag keeps those from querying on a half-filled combo, and ShowView
    // refreshes once at its end instead.
    connect(m_selection, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_fillingSelection)
            RefreshView();
    });
    connect(m_list, &TListView::itemSelectionChanged, this, &TRecordListWindow::selectionChanged);
}

void TRecordListWindow::ShowView(int mode)
{
    m_viewMode = mode;
    m_fillingSelection = true;
    m_selection->clear();
    const bool shown = fillSelection(mode, m_selection);
    if (shown) {
        if (const QString all = allEntryText(mode); !all.isEmpty())
            m_selection->addItem(all, NoneID);
        // For example, two entries filled plus 所有 select index 0, the first filled entry; a combo
        // left empty selects nothing (-1), which selectionID reports as -1.
        m_selection->setCurrentIndex(m_selection->count() > 0 ? 0 : -1);
    }
    m_fillingSelection = false;
    // Toolbar widgets show through their actions.
    for (QAction *action : m_toolBar->actions()) {
        // The label and combo were added with addWidget in setUpCommands; before that the toolbar
        // holds no action for them and only the widget visibility below applies.
        QWidget *widget = m_toolBar->widgetForAction(action);
        if (widget == m_selection || widget == m_selectionLabel)
            action->setVisible(shown);
    }
    m_selectionLabel->setVisible(shown);
    m_selection->setVisible(shown);
    RefreshView();
}

void TRecordListWindow::selectTab(int tab)
{
    {
        // Blocking currentChanged keeps TabControl1Change from running here; the explicit call
        // after the block then shows the view exactly once, also when tab was already current and
        // no signal would have come.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(tab);
    }
    TabControl1Change();
}

QAction *TRecordListWindow::newCommand(const QString &caption, const char *name)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(name));
    return action;
}

void TRecordListWindow::setUpCommands(const QList<QAction *> &toolButtons, QAction *edit)
{
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolBar->addActions(toolButtons);
    m_toolBar->addSeparator();
    m_toolBar->addWidget(m_selectionLabel);
    m_toolBar->addWidget(m_selection);

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_popup->popup(m_list->viewport()->mapToGlobal(pos)); });
    // The edit action is captured by pointer, so a double click follows its enabled state as
    // updateActions sets it.
    connect(m_list, &TListView::doubleClicked, this, [edit] {
        if (edit->isEnabled())
            edit->trigger();
    });
    connect(m_list, &TListView::columnClick, this, [this](int column) {
        // ListColumnClick takes the clicked column, then AlphaSort sorts the rows again.
        ListColumnClick(m_list, column);
        m_list->AlphaSort();
    });
    connect(m_tabs, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });
}

void TRecordListWindow::addRecordCommands(TRecordKind kind, std::function<void()> onDelete)
{
    acnNew = newCommand(QStringLiteral("新建"), "acnNew");
    acnDelete = newCommand(QStringLiteral("删除"), "acnDelete");
    acnEdit = newCommand(QStringLiteral("编辑"), "acnEdit");
    acnPrint = newCommand(QStringLiteral("打印"), "acnPrint");
    connect(acnNew, &QAction::triggered, this, [this] { openEditor(-1); });
    connect(acnEdit, &QAction::triggered, this, &TRecordListWindow::editSelected);
    connect(acnDelete, &QAction::triggered, this, std::move(onDelete));
    connect(acnPrint, &QAction::triggered, this, [this, kind] { printSelectedCard(kind); });
}

QAction *TRecordListWindow::newImportCommand(TImportKind kind, const QString &caption)
{
    QAction *action = newCommand(caption, "acnImport");
    connect(action, &QAction::triggered, this,
            [kind] { MainCommands::run(Commands::Import, kind); });
    return action;
}

QAction *TRecordListWindow::newExportCommand(TRecordKind kind, const QString &caption)
{
    QAction *action = newCommand(caption, "acnExport");
    connect(action, &QAction::triggered, this, [this, kind] {
        if (m_list->selectedCount() >= 1)
            MainCommands::run(Commands::Export, {kind, selectedIDs()});
    });
    return action;
}

void TRecordListWindow::newActionOnSelected(int TActionLinks::*link)
{
    if (m_list->selectedCount() != 1)
        return;
    TActionLinks links;
    // link names one int field of TActionLinks; only that field gets the selected record's ID, the
    // others keep their defaults.
    links.*link = selectedID();
    ActionEditorOpener::openNewAction(links, this, [this] { RefreshView(); });
}

void TRecordListWindow::editSelected()
{
    if (m_list->selectedCount() == 1)
        openEditor(selectedID());
}

void TRecordListWindow::deleteSelected(QString (*question)(int count),
                                       Result (*remove)(const QList<int> &ids))
{
    const QList<int> rows = m_list->selectedRows();
    // The question counts selected rows, while remove gets only the IDs of rows whose item carries
    // one.
    if (rows.isEmpty() || !AskYesNo(question(int(rows.size()))))
        return;
    // On failure nothing is taken out of the list, so it still matches what is stored.
    if (const Result deleted = remove(selectedIDs()); !deleted) {
        ShowErrorMessage(deleted.error());
        return;
    }
    removeRows(rows);
}

void TRecordListWindow::storeToggle(QAction *action,
                                    const std::function<Result(int id, bool on)> &store,
                                    const QString &errorText, int column, const QString &onText,
                                    const QString &offText)
{
    const QList<int> rows = m_list->selectedRows();
    if (rows.size() != 1)
        return;
    const int row = rows.first();
    // The action is already toggled: its check mark now is the state to store.
    const bool on = action->isChecked();
    // The list's own text says it: the record is gone or the database refused.
    if (!store(selectedID(), on)) {
        // The check goes back so the action shows the state that is still stored.
        action->setChecked(!on);
        ShowInfo(errorText);
        return;
    }
    // A column of -1 leaves every cell as it was.
    if (column >= 0)
        setCellText(row, column, on ? onText : offText);
    reselectRow(row);
}

void TRecordListWindow::printSelectedCard(TRecordKind kind)
{
    if (m_list->selectedCount() != 1)
        return;
    TfrmPrint *print = PrintWindow();
    print->RecordID = selectedID();
    print->RecordKind = kind;
    print->Show();
}

void TRecordListWindow::removeRows(QList<int> rows)
{
    // From the last, so that the rows still to go keep their numbers.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows)
        m_list->deleteItem(row);
    // Updates the status text and actions for the smaller total and the now empty selection.
    selectionChanged();
}

void TRecordListWindow::setCellText(int row, int column, const QString &text)
{
    TListItem item = m_list->item(row);
    if (column == 0) {
        item.caption = text;
    } else {
        // Pads the sub-items up to the column: column 3 with one sub-item appends two empty ones
        // and writes index 2.
        while (item.subItems.size() < column)
            item.subItems.append(QString());
        item.subItems[column - 1] = text;
    }
    m_list->setItem(row, item);
}

void TRecordListWindow::reselectRow(int row)
{
    // Deselecting first makes the second call a real change, so the selection signal fires and the
    // actions are updated even though the row was already selected.
    m_list->setItemSelected(row, false);
    m_list->setItemSelected(row, true);
}

bool TRecordListWindow::printRecord(QPaintDevice *page)
{
    return PrintWindowImage(this, page);
}

QList<int> TRecordListWindow::selectedIDs() const
{
    QList<int> ids;
    for (const int row : m_list->selectedRows()) {
        // Rows whose item has no ID are skipped.
        if (const auto id = m_list->item(row).id)
            ids.append(*id);
    }
    return ids;
}

QStringList TRecordListWindow::selectedIDTexts() const
{
    QStringList ids;
    for (const int id : selectedIDs())
        ids.append(QString::number(id));
    return ids;
}

int TRecordListWindow::selectedID() const
{
    const QList<int> ids = selectedIDs();
    // 0 when no selected row carries an ID.
    return ids.isEmpty() ? 0 : ids.first();
}

int TRecordListWindow::selectionID() const
{
    // -1 when the combo has no current entry; otherwise the entry's data, NoneID for the 所有 entry.
    return m_selection->currentIndex() < 0 ? -1 : m_selection->currentData().toInt();
}

void TRecordListWindow::selectionChanged()
{
    const int selected = m_list->selectedCount();
    updateActions(selected);
    QString text = statusText(selected, m_list->itemCount());
    // Stays until a fill through listFilled succeeds again.
    if (m_listIncomplete)
        text += QStringLiteral("（列表不完整）");
    ShowStatusText(text);
}

void TRecordListWindow::fillList(const BoundQuery &filter, const QString &displaySQL,
                                 const TDataTypes &formats, bool isActivityList)
{
    // Clearing first means a fill that stops early leaves only the rows it read; listFilled runs
    // before selectionChanged so the status text already shows the incomplete mark.
    m_list->clear();
    listFilled(FillListViewFiltered(filter.sql, m_list, displaySQL, formats, isActivityList,
                                    filter.boundValues));
    selectionChanged();
    ResortList(m_list);
}

void TRecordListWindow::listFilled(const Result &filled)
{
    // A successful fill clears the mark left by an earlier one that failed.
    m_listIncomplete = !filled;
    if (!filled)
        ShowErrorMessage(filled.error());
}

void TRecordListWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // m_watching limits the registration with WatchChildActivation to the first show; a window
    // without a parent widget is not registered.
    if (!m_watching && parentWidget()) {
        m_watching = true;
        WatchChildActivation(this, [this] { RefreshView(); });
    }
}
