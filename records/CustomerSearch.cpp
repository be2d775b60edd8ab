/*
 * Builds the customer search dialog on top of TSearchDialog. A general page holds name, type, area
 * and trade, and an advanced page holds contact, place and note fields; each combo is filled from
 * its lookup list. Choosing a province refills the city combo with that province's cities.
 * conditions turns every field into one bound filter on its Customer column for the base class to
 * combine.
 */
#include "records/CustomerSearch.h"

#include "common/ComboItems.h"
#include "common/SearchFilters.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include <QComboBox>
#include <QLineEdit>

TfrmCustomerSearch *CustomerSearchWindow()
{
    // Returns the existing dialog, or a fresh one when the old one is gone.
    return frmCustomerSearch.getOrCreate();
}

TfrmCustomerSearch::TfrmCustomerSearch(QWidget *parent)
    : TSearchDialog(QStringLiteral("frmCustomerSearch"), QStringLiteral("查找客户"),
                    QStringLiteral("Customer"), parent)
{
    QWidget *general = addPage(QStringLiteral("常规"));
    edtName = addText(general, QStringLiteral("名    称(&N)： "), "edtName", OnShow::Keep);
    cbxType = addCombo(general, QStringLiteral("类    型(&T)："), "cbxType", FillCustomerTypeItems);
    cbxArea = addCombo(general, QStringLiteral("区    域(&A)："), "cbxArea", FillAreaItems);
    cbxTrade = addCombo(general, QStringLiteral("行    业(&P)："), "cbxTrade", FillTradeItems);
    addMatchingRows(general);

    QWidget *advanced = addPage(QStringLiteral("高级"));
    edtTelephone = addText(advanced, QStringLiteral("电    话(&T)： "), "edtTelephone");
    edtWebURL = addText(advanced, QStringLiteral("网    址(&R)： "), "edtWebURL");
    cbxProvince =
        addCombo(advanced, QStringLiteral("省    份(&D)："), "cbxProvince", FillProvinceItems);
    // Filled only by provinceChosen, not from a list of its own.
    cbxCity = addDependentCombo(advanced, QStringLiteral("城市(&D)："), "cbxCity");
    edtAddress = addText(advanced, QStringLiteral("地    址(&R)： "), "edtAddress");
    edtRemark = addText(advanced, QStringLiteral("备    注(&N)： "), "edtRemark");
    edtAbbreviation = addText(advanced, QStringLiteral("助 记 码(&T)： "), "edtAbbreviation");

    // Connected after both combos exist, since the handler fills cbxCity.
    connect(cbxProvince, &QComboBox::currentIndexChanged, this,
            &TfrmCustomerSearch::provinceChosen);
}

// "-- 不限制 --" leaves the cities as they are.
void TfrmCustomerSearch::provinceChosen()
{
    const int index = cbxProvince->currentIndex();
    // The last entry is the no-restriction one, and -1 means nothing is chosen; in both cases the
    // city list stays as it is.
    if (index < 0 || index == cbxProvince->count() - 1)
        return;
    const int province = comboCurrentID(cbxProvince);
    // The lambda captures the province ID by value, so the filler sees the choice made now.
    fillRestricting(cbxCity,
                    [province](const ItemAppender &add) { return FillCityItems(add, province); });
}

QList<BoundQuery> TfrmCustomerSearch::conditions(const QString &wildcard) const
{
    // Every text field shares the wildcard that the dialog passes in.
    const auto text = [&wildcard](const QLineEdit *edit, const char *field) {
        return BoundLikeFilter(textOf(edit), wildcard, QLatin1String(field));
    };
    const auto combo = [](const QComboBox *box, const char *field) {
        return BoundComboFilter(box, QLatin1String(field));
    };
    // Eleven filters, one per field, handed to the base class in this order.
    return {
        text(edtName, "Customer.Name"),     text(edtAbbreviation, "Customer.Abbreviation"),
        combo(cbxType, "Customer.Type"),    combo(cbxTrade, "Customer.Trade"),
        combo(cbxArea, "Customer.Area"),    text(edtTelephone, "Customer.Telephone"),
        text(edtWebURL, "Customer.WebURL"), combo(cbxProvince, "Customer.Province"),
        combo(cbxCity, "Customer.City"),    text(edtAddress, "Customer.Address"),
        text(edtRemark, "Customer.Remark"),
    };
}
