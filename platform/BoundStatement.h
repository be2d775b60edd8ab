#pragma once

#include "platform/Result.h"

#include <QSqlQuery>
#include <QString>
#include <QVariantList>

// Prepares the statement on the query, binds the values in order and runs it;
// the driver's error text on failure. The query stays usable for its rows.
Result RunBound(QSqlQuery &query, const QString &sql, const QVariantList &values = {});
