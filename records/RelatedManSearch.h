#pragma once

#include "common/SearchDialog.h"
#include "platform/WindowRef.h"

class QComboBox;
class QLineEdit;

// The contact search (frmRelatedManSearch): finds contacts by their own fields and
// by a part of their customer's name; the contact list shows its ResultSQL as the
// view "特殊查找...".
class TfrmRelatedManSearch : public TSearchDialog
{
    Q_OBJECT
public:
    explicit TfrmRelatedManSearch(QWidget *parent = nullptr);

protected:
    QList<BoundQuery> conditions(const QString &wildcard) const override;

private:
    QLineEdit *edtName, *edtCustomer, *edtAbbreviation, *edtRemark, *edtAppreciation, *edtDuty,
        *edtTelephone, *edtMobileTelephone, *edtEmail, *edtHomeTelephone, *edtHomeAddress;
    QComboBox *cbxDepartment, *cbxRank;
};

inline TWindowRef<TfrmRelatedManSearch> frmRelatedManSearch;

// The dialog, created again when missing.
TfrmRelatedManSearch *RelatedManSearchWindow();
