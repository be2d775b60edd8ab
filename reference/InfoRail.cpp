/*
 * Looks up train timetables. TfrmInfoRail searches trains passing two stations, trains between a
 * start and an end station, or a train by number, one tab each. A double-click loads that train's
 * stops into the one TfrmInfoRailProperty window and shows it. That window lists the stops and
 * shows the selected stop's times and distance. On a click it reads the fares for the stop's
 * distance under the train's price type.
 */
#include "reference/InfoRail.h"

#include "reference/LookupQueries.h"
#include "reference/LookupWidgets.h"
#include "reference/TrainFares.h"

#include "common/DataGrid.h"
#include "common/MessageBox.h"
#include "common/ResourceWidgets.h"
#include "data/ResourceData.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace LookupQueries;

namespace {

// The message shared by all three searches when nothing matches.
const QString NoneFound = QStringLiteral("没有找到符合条件的记录");

} // namespace

TfrmInfoRail::TfrmInfoRail(QWidget *parent)
    : TLookupWindow(DataModuleResourceData->ADOQuery_TrainNumber,
                    {{QStringLiteral("TrainNumber"), QStringLiteral("车次")},
                     {QStringLiteral("up_beginstation"), QStringLiteral("起点站")},
                     {QStringLiteral("up_endstation"), QStringLiteral("到达站")},
                     {QStringLiteral("BeginTime"), QStringLiteral("发车时间")},
                     {QStringLiteral("EndTime"), QStringLiteral("到站时间")},
                     {QStringLiteral("StationNumber"), QStringLiteral("途经站数")},
                     {QStringLiteral("Distance"), QStringLiteral("里程")},
                     {QStringLiteral("up_TrainType"), QStringLiteral("列车类型")}},
                    parent)
    , PageControl1(new QTabWidget(this))
    , ComboBox1(NewLookupCombo(QStringLiteral("ComboBox1")))
    , ComboBox2(NewLookupCombo(QStringLiteral("ComboBox2")))
    , ComboBox3(NewLookupCombo(QStringLiteral("ComboBox3")))
    , ComboBox4(NewLookupCombo(QStringLiteral("ComboBox4")))
    , ComboBox5(NewLookupCombo(QStringLiteral("ComboBox5")))
{
    setObjectName(QStringLiteral("frmInfoRail"));
    setWindowTitle(QStringLiteral("火车时刻表"));
    grid()->setObjectName(QStringLiteral("DBGrid_Train"));
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);

    auto *passing = new QWidget;
    auto *passingLayout = new QHBoxLayout(passing);
    passingLayout->addWidget(new QLabel(QStringLiteral("请输入或选择乘车区间（1或2个）：")));
    AddLabelled(passingLayout, QStringLiteral("出发站："), ComboBox1);
    AddLabelled(passingLayout, QStringLiteral("目的站："), ComboBox2);
    passingLayout->addWidget(
        NewFindButton(QStringLiteral("BitBtn1"), this, &TfrmInfoRail::BitBtn1Click));
    passingLayout->addStretch(1);
    PageControl1->addTab(passing, QStringLiteral("途经站"));

    auto *ends = new QWidget;
    auto *endsLayout = new QHBoxLayout(ends);
    AddLabelled(endsLayout, QStringLiteral("请输入或选择始发站："), ComboBox3);
    AddLabelled(endsLayout, QStringLiteral("终到站："), ComboBox4);
    endsLayout->addWidget(
        NewFindButton(QStringLiteral("BitBtn2"), this, &TfrmInfoRail::BitBtn2Click));
    endsLayout->addStretch(1);
    PageControl1->addTab(ends, QStringLiteral("起止站"));

    auto *number = new QWidget;
    auto *numberLayout = new QHBoxLayout(number);
    AddLabelled(numberLayout, QStringLiteral("请输入或选择车次："), ComboBox5);
    numberLayout->addWidget(
        NewFindButton(QStringLiteral("BitBtn3"), this, &TfrmInfoRail::BitBtn3Click));
    numberLayout->addStretch(1);
    PageControl1->addTab(number, QStringLiteral("车次"));
    PageControl1->setCurrentIndex(0);
    PageControl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    layout->addWidget(grid(), 1);

    ResourceConnection &train = DataModuleResourceData->ADOConnection_Train;
    // The four station combos share the Station table, showing names and keeping StationID; the
    // fifth holds train numbers with their IDs.
    for (QComboBox *combo : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        loadCombo(combo, train, QStringLiteral("Station"), QStringLiteral("StationName"),
                  QStringLiteral("StationID"));
    loadCombo(ComboBox5, train, QStringLiteral("TrainNumber"), QStringLiteral("TrainNumber"),
              QStringLiteral("TrainNumberID"));
    // Only the two passing-station combos get pinyin search.
    addPinyinSearch(ComboBox1);
    addPinyinSearch(ComboBox2);
    connect(grid(), &QAbstractItemView::doubleClicked, this, &TfrmInfoRail::DBGrid_TrainDblClick);
}

void TfrmInfoRail::BitBtn1Click()
{
    const std::optional<QStringList> values =
        readCriteria({{ComboBox1, QStringLiteral("您填写的起始车站不存在，请重新确认！")},
                      {ComboBox2, QStringLiteral("您填写的终到车站不存在，请重新确认！")}},
                     QStringLiteral("请选择或者填写起始、终点站！"));
    // The checked values are not used here; they only gate the search, which gets the two texts.
    if (values)
        runSearch(trainsPassing(ComboBox1->currentText(), ComboBox2->currentText()), NoneFound);
}

void TfrmInfoRail::BitBtn2Click()
{
    const std::optional<QStringList> values =
        readCriteria({{ComboBox3, QStringLiteral("您填写的始发车站不存在，请重新确认！")},
                      {ComboBox4, QStringLiteral("您填写的终点车站不存在，请重新确认！")}},
                     QStringLiteral("请选择或者填写始发、终到站！"));
    // This search takes each station's text together with its checked value.
    if (values)
        runSearch(trainsBetween(ComboBox3->currentText(), values->at(0), ComboBox4->currentText(),
                                values->at(1)),
                  NoneFound);
}

void TfrmInfoRail::BitBtn3Click()
{
    // An empty train number is refused before any value lookup.
    if (ComboBox5->currentText().trimmed().isEmpty()) {
        ShowPlainMessage(QStringLiteral("请选择车次！"));
        return;
    }
    QString train;
    ComboBoxGetValue(ComboBox5, QStringLiteral("您填写的车次不存在，请重新确认！"), train);
    // train comes back as NoValue when the text names no known train, and the search stops there.
    if (train == NoValue)
        return;
    runSearch(trainByID(train), NoneFound);
}

void TfrmInfoRail::DBGrid_TrainDblClick()
{
    if (!isListOpen() || recordCount() == 0)
        return;
    // One stops window is shared; it is filled for the row's TrainNumberID before it is shown.
    frmInfoRailProperty.getOrCreate();
    frmInfoRailProperty->LoadTrainStops(currentValue(QStringLiteral("TrainNumberID")).toInt());
    ShowLookupWindow(frmInfoRailProperty);
}

TfrmInfoRailProperty::TfrmInfoRailProperty(QWidget *parent)
    : QWidget(parent)
    , edtEndTime(NewReadOnlyEdit(QStringLiteral("edtEndTime")))
    , edtBeginTime(NewReadOnlyEdit(QStringLiteral("edtBeginTime")))
    , edtRemark(NewReadOnlyEdit(QStringLiteral("edtRemark")))
    , edtDistance(NewReadOnlyEdit(QStringLiteral("edtDistance")))
    , edtHardSeat(NewReadOnlyEdit(QStringLiteral("edtHardSeat")))
    , edtSoftSeat(NewReadOnlyEdit(QStringLiteral("edtSoftSeat")))
    , m_sleepers{NewReadOnlyEdit(QStringLiteral("edtHardSleeperUpper")),
                 NewReadOnlyEdit(QStringLiteral("edtHardSleeperMiddle")),
                 NewReadOnlyEdit(QStringLiteral("edtHardSleeperLower")),
                 NewReadOnlyEdit(QStringLiteral("edtSoftSleeperUpper")),
                 NewReadOnlyEdit(QStringLiteral("edtSoftSleeperLower"))}
    , ListView4(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("frmInfoRailProperty"));
    setWindowTitle(QStringLiteral("车次详细信息"));
    // Closing the window destroys it.
    setAttribute(Qt::WA_DeleteOnClose);

    auto *details = new QGroupBox(QStringLiteral("详细信息"));
    auto *detailsLayout = new QGridLayout(details);
    AddFormRow(detailsLayout, 0, 0, QStringLiteral("到站时间(&N)： "), edtEndTime);
    AddFormRow(detailsLayout, 0, 1, QStringLiteral("发车时间(&U)： "), edtBeginTime);
    AddFormRow(detailsLayout, 1, 0, QStringLiteral("车次备注(&U)： "), edtRemark);
    AddFormRow(detailsLayout, 1, 1, QStringLiteral("里    程(&N)： "), edtDistance);

    auto *fares = new QGroupBox(QStringLiteral("票价信息"));
    auto *faresLayout = new QGridLayout(fares);
    AddFormRow(faresLayout, 0, 0, QStringLiteral("硬座(&T)： "), edtHardSeat);
    AddFormRow(faresLayout, 0, 1, QStringLiteral("软座(&L)： "), edtSoftSeat);
    const QStringList sleeperLabels = {
        QStringLiteral("硬卧(上)(&R)： "), QStringLiteral("硬卧(中)(&R)： "),
        QStringLiteral("硬卧(下)(&R)： "), QStringLiteral("软卧(上)(&L)： "),
        QStringLiteral("软卧(下)(&R)： ")};
    // Sleeper fields fill the fare grid three to a row below the seat row. i = 0 to 2 go to row 1,
    // columns 0 to 2; i = 3 and 4 go to row 2, columns 0 and 1.
    for (int i = 0; i < m_sleepers.size(); ++i)
        AddFormRow(faresLayout, 1 + i / 3, i % 3, sleeperLabels.at(i), m_sleepers.at(i));

    ListView4->setObjectName(QStringLiteral("ListView4"));
    ListView4->setRootIsDecorated(false);
    ListView4->setAllColumnsShowFocus(true);
    ListView4->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView4->setHeaderLabels({QStringLiteral("车次"), QStringLiteral("站次"),
                                QStringLiteral("途经站"), QStringLiteral("里程"),
                                QStringLiteral("到站时间"), QStringLiteral("发车时间"),
                                QStringLiteral("线路名称")});
    // Grid lines; a styled item needs its selection colours named.
    ListView4->setStyleSheet(
        QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"
                       "QTreeView::item:selected { background: palette(highlight); "
                       "color: palette(highlighted-text); }"));
    // Key presses on the stop list reach eventFilter below.
    ListView4->installEventFilter(this);
    connect(ListView4, &QTreeWidget::itemClicked, this, &TfrmInfoRailProperty::ListView4Click);

    auto *top = new QHBoxLayout;
    top->addWidget(details, 2);
    top->addWidget(fares, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(ListView4, 1);
}

void TfrmInfoRailProperty::clearFields()
{
    for (QLineEdit *edit :
         {edtEndTime, edtBeginTime, edtRemark, edtDistance, edtHardSeat, edtSoftSeat})
        edit->clear();
    for (QLineEdit *edit : std::as_const(m_sleepers))
        edit->clear();
}

void TfrmInfoRailProperty::LoadTrainStops(int trainNumberID)
{
    // Everything is cleared first, so a failed load leaves nothing from the previous train.
    clearFields();
    ListView4->clear();
    m_priceType.clear();
    ResourceConnection &train = DataModuleResourceData->ADOConnection_Train;
    // The fares follow this train's price type, whatever row the list shows later.
    // A train whose price type cannot be read shows no fares; its stops still show.
    if (!trainPriceType(train.database(), trainNumberID, &m_priceType))
        m_priceType.clear();
    const BoundQuery stops = trainStops(trainNumberID);
    // A failed load is reported and the method returns with the list empty.
    if (!ReportOutcome(
            ListViewLoadData(ListView4, &train, QString(), stops.sql, 1, stops.boundValues)))
        return;
    if (ListView4->topLevelItemCount() == 0)
        return;
    // The first stop is made current and its times are shown; its fares stay empty until a stop is
    // clicked.
    ListView4->setCurrentItem(ListView4->topLevelItem(0));
    showStopTimes();
}

void TfrmInfoRailProperty::showStopTimes()
{
    const QTreeWidgetItem *stop = ListView4->currentItem();
    if (!stop)
        return;
    // Columns 4, 5 and 3 hold the list's arrival time, departure time and distance.
    edtEndTime->setText(stop->text(4));
    edtBeginTime->setText(stop->text(5));
    edtDistance->setText(stop->text(3));
}

void TfrmInfoRailProperty::ListView4Click()
{
    const QTreeWidgetItem *stop = ListView4->currentItem();
    if (!stop)
        return;
    showStopTimes();
    TrainFares fares;
    Result error = Result::success();
    const QSqlDatabase db = DataModuleResourceData->ADOConnection_Train.database(&error);
    // The fare is looked up by the stop's distance, taken as a whole number, and by the price type
    // read in LoadTrainStops. A failed connection or read is shown, and the fields then take the
    // values of an unfilled TrainFares.
    if (error)
        error = ReadTrainFares(db, stop->text(3).trimmed().toInt(), m_priceType, &fares);
    if (!error)
        ShowErrorMessage(error.error());
    edtHardSeat->setText(fares.hardSeat);
    edtSoftSeat->setText(fares.softSeat);
    // Each sleeper field takes the fare at its own index.
    for (int i = 0; i < m_sleepers.size(); ++i)
        m_sleepers.at(i)->setText(fares.sleepers.value(i));
}

void TfrmInfoRailProperty::ListView4KeyDown()
{
    // Keys update only times and distance; fares change only on a click.
    showStopTimes();
}

bool TfrmInfoRailProperty::eventFilter(QObject *watched, QEvent *event)
{
    // The fields follow the stop the key moved to.
    if (watched == ListView4 && event->type() == QEvent::KeyPress)
        QTimer::singleShot(0, this, &TfrmInfoRailProperty::ListView4KeyDown);
    // The base result leaves the key to the tree. The deferred call runs after the tree has moved
    // its current item, so it reads the stop the key moved to.
    return QWidget::eventFilter(watched, event);
}
