#include "RecordEditor.h"

#include "RecordWindowHost.h"

#include "common/CommonHelpers.h"
#include "common/DialogKeys.h"
#include "common/ListHelpers.h"

#include "data/SharedTypes.h"

#include <QComboBox>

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

void TRecordEditor::addNewEntry(QComboBox *combo)
{
    combo->addItem(QStringLiteral("-- 新建 --"), NoneID);
}

void TRecordEditor::addChooseEntry(QComboBox *combo)
{
    combo->addItem(QStringLiteral("-- 选择 --"), NoneID);
}

void TRecordEditor::selectID(QComboBox *combo, int id)
{
    combo->setCurrentIndex(FindObjectIndex(id, combo));
}

bool TRecordEditor::handleNewLookupValue(QComboBox *combo, const QString &word,
                                         const std::function<int(const QString &)> &create)
{
    const int newEntry = combo->currentIndex();
    if (newEntry < 0 || combo->itemData(newEntry).toInt() != NoneID)
        return false;
    const QString text =
        InputText(QStringLiteral("新建"),
                  QStringLiteral("请输入新的“%1”值，然后单击“确定”...").arg(word), QString())
            .trimmed();
    if (text.isEmpty()) {
        combo->setCurrentIndex(0);
        return true;
    }
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts.append(combo->itemText(i));
    const int existing = FindTextIndex(text, texts);
    if (existing >= 0) {
        combo->setCurrentIndex(existing);
        return true;
    }
    const int id = create(text);
    if (id < 0) {
        combo->setCurrentIndex(0);
        return true;
    }
    combo->insertItem(newEntry, text, id);
    combo->setCurrentIndex(newEntry);
    return true;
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
        WatchChildActivation(this, [this] { reloadOnActivation(); });
    }
}
