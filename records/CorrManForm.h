#pragma once

#include "records/FormRefusal.h"

#include <QString>

#include <optional>

// The checks before the contact editor saves, apart from its widgets.

// The name as typed, the customer's name as shown and the record's ID (below 0
// for a new contact).
struct TCorrManForm
{
    QString name;
    QString customerName;
    int id = -1;
};

enum class TCorrManField { Name };
using TCorrManRefusal = TFormRefusal<TCorrManField>;

// The first refusal, with its message: a blank name, then another contact of the
// same name at the same customer. False when the other contacts could not be read
// (the refusal unset).
bool CorrManFormRefusal(const TCorrManForm &form, std::optional<TCorrManRefusal> *refusal);
