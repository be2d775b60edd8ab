#pragma once

#include "platform/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

// The statements of the shared windows (category editor, related-record combos,
// search dialogs).

// The IDs of every row of a table of the program's own, to be filtered.
QString RecordIDsSQL(const QString &table);

// The records that belong to a customer through their Customer column.
enum class CustomerLink { CorrMan, Project, Contract };

// The IDs of the customer's contacts, projects or contracts, in stored order.
Result LoadCustomerLinkIDs(CustomerLink link, int customerID, QList<int> *ids);
// The customer the record belongs to; -1 when there is no such record or it has none.
Result LoadOwnerCustomer(CustomerLink link, int id, int *customerID);

inline const QString CategoryInUseText = QStringLiteral("此分类已经使用，不能删除！");
// Deletes the row of a category table whose key column holds key. The table and
// key names are the program's own; they are still checked against the schema. A
// category still used (a declared foreign key refuses it) fails with CategoryInUseText.
Result DeleteCategoryRow(const QSqlDatabase &db, const QString &table, const QString &keyField,
                         const QVariant &key);
