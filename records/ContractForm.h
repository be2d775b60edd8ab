#pragma once

#include "records/FormRefusal.h"

#include <QString>

#include <optional>

// The checks before the contract editor saves, apart from its widgets.

// The values the checks read: the customer's item ID (NoneID for "-- 选择 --",
// -1 for none) and the texts as typed.
struct TContractForm
{
    QString subject;
    int customer = -1;
    QString totalMoney;
    QString newPaying;
};

enum class TContractField { Subject, Customer, TotalMoney, NewPaying };
using TContractRefusal = TFormRefusal<TContractField>;

// The first refusal in the editor's order: the subject and the customer, each with
// its message, then a contract amount or a new payment that is no currency value,
// refused without a word. None when the contract can be saved.
std::optional<TContractRefusal> ContractFormRefusal(const TContractForm &form);

// Why the payment dialog refuses the amount typed, as its message; none when the
// amount can be added. A number beyond the money range is a number still.
std::optional<QString> PaymentAmountRefusal(const QString &typed);
