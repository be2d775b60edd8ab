#pragma once

#include "platform/WindowRef.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;

// The small dialog in which the activity editor adds an activity method (window
// name frmActionMethod). A method added here is never executed automatically.
class TfrmActionMethod : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmActionMethod(QWidget *parent = nullptr);
    ~TfrmActionMethod() override;

    // Resets the dialog for a new method (-1, the only use the system makes of it).
    void LoadMethod(int id);
    // After OK: the saved row's ID and its trimmed name.
    int MethodID() const { return m_methodID; }
    QString GetMethodName() const;

private:
    void confirm();

    QLabel *lblPrompt;
    QLineEdit *edtName;
    QLineEdit *edtRemark;
    QCheckBox *cbxUseTemplate;
    QCheckBox *cbxAutoexecute;
    int m_methodID = -1;
};

inline TWindowRef<TfrmActionMethod> frmActionMethod;

// The dialog, created again when it is missing.
TfrmActionMethod *ActionMethodWindow();
