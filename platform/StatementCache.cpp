#include "platform/StatementCache.h"

#include "platform/SqliteDirect.h"

#include <QHash>
#include <QSqlQuery>

#include <map>
#include <memory>
#include <utility>

namespace StatementCache {

struct Queries
{
    QHash<QString, std::shared_ptr<QSqlQuery>> byText;
    std::map<std::pair<sqlite3 *, QString>, SqliteDirect::Statement> direct;
};

namespace {

thread_local Queries *queries = nullptr;

} // namespace

Kept::Kept()
    : m_queries(std::make_unique<Queries>())
{}

Kept::~Kept() = default;

Scope::Scope()
{
    if (queries)
        return;
    m_own = std::make_unique<Queries>();
    m_used = queries = m_own.get();
}

Scope::Scope(Kept &kept)
{
    if (queries)
        return;
    m_used = queries = kept.m_queries.get();
}

Scope::~Scope()
{
    if (!m_used)
        return;
    queries = nullptr;
    if (!m_own) {
        for (const std::shared_ptr<QSqlQuery> &query : std::as_const(m_used->byText))
            query->finish();
        // Not kept beyond the scope: SQLite closes no connection that still has statements.
        m_used->direct.clear();
    }
}

QSqlQuery *prepared(const QSqlDatabase &db, const QString &sql)
{
    if (!queries)
        return nullptr;
    const QString key = db.connectionName() + u'\x1f' + sql;
    if (const auto found = queries->byText.constFind(key); found != queries->byText.cend()) {
        found.value()->finish();
        return found.value().get();
    }
    auto query = std::make_shared<QSqlQuery>(db);
    if (!query->prepare(sql))
        return nullptr;
    queries->byText.insert(key, query);
    return query.get();
}

sqlite3_stmt *direct(sqlite3 *handle, const QString &sql)
{
    if (!queries || !handle)
        return nullptr;
    // By handle as well as text: the same statement on another connection is another.
    std::pair<sqlite3 *, QString> key{handle, sql};
    if (const auto found = queries->direct.find(key); found != queries->direct.end())
        return found->second.get();
    SqliteDirect::Statement statement = SqliteDirect::prepare(handle, sql);
    if (!statement)
        return nullptr;
    return queries->direct.emplace(std::move(key), std::move(statement)).first->second.get();
}

bool run(const QSqlDatabase &db, QSqlQuery **query, const QString &sql, const QVariantList &values)
{
    if (QSqlQuery *kept = prepared(db, sql))
        *query = kept;
    else if (!(*query)->prepare(sql))
        return false;
    for (qsizetype i = 0; i < values.size(); ++i)
        (*query)->bindValue(int(i), values.at(i));
    return (*query)->exec();
}

} // namespace StatementCache
