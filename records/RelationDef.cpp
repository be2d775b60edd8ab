/*
 * Runs the relation dialog. It writes one relation name and one remark between a chosen object one
 * and every record listed as object two, for either customers or contacts. OpenRelationDef sets
 * the public inputs on the single shared dialog, and showEvent calls prepare to load them into the
 * widgets. Find, Add and Delete change the two objects; OK saves them with SaveRelations, calls
 * OnSaved and accepts, and the opener then resets the inputs. UpdateOkState reruns after each
 * change, and RegisterRelationDefCommands ties the dialog to the relation page's new and edit
 * commands.
 */
#include "records/RelationDef.h"

#include "records/RelatedRecordPages.h"

#include "common/ComboItems.h"
#include "common/DialogButtons.h"
#include "common/DialogKeys.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown when the record picked as object one is already in the object two list.
const QString CircularObjectOne =
    QStringLiteral("添加的对象在“对象二”中已经存在，从而将出现循环关系问题，因此不允许这样操作。"
                   "请重试......");
// Shown when object two would contain object one, either on Add or when OK is pressed.
const QString CircularObjectTwo =
    QStringLiteral("添加的对象在“对象一”中已经存在，从而将出现循环关系问题，因此不允许这样操作。"
                   "请重试......");

// These four columns match, in order, the four columns of RelationObjectRowSQL and the four
// formats of objectFormats. Contacts show their customer and a personal flag.
QList<TListColumn> objectColumns(TRelationKind kind)
{
    if (kind == rkCorrMan)
        return {{"姓名", 70}, {"客户", 250}, {"是否个人", 60, Qt::AlignHCenter}, {"职务", 60}};
    return {{"名称", 200},
            {"行业", 80},
            {"类型", 70, Qt::AlignHCenter},
            {"状态", 50, Qt::AlignHCenter}};
}

// The third contact column is shown as a boolean; all customer columns are text.
TDataTypes objectFormats(TRelationKind kind)
{
    if (kind == rkCorrMan)
        return {dtString, dtString, dtBoolean, dtString};
    return {dtString, dtString, dtString, dtString};
}

QString recordName(TRelationKind kind, int id)
{
    return (kind == rkCorrMan ? GetCorrManName(id) : GetCustomerName(id)).trimmed();
}

TPickerKind pickerOf(TRelationKind kind)
{
    return kind == rkCorrMan ? TPickerKind::CorrMan : TPickerKind::Customer;
}

} // namespace

TfrmRelationDef::TfrmRelationDef(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmRelationDef"));
    setWindowTitle(QStringLiteral("关系定义"));
    resize(560, 420);

    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid, 1);
    const auto label = [this](const char *text) {
        return new QLabel(QString::fromUtf8(text), this);
    };

    m_objectOne = new QComboBox(this);
    m_objectOne->setObjectName(QStringLiteral("cbxObjectOne"));
    m_find = new QPushButton(QStringLiteral("查找"), this);
    m_find->setObjectName(QStringLiteral("btnFind"));
    grid->addWidget(label("对象一"), 0, 0);
    grid->addWidget(m_objectOne, 0, 1);
    grid->addWidget(m_find, 0, 2);

    m_relation = new QComboBox(this);
    m_relation->setObjectName(QStringLiteral("cbxRelation"));
    grid->addWidget(label("关    系"), 1, 0);
    grid->addWidget(m_relation, 1, 1);

    m_objectTwo = new TListView(this);
    m_objectTwo->setObjectName(QStringLiteral("lvwObjectTwo"));
    // Several rows can be selected so that Delete removes them together.
    m_objectTwo->setMultiSelect(true);
    m_add = new QPushButton(QStringLiteral("添加(&B)"), this);
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_delete = new QPushButton(QStringLiteral("删除(&E)"), this);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    auto *listButtons = new QVBoxLayout;
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_delete);
    listButtons->addStretch(1);
    grid->addWidget(label("对象二"), 2, 0, Qt::AlignTop);
    grid->addWidget(m_objectTwo, 2, 1);
    grid->addLayout(listButtons, 2, 2);

    m_remark = new QPlainTextEdit(this);
    m_remark->setObjectName(QStringLiteral("mmoRemark"));
    m_remark->setMaximumHeight(80);
    grid->addWidget(label("描  述"), 3, 0, Qt::AlignTop);
    grid->addWidget(m_remark, 3, 1, 1, 2);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);

    const OkCancelButtons buttons = createOkCancelButtons(this);
    m_ok = buttons.ok;
    m_ok->setObjectName(QStringLiteral("bbnOk"));
    buttons.cancel->setObjectName(QStringLiteral("bbnCancel"));
    layout->addLayout(buttons.row);

    connect(m_find, &QPushButton::clicked, this, &TfrmRelationDef::btnFindClick);
    connect(m_add, &QPushButton::clicked, this, &TfrmRelationDef::btnAddClick);
    connect(m_delete, &QPushButton::clicked, this, &TfrmRelationDef::btnDeleteClick);
    connect(m_ok, &QPushButton::clicked, this, &TfrmRelationDef::bbnOkClick);
    // Any change to object one, the relation or object two reruns UpdateOkState.
    connect(m_objectOne, &QComboBox::currentIndexChanged, this, &TfrmRelationDef::UpdateOkState);
    connect(m_relation, &QComboBox::currentIndexChanged, this, &TfrmRelationDef::UpdateOkState);
    // activated fires only when a user chooses an entry, not on the programmatic resets in
    // prepare. So the new-value handling runs only on a user's choice.
    connect(m_relation, &QComboBox::activated, this, &TfrmRelationDef::relationChosen);
    connect(m_objectTwo, &TListView::itemSelectionChanged, this, &TfrmRelationDef::UpdateOkState);
    DialogKeys::install(this, m_ok);
}

// The dialog is reused, so prepare runs on every show to load whatever inputs the opener set since
// the last use.
void TfrmRelationDef::showEvent(QShowEvent *event)
{
    prepare();
    QDialog::showEvent(event);
}

void TfrmRelationDef::prepare()
{
    m_objectOne->clear();
    // The combo holds at most the preset object one. Without one (an ID of 0 or below) it stays
    // empty.
    if (ObjectOneID > 0)
        m_objectOne->addItem(recordName(RelationKind, ObjectOneID), ObjectOneID);
    // count-1 selects the preset, or gives -1 for an empty combo, which objectOne reads as -1.
    m_objectOne->setCurrentIndex(m_objectOne->count() - 1);

    m_objectTwo->clear();
    m_objectTwo->setColumns(objectColumns(RelationKind));
    appendObjectTwo(ObjectTwoIDs);

    m_relation->clear();
    if (RelationKind == rkCorrMan)
        fillComboItems(m_relation, FillCorrManRelationDefItems);
    else
        fillComboItems(m_relation, FillCustomerRelationDefItems);
    // UpdateOkState never accepts the entry added last as a relation.
    addNewEntry(m_relation);
    // A preset below 1, or one not in the list, falls back to the first entry. If only the added
    // entry is present, that entry is selected and OK stays disabled.
    const int preset = RelationID < 1 ? -1 : FindObjectIndex(RelationID, m_relation);
    m_relation->setCurrentIndex(preset < 0 ? 0 : preset);
    m_remark->setPlainText(RelationRemark);
    UpdateOkState();
}

void TfrmRelationDef::appendObjectTwo(const QStringList &ids)
{
    // Nothing needs fetching for an empty list. A failed fill is shown as an error and the dialog
    // stays open.
    if (ids.isEmpty())
        return;
    const Result filled = FillListViewByIDs(m_objectTwo, ids, RelationObjectRowSQL(RelationKind),
                                            objectFormats(RelationKind), false);
    if (!filled)
        ShowErrorMessage(filled.error());
}

QList<int> TfrmRelationDef::objectTwoIDs() const
{
    QList<int> ids;
    for (int row = 0; row < m_objectTwo->itemCount(); ++row) {
        // Rows without an ID are skipped, so the result can be shorter than the row count.
        if (const std::optional<int> id = m_objectTwo->itemID(row))
            ids.append(*id);
    }
    return ids;
}

int TfrmRelationDef::objectOne() const
{
    // -1 stands for no object one; otherwise the result is the ID stored with the current combo
    // item.
    return m_objectOne->currentIndex() < 0 ? -1 : m_objectOne->currentData().toInt();
}

void TfrmRelationDef::UpdateOkState()
{
    const int relation = m_relation->currentIndex();
    // OK needs all of these: a named object one, a relation that is neither missing nor the entry
    // added last, and at least one object two row. A selection change reruns the check but does
    // not affect its outcome.
    m_ok->setEnabled(!m_objectOne->currentText().isEmpty() && relation >= 0 &&
                     relation != m_relation->count() - 1 && m_objectTwo->itemCount() > 0);
}

void TfrmRelationDef::relationChosen()
{
    const QString word =
        RelationKind == rkCorrMan ? QStringLiteral("联系人关系") : QStringLiteral("客户关系");
    const QString table = RelationDefTable(RelationKind);
    // The lambda captures table by reference, so it may only be called while handleNewLookupValue
    // runs.
    handleNewLookupValue(m_relation, word, [&table](const QString &text) {
        return GetOrCreateLookupID(table, text);
    });
    UpdateOkState();
}

void TfrmRelationDef::btnFindClick()
{
    const std::optional<TPickedRecord> picked = RecordPickers::pick(pickerOf(RelationKind), this);
    // A cancelled pick or a negative ID leaves the dialog as it was.
    if (!picked || picked->id < 0)
        return;
    if (objectTwoIDs().contains(picked->id)) {
        ShowInfo(CircularObjectOne);
        return;
    }
    // Each found record is added as another combo item and selected; earlier finds stay in the
    // combo.
    m_objectOne->addItem(recordName(RelationKind, picked->id), picked->id);
    m_objectOne->setCurrentIndex(m_objectOne->count() - 1);
    UpdateOkState();
}

void TfrmRelationDef::btnAddClick()
{
    // ObjectTwoIDs is reused as a one-item buffer. It is cleared first and ends up holding only
    // this pick, which stays even when the pick is rejected because it is object one.
    ObjectTwoIDs.clear();
    const std::optional<TPickedRecord> picked = RecordPickers::pick(pickerOf(RelationKind), this);
    if (!picked || picked->id < 0)
        return;
    ObjectTwoIDs = {QString::number(picked->id)};
    if (picked->id == objectOne()) {
        ShowInfo(CircularObjectTwo);
        return;
    }
    // Appends one row and keeps the earlier rows, so repeated Adds build up object two.
    appendObjectTwo(ObjectTwoIDs);
    UpdateOkState();
}

void TfrmRelationDef::btnDeleteClick()
{
    QList<int> rows = m_objectTwo->selectedRows();
    // Rows are deleted from the highest index down, so each deletion leaves the indexes still to
    // be deleted unchanged.
    std::sort(rows.begin(), rows.end());
    m_objectTwo->beginUpdate();
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        m_objectTwo->deleteItem(*row);
    m_objectTwo->endUpdate();
    UpdateOkState();
}

void TfrmRelationDef::bbnOkClick()
{
    // Does nothing while the OK conditions fail, so a direct call cannot save an incomplete entry.
    if (!m_ok->isEnabled())
        return;
    const int one = objectOne();
    const QList<int> two = objectTwoIDs();
    // An object one chosen earlier may sit in object two as well: never relate a
    // record to itself.
    if (two.contains(one)) {
        ShowInfo(CircularObjectTwo);
        return;
    }
    // The relation ID is the one stored with the chosen combo item. SaveRelations writes every
    // pair inside one transaction.
    const Result saved = SaveRelations(RelationKind, one, two, m_relation->currentData().toInt(),
                                       m_remark->toPlainText());
    if (!saved) {
        // On failure the dialog stays open with its entries, so the user can retry.
        ShowInfo(QStringLiteral("保存关系时发生错误，请重试......\r\n\r\n") + saved.error());
        return;
    }
    if (OnSaved)
        OnSaved();
    accept();
}

bool OpenRelationDef(TRelationKind kind, int objectOne, const QList<int> &objectTwo, int relation,
                     const QString &remark, std::function<void()> onSaved)
{
    // The single dialog is created on first use and parented to the active window.
    frmRelationDef.getOrCreate(QApplication::activeWindow());
    TfrmRelationDef *dialog = frmRelationDef;
    dialog->RelationKind = kind;
    dialog->ObjectOneID = objectOne;
    dialog->ObjectTwoIDs.clear();
    for (const int id : objectTwo)
        dialog->ObjectTwoIDs.append(QString::number(id));
    dialog->RelationID = relation;
    dialog->RelationRemark = remark;
    dialog->OnSaved = std::move(onSaved);
    // bbnOkClick accepts only after the relations were saved.
    const bool written = dialog->exec() == QDialog::Accepted;
    // The inputs are reset after exec so that the next opening does not inherit them. OnSaved is
    // dropped so the owner's reload is not kept.
    dialog->ObjectOneID = -1;
    dialog->ObjectTwoIDs.clear();
    dialog->RelationID = -1;
    dialog->RelationRemark.clear();
    dialog->OnSaved = nullptr;
    return written;
}

void RegisterRelationDefCommands()
{
    TRelatedRecordPages::setOpener(
        TRelatedPage::Relation, TRelatedCommand::New,
        [](const TRelatedOwner &owner, int, QObject *, std::function<void()> onSaved) {
            if (const std::optional<TRelationKind> kind = RelationKindOf(owner.kind))
                OpenRelationDef(*kind, owner.id, {}, -1, {}, std::move(onSaved));
        });
    TRelatedRecordPages::setOpener(
        TRelatedPage::Relation, TRelatedCommand::Edit,
        [](const TRelatedOwner &owner, int otherID, QObject *, std::function<void()> onSaved) {
            const std::optional<TRelationKind> kind = RelationKindOf(owner.kind);
            if (!kind)
                return;
            // A missing row opens nothing and never calls onSaved. The stored row keeps its own
            // direction, so object one can be the other record.
            const std::optional<TRelationRow> row = LoadRelationBetween(*kind, owner.id, otherID);
            if (!row)
                return;
            // Example: row (9,5) found for owner 5 opens with object one 9 and object two 5, so
            // saving rewrites that same pair.
            OpenRelationDef(*kind, row->id1, {row->id2}, row->relation, row->remark,
                            std::move(onSaved));
        });
}
