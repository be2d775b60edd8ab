/*
 * Records one payment on a contract. RecordContractPayment runs the dialog modally, reads its
 * amount and stores it through AddContractPayment, and shows the data error when that fails. The
 * dialog is kept between uses: each time it is shown it resets its field to 0.00, and its accept
 * keeps the dialog open for any text that PaymentAmountRefusal rejects.
 */
#include "records/ContractNewPaying.h"

#include "records/ContractForm.h"
#include "records/ContractQueries.h"

#include "common/DialogButtons.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmContractNewPaying *ContractNewPayingWindow()
{
    // The window that is active at the time of the call is offered as the dialog's parent.
    return frmContractNewPaying.getOrCreate(QApplication::activeWindow());
}

bool RecordContractPayment(int contractID)
{
    TfrmContractNewPaying *dialog = ContractNewPayingWindow();
    if (dialog->exec() != QDialog::Accepted)
        return false;
    const std::optional<Money> amount = dialog->amount();
    // A missing amount, or a zero amount such as the untouched 0.00, counts as nothing to record.
    // It returns false without a message.
    if (!amount || *amount == Money())
        return false;
    if (!AddContractPayment(contractID, *amount)) {
        // The message is followed by the data layer's last error text.
        ShowErrorMessage(QStringLiteral("记录付款时发生错误，请重试......\r\n\r\n") +
                         LastDataError());
        return false;
    }
    return true;
}

TfrmContractNewPaying::TfrmContractNewPaying(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmContractNewPaying"));
    setWindowTitle(QStringLiteral("新增付款"));
    auto *label = new QLabel(QStringLiteral("新增付款金额(元)："), this);
    label->setObjectName(QStringLiteral("Label1"));
    edtMoney = new QLineEdit(this);
    edtMoney->setObjectName(QStringLiteral("edtMoney"));
    label->setBuddy(edtMoney);
    auto *field = new QHBoxLayout;
    field->addWidget(label);
    field->addWidget(edtMoney, 1);
    const OkCancelButtons buttons = createOkCancelButtons(this);
    connect(buttons.ok, &QPushButton::clicked, this, &TfrmContractNewPaying::accept);
    auto *column = new QVBoxLayout(this);
    column->addLayout(field);
    column->addLayout(buttons.row);
    // The size is fixed, at least 300 pixels wide, with the height taken from the layout's hint.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

std::optional<Money> TfrmContractNewPaying::amount() const
{
    return Money::fromText(edtMoney->text());
}

void TfrmContractNewPaying::accept()
{
    // On a refusal the dialog stays open with the text selected, so the user can type over it.
    if (const std::optional<QString> refusal = PaymentAmountRefusal(edtMoney->text())) {
        ShowInfo(*refusal);
        edtMoney->setFocus();
        edtMoney->selectAll();
        return;
    }
    QDialog::accept();
}

void TfrmContractNewPaying::showEvent(QShowEvent *event)
{
    // Reset on every show because the same dialog object is reused for each payment.
    edtMoney->setText(QStringLiteral("0.00"));
    edtMoney->setFocus();
    edtMoney->selectAll();
    QDialog::showEvent(event);
}
