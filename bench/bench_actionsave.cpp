// Saving a daily recurrence with every hour selected and an end 43 days on
// (1024 occurrences) into a database that already holds 100,000 activities.
// Run on demand: bench_actionsave [runs]

#include "activities/ActionSave.h"

#include "data/QueryFunctions.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

// 100,000 rows: 1,000 weekly masters with 49 occurrences each, the rest single
// activities; a third of them finished.
bool fillActivities()
{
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
    return ok && transaction.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 10;

    TestInstallation installation;
    if (!installation.isValid() || !installation.openDataModule() || !fillActivities()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(LastDataError()));
        return 1;
    }
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0)));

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

    // The first run inserts the master, the later ones save it again (replacing
    // its unfinished occurrences).
    QList<double> times;
    int id = -1;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!SaveAction(id, record)) {
            std::fprintf(stderr, "save failed: %s\n", qPrintable(LastDataError()));
            return 1;
        }
        times << timer.nsecsElapsed() / 1e6;
    }
    QSqlQuery count(dmeDatabase->ADOConnection1());
    count.exec(QStringLiteral("SELECT COUNT(*) FROM Action_1 WHERE FatherID=%1").arg(id));
    count.next();
    std::printf("activities before: 100000, occurrences written: %d\n", count.value(0).toInt());
    std::printf("first save (insert): %.1f ms\n", times.first());
    std::sort(times.begin() + 1, times.end());
    if (times.size() > 1)
        std::printf("save again (median of %lld): %.1f ms, best %.1f ms, worst %.1f ms\n",
                    qlonglong(times.size() - 1), times.at(1 + (times.size() - 1) / 2), times.at(1),
                    times.last());
    return 0;
}
