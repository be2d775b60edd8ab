// The contract list window's views 欠款合同 and 所有合同 over 100,000 generated
// contracts (two in five paid in full, the rest owing), each filled and shown on
// screen, next to the bare select of the same statement; each round runs both, and
// the medians of the rounds are printed. Run on demand: bench_contractlist [--rounds=N] [rows]

#include "BareSelect.h"
#include "BenchSupport.h"

#include "records/Contract.h"
#include "records/ContractQueries.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"

#include "platform/SqlTransaction.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

bool fillContracts(int rows)
{
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(QStringLiteral("DELETE FROM Contract")) ||
        !query.prepare(QStringLiteral(
            "INSERT INTO Contract(ID, Subject, Code, TotalMoney, SignDate, Type, PayMethod, "
            "Customer, Project, Payed, Remark, CreatedTime, UpdatedTime) "
            "VALUES(?, ?, ?, ?, ?, 1, 1, ?, -1, ?, ?, ?, ?)")))
        return false;
    for (int i = 1; i <= rows; ++i) {
        const qint64 cents = 100000 + (qint64(i) * 7919) % 9900000;
        const qint64 paid = i % 5 < 2 ? cents : cents * (i % 5) / 7;
        const QString moment = QStringLiteral("2026-%1-%2 10:00:00")
                                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        query.addBindValue(i);
        query.addBindValue(QStringLiteral("%1号设备购销合同").arg(i));
        query.addBindValue(QStringLiteral("HT-2026-%1").arg(i, 6, 10, QLatin1Char('0')));
        query.addBindValue(double(cents) / 100);
        query.addBindValue(moment);
        query.addBindValue(1 + i % 500);
        query.addBindValue(double(paid) / 100);
        query.addBindValue(QStringLiteral("分%1期付款，货到验收后付清").arg(1 + i % 4));
        query.addBindValue(moment);
        query.addBindValue(moment);
        if (!query.exec())
            return false;
    }
    return transaction.commit();
}

// The bare select: every row stepped and every column's text read where SQLite
// keeps it, nothing copied. The baseline of the fill.
void run(TfrmContract *window, const char *name, int mode, int rounds)
{
    const QString sql = MergeFilter(ContractViewQuery(mode, NoneID).sql, ContractDisplaySQL());
    static const TDataTypes formats{dtString, dtString, dtMoney, dtMoney,
                                    dtMoney,  dtDate,   dtString};
    QList<double> bare, fill, shown, ratio;
    int listed = 0;
    for (int i = 0; i < rounds; ++i) {
        bare << bareSelect(sql);
        QElapsedTimer timer;
        {
            TListView list;
            list.setColumns({"编号", "主题", "总金额", "已收款", "未收款", "签单日期", "描述"});
            timer.start();
            if (const Result filled = FillListViewFromSQL(sql, &list, formats, false); !filled)
                qFatal("%s", qPrintable(filled.error())); // the timings would mean nothing
            fill << timer.nsecsElapsed() / 1e6;
        }
        timer.restart();
        window->ShowView(mode);
        window->repaint(); // formatted rows and the status on screen
        shown << timer.nsecsElapsed() / 1e6;
        ratio << shown.last() / bare.last();
        listed = window->listView()->itemCount();
    }
    std::printf("%-8s %7d rows (medians of %d): bare select %6.1f ms | list fill alone %6.1f ms | "
                "window filled and shown %6.1f ms (min %6.1f) | shown / bare %4.2f (min %4.2f) | "
                "peak RSS %ld MiB\n",
                name, listed, rounds, median(bare), median(fill), median(shown), minimum(shown),
                median(ratio), minimum(ratio), peakMegabytes());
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
    const BenchArguments arguments(argc, argv);
    const int rounds = arguments.rounds(5);
    const int rows = arguments.count(0, 100000);
    if (!fillContracts(rows)) {
        std::printf("could not generate %d contracts\n", rows);
        return 1;
    }
    TfrmContract window;
    window.resize(1200, 700);
    window.show();
    QApplication::processEvents();
    run(&window, "欠款合同", cvmUnpaid, rounds);
    run(&window, "所有合同", cvmAll, rounds);
    return 0;
}
