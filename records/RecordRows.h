#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QVariant>

// Writes on whole records by ID, shared by the record lists. Table and column names
// are the program's own; values are bound.

// Deletes the rows with these IDs in one statement. Rows of other tables that refer
// to them stay as they are, and no new record is ever given a deleted one's ID.
// A failure gives the database's text after a Chinese one.
Result DeleteRecordsByID(const QString &table, const QList<int> &ids);

// Sets one column of the record. A record that is gone is a failure, not a silent
// success, so the caller can say so and leave what it shows.
Result SetRecordValue(const QString &table, const QString &column, const QVariant &value, int id);
