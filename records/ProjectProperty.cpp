/*
 * Implements the project editor window: header fields for subject, lookups, amount, memos and
 * linked customer and contact, above related pages that also hold the participant tabs.
 * LoadProject resets the fields, fills them from the stored record, refills the pages, and then
 * applies the state rule and the invalid lock. saveRecordData checks the form through
 * ProjectFormRefusal and writes the bound fields, plus status, customer and contact added by hand.
 * The invalid check box and the project state together decide which widgets stay enabled.
 * ownerForNew lets the pages save a new project before linking records to it. The free functions
 * open the single editor window through one shared TRecordEditorOpener.
 */
#include "records/ProjectProperty.h"

#include "common/RecordWindowHost.h"
#include "records/Project.h"
#include "records/ProjectForm.h"
#include "records/ProjectParticipants.h"
#include "records/ProjectQueries.h"
#include "records/RecordEditorOpener.h"
#include "records/RelatedRecordPages.h"

#include "common/ComboItems.h"
#include "common/ListHelpers.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "common/RelatedCombos.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SaveFunctions.h"
#include "data/SharedTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The two texts stored in the Status column. LoadProject compares the stored status with Invalid,
// and saveRecordData writes one of the two.
const QString Valid = QStringLiteral("有效");
const QString Invalid = QStringLiteral("无效");

// True only for the two process values that end a project with a result. It decides whether the
// result memo can be edited.
bool hasResult(int process)
{
    return process == ppSucceeded || process == ppFailed;
}

} // namespace

TfrmProjectProperty *ProjectPropertyWindow()
{
    return frmProjectProperty.getOrCreate();
}

namespace {

const TRecordEditorOpener<TfrmProjectProperty> &projectOpener()
{
    // A function-local static, built on the first call and shared by every later call. It opens
    // the window through ProjectPropertyWindow and loads records with LoadProject. For a new
    // project it presets the customer and contact through the two setters.
    static const TRecordEditorOpener<TfrmProjectProperty> opener(
        ProjectPropertyWindow, &TfrmProjectProperty::LoadProject,
        {{TRecordKind::Customer, &TfrmProjectProperty::SetProjectCustomer},
         {TRecordKind::CorrMan, &TfrmProjectProperty::SetProjectCorrMan}});
    return opener;
}

} // namespace

void OpenNewProject(int customerID, int corrManID)
{
    // Each ID is passed with its kind, which picks the matching setter registered in
    // projectOpener.
    projectOpener().openNew(
        {{TRecordKind::Customer, customerID}, {TRecordKind::CorrMan, corrManID}});
}

void OpenProject(int id, QObject *context, std::function<void()> onSaved)
{
    projectOpener().open(id, context, std::move(onSaved));
}

void RegisterProjectPropertyCommands()
{
    // The command's int argument is ignored, and the project opens with the function's default
    // customer and contact.
    MainCommands::setHandler(Commands::NewProject, [](int) { OpenNewProject(); });
    // The project pages of the customer and contact editors.
    projectOpener().registerPages(TRelatedPage::Project);
}

// LoadProjectFields goes to the base editor. The widgets are built right here, so they exist
// before any load.
TfrmProjectProperty::TfrmProjectProperty(QWidget *parent)
    : TRecordEditor(LoadProjectFields, parent)
{
    setObjectName(QStringLiteral("frmProjectProperty"));
    buildForm();
}

void TfrmProjectProperty::buildForm()
{
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(splitter);
    auto *header = new QWidget(splitter);
    header->setObjectName(QStringLiteral("pnlHeader"));
    auto *grid = new QGridLayout(header);

    const auto named = [](QWidget *widget, const char *name) {
        widget->setObjectName(QLatin1String(name));
        return widget;
    };
    // Every combo gets this window as its event filter, so eventFilter sees the combo's keys.
    const auto combo = [&](const char *name) {
        auto *box = new QComboBox(header);
        box->setObjectName(QLatin1String(name));
        box->setMinimumContentsLength(12);
        box->installEventFilter(this);
        return box;
    };
    // A label with its buddy; both fall under the invalid lock unless told.
    const auto field = [&](const char *labelName, const char *caption, QWidget *buddy, int row,
                           int column, bool lockable = true) {
        auto *label = new QLabel(QString::fromUtf8(caption), header);
        label->setObjectName(QLatin1String(labelName));
        label->setBuddy(buddy);
        if (qobject_cast<QPlainTextEdit *>(buddy))
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        grid->addWidget(label, row, column);
        grid->addWidget(buddy, row, column + 1);
        // Unless lockable is false, both the label and its buddy go into m_lockable, which
        // EnableProjectEditing enables or disables as a group.
        if (lockable)
            m_lockable << label << buddy;
        return label;
    };

    edtSubject = static_cast<QLineEdit *>(named(new QLineEdit(header), "edtSubject"));
    cbxType = combo("cbxType");
    cbxProcess = combo("cbxProcess");
    cbxProbability = combo("cbxProbability");
    edtPremoney = static_cast<QLineEdit *>(named(new QLineEdit(header), "edtPremoney"));
    // Only digits and dots can be typed, and empty text also passes.
    edtPremoney->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]*")), edtPremoney));
    cbxInvalid = new QCheckBox(QStringLiteral("将项目置为无效"), header);
    cbxInvalid->setObjectName(QStringLiteral("cbxInvalid"));
    cbxCustomer = combo("cbxCustomer");
    cbxCorrMan = combo("cbxCorrMan");
    mmoRemark = static_cast<QPlainTextEdit *>(named(new QPlainTextEdit(header), "mmoRemark"));
    mmoFinishedResult =
        static_cast<QPlainTextEdit *>(named(new QPlainTextEdit(header), "mmoFinishedResult"));
    SpeedButton1 = static_cast<QToolButton *>(named(new QToolButton(header), "SpeedButton1"));
    SpeedButton1->setArrowType(Qt::LeftArrow);
    SpeedButton2 = static_cast<QToolButton *>(named(new QToolButton(header), "SpeedButton2"));
    SpeedButton2->setArrowType(Qt::RightArrow);

    field("lblSubject", "主    题(&S)： ", edtSubject, 0, 0);
    // The subject is added again, now spanning columns 1 to 3, which leaves column 4 for the step
    // buttons.
    grid->removeWidget(edtSubject);
    grid->addWidget(edtSubject, 0, 1, 1, 3);
    auto *steps = new QHBoxLayout;
    steps->addWidget(SpeedButton1);
    steps->addWidget(SpeedButton2);
    grid->addLayout(steps, 0, 4);
    field("lblType", "类    型(&T)：", cbxType, 1, 0);
    field("lblCustomer", "客    户(&C)：", cbxCustomer, 1, 2);
    field("lblProcess", "状    态(&M)：", cbxProcess, 2, 0);
    field("lblCorrMan", "联 系 人(&N)：", cbxCorrMan, 2, 2);
    field("lblProbability", "可 能 性(&I)：", cbxProbability, 3, 0);
    field("lblPremoney", "预计金额(&L)： ", edtPremoney, 3, 2);
    field("lblRemark", "描    述(&R)：", mmoRemark, 4, 0);
    // Not lockable, because its enabled state comes from applyStateRule and EnableProjectEditing.
    lblFinishedResult =
        field("lblFinishedResult", "结果描述(&D)：", mmoFinishedResult, 4, 2, false);
    grid->addWidget(cbxInvalid, 5, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Tab moves on from the memos, down the left column, then down the right one.
    mmoRemark->setTabChangesFocus(true);
    mmoFinishedResult->setTabChangesFocus(true);
    QWidget *const order[] = {edtSubject,  cbxType,          cbxProcess,  cbxProbability,
                              mmoRemark,   cbxInvalid,       cbxCustomer, cbxCorrMan,
                              edtPremoney, mmoFinishedResult};
    // Chains each pair of neighbours, from the subject through to the result memo.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    pclRelated = new TRelatedRecordPages(splitter);
    pclRelated->setObjectName(QStringLiteral("pclRelated"));
    // The related pages must be set up before the participants, because the participants insert
    // their tabs among these four. Customers and contacts go to 0 and 1, pushing the action plan
    // and history to 2 and 3. Rivals then go to 4 and products to 5, ahead of attachment and
    // contract.
    pclRelated->setUp(TRecordKind::Project,
                      {TRelatedPage::ActionPlan, TRelatedPage::ActionHistory,
                       TRelatedPage::Attachment, TRelatedPage::Contract},
                      {[this] { return ownerForNew(); }, [this] { ReloadProject(); }});
    pclRelated->keepUnlocked({TRelatedPage::Contract});
    // Both get the same callbacks: ownerForNew to save before linking, and ReloadProject to show
    // the stored data again.
    m_participants = new TProjectParticipants(pclRelated, {[this] { return ownerForNew(); },
                                                           [this] { ReloadProject(); },
                                                           [this] { return subject(); }});
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);

    // The linked records are saved by hand: they are picked records.
    bindText(edtSubject, "Subject");
    bindLookup(cbxType, "Type");
    bindLookup(cbxProcess, "Process");
    bindLookup(cbxProbability, "Probability");
    bindAmount(edtPremoney, "Premoney", QStringLiteral("0"));
    bindMemo(mmoRemark, "Remark");
    bindMemo(mmoFinishedResult, "FinishedResult");
    // Type and probability only handle the lookup. The state combo has its own slot because it
    // also applies the state rule.
    for (QComboBox *box : {cbxType, cbxProbability})
        connect(box, &QComboBox::activated, this, [this, box] { lookupSelected(box); });
    connect(cbxProcess, &QComboBox::activated, this, &TfrmProjectProperty::processSelected);
    connect(cbxCustomer, &QComboBox::activated, this, &TfrmProjectProperty::customerSelected);
    connect(cbxCorrMan, &QComboBox::activated, this, &TfrmProjectProperty::corrManSelected);
    connect(cbxInvalid, &QCheckBox::clicked, this, &TfrmProjectProperty::invalidClicked);
    setUpPrevNext(SpeedButton1, SpeedButton2);
}

// The text as typed, which may not be saved yet.
QString TfrmProjectProperty::subject() const
{
    return edtSubject->text();
}

void TfrmProjectProperty::fillLookups()
{
    refillLookup(cbxType, FillProjectTypeItems);
    refillLookup(cbxProcess, FillProjectProcessItems);
    refillLookup(cbxProbability, FillProbabilityItems);
    // The customer and contact combos get only the choose entry here. Their real entries come when
    // a record or a preset is loaded.
    for (QComboBox *box : {cbxCustomer, cbxCorrMan}) {
        box->clear();
        addChooseEntry(box);
    }
}

bool TfrmProjectProperty::LoadProject(int id)
{
    const auto loading = loadScope();
    QStringList record;
    // beginLoad gets id and record by address and fills record. The two texts are the save
    // question and the save error for the project shown now. When it returns false, nothing below
    // runs.
    if (!beginLoad(
            &id, &record,
            QStringLiteral("项目“%1”的部分数据已经被修改，如果不保存，则自上次保存以来的修改操作"
                           "都将丢失，请确认是否要保存修改。\r\n要保存对项目数据的修改操作吗？"),
            QStringLiteral("保存项目“%1”的数据时发生错误，请重试......")))
        return false;
    // The defaults come first, so a new project (id -1) starts with no links, an amount of 0.00
    // and a valid status.
    for (QComboBox *box : {cbxCustomer, cbxCorrMan})
        box->setCurrentIndex(0);
    m_customerIndex = m_corrManIndex = 0;
    edtPremoney->setText(QStringLiteral("0.00"));
    cbxInvalid->setChecked(false);
    setWindowTitle(newCaption());

    if (id >= 0) {
        // Replaces the new-project caption set just above.
        setWindowTitle(QStringLiteral("项目  属性"));
        const auto text = [&record](const char *column) {
            return RecordList::value(record, QLatin1String(column)).trimmed();
        };
        fillFields(record);
        cbxInvalid->setChecked(text("Status") == Invalid);
        const int customer = text("Customer").toInt();
        // Both 0 and NoneID mean no customer is linked, so the combo keeps its choose entry.
        if (customer > 0 && customer != NoneID)
            ShowLinkedRecord(cbxCustomer, customer, GetCustomerName(customer));
        const int corrMan = text("CorrMan").toInt();
        if (corrMan > 0 && corrMan != NoneID)
            ShowLinkedRecord(cbxCorrMan, corrMan, GetCorrManName(corrMan));
    }
    // The pages are filled with m_currentID, the ID the load settled on.
    fillPages();
    pclRelated->setCurrentIndex(0);
    // The state rule runs before the lock, because EnableProjectEditing keeps the result memo
    // enabled only if the state rule left it enabled.
    applyStateRule();
    EnableProjectEditing(!cbxInvalid->isChecked());
    // The record is marked unmodified only after every field is set, so the load itself does not
    // count as a change.
    markUnmodified();
    recordLoaded();
    updatePrevNext();
    return true;
}

void TfrmProjectProperty::SetProjectCustomer(int customerID)
{
    cbxCustomer->clear();
    m_customerIndex = 0;
    // A negative ID or NoneID leaves only the choose entry.
    if (customerID < 0 || customerID == NoneID) {
        addChooseEntry(cbxCustomer);
    } else {
        cbxCustomer->addItem(GetCustomerName(customerID), customerID);
        // Loads that customer's contacts into cbxCorrMan, and stores its current index in
        // m_corrManIndex.
        FillRelatedCombos(customerID, nullptr, cbxCorrMan, nullptr, nullptr);
        m_corrManIndex = cbxCorrMan->currentIndex();
    }
    cbxCustomer->setCurrentIndex(0);
    // A preset link does not count as a change by the user.
    setModified(false);
}

void TfrmProjectProperty::SetProjectCorrMan(int corrManID)
{
    cbxCorrMan->clear();
    m_corrManIndex = 0;
    if (corrManID < 0 || corrManID == NoneID) {
        addChooseEntry(cbxCorrMan);
    } else {
        cbxCorrMan->addItem(GetCorrManName(corrManID), corrManID);
        // The contact also fills the customer combo, so both current indexes are stored.
        FillRelatedCombosByCorrMan(corrManID, cbxCustomer, cbxCorrMan, nullptr, nullptr);
        m_corrManIndex = cbxCorrMan->currentIndex();
        m_customerIndex = cbxCustomer->currentIndex();
    }
    cbxCorrMan->setCurrentIndex(m_corrManIndex);
    setModified(false);
}

bool TfrmProjectProperty::CheckProjectData()
{
    const std::optional<TProjectRefusal> refusal = ProjectFormRefusal(
        {edtSubject->text(), comboCurrentID(cbxType), comboCurrentID(cbxCustomer),
         comboCurrentID(cbxCorrMan), edtPremoney->text()});
    // No refusal means every checked field passed.
    if (!refusal)
        return true;
    // A refusal can come without text, and then no message is shown.
    if (!refusal->text.isEmpty())
        ShowInfo(refusal->text);
    switch (refusal->field) {
    case TProjectField::Subject:
        focusRefusedField(edtSubject);
        break;
    case TProjectField::Type:
        focusRefusedField(cbxType);
        break;
    case TProjectField::Customer:
        focusRefusedField(cbxCustomer);
        break;
    case TProjectField::CorrMan:
        focusRefusedField(cbxCorrMan);
        break;
    case TProjectField::Premoney:
        break; // refused without a word, the focus where it was
    }
    return false;
}

TRecordEditor::SaveOutcome TfrmProjectProperty::saveRecordData()
{
    if (!CheckProjectData())
        return SaveOutcome::Refused;
    // The bound fields come from fieldEntries. Status and the two linked IDs are appended because
    // they are not bound.
    QStringList list = fieldEntries();
    const auto id = [](const QComboBox *box) { return QString::number(comboCurrentID(box)); };
    addEntry(&list, "Status", cbxInvalid->isChecked() ? Invalid : Valid);
    addEntry(&list, "Customer", id(cbxCustomer));
    addEntry(&list, "CorrMan", id(cbxCorrMan));

    // savedID starts as the current ID and goes to recordSaved as it stands after SaveProject.
    int savedID = m_currentID;
    if (!SaveProject(savedID, list))
        return SaveOutcome::Failed;
    recordSaved(savedID, QStringLiteral("项目  属性"));
    return SaveOutcome::Saved;
}

void TfrmProjectProperty::ReloadProject()
{
    // The page is restored only when the reload succeeds, because LoadProject itself turns to page
    // 0.
    const int page = pclRelated->currentIndex();
    if (LoadProject(m_currentID))
        pclRelated->setCurrentIndex(page);
}

void TfrmProjectProperty::fillPages()
{
    pclRelated->fill(m_currentID);
    m_participants->fill(m_currentID);
}

int TfrmProjectProperty::ownerForNew()
{
    return savedOwnerForNew(QStringLiteral("自动保存项目 “ %1 ” 的数据时发生错误，请重试......"));
}

void TfrmProjectProperty::applyStateRule()
{
    // The state the project keeps: a stored one missing from the list too.
    if (hasResult(lookupValue(cbxProcess))) {
        // With a result state, the memo is enabled and its text selected so typing replaces it.
        // Otherwise it is blanked and disabled.
        mmoFinishedResult->setEnabled(true);
        giveFocus(mmoFinishedResult);
        mmoFinishedResult->selectAll();
    } else {
        // Signals are blocked, so setting the blank text emits no textChanged from the memo.
        const QSignalBlocker blocker(mmoFinishedResult);
        mmoFinishedResult->setPlainText(QStringLiteral(" "));
        mmoFinishedResult->setEnabled(false);
    }
    lblFinishedResult->setEnabled(mmoFinishedResult->isEnabled());
}

void TfrmProjectProperty::EnableProjectEditing(bool editable)
{
    for (QWidget *widget : std::as_const(m_lockable))
        widget->setEnabled(editable);
    // The memo keeps its state-rule value while editable and is disabled while locked. Since a
    // locked memo stays disabled, unlocking needs applyStateRule to run first, as invalidClicked
    // does.
    mmoFinishedResult->setEnabled(editable && mmoFinishedResult->isEnabled());
    lblFinishedResult->setEnabled(mmoFinishedResult->isEnabled());
    pclRelated->setLocked(!editable);
    m_participants->setLocked(!editable);
}

void TfrmProjectProperty::invalidClicked()
{
    // Toggling the check box counts as a change of the record.
    setModified();
    applyStateRule();
    pclRelated->resetButtons();
    EnableProjectEditing(!cbxInvalid->isChecked());
}

void TfrmProjectProperty::lookupSelected(QComboBox *box)
{
    struct Lookup
    {
        QComboBox *combo;
        const char *word;
        const char *table;
    };
    const Lookup lookups[] = {{cbxType, "项目类型", "ProjectType"},
                              {cbxProcess, "项目状态", "ProjectProcess"},
                              {cbxProbability, "可能性等级", "Probability"}};
    // Only the entry whose combo fired is handled. The record is marked modified in every case.
    for (const Lookup &lookup : lookups) {
        if (lookup.combo != box)
            continue;
        const QString table = QString::fromLatin1(lookup.table);
        // The callback turns a newly typed value into an ID, found or created in the lookup's
        // table.
        handleNewLookupValue(box, QString::fromUtf8(lookup.word),
                             [&](const QString &text) { return GetOrCreateLookupID(table, text); });
    }
    setModified();
}

void TfrmProjectProperty::processSelected()
{
    lookupSelected(cbxProcess);
    applyStateRule();
}

// Any choice in the customer and contact combos is a change of the project.
void TfrmProjectProperty::customerSelected()
{
    setModified();
    // The change counts even when the pick is cancelled. Only a confirmed pick refills the contact
    // combo with that customer's contacts.
    if (const auto picked =
            PickLinkedRecord(cbxCustomer, TPickerKind::Customer, &m_customerIndex, this)) {
        FillRelatedCombos(picked->id, nullptr, cbxCorrMan, nullptr, nullptr);
        m_corrManIndex = cbxCorrMan->currentIndex();
    }
}

void TfrmProjectProperty::corrManSelected()
{
    setModified();
    if (const auto picked =
            PickLinkedRecord(cbxCorrMan, TPickerKind::CorrMan, &m_corrManIndex, this)) {
        // A picked contact also sets the customer combo, so both indexes are stored.
        FillRelatedCombosByCorrMan(picked->id, cbxCustomer, cbxCorrMan, nullptr, nullptr);
        m_corrManIndex = cbxCorrMan->currentIndex();
        m_customerIndex = cbxCustomer->currentIndex();
    }
}

bool TfrmProjectProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Backspace is swallowed in every combo this window filters.
        if (key == Qt::Key_Backspace && qobject_cast<QComboBox *>(watched))
            return true;
        auto *box = qobject_cast<QComboBox *>(watched);
        if (key == Qt::Key_Delete && (box == cbxCustomer || box == cbxCorrMan)) {
            // Delete jumps to the last entry. With 3 entries and entry 0 current, entry 2 becomes
            // current, its index is stored and the record is marked modified. If the last entry is
            // already current, nothing changes. The key is swallowed either way.
            const int last = box->count() - 1;
            if (last != box->currentIndex()) {
                box->setCurrentIndex(last);
                (box == cbxCustomer ? m_customerIndex : m_corrManIndex) = last;
                setModified();
            }
            return true;
        }
    }
    return TRecordEditor::eventFilter(watched, event);
}

TListView *TfrmProjectProperty::navigationList() const
{
    // The project list window's list drives the prev and next buttons. With no list window there
    // is no list.
    const TfrmProject *list = ProjectListWindow();
    return list ? list->listView() : nullptr;
}

QString TfrmProjectProperty::closeQuestion(const QString &name) const
{
    return QStringLiteral("项目 “ %1 ” 的部分数据已经被修改！如果不保存，则自上次执行保存操作以后"
                          "的所有修改操作都将丢失，请确认是否要保存修改。\r\n\r\n要保存对项目数据"
                          "的修改操作吗？")
        .arg(name);
}

QString TfrmProjectProperty::newCaption() const
{
    return QStringLiteral("新建  项目");
}

QString TfrmProjectProperty::goneText() const
{
    return QStringLiteral("该项目的数据已经不存在，可能已经被删除......");
}

QString TfrmProjectProperty::saveErrorText(const QString &name) const
{
    return QStringLiteral("保存项目 “ %1 ” 的数据时发生错误，请重试......").arg(name);
}
