/*
 * Implements the contact list window on top of TRecordListWindow: four fixed views chosen by tab,
 * a search tab, and a context menu of record commands. The constructor builds the columns, tabs
 * and actions and wires each action to a handler that works on the current selection.
 * TabControl1Change, RefreshView, fillSelection, updateActions and openEditor are the overridden
 * hooks of the base window. RefreshCorrManList picks the query for the current view mode and fills
 * the list with CorrManFormats, and UpdateCorrManActions keeps the commands' enabled and checked
 * states in step with the selection.
 */
#include "records/RelatedMan.h"

#include "records/RelationDef.h"

#include "common/RecordWindowHost.h"
#include "records/ProjectProperty.h"
#include "records/RelatedManProperty.h"
#include "records/RelatedManSearch.h"

#include "common/ActionEditorOpener.h"
#include "common/ComboItems.h"
#include "common/CommonHelpers.h"
#include "common/CommunicationOpener.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/PrintLetterOpener.h"

#include "data/QueryFunctions.h"

#include "platform/Clock.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>

namespace {

// One data type per list column, in column order; the two booleans are the 是否个人 and 是否主联系人 cells.
const TDataTypes CorrManFormats{dtString,  dtString, dtBoolean,  dtString,  dtString,
                                dtBoolean, dtString, dtDateTime, dtDateTime};
// Indexes of those two cells, rewritten when the matching flag is toggled; the valid flag has no
// cell and passes -1.
constexpr int PersonalColumn = 2;
constexpr int MainColumn = 5;

} // namespace

TfrmRelatedMan *OpenRelatedManList(int tab)
{
    frmRelatedMan.getOrCreate();
    // The window is created and shown before the tab is selected, so a freshly created list also
    // switches to the requested view.
    ShowRecordWindow(frmRelatedMan);
    frmRelatedMan->selectTab(tab);
    return frmRelatedMan;
}

void RegisterRelatedManCommands()
{
    // The command's integer argument is the tab to open the list on.
    MainCommands::setHandler(Commands::CorrManList, [](int tab) { OpenRelatedManList(tab); });
}

TfrmRelatedMan::TfrmRelatedMan(QWidget *parent)
    : TRecordListWindow(TRelatedDataKind::CorrMan, parent)
{
    setObjectName(QStringLiteral("frmRelatedMan"));
    setWindowTitle(QStringLiteral("联系人列表"));
    m_list->setObjectName(QStringLiteral("lvwAll"));
    m_list->setColumns({QStringLiteral("姓名"), QStringLiteral("客户"), QStringLiteral("是否个人"),
                        QStringLiteral("职务"), QStringLiteral("工作电话"),
                        QStringLiteral("是否主联系人"), QStringLiteral("电子邮件"),
                        QStringLiteral("创建时间"), QStringLiteral("最后修改时间")});
    // Tab order matters: TabControl1Change maps indexes 0 to 3 to view modes in this order.
    for (const char *caption :
         {"最近联系人", "个人联系人", "按照客户查看", "所有联系人", "特殊查找..."})
        m_tabs->addTab(QString::fromUtf8(caption));

    addRecordCommands(TRecordKind::CorrMan,
                      [this] { deleteSelected(CorrManDeleteQuestion, DeleteCorrMen); });
    acnNewAction = newCommand(QStringLiteral("新建活动(&A)"), "acnNewAction");
    acnNewRelation = newCommand(QStringLiteral("新建关系(&R)"), "acnNewRelation");
    acnNewProject = newCommand(QStringLiteral("新建项目"), "acnNewProject");
    acnSendEmail = newCommand(QStringLiteral("发送邮件"), "acnSendEmail");
    acnSendFax = newCommand(QStringLiteral("发送传真"), "acnSendFax");
    acnSendShortMessage = newCommand(QStringLiteral("发送手机短消息"), "acnSendShortMessage");
    acnValid = newCommand(QStringLiteral("有效(&V)"), "acnValid");
    acnMain = newCommand(QStringLiteral("主联系人"), "acnMain");
    acnPersonal = newCommand(QStringLiteral("个人联系人"), "acnPersonal");
    // Checkable so their check marks can show the selected contact's stored state.
    for (QAction *toggle : {acnValid, acnMain, acnPersonal})
        toggle->setCheckable(true);
    acnImport = newImportCommand(ikCorrMan);
    acnExport = newExportCommand(TRecordKind::CorrMan);
    acnPrintLetter = newCommand(QStringLiteral("打印信封"), "acnPrintLetter");

    m_popup->addActions({acnNew, acnDelete, acnEdit});
    m_popup->addSeparator();
    m_popup->addActions({acnNewAction, acnNewRelation, acnNewProject});
    m_popup->addSeparator();
    m_popup->addActions({acnSendEmail, acnSendFax, acnSendShortMessage});
    m_popup->addSeparator();
    m_popup->addActions({acnValid, acnMain, acnPersonal});
    m_popup->addSeparator();
    m_popup->addActions({acnImport, acnExport});
    m_popup->addSeparator();
    m_popup->addActions({acnPrint, acnPrintLetter});

    setUpCommands({acnNew, acnDelete, acnEdit, acnPrint}, acnEdit);

    connect(acnNewAction, &QAction::triggered, this,
            [this] { newActionOnSelected(&TActionLinks::corrMan); });
    connect(acnNewProject, &QAction::triggered, this, [this] {
        // Needs exactly one contact, whose ID goes to OpenNewProject as its second argument.
        if (m_list->selectedCount() == 1)
            OpenNewProject(-1, selectedID());
    });
    connect(acnSendEmail, &QAction::triggered, this, [this] { send(mcEmail); });
    connect(acnSendFax, &QAction::triggered, this, [this] { send(mcFax); });
    connect(acnSendShortMessage, &QAction::triggered, this, [this] { send(mcShortMessage); });
    connect(acnValid, &QAction::triggered, this,
            [this] { toggleFlag(acnValid, TCorrManFlag::Valid, -1); });
    connect(acnMain, &QAction::triggered, this,
            [this] { toggleFlag(acnMain, TCorrManFlag::Main, MainColumn); });
    connect(acnPersonal, &QAction::triggered, this,
            [this] { toggleFlag(acnPersonal, TCorrManFlag::Personal, PersonalColumn); });
    connect(acnNewRelation, &QAction::triggered, this, [this] {
        // A relation can take several selected contacts at once.
        if (m_list->selectedCount() >= 1)
            OpenRelationDef(rkCorrMan, -1, selectedIDs());
    });
    connect(acnPrintLetter, &QAction::triggered, this, [this] {
        const QStringList ids = selectedIDTexts();
        if (!ids.isEmpty())
            PrintLetterOpener::open(ids, this);
    });
    // Starts as with no selection: only New and Import are enabled.
    UpdateCorrManActions(0);
}

void TfrmRelatedMan::TabControl1Change()
{
    // Tab i of the first four selects modes[i]; for example tab 2 shows the contacts of the
    // customer picked in the selection combo that fillSelection fills.
    static const int modes[] = {rvmRecent, rvmPersonal, rvmByCustomer, rvmAll};
    const int tab = m_tabs->currentIndex();
    if (tab >= 0 && tab < int(std::size(modes)))
        ShowView(modes[tab]);
    else if (tab == SearchTab::CorrMan)
        runSearch();
}

bool TfrmRelatedMan::fillSelection(int mode, QComboBox *combo)
{
    // Only the by-customer view gets a filled combo; every other mode returns false.
    if (mode != rvmByCustomer)
        return false;
    fillComboItems(combo, FillCustomerItems);
    return true;
}

void TfrmRelatedMan::RefreshView()
{
    RefreshCorrManList();
}

void TfrmRelatedMan::RefreshCorrManList()
{
    // Search mode reuses the search dialog's result SQL; the other modes build a bound query from
    // the mode, the combo's selected ID and the current time.
    const BoundQuery query = m_viewMode == rvmSearch
                                 ? RelatedManSearchWindow()->ResultSQL()
                                 : CorrManViewQuery(m_viewMode, selectionID(), Clock::now());
    if (query.isEmpty())
        return;
    fillList(query, CorrManDisplaySQL(), CorrManFormats);
}

QString TfrmRelatedMan::statusText(int selected, int total) const
{
    return CorrManStatusText(selected, total);
}

void TfrmRelatedMan::UpdateCorrManActions(int selected)
{
    // 发送传真 and 发送手机短消息 are not managed: always enabled, they act on a selection.
    const QList<QAction *> managed{acnNew,       acnDelete,      acnEdit,       acnPrint,
                                   acnNewAction, acnNewRelation, acnNewProject, acnSendEmail,
                                   acnValid,     acnMain,        acnPersonal,   acnImport,
                                   acnExport,    acnPrintLetter};
    // Every managed action is disabled first and re-enabled by rule: New and Import always, the
    // multi-row commands for one or more rows, and the single-record commands and the three flags
    // for exactly one.
    for (QAction *action : managed)
        action->setEnabled(false);
    acnNew->setEnabled(true);
    acnImport->setEnabled(true);
    for (QAction *action : {acnDelete, acnNewRelation, acnSendEmail, acnExport, acnPrintLetter})
        action->setEnabled(selected >= 1);
    for (QAction *action :
         {acnEdit, acnPrint, acnNewAction, acnNewProject, acnValid, acnMain, acnPersonal})
        action->setEnabled(selected == 1);
    // With one row the check marks come from the database: Valid is checked unless the status is
    // 无效.
    if (selected == 1) {
        const int id = selectedID();
        acnValid->setChecked(GetCorrManStatus(id) != QStringLiteral("无效"));
        acnMain->setChecked(IsMainCorrMan(id));
        acnPersonal->setChecked(IsPersonalCorrMan(id));
    }
}

void TfrmRelatedMan::send(int channel)
{
    const QStringList ids = selectedIDTexts();
    // Does nothing while no row is selected.
    if (ids.isEmpty())
        return;
    CommunicationOpener::open({}, ids, channel, this);
}

void TfrmRelatedMan::runSearch()
{
    // Cancelled, the search leaves the list as it was.
    if (RelatedManSearchWindow()->exec() == QDialog::Accepted)
        ShowView(rvmSearch);
}

void TfrmRelatedMan::openEditor(int id)
{
    openEditorWith(OpenCorrMan, id);
}

void TfrmRelatedMan::toggleFlag(QAction *action, TCorrManFlag flag, int column)
{
    // storeToggle gets the writer, the error text, the cell to update and the yes and no cell
    // texts; the lambda captures only the flag, so it writes whichever contact ID storeToggle
    // passes.
    storeToggle(
        action, [flag](int id, bool on) { return SetCorrManFlag(id, flag, on); },
        QStringLiteral("修改联系人的状态时发生错误，请重试......"), column, QStringLiteral("是"),
        QStringLiteral("否"));
}
