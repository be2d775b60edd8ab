#pragma once

#include "data/BoundQuery.h"

#include "platform/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

// The customer list's queries and the customer rules that need no window.

// The views of the customer list (TfrmCustomer's view modes).
enum TCustomerViewMode {
    cvmRecent = -1,
    cvmByArea = 0,
    cvmByType = 1,
    cvmByTrade = 2,
    cvmAll = -2,
    cvmSearch = -10,
};

// The rows of the list: name, trade, type, status, area, telephone, fax, web address,
// address, created and updated, then ID. Lookups are joined outer, so a customer whose
// trade, type or area row is missing is still listed (with an empty name there).
QString CustomerDisplaySQL();

// The ID query of a view; selectedID is the selection combo's ID (NoneID for all).
// Empty sql for a mode that has no query of its own (search, unknown modes).
BoundQuery CustomerViewQuery(int mode, int selectedID, const QDateTime &now);

// Records updated or created on a calendar day after the day of this moment are recent.
QDateTime RecentCutoff(const QDateTime &now);
// The condition of the recent rule on a table's CreatedTime and UpdatedTime,
// with one placeholder for the cut-off each.
QString RecentCondition(const QString &table);

QString CustomerStatusText(int selected, int total);
QString CustomerDeleteQuestion(int count);

// The IDs of the customers other than ownID whose name equals the trimmed name
// (compared as the database compares text). An ID below 0 counts as new.
bool FindSameNameCustomers(const QString &name, int ownID, QList<int> *others);

Result DeleteCustomers(const QList<int> &ids);
Result SetCustomerStatus(int id, bool valid);

// The address to hand to the desktop for a stored web address: trimmed, "http://" put
// in front unless it starts with it. Invalid when empty or not a usable web address,
// so that nothing but a web address ever reaches the desktop.
QUrl WebAddressToOpen(const QString &text);
// The text the web address field shows after a double click: trimmed and prefixed.
QString PrefixedWebAddress(const QString &text);

// The customer editor's columns of the customer as "Column=value" entries (see
// RecordList); empty when the customer is gone.
Result LoadCustomerFields(int id, QStringList *fields);

// The picker's filter: the IDs of the customers whose name holds the text.
BoundQuery CustomerPickerQuery(const QString &text);
// The picker's rows, each with its ID.
QString CustomerPickerRowSQL();
