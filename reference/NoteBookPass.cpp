/*
 * Implements the two password-book dialogs. The opening dialog checks the typed password through
 * NoteBook::Open and keeps the content key it returns. The change dialog calls
 * NoteBook::ChangePassword once the two new entries agree. The opening dialog holds the key until
 * takeKey hands it out, and wipes whatever is left when it is destroyed. The change dialog is
 * opened modally from the opening dialog, which gets its field focused again afterwards. Both
 * dialogs use the same ResourceConnection and fetch its database on each click.
 */
#include "reference/NoteBookPass.h"

#include "reference/NoteBookData.h"

#include "common/DialogKeys.h"
#include "common/MessageBox.h"
#include "common/PasswordChangeForm.h"
#include "common/ProductBanner.h"
#include "data/ResourceData.h"
#include "platform/SecretStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmTestNoteBookPass::TfrmTestNoteBookPass(ResourceConnection &connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
    , Edit1(new QLineEdit(this))
    , BitBtn1(new QPushButton(QStringLiteral("确定(&O)"), this))
    , BitBtn2(new QPushButton(QStringLiteral("取消(&C)"), this))
    , BitBtn3(new QPushButton(QStringLiteral("修改口令(&M)"), this))
{
    setObjectName(QStringLiteral("frmTestNoteBookPass"));
    setWindowTitle(QStringLiteral("密码簿口令"));
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEchoMode(QLineEdit::Password);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // The OK button is the default, so Enter confirms. The change button is not auto-default, so
    // focusing it does not take Enter away.
    BitBtn1->setDefault(true);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setAutoDefault(false);

    auto *label = new QLabel(QStringLiteral("密码簿口令(&P)："), this);
    label->setBuddy(Edit1);
    auto *field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(Edit1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CreateProductBanner(this));
    layout->addLayout(field);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmTestNoteBookPass::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmTestNoteBookPass::BitBtn3Click);
    DialogKeys::install(this, BitBtn1);
    Edit1->setFocus();
}

TfrmTestNoteBookPass::~TfrmTestNoteBookPass()
{
    // This wipes a key that was never taken, for example when the dialog is closed without takeKey
    // being called.
    SecretStore::wipe(&m_key);
}

QByteArray TfrmTestNoteBookPass::takeKey()
{
    QByteArray key = m_key;
    m_key = QByteArray(); // the copy handed out is the only one left
    return key;
}

void TfrmTestNoteBookPass::BitBtn1Click()
{
    bool right = false;
    Result opened = Result::success();
    // A connection failure leaves opened false, skips the open, and falls through to the error
    // message.
    const QSqlDatabase db = m_connection.database(&opened);
    if (opened)
        opened = NoteBook::Open(db, Edit1->text(), &right, &m_key);
    if (!opened) {
        ShowErrorMessage(opened.error());
        return;
    }
    if (!right) {
        ShowPlainMessage(NoteBook::WrongPasswordMessage);
        // Selecting the text lets the next attempt overwrite it.
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    accept();
}

void TfrmTestNoteBookPass::BitBtn3Click()
{
    TfrmChangeNoteBookPass dialog(m_connection, this);
    // The change dialog's result is not used; the user still types the password here afterwards.
    dialog.exec();
    Edit1->setFocus();
}

TfrmChangeNoteBookPass::TfrmChangeNoteBookPass(ResourceConnection &connection, QWidget *parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("frmChangeNoteBookPass"));
    setWindowTitle(QStringLiteral("更改密码簿口令"));
    const PasswordChangeForm form =
        createPasswordChangeForm(this, QStringLiteral("口令验证(&T)："));
    LabeledEdit1 = form.oldPassword;
    LabeledEdit2 = form.newPassword;
    LabeledEdit3 = form.confirmation;
    form.buttons.ok->setObjectName(QStringLiteral("BitBtn1"));
    form.buttons.cancel->setObjectName(QStringLiteral("BitBtn2"));
    connect(form.buttons.ok, &QPushButton::clicked, this, &TfrmChangeNoteBookPass::BitBtn1Click);
    DialogKeys::install(this, form.buttons.ok);
    LabeledEdit1->setFocus();
}

void TfrmChangeNoteBookPass::BitBtn1Click()
{
    // The two new entries are compared before any database access, and the confirmation is cleared
    // so it can be typed again.
    if (LabeledEdit2->text() != LabeledEdit3->text()) {
        ShowPlainMessage(NoteBook::UnequalNewPasswordMessage);
        LabeledEdit3->clear();
        LabeledEdit2->selectAll();
        LabeledEdit2->setFocus();
        return;
    }
    bool oldRight = false;
    Result changed = Result::success();
    const QSqlDatabase db = m_connection.database(&changed);
    if (changed)
        changed =
            NoteBook::ChangePassword(db, LabeledEdit1->text(), LabeledEdit2->text(), &oldRight);
    // Errors are shown before oldRight is checked, because ChangePassword reports a wrong old
    // password as a success.
    if (!changed) {
        ShowErrorMessage(changed.error());
        return;
    }
    if (!oldRight) {
        ShowPlainMessage(NoteBook::WrongOldPasswordMessage);
        LabeledEdit1->selectAll();
        LabeledEdit1->setFocus();
        return;
    }
    accept();
}
