/*
 * Builds the record-picker dialog: a search band above the result list. Typing enables finding,
 * and finding refills the list through the subclass's fill(). Each selection change updates
 * SelectedID and SelectedText and turns the OK button on or off. confirm() collects the IDs of all
 * selected rows in multi-selection mode before accepting, while reject() clears the result.
 * RegisterLookForList turns a picker factory into single and multiple record pickers that run the
 * dialog modally and read its public result fields once exec() returns.
 */
#include "common/LookForList.h"

#include "common/DialogKeys.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/SearchFilters.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// The buttons and the list are made in the initializer list, so the body can name and place them.
// The search box is either an editable combo, whose own line edit becomes edtSearch, or a plain
// line edit; in the second case cbxSearchList stays null.
TLookForList::TLookForList(const QString &name, const QString &caption, const QString &bandText,
                           QWidget *parent, SearchBox box)
    : QDialog(parent)
    , btnFind(new QPushButton(QStringLiteral("查找"), this))
    , btnOK(new QPushButton(QStringLiteral(" 确定 "), this))
    , btnCancel(new QPushButton(QStringLiteral("取消"), this))
    , lvwAll(new TListView(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    if (box == SearchBox::Combo) {
        cbxSearchList = new QComboBox(this);
        cbxSearchList->setObjectName(QStringLiteral("cbxSearchList"));
        cbxSearchList->setEditable(true);
        // NoInsert keeps a search text entered with Enter from being added to the combo's items.
        cbxSearchList->setInsertPolicy(QComboBox::NoInsert);
        edtSearch = cbxSearchList->lineEdit();
    } else {
        edtSearch = new QLineEdit(this);
        edtSearch->setObjectName(QStringLiteral("edtSearch"));
    }
    btnFind->setObjectName(QStringLiteral("btnFind"));
    // Find starts disabled and is enabled by the first change of the search text. Enter in the
    // text still calls find() through returnPressed, whatever the button's state.
    btnFind->setEnabled(false);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // OK stays off until a row with an ID is selected, unless setConfirmBeforeSelection switches
    // it on.
    btnOK->setEnabled(false);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    lvwAll->setObjectName(QStringLiteral("lvwAll"));

    auto *band = new QHBoxLayout;
    band->addWidget(new QLabel(bandText, this));
    // Whichever widget holds the search text gets the stretch, so the band's buttons keep their
    // natural size.
    band->addWidget(cbxSearchList ? static_cast<QWidget *>(cbxSearchList) : edtSearch, 1);
    band->addWidget(btnFind);
    band->addWidget(btnOK);
    band->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(band);
    layout->addWidget(lvwAll, 1);
    resize(760, 420);

    connect(edtSearch, &QLineEdit::textChanged, this, [this] { btnFind->setEnabled(true); });
    connect(edtSearch, &QLineEdit::returnPressed, this, &TLookForList::find);
    connect(btnFind, &QPushButton::clicked, this, &TLookForList::find);
    connect(btnOK, &QPushButton::clicked, this, &TLookForList::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &TLookForList::reject);
    connect(lvwAll->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TLookForList::selectionChanged);
    // A double click confirms only while OK is enabled. confirm() still does nothing without a
    // SelectedID.
    connect(lvwAll, &TListView::doubleClicked, this, [this] {
        if (btnOK->isEnabled())
            confirm();
    });
    // ListColumnClick gets the column before AlphaSort reorders the rows by the shared sort state.
    connect(lvwAll, &TListView::columnClick, this, [this](int column) {
        ListColumnClick(lvwAll, column);
        lvwAll->AlphaSort();
    });
    // Enter in the search text finds; elsewhere it confirms like " 确定 ".
    DialogKeys::install(this, btnOK);
}

// The view's selection mode follows the flag, and confirm() reads the same flag to decide whether
// to gather SelectedIDs.
void TLookForList::SetMultiSelection(bool on)
{
    m_multiSelection = on;
    lvwAll->setMultiSelect(on);
}

void TLookForList::setConfirmBeforeSelection(bool on)
{
    m_confirmBeforeSelection = on;
    // With the option off, OK is enabled only while a result is held.
    btnOK->setEnabled(on || SelectedID != -1);
}

// Spontaneous show events come from the window system, for example when a minimized dialog is
// restored. Only a show the program requests focuses the search text and, with m_resetOnShow,
// empties the list and the result.
void TLookForList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Typing goes into the search text, and Enter finds.
    edtSearch->setFocus();
    if (!m_resetOnShow)
        return;
    // The search text stays for the next search.
    lvwAll->clear();
    resetResult();
}

void TLookForList::resetResult()
{
    SelectedID = -1;
    SelectedText.clear();
    btnOK->setEnabled(m_confirmBeforeSelection);
}

void TLookForList::find()
{
    // Text that IsSearchableText rejects leaves the list and the result untouched; the focus goes
    // back to the box so the user can edit it.
    if (!IsSearchableText(edtSearch->text())) {
        edtSearch->setFocus();
        ShowInfo(UnsearchableTextMessage);
        return;
    }
    lvwAll->clear();
    // A failed fill is reported, but whatever rows it added are still sorted and shown.
    if (const Result filled = fill(edtSearch->text().trimmed()); !filled)
        ShowErrorMessage(filled.error());
    ResortList(lvwAll);
    // The result is reset after the list is rebuilt, so every search starts with no selected
    // record and OK in its before-selection state.
    resetResult();
}

// A row selected becomes the result: the one the user clicked, or the first selected
// one when the selection changed without a click. A row deselected clears the result,
// also while other rows stay selected, until a row is selected again.
void TLookForList::selectionChanged(const QItemSelection &selected,
                                    const QItemSelection &deselected)
{
    if (selected.isEmpty()) {
        if (!deselected.isEmpty()) {
            SelectedID = -1;
            SelectedText.clear();
            btnOK->setEnabled(false);
        }
        return;
    }
    // Example: rows 2 and 5 are selected and the focus is on 5, so the result comes from row 5. If
    // the focus sits on a row that is not selected, the first row that selectedRows() returns is
    // used instead.
    const int current = lvwAll->currentRow();
    const int row = current >= 0 && lvwAll->isItemSelected(current)
                        ? current
                        : lvwAll->selectedRows().value(0, -1);
    // A row without an ID counts as no result, so OK stays disabled for it.
    SelectedID = row < 0 ? -1 : lvwAll->itemID(row).value_or(-1);
    SelectedText = row < 0 ? QString() : lvwAll->itemText(row, 0);
    btnOK->setEnabled(SelectedID != -1);
}

void TLookForList::confirm()
{
    // Without a single result nothing happens, even when confirm-before-selection left OK enabled.
    if (SelectedID == -1)
        return;
    // SelectedIDs is rebuilt on each confirm and stays empty outside multi-selection mode.
    // Selected rows without an ID are skipped.
    SelectedIDs.clear();
    if (m_multiSelection) {
        for (const int row : lvwAll->selectedRows()) {
            if (const auto id = lvwAll->itemID(row))
                SelectedIDs.append(QString::number(*id));
        }
    }
    accept();
}

void TLookForList::reject()
{
    // Clearing before QDialog::reject means a caller reads -1 after Cancel, Escape or closing the
    // window, since QDialog routes all of these through reject().
    SelectedID = -1;
    SelectedText.clear();
    QDialog::reject();
}

void RegisterLookForList(TPickerKind kind, TLookForList *(*window)())
{
    // Each run of either picker asks window() for the dialog again. The single picker yields
    // nothing unless the dialog was accepted with an ID, and otherwise returns that ID with the
    // row's column 0 text.
    RecordPickers::setPicker(kind, [window](QWidget *) -> std::optional<TPickedRecord> {
        TLookForList *picker = window();
        if (picker->exec() != QDialog::Accepted || picker->SelectedID == -1)
            return std::nullopt;
        return TPickedRecord{picker->SelectedID, picker->SelectedText};
    });
    RecordPickers::setMultiPicker(kind, [window](QWidget *) { return PickManyFrom(window()); });
}

std::optional<QList<int>> PickManyFrom(TLookForList *picker)
{
    // Multi-selection is switched off again whether or not the user accepted, so the same dialog
    // later opened as a single picker behaves as usual.
    picker->SetMultiSelection(true);
    const bool chosen = picker->exec() == QDialog::Accepted && picker->SelectedID != -1;
    picker->SetMultiSelection(false);
    if (!chosen)
        return std::nullopt;
    QList<int> ids;
    // The IDs come back from the decimal texts that confirm() stored.
    for (const QString &id : std::as_const(picker->SelectedIDs))
        ids.append(id.toInt());
    return ids;
}
