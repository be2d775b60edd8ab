// One reminder check pass over 100,000 open activities, none of them due (half
// with a 15-minute pop-up reminder, half automatic e-mails, all due in 2027, each
// with a customer, a contact, a method and an importance), next to the bare work:
// the pass's own 7-column statement stepped through SQLite's C API, each row's
// due moment read from its date and time texts and checked against now, as a C
// program would. Each run does both. Target: the pass within 1.5x of the bare work.
// Run on demand: bench_lurendpass [runs]

#include "BenchSupport.h"

#include "activities/LurendPass.h"

#include "data/QueryFunctions.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int Activities = 100000;

// The pass's statement of the open activities.
constexpr char PassStatement[] =
    "SELECT a.ID, a.DoDate, a.DoTime, a.WarningSpace, a.CycFinished, a.Autoexecute, "
    "a.Autoexecuted FROM Action_1 a "
    "WHERE a.Finished = 0 AND a.RedoMode = 0 AND "
    "((a.CycFinished = 0 AND a.WarningSpace <> 0) OR (a.Autoexecute <> 0 AND a.Autoexecuted = 0)) "
    "ORDER BY a.ID";

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
long long daysFromCivil(int year, int month, int day)
{
    year -= month <= 2;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = year - int(era * 400);
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The six numbers of a stored "yyyy-MM-dd HH:mm:ss"; false for any other text.
bool storedNumbers(const unsigned char *text, int bytes, int numbers[6])
{
    if (!text || bytes != 19)
        return false;
    static const int starts[6] = {0, 5, 8, 11, 14, 17};
    static const int lengths[6] = {4, 2, 2, 2, 2, 2};
    for (int field = 0; field < 6; ++field) {
        int number = 0;
        for (int i = starts[field]; i < starts[field] + lengths[field]; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            number = number * 10 + (text[i] - '0');
        }
        numbers[field] = number;
    }
    return true;
}

// The statement stepped in C with the due check: the date of DoDate and the time
// of DoTime, the lead in the low 24 bits of WarningSpace. Counts the due rows.
double bareDueCheck(sqlite3 *db, qint64 nowMilliseconds, int *due)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, PassStatement, -1, &statement, nullptr);
    *due = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        int date[6] = {1899, 12, 30, 0, 0, 0};
        int time[6] = {0, 0, 0, 0, 0, 0};
        storedNumbers(sqlite3_column_text(statement, 1), sqlite3_column_bytes(statement, 1), date);
        storedNumbers(sqlite3_column_text(statement, 2), sqlite3_column_bytes(statement, 2), time);
        const qint64 dueAt = (daysFromCivil(date[0], date[1], date[2]) * 86400 + time[3] * 3600 +
                              time[4] * 60 + time[5]) *
                             1000;
        const qint64 lead = (sqlite3_column_int64(statement, 3) & 0xFFFFFF) * 60000;
        const bool armed = sqlite3_column_int(statement, 4) == 0;
        const bool autoexecute =
            sqlite3_column_int(statement, 5) != 0 && sqlite3_column_int(statement, 6) == 0;
        if ((armed && lead > 0 && nowMilliseconds >= dueAt - lead) ||
            (autoexecute && nowMilliseconds > dueAt))
            ++*due;
    }
    sqlite3_finalize(statement);
    return timer.nsecsElapsed() / 1e6;
}

bool fillActivities()
{
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    // -2147483633: the pop-up flag with a lead of 15 minutes.
    const bool ok =
        query.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO Customer (ID, Name, Type, Trade, Area, Province, City) "
            "SELECT i, '客户公司 ' || i, 1, 1, 1, 1, 1 FROM n")) &&
        query.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO CorrMan (ID, Name, Customer, Title, Department, Rank) "
            "SELECT i, '联系人 ' || i, i, 1, 1, 1 FROM n")) &&
        query.exec(
            QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO Action_1 (ID, Subject, Content, Method, Importance, Customer, "
                "CorrMan, "
                "  DoDate, DoTime, WarningSpace, Autoexecute, Finished, RedoMode, FatherID, "
                "  CycFinished, CreatedTime, UpdatedTime, Autoexecuted) "
                "SELECT i, '回访客户 ' || i, '电话回访，了解产品使用情况并记录客户的意见和建议。', "
                "  CASE WHEN i % 2 THEN 8 ELSE 5 END, 1 + i % 3, 1 + i % 1000, 1 + i % 1000, "
                "  date('2027-01-01', '+' || (i % 300) || ' days') || ' 00:00:00', "
                "  '1899-12-30 ' || printf('%02d', 8 + i % 10) || ':30:00', "
                "  CASE WHEN i % 2 THEN -2147483633 ELSE 0 END, (i % 2 = 0), 0, 0, -1, 0, "
                "  '2026-12-01 00:00:00', '2026-12-01 00:00:00', 0 FROM n")
                .arg(Activities));
    return ok && transaction.commit();
}

// Counts what the pass does outside the database; a pass over activities none
// of which is due does nothing.
class CountingEffects : public TLurendEffects
{
public:
    int calls = 0;
    bool reminderFired(int) override { return ++calls; }
    bool autoexecuteStarted(int) override { return ++calls; }
    bool playSound() override { return ++calls; }
    bool showReminder(int, const QString &, const QString &) override { return ++calls; }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = BenchArguments(argc, argv).count(0, 5);
    TestInstallation installation;
    if (!openInstallation(installation) || !fillActivities()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(LastDataError()));
        return 1;
    }
    const QDateTime now = DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0));
    const qint64 nowMilliseconds = now.toMSecsSinceEpoch();
    sqlite3 *db = SqliteDirect::handle(dmeDatabase->ADOConnection1());
    QList<double> passes, bares;
    for (int run = 0; run < runs; ++run) {
        CountingEffects effects;
        QElapsedTimer timer;
        timer.start();
        const Result pass = RunLurendPass(dmeDatabase->ADOConnection1(), now, effects);
        passes << timer.nsecsElapsed() / 1e6;
        if (!pass || effects.calls != 0) {
            std::fprintf(stderr, "the pass failed or fired: %s\n", qPrintable(pass.error()));
            return 1;
        }
        int due = 0;
        bares << bareDueCheck(db, nowMilliseconds, &due);
        if (due != 0) {
            std::fprintf(stderr, "the bare due check found %d due\n", due);
            return 1;
        }
    }
    std::printf("%d open activities, none due\n", Activities);
    printTimings("bare: pass statement and due check, C", bares);
    printTimings("reminder check pass", passes);
    printRatio(passes, bares);
    return 0;
}
