#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The record save functions. The list's names are the columns to write, its values
// their texts ("<NULL>" for an empty text); each value is converted to its column's
// kind, and a text the column cannot take fails the save. An ID below 0 asks for a
// new row: on success it holds the new ID, on failure -1. An update of a row that
// no longer exists fails. Each save runs in one transaction: all or nothing.

// While one lives, the saves of new rows on this thread insert them through one
// prepared statement per connection and table, leased from the connection's cache
// for the scope (a run of imported lines): the names of a row are checked once for
// all the rows that share them, and a value is converted and bound again only when
// its text changes. A connection closed meanwhile finalizes the statement; its
// inserts are then planned anew. A scope inside another adds nothing.
class KeptInsertScope
{
public:
    KeptInsertScope();
    ~KeptInsertScope();
    KeptInsertScope(const KeptInsertScope &) = delete;
    KeptInsertScope &operator=(const KeptInsertScope &) = delete;

private:
    bool m_owner = false;
};

[[nodiscard]] bool SaveCustomer(int &id, QStringList &list);
[[nodiscard]] bool SaveCorrMan(int &id, QStringList &list);
[[nodiscard]] bool SaveProject(int &id, QStringList &list);
[[nodiscard]] bool SaveContract(int &id, QStringList &list);
[[nodiscard]] bool SaveAttachment(int &id, QStringList &list);
[[nodiscard]] bool SaveTemplate(int &id, QStringList &list);
[[nodiscard]] bool SavePrintLetterStyle(int &id, QStringList &list);
[[nodiscard]] bool SaveTableRecord(int &id, QStringList &list, const QString &table);
[[nodiscard]] bool SaveTemplateClass(int &id, QStringList &list);
[[nodiscard]] bool SaveTemplateRow(int &id, QStringList &list);
[[nodiscard]] bool SaveActionMethod(int &id, QStringList &list);
[[nodiscard]] bool SaveProduct(int &id, QStringList &list);
[[nodiscard]] bool SaveContractProduct(QStringList &list);

// Inserts several new rows into a table keyed by ID with CreatedTime and UpdatedTime,
// each taking the largest ID plus 1 in turn, in one transaction (joining the
// caller's): all rows are written or none. On success ids, when given, holds the
// new IDs in list order.
[[nodiscard]] bool SaveNewTableRecords(const QString &table, const QList<QStringList> &lists,
                                       QList<int> *ids = nullptr);

// For save functions built on these outside the data module: keeps the error text
// for LastDataError and returns false.
bool SaveFailed(const QString &error);

// Deletes the table's rows with these IDs in one statement. Rows elsewhere that
// refer to them stay: their IDs are marked as given (IdHighWater) in the same
// transaction, so that no new row, however the deleted ones came in, takes one over.
[[nodiscard]] bool DeleteRowsByID(const QString &table, const QList<int> &ids);

[[nodiscard]] bool DeleteTemplateClass(int id);
[[nodiscard]] bool DeleteTemplateRow(int id);
