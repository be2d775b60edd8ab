#pragma once

#include "common/RecordPickers.h"

#include "platform/Result.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QItemSelection;
class QLineEdit;
class QPushButton;
class TListView;

// The shell of the record pickers: a band with the search combo cbxSearchList,
// "查找", " 确定 " and "取消", and the sorted list lvwAll whose rows carry their
// record IDs; it stays on top. After OK the caller reads SelectedID (-1 when none)
// and SelectedText, and in multi-selection mode SelectedIDs. A picker only adds its
// columns and the rows a search text finds.
class TLookForList : public QDialog
{
    Q_OBJECT
public:
    // The search text is typed into an editable combo, or into a plain text box.
    enum class SearchBox { Combo, Text };

    TLookForList(const QString &name, const QString &caption, const QString &bandText,
                 QWidget *parent = nullptr, SearchBox box = SearchBox::Combo);

    int SelectedID = -1;
    QString SelectedText;
    // The IDs (decimal texts) of every selected row, in multi-selection mode only.
    QStringList SelectedIDs;

    // Callers that take several records switch this on before they show the picker
    // and off afterwards.
    void SetMultiSelection(bool on);
    bool MultiSelection() const { return m_multiSelection; }

    // "查找": the rows for the trimmed search text.
    void find();

public slots:
    void reject() override;

protected:
    // Fills lvwAll (already emptied) with the rows whose text matches.
    virtual Result fill(const QString &text) = 0;

    // Showing the picker empties its list and resets the result, unless switched off.
    void setResetOnShow(bool on) { m_resetOnShow = on; }
    // " 确定 " stays enabled (doing nothing) until a row is selected; deselecting
    // disables it as usual. Off by default.
    void setConfirmBeforeSelection(bool on);
    void showEvent(QShowEvent *event) override;

    QComboBox *cbxSearchList = nullptr; // with SearchBox::Combo
    QLineEdit *edtSearch;               // the text box, or the combo's own
    QPushButton *btnFind, *btnOK, *btnCancel;
    TListView *lvwAll;

private:
    void resetResult();
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected);
    void confirm();

    bool m_multiSelection = false;
    bool m_resetOnShow = true;
    bool m_confirmBeforeSelection = false;
};

// Makes the picker that window() gives (created when missing) the one that windows
// run for this kind of record, alone and in multi-selection mode.
void RegisterLookForList(TPickerKind kind, TLookForList *(*window)());

// Shows the picker modally in multi-selection and switches it back afterwards:
// the selected IDs, or nothing when cancelled.
std::optional<QList<int>> PickManyFrom(TLookForList *picker);
