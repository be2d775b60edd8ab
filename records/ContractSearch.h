#pragma once

#include "common/SearchDialog.h"
#include "platform/WindowRef.h"

class QComboBox;
class QLineEdit;

// The contract search (frmContractSearch): finds contracts by their subject, remark
// and type and by a part of their customer's name or project's subject; the
// contract list shows its ResultSQL as the view "特殊查找...".
class TfrmContractSearch : public TSearchDialog
{
    Q_OBJECT
public:
    explicit TfrmContractSearch(QWidget *parent = nullptr);

protected:
    QList<BoundQuery> conditions(const QString &wildcard) const override;

private:
    QLineEdit *edtSubject, *edtRemark, *edtCustomer, *edtProject;
    QComboBox *cbxType;
};

inline TWindowRef<TfrmContractSearch> frmContractSearch;

// The dialog, created again when missing.
TfrmContractSearch *ContractSearchWindow();
