/*
 * Shows a tree of provinces under one root item and, for the chosen province, a multi-select list
 * of its cities, with buttons to add, rename and delete cities. The tree is rebuilt from
 * LoadProvinces on every show. Choosing a tree item refills the city list through
 * ProvinceCityRows. Each tree item carries its province ID in ProvinceRole, and the root carries
 * -1, so the list and the city commands stay idle on it. Every change is written to the data at
 * once; rename and delete then patch the list rows in place instead of reloading them.
 */
#include "app/AreaOptionsPage.h"
#include "app/OptionsQueries.h"
#include "app/TreeOptionsFrame.h"

#include "common/CommonHelpers.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MessageBox.h"
#include "data/KeywordFunctions.h"
#include "data/QueryFunctions.h"

#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Item data role that holds each tree item's province ID, with -1 on the root.
constexpr int ProvinceRole = Qt::UserRole;
}

TAreaOptionsPage::TAreaOptionsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tshAreas"));
    // The shared frame supplies the tree, the three tool buttons and the rows layout that the city
    // list is added to.
    const TTreeOptionsFrame frame = SetUpTreeOptionsFrame(
        this, QStringLiteral("tvwArea"), QStringLiteral("所有城市"), QStringLiteral("tbnCity"));
    m_provinces = frame.tree;
    m_new = frame.newButton;
    m_delete = frame.deleteButton;
    m_edit = frame.editButton;

    m_cities = new TListView(this);
    m_cities->setObjectName(QStringLiteral("lvwCity"));
    m_cities->setColumns({QStringLiteral("名称")});
    m_cities->setMultiSelect(true);
    frame.rows->addWidget(m_cities, 1);

    connect(m_provinces, &QTreeWidget::currentItemChanged, this, &TAreaOptionsPage::provinceChosen);
    connect(m_new, &QToolButton::clicked, this, &TAreaOptionsPage::tbnNewClick);
    connect(m_edit, &QToolButton::clicked, this, &TAreaOptionsPage::tbnEditClick);
    connect(m_delete, &QToolButton::clicked, this, &TAreaOptionsPage::tbnDeleteClick);
    // A double-click renames the city, just as the edit button does.
    connect(m_cities, &QAbstractItemView::doubleClicked, this, &TAreaOptionsPage::tbnEditClick);
}

void TAreaOptionsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Rebuilding on every show picks up provinces changed elsewhere; it also empties the city
    // list.
    rebuildTree();
}

void TAreaOptionsPage::rebuildTree()
{
    m_provinces->clear();
    m_cities->clear();
    auto *root = new QTreeWidgetItem(m_provinces, {QStringLiteral("所有省份")});
    root->setData(0, ProvinceRole, -1);
    QStringList ids, names;
    if (const Result loaded = LoadProvinces(&ids, &names); !loaded)
        ShowInfo(loaded.error());
    // ids and names are read by the same index, so the two lists must be the same length.
    for (int i = 0; i < ids.size(); ++i) {
        auto *province = new QTreeWidgetItem(root, {names.at(i).trimmed()});
        province->setData(0, ProvinceRole, ids.at(i).toInt());
    }
    root->setExpanded(true);
}

int TAreaOptionsPage::provinceID() const
{
    const QTreeWidgetItem *current = m_provinces->currentItem();
    // No current item, as right after a clear, counts as the root and gives -1.
    return current ? current->data(0, ProvinceRole).toInt() : -1;
}

void TAreaOptionsPage::provinceChosen()
{
    m_cities->clear();
    const int province = provinceID();
    if (province < 0)
        return;
    const BoundQuery rows = ProvinceCityRows(province);
    const Result filled =
        FillListViewFromSQL(rows.sql, m_cities, {dtString}, false, rows.boundValues);
    if (!filled)
        ShowInfo(filled.error());
}

void TAreaOptionsPage::tbnNewClick()
{
    const int province = provinceID();
    // A new city needs a province, so nothing happens on the root.
    if (province < 0)
        return;
    const QString answer = InputText(QStringLiteral("新建城市"),
                                     QStringLiteral("请输入省份“%1”的新城市的名称......")
                                         .arg(m_provinces->currentItem()->text(0)),
                                     QString());
    if (answer.trimmed().isEmpty())
        return;
    // A negative ID means the save failed, and LastDataError gives the reason.
    if (GetOrCreateCityID(answer, province) < 0)
        ShowInfo(QStringLiteral("保存城市时发生错误，请重试......\r\n\r\n") + LastDataError());
}

void TAreaOptionsPage::tbnEditClick()
{
    const QList<int> rows = m_cities->selectedRows();
    if (rows.isEmpty())
        return;
    // When several rows are selected, only the first one is renamed.
    const int row = rows.first();
    const std::optional<int> id = m_cities->itemID(row);
    const QString current = m_cities->itemText(row, 0);
    if (!id)
        return;
    const QString answer =
        InputText(QStringLiteral("修改城市"), QStringLiteral("请输入城市的新名称......"), current)
            .trimmed();
    // An empty or unchanged name ends here without a write.
    if (answer.isEmpty() || answer == current)
        return;
    if (!RenameCity(*id, answer)) {
        ShowInfo(QStringLiteral("保存城市时发生错误，请重试......\r\n\r\n") + LastDataError());
        return;
    }
    // After a successful save, only that row's caption is changed, which keeps the list and its
    // selection as they were.
    TListItem item = m_cities->item(row);
    item.caption = answer;
    m_cities->setItem(row, item);
}

void TAreaOptionsPage::tbnDeleteClick()
{
    QList<int> rows = m_cities->selectedRows();
    if (rows.isEmpty())
        return;
    if (!AskYesNo(QStringLiteral("正在删除当前选中的%1条城市，如果删除这些数据，它们将永久丢失而"
                                 "无法恢复。\r\n\r\n确实要删除这些选中的城市数据吗？")
                      .arg(rows.size())))
        return;
    // Sorting ascending lets the later reverse loop remove rows from the highest index down.
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    QStringList names;
    for (const int row : rows) {
        // A row without an ID sends -1, which keeps ids and names aligned by index.
        ids.append(m_cities->itemID(row).value_or(-1));
        names.append(m_cities->itemText(row, 0));
    }
    const TCityDeletion deletion = DeleteCities(ids, names);
    for (const QString &message : deletion.messages)
        ShowInfo(message);
    if (!deletion.error.isEmpty()) {
        ShowInfo(QStringLiteral("删除城市时发生错误，请重试......\r\n\r\n") + deletion.error);
        return;
    }
    m_cities->clearSelection();
    m_cities->beginUpdate();
    // Going from the end keeps the lower indexes valid: with rows {1,3}, removing 3 first leaves
    // row 1 where it was. Only rows whose ID is in deletion.deleted are removed, so cities that
    // could not be deleted stay listed.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (deletion.deleted.contains(m_cities->itemID(*row).value_or(-1)))
            m_cities->deleteItem(*row);
    }
    m_cities->endUpdate();
}
