/*
 * Implements the project list window on TRecordListWindow. The constructor sets the columns, view
 * tabs, commands and popup menu, and links each state command to changeState. A tab change maps to
 * a view mode or, for the search tab, runs the search dialog and shows its result only on OK. A
 * refresh builds the filter from the search window or from the view mode and the selection combo,
 * then fills the list. The enabled state of commands follows the selection count and the selected
 * project's current process.
 */
#include "records/Project.h"

#include "common/RecordWindowHost.h"
#include "records/ContractProperty.h"
#include "records/ProjectProperty.h"
#include "records/ProjectSearch.h"

#include "common/ActionEditorOpener.h"
#include "common/ComboItems.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>

namespace {

// One format per column in setColumns order, so only 预计金额 (index 4) is shown as money.
const TDataTypes ProjectFormats{dtString, dtString, dtString, dtString, dtMoney, dtString};
// Column 2 is 状态, the cell changeState rewrites.
constexpr int ProcessColumn = 2;

} // namespace

TfrmProject *OpenProjectList(int tab)
{
    // The window is created before it is shown, and the tab is selected last so its view is
    // applied to a visible window.
    frmProject.getOrCreate();
    ShowRecordWindow(frmProject);
    frmProject->selectTab(tab);
    return frmProject;
}

void RegisterProjectCommands()
{
    MainCommands::setHandler(Commands::ProjectList, [](int tab) { OpenProjectList(tab); });
}

TfrmProject::TfrmProject(QWidget *parent)
    : TRecordListWindow(TRelatedDataKind::Project, parent)
{
    setObjectName(QStringLiteral("frmProject"));
    setWindowTitle(QStringLiteral("项目列表"));
    m_list->setObjectName(QStringLiteral("lvwAll"));
    m_list->setColumns({QStringLiteral("主题"), QStringLiteral("客户"), QStringLiteral("状态"),
                        QStringLiteral("可能性"), QStringLiteral("预计金额"),
                        QStringLiteral("描述")});
    // The first five tabs line up with the modes array in TabControl1Change, and the sixth,
    // 特殊查找..., is handled as the search tab.
    for (const char *caption : {"正在进行的项目", "已经丢失的项目", "已经成功的项目",
                                "按照客户查看", "所有项目", "特殊查找..."})
        m_tabs->addTab(QString::fromUtf8(caption));

    addRecordCommands(TRecordKind::Project,
                      [this] { deleteSelected(ProjectDeleteQuestion, DeleteProjects); });
    acnNewAction = newCommand(QStringLiteral("新建活动(&A)"), "acnNewAction");
    acnNewContract = newCommand(QStringLiteral("新建合同"), "acnNewContract");
    acnStart = newCommand(QStringLiteral("启动"), "acnStart");
    acnPause = newCommand(QStringLiteral("暂缓"), "acnPause");
    acnContinue = newCommand(QStringLiteral("继续"), "acnContinue");
    acnComplete = newCommand(QStringLiteral("完成"), "acnComplete");
    acnFailed = newCommand(QStringLiteral("失败"), "acnFailed");
    acnValid = newCommand(QStringLiteral("有效"), "acnValid");
    acnValid->setCheckable(true);
    acnExport = newExportCommand(TRecordKind::Project);
    m_stateActions = {{acnStart, TProjectStateAction::Start},
                      {acnPause, TProjectStateAction::Pause},
                      {acnContinue, TProjectStateAction::Continue},
                      {acnComplete, TProjectStateAction::Complete},
                      {acnFailed, TProjectStateAction::Fail}};

    m_popup->addActions({acnNew, acnDelete, acnEdit});
    m_popup->addSeparator();
    m_popup->addActions({acnNewAction, acnNewContract});
    m_popup->addSeparator();
    m_popup->addActions({acnStart, acnPause, acnContinue, acnComplete, acnFailed});
    m_popup->addSeparator();
    m_popup->addAction(acnValid);
    m_popup->addSeparator();
    m_popup->addAction(acnExport);
    m_popup->addSeparator();
    m_popup->addAction(acnPrint);

    setUpCommands({acnNew, acnDelete, acnEdit, acnPrint}, acnEdit);

    connect(acnNewAction, &QAction::triggered, this, &TfrmProject::newAction);
    connect(acnNewContract, &QAction::triggered, this, &TfrmProject::newContract);
    for (const auto &[action, state] : std::as_const(m_stateActions))
        connect(action, &QAction::triggered, this, [this, state] { changeState(state); });
    connect(acnValid, &QAction::triggered, this, [this] {
        storeToggle(acnValid, SetProjectValid,
                    QStringLiteral("修改项目的状态时发生错误，请重试......"));
    });
    // With zero selected, every command that needs a selection starts disabled.
    UpdateProjectActions(0);
}

void TfrmProject::TabControl1Change()
{
    // The tab index picks the mode, so tab 1 shows pvmLost. Any other index is compared with
    // SearchTab::Project.
    static const int modes[] = {pvmInProgress, pvmLost, pvmWon, pvmByCustomer, pvmAll};
    const int tab = m_tabs->currentIndex();
    if (tab >= 0 && tab < int(std::size(modes)))
        ShowView(modes[tab]);
    else if (tab == SearchTab::Project)
        runSearch();
}

bool TfrmProject::fillSelection(int mode, QComboBox *combo)
{
    if (mode != pvmByCustomer)
        return false;
    fillComboItems(combo, FillCustomerItems);
    return true;
}

void TfrmProject::RefreshView()
{
    RefreshProjectList();
}

void TfrmProject::RefreshProjectList()
{
    const BoundQuery query = m_viewMode == pvmSearch ? ProjectSearchWindow()->ResultSQL()
                                                     : ProjectViewQuery(m_viewMode, selectionID());
    // An empty query leaves the list as it was rather than clearing it.
    if (query.isEmpty())
        return;
    fillList(query, ProjectDisplaySQL(), ProjectFormats);
}

QString TfrmProject::statusText(int selected, int total) const
{
    return ProjectStatusText(selected, total);
}

void TfrmProject::UpdateProjectActions(int selected)
{
    // Delete and export accept any selection of one or more projects. The commands below need
    // exactly one.
    for (QAction *action : {acnDelete, acnExport})
        action->setEnabled(selected >= 1);
    for (QAction *action : {acnEdit, acnPrint, acnNewAction, acnNewContract, acnValid})
        action->setEnabled(selected == 1);
    // The process is read only for a single selection. Otherwise -1 is passed, but the state
    // commands are disabled in that case anyway.
    const int process = selected == 1 ? GetProjectProcess(selectedID()) : -1;
    for (const auto &[action, state] : std::as_const(m_stateActions))
        action->setEnabled(selected == 1 && ProjectStateActionAllowed(state, process));
    // Any status other than "无效" shows 有效 as checked.
    if (selected == 1)
        acnValid->setChecked(GetProjectStatus(selectedID()) != QStringLiteral("无效"));
}

void TfrmProject::runSearch()
{
    // Cancelled, the search leaves the list as it was.
    if (ProjectSearchWindow()->exec() == QDialog::Accepted)
        ShowView(pvmSearch);
}

void TfrmProject::openEditor(int id)
{
    openEditorWith(OpenProject, id);
}

void TfrmProject::newAction()
{
    // Context-menu and shortcut triggers are checked again here, so a new action is only opened
    // for exactly one project.
    if (m_list->selectedCount() != 1)
        return;
    TActionLinks links;
    links.project = selectedID();
    ActionEditorOpener::openNewAction(links, this, {});
}

void TfrmProject::newContract()
{
    if (m_list->selectedCount() == 1)
        OpenNewContract(-1, selectedID());
}

void TfrmProject::changeState(TProjectStateAction action)
{
    const QList<int> rows = m_list->selectedRows();
    if (rows.size() != 1)
        return;
    // The command's state is turned into a process value, and that value is both stored and shown
    // by name in the row.
    const int process = ProjectStateOf(action);
    if (!SetProjectProcess(selectedID(), process)) {
        ShowInfo(QStringLiteral("修改项目的状态时发生错误，请重试......"));
        return;
    }
    setCellText(rows.first(), ProcessColumn, GetProjectProcessName(process));
    reselectRow(rows.first());
}
