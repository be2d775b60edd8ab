#pragma once

#include "platform/WindowRef.h"
#include "reference/LookupWindow.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

// The train timetable: trains by a station they pass, by first and last
// station, or by number; a double-click opens the train's stops.
class TfrmInfoRail : public TLookupWindow
{
    Q_OBJECT
public:
    explicit TfrmInfoRail(QWidget *parent = nullptr);

    void BitBtn1Click(); // by passing stations
    void BitBtn2Click(); // by first and last station
    void BitBtn3Click(); // by train number
    void DBGrid_TrainDblClick();

private:
    QTabWidget *PageControl1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QComboBox *ComboBox3;
    QComboBox *ComboBox4;
    QComboBox *ComboBox5;
};

inline TWindowRef<TfrmInfoRail> frmInfoRail;

// A train's stops with their times, distances and fares.
class TfrmInfoRailProperty : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmInfoRailProperty(QWidget *parent = nullptr);

    // Clears every field and shows the train's stops, the first selected.
    void LoadTrainStops(int trainNumberID);
    void ListView4Click();
    void ListView4KeyDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void clearFields();
    void showStopTimes();

    QLineEdit *edtEndTime;
    QLineEdit *edtBeginTime;
    QLineEdit *edtRemark;
    QLineEdit *edtDistance;
    QLineEdit *edtHardSeat;
    QLineEdit *edtSoftSeat;
    QList<QLineEdit *> m_sleepers;
    QTreeWidget *ListView4;
    // The price type of the train shown, kept from its load.
    QString m_priceType;
};

inline TWindowRef<TfrmInfoRailProperty> frmInfoRailProperty;
