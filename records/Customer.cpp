/*
 * Implements the customer list window and registers the main window's customer commands. The
 * constructor sets up the eleven columns, six view tabs, record commands and popup menu, and
 * connects each action to a handler. Changing the tab picks a view mode. `RefreshCustomerList`
 * turns that mode, or the search dialog's result, into a query that fills the list.
 * `UpdateCustomerActions` enables actions according to how many rows are selected.
 */
#include "records/Customer.h"

#include "common/RecordWindowHost.h"
#include "records/ContractProperty.h"
#include "records/CustomerProperty.h"
#include "records/CustomerQueries.h"
#include "records/CustomerSearch.h"
#include "records/ProjectProperty.h"
#include "records/RelatedManProperty.h"
#include "records/RelationDef.h"

#include "common/ActionEditorOpener.h"
#include "common/ComboItems.h"
#include "common/CommonHelpers.h"
#include "common/CommunicationOpener.h"
#include "common/ListHelpers.h"
#include "common/MainCommands.h"

#include "data/QueryFunctions.h"

#include "platform/Clock.h"

#include "common/Shell.h"
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QToolBar>

namespace {

// There is one format per column set in the constructor; the last two, created and last-modified
// time, are date-times.
const TDataTypes CustomerFormats{dtString, dtString, dtString, dtString,   dtString,  dtString,
                                 dtString, dtString, dtString, dtDateTime, dtDateTime};
// This is the index of the "状态" column, whose text the valid toggle rewrites.
constexpr int StatusColumn = 3;
// This is the index of the "网址" column that openHomePage reads.
constexpr int WebURLColumn = 7;

} // namespace

TfrmCustomer *OpenCustomerList(int tab)
{
    // The window is made first so that ShowRecordWindow and selectTab act on a live window.
    frmCustomer.getOrCreate();
    ShowRecordWindow(frmCustomer);
    frmCustomer->selectTab(tab);
    return frmCustomer;
}

void RegisterCustomerCommands()
{
    // The list command passes its tab number through; the new-customer command ignores its
    // argument.
    MainCommands::setHandler(Commands::CustomerList, [](int tab) { OpenCustomerList(tab); });
    MainCommands::setHandler(Commands::NewCustomer, [](int) { OpenNewCustomer(); });
}

TfrmCustomer::TfrmCustomer(QWidget *parent)
    : TRecordListWindow(TRelatedDataKind::Customer, parent)
{
    setObjectName(QStringLiteral("frmCustomer"));
    setWindowTitle(QStringLiteral("客户列表"));
    m_list->setObjectName(QStringLiteral("lvwCustomer"));
    m_list->setColumns({QStringLiteral("名称"), QStringLiteral("行业"), QStringLiteral("类型"),
                        QStringLiteral("状态"), QStringLiteral("区域"), QStringLiteral("电话"),
                        QStringLiteral("传真"), QStringLiteral("网址"), QStringLiteral("地址"),
                        QStringLiteral("创建时间"), QStringLiteral("最后修改时间")});
    // The tab order matches the modes table in TabControl1Change; "特殊查找..." is index 5.
    for (const char *caption :
         {"最近客户", "按照区域查看", "按照类型查看", "按照行业查看", "所有客户", "特殊查找..."})
        m_tabs->addTab(QString::fromUtf8(caption));

    // Delete asks CustomerDeleteQuestion, then removes the selection with DeleteCustomers.
    addRecordCommands(TRecordKind::Customer,
                      [this] { deleteSelected(CustomerDeleteQuestion, DeleteCustomers); });
    acnNewAction = newCommand(QStringLiteral("新建活动(&A)"), "acnNewAction");
    acnNewRelation = newCommand(QStringLiteral("新建关系(&R)"), "acnNewRelation");
    acnNewProject = newCommand(QStringLiteral("新建项目"), "acnNewProject");
    acnNewContract = newCommand(QStringLiteral("新建合同"), "acnNewContract");
    acnNewCorrMan = newCommand(QStringLiteral("新建联系人"), "acnNewCorrMan");
    acnSendFax = newCommand(QStringLiteral("发送传真"), "acnSendFax");
    acnValid = newCommand(QStringLiteral("有效(&V)"), "acnValid");
    // Checked means valid. UpdateCustomerActions checks it for any status but "无效".
    acnValid->setCheckable(true);
    acnImport = newImportCommand(ikCustomer);
    acnExport = newExportCommand(TRecordKind::Customer);
    acnOpenHomePage = newCommand(QStringLiteral("打开主页(&H)"), "acnOpenHomePage");

    m_popup->addActions({acnNew, acnDelete, acnEdit});
    m_popup->addSeparator();
    m_popup->addActions(
        {acnNewAction, acnNewRelation, acnNewProject, acnNewContract, acnNewCorrMan});
    m_popup->addSeparator();
    m_popup->addAction(acnSendFax);
    m_popup->addSeparator();
    m_popup->addAction(acnValid);
    m_popup->addSeparator();
    m_popup->addActions({acnImport, acnExport});
    m_popup->addSeparator();
    m_popup->addAction(acnOpenHomePage);
    m_popup->addSeparator();
    m_popup->addAction(acnPrint);

    setUpCommands({acnNew, acnDelete, acnEdit, acnPrint}, acnEdit);

    // The toggle is saved through SetCustomerStatus. StatusColumn and the two status words go to
    // storeToggle alongside the error text.
    connect(acnValid, &QAction::triggered, this, [this] {
        storeToggle(acnValid, SetCustomerStatus,
                    QStringLiteral("修改客户的状态时发生错误，请重试......"), StatusColumn,
                    QStringLiteral("有效"), QStringLiteral("无效"));
    });
    connect(acnOpenHomePage, &QAction::triggered, this, &TfrmCustomer::openHomePage);
    connect(acnNewAction, &QAction::triggered, this,
            [this] { newActionOnSelected(&TActionLinks::customer); });
    connect(acnNewCorrMan, &QAction::triggered, this, &TfrmCustomer::newCorrMan);
    connect(acnNewProject, &QAction::triggered, this, [this] {
        // Exactly one customer must be selected; this is checked here as well as through the
        // action's enabled state.
        if (m_list->selectedCount() == 1)
            OpenNewProject(selectedID(), -1);
    });
    connect(acnNewContract, &QAction::triggered, this, [this] {
        if (m_list->selectedCount() == 1)
            OpenNewContract(selectedID(), -1);
    });
    connect(acnNewRelation, &QAction::triggered, this, [this] {
        // A relation can start from several customers, and it takes every selected ID.
        if (m_list->selectedCount() >= 1)
            OpenRelationDef(rkCustomer, -1, selectedIDs());
    });
    connect(acnSendFax, &QAction::triggered, this, &TfrmCustomer::sendFax);
    // With nothing selected yet, only New and Import start enabled.
    UpdateCustomerActions(0);
}

void TfrmCustomer::TabControl1Change()
{
    // Tab index i shows modes[i]; the static_assert keeps this table as long as the search tab's
    // index.
    static const int modes[] = {cvmRecent, cvmByArea, cvmByType, cvmByTrade, cvmAll};
    static_assert(std::size(modes) == SearchTab::Customer);
    const int tab = m_tabs->currentIndex();
    // Tabs 0 to 4 switch the view directly. The search tab runs the dialog modally and switches to
    // cvmSearch only on acceptance.
    if (tab >= 0 && tab < int(std::size(modes)))
        ShowView(modes[tab]);
    // Cancelled, the search leaves the list as it was.
    else if (tab == SearchTab::Customer && CustomerSearchWindow()->exec() == QDialog::Accepted)
        ShowView(cvmSearch);
}

// Only the area, type and trade views fill a selection combo; recent, all and search return false.
bool TfrmCustomer::fillSelection(int mode, QComboBox *combo)
{
    switch (mode) {
    case cvmByArea:
        fillComboItems(combo, FillAreaItems);
        return true;
    case cvmByType:
        fillComboItems(combo, FillCustomerTypeItems);
        return true;
    case cvmByTrade:
        fillComboItems(combo, FillTradeItems);
        return true;
    default:
        return false;
    }
}

void TfrmCustomer::RefreshView()
{
    RefreshCustomerList();
}

void TfrmCustomer::RefreshCustomerList()
{
    // Apart from search, the query comes from the view mode, the combo's selected ID and the
    // current time.
    const BoundQuery query = m_viewMode == cvmSearch
                                 ? CustomerSearchWindow()->ResultSQL()
                                 : CustomerViewQuery(m_viewMode, selectionID(), Clock::now());
    // An empty query leaves the list as it stands instead of clearing it.
    if (query.sql.isEmpty())
        return;
    fillList(query, CustomerDisplaySQL(), CustomerFormats);
}

QString TfrmCustomer::statusText(int selected, int total) const
{
    return CustomerStatusText(selected, total);
}

void TfrmCustomer::UpdateCustomerActions(int selected)
{
    // Everything is disabled first, then enabled by count. With 3 rows selected: New, Import,
    // Delete, Print, New Relation and Export are enabled. Edit and the per-customer actions stay
    // off.
    const QList<QAction *> managed{acnNew,         acnDelete,      acnEdit,       acnPrint,
                                   acnNewAction,   acnNewRelation, acnNewProject, acnNewContract,
                                   acnNewCorrMan,  acnValid,       acnImport,     acnExport,
                                   acnOpenHomePage};
    for (QAction *action : managed)
        action->setEnabled(false);
    acnNew->setEnabled(true);
    acnImport->setEnabled(true);
    for (QAction *action : {acnDelete, acnPrint, acnNewRelation, acnExport})
        action->setEnabled(selected >= 1);
    for (QAction *action : {acnEdit, acnNewAction, acnNewProject, acnNewContract, acnNewCorrMan,
                            acnValid, acnOpenHomePage})
        action->setEnabled(selected == 1);
    // With one row selected, the status is read from the database, not from the list's text.
    if (selected == 1)
        acnValid->setChecked(GetCustomerStatus(selectedID()) != QStringLiteral("无效"));
}

void TfrmCustomer::sendFax()
{
    // Every selected ID is sent, as text; with none selected nothing opens.
    const QStringList ids = selectedIDTexts();
    if (ids.isEmpty())
        return;
    CommunicationOpener::open(ids, {}, mcFax, this);
}

void TfrmCustomer::openEditor(int id)
{
    openEditorWith(OpenCustomer, id);
}

void TfrmCustomer::newCorrMan()
{
    if (m_list->selectedCount() == 1)
        OpenNewCorrMan(selectedID());
}

void TfrmCustomer::openHomePage()
{
    const QList<int> rows = m_list->selectedRows();
    if (rows.size() != 1)
        return;
    // The address comes from the list's web-address column. An address that does not form a valid
    // URL opens nothing.
    const QUrl url = WebAddressToOpen(m_list->item(rows.first()).text(WebURLColumn));
    if (url.isValid())
        Shell::openUrl(url);
}
