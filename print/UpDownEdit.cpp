/*
 * A spin box whose typed range is 0 to 9999, while its arrows and step keys stay within the limits
 * given at construction.
 */
#include "print/UpDownEdit.h"

TUpDownEdit::TUpDownEdit(int stepMinimum, int stepMaximum, QWidget *parent)
    : QSpinBox(parent)
    , m_stepMinimum(stepMinimum)
    , m_stepMaximum(stepMaximum)
{
    setRange(0, 9999);
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

void TUpDownEdit::stepBy(int steps)
{
    // A typed value beyond the limits is pulled to them by any step, e.g. 500 with limits 1 to 100
    // becomes 100 even on a step down.
    setValue(qBound(m_stepMinimum, value() + steps, m_stepMaximum));
    selectAll();
}

QAbstractSpinBox::StepEnabled TUpDownEdit::stepEnabled() const
{
    StepEnabled enabled = StepNone;
    if (value() < m_stepMaximum)
        enabled |= StepUpEnabled;
    if (value() > m_stepMinimum)
        enabled |= StepDownEnabled;
    return enabled;
}
