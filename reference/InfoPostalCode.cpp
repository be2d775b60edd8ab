/*
 * Searches postal and telephone area codes by province, city, area code and postal code. Each of
 * four combos is filled from one column of the PostalCode table, and choosing a province narrows
 * the city combo. readCriteria checks the entered texts and returns their values, which go with
 * the texts into the search that fills the list. A double-click shows the current row in
 * TfrmInfoPostalCodeProperty.
 */
#include "reference/InfoPostalCode.h"

#include "reference/LookupQueries.h"
#include "reference/LookupWidgets.h"

#include "common/DataGrid.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"
#include "data/ResourceData.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace LookupQueries;

TfrmInfoPostalCode::TfrmInfoPostalCode(QWidget *parent)
    : TLookupWindow(DataModuleResourceData->ADOQuery_PostalCode,
                    {{QStringLiteral("Province"), QStringLiteral("省份")},
                     {QStringLiteral("City"), QStringLiteral("城市")},
                     {QStringLiteral("PostalCode"), QStringLiteral("邮编/时差")},
                     {QStringLiteral("AreaCode"), QStringLiteral("区号")}},
                    parent)
    , ComboBox1(NewLookupCombo(QStringLiteral("ComboBox1")))
    , ComboBox2(NewLookupCombo(QStringLiteral("ComboBox2")))
    , ComboBox3(NewLookupCombo(QStringLiteral("ComboBox3")))
    , ComboBox4(NewLookupCombo(QStringLiteral("ComboBox4")))
{
    setObjectName(QStringLiteral("frmInfoPostalCode"));
    setWindowTitle(QStringLiteral("邮政编码/电话区号"));
    grid()->setObjectName(QStringLiteral("DBGrid_PostalCode"));

    auto *search = new QHBoxLayout;
    AddLabelled(search, QStringLiteral("填写或选择省份："), ComboBox1);
    AddLabelled(search, QStringLiteral("填写或选择市/县："), ComboBox2);
    AddLabelled(search, QStringLiteral("填写或选择电话区号："), ComboBox3);
    AddLabelled(search, QStringLiteral("填写或选择邮政编码："), ComboBox4);
    search->addWidget(
        NewFindButton(QStringLiteral("BitBtn1"), this, &TfrmInfoPostalCode::BitBtn1Click));
    search->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grid(), 1);

    ResourceConnection &postal = DataModuleResourceData->ADOConnection_PostalCode;
    const QString table = QStringLiteral("PostalCode");
    // Each combo is filled from one column of PostalCode, with no separate key column.
    loadCombo(ComboBox1, postal, table, QStringLiteral("Province"), QString());
    loadCombo(ComboBox2, postal, table, QStringLiteral("City"), QString());
    loadCombo(ComboBox3, postal, table, QStringLiteral("AreaCode"), QString());
    loadCombo(ComboBox4, postal, table, QStringLiteral("PostalCode"), QString());
    // Pinyin search goes on the three combos of names and area codes; postal codes get none.
    for (QComboBox *combo : {ComboBox1, ComboBox2, ComboBox3})
        addPinyinSearch(combo);
    // Reacts to every change of the province text, typing included, not only to a choice from the
    // list.
    connect(ComboBox1, &QComboBox::editTextChanged, this, &TfrmInfoPostalCode::ComboBox1Change);
    connect(grid(), &QAbstractItemView::doubleClicked, this,
            &TfrmInfoPostalCode::DBGrid_PostalCodeDblClick);
}

void TfrmInfoPostalCode::ComboBox1Change()
{
    ResourceConnection &postal = DataModuleResourceData->ADOConnection_PostalCode;
    const QString province = ComboBox1->currentText().trimmed();
    // A blank province reloads every city; any other text loads only the cities that
    // citiesOfProvince gives for it.
    if (province.isEmpty())
        loadCombo(ComboBox2, postal, QStringLiteral("PostalCode"), QStringLiteral("City"),
                  QString());
    else
        loadCombo(ComboBox2, postal, QStringLiteral("PostalCode"), QStringLiteral("City"),
                  QString(), citiesOfProvince(province));
}

void TfrmInfoPostalCode::BitBtn1Click()
{
    const std::optional<QStringList> values =
        readCriteria({{ComboBox1, QStringLiteral("您填写的省份不存在，请重新确认！")},
                      {ComboBox2, QStringLiteral("您填写的城市份不存在，请重新确认！")},
                      {ComboBox3, QStringLiteral("您填写的电话区号不存在，请重新确认！")},
                      {ComboBox4, QStringLiteral("您填写的邮政编码不存在，请重新确认！")}},
                     QStringLiteral("请选择条件！"));
    // Without a value the search stops. Otherwise values holds one entry per combo in the listed
    // order, and each goes in beside its combo's text.
    if (!values)
        return;
    runSearch(postalCodesMatching(ComboBox1->currentText(), values->at(0), ComboBox2->currentText(),
                                  values->at(1), ComboBox3->currentText(), values->at(2),
                                  ComboBox4->currentText(), values->at(3)),
              QStringLiteral("没有找到符合条件的记录"));
}

void TfrmInfoPostalCode::DBGrid_PostalCodeDblClick()
{
    // Nothing to show without a current row.
    if (!isListOpen() || recordCount() == 0)
        return;
    // The dialog reads each field from the list's current row through this lambda whenever it
    // asks.
    TfrmInfoPostalCodeProperty dialog(
        [this](const QString &field) { return currentValue(field).toString(); }, this);
    dialog.exec();
}

// Each pair is a label and the list field whose value it shows read-only.
TfrmInfoPostalCodeProperty::TfrmInfoPostalCodeProperty(
    const std::function<QString(const QString &)> &field, QWidget *parent)
    : TLookupRecordDialog(field,
                          {
                              {"省份(&P)：", "Province"},
                              {"城市(&C)：", "City"},
                              {"邮编/区号(&O)：", "PostalCode"},
                              {"区号(&A)：", "AreaCode"},
                          },
                          1, parent)
{
    setObjectName(QStringLiteral("frmInfoPostalCodeProperty"));
    setWindowTitle(QStringLiteral("邮编/区号信息"));
}
