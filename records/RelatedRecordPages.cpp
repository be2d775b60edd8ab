/*
 * Builds the tab pages under a record editor that list the records linked to its owner, such as
 * actions, contacts, projects, contracts, relations and attachments, and runs their buttons. setUp
 * fixes the owner kind and the host callbacks and adds one tab per requested page. fill then loads
 * each list for an owner ID, either from one row query or from an ID query followed by rows by ID.
 * Buttons and double-clicks reach editors through ActionEditorOpener on action pages and through
 * openers registered per page and command elsewhere; each editor opened this way reloads the owner
 * through the host.
 */
#include "records/RelatedRecordPages.h"

#include "records/AttachmentFiles.h"

#include "common/ActionEditorOpener.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/RegisteredHandler.h"
#include "common/Shell.h"

#include "data/QueryFunctions.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The fixed layout of one page kind; multiSelect is passed to the list's setMultiSelect.
struct PageLayout
{
    const char *name;    // the object names' part: lvw<name>, tbn<name>New, ...
    const char *caption; // the tab
    bool multiSelect;
};

// The contract page allows multiple selection under a project but not under other owners, so that
// case is tested before the switch. An unknown kind gives empty names.
PageLayout layoutOf(TRelatedPage page, TRecordKind owner)
{
    if (page == TRelatedPage::Contract && owner == TRecordKind::Project)
        return {"Contract", "合同", true};
    switch (page) {
    case TRelatedPage::ActionPlan:
        return {"ActionPlan", "活动计划", true};
    case TRelatedPage::ActionHistory:
        return {"ActionHistory", "活动历史", false};
    case TRelatedPage::CorrMan:
        return {"CorrMan", "联系人", true};
    case TRelatedPage::Project:
        return {"Project", "项目", true};
    case TRelatedPage::Contract:
        return {"Contract", "合同", false};
    case TRelatedPage::Relation:
        return {"Relation", "关系", true};
    case TRelatedPage::Attachment:
        return {"Attachment", "资料", true};
    }
    return {"", "", false};
}

// Column captions for each page. The contract page has a shorter set under a project. The relation
// page's first caption names the other side: a contact when the owner is a contact, a customer
// otherwise.
QStringList columnsOf(TRelatedPage page, TRecordKind owner)
{
    const auto list = [](std::initializer_list<const char *> captions) {
        QStringList texts;
        for (const char *caption : captions)
            texts.append(QString::fromUtf8(caption));
        return texts;
    };
    switch (page) {
    case TRelatedPage::ActionPlan:
        return list({"日期", "主题", "客户", "联系人", "优先级", "备注"});
    case TRelatedPage::ActionHistory:
        return list({"日期", "主题", "客户", "联系人", "优先级", "结果"});
    case TRelatedPage::CorrMan:
        return list({"姓名", "部门", "职务", "工作电话", "移动电话", "电子邮件", "生日", "描述"});
    case TRelatedPage::Project:
        return list({"主题", "状态", "可能性", "预计金额", "持续时间", "描述"});
    case TRelatedPage::Contract:
        if (owner == TRecordKind::Project)
            return list({"类型", "主题", "编号", "金额", "描述"});
        return list({"编号", "主题", "总金额", "已收款", "未收款", "签单日期", "描述"});
    case TRelatedPage::Relation:
        return list({owner == TRecordKind::CorrMan ? "联系人" : "客户", "关系", "描述"});
    case TRelatedPage::Attachment:
        return list({"主题", "类型", "日期", "大小", "描述"});
    }
    return {};
}

// The data types line up one for one with the captions from columnsOf, so each list column is
// formatted by its type; the contract page under a project is all strings.
TDataTypes formatsOf(TRelatedPage page, TRecordKind owner)
{
    if (page == TRelatedPage::Contract && owner == TRecordKind::Project)
        return {dtString, dtString, dtString, dtString, dtString};
    switch (page) {
    case TRelatedPage::ActionPlan:
    case TRelatedPage::ActionHistory:
        return {dtDate, dtString, dtString, dtString, dtString, dtString};
    case TRelatedPage::CorrMan:
        return {dtString, dtString, dtString, dtString, dtString, dtString, dtDate, dtString};
    case TRelatedPage::Project:
        return {dtString, dtString, dtString, dtMoney, dtDate, dtString};
    case TRelatedPage::Contract:
        return {dtString, dtString, dtMoney, dtMoney, dtMoney, dtDate, dtString};
    case TRelatedPage::Relation:
        return {dtString, dtString, dtString};
    case TRelatedPage::Attachment:
        return {dtString, dtString, dtDateTime, dtSize, dtString};
    }
    return {};
}

bool isActionPage(TRelatedPage page)
{
    return page == TRelatedPage::ActionPlan || page == TRelatedPage::ActionHistory;
}

// Openers registered through setOpener, keyed by openerKey and shared by every instance of the
// pages.
RegisteredHandlerTable<int, TRelatedRecordPages::Opener> openers;

// Packs the page and the command into one int: page 2 with command 1 gives 33. Keys stay distinct
// only while every command's value is below 16.
int openerKey(TRelatedPage page, TRelatedCommand command)
{
    return int(page) * 16 + int(command);
}

// Only the link matching the owner's kind is set, so a new action created from a page starts tied
// to that owner. Any other kind leaves every link at its default.
TActionLinks linksTo(const TRelatedOwner &owner)
{
    TActionLinks links;
    switch (owner.kind) {
    case TRecordKind::Customer:
        links.customer = owner.id;
        break;
    case TRecordKind::CorrMan:
        links.corrMan = owner.id;
        break;
    case TRecordKind::Project:
        links.project = owner.id;
        break;
    case TRecordKind::Contract:
        links.contract = owner.id;
        break;
    default:
        break;
    }
    return links;
}

} // namespace

void TRelatedRecordPages::setOpener(TRelatedPage page, TRelatedCommand command, Opener opener)
{
    openers.set(openerKey(page, command), std::move(opener));
}

// setButtons asks this, so a page's New, Edit or payment button stays disabled until an opener for
// that page and command is registered.
bool TRelatedRecordPages::hasOpener(TRelatedPage page, TRelatedCommand command)
{
    return openers.contains(openerKey(page, command));
}

TRelatedRecordPages::TRelatedRecordPages(QWidget *parent)
    : QTabWidget(parent)
{}

// Each call appends pages rather than replacing them. resetButtons then sets every button from the
// still empty lists.
void TRelatedRecordPages::setUp(TRecordKind ownerKind, const QList<TRelatedPage> &pages, Host host)
{
    m_ownerKind = ownerKind;
    m_host = std::move(host);
    for (const TRelatedPage page : pages)
        addPage(page);
    resetButtons();
}

void TRelatedRecordPages::addPage(TRelatedPage kind)
{
    const PageLayout layout = layoutOf(kind, m_ownerKind);
    const QString name = QString::fromLatin1(layout.name);
    auto *sheet = new QWidget(this);
    sheet->setObjectName(QStringLiteral("tsh") + name);
    auto *column = new QVBoxLayout(sheet);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);

    // The page is built here and appended to m_pages by value. Buttons stay null for commands its
    // kind lacks, and both setButtons and the click wiring check for that.
    Page page;
    page.kind = kind;
    auto *bar = new QHBoxLayout;
    const auto addButton = [&](const char *caption, const char *command) {
        auto *button = new QToolButton(sheet);
        button->setObjectName(QStringLiteral("tbn") + name + QLatin1String(command));
        button->setText(QString::fromUtf8(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAutoRaise(true);
        bar->addWidget(button);
        return button;
    };
    switch (kind) {
    case TRelatedPage::ActionHistory:
        break; // rows open by double-click only
    case TRelatedPage::Relation:
        page.newButton = addButton("关联", "New");
        page.deleteButton = addButton("取消", "Delete");
        page.editButton = addButton("编辑", "Edit");
        break;
    default:
        page.newButton = addButton("新建", "New");
        page.deleteButton = addButton("删除", "Delete");
        page.editButton = addButton("编辑", "Edit");
        break;
    }
    // Finish is checkable so that its check can show whether the selected action is finished.
    if (kind == TRelatedPage::ActionPlan) {
        page.finishButton = addButton("设为完成", "Finish");
        page.finishButton->setCheckable(true);
    }
    if (kind == TRelatedPage::Contract && m_ownerKind != TRecordKind::Project)
        page.paymentButton = addButton("新收款", "NewPayment");
    bar->addStretch(1);
    // The stretch is always added, so a count of one means no buttons were made. The action
    // history page therefore gets no bar, and the unused layout is deleted.
    if (bar->count() > 1)
        column->addLayout(bar);
    else
        delete bar;

    page.list = new TListView(sheet);
    page.list->setObjectName(QStringLiteral("lvw") + name);
    page.list->setColumns(columnsOf(kind, m_ownerKind));
    page.list->setMultiSelect(layout.multiSelect);
    if (isActionPage(kind))
        page.list->setSmallImages(ActionStateImages());
    column->addWidget(page.list, 1);
    addTab(sheet, QString::fromUtf8(layout.caption));
    m_pages.append(page);

    TListView *list = page.list;
    connect(list, &TListView::columnClick, this,
            [list](int columnIndex) { ListColumnClick(list, columnIndex); });
    // Each slot finds its page by kind when the signal fires, instead of holding a pointer into
    // m_pages, whose elements may move as later pages are appended.
    connect(list, &TListView::itemSelectionChanged, this, [this, kind] {
        if (const Page *found = pageOf(kind))
            setButtons(*found);
    });
    connect(list, &QAbstractItemView::doubleClicked, this, [this, kind] {
        if (const Page *found = pageOf(kind))
            doubleClicked(*found);
    });
    // run is a member function pointer that receives the current Page; buttons that were not
    // created are skipped.
    const auto onClick = [this, kind](QToolButton *button,
                                      void (TRelatedRecordPages::*run)(const Page &)) {
        if (!button)
            return;
        connect(button, &QToolButton::clicked, this, [this, kind, run] {
            if (const Page *found = pageOf(kind))
                (this->*run)(*found);
        });
    };
    onClick(page.newButton, &TRelatedRecordPages::newRecord);
    onClick(page.deleteButton, &TRelatedRecordPages::deleteRecords);
    onClick(page.editButton, &TRelatedRecordPages::editRecord);
    onClick(page.finishButton, &TRelatedRecordPages::toggleFinished);
    onClick(page.paymentButton, &TRelatedRecordPages::newPayment);
}

const TRelatedRecordPages::Page *TRelatedRecordPages::pageOf(TRelatedPage kind) const
{
    for (const Page &page : m_pages) {
        if (page.kind == kind)
            return &page;
    }
    return nullptr;
}

TListView *TRelatedRecordPages::list(TRelatedPage page) const
{
    const Page *found = pageOf(page);
    return found ? found->list : nullptr;
}

// Searches the page sheet, which is the list's parent, for a tool button with that object name,
// e.g. tbnContractNewPayment. Returns null when the page is missing.
QToolButton *TRelatedRecordPages::button(TRelatedPage page, const QString &objectName) const
{
    const Page *found = pageOf(page);
    return found ? found->list->parentWidget()->findChild<QToolButton *>(objectName) : nullptr;
}

void TRelatedRecordPages::fill(int ownerID)
{
    // The owner ID is stored first because edit, delete and payment use it later.
    m_ownerID = ownerID;
    const TRelatedOwner owner{m_ownerKind, ownerID};
    // A read error is told once, not once for every page it leaves incomplete.
    Result firstFailure = Result::success();
    const auto note = [&firstFailure](const Result &filled) {
        if (!filled && firstFailure)
            firstFailure = filled;
    };
    for (const Page &page : std::as_const(m_pages)) {
        page.list->clear();
        // An owner ID of zero or less leaves every list cleared and empty.
        if (ownerID <= 0)
            continue;
        // Pages with a full row query fill in one step. The others first load the IDs and then
        // fill the rows by ID, with isActionPage passed as the last argument.
        if (const BoundQuery rows = RelatedPageRows(page.kind, owner); !rows.isEmpty()) {
            note(FillListViewFromSQL(rows.sql, page.list, formatsOf(page.kind, m_ownerKind), false,
                                     rows.boundValues));
            ResortList(page.list);
            continue;
        }
        const BoundQuery ids = RelatedPageIDQuery(page.kind, owner);
        QStringList found;
        // A page without an ID query, or whose ID read fails, stays empty; that failure is not
        // recorded for the message below.
        if (ids.isEmpty() || !LoadColumnValues(found, ids.sql, ids.boundValues))
            continue;
        note(FillListViewByIDs(page.list, found, RelatedPageRowSQL(page.kind, m_ownerKind),
                               formatsOf(page.kind, m_ownerKind), isActionPage(page.kind)));
        ResortList(page.list);
    }
    // Clearing drops the selections without a word.
    resetButtons();
    // firstFailure stays a success unless some page failed, so at most one message appears per
    // fill.
    if (!firstFailure)
        ShowErrorMessage(firstFailure.error());
}

void TRelatedRecordPages::resetButtons()
{
    for (const Page &page : std::as_const(m_pages))
        setButtons(page);
}

void TRelatedRecordPages::setLocked(bool locked)
{
    m_locked = locked;
    for (const Page &page : std::as_const(m_pages)) {
        // Pages named by keepUnlocked are left as they are, so keepUnlocked has to be called
        // before setLocked to exempt a page.
        if (m_unlockedPages.contains(page.kind))
            continue;
        page.list->setEnabled(!locked);
        setButtons(page);
    }
}

void TRelatedRecordPages::keepUnlocked(const QList<TRelatedPage> &pages)
{
    m_unlockedPages = pages;
}

void TRelatedRecordPages::setButtons(const Page &page)
{
    const int selected = page.list->selectedCount();
    // open is false only for a locked page outside keepUnlocked. New needs just an opener, Delete
    // needs at least one selected row, and Edit, Finish and payment need exactly one.
    const bool open = !m_locked || m_unlockedPages.contains(page.kind);
    const bool actions = isActionPage(page.kind);
    if (page.newButton)
        page.newButton->setEnabled(open && (actions ? ActionEditorOpener::hasNewActionOpener()
                                                    : hasOpener(page.kind, TRelatedCommand::New)));
    if (page.deleteButton)
        page.deleteButton->setEnabled(open && selected >= 1);
    if (page.editButton)
        page.editButton->setEnabled(open && selected == 1 &&
                                    (actions ? ActionEditorOpener::hasActionOpener()
                                             : hasOpener(page.kind, TRelatedCommand::Edit)));
    if (page.finishButton) {
        page.finishButton->setEnabled(open && selected == 1 &&
                                      ActionEditorOpener::hasFinishToggler());
        // The check mirrors the stored state of the single selected action, and it is cleared when
        // the selection is not exactly one row.
        page.finishButton->setChecked(selected == 1 && IsActionFinished(selectedID(page)));
    }
    if (page.paymentButton)
        page.paymentButton->setEnabled(open && selected == 1 &&
                                       hasOpener(page.kind, TRelatedCommand::NewPayment));
}

// Gives -1 unless exactly one row is selected, and also when that row carries no ID.
int TRelatedRecordPages::selectedID(const Page &page) const
{
    const QList<int> rows = page.list->selectedRows();
    if (rows.size() != 1)
        return -1;
    return page.list->itemID(rows.first()).value_or(-1);
}

void TRelatedRecordPages::reloadOwner()
{
    if (m_host.reloadOwner)
        m_host.reloadOwner();
}

void TRelatedRecordPages::newRecord(const Page &page)
{
    // The host can supply the owner for new records in place of the owner the lists were filled
    // for. Without a positive owner nothing opens.
    const int ownerID = m_host.ownerForNew ? m_host.ownerForNew() : m_ownerID;
    if (ownerID <= 0)
        return;
    const TRelatedOwner owner{m_ownerKind, ownerID};
    if (isActionPage(page.kind)) {
        ActionEditorOpener::openNewAction(linksTo(owner), this, [this] { reloadOwner(); });
        return;
    }
    // Other pages use the opener registered for New, with -1 as the record ID; when none is
    // registered, nothing happens.
    if (const Opener opener = openers.value(openerKey(page.kind, TRelatedCommand::New)))
        opener(owner, -1, this, [this] { reloadOwner(); });
}

void TRelatedRecordPages::editRecord(const Page &page)
{
    const int id = selectedID(page);
    if (id < 0)
        return;
    if (isActionPage(page.kind)) {
        ActionEditorOpener::openAction(id, this, [this] { reloadOwner(); });
        return;
    }
    if (const Opener opener = openers.value(openerKey(page.kind, TRelatedCommand::Edit)))
        opener({m_ownerKind, m_ownerID}, id, this, [this] { reloadOwner(); });
}

void TRelatedRecordPages::newPayment(const Page &page)
{
    const int id = selectedID(page);
    if (id < 0)
        return;
    if (const Opener opener = openers.value(openerKey(page.kind, TRelatedCommand::NewPayment)))
        opener({m_ownerKind, m_ownerID}, id, this, [this] { reloadOwner(); });
}

void TRelatedRecordPages::deleteRecords(const Page &page)
{
    QList<int> rows = page.list->selectedRows();
    if (rows.isEmpty() || !AskYesNo(RelatedDeleteQuestion(page.kind, int(rows.size()))))
        return;
    // Rows are sorted so that removal below runs from the highest index down. With rows 2 and 5,
    // row 5 goes first and row 2 still names the same item.
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    // IDs are read before any row is removed; a row without an ID passes -1.
    for (const int row : rows)
        ids.append(page.list->itemID(row).value_or(-1));
    // When the delete fails, the list and its selection are left untouched.
    if (!DeleteRelatedRows(page.kind, {m_ownerKind, m_ownerID}, ids))
        return;
    page.list->clearSelection();
    page.list->beginUpdate();
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        page.list->deleteItem(*row);
    page.list->endUpdate();
    setButtons(page);
}

void TRelatedRecordPages::toggleFinished(const Page &page)
{
    const int id = selectedID(page);
    if (id < 0)
        return;
    // The click has flipped the check already; the stored state decides.
    page.finishButton->setChecked(IsActionFinished(id));
    // The callback reloads the owner, and that reload fills the list again.
    ActionEditorOpener::toggleFinished(id, this, [this] { reloadOwner(); });
}

void TRelatedRecordPages::doubleClicked(const Page &page)
{
    // A locked page outside keepUnlocked ignores double-clicks, just as its buttons are disabled.
    if (m_locked && !m_unlockedPages.contains(page.kind))
        return;
    switch (page.kind) {
    case TRelatedPage::ActionHistory:
        // Action history has no buttons, so its rows open here, with no reload callback.
        if (const int id = selectedID(page); id >= 0)
            ActionEditorOpener::openAction(id, nullptr, {});
        return;
    case TRelatedPage::Attachment:
        if (const int id = selectedID(page); id >= 0) {
            // The stored path is resolved first. An empty result shows a message built from the
            // stored value, while a file the shell cannot open is reported by its resolved name.
            const QString stored = GetAttachmentPath(id);
            const QString file = ResolveAttachmentPath(stored);
            if (file.isEmpty())
                ShowInfo(MissingAttachmentText(stored));
            else if (!Shell::openDocument(file))
                ShowInfo(QStringLiteral("不能打开附件文件“%1”，请检查后重试......").arg(file));
        }
        return;
    // Every other page goes to editRecord, which still needs a single selected ID and an Edit
    // opener.
    default:
        editRecord(page);
        return;
    }
}
