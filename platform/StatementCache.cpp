/*
 * Keeps each connection's prepared statements in a list ordered by last use, with a hash from key
 * to list node so a lookup and its move to the front take constant time. A mutex-guarded registry
 * maps connection names to caches, so the static helpers find a connection's cache by name. Leases
 * and driver queries both go through find() and then add(), which evicts unheld entries from the
 * back. A thread-local pointer marks the outermost run of writes, whose queries are pinned in it
 * and finished when it ends.
 */
#include "platform/StatementCache.h"

#include <QMutex>
#include <QSqlQuery>

namespace {

// The caches by connection name: a connection's name is unique among those open.
QMutex registryMutex;
QHash<QString, StatementCache *> &registry()
{
    static QHash<QString, StatementCache *> caches;
    return caches;
}

// Holds only the outermost Scope on this thread; nested ones leave it as it is.
thread_local StatementCache::Scope *runOfWrites = nullptr;

} // namespace

StatementCache::StatementCache(const QString &connectionName, std::size_t capacity)
    : m_connectionName(connectionName)
    , m_capacity(capacity)
{
    const QMutexLocker lock(&registryMutex);
    registry().insert(m_connectionName, this);
}

StatementCache::~StatementCache()
{
    clear();
    const QMutexLocker lock(&registryMutex);
    // Removes the name only while it still maps here: a later cache of the same name replaced this
    // one on insert and must stay.
    if (registry().value(m_connectionName) == this)
        registry().remove(m_connectionName);
}

StatementCache *StatementCache::of(const QString &connectionName)
{
    const QMutexLocker lock(&registryMutex);
    return registry().value(connectionName);
}

void StatementCache::connectionClosing(const QString &connectionName)
{
    if (StatementCache *cache = of(connectionName))
        cache->clear();
}

void StatementCache::clear()
{
    m_byKey.clear();
    for (Entry &entry : m_entries) {
        // An entry holds either a SQLite statement or a driver query, so one with no statement is
        // a driver query.
        if (entry.statement)
            entry.statement->finalize();
        else
            entry.query->finish();
    }
    m_entries.clear();
}

StatementCache::Entry *StatementCache::find(const Key &key)
{
    const auto found = m_byKey.constFind(key);
    if (found == m_byKey.cend())
        return nullptr;
    // splice moves the node without invalidating iterators, so the iterators stored in m_byKey
    // stay valid.
    m_entries.splice(m_entries.begin(), m_entries, found.value());
    return &m_entries.front();
}

void StatementCache::add(Entry entry)
{
    m_entries.push_front(std::move(entry));
    m_byKey.insert(m_entries.front().key, m_entries.begin());
    // The least recently used that no holder has goes; while every one is held
    // the cache grows beyond its bound.
    auto candidate = m_entries.end();
    // Walks from the oldest entry toward the front. With capacity 2 and three entries, the oldest
    // held: it is skipped, the middle one is erased, and size 2 ends the loop. The new entry is
    // still held by its caller here, so it is passed over too.
    while (m_entries.size() > m_capacity && candidate != m_entries.begin()) {
        --candidate;
        if (candidate->inUse())
            continue;
        m_byKey.remove(candidate->key);
        candidate = m_entries.erase(candidate);
    }
}

StatementLease StatementCache::lease(sqlite3 *handle, const QString &sql, QString *error)
{
    // The false flag keeps this SQLite statement apart from a driver query of the same text.
    const Key key{sql, false};
    // Nothing is kept past its connection: SqlConnection clears the cache first.
    if (Entry *entry = handle ? find(key) : nullptr) {
        // A held entry gets a second statement that is never added, so this lease is its only
        // holder.
        return entry->inUse() ? StatementLease(Statement::prepare(handle, sql, error))
                              : StatementLease(entry->statement);
    }
    std::shared_ptr<Statement> statement = Statement::prepare(handle, sql, error);
    if (!statement)
        return {};
    // Added while the local pointer still holds the statement, so add() counts it as in use and
    // does not evict it.
    add({key, statement, {}});
    return StatementLease(std::move(statement));
}

StatementLease StatementCache::leaseOn(const QString &connectionName, sqlite3 *handle,
                                       const QString &sql, QString *error)
{
    if (StatementCache *cache = of(connectionName))
        return cache->lease(handle, sql, error);
    return StatementLease(Statement::prepare(handle, sql, error));
}

std::shared_ptr<QSqlQuery> StatementCache::query(const QSqlDatabase &db, const QString &sql)
{
    const Key key{sql, true};
    if (Entry *entry = find(key))
        return entry->query;
    auto query = std::make_shared<QSqlQuery>(db);
    // A failed prepare is not cached, so the next call tries again.
    if (!query->prepare(sql))
        return {};
    add({key, {}, query});
    return query;
}

StatementCache::Scope::Scope()
    : m_owner(!runOfWrites)
{
    if (m_owner)
        runOfWrites = this;
}

StatementCache::Scope::~Scope()
{
    if (!m_owner)
        return;
    runOfWrites = nullptr;
    for (const std::shared_ptr<QSqlQuery> &query : std::as_const(m_pinned))
        query->finish();
}

QSqlQuery *StatementCache::prepared(const QSqlDatabase &db, const QString &sql)
{
    if (!runOfWrites)
        return nullptr;
    StatementCache *cache = of(db);
    if (!cache)
        return nullptr;
    const std::shared_ptr<QSqlQuery> query = cache->query(db, sql);
    if (!query)
        return nullptr;
    // Finishing drops any rows of the previous use; bound values stay for the caller to overwrite.
    query->finish();
    // Pinned once for the run: the caller reads the query's rows after the call.
    std::vector<std::shared_ptr<QSqlQuery>> &pinned = runOfWrites->m_pinned;
    // A count of 2 means only the cache entry and this local hold it; once pinned the count is 3,
    // so each query is pinned once per run.
    if (query.use_count() == 2)
        pinned.push_back(query);
    return query.get();
}

bool StatementCache::run(const QSqlDatabase &db, QSqlQuery **query, const QString &sql,
                         const QVariantList &values)
{
    if (QSqlQuery *kept = prepared(db, sql))
        *query = kept;
    else if (!(*query)->prepare(sql))
        return false;
    // Values bind by position: the i-th value goes to placeholder i.
    for (qsizetype i = 0; i < values.size(); ++i)
        (*query)->bindValue(int(i), values.at(i));
    return (*query)->exec();
}
