#pragma once

#include "activities/ActionListQueries.h"

#include "data/BoundQuery.h"
#include "platform/WindowRef.h"
#include "records/RecordListWindow.h"

#include <optional>

class QAction;

// The activity list window (window name frmAction).
class TfrmAction : public TRecordListWindow
{
    Q_OBJECT
public:
    explicit TfrmAction(QWidget *parent = nullptr);
    ~TfrmAction() override;

    void RefreshView() override;
    void RefreshActionList();
    void TabControl1Change() override;
    void UpdateActionActions(int selected);
    // The on-saved callback of the editor opened from here: refills the list, with
    // the last custom time range rather than asking for it again.
    void RefreshAfterSave();

    QAction *acnFinish, *acnImport, *acnExport, *acnProperty;

protected:
    bool fillSelection(int mode, QComboBox *combo) override;
    QString allEntryText(int mode) const override;
    void updateActions(int selected) override { UpdateActionActions(selected); }
    QString statusText(int selected, int total) const override;

private:
    // The filter of the current view; nullopt when the list is to stay as it is
    // (no view yet, or the custom time range was cancelled).
    std::optional<BoundQuery> viewFilter();
    void deleteActions();
    void toggleFinished();
    void openEditor(int id);

    BoundQuery m_searchFilter;
    std::optional<TDayRange> m_customRange;
    bool m_reuseCustomRange = false;
    bool m_selectedFinished = false;
};

inline TWindowRef<TfrmAction> frmAction;

// Opens the activity list (created when missing), selects the view tab and applies it.
TfrmAction *OpenActionList(int tab);
// Registers the main window's activity commands.
void RegisterActionCommands();
