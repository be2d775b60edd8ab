#pragma once

#include "platform/WindowRef.h"
#include "records/ProjectQueries.h"
#include "records/RecordListWindow.h"

class QAction;

// The project list window (window name frmProject), with the commands that move
// a project through its states.
class TfrmProject : public TRecordListWindow
{
    Q_OBJECT
public:
    explicit TfrmProject(QWidget *parent = nullptr);

    void RefreshView() override;
    void RefreshProjectList();
    void TabControl1Change() override;
    void UpdateProjectActions(int selected);

    QAction *acnNewAction, *acnNewContract, *acnStart, *acnPause, *acnContinue, *acnComplete,
        *acnFailed, *acnValid, *acnExport;

protected:
    bool fillSelection(int mode, QComboBox *combo) override;
    QString allEntryText(int) const override { return QStringLiteral("所有客户的项目"); }
    void updateActions(int selected) override { UpdateProjectActions(selected); }
    QString statusText(int selected, int total) const override;
    void openEditor(int id) override;

private:
    void newAction();
    void newContract();
    // Gives the one selected project the action's state and shows its name in the
    // row, which stays in the view until the next refresh. A failure leaves the
    // cell as it was.
    void changeState(TProjectStateAction action);
    // Runs the project search dialog and shows its result when it ends with OK.
    void runSearch();

    QList<std::pair<QAction *, TProjectStateAction>> m_stateActions;
};

inline TWindowRef<TfrmProject> frmProject;

// The open project list, or nullptr.
inline TfrmProject *ProjectListWindow()
{
    return frmProject;
}
// Opens the project list (created when missing), selects the view tab and applies it.
TfrmProject *OpenProjectList(int tab);
// Registers the main window's project list command.
void RegisterProjectCommands();
