#pragma once

#include "data/BoundQuery.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QRadioButton;
class QTabWidget;

// The activity search (frmActionSearch): on "查找(&F)" it builds the filter
// statement of the conditions filled in and closes with OK.
class TfrmActionSearch : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmActionSearch(QWidget *parent = nullptr);
    ~TfrmActionSearch() override;

    // "SELECT ID FROM Action_1", with " WHERE " and the conditions when any.
    const BoundQuery &filter() const { return m_filter; }
    BoundQuery buildFilter() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void find();

    QTabWidget *PageControl1;
    QLineEdit *edtSubject, *edtContent, *edtCustomer, *edtCorrMan, *edtProject, *edtContract;
    QCheckBox *cbxWholeWord, *cbxDate;
    QComboBox *cbxMethod, *cbxImportance;
    QRadioButton *rbnAnd, *rbnOr;
    QDateEdit *dtpFrom, *dtpTo;
    BoundQuery m_filter;
};

inline TfrmActionSearch *frmActionSearch = nullptr;

// The dialog, created again when missing.
TfrmActionSearch *ActionSearchWindow();
