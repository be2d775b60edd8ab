#pragma once

#include "data/BoundQuery.h"

#include "platform/Result.h"

#include <QList>
#include <QString>

#include <optional>

// Named relations between two customers or two contact persons, one row per
// related pair and direction (ID1 object one, ID2 object two).
enum TRelationKind { rkCustomer = 0, rkCorrMan = 1 };

QString RelationTable(TRelationKind kind);
// The lookup table of the relation names.
QString RelationDefTable(TRelationKind kind);

struct TRelationRow
{
    int id1 = -1;
    int id2 = -1;
    int relation = 1;
    QString remark; // trimmed
};

// The remark as stored: the memo's lines each ending with a line break, then one blank.
QString StoredRelationRemark(const QString &memoText);

// Replaces the row (objectOne, id) of every object two, in list order, all in one
// transaction: a failure changes nothing and gives the database's text.
Result SaveRelations(TRelationKind kind, int objectOne, const QList<int> &objectTwo, int relation,
                     const QString &memoText);
// The row between the two records: (thisID, otherID) when stored, else (otherID, thisID).
std::optional<TRelationRow> LoadRelationBetween(TRelationKind kind, int thisID, int otherID);
// Deletes the rows between thisID and each other record, both directions, in one statement.
bool DeleteRelationsBetween(TRelationKind kind, int thisID, const QList<int> &otherIDs);
// The relation page's rows of a record: first those it is object one of (the other
// record's name, the relation name, the remark, the other record's ID), then those
// it is object two of.
BoundQuery RelationPageRows(TRelationKind kind, int ownerID);

// The row of a record of the kind by :ID, as the relation window lists the other
// records: name, then the kind's three columns.
QString RelationObjectRowSQL(TRelationKind kind);
