/*
 * Edits one activity in a dialog. resetForm sets the new-activity state, and LoadAction fills the
 * form from a stored row or from its recurrence master. OK runs SaveActionData, which reads the
 * controls into a TActionForm, handles its faults, writes the record with SaveAction and emits
 * saved. applyForm and actionForm move plain values between the controls and TActionForm. m_links
 * holds the four linked-record combos, each with the index a cancelled picker restores. The chosen
 * method decides the template and auto-execute controls, and a finished activity locks most
 * groups.
 */
#include "activities/ActionProperty.h"

#include "activities/ActionListQueries.h"
#include "activities/ActionMethod.h"
#include "activities/ActionRecurrence.h"
#include "activities/ActionSave.h"
#include "activities/ReminderSound.h"
#include "activities/SuspendedWindow.h"
#include "ui_ActionProperty.h"

#include "records/RelatedDataPromptWindow.h"

#include "common/ComboItems.h"
#include "common/DialogButtons.h"
#include "common/DialogKeys.h"
#include "common/ListHelpers.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/PromptWindow.h"
#include "common/RecordPickers.h"
#include "common/RelatedCombos.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// Shown in the template label when no template is chosen or the stored template has no name.
const QString NoTemplate = QStringLiteral("（没有设置模板）");

// Reads a picker as its date and time parts joined by DateTimeText::combine, rather than as the
// picker's own QDateTime.
QDateTime pickerValue(const QDateTimeEdit *picker)
{
    return DateTimeText::combine(picker->date(), picker->time());
}

// Splits the value and joins it again with DateTimeText, so the picker gets the same combined form
// that pickerValue returns.
void setPickerValue(QDateTimeEdit *picker, const QDateTime &value)
{
    picker->setDateTime(
        DateTimeText::combine(DateTimeText::datePart(value), DateTimeText::timePart(value)));
}

// Gives -1 for an empty combo. The method combo and the link combos keep their new or choose entry
// in this last place.
int lastIndex(const QComboBox *combo)
{
    return combo->count() - 1;
}

} // namespace

// One of the four linked records: its combo, its small button, its picker, the
// kind its summary has in the related-record pop-up, and the entry the combo
// showed before the user's choice, which a cancelled picker brings back.
struct TfrmActionProperty::RelatedLink
{
    QComboBox *combo;
    QToolButton *button;
    TPickerKind picker;
    TRelatedDataKind kind;
    // Looks up a linked record's display name by ID, for filling a combo with that single record.
    QString (*nameOf)(int);
    // Updated by keepShownLinks, and by PickLinkedRecord through the pointer relatedSelected
    // passes.
    int shownIndex = 0;
};

TfrmActionProperty *ActionPropertyWindow()
{
    return frmActionProperty.getOrCreate();
}

TfrmActionProperty::TfrmActionProperty(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::TfrmActionProperty>())
{
    setObjectName(QStringLiteral("frmActionProperty"));
    buildForm();
    // resetForm needs the controls and m_links that buildForm creates, so it runs second. A newly
    // created window then already holds the new-activity state.
    resetForm();
}

TfrmActionProperty::~TfrmActionProperty() = default;

void TfrmActionProperty::buildForm()
{
    m_ui->setupUi(this);
    for (QDateTimeEdit *picker : {m_ui->dtpDate, m_ui->dtpRedoBegin, m_ui->dtpRedoEnd})
        picker->setTimeSpec(Qt::UTC); // zone-less wall-clock values, see DateTimeText
    for (QLineEdit *edit : {m_ui->edtWarningSpace, m_ui->edtRedoStep, m_ui->edtRedoMaxTime})
        SetDigitsOnly(edit);
    m_ui->cbxWarningUnit->addItems(
        {QStringLiteral("分钟"), QStringLiteral("小时"), QStringLiteral("天")});

    // Each button's ID is its position in the list, 0 to 4. checkedId() then gives the value that
    // actionForm stores as the redo mode, and setRedoMode looks buttons up by the same value.
    m_modes = new QButtonGroup(this);
    const QList<QRadioButton *> modes{m_ui->rbnRedoOnce, m_ui->rbnRedoDaily, m_ui->rbnRedoWeekly,
                                      m_ui->rbnRedoMonthly, m_ui->rbnRedoYearly};
    for (int mode = 0; mode < modes.size(); ++mode)
        m_modes->addButton(modes.at(mode), mode);
    // Only a change of mode rebuilds the options: clicking the current one keeps them.
    connect(m_modes, &QButtonGroup::idToggled, this, [this](int mode, bool checked) {
        // m_settingMode is raised while setRedoMode checks a button itself. That keeps a mode set
        // by code from calling modeChosen again.
        if (checked && !m_settingMode)
            modeChosen(mode);
    });

    // The order is fixed: customer, contact, project, contract. SetActionCustomer and the other
    // setters index it 0 to 3, and LoadAction and applyFollowUp walk their own lists in the same
    // order.
    m_links = {
        {m_ui->cbxCustomer, m_ui->sbnCustomer, TPickerKind::Customer, TRelatedDataKind::Customer,
         GetCustomerName},
        {m_ui->cbxCorrMan, m_ui->sbnCorrMan, TPickerKind::CorrMan, TRelatedDataKind::CorrMan,
         GetCorrManName},
        {m_ui->cbxProject, m_ui->sbnProject, TPickerKind::Project, TRelatedDataKind::Project,
         GetProjectSubject},
        {m_ui->cbxContract, m_ui->sbnContract, TPickerKind::Contract, TRelatedDataKind::Contract,
         GetContractSubject},
    };
    for (qsizetype i = 0; i < m_links.size(); ++i) {
        const RelatedLink &link = m_links.at(i);
        // The handler captures the index and looks the link up again, because relatedSelected
        // changes the stored link's shownIndex. The button handler only reads, so a copy of the
        // link is enough.
        connect(link.combo, &QComboBox::activated, this,
                [this, i] { relatedSelected(m_links[i]); });
        connect(link.button, &QToolButton::clicked, this,
                [this, link] { showRelatedPrompt(link); });
        // Lets Delete on a link combo be handled in eventFilter.
        link.combo->installEventFilter(this);
    }

    connect(m_ui->cbxControlTime, &QCheckBox::toggled, m_ui->dtpTime, &QWidget::setEnabled);
    connect(m_ui->cbxWarning, &QCheckBox::toggled, this, [this](bool on) {
        m_ui->edtWarningSpace->setEnabled(on);
        m_ui->cbxWarningUnit->setEnabled(on);
        // The reminder tab is visible only while reminding is on; applyForm sets the same three
        // controls when it loads a form.
        m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->tshWarning), on);
    });
    connect(m_ui->cbxMethod, &QComboBox::activated, this, &TfrmActionProperty::methodActivated);
    connect(m_ui->cbxImportance, &QComboBox::activated, this,
            &TfrmActionProperty::importanceSelected);
    connect(m_ui->cbxUseTemplate, &QCheckBox::clicked, this, &TfrmActionProperty::templateToggled);
    connect(m_ui->btnSetTemplate, &QPushButton::clicked, this, &TfrmActionProperty::chooseTemplate);
    connect(m_ui->btnSetSound, &QPushButton::clicked, this, &TfrmActionProperty::chooseSound);
    connect(m_ui->btnEmailSettings, &QPushButton::clicked, this, [this] { showOptions(opEmail); });
    connect(m_ui->btnShortMessageSettings, &QPushButton::clicked, this,
            [this] { showOptions(opShortMessage); });

    const OkCancelButtons buttons = createOkCancelButtons(this);
    // A successful SaveActionData calls accept() itself. A refused or failed save returns without
    // accepting.
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmActionProperty::SaveActionData);
    m_ui->mainLayout->addLayout(buttons.row);
    DialogKeys::install(this, buttons.ok);
    resize(660, 560);
}

void TfrmActionProperty::setOnSaved(QObject *context, std::function<void()> onSaved)
{
    // Any earlier callback is cut first. Nothing new is connected when the context or the callback
    // is missing. Because the connection is tied to context, Qt drops it when that object is
    // destroyed.
    clearOnSaved();
    if (context && onSaved)
        m_onSaved = connect(this, &TfrmActionProperty::saved, context,
                            [onSaved = std::move(onSaved)] { onSaved(); });
}

void TfrmActionProperty::clearOnSaved()
{
    disconnect(m_onSaved);
    m_onSaved = {};
}

// The state of a new activity.
void TfrmActionProperty::resetForm()
{
    // -1 marks a new activity: SaveActionData hands it to SaveAction, and methodSelected presets
    // the reminder only for IDs below 1.
    m_editedID = -1;
    m_fatherID = -1;
    m_finished = QStringLiteral("0");
    m_finishedResult = RecordList::NullMarker;
    m_onceCondition.clear();
    m_storedIDs.clear();
    setFinishedLock(false);

    const auto refill = [](QComboBox *combo, bool (*fill)(const ItemAppender &)) {
        const QSignalBlocker blocker(combo);
        refillLookup(combo, fill);
        combo->setCurrentIndex(0);
    };
    refill(m_ui->cbxImportance, FillActionImportanceItems);
    refill(m_ui->cbxMethod, FillActionMethodItems);

    m_ui->cbxUseTemplate->setChecked(false);
    m_templateID = -1;
    m_ui->lblTemplate->clear();
    m_ui->cbxAutoexecute->setChecked(false);
    // Each link combo starts with only its choose entry.
    for (const RelatedLink &link : std::as_const(m_links))
        fillLinkCombo(link.combo, NoneID, {});

    // applyForm runs after the combos are refilled and before methodSelected. For a new reminder
    // or note, methodSelected may still override the reminder settings applyForm just set.
    applyForm(NewActionForm(Clock::now()));
    setWindowTitle(QStringLiteral("新建   活动"));
    m_ui->PageControl1->setCurrentWidget(m_ui->tshGeneral);
    methodSelected();
}

// The controls that hold plain values; the combos and the template are set by
// their own steps.
void TfrmActionProperty::applyForm(const TActionForm &form)
{
    setPickerValue(m_ui->dtpDate, form.doDate);
    m_ui->cbxControlTime->setChecked(form.timeControlled);
    m_ui->dtpTime->setTime(form.doTime);
    m_ui->dtpTime->setEnabled(form.timeControlled);
    m_ui->cbxWarning->setChecked(form.warningOn);
    m_ui->edtWarningSpace->setText(form.leadNumber);
    m_ui->cbxWarningUnit->setCurrentIndex(form.leadUnit);
    m_ui->edtWarningSpace->setEnabled(form.warningOn);
    m_ui->cbxWarningUnit->setEnabled(form.warningOn);
    m_ui->PageControl1->setTabVisible(m_ui->PageControl1->indexOf(m_ui->tshWarning),
                                      form.warningOn);
    m_ui->cbxPopup->setChecked(form.flags.popup);
    m_ui->cbxSound->setChecked(form.flags.sound);
    m_ui->cbxEmail->setChecked(form.flags.email);
    m_ui->cbxShortMessage->setChecked(form.flags.shortMessage);
    m_ui->edtSubject->setText(form.subject);
    m_ui->mmoContent->setPlainText(form.content);

    // Choosing a mode resets the step and the count, so they follow it.
    setRedoMode(form.redoMode);
    m_ui->edtRedoStep->setText(form.redoStep);
    // Each check entry takes one character of the mask. A '1' checks it; a missing or other
    // character leaves it unchecked. Example: mask "0101" on four entries checks the second and
    // fourth.
    for (int i = 0; i < m_ui->cklRedoCondition->count(); ++i) {
        const bool on =
            i < form.redoCondition.size() && form.redoCondition.at(i) == QLatin1Char('1');
        m_ui->cklRedoCondition->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    setPickerValue(m_ui->dtpRedoBegin, form.redoBeginDate);
    (form.endByDate ? m_ui->rbnEndDate : m_ui->rbnMaxTime)->setChecked(true);
    m_ui->edtRedoMaxTime->setText(form.redoMaxTime);
    setPickerValue(m_ui->dtpRedoEnd, form.redoEndDate);
}

TActionForm TfrmActionProperty::actionForm() const
{
    TActionForm form;
    form.doDate = pickerValue(m_ui->dtpDate);
    form.timeControlled = m_ui->cbxControlTime->isChecked();
    form.doTime = m_ui->dtpTime->time();
    form.warningOn = m_ui->cbxWarning->isChecked();
    form.leadNumber = m_ui->edtWarningSpace->text();
    // qMax turns the -1 index of an unselected combo into the first unit.
    form.leadUnit = TLeadUnit(qMax(0, m_ui->cbxWarningUnit->currentIndex()));
    form.flags = {m_ui->cbxPopup->isChecked(), m_ui->cbxSound->isChecked(),
                  m_ui->cbxEmail->isChecked(), m_ui->cbxShortMessage->isChecked()};
    form.importance = lookupID(m_ui->cbxImportance);
    form.method = lookupID(m_ui->cbxMethod);
    form.customer = comboCurrentID(m_ui->cbxCustomer);
    form.corrMan = comboCurrentID(m_ui->cbxCorrMan);
    form.project = comboCurrentID(m_ui->cbxProject);
    form.contract = comboCurrentID(m_ui->cbxContract);
    form.templateID = m_templateID;
    form.autoexecute = m_ui->cbxAutoexecute->isChecked();
    form.subject = m_ui->edtSubject->text();
    form.content = m_ui->mmoContent->toPlainText();
    // qMax turns "no button checked" (-1) into mode 0.
    form.redoMode = qMax(0, m_modes->checkedId());
    form.redoStep = m_ui->edtRedoStep->text();
    // A single activity has no check list; an occurrence keeps its master's mask.
    form.redoCondition = form.redoMode == rmOnce ? m_onceCondition : QString();
    // One character per check entry is then appended. For example, three entries with only the
    // second checked add "010".
    for (int i = 0; i < m_ui->cklRedoCondition->count(); ++i)
        form.redoCondition.append(m_ui->cklRedoCondition->item(i)->checkState() == Qt::Checked
                                      ? QLatin1Char('1')
                                      : QLatin1Char('0'));
    form.redoBeginDate = pickerValue(m_ui->dtpRedoBegin);
    form.endByDate = m_ui->rbnEndDate->isChecked();
    form.redoMaxTime = m_ui->edtRedoMaxTime->text();
    form.redoEndDate = pickerValue(m_ui->dtpRedoEnd);
    form.finished = m_finished;
    form.finishedResult = m_finishedResult;
    form.fatherID = m_fatherID;
    return form;
}

// Always starts from resetForm, then sets m_editedID. A failed load therefore shows the error and
// returns false, leaving a new-activity form that already holds the requested ID.
bool TfrmActionProperty::LoadAction(int id)
{
    resetForm();
    m_editedID = id;
    if (id < 0)
        return true;
    setWindowTitle(QStringLiteral("活动  属性"));
    QStringList record;
    if (const Result loaded = LoadActionRecord(id, &record); !loaded) {
        ShowErrorMessage(loaded.error());
        return false;
    }
    // A positive FatherID marks an occurrence of a recurrence. Answering No switches m_editedID to
    // the master row, which is loaded and later saved instead.
    const int fatherID = RecordList::value(record, QStringLiteral("FatherID")).trimmed().toInt();
    if (fatherID > 0 && !AskYesNo(QStringLiteral(
                            "当前活动是循环活动中的一个活动，可以编辑/查看整个循环活动或者当前"
                            "活动，如果单击“是”将只编辑当前活动，而对循环活动的其他活动没有任何"
                            "影响。\r\n\r\n要只编辑当前活动，而不是整个循环活动吗？"))) {
        m_editedID = fatherID;
        if (const Result loaded = LoadActionRecord(fatherID, &record); !loaded) {
            ShowErrorMessage(loaded.error());
            return false;
        }
    }
    const TActionForm form = ActionFormFromRecord(record, Clock::now());
    m_fatherID = form.fatherID;
    m_finished = form.finished;
    m_finishedResult = form.finishedResult;
    // Only a single activity keeps its stored mask aside, because actionForm rebuilds a repeating
    // activity's mask from the check list.
    if (form.redoMode == rmOnce)
        m_onceCondition = form.redoCondition;

    // A positive ID is selected through m_storedIDs; any other value falls back to the first
    // entry.
    const auto select = [this](QComboBox *combo, int id) {
        if (id > 0)
            m_storedIDs.select(combo, id);
        else
            combo->setCurrentIndex(0);
    };
    select(m_ui->cbxImportance, form.importance);
    select(m_ui->cbxMethod, form.method);
    // methodSelected must run before the template is restored, because a method without templates
    // clears m_templateID.
    methodSelected();

    m_ui->cbxUseTemplate->setChecked(form.templateID >= 0);
    m_templateID = form.templateID;
    const QString templateName = GetTemplateName(form.templateID).trimmed();
    m_ui->lblTemplate->setText(templateName.isEmpty() ? NoTemplate : templateName);
    m_ui->lblTemplate->setEnabled(m_ui->cbxUseTemplate->isChecked());
    // The template button also needs the check box to be enabled, which methodSelected has just
    // decided from the method's abilities.
    m_ui->btnSetTemplate->setEnabled(m_ui->cbxUseTemplate->isEnabled() &&
                                     m_ui->cbxUseTemplate->isChecked());
    m_ui->cbxAutoexecute->setChecked(form.autoexecute);

    // In m_links order, so linked[i] belongs to m_links[i].
    const int linked[] = {form.customer, form.corrMan, form.project, form.contract};
    for (int i = 0; i < m_links.size(); ++i) {
        const RelatedLink &link = m_links.at(i);
        fillLinkCombo(link.combo, linked[i],
                      linked[i] == NoneID ? QString() : link.nameOf(linked[i]).trimmed());
    }

    // The form is applied after the method and the links. setRedoMode inside applyForm rebuilds
    // the check list before the mask is set on it.
    applyForm(form);
    // Only the stored text "True" locks the form.
    setFinishedLock(form.finished == QLatin1String("True"));
    return true;
}

// A link combo with its record first (none for NoneID) and "-- 选择 --" after it.
void TfrmActionProperty::fillLinkCombo(QComboBox *combo, int id, const QString &name)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (id != NoneID)
        combo->addItem(name, id);
    addChooseEntry(combo);
    combo->setCurrentIndex(0);
    // All four combos are recorded, not only this one, so every refill also refreshes the other
    // links' restore points.
    keepShownLinks();
}

// What the program shows in the link combos is what a cancelled picker returns to.
void TfrmActionProperty::keepShownLinks()
{
    for (RelatedLink &link : m_links)
        link.shownIndex = link.combo->currentIndex();
}

void TfrmActionProperty::setFinishedLock(bool finished)
{
    // A finished activity has these groups disabled and its subject and content read-only; false
    // undoes both.
    for (QGroupBox *group : {m_ui->rgpRedoMode, m_ui->gbxRedoOptions, m_ui->gbxDuration,
                             m_ui->gbxTime, m_ui->gbxRelated, m_ui->gbxMethod})
        group->setEnabled(!finished);
    m_ui->edtSubject->setReadOnly(finished);
    m_ui->mmoContent->setReadOnly(finished);
}

void TfrmActionProperty::setRedoMode(int mode)
{
    // An unknown mode checks no button but still rebuilds the options below.
    if (QAbstractButton *button = m_modes->button(mode)) {
        m_settingMode = true;
        button->setChecked(true);
        m_settingMode = false;
    }
    const bool repeats = mode != rmOnce;
    m_ui->gbxRedoOptions->setVisible(repeats);
    m_ui->gbxDuration->setVisible(repeats);
    m_ui->gbxRedoOptions->setTitle(RedoOptionsCaption(mode));
    m_ui->lblRedoStep->setText(RedoStepText(mode));
    // Rebuilding leaves every entry unchecked, so a caller restoring a mask must do it after this
    // call, as applyForm does.
    m_ui->cklRedoCondition->clear();
    for (const QString &text : RedoMaskItems(mode)) {
        auto *item = new QListWidgetItem(text, m_ui->cklRedoCondition);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Step and count start again at 1 on every mode change.
    m_ui->edtRedoStep->setText(QStringLiteral("1"));
    m_ui->edtRedoMaxTime->setText(QStringLiteral("1"));
}

void TfrmActionProperty::modeChosen(int mode)
{
    setRedoMode(mode);
}

void TfrmActionProperty::SetActionDate(const QDateTime &dateTime)
{
    setPickerValue(m_ui->dtpDate, dateTime);
}

void TfrmActionProperty::SetActionTime(const QDateTime &dateTime)
{
    // Time control is switched on as well, so the given time takes effect.
    m_ui->cbxControlTime->setChecked(true);
    m_ui->dtpTime->setEnabled(true);
    m_ui->dtpTime->setTime(DateTimeText::timePart(dateTime));
}

void TfrmActionProperty::setLeadTime(qint64 minutes)
{
    // LeadTimeForDisplay picks the number and the unit shown for the minutes; the reminder check
    // box stays as it is.
    const TLeadTime lead = LeadTimeForDisplay(minutes);
    m_ui->edtWarningSpace->setText(QString::number(lead.number));
    m_ui->cbxWarningUnit->setCurrentIndex(lead.unit);
}

void TfrmActionProperty::SetActionKind(TActionEntryKind kind)
{
    // Only the reminder and notebook kinds preselect a method; other kinds return before
    // methodSelected. A method missing from the combo keeps the current selection, whose abilities
    // are still applied.
    const int method = kind == aekReminder ? pamReminder : kind == aekNotebook ? pamNotebook : -1;
    if (method < 0)
        return;
    const int index = FindObjectIndex(method, m_ui->cbxMethod);
    if (index >= 0)
        m_ui->cbxMethod->setCurrentIndex(index);
    methodSelected();
}

// The user's choice; "-- 新建 --" adds a method through the methods dialog.
void TfrmActionProperty::methodActivated()
{
    QComboBox *combo = m_ui->cbxMethod;
    if (comboCurrentID(combo) == NoneID && combo->currentIndex() == lastIndex(combo)) {
        TfrmActionMethod *dialog = ActionMethodWindow();
        dialog->LoadMethod(-1);
        if (dialog->exec() == QDialog::Accepted) {
            // The new method goes just above the new entry. Example: three methods plus the new
            // entry give count 4; inserting at index 3 makes count 5, and the new method sits at 4
            // - 1 = 3.
            combo->insertItem(lastIndex(combo), dialog->GetMethodName(), dialog->MethodID());
            combo->setCurrentIndex(lastIndex(combo) - 1);
        } else {
            // Cancelling falls back to the first entry.
            combo->setCurrentIndex(0);
        }
    }
    methodSelected();
}

// What the selected method allows; a new reminder or note gets its lead time.
void TfrmActionProperty::methodSelected()
{
    const int method = lookupID(m_ui->cbxMethod);

    TMethodAbilities abilities;
    // On a read error the message is shown and the abilities object is used as constructed.
    if (const Result loaded = LoadMethodAbilities(method, &abilities); !loaded)
        ShowErrorMessage(loaded.error());
    m_ui->cbxUseTemplate->setEnabled(abilities.canUseTemplate);
    if (abilities.canUseTemplate) {
        m_ui->btnSetTemplate->setEnabled(m_ui->cbxUseTemplate->isChecked());
    } else {
        // Without templates the chosen template is dropped, not only disabled, so a save stores
        // -1.
        m_ui->btnSetTemplate->setEnabled(false);
        m_ui->lblTemplate->clear();
        m_templateID = -1;
    }
    m_ui->cbxAutoexecute->setEnabled(abilities.canAutoexecute);
    if (!abilities.canAutoexecute)
        m_ui->cbxAutoexecute->setChecked(false);

    // Only a new activity (ID below 1) gets a preset. A reminder turns reminding on with a lead
    // number of 1 in the current unit, and a notebook entry turns it off. An edited activity keeps
    // its stored settings.
    if (m_editedID < 1) {
        if (method == pamReminder) {
            m_ui->cbxWarning->setChecked(true);
            m_ui->edtWarningSpace->setText(QStringLiteral("1"));
        } else if (method == pamNotebook) {
            m_ui->cbxWarning->setChecked(false);
        }
    }
}

int TfrmActionProperty::lookupID(const QComboBox *combo) const
{
    // The ID kept for this combo in m_storedIDs, or NoneID when none is kept.
    return m_storedIDs.value(combo, NoneID);
}

void TfrmActionProperty::importanceSelected()
{
    // The lambda looks up or creates the typed name in the ActionImportance lookup and returns its
    // ID to handleNewLookupValue.
    handleNewLookupValue(m_ui->cbxImportance, QStringLiteral("活动优先级"),
                         [](const QString &name) {
                             return GetOrCreateLookupID(QStringLiteral("ActionImportance"), name);
                         });
}

void TfrmActionProperty::templateToggled(bool checked)
{
    // Any toggle, on or off, forgets the chosen template, so turning it on again starts from no
    // template.
    m_templateID = -1;
    m_ui->lblTemplate->setText(NoTemplate);
    m_ui->lblTemplate->setEnabled(checked);
    m_ui->btnSetTemplate->setEnabled(checked);
}

void TfrmActionProperty::chooseTemplate()
{
    // A cancelled picker changes nothing.
    if (const std::optional<TPickedRecord> picked =
            RecordPickers::pick(TPickerKind::Template, this)) {
        m_ui->lblTemplate->setText(picked->text);
        m_templateID = picked->id;
    }
}

void TfrmActionProperty::relatedSelected(RelatedLink &link)
{
    // Only a picked record refills the combos; PickLinkedRecord gets shownIndex by pointer so that
    // it can work with the restore point.
    if (const std::optional<TPickedRecord> picked =
            PickLinkedRecord(link.combo, link.picker, &link.shownIndex, this))
        fillRelatedFrom(link, picked->id);
}

// Puts the record's customer first and fills its contacts, projects and contracts.
void TfrmActionProperty::fillRelatedFrom(const RelatedLink &link, int id)
{
    QComboBox *combos[] = {m_ui->cbxCustomer, m_ui->cbxCorrMan, m_ui->cbxProject,
                           m_ui->cbxContract};
    // The combos go in m_links order to the fill function for the kind picked; kinds that have no
    // link do nothing.
    switch (link.picker) {
    case TPickerKind::Customer:
        FillRelatedCombos(id, combos[0], combos[1], combos[2], combos[3]);
        break;
    case TPickerKind::CorrMan:
        FillRelatedCombosByCorrMan(id, combos[0], combos[1], combos[2], combos[3]);
        break;
    case TPickerKind::Project:
        FillRelatedCombosByProject(id, combos[0], combos[1], combos[2], combos[3]);
        break;
    case TPickerKind::Contract:
        FillRelatedCombosByContract(id, combos[0], combos[1], combos[2], combos[3]);
        break;
    case TPickerKind::Template:
    case TPickerKind::Product:
    case TPickerKind::Action:
        break;
    }
    // Afterwards the current entries of all four combos become the new restore points.
    keepShownLinks();
}

void TfrmActionProperty::showRelatedPrompt(const RelatedLink &link)
{
    const int id = comboCurrentID(link.combo);
    // Nothing is shown for an empty combo or for its choose entry.
    if (id <= 0 || id == NoneID)
        return;
    const QPoint corner = link.button->mapToGlobal(QPoint(0, 0));
    ShowRelatedDataPrompt(corner.x(), corner.y(), link.kind, id, true);
}

void TfrmActionProperty::setRelatedRecord(RelatedLink &link, int id, bool runSelection)
{
    // A negative ID or NoneID leaves the combo with only its choose entry. Any other ID puts that
    // record first, and the other combos are then filled from it.
    const bool none = id < 0 || id == NoneID;
    fillLinkCombo(link.combo, none ? NoneID : id, none ? QString() : link.nameOf(id).trimmed());
    if (runSelection)
        relatedSelected(link);
    if (!none)
        fillRelatedFrom(link, id);
}

void TfrmActionProperty::SetActionCustomer(int id)
{
    // Unlike the contact, project and contract setters, the customer one does not run
    // relatedSelected.
    setRelatedRecord(m_links[0], id, false);
}

void TfrmActionProperty::SetActionCorrMan(int id)
{
    setRelatedRecord(m_links[1], id, true);
}

void TfrmActionProperty::SetActionProject(int id)
{
    setRelatedRecord(m_links[2], id, true);
}

void TfrmActionProperty::SetActionContract(int id)
{
    setRelatedRecord(m_links[3], id, true);
}

bool TfrmActionProperty::eventFilter(QObject *watched, QEvent *event)
{
    // Delete on a link combo selects its last entry, the choose entry, and consumes the key;
    // keepShownLinks then makes that the restore point.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        for (const RelatedLink &link : std::as_const(m_links)) {
            if (watched == link.combo) {
                link.combo->setCurrentIndex(lastIndex(link.combo));
                keepShownLinks();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmActionProperty::confirmFaults(const TActionForm &form)
{
    // Faults are handled in list order. A Question stops at the first No, a Notice only informs,
    // and any other kind is shown and stops the save. Example: a notice followed by a refused
    // question shows both and returns false.
    for (const TActionFault &fault : ActionFormFaults(form)) {
        if (fault.kind == TActionFault::Question) {
            if (!AskYesNo(fault.text))
                return false;
        } else if (fault.kind == TActionFault::Notice) {
            ShowInfo(fault.text);
        } else {
            ShowInfo(fault.text);
            return false;
        }
    }
    return true;
}

bool TfrmActionProperty::SaveActionData()
{
    const TActionForm form = actionForm();
    if (!confirmFaults(form))
        return false;
    // frmPrompt may not exist. When it does, it is repainted at once so that the wait text shows
    // during the save.
    if (frmPrompt) {
        frmPrompt->setWindowTitle(QStringLiteral("请稍候....."));
        frmPrompt->lblCaption->setText(
            QStringLiteral("正在保存活动数据及循环活动，可能需要几秒钟，请稍候......"));
        frmPrompt->lblSubCaption->clear();
        frmPrompt->show();
        frmPrompt->repaint();
    }
    QStringList record = ActionFormRecord(form);
    // id starts as m_editedID (-1 when new) and is kept as m_editedID after a successful save.
    int id = m_editedID;
    const bool saved = SaveAction(id, record);
    if (frmPrompt)
        frmPrompt->hide();
    if (!saved) {
        const QString reason = LastDataError();
        ShowInfo(QStringLiteral("保存活动“%1”的数据时发生错误，请重试......%2")
                     .arg(form.subject.trimmed(),
                          reason.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reason));
        return false;
    }
    m_editedID = id;
    // saved is emitted before the reload message and accept(), so a callback set through
    // setOnSaved runs while the dialog is still open.
    emit this->saved();
    PostPanelMessage(WM_RELOADTASKS);
    accept();
    return true;
}

void TfrmActionProperty::chooseSound()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Qt's own dialog matches the filter in any letter case, as the old one did.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QStringLiteral("WAV文件(*.wav)"));
    // Only a chosen file goes to SetReminderSound.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        SetReminderSound(dialog.selectedFiles().constFirst());
}

bool TfrmActionProperty::SetReminderSound(const QString &file)
{
    const Result replaced = ReplaceReminderSound(file, Clock::now());
    // On failure the error text is appended to the message, and false is returned.
    if (!replaced)
        ShowInfo(QStringLiteral("设置铃声时发生错误，原来的铃声没有改变，请重试......\r\n\r\n") +
                 replaced.error());
    return replaced.ok();
}

void TfrmActionProperty::showOptions(int page)
{
    MainCommands::run(Commands::SystemOption, page);
}

void TfrmActionProperty::applyFollowUp(int finishedID)
{
    QStringList record;
    if (!LoadFollowUpSource(finishedID, record) || record.isEmpty())
        return;
    const auto field = [&](const char *name) {
        return RecordList::value(record, QString::fromLatin1(name)).trimmed();
    };
    // The time is set, and time control switched on, only when the stored DoTime counts as
    // controlled.
    if (HasControlledTime(field("DoTime")))
        SetActionTime(DateTimeText::parse(field("DoTime")));
    const char *columns[] = {"Customer", "CorrMan", "Project", "Contract"};
    for (int i = 0; i < m_links.size(); ++i) {
        bool ok = false;
        // A column that does not parse as a number leaves that link empty (NoneID).
        int id = field(columns[i]).toInt(&ok);
        if (!ok)
            id = NoneID;
        const RelatedLink &link = m_links.at(i);
        fillLinkCombo(link.combo, id, id == NoneID ? QString() : link.nameOf(id).trimmed());
    }
    const int importance = FindObjectIndex(field("Importance").toInt(), m_ui->cbxImportance);
    if (importance >= 0)
        m_ui->cbxImportance->setCurrentIndex(importance);
    // The lead time only: whether and how to remind is the user's choice again.
    setLeadTime(DecodeWarningSpace(field("WarningSpace")).minutes);
    m_ui->edtSubject->setText(field("Subject") + QStringLiteral(" （1）"));
}

void OpenFollowUpAction(int finishedID, std::function<void()> callback, QObject *opener)
{
    // Loads a new activity and seeds it only for a positive finishedID, then runs the dialog
    // modally. The callback is connected only for this showing and is cut when exec returns, so it
    // cannot fire on a later use of the shared window.
    TfrmActionProperty *dialog = ActionPropertyWindow();
    dialog->LoadAction(-1);
    if (finishedID > 0)
        dialog->applyFollowUp(finishedID);
    dialog->setOnSaved(opener, std::move(callback));
    dialog->exec();
    dialog->clearOnSaved();
}
