/*
 * A date-range dialog with two calendar-popup pickers side by side and OK/Cancel buttons below.
 * Each time it is shown, both pickers reset to today. Callers then read RangeFrom and RangeTo,
 * which put the two days in order, so the user may set the pickers either way round.
 */
#include "activities/ActionSetTimeRange.h"

#include "common/DialogButtons.h"
#include "common/DialogKeys.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmActionSetTimeRange *ActionSetTimeRangeWindow()
{
    return frmActionSetTimeRange.getOrCreate();
}

TfrmActionSetTimeRange::~TfrmActionSetTimeRange() = default;

TfrmActionSetTimeRange::TfrmActionSetTimeRange(QWidget *parent)
    : QDialog(parent)
    , dtpFrom(new QDateEdit(this))
    , dtpTo(new QDateEdit(this))
{
    setObjectName(QStringLiteral("frmActionSetTimeRange"));
    setWindowTitle(QStringLiteral("设置时间范围"));
    dtpFrom->setObjectName(QStringLiteral("dtpFrom"));
    dtpTo->setObjectName(QStringLiteral("dtpTo"));
    for (QDateEdit *picker : {dtpFrom, dtpTo}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }

    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QStringLiteral("日期范围，从"), this));
    range->addWidget(dtpFrom, 1);
    range->addWidget(new QLabel(QStringLiteral("到"), this));
    range->addWidget(dtpTo, 1);
    const OkCancelButtons buttons = createOkCancelButtons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addLayout(buttons.row);
    DialogKeys::install(this, buttons.ok);
}

QDateTime TfrmActionSetTimeRange::RangeFrom() const
{
    // Example: a from-date of 2005-03-20 and a to-date of 2005-03-14 give RangeFrom 2005-03-14 and
    // RangeTo 2005-03-20, each turned into a QDateTime by DateTimeText::combine.
    return DateTimeText::combine(qMin(dtpFrom->date(), dtpTo->date()));
}

QDateTime TfrmActionSetTimeRange::RangeTo() const
{
    return DateTimeText::combine(qMax(dtpFrom->date(), dtpTo->date()));
}

void TfrmActionSetTimeRange::showEvent(QShowEvent *event)
{
    // The reset comes before the base showEvent, so a reopened dialog never keeps the last range;
    // it starts as a one-day range.
    dtpFrom->setDate(Clock::today());
    dtpTo->setDate(Clock::today());
    QDialog::showEvent(event);
}
