#pragma once

#include "platform/WindowRef.h"
#include "records/RecordListWindow.h"
#include "records/RelatedManQueries.h"

class QAction;

// The contact list window (window name frmRelatedMan).
class TfrmRelatedMan : public TRecordListWindow
{
    Q_OBJECT
public:
    explicit TfrmRelatedMan(QWidget *parent = nullptr);

    void RefreshView() override;
    void RefreshCorrManList();
    void TabControl1Change() override;
    void UpdateCorrManActions(int selected);

    QAction *acnNewAction, *acnNewRelation, *acnNewProject, *acnSendEmail, *acnSendFax,
        *acnSendShortMessage, *acnValid, *acnMain, *acnPersonal, *acnImport, *acnExport,
        *acnPrintLetter;

protected:
    bool fillSelection(int mode, QComboBox *combo) override;
    QString allEntryText(int) const override { return QStringLiteral("所有业务联系人"); }
    void updateActions(int selected) override { UpdateCorrManActions(selected); }
    QString statusText(int selected, int total) const override;
    void openEditor(int id) override;

private:
    void send(int channel);
    // Writes the toggled state of the one selected contact; its cell (-1 for none)
    // shows "是" or "否". A failure leaves the check and the cell as they were.
    void toggleFlag(QAction *action, TCorrManFlag flag, int column);
    // Runs the contact search dialog and shows its result when it ends with OK.
    void runSearch();
};

inline TWindowRef<TfrmRelatedMan> frmRelatedMan;

// Opens the contact list (created when missing), selects the view tab and applies it.
TfrmRelatedMan *OpenRelatedManList(int tab);
// Registers the main window's contact list command.
void RegisterRelatedManCommands();
