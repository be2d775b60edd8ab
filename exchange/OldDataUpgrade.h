#pragma once

#include "exchange/OldDataReader.h"

#include "platform/Result.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// What the upgrade tells its wait window while it runs.
struct TUpgradeProgress
{
    std::function<void(const QString &text)> caption;    // the step under way
    std::function<void(const QString &text)> subCaption; // the record being copied
    // A row that could not be copied, with the reason; the copy goes on.
    std::function<void(const QString &error)> rowFailed;
    // The old file is read and checked: from here on nothing stops the upgrade.
    std::function<void()> oldDataRead;
};

// Replaces the data of the own main database (Database/Telmar.mdb) with the
// customers, contacts, projects, contracts and activities of the earlier
// generation's file, keeping their IDs, translating lookup IDs by name and
// dropping links to records that did not arrive.
//
// The old file is read and checked whole first, table by table as the reader
// answers (its tables, their ID and every column against the current schema,
// every lookup ID against its lookup table); a failure names table, record and
// column, and nothing has been touched. Then the database is backed up
// (UpgradeBackupFileName), emptied from Telmar.mdb.null and filled row by row,
// each row in a savepoint of its own: a row that cannot be written is reported
// and left out. Any other failure after the database was emptied brings the
// backup back. Activities already due arrive with their automatic execution
// done, so nothing old is sent again. finished() comes once.
class TOldDataUpgrade : public QObject
{
    Q_OBJECT
public:
    TOldDataUpgrade(TOldDataReader *reader, TUpgradeProgress progress, QObject *parent = nullptr);
    ~TOldDataUpgrade() override;

    void start();
    // Stops the reading: finished() follows with the reader's failure. Once the
    // old data is read, nothing stops the upgrade.
    void cancel();

signals:
    void finished(const Result &result);

private:
    void namesRead(const Result &result, const QStringList &names);
    void tableRead(const Result &result, const TOldTable &table);
    void readNext();
    void end(const Result &result);

    struct State;
    std::unique_ptr<State> m_state;
};

// The backup copy's file name: "Telmar.mdb." and the date-time serial of the
// moment (days since 1899-12-30, the time as fraction) times 100000, truncated.
QString UpgradeBackupFileName(const QDateTime &moment);

// "1" when the start-up's upgrade hint is not to be shown any more, else "0"
// or empty (never asked). A local setting of this machine.
QString NeedNotprompt();
void SetNeedNotprompt(const QString &value);
