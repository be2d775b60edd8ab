#pragma once

#include <QDialog>

class QLineEdit;

// Changes the system password; made for each use and freed afterwards.
class TfrmChangeSystemPassword : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmChangeSystemPassword(QWidget *parent = nullptr);

    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *LabeledEdit1 = nullptr; // old password
    QLineEdit *LabeledEdit2 = nullptr; // new password
    QLineEdit *LabeledEdit3 = nullptr; // confirmation
};
