#pragma once

#include "common/SearchDialog.h"
#include "platform/WindowRef.h"

class QComboBox;
class QLineEdit;

// The project search (frmProjectSearch): finds projects by their subject, remark,
// type, state and probability and by a part of their customer's or contact's name;
// the project list shows its ResultSQL as the view "特殊查找...".
class TfrmProjectSearch : public TSearchDialog
{
    Q_OBJECT
public:
    explicit TfrmProjectSearch(QWidget *parent = nullptr);

protected:
    QList<BoundQuery> conditions(const QString &wildcard) const override;

private:
    QLineEdit *edtSubject, *edtRemark, *edtCustomer, *edtCorrMan;
    QComboBox *cbxType, *cbxProcess, *cbxProbability;
};

inline TWindowRef<TfrmProjectSearch> frmProjectSearch;

// The dialog, created again when missing.
TfrmProjectSearch *ProjectSearchWindow();
