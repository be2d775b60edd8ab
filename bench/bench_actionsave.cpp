// Saving a daily recurrence with every hour selected and an end 43 days on
// (1024 occurrences) into a database that already holds 100,000 activities, next
// to the bare insert of the same rows: prepared once, bound through SQLite's C
// API, in one transaction. Each run does both; medians are printed.
// Run on demand: bench_actionsave [runs]

#include "BenchSupport.h"

#include "activities/ActionSave.h"

#include "data/QueryFunctions.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// 100,000 rows: 1,000 weekly masters with 49 occurrences each, the rest single
// activities; a third of them finished.
bool fillActivities()
{
    // A recursive CTE yields 1 to 100000, which a single INSERT … SELECT writes. IDs 1–1000 are
    // masters with RedoMode 2 and FatherID -1. IDs 1001–50000 are occurrences with FatherID 1 + i
    // % 1000, so 1001 belongs to master 2 and each master gets 49 of them. The rest are single
    // activities. Rows with i divisible by 3 are finished, dates spread over 700 days and hours
    // over 24.
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    const bool ok = query.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
        "INSERT INTO Action_1 (ID, Subject, Content, Method, Importance, DoDate, DoTime, "
        "  WarningSpace, Finished, RedoMode, RedoStep, RedoCondition, RedoBeginDate, "
        "  RedoEndMode, RedoMaxTime, FatherID, CycFinished, CreatedTime, UpdatedTime) "
        "SELECT i, '活动 ' || i, '内容', 1 + i % 8, 1, "
        "  date('2026-01-01', '+' || (i % 700) || ' days') || ' 00:00:00', "
        "  '1899-12-30 ' || printf('%02d', i % 24) || ':00:00', 0, (i % 3 = 0), "
        "  CASE WHEN i <= 1000 THEN 2 ELSE 0 END, 1, '0100000', '2026-01-01 00:00:00', 0, 49, "
        "  CASE WHEN i <= 1000 THEN -1 WHEN i <= 50000 THEN 1 + i % 1000 ELSE -1 END, "
        "  0, '2026-01-01 00:00:00', '2026-01-01 00:00:00' FROM n"));
    // && short-circuits, so a failed insert never reaches commit.
    return ok && transaction.commit();
}

// The rows the save wrote for the master, as the columns it writes.
struct Rows
{
    QStringList columns;
    QList<QVariantList> values;
};

// The columns are ID, CreatedTime, UpdatedTime, then the name before '=' in each record entry; for
// example, "Subject=每小时巡检" adds Subject. Only rows whose FatherID is the master are read, which
// means the occurrences and not the master itself. Values are kept in column order.
Rows writtenRows(int masterID, const QStringList &record)
{
    Rows rows;
    rows.columns = {QStringLiteral("ID"), QStringLiteral("CreatedTime"),
                    QStringLiteral("UpdatedTime")};
    for (const QString &entry : record)
        rows.columns << entry.section(QLatin1Char('='), 0, 0);
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.exec(QStringLiteral("SELECT %1 FROM Action_1 WHERE FatherID=%2")
                   .arg(rows.columns.join(QStringLiteral(", ")))
                   .arg(masterID));
    while (query.next()) {
        QVariantList values;
        for (int i = 0; i < rows.columns.size(); ++i)
            values << query.value(i);
        rows.values << values;
    }
    return rows;
}

// The rows inserted again under new IDs, then removed (untimed).
double bareInsert(const Rows &rows, int firstID)
{
    const QVariant handle = dmeDatabase->ADOConnection1().driver()->handle();
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    // One "?" placeholder per column.
    const QStringList marks(rows.columns.size(), QStringLiteral("?"));
    const QByteArray sql =
        QStringLiteral("INSERT INTO Action_1(%1) VALUES(%2)")
            .arg(rows.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
            .toUtf8();
    // SQLITE_STATIC lets SQLite read these buffers without copying, so they must stay alive while
    // the statement uses them. They are converted before the timer starts, which keeps the UTF-8
    // conversion out of the timing.
    QList<QList<QByteArray>> texts; // the texts bound, kept alive
    for (const QVariantList &values : rows.values) {
        QList<QByteArray> row;
        for (const QVariant &value : values)
            row << value.toString().toUtf8();
        texts << row;
    }

    QElapsedTimer timer;
    timer.start();
    // BEGIN IMMEDIATE takes the write lock at once, and all rows then commit together.
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr);
    for (qsizetype r = 0; r < rows.values.size(); ++r) {
        const QVariantList &values = rows.values.at(r);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant &value = values.at(i);
            // Column 0 is the ID, replaced by firstID + r so the copies never meet existing IDs;
            // with firstID 1000000 the third row gets 1000002. SQLite parameters count from 1,
            // hence i+1. Nulls stay null, integers and doubles keep their type, and everything
            // else is bound as the prepared text.
            if (i == 0)
                sqlite3_bind_int(statement, 1, firstID + int(r));
            else if (value.isNull())
                sqlite3_bind_null(statement, i + 1);
            else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
                sqlite3_bind_int64(statement, i + 1, value.toLongLong());
            else if (value.typeId() == QMetaType::Double)
                sqlite3_bind_double(statement, i + 1, value.toDouble());
            else
                sqlite3_bind_text(statement, i + 1, texts.at(r).at(i).constData(),
                                  int(texts.at(r).at(i).size()), SQLITE_STATIC);
        }
        // Resetting after each step lets the same statement run again with the next row's
        // bindings. The step result is not checked.
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double elapsed = timer.nsecsElapsed() / 1e6;

    QSqlQuery remove(dmeDatabase->ADOConnection1());
    // Deletes every row from firstID upward, outside the timing, so the next run starts from the
    // same table.
    remove.exec(QStringLiteral("DELETE FROM Action_1 WHERE ID>=%1").arg(firstID));
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Defaults to 10 runs, and never fewer than 1.
    const int runs = BenchArguments(argc, argv).count(0, 10);

    TestInstallation installation;
    if (!openInstallation(installation) || !fillActivities()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(LastDataError()));
        return 1;
    }
    // The clock is fixed, so every save runs against the same moment.
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0)));

    // Each entry is "Column=value". RedoCondition is 24 ones, one per hour.
    QStringList record{QStringLiteral("Subject=每小时巡检"),
                       QStringLiteral("Content=<NULL>"),
                       QStringLiteral("Method=1"),
                       QStringLiteral("Importance=1"),
                       QStringLiteral("Customer=100000000"),
                       QStringLiteral("CorrMan=100000000"),
                       QStringLiteral("Project=100000000"),
                       QStringLiteral("Contract=100000000"),
                       QStringLiteral("Template=-1"),
                       QStringLiteral("DoDate=2026-12-15"),
                       QStringLiteral("DoTime=1899-12-30 08:00:00"),
                       QStringLiteral("WarningSpace=-2147483643"),
                       QStringLiteral("Autoexecute=0"),
                       QStringLiteral("Finished=0"),
                       QStringLiteral("FinishedResult=<NULL>"),
                       QStringLiteral("RedoMode=1"),
                       QStringLiteral("RedoStep=1"),
                       QStringLiteral("RedoCondition=") + QString(24, QLatin1Char('1')),
                       QStringLiteral("RedoBeginDate=2026-12-15"),
                       QStringLiteral("RedoEndMode=1"),
                       QStringLiteral("RedoMaxTime=0"),
                       QStringLiteral("RedoEndDate=2027-01-27 00:00:00"),
                       QStringLiteral("FatherID=-1"),
                       QStringLiteral("CycFinished=0")};

    // The first save inserts the master, the later ones save it again (replacing
    // its unfinished occurrences), each followed by the bare insert.
    QElapsedTimer timer;
    timer.start();
    int id = -1;
    // id goes in as -1 and is read afterwards as the master's ID, both by writtenRows and by the
    // later saves.
    if (!SaveAction(id, record)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(LastDataError()));
        return 1;
    }
    const double first = timer.nsecsElapsed() / 1e6;
    // Captured once after the first save, and reused by every bare insert.
    const Rows rows = writtenRows(id, record);

    QList<double> saves, bares, ratios;
    for (int run = 0; run < runs; ++run) {
        timer.restart();
        if (!SaveAction(id, record)) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(LastDataError()));
            return 1;
        }
        saves << timer.nsecsElapsed() / 1e6;
        // The bare copies get IDs from 1000000 upward, well above the 100000 generated rows.
        bares << bareInsert(rows, 1000000);
        // The ratio is taken per run, and its median is what gets printed; that can differ from
        // the median of saves divided by the median of bares.
        ratios << saves.last() / bares.last();
    }
    // The count printed is the number of occurrences the first save wrote under the master.
    std::printf("activities before: 100000, occurrences written: %lld\n",
                qlonglong(rows.values.size()));
    std::printf("first save (insert): %.1f ms\n", first);
    std::printf("save again (median of %d): %.1f ms | bare insert of the same rows: %.1f ms | "
                "save / bare %.2f\n",
                runs, median(saves), median(bares), median(ratios));
    return 0;
}
