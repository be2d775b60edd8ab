// The import of 100,000 GBK customer lines in the export's form (17 quoted fields;
// 50 types, trades and areas; 30 provinces with 100 cities) into an empty
// database, next to the bare work in another empty one: the same file read,
// converted by iconv and split, the lookups resolved as the rows come, and the
// rows inserted through SQLite's C API (sqlite3_bind_text) in one transaction.
// Each run does both. Target: the import within 3x of the bare work.
// Run on demand: bench_import [runs] [lines]

#include "BenchSupport.h"
#include "Iconv.h"
#include "ImportLines.h"

#include "exchange/ImportRunner.h"

#include "data/DataModule.h"

#include "platform/SqliteDirect.h"
#include "platform/WriteTurns.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace {

double importFile(const QString &path, int lines)
{
    TestInstallation installation;
    installation.openDataModule();
    QElapsedTimer timer;
    timer.start();
    TImportFile file;
    if (!file.open(path))
        return -1;
    const TImportOptions options{idTab, QChar(), u'"', true};
    TImportRun run;
    run.targets = ImportCaptions();
    // The turns the run leaves to other writers: what they cost it when nobody takes them.
    int turns = 0;
    QElapsedTimer paused;
    qint64 pausedNs = 0;
    WriteTurns::setTiming([&timer] { return timer.elapsed(); },
                          [&](int milliseconds) {
                              ++turns;
                              paused.start();
                              QThread::msleep(milliseconds);
                              pausedNs += paused.nsecsElapsed();
                          });
    // The time of every tenth of the lines, to see whether a line costs more as the table grows.
    QList<qint64> tenths;
    const TImportRunResult result =
        RunImport(ikCustomer, run, file, options, run.targets.size(), [&](int position) {
            if (position % qMax(lines / 10, 1) == 0)
                tenths.append(timer.elapsed());
        });
    const double ms = timer.nsecsElapsed() / 1e6;
    WriteTurns::setTiming({}, {});
    std::printf("turns left to other writers: %d, %.1f ms\n", turns, pausedNs / 1e6);
    QSqlQuery count(dmeDatabase->ADOConnection1());
    count.exec(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT Type), COUNT(DISTINCT City) "
                              "FROM Customer"));
    count.next();
    if (!result.ok || count.value(0).toInt() != lines)
        std::fprintf(stderr, "import: %s, %d rows\n", qPrintable(result.reason),
                     count.value(0).toInt());
    QStringList steps;
    for (qsizetype i = 0; i < tenths.size(); ++i)
        steps.append(QString::number(tenths.at(i) - (i ? tenths.at(i - 1) : 0)));
    std::printf("ms per tenth: %s\n", qPrintable(steps.join(u' ')));
    std::printf("imported %d customers, %d types, %d cities\n", count.value(0).toInt(),
                count.value(1).toInt(), count.value(2).toInt());
    return ms;
}

// The lookup rows a bare run makes as their names come, by name: a prepared
// insert through the C API, the IDs counted from the table's largest.
class BareLookups
{
public:
    BareLookups(sqlite3 *db, const char *table)
    {
        const std::string insert = std::string("INSERT INTO ") + table + "(ID, Name) VALUES(?, ?)";
        sqlite3_prepare_v2(db, insert.c_str(), -1, &m_insert, nullptr);
        const std::string largest = std::string("SELECT MAX(ID) FROM ") + table;
        sqlite3_stmt *select = nullptr;
        sqlite3_prepare_v2(db, largest.c_str(), -1, &select, nullptr);
        if (sqlite3_step(select) == SQLITE_ROW)
            m_largest = sqlite3_column_int(select, 0);
        sqlite3_finalize(select);
    }
    ~BareLookups() { sqlite3_finalize(m_insert); }
    BareLookups(const BareLookups &) = delete;
    BareLookups &operator=(const BareLookups &) = delete;

    int id(std::string_view name)
    {
        const auto found = m_ids.find(name);
        if (found != m_ids.end())
            return found->second;
        const int id = ++m_largest;
        sqlite3_bind_int(m_insert, 1, id);
        sqlite3_bind_text(m_insert, 2, name.data(), int(name.size()), SQLITE_STATIC);
        if (sqlite3_step(m_insert) != SQLITE_DONE)
            std::fprintf(stderr, "lookup: %s\n", sqlite3_errmsg(sqlite3_db_handle(m_insert)));
        sqlite3_reset(m_insert);
        m_ids.emplace(std::string(name), id);
        return id;
    }

private:
    sqlite3_stmt *m_insert = nullptr;
    int m_largest = 0;
    std::map<std::string, int, std::less<>> m_ids;
};

// The bare work: the file read, converted from GBK by iconv, split at CR LF and
// TAB with each field's quotes taken off, the lookups resolved as the rows come
// (a city under its province), every row inserted by sqlite3_bind_text into one
// prepared insert, all in one transaction, each row stamped with the time.
double bareWork(const QString &path, int lines)
{
    TestInstallation installation;
    installation.openDataModule();
    sqlite3 *db = SqliteDirect::handle(dmeDatabase->ADOConnection1());
    QElapsedTimer timer;
    timer.start();
    std::string bytes;
    if (std::FILE *in = std::fopen(QFile::encodeName(path).constData(), "rb")) {
        char buffer[1 << 16];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, read);
        std::fclose(in);
    }
    std::string text;
    if (!Iconv("UTF-8", "GBK").convert(bytes, &text))
        std::fprintf(stderr, "bare work: the file is not GBK\n");

    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    {
        BareLookups types(db, "CustomerType"), trades(db, "Trade"), areas(db, "Area"),
            provinces(db, "Province"), cities(db, "City");
        sqlite3_stmt *link = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO ProvinceCity(Parent, Child) VALUES(?, ?)", -1, &link,
                           nullptr);
        std::map<std::pair<int, int>, bool> linked;
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO Customer(ID, CreatedTime, UpdatedTime, Name, Abbreviation, Type, Trade, "
            "Area, Remark, Status, Telephone, Fax, WebURL, Province, City, Address, PostalCode, "
            "Bank, Account, Taxation) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
            "?, ?)",
            -1, &insert, nullptr);
        int id = 0;
        std::time_t stamped = 0;
        char now[32] = {};
        std::string_view rest(text);
        rest.remove_prefix(std::min(rest.size(), rest.find("\r\n") + 2)); // the header
        std::string_view fields[17];
        while (!rest.empty()) {
            const size_t end = rest.find("\r\n");
            std::string_view line = rest.substr(0, end);
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 2);
            int count = 0;
            while (count < 17 && !line.empty()) {
                const size_t tab = line.find('\t');
                const std::string_view field = line.substr(0, tab);
                fields[count++] = field.substr(1, field.size() - 2);
                line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
            }
            if (count < 17)
                continue;
            if (const std::time_t t = std::time(nullptr); t != stamped) {
                stamped = t;
                std::tm local;
                std::strftime(now, sizeof now, "%Y-%m-%d %H:%M:%S", localtime_r(&t, &local));
            }
            const int province = provinces.id(fields[10]);
            const int city = cities.id(fields[11]);
            if (!linked[{province, city}]) {
                linked[{province, city}] = true;
                sqlite3_bind_int(link, 1, province);
                sqlite3_bind_int(link, 2, city);
                sqlite3_step(link);
                sqlite3_reset(link);
            }
            sqlite3_bind_int(insert, 1, ++id);
            sqlite3_bind_text(insert, 2, now, -1, SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, now, -1, SQLITE_STATIC);
            const auto bindText = [insert](int parameter, std::string_view value) {
                sqlite3_bind_text(insert, parameter, value.data(), int(value.size()),
                                  SQLITE_STATIC);
            };
            bindText(4, fields[0]);
            bindText(5, fields[1]);
            sqlite3_bind_int(insert, 6, types.id(fields[2]));
            sqlite3_bind_int(insert, 7, trades.id(fields[3]));
            sqlite3_bind_int(insert, 8, areas.id(fields[4]));
            for (int field = 5; field <= 9; ++field)
                bindText(field + 4, fields[field]);
            sqlite3_bind_int(insert, 14, province);
            sqlite3_bind_int(insert, 15, city);
            for (int field = 12; field <= 16; ++field)
                bindText(field + 4, fields[field]);
            if (sqlite3_step(insert) != SQLITE_DONE)
                std::fprintf(stderr, "bare work: %s\n", sqlite3_errmsg(db));
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(link);
        if (id != lines)
            std::fprintf(stderr, "bare work: %d rows of %d\n", id, lines);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const BenchArguments arguments(argc, argv);
    const int runs = arguments.count(0, 3);
    const int lines = arguments.count(1, 100000);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("customers.txt"));
    if (!WriteImportFile(path, lines))
        return 1;

    QList<double> imports, bares;
    for (int run = 0; run < runs; ++run) {
        bares << bareWork(path, lines);
        imports << importFile(path, lines);
    }
    std::printf("%d lines, %lld bytes\n", lines, static_cast<long long>(QFile(path).size()));
    printTimings("bare: read, iconv, split, C inserts", bares);
    printTimings("import run", imports);
    printRatio(imports, bares);
    return 0;
}
