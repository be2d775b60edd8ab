#pragma once

#include <QSpinBox>

// A digits-only number field with up-down buttons. Typed values may go up to
// four digits (what a stored rectangle can hold) while the buttons stop at their
// own limits; a value is committed by Enter, leaving the field or a step of the
// buttons, never per keystroke.
class TUpDownEdit : public QSpinBox
{
    Q_OBJECT
public:
    TUpDownEdit(int stepMinimum, int stepMaximum, QWidget *parent = nullptr);

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_stepMinimum;
    int m_stepMaximum;
};
