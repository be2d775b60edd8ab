/*
 * Shows the contracts in one list window whose tabs switch between three stored views and a search
 * view, and offers record commands on the selected rows. The free functions reach that single
 * window through frmContract, and RegisterContractCommands connects the main window's contract
 * list command to OpenContractList. A tab change goes through TabControl1Change, either to
 * ShowView with a view mode or to the search dialog. RefreshContractList then runs the search
 * window's query or ContractViewQuery, depending on the mode. UpdateContractActions keeps the
 * commands in step with the number of selected rows.
 */
#include "records/Contract.h"

#include "common/RecordWindowHost.h"
#include "records/ContractNewPaying.h"
#include "records/ContractProperty.h"
#include "records/ContractSearch.h"

#include "common/ActionEditorOpener.h"
#include "common/ComboItems.h"
#include "common/ListView.h"
#include "common/MainCommands.h"

#include "data/QueryFunctions.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QTabBar>

namespace {

// One format per list column, in the order the constructor gives them: code and subject as text,
// the total, paid and unpaid amounts as money, the sign date, then the description. That is seven
// entries for seven columns.
const TDataTypes ContractFormats{dtString, dtString, dtMoney, dtMoney, dtMoney, dtDate, dtString};

} // namespace

TfrmContract *OpenContractList(int tab)
{
    // Makes the window when there is none, so the show and tab calls below have a window to work
    // on even at the first open.
    frmContract.getOrCreate();
    ShowRecordWindow(frmContract);
    frmContract->selectTab(tab);
    return frmContract;
}

TfrmContract *ContractListWindow()
{
    // Unlike OpenContractList, this never creates the window; it hands back whatever frmContract
    // holds.
    return frmContract;
}

TListView *ContractListView()
{
    // Checked first so that callers get nullptr instead of a call through an empty reference when
    // the list window is not open.
    return frmContract ? frmContract->listView() : nullptr;
}

void RegisterContractCommands()
{
    // The command's int argument is passed on unchanged as the tab index to select.
    MainCommands::setHandler(Commands::ContractList, [](int tab) { OpenContractList(tab); });
}

TfrmContract::TfrmContract(QWidget *parent)
    : TRecordListWindow(TRelatedDataKind::Contract, parent)
{
    setObjectName(QStringLiteral("frmContract"));
    setWindowTitle(QStringLiteral("合同列表"));
    m_list->setObjectName(QStringLiteral("lvwAll"));
    m_list->setColumns({QStringLiteral("编号"), QStringLiteral("主题"), QStringLiteral("总金额"),
                        QStringLiteral("已收款"), QStringLiteral("未收款"),
                        QStringLiteral("签单日期"), QStringLiteral("描述")});
    // The tab order matters. The first three tabs line up with the modes array in
    // TabControl1Change, and the fourth is the one compared there with SearchTab::Contract.
    for (const char *caption : {"欠款合同", "按照客户查看", "所有合同", "特殊查找..."})
        m_tabs->addTab(QString::fromUtf8(caption));

    // Delete asks ContractDeleteQuestion and then removes the selected contracts with
    // DeleteContracts.
    addRecordCommands(TRecordKind::Contract,
                      [this] { deleteSelected(ContractDeleteQuestion, DeleteContracts); });
    acnNewAction = newCommand(QStringLiteral("新建活动(&A)"), "acnNewAction");
    acnNewPaying = newCommand(QStringLiteral("付款"), "acnNewPaying");
    acnImport = newImportCommand(ikContract);
    acnExport = newExportCommand(TRecordKind::Contract);

    m_popup->addActions({acnNew, acnDelete, acnEdit});
    m_popup->addSeparator();
    m_popup->addAction(acnNewAction);
    m_popup->addSeparator();
    m_popup->addAction(acnNewPaying);
    m_popup->addSeparator();
    m_popup->addActions({acnImport, acnExport});
    m_popup->addSeparator();
    m_popup->addAction(acnPrint);

    setUpCommands({acnNew, acnDelete, acnEdit, acnPrint}, acnEdit);

    connect(acnNewAction, &QAction::triggered, this, &TfrmContract::newAction);
    connect(acnNewPaying, &QAction::triggered, this, &TfrmContract::newPaying);
    // Called with 0 because nothing is selected yet, so the window starts with only New and Import
    // enabled.
    UpdateContractActions(0);
}

void TfrmContract::TabControl1Change()
{
    // Maps the tab index to the view mode: 0 unpaid, 1 by customer, 2 all. For example, tab 1
    // shows cvmByCustomer. An index outside the array runs the search only when it is the search
    // tab; any other index does nothing.
    static const int modes[] = {cvmUnpaid, cvmByCustomer, cvmAll};
    const int tab = m_tabs->currentIndex();
    if (tab >= 0 && tab < int(std::size(modes)))
        ShowView(modes[tab]);
    else if (tab == SearchTab::Contract)
        runSearch();
}

bool TfrmContract::fillSelection(int mode, QComboBox *combo)
{
    // Only the by-customer view has a selection combo. Every other mode returns false and leaves
    // the combo alone.
    if (mode != cvmByCustomer)
        return false;
    fillComboItems(combo, FillCustomerItems);
    return true;
}

void TfrmContract::RefreshView()
{
    RefreshContractList();
}

void TfrmContract::RefreshContractList()
{
    // In search mode the query comes from the search window's last result; in the other modes it
    // comes from the view mode and the ID chosen in the selection combo. An empty query leaves the
    // list as it was.
    const BoundQuery query = m_viewMode == cvmSearch ? ContractSearchWindow()->ResultSQL()
                                                     : ContractViewQuery(m_viewMode, selectionID());
    if (query.isEmpty())
        return;
    fillList(query, ContractDisplaySQL(), ContractFormats);
}

QString TfrmContract::statusText(int selected, int total) const
{
    return ContractStatusText(selected, total);
}

void TfrmContract::UpdateContractActions(int selected)
{
    // New and Import do not depend on the selection. Delete and Export need at least one row;
    // Edit, Print, new action and payment need exactly one. For example, with three rows selected
    // Delete and Export are on and Edit is off.
    acnNew->setEnabled(true);
    acnImport->setEnabled(true);
    for (QAction *action : {acnDelete, acnExport})
        action->setEnabled(selected >= 1);
    for (QAction *action : {acnEdit, acnPrint, acnNewAction, acnNewPaying})
        action->setEnabled(selected == 1);
}

void TfrmContract::runSearch()
{
    // Cancelled, the search leaves the list as it was.
    if (ContractSearchWindow()->exec() == QDialog::Accepted)
        ShowView(cvmSearch);
}

void TfrmContract::openEditor(int id)
{
    openEditorWith(OpenContract, id);
}

void TfrmContract::newAction()
{
    // The count is checked here as well, so that selectedID is read only when a single row is
    // selected.
    if (m_list->selectedCount() != 1)
        return;
    TActionLinks links;
    links.contract = selectedID();
    // Only the contract link is set; the other links of TActionLinks keep their defaults.
    ActionEditorOpener::openNewAction(links, nullptr, {});
}

void TfrmContract::newPaying()
{
    if (m_list->selectedCount() != 1)
        return;
    RecordContractPayment(selectedID());
    // The list is refreshed whatever RecordContractPayment returned, so the paid and unpaid
    // columns show any payment just added.
    RefreshView();
}
