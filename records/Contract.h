#pragma once

#include "platform/WindowRef.h"
#include "records/ContractQueries.h"
#include "records/RecordListWindow.h"

class QAction;

// The contract list window (window name frmContract).
class TfrmContract : public TRecordListWindow
{
    Q_OBJECT
public:
    explicit TfrmContract(QWidget *parent = nullptr);

    void RefreshView() override;
    void RefreshContractList();
    void TabControl1Change() override;
    void UpdateContractActions(int selected);

    QAction *acnNewAction, *acnNewPaying, *acnImport, *acnExport;

protected:
    bool fillSelection(int mode, QComboBox *combo) override;
    QString allEntryText(int) const override { return QStringLiteral("所有客户的合同"); }
    void updateActions(int selected) override { UpdateContractActions(selected); }
    QString statusText(int selected, int total) const override;
    void openEditor(int id) override;

private:
    void newAction();
    void newPaying();
    // Runs the contract search dialog and shows its result when it ends with OK.
    void runSearch();
};

inline TWindowRef<TfrmContract> frmContract;

// Opens the contract list (created when missing), selects the view tab and applies it.
TfrmContract *OpenContractList(int tab);
// The open contract list, or nullptr.
TfrmContract *ContractListWindow();
// The open contract list's list, or nullptr: the contract editor steps through it.
TListView *ContractListView();
// Registers the main window's contract list command.
void RegisterContractCommands();
