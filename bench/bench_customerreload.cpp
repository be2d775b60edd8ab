// The customer editor's reload, run at every activation, for a customer with
// 5,000 open activities and 300 rows on each other page, next to the bare selects
// of the same rows through the Qt driver (every value read).
// Run on demand: bench_customerreload [rounds]

#include "BenchSupport.h"

#include "records/CustomerProperty.h"
#include "records/RelatedRecordQueries.h"

#include "data/DataModule.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

namespace {

// Runs one statement on the main connection. On failure it only prints the statement to stderr and
// carries on, so a failed insert during setup shows up there while the timings still run.
void exec(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql))
        std::fprintf(stderr, "%s\n", qPrintable(sql));
}

// Each page's rows as the editor reads them: its ID statement, then the row
// statement of each ID (or the one statement of the relation page).
double bareSelects()
{
    QElapsedTimer timer;
    timer.start();
    // Customer 1 is the customer the setup below fills with activities and pages.
    const TRelatedOwner owner{TRecordKind::Customer, 1};
    for (const TRelatedPage page :
         {TRelatedPage::ActionPlan, TRelatedPage::ActionHistory, TRelatedPage::CorrMan,
          TRelatedPage::Project, TRelatedPage::Contract, TRelatedPage::Relation,
          TRelatedPage::Attachment}) {
        QSqlQuery query(dmeDatabase->ADOConnection1());
        query.setForwardOnly(true);
        const BoundQuery rows = RelatedPageRows(page, owner);
        // If RelatedPageRows gives a non-empty statement, that one statement is run as the page's
        // whole read. Otherwise the page's ID statement runs first, and then the row statement for
        // each ID found.
        const BoundQuery ids = rows.isEmpty() ? RelatedPageIDQuery(page, owner) : rows;
        query.prepare(ids.sql);
        for (const QVariant &value : ids.boundValues)
            query.addBindValue(value);
        query.exec();
        QList<int> found;
        // Only the first column is read, as the ID that the row statement is bound to.
        while (query.next())
            found.append(query.value(0).toInt());
        // A page read in one statement needs no per-ID step.
        if (!rows.isEmpty())
            continue;
        QSqlQuery row(dmeDatabase->ADOConnection1());
        row.setForwardOnly(true);
        // The row statement is prepared once per page and rebound through :ID for each ID.
        row.prepare(RelatedPageRowSQL(page));
        for (const int id : found) {
            row.bindValue(QStringLiteral(":ID"), id);
            row.exec();
            const int columns = row.record().count();
            while (row.next()) {
                for (int i = 0; i < columns; ++i)
                    row.value(i);
            }
        }
    }
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenUnlessChosen();
    QApplication app(argc, argv);
    const int rounds = BenchArguments(argc, argv).count(0, 5);
    TestInstallation installation;
    if (!openInstallation(installation))
        return 1;
    // The inserts run in one transaction, so they commit once instead of once per row.
    exec("BEGIN");
    exec("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司')");
    // Customers 2 to 301 are the other ends of the 300 relations inserted below, where i + 1 runs
    // from 2 to 301.
    for (int i = 2; i <= 301; ++i)
        exec(QString("INSERT INTO Customer(ID, Name) VALUES(%1, '客户%1')").arg(i));
    // Customer 1 gets 5,000 open activities (Finished 0). Their contacts cycle through 1 to 300 by
    // i % 300 + 1, so i = 300 gives contact 1.
    for (int i = 1; i <= 5000; ++i)
        exec(QString("INSERT INTO Action_1(ID, Subject, Customer, CorrMan, Finished, RedoMode, "
                     "DoDate, DoTime) VALUES(%1, '活动%1', 1, %2, 0, 0, '2004-05-10 00:00:00', "
                     "'2004-05-10 09:00:00')")
                 .arg(i)
                 .arg(i % 300 + 1));
    for (int i = 1; i <= 300; ++i) {
        // Finished activities take IDs 5001 to 5300, so they stay clear of the open ones' IDs.
        exec(QString("INSERT INTO Action_1(ID, Subject, Customer, Finished, RedoMode) "
                     "VALUES(%1, '完成%1', 1, 1, 0)")
                 .arg(5000 + i));
        exec(QString("INSERT INTO CorrMan(ID, Name, Customer) VALUES(%1, '联系人%1', 1)").arg(i));
        exec(QString("INSERT INTO Project(ID, Subject, Customer) VALUES(%1, '项目%1', 1)").arg(i));
        exec(QString("INSERT INTO Contract(ID, Subject, Customer, TotalMoney, Payed) VALUES(%1, "
                     "'合同%1', 1, 100, 50)")
                 .arg(i));
        exec(QString("INSERT INTO CustomerRelation(ID1, ID2, Relation, Remark) VALUES(1, %1, 1, "
                     "' ')")
                 .arg(i + 1));
        exec(QString("INSERT INTO Attachment(ID, Related, RelatedID, Type, Subject, Size_1) "
                     "VALUES(%1, 1, 1, 1, '资料%1', '10')")
                 .arg(i));
    }
    exec("COMMIT");

    // One editor is made and reused, so each round times LoadCustomer reloading the same customer
    // in an already built window.
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    editor->resize(1000, 700);
    QList<double> reloads, bare;
    for (int round = 0; round < rounds; ++round) {
        bare.append(bareSelects());
        QElapsedTimer timer;
        timer.start();
        editor->LoadCustomer(1);
        reloads.append(timer.nsecsElapsed() / 1e6);
    }
    // The minimum of the rounds is taken here, not the median, and the ratio divides one minimum
    // by the other.
    const double reload = minimum(reloads);
    const double selects = minimum(bare);
    std::printf("ReloadCustomer: %8.1f ms   bare selects: %8.1f ms   ratio %.2f\n", reload, selects,
                reload / selects);
    delete editor;
    return 0;
}
