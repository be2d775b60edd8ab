/*
 * Runs the password-change dialog. The shared form supplies three edits and an OK button, and each
 * showing starts them empty. OK checks in a fixed order: the confirmation matches the new
 * password, the old password is right, and the new one is stored. Only then is the dialog
 * accepted. Every refusal shows its message and leaves the dialog open, with focus on the edit to
 * correct.
 */
#include "app/ChangeSystemPassword.h"

#include "app/SystemPassword.h"

#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "common/PasswordChangeForm.h"

#include <QLineEdit>
#include <QPushButton>

TfrmChangeSystemPassword::TfrmChangeSystemPassword(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangeSystemPassword"));
    setWindowTitle(QStringLiteral("修改系统登录口令"));
    const PasswordChangeForm form =
        createPasswordChangeForm(this, QStringLiteral("确认口令(&T)："));
    LabeledEdit1 = form.oldPassword;
    LabeledEdit2 = form.newPassword;
    LabeledEdit3 = form.confirmation;
    connect(form.buttons.ok, &QPushButton::clicked, this, &TfrmChangeSystemPassword::btnOKClick);
    setFixedHeight(sizeHint().height());

    // Enter in any of the edits confirms; Esc is not bound to Cancel.
    DialogKeys::install(this, form.buttons.ok, DialogKeys::EscapeIgnored);
}

// Clearing on every show keeps no typed password from an earlier showing of the same dialog.
void TfrmChangeSystemPassword::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LabeledEdit1->clear();
    LabeledEdit2->clear();
    LabeledEdit3->clear();
    LabeledEdit1->setFocus();
}

void TfrmChangeSystemPassword::btnOKClick()
{
    // Compared first, so a mistyped confirmation is caught before the stored password is read at
    // all.
    if (LabeledEdit2->text() != LabeledEdit3->text()) {
        ShowPlainMessage(SystemPassword::ConfirmationDiffersMessage);
        LabeledEdit3->clear();
        LabeledEdit2->selectAll();
        LabeledEdit2->setFocus();
        return;
    }
    bool right = false;
    // A failed check, where the stored password could not be read, differs from a wrong password:
    // its error is shown and no edit is selected.
    if (const Result checked = SystemPassword::check(LabeledEdit1->text(), &right); !checked) {
        ShowErrorMessage(checked.error());
        return;
    }
    if (!right) {
        ShowPlainMessage(SystemPassword::WrongPasswordMessage);
        LabeledEdit1->selectAll(); // the next attempt replaces the refused text
        LabeledEdit1->setFocus();
        return;
    }
    // A failed write is reported and the dialog stays open: the old password still holds.
    if (const Result stored = SystemPassword::store(LabeledEdit2->text()); !stored) {
        ShowErrorMessage(stored.error());
        return;
    }
    accept();
}
