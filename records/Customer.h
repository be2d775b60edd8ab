#pragma once

#include "platform/WindowRef.h"
#include "records/RecordListWindow.h"

class QAction;

// The customer list window (window name frmCustomer).
class TfrmCustomer : public TRecordListWindow
{
    Q_OBJECT
public:
    explicit TfrmCustomer(QWidget *parent = nullptr);

    void RefreshView() override;
    void RefreshCustomerList();
    void TabControl1Change() override;
    void UpdateCustomerActions(int selected);

    QAction *acnNewAction, *acnNewRelation, *acnNewProject, *acnNewContract, *acnNewCorrMan,
        *acnSendFax, *acnValid, *acnImport, *acnExport, *acnOpenHomePage;

protected:
    bool fillSelection(int mode, QComboBox *combo) override;
    void updateActions(int selected) override { UpdateCustomerActions(selected); }
    QString statusText(int selected, int total) const override;
    void openEditor(int id) override;

private:
    void newCorrMan();
    void sendFax();
    void openHomePage();
};

inline TWindowRef<TfrmCustomer> frmCustomer;

// Opens the customer list (created when missing), selects the view tab and applies it.
TfrmCustomer *OpenCustomerList(int tab);
// Registers the main window's customer commands.
void RegisterCustomerCommands();
