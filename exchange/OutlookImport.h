#pragma once

#include "exchange/ContactSource.h"

#include "platform/Result.h"

#include <functional>

// The contact import: the company of each contact becomes a customer (found by
// name or created) and the person a contact of that customer, unless one of the
// same name is already there.

// One contact with its customer and lookup rows, in one transaction: all of it or
// nothing. A contact without a company has the customer -1; an empty title,
// department or rank takes the empty lookup row, as every save writes it. A
// contact holding characters that did not decode, or NUL, is not saved.
Result ImportOutlookContact(const TContactItem &item);

// The contacts in order; advanced gets the number done after each. Stops at the
// first that cannot be saved (those before it stay) with a failure naming it and
// saying how many were processed and that the rest were not.
Result ImportOutlookContacts(const QList<TContactItem> &items,
                             const std::function<void(int done)> &advanced = {});
