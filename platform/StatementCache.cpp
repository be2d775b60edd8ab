#include "platform/StatementCache.h"

#include <QHash>
#include <QSqlQuery>

#include <memory>

namespace StatementCache {

namespace {

using Queries = QHash<QString, std::shared_ptr<QSqlQuery>>;

thread_local Queries *queries = nullptr;

} // namespace

Scope::Scope()
    : m_owner(!queries)
{
    if (m_owner)
        queries = new Queries;
}

Scope::~Scope()
{
    if (!m_owner)
        return;
    delete queries;
    queries = nullptr;
}

QSqlQuery *prepared(const QSqlDatabase &db, const QString &sql)
{
    if (!queries)
        return nullptr;
    const QString key = db.connectionName() + u'\x1f' + sql;
    if (const auto found = queries->constFind(key); found != queries->cend()) {
        found.value()->finish();
        return found.value().get();
    }
    auto query = std::make_shared<QSqlQuery>(db);
    if (!query->prepare(sql))
        return nullptr;
    queries->insert(key, query);
    return query.get();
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
