#pragma once

#include "data/BoundQuery.h"

#include "platform/Result.h"

#include <QStringList>
#include <QVariant>

// The statements of the option pages, apart from their windows.

// Every province, by ID: their IDs (decimal texts) and names, in the same order.
Result LoadProvinces(QStringList *ids, QStringList *names);
// The cities of the province: the name, then the ID of each.
BoundQuery ProvinceCityRows(int provinceID);

// The rows of a keyword table (one of KeywordKinds()) for the options grid, by ID.
QString KeywordRowsStatement(const QString &table);
// Writes the name and remark of a keyword row; a table that is no keyword table
// is refused.
Result UpdateKeyword(const QString &table, int id, const QVariant &name, const QVariant &remark);
