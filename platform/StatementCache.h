#pragma once

#include "platform/Statement.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <cstddef>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class QSqlQuery;

// The prepared statements of one connection, keyed by their text: SQLite's own
// (Statement) and the driver's (QSqlQuery, where the driver converts the values).
// The wrapper of the connection owns it, on the thread of the connection. It is
// bounded: the least recently used statement goes to make room, never one that a
// holder still has (a lease, or a run of writes). SqlConnection finalizes every
// one of them, and every statement prepared for a lease alone, before it closes
// the connection: SQLite closes none that still has statements.
class StatementCache
{
public:
    static constexpr std::size_t DefaultCapacity = 64;

    StatementCache(const QString &connectionName, std::size_t capacity = DefaultCapacity);
    ~StatementCache();
    StatementCache(const StatementCache &) = delete;
    StatementCache &operator=(const StatementCache &) = delete;

    // The cache of the named connection, nullptr when its wrapper keeps none.
    static StatementCache *of(const QString &connectionName);
    static StatementCache *of(const QSqlDatabase &db) { return of(db.connectionName()); }

    // The statement for the text, prepared on first use, for the caller alone
    // while the lease lives; one that another holder has is prepared once more,
    // for this lease only. Empty on an error, which *error tells (Statement::prepare).
    StatementLease lease(sqlite3 *handle, const QString &sql, QString *error = nullptr);
    // The same from the named connection's cache, or prepared for this lease alone
    // where its wrapper keeps none.
    static StatementLease leaseOn(const QString &connectionName, sqlite3 *handle,
                                  const QString &sql, QString *error = nullptr);
    // The driver's query for the text, prepared on first use; nullptr when it
    // cannot be prepared. The caller keeps the pointer to pin it.
    std::shared_ptr<QSqlQuery> query(const QSqlDatabase &db, const QString &sql);

    // Finalizes every statement, also those a holder still has (they then only fail).
    void clear();
    std::size_t size() const { return m_entries.size(); }
    std::size_t capacity() const { return m_capacity; }

    // While a run of writes lives on this thread, prepared() and run() give, for the
    // same connection and text, the same query each time, pinned until the run ends;
    // then each is finished, so that none holds a read of the database meanwhile.
    // The queries stay in their connection's cache for the next run. A run inside
    // another adds nothing.
    class Scope
    {
    public:
        Scope();
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        friend class StatementCache;
        bool m_owner = false;
        std::vector<std::shared_ptr<QSqlQuery>> m_pinned;
    };

    // The run's query for the text, reset: its bound values are the caller's to
    // set, all of them. nullptr when no run lives on this thread, the connection
    // keeps no cache or the text cannot be prepared (the caller then prepares a
    // query of its own, which reports the error).
    static QSqlQuery *prepared(const QSqlDatabase &db, const QString &sql);

    // Runs the statement with the values: on the run's query for it while a run
    // lives, else on *query, prepared anew. *query is then the query that ran;
    // false on an error, which its lastError() tells.
    static bool run(const QSqlDatabase &db, QSqlQuery **query, const QString &sql,
                    const QVariantList &values);

    // For SqlConnection alone: finalizes the named connection's statements before
    // it closes.
    static void connectionClosing(const QString &connectionName);

private:
    using Key = std::pair<QString, bool>; // the text, and whether the driver's
    struct Entry
    {
        Key key;
        std::shared_ptr<Statement> statement;
        std::shared_ptr<QSqlQuery> query;
        bool inUse() const { return statement ? statement.use_count() > 1 : query.use_count() > 1; }
    };
    using Entries = std::list<Entry>; // the most recently used first

    Entry *find(const Key &key);
    void add(Entry entry);

    QString m_connectionName;
    std::size_t m_capacity;
    Entries m_entries;
    QHash<Key, Entries::iterator> m_byKey;
};
