/*
 * Builds the password-change body inside the dialog. Three password-echo edits go with their
 * labels in a form layout above the OK and Cancel row from createOkCancelButtons. All widgets are
 * the dialog's children; the returned struct only points at them, and the dialog stays at least
 * 340 pixels wide.
 */
#include "common/PasswordChangeForm.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PasswordChangeForm createPasswordChangeForm(QDialog *dialog, const QString &confirmationLabel)
{
    PasswordChangeForm form;
    form.oldPassword = new QLineEdit(dialog);
    form.newPassword = new QLineEdit(dialog);
    form.confirmation = new QLineEdit(dialog);
    auto *rows = new QFormLayout;
    const struct
    {
        QLineEdit *edit;
        const char *name;
        QString label;
    } edits[] = {
        {form.oldPassword, "LabeledEdit1", QStringLiteral("旧口令(&O)：")},
        {form.newPassword, "LabeledEdit2", QStringLiteral("新口令(&N)：")},
        {form.confirmation, "LabeledEdit3", confirmationLabel},
    };
    for (const auto &entry : edits) {
        entry.edit->setObjectName(QString::fromLatin1(entry.name));
        entry.edit->setEchoMode(QLineEdit::Password);
        auto *label = new QLabel(entry.label, dialog);
        // The buddy lets the label's mnemonic, such as Alt+O, move the focus to its edit.
        label->setBuddy(entry.edit);
        rows->addRow(label, entry.edit);
    }
    form.buttons = createOkCancelButtons(dialog);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(rows);
    layout->addLayout(form.buttons.row);
    dialog->setMinimumWidth(340);
    return form;
}
