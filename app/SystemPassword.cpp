/*
 * Reads, checks and stores the system password held in row 1 of SystemPassword. check reconnects
 * the main database, reads the row and compares the typed text. It reuses an AheadCheck answer
 * only when that answer was computed for the same stored value and text. store writes a hash and
 * then calls check to confirm the write.
 */
#include "app/SystemPassword.h"

#include "data/DataModule.h"
#include "data/QueryFunctions.h"

#include "platform/SecretStore.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SystemPassword {

Result read(const QSqlDatabase &db, std::optional<QString> *stored)
{
    // stored is cleared first, so a missing row leaves it empty while the call still succeeds.
    stored->reset();
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT Password_1 FROM SystemPassword WHERE ID=1")))
        return Result::failure(QStringLiteral("无法读取系统口令：") + query.lastError().text());
    if (query.next())
        *stored = query.value(0).toString();
    return Result::success();
}

bool matches(const std::optional<QString> &stored, const QString &typed)
{
    return SecretStore::passwordMatches(stored, typed);
}

void AheadCheck::start(const QString &typed)
{
    // The old future is dropped first, so when the database is absent or the read fails, no check
    // is pending and take returns nothing.
    m_right = {};
    std::optional<QString> stored;
    if (!dmeDatabase || !read(dmeDatabase->ADOConnection1(), &stored))
        return;
    m_stored = stored;
    m_typed = typed;
    // The worker gets its own copies of the stored value and the typed text.
    m_right = std::async(std::launch::async, [stored, typed] { return matches(stored, typed); });
}

std::optional<bool> AheadCheck::take(const std::optional<QString> &stored, const QString &typed)
{
    if (!m_right.valid())
        return std::nullopt;
    // get waits for the worker and can be called only once; the future is spent even when its
    // answer is then discarded for a mismatch.
    const bool right = m_right.get();
    if (stored != m_stored || typed != m_typed)
        return std::nullopt;
    return right;
}

Result check(const QString &typed, bool *right, AheadCheck *ahead)
{
    *right = false;
    if (!dmeDatabase)
        return Result::failure(QStringLiteral("数据库没有打开。"));
    if (const Result opened = dmeDatabase->Reconnect(); !opened)
        return opened;
    std::optional<QString> stored;
    if (const Result readResult = read(dmeDatabase->ADOConnection1(), &stored); !readResult)
        return readResult;
    // When no fitting early answer exists, the comparison runs here on the calling thread.
    const std::optional<bool> answered = ahead ? ahead->take(stored, typed) : std::nullopt;
    *right = answered ? *answered : matches(stored, typed);
    return Result::success();
}

Result store(const QString &password)
{
    // An empty hash is treated as a hashing failure.
    const QString hash = SecretStore::hashPassword(password.trimmed());
    if (hash.isEmpty())
        return Result::failure(QStringLiteral("无法生成口令的保护形式。"));
    // Inserts row 1 or replaces its value when the row already exists.
    if (!ExecuteSQL(
            QStringLiteral("INSERT INTO SystemPassword (ID, Password_1) VALUES (1, ?) "
                           "ON CONFLICT (ID) DO UPDATE SET Password_1 = excluded.Password_1"),
            {hash}))
        return Result::failure(QStringLiteral("无法保存新口令：") + LastDataError());
    // Reads the value back through check with the text as given, so a failed reconnect or read is
    // returned as the failure.
    bool right = false;
    if (const Result readBack = check(password, &right); !readBack)
        return readBack;
    if (!right)
        return Result::failure(QStringLiteral("新口令没有保存到数据库中。"));
    return Result::success();
}

} // namespace SystemPassword
