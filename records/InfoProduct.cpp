/*
 * Runs the product list window. Its three tabs map to the all-products, by-category and search
 * views. Each refresh picks product IDs with ProductViewQuery and fills the rows with
 * ProductDisplaySQL. The search view opens the product search dialog on every refresh, and the
 * editor refreshes the list after each save. The commands are enabled by how many rows are
 * selected, and a delete removes rows only after the database delete succeeds.
 */
#include "records/InfoProduct.h"

#include "common/RecordWindowHost.h"
#include "records/InfoProductProperty.h"
#include "records/InfoProductSearch.h"
#include "records/ProductQueries.h"

#include "common/ListHelpers.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>

namespace {

// One format per list column, in column order; the sixth column, 单价, is shown as money.
const TDataTypes ProductFormats{dtString, dtString, dtString, dtString,
                                dtString, dtMoney,  dtString, dtString};
// The 名称 column, read to name the products in the delete question.
constexpr int NameColumn = 1;

} // namespace

TfrmInfoProduct *OpenProductList(int tab)
{
    frmInfoProduct.getOrCreate();
    ShowRecordWindow(frmInfoProduct);
    auto *tabs = frmInfoProduct->findChild<QTabBar *>(QStringLiteral("TabControl1"));
    {
        // The blocker keeps setCurrentIndex from applying the view itself. The explicit call below
        // then applies it once, even when that tab was already current.
        const QSignalBlocker blocker(tabs);
        tabs->setCurrentIndex(tab);
    }
    frmInfoProduct->TabControl1Change();
    return frmInfoProduct;
}

void RegisterProductCommands()
{
    // The command's integer is the tab to open on.
    MainCommands::setHandler(Commands::ProductList, [](int tab) { OpenProductList(tab); });
}

TfrmInfoProduct::TfrmInfoProduct(QWidget *parent)
    : TRecordListWindow(TRelatedDataKind::Product, parent)
{
    setObjectName(QStringLiteral("frmInfoProduct"));
    setWindowTitle(QStringLiteral("产品"));
    // Every product shows at once, before a view is chosen.
    m_viewMode = pvmAll;
    m_list->setObjectName(QStringLiteral("lvwAll"));
    m_list->setColumns({QStringLiteral("类别"), QStringLiteral("名称"), QStringLiteral("型号"),
                        QStringLiteral("编码"), QStringLiteral("单位"), QStringLiteral("单价"),
                        QStringLiteral("库存"), QStringLiteral("备注")});
    for (const char *caption : {"所有产品", "按类型查看", "特殊查找..."})
        m_tabs->addTab(QString::fromUtf8(caption));

    addRecordCommands(TRecordKind::Product, [this] { deleteProducts(); });
    acnImport = newImportCommand(ikProduct, QStringLiteral("导入"));
    acnExport = newExportCommand(TRecordKind::Product, QStringLiteral("导出"));

    m_popup->addActions({acnNew, acnDelete, acnEdit});
    m_popup->addSeparator();
    m_popup->addAction(acnPrint);
    m_popup->addSeparator();
    m_popup->addActions({acnImport, acnExport});

    setUpCommands({acnNew, acnDelete, acnEdit, acnPrint}, acnEdit);

    // Nothing is selected at the start, so only new and import are enabled.
    UpdateProductActions(0);
}

void TfrmInfoProduct::TabControl1Change()
{
    // The order matches the tabs added in the constructor; an index outside this table is ignored.
    static const int modes[] = {pvmAll, pvmByType, pvmSearch};
    const int tab = m_tabs->currentIndex();
    if (tab >= 0 && tab < int(std::size(modes)))
        ShowView(modes[tab]);
}

bool TfrmInfoProduct::fillSelection(int mode, QComboBox *combo)
{
    // Only the category view has a selection combo; false tells the caller that no combo is used.
    if (mode != pvmByType)
        return false;
    const auto fill = [combo](const QList<ComboEntry> &entries) {
        for (const ComboEntry &entry : entries)
            combo->addItem(entry.text, entry.value.toInt());
    };
    // Without the data module the combo stays empty, but true is still returned.
    if (DataModuleResourceData)
        ReportOutcome(ComboBoxLoadData(fill, &DataModuleResourceData->ADOConnection_Main, QString(),
                                       QStringLiteral("ProductType"), QStringLiteral("Name"),
                                       QStringLiteral("ID")));
    return true;
}

void TfrmInfoProduct::RefreshView()
{
    RefreshProductList();
}

void TfrmInfoProduct::RefreshProductList()
{
    // A refresh asked for while the query runs (its own activation) waits for it.
    if (m_searching)
        return;
    BoundQuery query;
    if (m_viewMode == pvmSearch) {
        m_searching = true;
        TfrmInfoProductSearch search(this);
        // Modal; m_searching stays true while it runs, so any refresh triggered meanwhile returns
        // at once.
        const bool found = search.exec() == QDialog::Accepted;
        m_searching = false;
        // Cancel lists every product.
        query =
            ProductViewQuery(pvmSearch, NoneID, found ? search.ResultCondition() : BoundQuery{});
    } else {
        query = ProductViewQuery(m_viewMode, selectionID());
    }
    // An empty query, from an unknown mode, leaves the list as it was.
    if (query.isEmpty())
        return;
    fillList(query, ProductDisplaySQL(), ProductFormats);
}

QString TfrmInfoProduct::statusText(int selected, int total) const
{
    return ProductStatusText(selected, total);
}

void TfrmInfoProduct::UpdateProductActions(int selected)
{
    acnNew->setEnabled(true);
    acnImport->setEnabled(true);
    // Delete and export take any number of rows; edit and print need exactly one.
    acnDelete->setEnabled(selected >= 1);
    acnExport->setEnabled(selected >= 1);
    acnEdit->setEnabled(selected == 1);
    acnPrint->setEnabled(selected == 1);
}

void TfrmInfoProduct::openEditor(int id)
{
    // A fresh editor for each run, freed when this method returns; OnSaved keeps the list current
    // after every save, including save-and-new.
    TfrmInfoProductProperty editor(window());
    editor.LoadProduct(id);
    editor.OnSaved = [this] { RefreshProductList(); };
    editor.exec();
}

void TfrmInfoProduct::deleteProducts()
{
    const QList<int> rows = m_list->selectedRows();
    if (rows.isEmpty() || !DataModuleResourceData)
        return;
    QStringList names;
    // The names are read before asking, from the name column of each selected row.
    for (const int row : rows)
        names.append(m_list->item(row).text(NameColumn));
    if (!AskYesNo(ProductDeleteQuestion(names), ProductDeleteCaption))
        return;
    // The rows go only with the products: a refused statement leaves the list as it is.
    ResourceOutcome deleted =
        DeleteProducts(DataModuleResourceData->ADOConnection_Main, selectedIDs());
    // Only database errors get the retry prefix; other outcomes are reported with their own text.
    if (deleted.kind == ResourceOutcome::DatabaseError)
        deleted.text = QStringLiteral("删除产品时发生错误，请重试......\n") + deleted.text;
    if (!ReportOutcome(deleted))
        return;
    removeRows(rows);
}
