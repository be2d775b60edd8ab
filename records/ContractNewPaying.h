#pragma once

#include "platform/Money.h"
#include "platform/WindowRef.h"

#include <QDialog>

#include <optional>

class QLineEdit;

// The payment dialog (frmContractNewPaying): the amount of one payment on a contract.
class TfrmContractNewPaying : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmContractNewPaying(QWidget *parent = nullptr);

    // The amount of the OK'd dialog.
    std::optional<Money> amount() const;

public slots:
    // Refuses an amount that is no number, with a message.
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *edtMoney;
};

inline TWindowRef<TfrmContractNewPaying> frmContractNewPaying;

// The dialog, created when missing.
TfrmContractNewPaying *ContractNewPayingWindow();

// Runs the dialog modally and adds its amount to the contract's paid amount when
// it ends with OK and the amount is not 0. False when nothing was recorded.
bool RecordContractPayment(int contractID);
