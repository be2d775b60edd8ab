/*
 * Base of the record editor windows. It keeps the shown record's ID and a list of bound fields
 * (line edits, memos and lookup combos), which it clears, fills from "Column=value" records and
 * turns back into such entries. Loading goes through beginLoad: it offers to save changes, reads
 * through the reader passed in, sets the ID and resets lookups and fields. Saving, closing and
 * saving an owner for a new child all call the virtual saveRecordData and act on Saved, Refused or
 * Failed. A failed store is checked against the stored record, and a record deleted elsewhere
 * turns the editor into a new one that keeps what it shows. When the window is activated the
 * record is reloaded, except on the activation that opens it.
 */
#include "records/RecordEditor.h"

#include "common/RecordWindowHost.h"

#include "common/CommonHelpers.h"
#include "common/DialogKeys.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/SqliteDirect.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

#include <algorithm>
#include <utility>

TRecordEditor::TRecordEditor(RecordReader read, QWidget *parent)
    : QWidget(parent)
    , m_read(read)
{
    // Once closeEvent accepts, the widget is destroyed.
    setAttribute(Qt::WA_DeleteOnClose);
}

// Any earlier callback is dropped first. A null context or an empty function leaves none
// connected. Because the connection is tied to context, it ends when context is destroyed.
void TRecordEditor::setOnSaved(QObject *context, std::function<void()> onSaved)
{
    clearOnSaved();
    if (context && onSaved)
        m_onSaved = connect(this, &TRecordEditor::saved, context,
                            [onSaved = std::move(onSaved)](TRecordEditor *) { onSaved(); });
}

void TRecordEditor::clearOnSaved()
{
    disconnect(m_onSaved);
    m_onSaved = {};
}

bool TRecordEditor::printRecord(QPaintDevice *page)
{
    return PrintWindowImage(this, page);
}

void TRecordEditor::notifySaved()
{
    emit saved(this);
}

void TRecordEditor::selectID(QComboBox *combo, int id)
{
    combo->setCurrentIndex(FindObjectIndex(id, combo));
}

// Moves the selection by delta from the first selected row. For example, with rows 3 and 5
// selected and delta -1, only row 2 is left selected, and its ID is returned. Returns 0, with the
// selection unchanged, when there is no list, nothing is selected or the target row is out of
// range. Also returns 0 for a row without an ID.
int TRecordEditor::stepInList(TListView *list, int delta)
{
    if (!list)
        return 0;
    const QList<int> selected = list->selectedRows();
    if (selected.isEmpty())
        return 0;
    const int row = selected.first() + delta;
    if (row < 0 || row >= list->itemCount())
        return 0;
    for (const int index : selected)
        list->setItemSelected(index, false);
    list->setItemSelected(row, true);
    return list->item(row).id.value_or(0);
}

void TRecordEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    LetTabLeaveMemos(this);
    // The watch is installed once, and only when the editor sits in a parent widget.
    if (!m_watching && qobject_cast<QWidget *>(parentWidget())) {
        m_watching = true;
        WatchChildActivation(this, [this] {
            // std::exchange clears the flag, so only the first activation after a load is skipped.
            // Activations during a load never reload.
            if (!std::exchange(m_openingActivation, false) && !m_loading)
                reloadOnActivation();
            if (QWidget *widget = std::exchange(m_focusOnReturn, nullptr))
                widget->setFocus();
        });
        // Already the current child: the opening activation has passed unwatched.
        if (IsCurrentChild(this))
            m_openingActivation = false;
    }
}

void TRecordEditor::recordLoaded()
{
    // An editor that is not yet current will be brought forward by an activation caused by the
    // load itself, and that activation must not reload the record.
    m_openingActivation = !IsCurrentChild(this);
}

QScopedValueRollback<bool> TRecordEditor::loadScope()
{
    // Activations do not reload until the returned object goes out of scope and restores the old
    // value.
    return QScopedValueRollback<bool>(m_loading, true);
}

void TRecordEditor::giveFocus(QWidget *widget)
{
    // While another child is in front, the focus is set only when this editor is activated again;
    // set now, it would be replaced by the widget that had focus last.
    if (IsBehindAnotherChild(this))
        m_focusOnReturn = widget;
    else
        widget->setFocus();
}

void TRecordEditor::focusRefusedField(QWidget *field)
{
    // Brought up first: the activation gives the focus to the widget it had last.
    if (IsBehindAnotherChild(this))
        ShowRecordWindow(this);
    field->setFocus();
}

void TRecordEditor::reloadOnActivation()
{
    // Only a stored record (ID above 0) is read again; a new record has nothing to reload.
    if (m_currentID > 0)
        refreshRecord();
}

void TRecordEditor::setUpPrevNext(QAbstractButton *previous, QAbstractButton *next)
{
    m_previous = previous;
    m_next = next;
    connect(previous, &QAbstractButton::clicked, this, [this] { step(-1); });
    connect(next, &QAbstractButton::clicked, this, [this] { step(1); });
}

void TRecordEditor::step(int delta)
{
    const int id = stepInList(navigationList(), delta);
    // An ID of 0 means no move happened.
    if (id > 0)
        loadRecord(id);
}

void TRecordEditor::updatePrevNext()
{
    UpdatePrevNextButtons(navigationList(), m_next, m_previous, m_currentID);
}

bool TRecordEditor::storedRecordGone() const
{
    if (m_currentID <= 0)
        return false;
    QStringList record;
    // A failed read counts as not gone, and so does a new record.
    return m_read(m_currentID, &record).ok() && record.isEmpty();
}

void TRecordEditor::showStoreFailure(const QString &errorText)
{
    // Taken before the check below runs a statement of its own.
    const QString shown = SqliteDirect::withCause(errorText, LastDataError());
    // A store failure for a record that still exists shows the error. If the record was deleted
    // elsewhere, a fixed notice is shown instead and the fields are kept as a new record.
    if (!storedRecordGone()) {
        ShowInfo(shown);
        return;
    }
    ShowInfo(QStringLiteral("要保存的记录已经不存在。"));
    turnIntoNewRecord();
}

void TRecordEditor::turnIntoNewRecord()
{
    // The ID is set first, so newCaption, becameNew, fillPages and updatePrevNext all see a new
    // record.
    m_currentID = -1;
    setWindowTitle(newCaption());
    becameNew();
    fillPages();
    updatePrevNext();
}

// Returns true when loading may go on: when nothing changed, or when the user declines to save,
// which drops the changes. A refused or failed save stops the load. Both texts take the record
// name as %1.
bool TRecordEditor::saveChangesBeforeLoad(const QString &question, const QString &saveError)
{
    if (!isModified())
        return true;
    const QString name = recordName();
    if (!AskYesNo(question.arg(name)))
        return true;
    switch (saveRecordData()) {
    case SaveOutcome::Saved:
        return true;
    case SaveOutcome::Refused:
        return false;
    case SaveOutcome::Failed:
        showStoreFailure(saveError.arg(name));
        return false;
    }
    return false;
}

bool TRecordEditor::saveAndLocate()
{
    // The name is taken before the save runs, so the error names the record the user saw.
    const QString name = recordName();
    const SaveOutcome outcome = saveRecordData();
    if (outcome == SaveOutcome::Failed)
        showStoreFailure(saveErrorText(name));
    updatePrevNext();
    return outcome == SaveOutcome::Saved;
}

void TRecordEditor::recordSaved(int id, const QString &caption)
{
    // The ID is set before saved is emitted, so the handlers see the stored record.
    m_currentID = id;
    setWindowTitle(caption);
    setModified(false);
    notifySaved();
}

void TRecordEditor::closeEvent(QCloseEvent *event)
{
    if (isModified()) {
        const QString name = recordName();
        // Declining closes the window and drops the changes. Accepting closes it only after a
        // successful save; a refused or failed save keeps the window open.
        if (AskYesNo(closeQuestion(name))) {
            const SaveOutcome outcome = saveRecordData();
            if (outcome == SaveOutcome::Failed)
                showStoreFailure(saveErrorText(name));
            if (outcome != SaveOutcome::Saved) {
                event->ignore();
                return;
            }
        }
    }
    event->accept();
}

// Decides whether a load goes on, and may rewrite *id. A negative ID gives an empty record, and a
// read error stops the load. When the record is gone and is not the one shown, *id becomes -1 and
// a blank new record loads. When the shown record, say 12, is found gone on reload, the editor
// becomes a new, modified record and the load stops.
bool TRecordEditor::readForLoad(int *id, QStringList *record)
{
    record->clear();
    if (*id < 0)
        return true;
    const Result loaded = m_read(*id, record);
    if (!loaded) {
        ShowErrorMessage(loaded.error());
        return false;
    }
    if (!record->isEmpty())
        return true;
    ShowInfo(goneText());
    if (m_currentID <= 0 || *id != m_currentID) {
        *id = -1;
        return true;
    }
    // Clearing would lose what the user sees; kept, it is stored again by the next save.
    turnIntoNewRecord();
    setModified();
    return false;
}

bool TRecordEditor::beginLoad(int *id, QStringList *record, const QString &question,
                              const QString &saveError)
{
    // The question and the read come before any field is touched, so a stop leaves the shown
    // record intact. Lookups are refilled before clearFields selects their first rows.
    if (!saveChangesBeforeLoad(question, saveError) || !readForLoad(id, record))
        return false;
    m_currentID = *id;
    fillLookups();
    clearFields();
    return true;
}

void TRecordEditor::bindText(QLineEdit *edit, const char *column)
{
    m_fields.append({BoundField::Text, edit, QLatin1String(column)});
    connect(edit, &QLineEdit::textEdited, this, [this] { setModified(); });
}

void TRecordEditor::bindAmount(QLineEdit *edit, const char *column, const QString &emptyText)
{
    bindText(edit, column);
    // Connected after the modified marker, so emptying the edit marks the editor and then puts
    // emptyText back.
    connect(edit, &QLineEdit::textEdited, this, [edit, emptyText] {
        if (edit->text().isEmpty())
            edit->setText(emptyText);
    });
}

void TRecordEditor::bindMemo(QPlainTextEdit *memo, const char *column)
{
    m_fields.append({BoundField::Memo, memo, QLatin1String(column)});
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo] {
        // textChanged also fires when the text is set from code. Only a change that leaves the
        // document modified marks the editor, and markUnmodified clears that document flag.
        if (memo->document()->isModified())
            setModified();
    });
}

void TRecordEditor::bindLookup(QComboBox *combo, const char *column)
{
    // No change signal is connected for lookups. The saved value comes from m_storedIDs, not from
    // the combo's current row.
    m_fields.append({BoundField::Lookup, combo, QLatin1String(column)});
}

void TRecordEditor::clearFields()
{
    // The stored IDs are emptied as well, so every lookup reads 1 until an ID is selected for it.
    m_storedIDs.clear();
    for (const BoundField &field : std::as_const(m_fields)) {
        switch (field.kind) {
        case BoundField::Text:
            static_cast<QLineEdit *>(field.widget)->clear();
            break;
        case BoundField::Memo:
            static_cast<QPlainTextEdit *>(field.widget)->clear();
            break;
        case BoundField::Lookup:
            selectFirstLookupRow(static_cast<QComboBox *>(field.widget));
            break;
        }
    }
}

void TRecordEditor::fillFields(const QStringList &record)
{
    for (const BoundField &field : std::as_const(m_fields)) {
        // Values are trimmed before they are shown.
        const QString stored = RecordList::value(record, field.column).trimmed();
        switch (field.kind) {
        case BoundField::Text:
            static_cast<QLineEdit *>(field.widget)->setText(stored);
            break;
        case BoundField::Memo:
            static_cast<QPlainTextEdit *>(field.widget)->setPlainText(stored);
            break;
        case BoundField::Lookup: {
            auto *combo = static_cast<QComboBox *>(field.widget);
            if (stored.isEmpty())
                combo->setCurrentIndex(-1); // saved as the empty row 1
            else
                m_storedIDs.select(combo, stored.toInt());
            break;
        }
        }
    }
}

void TRecordEditor::addEntry(QStringList *entries, const char *column, const QString &value)
{
    entries->append(QLatin1String(column) + QLatin1Char('=') + value);
}

// Yields one "Column=value" entry per bound field, in the order the fields were bound. Texts pass
// through RecordList::storedText, and each lookup gives its stored ID; for example, a lookup with
// no ID recorded yields "Column=1".
QStringList TRecordEditor::fieldEntries() const
{
    QStringList entries;
    for (const BoundField &field : m_fields) {
        QString value;
        switch (field.kind) {
        case BoundField::Text:
            value = RecordList::storedText(static_cast<const QLineEdit *>(field.widget)->text());
            break;
        case BoundField::Memo:
            value = RecordList::storedText(
                static_cast<const QPlainTextEdit *>(field.widget)->toPlainText());
            break;
        case BoundField::Lookup:
            value = QString::number(lookupValue(static_cast<const QComboBox *>(field.widget)));
            break;
        }
        entries.append(field.column + QLatin1Char('=') + value);
    }
    return entries;
}

int TRecordEditor::lookupValue(const QComboBox *combo) const
{
    return m_storedIDs.value(combo, 1);
}

void TRecordEditor::selectStoredID(QComboBox *combo, int id)
{
    m_storedIDs.select(combo, id);
}

void TRecordEditor::markUnmodified()
{
    for (const BoundField &field : std::as_const(m_fields)) {
        if (field.kind == BoundField::Memo)
            static_cast<QPlainTextEdit *>(field.widget)->document()->setModified(false);
    }
    setModified(false);
}

// Only direct children of each group are collected, minus those in kept. Each call replaces the
// earlier list.
void TRecordEditor::setLockable(std::initializer_list<QWidget *> groups,
                                std::initializer_list<const QWidget *> kept)
{
    m_lockable.clear();
    for (QWidget *group : groups) {
        for (QWidget *child : group->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (std::find(kept.begin(), kept.end(), child) == kept.end())
                m_lockable.append(child);
        }
    }
}

void TRecordEditor::enableLockable(bool enabled)
{
    for (QWidget *widget : std::as_const(m_lockable))
        widget->setEnabled(enabled);
}

// Gives the ID that a new child record can hang on, saving unsaved changes first. Returns -1 when
// that save does not succeed or the record is still new. A non-empty saveError takes the name as
// %1; otherwise saveErrorText is used.
int TRecordEditor::savedOwnerForNew(const QString &saveError)
{
    if (isModified()) {
        const QString name = recordName();
        const SaveOutcome outcome = saveRecordData();
        if (outcome == SaveOutcome::Failed)
            showStoreFailure(saveError.isEmpty() ? saveErrorText(name) : saveError.arg(name));
        if (outcome != SaveOutcome::Saved)
            return -1;
    }
    return m_currentID > 0 ? m_currentID : -1;
}
