#pragma once

#include "data/BoundQuery.h"

#include "platform/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The contact list's queries and writes, apart from its window.

// The views of the contact list (TfrmRelatedMan's view modes).
enum TCorrManViewMode {
    rvmRecent = -1,
    rvmPersonal = -3,
    rvmByCustomer = 0,
    rvmAll = -2,
    rvmSearch = -10,
};

// The rows of the list: name, customer, personal, post, telephone, main, e-mail,
// created and updated, then ID. Customer and post are joined outer, so a contact
// without them is listed with those cells empty.
QString CorrManDisplaySQL();

// The ID query of a view; customerID is the selection combo's ID (NoneID for every
// business contact). Empty sql for a mode without a query of its own (search,
// unknown modes).
BoundQuery CorrManViewQuery(int mode, int customerID, const QDateTime &now);

QString CorrManStatusText(int selected, int total);
QString CorrManDeleteQuestion(int count);

Result DeleteCorrMen(const QList<int> &ids);

// The three states the list toggles. Each fails when the contact is gone.
enum class TCorrManFlag { Valid, Main, Personal };
Result SetCorrManFlag(int id, TCorrManFlag flag, bool on);

// Every column of the contact as "Column=value" entries (see RecordList); empty
// when the contact is gone.
Result LoadCorrManFields(int id, QStringList *fields);

// The picker's filter: the IDs of the contacts whose name, or whose customer's name, holds the
// text.
BoundQuery CorrManPickerQuery(const QString &text);
// The picker's rows, each with its ID.
QString CorrManPickerRowSQL();
