/*
 * Registers the product picker's two entry points and implements the picker window on top of
 * TLookForList. A single pick runs a fresh dialog modally and returns the chosen ID and name only
 * when it ends with OK and a row is chosen, while a multi-pick hands a fresh dialog to
 * PickManyFrom. The window fills its list from a name-contains query on the main connection and
 * turns each row key back into an ID. Each selection change copies the row's name, price and unit
 * into the public fields, and cancelling clears the price and unit.
 */
#include "records/ProductLookForList.h"

#include "records/ProductQueries.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

#include "data/ResourceData.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScreen>

namespace {

// Indexes into the columns set in the constructor: 类别 is 0, 名称 1, 单位 4 and 单价 5, so moving a
// column there means changing these.
constexpr int NameColumn = 1;
constexpr int UnitColumn = 4;
constexpr int PriceColumn = 5;

} // namespace

void RegisterProductPicker()
{
    // A cancelled dialog, or an accepted one whose SelectedID is still -1, yields an empty
    // optional, so callers see no pick.
    RecordPickers::setPicker(TPickerKind::Product, [](QWidget *parent) {
        TfrmProductLookForList picker(parent);
        std::optional<TPickedRecord> picked;
        if (picker.exec() == QDialog::Accepted && picker.SelectedID != -1)
            picked = TPickedRecord{picker.SelectedID, picker.SelectedText};
        return picked;
    });
    RecordPickers::setMultiPicker(TPickerKind::Product, [](QWidget *parent) {
        // Made for each use.
        TfrmProductLookForList picker(parent);
        return PickManyFrom(&picker);
    });
}

TfrmProductLookForList::TfrmProductLookForList(QWidget *parent)
    : TLookForList(QStringLiteral("frmProductLookForList"), QStringLiteral("产品查找列表"),
                   QStringLiteral("产品名称包含"), parent)
{
    // A dialog of its own use, not kept on top; each use starts anew.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    setResetOnShow(false);
    // With this link removed, Enter in the search box no longer runs a search; only the find
    // button does.
    disconnect(edtSearch, &QLineEdit::returnPressed, this, &TLookForList::find);
    lvwAll->setColumns({QStringLiteral("类别"), QStringLiteral("名称"), QStringLiteral("型号"),
                        QStringLiteral("编码"), QStringLiteral("单位"), QStringLiteral("单价"),
                        QStringLiteral("备注")});
    // After the shell has taken the row's ID.
    connect(lvwAll->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmProductLookForList::takeChosenRow);
}

void TfrmProductLookForList::takeChosenRow()
{
    // The -1 check skips the lookup when nothing is chosen, and a negative index (ID not in the
    // list) is handled the same way.
    const int row = SelectedID == -1 ? -1 : FindItemIndexByID(SelectedID, lvwAll);
    if (row < 0) {
        SelectedPrice.clear();
        SelectedUnit.clear();
        return;
    }
    SelectedText = lvwAll->itemText(row, NameColumn);
    SelectedPrice = lvwAll->itemText(row, PriceColumn);
    SelectedUnit = lvwAll->itemText(row, UnitColumn);
}

void TfrmProductLookForList::reject()
{
    SelectedPrice.clear();
    SelectedUnit.clear();
    TLookForList::reject();
}

Result TfrmProductLookForList::fill(const QString &text)
{
    // Without the data module there is nothing to read, so the list stays empty and the fill still
    // counts as a success.
    if (!DataModuleResourceData)
        return Result::success();
    const auto addRows = [this](const QList<ListViewRow> &rows) {
        lvwAll->beginUpdate();
        for (const ListViewRow &row : rows) {
            // The key is the ID followed by "#@#@"; the row keeps the ID alone.
            TListItem item;
            item.caption = row.caption;
            item.subItems = row.subItems;
            bool known = false;
            // The four characters of "#@#@" are cut off, so a key "17#@#@" gives 17. A key that is
            // not a number leaves the item's id at its default.
            const int id = row.key.chopped(4).toInt(&known);
            if (known)
                item.id = id;
            lvwAll->addItem(item);
        }
        lvwAll->endUpdate();
    };
    const BoundQuery query = ProductPickerQuery(text);
    const ResourceOutcome filled =
        ListViewLoadData(addRows, &DataModuleResourceData->ADOConnection_Main, QString(), query.sql,
                         1, query.boundValues);
    return filled ? Result::success() : Result::failure(filled.text);
}

void TfrmProductLookForList::showEvent(QShowEvent *event)
{
    TLookForList::showEvent(event);
    if (const QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        // Centring the frame rather than the client area places the whole window, title bar
        // included, in the middle of the screen's available area.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
