#pragma once

#include "data/BoundQuery.h"

#include "platform/Result.h"

#include <QStringList>

// The statements of the option pages, apart from their windows.

// Every province, by ID: their IDs (decimal texts) and names, in the same order.
Result LoadProvinces(QStringList *ids, QStringList *names);
// The cities of the province: the name, then the ID of each.
BoundQuery ProvinceCityRows(int provinceID);
