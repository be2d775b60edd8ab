#pragma once

#include "platform/WindowRef.h"

#include <QDateTime>
#include <QDialog>

class QDateEdit;

// The custom time range of the activity list (frmActionSetTimeRange): two days,
// either way round.
class TfrmActionSetTimeRange : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmActionSetTimeRange(QWidget *parent = nullptr);
    ~TfrmActionSetTimeRange() override;

    // The earlier and the later of the two picked days.
    QDateTime RangeFrom() const;
    QDateTime RangeTo() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QDateEdit *dtpFrom;
    QDateEdit *dtpTo;
};

inline TWindowRef<TfrmActionSetTimeRange> frmActionSetTimeRange;

// The dialog, created again when missing.
TfrmActionSetTimeRange *ActionSetTimeRangeWindow();
