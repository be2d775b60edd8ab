#pragma once

#include <QString>

// The statements of the envelope windows.

// An envelope row of the envelope list by contact ID (placeholder :ID): name,
// company, department, postal code and address of the contact's customer.
QString EnvelopeContactRowSQL();
