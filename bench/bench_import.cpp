// The import of 100,000 GBK customer lines in the export's form (17 quoted fields;
// 50 types, trades and areas; 30 provinces with 100 cities) into an empty
// database, next to the bare work in another empty one: the same file read and
// decoded, its lines and fields split, and prepared inserts of the rows in one
// transaction (lookup rows made first, their IDs known). Each run does both.
// Target: the import within 3x of the bare work.
// Run on demand: bench_import [runs] [lines]

#include "BenchSupport.h"

#include "exchange/ImportRunner.h"

#include "data/DataModule.h"

#include "platform/GbkText.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QStringList Captions{"名称", "助记码",   "类型",     "行业", "区域", "描述",
                           "状态", "电话",     "传真",     "网址", "省份", "城市",
                           "地址", "邮政编码", "开户银行", "帐号", "税号"};

QStringList customer(int i)
{
    return {QStringLiteral("客户%1有限公司").arg(i),
            QStringLiteral("KH%1").arg(i),
            QStringLiteral("类型%1").arg(i % 50),
            QStringLiteral("行业%1").arg(i % 50),
            QStringLiteral("区域%1").arg(i % 50),
            QStringLiteral("第%1位客户，合作多年").arg(i),
            QStringLiteral("有效"),
            QStringLiteral("010-6%1").arg(i, 7, 10, QLatin1Char('0')),
            QStringLiteral("010-8%1").arg(i, 7, 10, QLatin1Char('0')),
            QStringLiteral("http://www.k%1.com.cn").arg(i),
            QStringLiteral("省份%1").arg(i % 100 % 30),
            QStringLiteral("城市%1").arg(i % 100),
            QStringLiteral("中关村大街%1号").arg(i),
            QStringLiteral("1000%1").arg(i % 100, 2, 10, QLatin1Char('0')),
            QStringLiteral("工商银行第%1支行").arg(i % 300),
            QStringLiteral("6222%1").arg(i, 12, 10, QLatin1Char('0')),
            QStringLiteral("TAX%1").arg(i, 10, 10, QLatin1Char('0'))};
}

bool exec(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(query.lastError().text()));
    return false;
}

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
    run.targets = Captions;
    // The time of every tenth of the lines, to see whether a line costs more as the table grows.
    QList<qint64> tenths;
    const TImportRunResult result =
        RunImport(ikCustomer, run, file, options, Captions.size(), [&](int position) {
            if (position % qMax(lines / 10, 1) == 0)
                tenths.append(timer.elapsed());
        });
    const double ms = timer.nsecsElapsed() / 1e6;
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

// The lines of the file as the bare work reads them: decoded, split at CR LF and
// TAB, each field's quotes taken off.
QList<QStringList> readRows(const QString &path)
{
    QString text;
    GbkText::readFile(path, &text);
    QList<QStringList> rows;
    const QList<QStringView> lines = QStringView(text).split(QStringLiteral("\r\n"));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        QStringList row;
        for (const QStringView field : lines.at(i).split(u'\t'))
            row.append(field.mid(1, field.size() - 2).toString());
        rows.append(row);
    }
    return rows;
}

double bareWork(const QString &path, int lines)
{
    TestInstallation installation;
    installation.openDataModule();
    QHash<QString, int> ids; // "table:name"
    exec(QStringLiteral("BEGIN"));
    int nextID = 100;
    auto lookup = [&](const QString &table, const QString &name) {
        int &id = ids[table + u':' + name];
        if (id == 0) {
            id = ++nextID;
            exec(QStringLiteral("INSERT INTO %1(ID, Name) VALUES(%2, '%3')")
                     .arg(table)
                     .arg(id)
                     .arg(name));
        }
        return id;
    };
    for (int i = 1; i <= lines; ++i) {
        const QStringList row = customer(i);
        lookup(QStringLiteral("CustomerType"), row.at(2));
        lookup(QStringLiteral("Trade"), row.at(3));
        lookup(QStringLiteral("Area"), row.at(4));
        lookup(QStringLiteral("Province"), row.at(10));
        lookup(QStringLiteral("City"), row.at(11));
    }
    exec(QStringLiteral("COMMIT"));

    QElapsedTimer timer;
    timer.start();
    const QList<QStringList> rows = readRows(path);
    exec(QStringLiteral("BEGIN"));
    QSqlQuery insert(dmeDatabase->ADOConnection1());
    insert.prepare(QStringLiteral(
        "INSERT INTO Customer(ID, Name, Abbreviation, Type, Trade, Area, Remark, Status, "
        "Telephone, Fax, WebURL, Province, City, Address, PostalCode, Bank, Account, Taxation, "
        "CreatedTime, UpdatedTime) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?)"));
    int id = 0;
    const QString now = QStringLiteral("2026-12-14 10:00:00");
    for (const QStringList &row : rows) {
        insert.addBindValue(++id);
        insert.addBindValue(row.at(0));
        insert.addBindValue(row.at(1));
        insert.addBindValue(ids.value(QStringLiteral("CustomerType:") + row.at(2)));
        insert.addBindValue(ids.value(QStringLiteral("Trade:") + row.at(3)));
        insert.addBindValue(ids.value(QStringLiteral("Area:") + row.at(4)));
        for (int field : {5, 6, 7, 8, 9})
            insert.addBindValue(row.at(field));
        insert.addBindValue(ids.value(QStringLiteral("Province:") + row.at(10)));
        insert.addBindValue(ids.value(QStringLiteral("City:") + row.at(11)));
        for (int field : {12, 13, 14, 15, 16})
            insert.addBindValue(row.at(field));
        insert.addBindValue(now);
        insert.addBindValue(now);
        if (!insert.exec())
            std::fprintf(stderr, "%s\n", qPrintable(insert.lastError().text()));
    }
    exec(QStringLiteral("COMMIT"));
    const double ms = timer.nsecsElapsed() / 1e6;
    if (id != lines)
        std::fprintf(stderr, "bare work: %d rows of %d\n", id, lines);
    return ms;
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
    QString text = Captions.join(u'\t') + QStringLiteral("\r\n");
    for (int i = 1; i <= lines; ++i)
        text += u'"' + customer(i).join(QStringLiteral("\"\t\"")) + QStringLiteral("\"\r\n");
    GbkText::writeFile(path, text);

    QList<double> imports, bares;
    for (int run = 0; run < runs; ++run) {
        bares << bareWork(path, lines);
        imports << importFile(path, lines);
    }
    std::printf("%d lines, %lld bytes\n", lines, static_cast<long long>(QFile(path).size()));
    printTimings("bare: read, decode, split, insert", bares);
    printTimings("import run", imports);
    printRatio(imports, bares);
    return 0;
}
