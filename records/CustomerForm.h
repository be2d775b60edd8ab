#pragma once

#include "records/FormRefusal.h"

#include <QString>

#include <optional>

// The checks before the customer editor saves, apart from its widgets.

// The name as typed and the record's ID (below 0 for a new customer).
struct TCustomerForm
{
    QString name;
    int id = -1;
};

enum class TCustomerField { Name };
using TCustomerRefusal = TFormRefusal<TCustomerField>;

// The first refusal, with its message: a blank name, then another customer of the
// same name. False when the other customers could not be read (the refusal unset).
bool CustomerFormRefusal(const TCustomerForm &form, std::optional<TCustomerRefusal> *refusal);
