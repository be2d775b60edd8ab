#pragma once

#include "common/SearchDialog.h"
#include "platform/WindowRef.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;

// The activity search (frmActionSearch): finds activities by their own fields, a
// range of days and the names of the records they belong to.
class TfrmActionSearch : public TSearchDialog
{
    Q_OBJECT
public:
    explicit TfrmActionSearch(QWidget *parent = nullptr);
    ~TfrmActionSearch() override;

protected:
    QList<BoundQuery> conditions(const QString &wildcard) const override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *edtSubject, *edtContent, *edtCustomer, *edtCorrMan, *edtProject, *edtContract;
    QCheckBox *cbxDate;
    QComboBox *cbxMethod, *cbxImportance;
    QDateEdit *dtpFrom, *dtpTo;
};

inline TWindowRef<TfrmActionSearch> frmActionSearch;

// The dialog, created again when missing.
TfrmActionSearch *ActionSearchWindow();
