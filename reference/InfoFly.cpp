/*
 * A read-only flight timetable built on TLookupWindow. The constructor gives the flight query
 * along with each column's field and title, and adds three lookup combos for start station, end
 * station and airline. Those combos are loaded from the Aero connection and get pinyin search. The
 * full list opens on the first show. The find button checks the combos through readCriteria and
 * runs flightsMatching with the result. A double-click opens TfrmFlyProperty, which reads the
 * current row's fields through a callback into this window.
 */
#include "reference/InfoFly.h"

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

TfrmInfoFly::TfrmInfoFly(QWidget *parent)
    : TLookupWindow(DataModuleResourceData->ADOQuery_AeroTime,
                    {{QStringLiteral("PlaneNumber"), QStringLiteral("班机号")},
                     {QStringLiteral("up_beginstation"), QStringLiteral("起点站")},
                     {QStringLiteral("up_endstation"), QStringLiteral("到达站")},
                     {QStringLiteral("PassStation"), QStringLiteral("经停站")},
                     {QStringLiteral("BeginTime"), QStringLiteral("登机时间")},
                     {QStringLiteral("EndTime"), QStringLiteral("到达时间")},
                     {QStringLiteral("Cycle"), QStringLiteral("班期")},
                     {QStringLiteral("Grade"), QStringLiteral("等级")},
                     {QStringLiteral("PlaneType"), QStringLiteral("机型")},
                     {QStringLiteral("up_airways"), QStringLiteral("航空公司")},
                     {QStringLiteral("Remark"), QStringLiteral("备注")}},
                    parent)
    , ComboBox1(NewLookupCombo(QStringLiteral("ComboBox1")))
    , ComboBox2(NewLookupCombo(QStringLiteral("ComboBox2")))
    , ComboBox3(NewLookupCombo(QStringLiteral("ComboBox3")))
{
    setObjectName(QStringLiteral("frmInfoFly"));
    setWindowTitle(QStringLiteral("航班时刻表"));
    grid()->setObjectName(QStringLiteral("DBGrid_Aero"));

    auto *search = new QHBoxLayout;
    AddLabelled(search, QStringLiteral("起点："), ComboBox1);
    AddLabelled(search, QStringLiteral("终点："), ComboBox2);
    AddLabelled(search, QStringLiteral("航空公司："), ComboBox3);
    search->addWidget(NewFindButton(QStringLiteral("BitBtn1"), this, &TfrmInfoFly::BitBtn1Click));
    search->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(grid(), 1);

    ResourceConnection &aero = DataModuleResourceData->ADOConnection_Aero;
    // Both station combos are loaded from the same Station table, so start and end offer the same
    // names.
    for (QComboBox *combo : {ComboBox1, ComboBox2})
        loadCombo(combo, aero, QStringLiteral("Station"), QStringLiteral("StationName"),
                  QStringLiteral("StationID"));
    loadCombo(ComboBox3, aero, QStringLiteral("Airways"), QStringLiteral("AirwaysName"),
              QStringLiteral("AirwaysID"));
    // Pinyin search is added after the combos are loaded, so it covers the loaded items.
    for (QComboBox *combo : {ComboBox1, ComboBox2, ComboBox3})
        addPinyinSearch(combo);
    connect(grid(), &QAbstractItemView::doubleClicked, this, &TfrmInfoFly::DBGrid_AeroDblClick);
}

void TfrmInfoFly::showEvent(QShowEvent *event)
{
    TLookupWindow::showEvent(event);
    // The full list is loaded on the first show rather than in the constructor. Later shows keep
    // whatever list is already open.
    if (!isListOpen())
        openList(flights());
}

void TfrmInfoFly::BitBtn1Click()
{
    // Each combo is paired with the message shown when its text names no known entry; the last
    // argument is the message used when no condition is given. On any refusal no value comes back
    // and no search runs. Otherwise there is one value per combo, in the order listed, so
    // values->at(0) is the start, at(1) the end and at(2) the airline.
    const std::optional<QStringList> values = readCriteria(
        {{ComboBox1, QStringLiteral("您填写的起点航空港不存在，请重新确认！")},
         {ComboBox2, QStringLiteral("您填写的终点航空港不存在，请重新确认！")},
         {ComboBox3, QStringLiteral("您填写的航空公司不存在，或者填写不准确，请重新确认！")}},
        QStringLiteral("请选择条件！"));
    if (!values)
        return;
    // For the two stations, both the typed text and the resolved value are passed; for the
    // airline, only its value.
    runSearch(flightsMatching(ComboBox1->currentText(), values->at(0), ComboBox2->currentText(),
                              values->at(1), values->at(2)),
              QStringLiteral("没有找到符合条件的航班信息！"));
}

void TfrmInfoFly::DBGrid_AeroDblClick()
{
    // With no open list or an empty list, there is no current row to show, so nothing opens.
    if (!isListOpen() || recordCount() == 0)
        return;
    // The callback reads the window's current row each time it is called. The dialog lives on the
    // stack and runs modally, so the row cannot change while the dialog reads from it.
    TfrmFlyProperty dialog([this](const QString &field) { return currentValue(field).toString(); },
                           this);
    dialog.exec();
}

// Each pair is a caption and the field whose value the callback supplies for it, laid out in the
// order listed.
TfrmFlyProperty::TfrmFlyProperty(const std::function<QString(const QString &)> &field,
                                 QWidget *parent)
    : TLookupRecordDialog(field,
                          {
                              {"航班号：", "PlaneNumber"},
                              {"起点：", "up_beginstation"},
                              {"到达时间：", "EndTime"},
                              {"终点：", "up_endstation"},
                              {"班期：", "Cycle"},
                              {"备注：", "Remark"},
                              {"等级：", "Grade"},
                              {"航空公司：", "up_airways"},
                              {"机型：", "PlaneType"},
                              {"登机时间：", "BeginTime"},
                          },
                          2, parent)
{
    setObjectName(QStringLiteral("frmFlyProperty"));
    setWindowTitle(QStringLiteral("航班信息"));
}
