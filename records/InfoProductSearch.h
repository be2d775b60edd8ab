#pragma once

#include "data/BoundQuery.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

// The product query: one modal run; "查找(&F)" builds the condition of the
// criteria filled in and closes with OK.
class TfrmInfoProductSearch : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmInfoProductSearch(QWidget *parent = nullptr);

    // The condition built by the last search, its typed values bound.
    const BoundQuery &ResultCondition() const { return m_condition; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void btnFindClick();

    QLineEdit *edtProductName, *edtProductModel, *edtProductCode, *edtProductUnit, *edtProductPrice;
    QComboBox *cbxProductType;
    QCheckBox *cbxWholeWord;
    QRadioButton *rbnAnd, *rbnOr;
    BoundQuery m_condition;
};
