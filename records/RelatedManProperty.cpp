/*
 * Implements the contact editor, a TRecordEditor form whose plain fields are bound by column name
 * while the customer link, sex, birthday and the three flags are handled by hand. Opening goes
 * through one shared TRecordEditorOpener, which loads a record with LoadCorrMan or presets a new
 * one's customer with SetCorrManCustomer. LoadCorrMan resets every hand-handled control, fills
 * them from the record and then re-applies the invalid lock; saveRecordData checks the form, adds
 * the hand-handled values to the bound entries and writes them with SaveCorrMan. The related pages
 * below the header follow the loaded ID and reload the editor through ReloadCorrMan.
 */
#include "records/RelatedManProperty.h"

#include "records/CorrManForm.h"
#include "records/CorrManRules.h"
#include "records/RecordEditorOpener.h"
#include "records/RelatedMan.h"
#include "records/RelatedManQueries.h"
#include "records/RelatedRecordPages.h"
#include "ui_RelatedManProperty.h"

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

#include "platform/DateTimeText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>

namespace {

// Stored Status texts; the editor's valid box is checked for the invalid one.
const QString Valid = QStringLiteral("有效");
const QString Invalid = QStringLiteral("无效");
const QString NewCaption = QStringLiteral("新建  联系人");

} // namespace

TfrmRelatedManProperty *RelatedManPropertyWindow()
{
    return frmRelatedManProperty.getOrCreate();
}

namespace {

const TRecordEditorOpener<TfrmRelatedManProperty> &corrManOpener()
{
    // Built on first use and shared by every open and register call; a Customer preset is applied
    // through SetCorrManCustomer.
    static const TRecordEditorOpener<TfrmRelatedManProperty> opener(
        RelatedManPropertyWindow, &TfrmRelatedManProperty::LoadCorrMan,
        {{TRecordKind::Customer, &TfrmRelatedManProperty::SetCorrManCustomer}});
    return opener;
}

} // namespace

void OpenNewCorrMan(int customerID)
{
    // The customer ID is handed to the opener as the new record's Customer preset.
    corrManOpener().openNew({{TRecordKind::Customer, customerID}});
}

void OpenCorrMan(int id, QObject *context, std::function<void()> onSaved)
{
    corrManOpener().open(id, context, std::move(onSaved));
}

void RegisterRelatedManPropertyCommands()
{
    MainCommands::setHandler(Commands::NewCorrMan, [](int) { OpenNewCorrMan(); });
    // The customer editor's contact page.
    corrManOpener().registerPages(TRelatedPage::CorrMan);
}

TfrmRelatedManProperty::TfrmRelatedManProperty(QWidget *parent)
    : TRecordEditor(LoadCorrManFields, parent)
    , m_ui(std::make_unique<Ui::TfrmRelatedManProperty>())
{
    setObjectName(QStringLiteral("frmRelatedManProperty"));
    buildForm();
}

TfrmRelatedManProperty::~TfrmRelatedManProperty() = default;

void TfrmRelatedManProperty::buildForm()
{
    m_ui->setupUi(this);
    m_ui->splitter->setStretchFactor(0, 0);
    m_ui->splitter->setStretchFactor(1, 1);
    // The last grid row takes the spare height, so the fields stay packed at the top.
    m_ui->basicGrid->setRowStretch(m_ui->basicGrid->rowCount() - 1, 1);

    bindText(m_ui->edtName, "Name");
    bindText(m_ui->edtAbbreviation, "Abbreviation");
    bindText(m_ui->edtAppreciation, "Appreciation");
    bindText(m_ui->edtDuty, "Duty");
    bindText(m_ui->edtTelephone, "Telephone");
    bindText(m_ui->edtFax, "Fax");
    bindText(m_ui->edtMobileTelephone, "MobileTelephone");
    bindText(m_ui->edtEmail, "Email");
    bindText(m_ui->edtAssistant, "Assistant");
    bindText(m_ui->edtAssistantTelephone, "AssistantTelephone");
    bindText(m_ui->edtHomeTelephone, "HomeTelephone");
    bindText(m_ui->edtHomeAddress, "HomeAddress");
    bindMemo(m_ui->mmoNote, "Remark");
    bindLookup(m_ui->cbxTitle, "Title");
    bindLookup(m_ui->cbxDepartment, "Department");
    bindLookup(m_ui->cbxRank, "Rank");
    // Each lookup combo passes itself so lookupSelected can find its table.
    for (QComboBox *combo : {m_ui->cbxTitle, m_ui->cbxDepartment, m_ui->cbxRank})
        connect(combo, &QComboBox::activated, this, [this, combo] { lookupSelected(combo); });
    connect(m_ui->cbxSex, &QComboBox::activated, this, [this] { setModified(); });
    connect(m_ui->cbxCustomer, &QComboBox::activated, this,
            &TfrmRelatedManProperty::customerSelected);
    // The customer combo's Delete key is handled in eventFilter.
    m_ui->cbxCustomer->installEventFilter(this);
    connect(m_ui->dtpBirthday, &QDateEdit::dateChanged, this, [this] { setModified(); });
    for (QCheckBox *box : {m_ui->cbxPersonal, m_ui->cbxMain, m_ui->cbxValid})
        connect(box, &QCheckBox::clicked, this, &TfrmRelatedManProperty::checkBoxClicked);
    // The callbacks give the pages their owner through savedOwnerForNew and let them reload this
    // editor.
    m_ui->pclRelated->setUp(TRecordKind::CorrMan,
                            {TRelatedPage::ActionPlan, TRelatedPage::ActionHistory,
                             TRelatedPage::Project, TRelatedPage::Relation,
                             TRelatedPage::Attachment},
                            {[this] { return savedOwnerForNew(); }, [this] { ReloadCorrMan(); }});
    setUpPrevNext(m_ui->SpeedButton1, m_ui->SpeedButton2);

    // The invalid lock covers the header's fields and labels, not the invalid box
    // and the previous and next buttons.
    setLockable({m_ui->gbxGeneral, m_ui->gbxBasic},
                {m_ui->cbxValid, m_ui->SpeedButton1, m_ui->SpeedButton2});
}

QString TfrmRelatedManProperty::corrManName() const
{
    return m_ui->edtName->text();
}

QString TfrmRelatedManProperty::saveErrorText(const QString &name) const
{
    return QStringLiteral("保存联系人 “ %1 ” 的数据时发生错误，请重试......").arg(name);
}

QString TfrmRelatedManProperty::newCaption() const
{
    return NewCaption;
}

QString TfrmRelatedManProperty::goneText() const
{
    return QStringLiteral("该联系人的数据已经不存在，可能已经被删除......");
}

void TfrmRelatedManProperty::fillLookups()
{
    refillLookup(m_ui->cbxTitle, FillTitleItems);
    refillLookup(m_ui->cbxDepartment, FillDepartmentItems);
    refillLookup(m_ui->cbxRank, FillRankItems);
    m_ui->cbxSex->clear();
    m_ui->cbxSex->addItems({QStringLiteral("男"), QStringLiteral("女"), QStringLiteral("  ")});
    m_ui->cbxCustomer->clear();
    addChooseEntry(m_ui->cbxCustomer);
}

bool TfrmRelatedManProperty::LoadCorrMan(int id)
{
    const auto loading = loadScope();
    QStringList record;
    // A false beginLoad ends the load before any control is touched; it takes id by address, so
    // the value tested below is the one beginLoad leaves.
    if (!beginLoad(&id, &record,
                   QStringLiteral(
                       "联系人“%1”的部分数据已经被修改，如果不保存，则自上次保存以来的修改操"
                       "作都将丢失，请确认是否要保存修改。\r\n要保存对联系人数据的修改操作吗？"),
                   QStringLiteral("保存联系人“%1”的数据时发生错误，请重试......")))
        return false;
    // Every hand-handled control is reset first, so a new record, or one lacking a value, shows
    // the defaults.
    for (QComboBox *combo : {m_ui->cbxSex, m_ui->cbxCustomer})
        combo->setCurrentIndex(0);
    m_customerIndex = 0;
    // Blocked so that setting the default date fires no dateChanged and does not mark the form
    // modified.
    const QSignalBlocker birthdayBlocker(m_ui->dtpBirthday);
    m_ui->dtpBirthday->setDate(DefaultCorrManBirthday);
    for (QCheckBox *box : {m_ui->cbxPersonal, m_ui->cbxMain, m_ui->cbxValid})
        box->setChecked(false);
    setWindowTitle(NewCaption);

    // A negative id is a new record: the defaults and the new caption stay.
    if (id >= 0) {
        setWindowTitle(QStringLiteral("联系人  属性"));
        const auto text = [&record](const char *column) {
            return RecordList::value(record, QLatin1String(column)).trimmed();
        };
        fillFields(record);
        // An empty sex counts as 0; a number outside the list selects nothing.
        m_ui->cbxSex->setCurrentIndex(text("Sex").toInt());
        const int customer = text("Customer").toInt();
        // 0, negatives and NoneID leave the customer combo at index 0.
        if (customer > 0 && customer != NoneID)
            ShowLinkedRecord(m_ui->cbxCustomer, customer, GetCustomerName(customer));
        const QDateTime birthday = DateTimeText::parse(text("Birthday"));
        // An unparseable birthday keeps the default date.
        if (birthday.isValid())
            m_ui->dtpBirthday->setDate(DateTimeText::datePart(birthday));
        // Main and Personal are checked when the stored text is true in any letter case; Status
        // checks the box only for the invalid text.
        m_ui->cbxMain->setChecked(text("Main").toLower() == QLatin1String("true"));
        m_ui->cbxPersonal->setChecked(text("Personal").toLower() == QLatin1String("true"));
        m_ui->cbxValid->setChecked(text("Status") == Invalid);
    }
    // The pages follow m_currentID and open on the first one; ReloadCorrMan restores the page
    // afterwards.
    fillPages();
    m_ui->pclRelated->setCurrentIndex(0);

    // An invalid contact loads locked; markUnmodified comes after every control change, so loading
    // never counts as an edit.
    EnableCorrManEditing(!m_ui->cbxValid->isChecked());
    markUnmodified();
    recordLoaded();
    updatePrevNext();
    return true;
}

void TfrmRelatedManProperty::SetCorrManCustomer(int customerID)
{
    m_ui->cbxCustomer->clear();
    m_customerIndex = 0;
    // A negative ID or NoneID gives just the choose entry; otherwise the combo holds that customer
    // alone, with its ID as item data.
    if (customerID < 0 || customerID == NoneID) {
        addChooseEntry(m_ui->cbxCustomer);
    } else {
        m_ui->cbxCustomer->addItem(GetCustomerName(customerID), customerID);
        QString telephone, fax;
        // The customer's telephone and fax overwrite the contact's fields only when they load.
        if (LoadCustomerTelephoneAndFax(customerID, &telephone, &fax)) {
            m_ui->edtTelephone->setText(telephone);
            m_ui->edtFax->setText(fax);
        }
    }
    setModified(false);
}

TRecordEditor::SaveOutcome TfrmRelatedManProperty::saveRecordData()
{
    std::optional<TCorrManRefusal> refusal;
    // A false return is a failed check; a set refusal is shown and stops the save before anything
    // is written.
    if (!CorrManFormRefusal({m_ui->edtName->text(), m_ui->cbxCustomer->currentText(), m_currentID},
                            &refusal))
        return SaveOutcome::Failed;
    if (refusal) {
        ShowInfo(refusal->text);
        return SaveOutcome::Refused;
    }

    QStringList list = fieldEntries();
    const auto put = [&list](const char *column, const QString &value) {
        addEntry(&list, column, value);
    };
    put("Customer", QString::number(comboCurrentID(m_ui->cbxCustomer)));
    // currentIndex is -1 when nothing is selected; qMax stores it as 0, the same value LoadCorrMan
    // gives an empty sex.
    put("Sex", QString::number(qMax(0, m_ui->cbxSex->currentIndex())));
    put("Birthday", DateTimeText::render(DateTimeText::combine(m_ui->dtpBirthday->date())));
    put("Main", m_ui->cbxMain->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    put("Personal", m_ui->cbxPersonal->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // The box means invalid, so checked stores 无效 and unchecked 有效.
    put("Status", m_ui->cbxValid->isChecked() ? Invalid : Valid);

    int id = m_currentID;
    // SaveCorrMan gets the current ID, and recordSaved receives id as SaveCorrMan leaves it.
    if (!SaveCorrMan(id, list))
        return SaveOutcome::Failed;
    recordSaved(id, QStringLiteral("联系人  属性"));
    return SaveOutcome::Saved;
}

bool TfrmRelatedManProperty::SaveCorrManAndLocate()
{
    return saveAndLocate();
}

void TfrmRelatedManProperty::ReloadCorrMan()
{
    // LoadCorrMan returns to the first page, so the current page is kept and restored when the
    // reload succeeds.
    const int page = m_ui->pclRelated->currentIndex();
    if (LoadCorrMan(m_currentID))
        m_ui->pclRelated->setCurrentIndex(page);
}

void TfrmRelatedManProperty::fillPages()
{
    m_ui->pclRelated->fill(m_currentID);
}

void TfrmRelatedManProperty::EnableCorrManEditing(bool enabled)
{
    enableLockable(enabled);
    // The related pages lock together with the header fields.
    m_ui->pclRelated->setLocked(!enabled);
}

void TfrmRelatedManProperty::checkBoxClicked()
{
    setModified();
    m_ui->pclRelated->resetButtons();
    // The lock follows the invalid box at once, before any save.
    EnableCorrManEditing(!m_ui->cbxValid->isChecked());
}

void TfrmRelatedManProperty::lookupSelected(QComboBox *combo)
{
    struct Lookup
    {
        QComboBox *combo;
        const char *word;
        const char *table;
    };
    const Lookup lookups[] = {{m_ui->cbxTitle, "联系人称谓", "Title"},
                              {m_ui->cbxDepartment, "联系人部门", "Department"},
                              {m_ui->cbxRank, "联系人职务", "Rank"}};
    for (const Lookup &lookup : lookups) {
        if (lookup.combo != combo)
            continue;
        const QString table = QString::fromLatin1(lookup.table);
        // Only the combo that fired matches; its word and table go to handleNewLookupValue, whose
        // creator gets or makes the lookup ID for a new text.
        handleNewLookupValue(combo, QString::fromUtf8(lookup.word),
                             [&](const QString &text) { return GetOrCreateLookupID(table, text); });
    }
    // The form is marked modified even when the text was already a known entry.
    setModified();
}

void TfrmRelatedManProperty::customerSelected()
{
    // Only a customer picked is a change; the entry shown again is none.
    if (PickLinkedRecord(m_ui->cbxCustomer, TPickerKind::Customer, &m_customerIndex, this))
        setModified();
}

bool TfrmRelatedManProperty::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->cbxCustomer && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        // Unlinking the customer is a change like any other, asked about on close.
        const int last = m_ui->cbxCustomer->count() - 1;
        // Delete moves to the last entry unless it is already there; the key is consumed either
        // way, so the combo never sees it.
        if (last != m_customerIndex) {
            m_ui->cbxCustomer->setCurrentIndex(last);
            m_customerIndex = last;
            setModified();
        }
        return true;
    }
    return TRecordEditor::eventFilter(watched, event);
}

TListView *TfrmRelatedManProperty::navigationList() const
{
    // Null while the contact list window does not exist.
    return frmRelatedMan ? frmRelatedMan->listView() : nullptr;
}

QString TfrmRelatedManProperty::closeQuestion(const QString &name) const
{
    return QStringLiteral("联系人 “ %1 ” 的部分数据已经被修改！如果不保存，则自上次执行保存操作"
                          "以后的所有修改操作都将丢失，请确认是否要保存修改。\r\n\r\n要保存对联"
                          "系人数据的修改操作吗？")
        .arg(name);
}
