// One reminder check pass over 100,000 open activities, none of them due (half
// with a 15-minute pop-up reminder, half automatic e-mails, all due in 2027, each
// with a customer, a contact, a method and an importance), next to the bare work:
// the pass's former statement (every column of each open activity and its six
// names) stepped through SQLite's C API, each value read as text. Each run does
// both. Target: the pass within 2x of the bare statement.
// Run on demand: bench_lurendpass [runs]

#include "BareSelect.h"
#include "BenchSupport.h"

#include "activities/LurendPass.h"

#include "data/QueryFunctions.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>

namespace {

constexpr int Activities = 100000;

const QString FormerPassStatement = QStringLiteral(
    "SELECT a.*, Customer.Name AS CustomerName, CorrMan.Name AS CorrManName, "
    "ActionMethod.Name AS MethodName, Project.Subject AS ProjectSubject, "
    "Contract.Subject AS ContractSubject, ActionImportance.Name AS ImportanceName "
    "FROM Action_1 a "
    "LEFT JOIN Customer ON Customer.ID=a.Customer "
    "LEFT JOIN CorrMan ON CorrMan.ID=a.CorrMan "
    "LEFT JOIN ActionMethod ON ActionMethod.ID=a.Method "
    "LEFT JOIN Project ON Project.ID=a.Project "
    "LEFT JOIN Contract ON Contract.ID=a.Contract "
    "LEFT JOIN ActionImportance ON ActionImportance.ID=a.Importance "
    "WHERE a.Finished = 0 AND a.RedoMode = 0 AND "
    "((a.CycFinished = 0 AND a.WarningSpace <> 0) OR (a.Autoexecute <> 0 AND a.Autoexecuted = 0)) "
    "ORDER BY a.ID");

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
    QList<double> passes, bares;
    qint64 bytes = 0;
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
        bares << bareSelect(FormerPassStatement, &bytes);
    }
    std::printf("%d open activities, none due (bare statement read %lld bytes)\n", Activities,
                static_cast<long long>(bytes));
    printTimings("bare: former pass statement, C API", bares);
    printTimings("reminder check pass", passes);
    printRatio(passes, bares);
    return 0;
}
