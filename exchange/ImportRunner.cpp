#include "exchange/ImportRunner.h"

#include "data/DataAccess.h"
#include "data/IdHighWater.h"
#include "data/SaveFunctions.h"

#include "platform/ColumnValues.h"
#include "platform/SqlTransaction.h"
#include "platform/StatementCache.h"
#include "platform/WriteTurns.h"

#include <optional>

namespace {

// Lines written in one transaction: large enough that a commit per batch costs
// little, small enough that other connections wait only briefly; the run leaves
// them their turn between its batches (WriteTurns).
constexpr int BatchLines = 500;

QString lineText(int firstLine, int lastLine)
{
    return firstLine == lastLine ? QStringLiteral("第 %1 行").arg(firstLine)
                                 : QStringLiteral("第 %1 至 %2 行").arg(firstLine).arg(lastLine);
}

// The open batch transaction of a run.
class Batch
{
public:
    bool begin()
    {
        if (m_transaction)
            return true;
        m_transaction.emplace(DataAccess::database());
        m_lines = 0;
        if (m_transaction->isActive()) {
            m_turns.began();
            m_largestIDs.emplace(IdHighWater::TransactionScope::Marks::AtCommit);
            return true;
        }
        m_error = QStringLiteral("无法开始写入数据库：") + m_transaction->error();
        m_transaction.reset();
        return false;
    }
    // Commits what the batch holds; true when there is nothing to commit.
    bool commit()
    {
        if (!m_transaction)
            return true;
        // The marks of the IDs the batch gave go in with its rows, or neither does.
        const Result marked = m_largestIDs->writeMarks();
        m_largestIDs.reset();
        const bool ok = marked && m_transaction->commit();
        if (!ok)
            m_error = QStringLiteral("无法写入数据库：") +
                      (marked ? m_transaction->error() : marked.error());
        m_transaction.reset();
        if (ok)
            m_turns.committed();
        return ok;
    }
    bool lineDone() { return ++m_lines < BatchLines || commit(); }
    const QString &error() const { return m_error; }

private:
    std::optional<SqlTransaction> m_transaction;
    // Kept while the transaction holds the write lock, its marks written at the
    // commit; ended before it.
    std::optional<IdHighWater::TransactionScope> m_largestIDs;
    WriteTurns m_turns;
    int m_lines = 0;
    QString m_error;
};

} // namespace

int ImportRecordCount(const TImportFile &file, const TImportOptions &options)
{
    return file.lineCount() - (options.header ? 1 : 0);
}

TImportRunResult RunImport(TImportKind kind, TImportRun &run, TImportFile &file,
                           const TImportOptions &options, int columnCount,
                           const std::function<void(int)> &onRecord)
{
    Batch batch;
    const ImportExistingAsker ask = run.ask;
    bool committedForPrompt = true;
    run.ask = [&](const TImportExistingTexts &texts, const QString &sourceName,
                  const QString &destName) {
        committedForPrompt = batch.commit();
        if (!committedForPrompt || !ask)
            return int(iaCancel);
        return ask(texts, sourceName, destName);
    };
    struct RestoreAsk
    {
        TImportRun &run;
        ImportExistingAsker ask;
        ~RestoreAsk() { run.ask = ask; }
    } restoreAsk{run, ask};

    run.lookupIDs.clear();
    // The run changes rows only: the tables and columns are asked of the database once.
    const ColumnValues::SchemaCacheScope schemaCache;
    const StatementCache::Scope statements;
    const KeptInsertScope inserts;
    TImportRunResult result;
    file.rewind(options.header ? 2 : 1);
    int position = 0;
    while (!file.atEnd()) {
        if (onRecord)
            onRecord(++position);
        int firstLine = 0;
        int lastLine = 0;
        QString damage;
        const QString record = file.readRecord(options, &firstLine, &lastLine, &damage);
        if (!damage.isEmpty()) {
            // Fails as a line does: nothing of it, the lines before it stay.
            result.reason = damage;
            if (!batch.commit())
                result.reason += QStringLiteral("\r\n") + batch.error();
            return result;
        }
        QStringList fields = SplitImportLine(record, options);
        if (fields.size() > columnCount)
            fields.resize(qMax(columnCount, 0));
        run.failureReason.clear();
        if (!batch.begin()) {
            result.reason = lineText(firstLine, lastLine) + QStringLiteral("：") + batch.error();
            return result;
        }
        if (!ImportLine(kind, run, fields)) {
            QString reason = committedForPrompt ? run.failureReason : batch.error();
            // The user's own stop is said as it is; anything else names its line.
            if (reason != ImportCancelledReason() || !committedForPrompt)
                reason = lineText(firstLine, lastLine) + QStringLiteral("：") + reason;
            result.reason = reason;
            if (!batch.commit() && committedForPrompt)
                result.reason += QStringLiteral("\r\n") + batch.error();
            return result;
        }
        if (!batch.lineDone()) {
            result.reason = lineText(firstLine, lastLine) + QStringLiteral("：") + batch.error();
            return result;
        }
    }
    if (!batch.commit()) {
        result.reason = batch.error();
        return result;
    }
    result.ok = true;
    return result;
}
