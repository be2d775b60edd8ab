#pragma once

#include "common/DialogButtons.h"

#include <QString>

class QDialog;
class QLineEdit;

// The body of a password-change dialog, laid out in the dialog: the old password,
// the new one and its confirmation (password edits LabeledEdit1 to LabeledEdit3,
// each with its label), then OK and Cancel. Only the confirmation's label differs
// between the dialogs; the caller connects OK.
struct PasswordChangeForm
{
    QLineEdit *oldPassword = nullptr;
    QLineEdit *newPassword = nullptr;
    QLineEdit *confirmation = nullptr;
    OkCancelButtons buttons;
};
PasswordChangeForm createPasswordChangeForm(QDialog *dialog, const QString &confirmationLabel);
