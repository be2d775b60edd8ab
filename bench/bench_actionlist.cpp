// The activity list with 100,000 activities over three years (with customers,
// contacts and priorities): refreshing the views "所有活动" (every row) and
// "本月" (about 2,800 rows), fill and first paint, next to the bare select of the
// same statement through the Qt driver; "本月" again without the index on DoDate.
// Peak memory is the process's maximum resident set. Run on demand:
// bench_actionlist [rounds]

#include "BenchSupport.h"

#include "activities/Action.h"
#include "activities/ActionListQueries.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Activities = 100000;
constexpr int Customers = 2000;
constexpr int Contacts = 5000;
// FirstDay starts the spread of activity dates. Today is the fixed clock date used by the view
// queries and by the finished flags.
const QDate FirstDay(2004, 1, 1);
const QDate Today(2005, 3, 16);

// Generates the importance lookups, customers, contacts and activities in one transaction. Any
// failed insert returns false before commit.
bool fill()
{
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec("INSERT INTO ActionImportance(ID, Name) VALUES(2, '低'), (3, '中'), (4, '高')"))
        return false;
    query.prepare("INSERT INTO Customer(ID, Name) VALUES(?, ?)");
    for (int i = 1; i <= Customers; ++i) {
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("客户%1有限公司").arg(i));
        if (!query.exec())
            return false;
    }
    query.prepare("INSERT INTO CorrMan(ID, Name, Customer, Personal) VALUES(?, ?, ?, ?)");
    for (int i = 1; i <= Contacts; ++i) {
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("联系人%1").arg(i));
        // Contact i belongs to customer 1 + i % 2000, so contact 2000 goes back to customer 1.
        // Every seventh contact is personal.
        query.addBindValue(1 + i % Customers);
        query.addBindValue(i % 7 == 0 ? 1 : 0);
        if (!query.exec())
            return false;
    }
    query.prepare("INSERT INTO Action_1(ID, Subject, Content, Method, Importance, Customer, "
                  "CorrMan, DoDate, DoTime, WarningSpace, Finished, RedoMode, FatherID) "
                  "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, -1)");
    // Counts 2004-01-01 to 2006-12-31 inclusive: daysTo gives 1095, so days is 1096.
    const int days = int(FirstDay.daysTo(QDate(2006, 12, 31))) + 1;
    for (int i = 1; i <= Activities; ++i) {
        // The unsigned product wraps modulo 2^32, which gives each index a repeatable, scattered
        // seed. Each field below takes a different residue of that seed.
        const unsigned seed = unsigned(i) * 2654435761u;
        // The index is mapped linearly onto the days; for example, i=50000 gives 50000*1096/100000
        // = 548 days after FirstDay.
        const QDate day = FirstDay.addDays(qint64(i) * days / Activities);
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("拜访客户商谈第%1期合同").arg(i));
        query.addBindValue(QStringLiteral("带上样品和报价单，确认交货时间%1").arg(seed % 1000));
        query.addBindValue(1 + int(seed % 8));
        query.addBindValue(1 + int(seed % 4));
        query.addBindValue(1 + int(seed % Customers));
        query.addBindValue(1 + int((seed >> 4) % Contacts));
        query.addBindValue(DateTimeText::renderDate(day) + QStringLiteral(" 00:00:00"));
        // DoTime is stored as a time on the 1899-12-30 base date, with hours from 08 to 17.
        query.addBindValue(
            QStringLiteral("1899-12-30 %1:30:00").arg(8 + int(seed % 10), 2, 10, QLatin1Char('0')));
        query.addBindValue(seed % 3 == 0 ? -2147483618 : 0);
        // Only activities dated before Today can be finished, and of those only the ones with an
        // even seed.
        query.addBindValue(day < Today && seed % 2 == 0 ? 1 : 0);
        if (!query.exec())
            return false;
    }
    return transaction.commit();
}

// The rows as the Qt driver reads them, every field turned into a text.
double bareSelect(const BoundQuery &filter, int *rows)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(dmeDatabase->ADOConnection1());
    // Forward-only, so the driver keeps no rows for scrolling back.
    query.setForwardOnly(true);
    // Builds the statement from the view's filter and ActionDisplaySQL, then binds the filter's
    // values in order.
    query.prepare(MergeFilter(filter.sql, ActionDisplaySQL()));
    for (const QVariant &value : filter.boundValues)
        query.addBindValue(value);
    query.exec();
    const int fields = query.record().count();
    *rows = 0;
    while (query.next()) {
        // Each value is converted to text and discarded, so the conversion is part of the measured
        // floor.
        for (int i = 0; i < fields; ++i)
            query.value(i).toString();
        ++*rows;
    }
    return timer.nsecsElapsed() / 1e6;
}

// Refresh of the current view plus the first paint of its rows.
double refreshAndShow(TfrmAction *window)
{
    QElapsedTimer timer;
    timer.start();
    window->RefreshView();
    // repaint paints at once rather than scheduling, so the first paint of the rows falls inside
    // the timing.
    window->listView()->repaint();
    return timer.nsecsElapsed() / 1e6;
}

void measure(const char *name, TfrmAction *window, const BoundQuery &filter, int rounds)
{
    QList<double> bare, refresh;
    int rows = 0;
    // The bare select and the refresh alternate within each round. rows keeps the count from the
    // last bare select.
    for (int round = 0; round < rounds; ++round) {
        bare.append(bareSelect(filter, &rows));
        refresh.append(refreshAndShow(window));
    }
    // The ratio divides the two medians, so a value above 1 means the list costs more than reading
    // the rows bare.
    const double b = median(bare), r = median(refresh);
    std::printf("%-22s %6d rows (listed %6d): bare select %7.1f ms | fill + shown %7.1f ms | "
                "ratio %.2f | peak RSS %ld MiB\n",
                name, rows, window->listView()->itemCount(), b, r, r / b, peakMegabytes());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenUnlessChosen();
    QApplication app(argc, argv);
    TestInstallation installation;
    if (!openInstallation(installation))
        return 1;
    const int rounds = BenchArguments(argc, argv).count(0, 5);
    // Fixes the clock at Today 10:00, so the time-based views and ActionViewQuery work from the
    // same date in every run.
    Clock::setFixedNow(DateTimeText::combine(Today, QTime(10, 0)));
    std::printf("peak RSS before: %ld MiB\n", peakMegabytes());
    if (!fill()) {
        std::printf("could not generate the activities\n");
        return 1;
    }
    std::printf("peak RSS after generating: %ld MiB\n", peakMegabytes());

    TfrmAction *window = OpenActionList(5); // 所有活动
    window->resize(1200, 700);
    QApplication::processEvents();
    measure("所有活动", window, ActionViewQuery(avmAll, 0, Today), rounds);

    // The return value is not kept; the later measurements go on using window from the first call.
    OpenActionList(2); // 按照时间查看
    auto *selection = window->findChild<QComboBox *>("cbxSelection");
    // Choosing the this-month entry of the selection box puts the view on that period before
    // measuring.
    selection->setCurrentIndex(atiThisMonth);
    measure("本月", window, ActionViewQuery(avmByTime, atiThisMonth, Today), rounds);

    QSqlQuery query(dmeDatabase->ADOConnection1());
    // The index is dropped on the benchmark's own copy of the installation, and only the last
    // measurement runs without it.
    query.exec("DROP INDEX Action_1DoDate");
    measure("本月 (no DoDate index)", window, ActionViewQuery(avmByTime, atiThisMonth, Today),
            rounds);
    delete window;
    return 0;
}
