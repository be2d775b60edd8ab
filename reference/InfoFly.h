#pragma once

#include "platform/WindowRef.h"
#include "reference/LookupRecordDialog.h"
#include "reference/LookupWindow.h"

#include <functional>

class QComboBox;

// The flight timetable: all flights at first, narrowed by airports and airline.
class TfrmInfoFly : public TLookupWindow
{
    Q_OBJECT
public:
    explicit TfrmInfoFly(QWidget *parent = nullptr);

    void BitBtn1Click();
    void DBGrid_AeroDblClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QComboBox *ComboBox3;
};

inline TWindowRef<TfrmInfoFly> frmInfoFly;

// One flight in read-only fields.
class TfrmFlyProperty : public TLookupRecordDialog
{
    Q_OBJECT
public:
    // The fields' values by the flight list's field names.
    explicit TfrmFlyProperty(const std::function<QString(const QString &)> &field,
                             QWidget *parent = nullptr);
};
