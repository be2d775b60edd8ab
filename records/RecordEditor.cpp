#include "records/RecordEditor.h"

#include "common/RecordWindowHost.h"

#include "common/CommonHelpers.h"
#include "common/DialogKeys.h"
#include "common/ListHelpers.h"
#include "common/MessageBox.h"

#include "data/SharedTypes.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>

#include <utility>

TRecordEditor::TRecordEditor(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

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
    if (!m_watching && qobject_cast<QWidget *>(parentWidget())) {
        m_watching = true;
        WatchChildActivation(this, [this] {
            if (std::exchange(m_openingActivation, false))
                return;
            reloadOnActivation();
        });
        // Already the current child: the opening activation has passed unwatched.
        if (IsCurrentChild(this))
            m_openingActivation = false;
    }
}

void TRecordEditor::recordLoaded()
{
    m_openingActivation = !IsCurrentChild(this);
}

void TRecordEditor::reloadOnActivation()
{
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
    if (id > 0)
        loadRecord(id);
}

void TRecordEditor::updatePrevNext()
{
    UpdatePrevNextButtons(navigationList(), m_next, m_previous, m_currentID);
}

void TRecordEditor::showSaveError(const QString &name)
{
    ShowInfo(saveErrorText(name));
}

bool TRecordEditor::saveChangesBeforeLoad(const QString &question, const QString &saveError)
{
    if (!isModified())
        return true;
    const QString name = recordName();
    if (AskYesNo(question.arg(name)) && saveRecordData() != SaveOutcome::Saved) {
        ShowInfo(saveError.arg(name));
        return false;
    }
    return true;
}

bool TRecordEditor::saveAndLocate()
{
    const QString name = recordName();
    const SaveOutcome outcome = saveRecordData();
    if (outcome == SaveOutcome::Failed)
        showSaveError(name);
    updatePrevNext();
    return outcome == SaveOutcome::Saved;
}

void TRecordEditor::recordSaved(int id, const QString &caption)
{
    m_currentID = id;
    setWindowTitle(caption);
    setModified(false);
    notifySaved();
}

void TRecordEditor::closeEvent(QCloseEvent *event)
{
    if (isModified()) {
        const QString name = recordName();
        if (AskYesNo(closeQuestion(name)) && saveRecordData() != SaveOutcome::Saved) {
            showSaveError(name);
            event->ignore();
            return;
        }
    }
    event->accept();
}
