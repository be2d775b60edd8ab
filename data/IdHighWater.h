#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// New record IDs. An ID is never given twice, not even after its record has been
// deleted: rows that referred to the deleted record stay, and must not come to
// belong to a new one. The table IdHighWater keeps, per table, the largest ID
// given; a new ID lies above both that mark and the table's largest key. A
// database without the table (the side databases) has only its largest keys.
//
// Table and key are declared names, checked against the schema by the callers.
// Run inside the immediate transaction of the insert, so that the mark is
// written with the row.
namespace IdHighWater {

// The largest ID the table has given: its largest key or its mark, whichever is
// larger; 0 when it never held a row.
Result largestID(const QSqlDatabase &db, const QString &table, const QString &key, qint64 *id);

// Takes count consecutive new IDs and gives the first.
Result allocate(const QSqlDatabase &db, const QString &table, const QString &key, int count,
                int *firstID);

// Raises the mark to an ID that a row was inserted with by number of its own.
Result advance(const QSqlDatabase &db, const QString &table, qint64 id);

// While one lives, a table's largest ID is read once on this thread and then
// kept, moved on by what is given: for a run of inserts inside one write
// transaction, so that no other connection can give IDs meanwhile. It must end
// before the transaction does. A scope inside another adds nothing.
//
// With Marks::AtCommit the marks of the IDs that allocate() gives are written
// by writeMarks() alone, which the owner calls just before it commits: one
// write per table for the whole transaction instead of one per row. A rollback
// meanwhile takes back the IDs given since its savepoint, and writeMarks()
// marks only what the table then holds or had marked. Marks that advance()
// raises are written at once.
class TransactionScope
{
public:
    enum class Marks { WithEachID, AtCommit };

    explicit TransactionScope(Marks marks = Marks::WithEachID);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    // Writes the marks left for the commit; success when there are none.
    Result writeMarks();

private:
    bool m_owner = false;
};

} // namespace IdHighWater
