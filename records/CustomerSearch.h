#pragma once

#include "common/SearchDialog.h"
#include "platform/WindowRef.h"

class QComboBox;
class QLineEdit;

// The customer search (frmCustomerSearch): finds customers by up to eleven criteria;
// the customer list shows its ResultSQL as the view "特殊查找...".
class TfrmCustomerSearch : public TSearchDialog
{
    Q_OBJECT
public:
    explicit TfrmCustomerSearch(QWidget *parent = nullptr);

protected:
    QList<BoundQuery> conditions(const QString &wildcard) const override;

private:
    void provinceChosen();

    QLineEdit *edtName, *edtTelephone, *edtWebURL, *edtAddress, *edtRemark, *edtAbbreviation;
    QComboBox *cbxType, *cbxArea, *cbxTrade, *cbxProvince, *cbxCity;
};

inline TWindowRef<TfrmCustomerSearch> frmCustomerSearch;

// The dialog, created again when missing.
TfrmCustomerSearch *CustomerSearchWindow();
