// Filling the customer list (its display query with every customer) into the
// list view with 10,000 and 100,000 generated customers, then sorting it by a
// Chinese column, next to the bare select of the same rows; each round runs both,
// and the medians of the rounds are printed. Peak memory is the process's maximum
// resident set. Run on demand: bench_listviews [--rounds=N] [rows...]

#include "BareSelect.h"
#include "BenchSupport.h"

#include "common/ListHelpers.h"
#include "common/MainCommands.h"

#include "platform/SqlTransaction.h"
#include "records/Customer.h"
#include "records/CustomerQueries.h"

#include "support/TestInstallation.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

const TDataTypes CustomerFormats = {dtString, dtString, dtString, dtString,   dtString,  dtString,
                                    dtString, dtString, dtString, dtDateTime, dtDateTime};

// Names of two to four level-1 and level-2 characters picked by the row number,
// so that the sort has real pinyin work to do.
bool fillCustomers(int rows)
{
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    const QString characters = QStringLiteral(
        "北京上海天津重庆广州深圳杭州南京武汉成都西安长沙沈阳大连青岛厦门苏州无锡宁波合肥"
        "福州济南郑州昆明贵阳南宁海口兰州银川西宁拉萨乌鲁木齐呼和浩特石家庄太原哈尔滨长春"
        "科技贸易实业电子机械化工纺织建筑工程咨询服务发展集团股份有限公司");
    if (!query.exec(QStringLiteral("DELETE FROM Customer")) ||
        !query.exec(QStringLiteral(
            "INSERT OR IGNORE INTO Trade(ID, Name) VALUES(2, '制造'), (3, '贸易')")) ||
        !query.exec(QStringLiteral(
            "INSERT OR IGNORE INTO Area(ID, Name) VALUES(2, '华北'), (3, '华东')")) ||
        !query.prepare(QStringLiteral(
            "INSERT INTO Customer(ID, Name, Type, Trade, Area, Status, Telephone, Fax, WebURL, "
            "Address, CreatedTime, UpdatedTime) VALUES(?, ?, 1, ?, ?, '有效', ?, ?, ?, ?, ?, ?)")))
        return false;
    for (int i = 1; i <= rows; ++i) {
        QString name;
        unsigned seed = unsigned(i) * 2654435761u;
        for (int c = 0, n = 2 + int(seed % 3); c < n; ++c) {
            seed = seed * 1103515245u + 12345u;
            name.append(characters.at(int((seed >> 8) % unsigned(characters.size()))));
        }
        name += QStringLiteral("有限公司");
        const QString moment = QStringLiteral("2004-%1-%2 %3:%4:00")
                                   .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                   .arg(i % 24, 2, 10, QLatin1Char('0'))
                                   .arg(i % 60, 2, 10, QLatin1Char('0'));
        query.addBindValue(i);
        query.addBindValue(name);
        query.addBindValue(1 + i % 3);
        query.addBindValue(1 + (i / 3) % 3);
        query.addBindValue(QStringLiteral("010-%1").arg(60000000 + i));
        query.addBindValue(QStringLiteral("010-%1").arg(70000000 + i));
        query.addBindValue(QStringLiteral("www.example%1.cn").arg(i));
        query.addBindValue(QStringLiteral("北京市海淀区中关村大街%1号").arg(i));
        query.addBindValue(moment);
        query.addBindValue(moment);
        if (!query.exec())
            return false;
    }
    return transaction.commit();
}

// The bare select: every row stepped and every column's text read where SQLite
// keeps it, nothing copied. The baseline of the fill.
struct Round
{
    double bare = 0;
    double fill = 0;
    double shown = 0;
    double sortName = 0;
    double sortAddress = 0;
    int listed = 0;
};

// One bare select, then the fill into a new list shown on screen and two sorts.
Round runRound(const QString &sql)
{
    Round round;
    qint64 bytes = 0;
    round.bare = bareSelect(sql, &bytes);

    TListView list;
    list.setColumns({"名称", "行业", "类型", "状态", "区域", "电话", "传真", "网址", "地址",
                     "创建时间", "最后修改时间"});
    list.resize(1200, 700);
    list.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    if (const Result filled = FillListViewFromSQL(sql, &list, CustomerFormats, false); !filled)
        qFatal("%s", qPrintable(filled.error())); // the timings would mean nothing
    round.fill = timer.nsecsElapsed() / 1e6;
    list.repaint(); // formatted rows on screen
    round.shown = timer.nsecsElapsed() / 1e6;

    ListSortDirection = 1;
    timer.restart();
    ListColumnClick(&list, 0); // the name column, Chinese: descending first
    list.AlphaSort();
    list.repaint();
    round.sortName = timer.nsecsElapsed() / 1e6;
    timer.restart();
    ListColumnClick(&list, 8); // the address column
    list.AlphaSort();
    list.repaint();
    round.sortAddress = timer.nsecsElapsed() / 1e6;
    round.listed = list.itemCount();
    return round;
}

// Notes the first paint of the customer list's rows.
class ListPaintSpy : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->parent() &&
            watched->parent()->objectName() == QLatin1String("lvwCustomer"))
            painted = true;
        return false;
    }
};

// The command as the main window runs it, up to the end of the event loop's pass
// that painted the rows; the list window is closed again afterwards.
double commandToPaintedList()
{
    constexpr int AllCustomersTab = 4;
    ListPaintSpy spy;
    qApp->installEventFilter(&spy);
    QElapsedTimer timer;
    timer.start();
    MainCommands::run(Commands::CustomerList, AllCustomersTab);
    while (!spy.painted)
        QApplication::processEvents();
    const double elapsed = timer.nsecsElapsed() / 1e6;
    qApp->removeEventFilter(&spy);
    if (frmCustomer)
        delete frmCustomer->parentWidget();
    QApplication::processEvents();
    return elapsed;
}

void run(int rows, int rounds)
{
    if (!fillCustomers(rows)) {
        std::printf("could not generate %d customers\n", rows);
        return;
    }
    const QString sql = CustomerDisplaySQL();
    QList<double> bare, fill, shown, ratio, sortName, sortAddress, command, commandBare,
        commandRatio;
    int listed = 0;
    for (int i = 0; i < rounds; ++i) {
        commandBare << bareSelect(sql);
        command << commandToPaintedList();
        commandRatio << command.last() / commandBare.last();
        const Round round = runRound(sql);
        bare << round.bare;
        fill << round.fill;
        shown << round.shown;
        ratio << round.shown / round.bare;
        sortName << round.sortName;
        sortAddress << round.sortAddress;
        listed = round.listed;
    }
    std::printf("%7d rows (medians of %d): bare select %6.1f ms | fill %6.1f ms, shown %6.1f ms "
                "| shown / bare %4.2f | sort by name %6.1f ms, by address %6.1f ms | %d listed, "
                "peak RSS %ld MiB\n",
                rows, rounds, median(bare), median(fill), median(shown), median(ratio),
                median(sortName), median(sortAddress), listed, peakMegabytes());
    std::printf("%7d rows (medians of %d): bare select %6.1f ms | 客户 → 所有客户 to the painted "
                "list %6.1f ms (min %6.1f) | painted / bare %4.2f (min %4.2f)\n",
                rows, rounds, median(commandBare), median(command), minimum(command),
                median(commandRatio), minimum(commandRatio));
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
    // The main window of the command: an MDI area that the list window joins.
    QMainWindow main;
    main.setCentralWidget(new QMdiArea);
    main.resize(1200, 800);
    main.show();
    RegisterCustomerCommands();
    QApplication::processEvents();
    std::printf("peak RSS before: %ld MiB\n", peakMegabytes());
    const BenchArguments arguments(argc, argv);
    const int rounds = arguments.rounds(5);
    QList<int> sizes = arguments.numbers();
    if (sizes.isEmpty())
        sizes = {10000, 100000};
    for (int rows : sizes)
        run(rows, rounds);
    return 0;
}
