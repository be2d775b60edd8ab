// The number-block window over every block the installation ships (about
// 320,000): filling the window's grid with all of them, and a search by seven
// digits, each next to the bare select of the same statement through the Qt
// driver (every value of every row read).
// Run on demand: bench_mobileblocks [rounds]

#include "BenchSupport.h"

#include "reference/InfoMobile.h"
#include "reference/LookupQueries.h"

#include "common/CommonHelpers.h"
#include "common/DataGrid.h"
#include "data/ResourceData.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>

namespace {

// Runs one BoundQuery on the mobile-telephone connection, binding its values in order, then steps
// every row and reads every column. It stores the row count through rows and returns the elapsed
// milliseconds. If exec fails, no row is stepped and the count is 0.
double bareSelect(const BoundQuery &statement, int *rows)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(DataModuleResourceData->ADOConnection_MobileTelephone.database());
    // Forward-only lets the driver drop each row once it has been stepped, instead of keeping rows
    // for scrolling back.
    query.setForwardOnly(true);
    query.prepare(statement.sql);
    for (const QVariant &value : statement.boundValues)
        query.addBindValue(value);
    query.exec();
    const int columns = query.record().count();
    int count = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            query.value(i);
        ++count;
    }
    *rows = count;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    drawOffscreenUnlessChosen();
    QApplication app(argc, argv);
    const int rounds = BenchArguments(argc, argv).count(0, 5);
    TestInstallation installation;
    const QString target = installation.path() + QStringLiteral("Database/MobileTelephone.mdb");
    // QFile::copy does not overwrite an existing file, so any earlier copy is removed first; the
    // permissions then make the copy writable by the owner whatever the source allowed.
    QFile::remove(target);
    if (!QFile::copy(QStringLiteral(TELMAR_REFERENCE_DATA_DIR "/MobileTelephone.mdb"), target)) {
        std::fprintf(stderr, "no generated MobileTelephone.mdb\n");
        return 1;
    }
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    TDataModuleResourceData module;
    module.DataModuleCreate();
    // Status texts are discarded, so writing them adds nothing to the timed work.
    SetStatusTextWriter([](const QString &) {});

    QList<double> bareAll, fill, bareSearch, search;
    int allRows = 0;
    int foundRows = 0;
    const BoundQuery searchStatement =
        LookupQueries::mobileBlocksMatching(QString(), QStringLiteral("1380009"));
    for (int round = 0; round < rounds; ++round) {
        // The bare selects run first in each round and also give the row counts that the window's
        // counts are checked against.
        bareAll.append(bareSelect(LookupQueries::mobileBlocks(), &allRows));
        bareSearch.append(bareSelect(searchStatement, &foundRows));

        QElapsedTimer timer;
        timer.start();
        TfrmInfoMobile *window = OpenLookupWindow(frmInfoMobile);
        window->resize(1000, 700);
        window->repaint();
        // The fill time covers opening the window and one repaint at 1000 by 700.
        fill.append(timer.nsecsElapsed() / 1e6);
        // A mismatch is only reported, and the round's timings are still kept.
        if (window->recordCount() != allRows)
            std::fprintf(stderr, "filled %d of %d rows\n", window->recordCount(), allRows);

        window->findChild<QLineEdit *>(QStringLiteral("LabeledEdit1"))
            ->setText(QStringLiteral("1380009"));
        timer.restart();
        // The search runs through the window's own edit and button handler and is timed together
        // with the repaint that shows its rows.
        window->BitBtn3Click();
        window->repaint();
        search.append(timer.nsecsElapsed() / 1e6);
        if (window->recordCount() != foundRows)
            std::fprintf(stderr, "found %d of %d rows\n", window->recordCount(), foundRows);
        delete window;
    }
    std::printf("blocks: %d\n", allRows);
    // Each line reports the fastest round on each side and the ratio of those two minima.
    std::printf("fill the window:  %8.1f ms   bare select: %8.1f ms   ratio %.2f\n", minimum(fill),
                minimum(bareAll), minimum(fill) / minimum(bareAll));
    std::printf("search 7 digits:  %8.1f ms   bare select: %8.1f ms   ratio %.2f  (%d rows)\n",
                minimum(search), minimum(bareSearch), minimum(search) / minimum(bareSearch),
                foundRows);
    return 0;
}
