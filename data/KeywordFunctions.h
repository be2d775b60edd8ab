#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

// The keyword (lookup) tables of the options dialog, their delete guard and the
// writes of its keyword and area pages. Every write is one immediate transaction.

struct TKeywordKind
{
    const char *group; // the tree's group node
    const char *leaf;
    int kind;
    const char *table;
};
// The sixteen kinds in tree order.
const QList<TKeywordKind> &KeywordKinds();
// The table of a kind code, or empty.
QString KeywordTable(int kind);

// The delete guard: true when the row may go; else false with the message to
// show. A table without a usage query (or unknown) is refused.
bool CanDeleteKeyword(int id, const QString &name, const QString &tableName, QString *message);

enum class TKeywordDeletion { Deleted, Refused, Failed };
// Asks the guard and deletes inside one immediate transaction, so a keyword that
// comes into use meanwhile is never deleted. message: the refusal or the error.
TKeywordDeletion DeleteKeyword(int id, const QString &name, const QString &tableName,
                               QString *message);
// A new keyword row with the table's next ID (1 in an empty table), taken in the
// insert's transaction.
Result InsertKeyword(const QString &tableName, const QString &name, const QString &remark, int *id);

// Sets the city's name (bound).
bool RenameCity(int id, const QString &name);
struct TCityDeletion
{
    QList<int> deleted;
    QStringList messages; // one per refused city, in the given order
    QString error;        // the database's text when nothing could be deleted
};
// Guards each city and deletes the allowed ones with their province links in one
// transaction; nothing is deleted when that transaction fails.
TCityDeletion DeleteCities(const QList<int> &ids, const QStringList &names);
