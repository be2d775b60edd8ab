#include "ChangeSystemPassword.h"

#include "SystemPassword.h"

#include "common/DialogButtons.h"
#include "common/DialogKeys.h"
#include "common/MessageBox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmChangeSystemPassword::TfrmChangeSystemPassword(QWidget *parent)
    : QDialog(parent)
    , LabeledEdit1(new QLineEdit(this))
    , LabeledEdit2(new QLineEdit(this))
    , LabeledEdit3(new QLineEdit(this))
{
    setObjectName(QStringLiteral("frmChangeSystemPassword"));
    setWindowTitle(QStringLiteral("修改系统登录口令"));
    auto *form = new QFormLayout;
    const struct
    {
        QLineEdit *edit;
        const char *name;
        QString label;
    } edits[] = {
        {LabeledEdit1, "LabeledEdit1", QStringLiteral("旧口令(&O)：")},
        {LabeledEdit2, "LabeledEdit2", QStringLiteral("新口令(&N)：")},
        {LabeledEdit3, "LabeledEdit3", QStringLiteral("确认口令(&T)：")},
    };
    for (const auto &entry : edits) {
        entry.edit->setObjectName(QString::fromLatin1(entry.name));
        entry.edit->setEchoMode(QLineEdit::Password);
        auto *label = new QLabel(entry.label, this);
        label->setBuddy(entry.edit);
        form->addRow(label, entry.edit);
    }
    const OkCancelButtons buttons = createOkCancelButtons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmChangeSystemPassword::btnOKClick);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row);
    setMinimumWidth(340);
    setFixedHeight(sizeHint().height());

    // Enter in any of the edits confirms; Esc is not bound to Cancel.
    DialogKeys::install(this, buttons.ok, DialogKeys::EscapeIgnored);
}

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
    if (LabeledEdit2->text() != LabeledEdit3->text()) {
        ShowPlainMessage(SystemPassword::ConfirmationDiffersMessage);
        LabeledEdit3->clear();
        LabeledEdit2->selectAll();
        LabeledEdit2->setFocus();
        return;
    }
    bool right = false;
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
