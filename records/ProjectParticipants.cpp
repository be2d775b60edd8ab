/*
 * Builds and runs the four participant tabs of a project editor inside a tab widget that it is
 * given. For each TParticipantTab the constructor creates a sheet with add, delete and edit
 * buttons above a TListView. The captions, object names, columns and slots come from layoutOf,
 * columnsOf and handlersOf. Each sheet's widgets are kept as a Tab in m_tabList and found again
 * with tabOf. fill records the project ID and reloads every list from the link tables. The click
 * slots then add, delete or describe links through ProjectParticipantQueries and use the Host
 * callbacks to save or reload the editor. setButtons sets the button states from m_locked and the
 * list's selection.
 */
#include "records/ProjectParticipants.h"

#include "records/CustomerProperty.h"
#include "records/InfoProductProperty.h"
#include "records/RelatedManProperty.h"

#include "common/CommonHelpers.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"

#include "data/QueryFunctions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The influence description is the last column of the first three tabs.
constexpr int RemarkColumn = 4;

// The fixed texts of one tab: the sheet caption, the name part, the object names of the three
// buttons, the edit button's caption, and whether several rows can be selected.
struct TabLayout
{
    const char *caption;
    const char *name; // of the list and the sheet: lvw<name>, tsh<name>
    const char *add;
    const char *remove;
    const char *edit;
    const char *editCaption;
    bool multiSelect;
};

TabLayout layoutOf(TParticipantTab tab)
{
    switch (tab) {
    case TParticipantTab::ImportantCustomer:
        return {"有影响的客户",
                "ImportantCustomer",
                "tbnAddImportantCustomer",
                "tbnDeleteImportantCustomer",
                "tbnEditImportance",
                "编辑影响描述",
                true};
    case TParticipantTab::ImportantCorrMan:
        return {"有影响的人",
                "ImportantCorrMan",
                "tbnAddImportantCorrMan",
                "tbnDeleteImportantCorrMan",
                "tbnEditImportantCorrMan",
                "编辑影响描述",
                true};
    case TParticipantTab::Rival:
        return {"竞争对手",     "Rival",        "tbnAddRival", "tbnDeleteRival",
                "tbnEditRival", "编辑影响描述", true};
    case TParticipantTab::Product:
        return {"产品", "Product", "tbnAddProduct", "tbnDeleteProduct", "tbnEditProduct",
                "编辑", false};
    }
    // Reached only for an enum value outside the four cases.
    return {"", "", "", "", "", "", false};
}

// The count of captions must match the columns that the tab's row SQL selects: five for the first
// three tabs and seven for products.
QStringList columnsOf(TParticipantTab tab)
{
    const auto list = [](std::initializer_list<const char *> captions) {
        QStringList texts;
        for (const char *caption : captions)
            texts.append(QString::fromUtf8(caption));
        return texts;
    };
    switch (tab) {
    case TParticipantTab::ImportantCustomer:
    case TParticipantTab::Rival:
        return list({"名称", "区域", "电话", "传真", "影响描述"});
    case TParticipantTab::ImportantCorrMan:
        return list({"联系人", "职务", "电话", "电子邮件", "影响描述"});
    case TParticipantTab::Product:
        return list({"类别", "名称", "型号", "编码", "单位", "单价", "产品备注"});
    }
    return {};
}

// Important customers and rivals both pick from customers.
TPickerKind pickerOf(TParticipantTab tab)
{
    switch (tab) {
    case TParticipantTab::ImportantCorrMan:
        return TPickerKind::CorrMan;
    case TParticipantTab::Product:
        return TPickerKind::Product;
    default:
        return TPickerKind::Customer;
    }
}

using Handler = void (TProjectParticipants::*)();
// Member-function pointers to one tab's slots, connected in addTab.
struct Handlers
{
    Handler add;
    Handler remove;
    Handler edit;
    Handler open; // double click; none for rivals
};

Handlers handlersOf(TParticipantTab tab)
{
    using P = TProjectParticipants;
    switch (tab) {
    case TParticipantTab::ImportantCustomer:
        return {&P::tbnAddImportantCustomerClick, &P::tbnDeleteImportantCustomerClick,
                &P::tbnEditImportanceClick, &P::lvwImportantCustomerDblClick};
    case TParticipantTab::ImportantCorrMan:
        return {&P::tbnAddImportantCorrManClick, &P::tbnDeleteImportantCorrManClick,
                &P::tbnEditImportantCorrManClick, &P::lvwImportantCorrManDblClick};
    case TParticipantTab::Rival:
        // A null open handler makes addTab skip the double-click connection.
        return {&P::tbnAddRivalClick, &P::tbnDeleteRivalClick, &P::tbnEditRivalClick, nullptr};
    case TParticipantTab::Product:
        // Double-clicking a product row does the same as the product edit button.
        return {&P::tbnAddProductClick, &P::tbnDeleteProductClick, &P::tbnEditProductClick,
                &P::tbnEditProductClick};
    }
    return {};
}

} // namespace

// The QObject parent is the tab widget, so this object is destroyed along with it.
TProjectParticipants::TProjectParticipants(QTabWidget *tabs, Host host)
    : QObject(tabs)
    , m_tabs(tabs)
    , m_host(std::move(host))
{
    // Insertion order matters. Inserting at 0 and then at 1 pushes the tab widget's existing pages
    // down by two, so index 4 then falls after the first two of those pages.
    addTab(TParticipantTab::ImportantCustomer, 0);
    addTab(TParticipantTab::ImportantCorrMan, 1);
    // After 活动计划 and 活动历史.
    addTab(TParticipantTab::Rival, 4);
    addTab(TParticipantTab::Product, 5);
    // Gives every tab's buttons their first state: add is enabled, while delete and edit stay
    // disabled because nothing is selected.
    setLocked(false);
}

void TProjectParticipants::addTab(TParticipantTab kind, int index)
{
    const TabLayout layout = layoutOf(kind);
    // Every widget here is parented to the sheet, so insertTab hands all of them to the tab widget
    // together.
    auto *sheet = new QWidget(m_tabs);
    sheet->setObjectName(QStringLiteral("tsh") + QLatin1String(layout.name));
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    auto *bar = new QHBoxLayout;
    const auto addButton = [&](const char *name, const char *caption) {
        auto *button = new QToolButton(sheet);
        button->setObjectName(QLatin1String(name));
        button->setText(QString::fromUtf8(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        bar->addWidget(button);
        return button;
    };
    Tab tab;
    tab.kind = kind;
    tab.addButton = addButton(layout.add, "增加");
    tab.deleteButton = addButton(layout.remove, "删除");
    tab.editButton = addButton(layout.edit, layout.editCaption);
    bar->addStretch(1);
    column->addLayout(bar);

    tab.list = new TListView(sheet);
    tab.list->setObjectName(QStringLiteral("lvw") + QLatin1String(layout.name));
    tab.list->setColumns(columnsOf(kind));
    // Products allow only one selected row at a time; the other tabs allow several.
    tab.list->setMultiSelect(layout.multiSelect);
    // Names and descriptions are long: room enough to read them without resizing.
    QHeaderView *header = tab.list->header();
    if (kind == TParticipantTab::Product) {
        // On the product tab, section 1 is the product name. On the other tabs, section 0 is the
        // name and RemarkColumn is the influence description.
        header->resizeSection(1, 160);
    } else {
        header->resizeSection(0, 200);
        header->resizeSection(RemarkColumn, 300);
    }
    column->addWidget(tab.list, 1);
    m_tabs->insertTab(index, sheet, QString::fromUtf8(layout.caption));
    // The Tab is copied into m_tabList. Its pointers stay valid because the sheet owns the
    // widgets.
    m_tabList.append(tab);

    TListView *list = tab.list;
    connect(list, &TListView::columnClick, this,
            [list](int columnIndex) { ListColumnClick(list, columnIndex); });
    // The lambda looks the tab up by kind instead of capturing the local Tab, which goes out of
    // scope at the end of this method.
    connect(list, &TListView::itemSelectionChanged, this,
            [this, kind] { setButtons(tabOf(kind)); });
    const Handlers handlers = handlersOf(kind);
    connect(tab.addButton, &QToolButton::clicked, this, handlers.add);
    connect(tab.deleteButton, &QToolButton::clicked, this, handlers.remove);
    connect(tab.editButton, &QToolButton::clicked, this, handlers.edit);
    if (handlers.open)
        connect(list, &QAbstractItemView::doubleClicked, this, handlers.open);
}

TProjectParticipants::Tab &TProjectParticipants::tabOf(TParticipantTab kind)
{
    // The result is dereferenced without a check, so kind must be one of the tabs the constructor
    // added. The constructor adds all four.
    return *std::find_if(m_tabList.begin(), m_tabList.end(),
                         [kind](const Tab &tab) { return tab.kind == kind; });
}

void TProjectParticipants::fill(int projectID)
{
    m_projectID = projectID;
    // A read error is told once, not once for every tab it leaves incomplete.
    Result firstFailure = Result::success();
    for (const TParticipantTab tab :
         {TParticipantTab::ImportantCustomer, TParticipantTab::ImportantCorrMan,
          TParticipantTab::Rival, TParticipantTab::Product}) {
        const Result filled = fillTab(tab, projectID);
        // firstFailure is replaced only while it still holds success, so the first tab's failure
        // is kept and later failures are dropped.
        if (!filled && firstFailure)
            firstFailure = filled;
    }
    // Called once for all tabs. On success nothing is shown.
    showFillError(firstFailure);
}

void TProjectParticipants::FillImportantCustomers(int projectID)
{
    showFillError(fillTab(TParticipantTab::ImportantCustomer, projectID));
}

void TProjectParticipants::FillImportantCorrMen(int projectID)
{
    showFillError(fillTab(TParticipantTab::ImportantCorrMan, projectID));
}

void TProjectParticipants::FillRivals(int projectID)
{
    showFillError(fillTab(TParticipantTab::Rival, projectID));
}

void TProjectParticipants::FillProducts(int projectID)
{
    showFillError(fillTab(TParticipantTab::Product, projectID));
}

void TProjectParticipants::showFillError(const Result &filled)
{
    if (!filled)
        ShowErrorMessage(filled.error());
}

Result TProjectParticipants::fillTab(TParticipantTab kind, int projectID)
{
    const Tab &tab = tabOf(kind);
    TListView *list = tab.list;
    // The list is cleared even for a new project, so switching projects never leaves the old
    // project's rows.
    list->clear();
    // Clearing drops the selection without a word.
    setButtons(tab);
    // An ID of 0 or below, such as -1 for a new project, leaves the tab empty.
    if (projectID <= 0)
        return Result::success();
    const BoundQuery ids = ParticipantIDQuery(kind, projectID);
    QStringList found;
    if (!LoadColumnValues(found, ids.sql, ids.boundValues))
        return Result::success(); // the data function's own convention: nothing to list
    // Every column is formatted as a string, one format entry per column.
    const TDataTypes formats(list->columnCount(), dtString);
    // The row SQL already holds the project ID, so only :ID changes from one found ID to the next.
    const Result filled =
        FillListViewByIDs(list, found, ParticipantRowSQL(kind, projectID), formats, false);
    ResortList(list);
    // The sort is re-applied whatever the fill returned, and that Result goes back to the caller.
    return filled;
}

void TProjectParticipants::setLocked(bool locked)
{
    m_locked = locked;
    // std::as_const keeps the QList from detaching during the loop.
    for (const Tab &tab : std::as_const(m_tabList)) {
        tab.list->setEnabled(!locked);
        setButtons(tab);
    }
}

void TProjectParticipants::setButtons(const Tab &tab)
{
    const int selected = tab.list->selectedCount();
    // Adding needs no selection. Delete needs one selected row or more, and edit needs exactly
    // one. With 3 rows selected on an unlocked tab, delete is enabled and edit is not.
    tab.addButton->setEnabled(!m_locked);
    tab.deleteButton->setEnabled(!m_locked && selected >= 1);
    tab.editButton->setEnabled(!m_locked && selected == 1);
}

int TProjectParticipants::selectedID(const Tab &tab) const
{
    const QList<int> rows = tab.list->selectedRows();
    // Also returns -1 when the single selected row has no ID.
    if (rows.size() != 1)
        return -1;
    return tab.list->itemID(rows.first()).value_or(-1);
}

void TProjectParticipants::addParticipant(TParticipantTab kind)
{
    // This may save a modified project first. A new project that cannot be saved gives 0 or less,
    // and the method stops here.
    const int projectID = m_host.ownerForNew();
    if (projectID <= 0)
        return;
    const std::optional<TPickedRecord> picked =
        RecordPickers::pick(pickerOf(kind), m_tabs->window());
    if (!picked)
        return;
    // The duplicate check looks at the listed rows, not at the table, and runs before any insert.
    if (FindItemIndexByID(picked->id, tabOf(kind).list) >= 0) {
        ShowInfo(ParticipantExistsMessage(kind, picked->text));
        return;
    }
    // A failed insert is not reported: the reload shows what the table holds.
    AddParticipant(kind, projectID, picked->id);
    // Reloading the whole editor refills the tab, including the new link.
    m_host.reloadOwner();
}

void TProjectParticipants::deleteParticipants(TParticipantTab kind)
{
    const Tab &tab = tabOf(kind);
    QList<int> rows = tab.list->selectedRows();
    // The question states how many rows are selected. Answering no leaves everything as it is.
    if (rows.isEmpty() || !AskYesNo(ParticipantDeleteQuestion(kind, int(rows.size()))))
        return;
    // Rows are sorted in ascending order so the loop below can remove them from the bottom up.
    // When deleting rows 2 and 5, row 5 goes first, so row 2 keeps its index.
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    for (const int row : std::as_const(rows))
        ids.append(tab.list->itemID(row).value_or(-1));
    // When the statement fails, the rows stay listed and selected.
    if (!DeleteParticipants(kind, m_projectID, ids))
        return;
    // The selection is cleared before any row is removed. setButtons runs afterwards because
    // nothing is left selected.
    tab.list->clearSelection();
    tab.list->beginUpdate();
    // Walking the sorted rows in reverse removes the highest index first. beginUpdate and
    // endUpdate bracket all the removals.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        tab.list->deleteItem(*row);
    tab.list->endUpdate();
    setButtons(tab);
}

void TProjectParticipants::editRemark(TParticipantTab kind)
{
    const Tab &tab = tabOf(kind);
    const QList<int> rows = tab.list->selectedRows();
    if (rows.size() != 1)
        return;
    const int row = rows.first();
    const int id = tab.list->itemID(row).value_or(-1);
    // On the three description tabs, column 0 holds the name.
    const QString name = tab.list->itemText(row, 0);
    // The subject comes from the edit field, so an unsaved subject still shows in the prompt.
    const QString subject = m_host.subject();
    QString caption;
    QString prompt;
    QString current;
    switch (kind) {
    case TParticipantTab::ImportantCustomer:
        caption = QStringLiteral("客户重要性描述");
        prompt = QStringLiteral("请输入客户“%1”对项目“%2”的重要性描述内容......");
        current = tab.list->itemText(row, RemarkColumn);
        break;
    case TParticipantTab::ImportantCorrMan:
        caption = QStringLiteral("联系人重要性描述");
        prompt = QStringLiteral("请输入联系人“%1”对项目“%2”的重要性描述内容......");
        current = tab.list->itemText(row, RemarkColumn);
        break;
    case TParticipantTab::Rival:
        caption = QStringLiteral("竞争对手的重要性描述");
        prompt = QStringLiteral("请输入竞争对手“%1”对项目“%2”的重要性描述内容......");
        break;
    case TParticipantTab::Product:
        // Products have no influence description. Their edit button is wired to
        // tbnEditProductClick instead.
        return;
    }
    // current is the text the dialog starts with; for rivals it is left empty.
    const QString answer = InputText(caption, prompt.arg(name, subject), current);
    // A description cannot be cleared this way.
    if (answer.trimmed().isEmpty())
        return;
    // The row shows the new text only once it is stored.
    if (!SetParticipantRemark(kind, m_projectID, id, answer))
        return;
    // The row is rewritten from a copy. Padding subItems to at least RemarkColumn (4) entries
    // makes index 3 valid, and that is the slot written with the new description.
    TListItem item = tab.list->item(row);
    while (item.subItems.size() < RemarkColumn)
        item.subItems.append(QString());
    item.subItems[RemarkColumn - 1] = answer;
    tab.list->setItem(row, item);
}

void TProjectParticipants::tbnAddImportantCustomerClick()
{
    addParticipant(TParticipantTab::ImportantCustomer);
}

void TProjectParticipants::tbnDeleteImportantCustomerClick()
{
    deleteParticipants(TParticipantTab::ImportantCustomer);
}

void TProjectParticipants::tbnEditImportanceClick()
{
    editRemark(TParticipantTab::ImportantCustomer);
}

void TProjectParticipants::lvwImportantCustomerDblClick()
{
    const int id = selectedID(tabOf(TParticipantTab::ImportantCustomer));
    if (id < 0)
        return;
    // The callback reloads the project once the customer editor saves, so the tab shows the stored
    // data again.
    OpenCustomer(id, this, [this] { m_host.reloadOwner(); });
}

void TProjectParticipants::tbnAddImportantCorrManClick()
{
    addParticipant(TParticipantTab::ImportantCorrMan);
}

void TProjectParticipants::tbnDeleteImportantCorrManClick()
{
    deleteParticipants(TParticipantTab::ImportantCorrMan);
}

void TProjectParticipants::tbnEditImportantCorrManClick()
{
    editRemark(TParticipantTab::ImportantCorrMan);
}

void TProjectParticipants::lvwImportantCorrManDblClick()
{
    const int id = selectedID(tabOf(TParticipantTab::ImportantCorrMan));
    if (id < 0)
        return;
    // Same as for customers: once the contact editor saves, the whole project is reloaded.
    OpenCorrMan(id, this, [this] { m_host.reloadOwner(); });
}

void TProjectParticipants::tbnAddRivalClick()
{
    addParticipant(TParticipantTab::Rival);
}

void TProjectParticipants::tbnDeleteRivalClick()
{
    deleteParticipants(TParticipantTab::Rival);
}

void TProjectParticipants::tbnEditRivalClick()
{
    editRemark(TParticipantTab::Rival);
}

void TProjectParticipants::tbnAddProductClick()
{
    addParticipant(TParticipantTab::Product);
}

void TProjectParticipants::tbnDeleteProductClick()
{
    deleteParticipants(TParticipantTab::Product);
}

void TProjectParticipants::tbnEditProductClick()
{
    // Reached both from the edit button and from a double click on a product row.
    const int id = selectedID(tabOf(TParticipantTab::Product));
    if (id < 0)
        return;
    // The project editor is not reloaded afterwards.
    TfrmInfoProductProperty editor(m_tabs->window());
    editor.LoadProduct(id);
    // The product editor is modal and local to this method, so it is destroyed when exec returns.
    editor.exec();
}
