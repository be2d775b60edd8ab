// Filling a 1 KB message with 8 placeholders for each of 10,000 customers through
// FillTemplate (Template.ini read afresh and one statement per customer, as the
// senders do), next to a loop that replaces the same placeholders with values
// already in memory. Each run does both; medians are printed.
// Run on demand: bench_filltemplate [runs]

#include "BenchSupport.h"

#include "comm/TemplateCommon.h"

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

constexpr int Customers = 10000;

bool fillCustomers()
{
    SqlTransaction transaction(dmeDatabase->ADOConnection1());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    const bool ok =
        query.exec(QStringLiteral("INSERT INTO City(ID, Name) VALUES(2, '杭州')")) &&
        query.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
            "INSERT INTO Customer(ID, Name, Type, Trade, Province, City, Telephone, Address, "
            "  PostalCode) "
            "SELECT i, '客户公司 ' || i, 1, 1, 1, 2, '0571-' || (8000000 + i), "
            "  '文三路 ' || i || ' 号', '310000' FROM n"));
    return ok && transaction.commit();
}

const QStringList Keys{QStringLiteral("客户名称"),           QStringLiteral("客户电话"),
                       QStringLiteral("客户地址"),           QStringLiteral("客户城市"),
                       QStringLiteral("客户邮编"),           QStringLiteral("客户类型"),
                       QStringLiteral("yyyy\"-\"mm\"-\"dd"), QStringLiteral("hh\":\"nn")};

// About 1 KB of UTF-8 with the 8 placeholders spread through it.
QString messageText()
{
    const QString filler =
        QStringLiteral("感谢贵公司一直以来对我们的支持与信任，我们将继续为您提供优质的服务。");
    QString text;
    for (const QString &key : Keys)
        text += filler + QStringLiteral("<%") + key + QStringLiteral("%>");
    while (text.toUtf8().size() < 1024)
        text += filler;
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 5;

    TestInstallation installation;
    if (!installation.isValid() || !installation.openDataModule() || !fillCustomers()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(LastDataError()));
        return 1;
    }
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0)));
    const QString text = messageText();

    // The values as FillTemplate finds them, read beforehand for the bare loop.
    QList<QStringList> values;
    values.reserve(Customers);
    for (int id = 1; id <= Customers; ++id) {
        values.append({GetCustomerName(id), QStringLiteral("0571-%1").arg(8000000 + id),
                       QStringLiteral("文三路 %1 号").arg(id), QStringLiteral("杭州"),
                       QStringLiteral("310000"), QStringLiteral(" "), QStringLiteral("2026-12-14"),
                       QStringLiteral("10:00")});
    }
    const auto bareFill = [&](int i) {
        QString filled = text;
        for (int k = 0; k < Keys.size(); ++k) {
            filled.replace(QStringLiteral("<%") + Keys.at(k) + QStringLiteral("%>"),
                           values.at(i).at(k), Qt::CaseInsensitive);
        }
        return filled;
    };
    // Both loops must give the same texts.
    for (const int id : {1, Customers}) {
        if (FillTemplate(rcCustomer, id, text) != bareFill(id - 1)) {
            std::fprintf(stderr, "fill check failed for customer %d\n", id);
            return 1;
        }
    }

    QList<double> fills, bares, ratios;
    qsizetype sink = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int id = 1; id <= Customers; ++id)
            sink += FillTemplate(rcCustomer, id, text).size();
        const double fill = timer.nsecsElapsed() / 1e6;

        timer.restart();
        for (int i = 0; i < Customers; ++i)
            sink += bareFill(i).size();
        const double bare = timer.nsecsElapsed() / 1e6;
        fills << fill;
        bares << bare;
        ratios << fill / bare;
    }
    std::printf("text %lld bytes, %lld placeholders, %d customers, %d runs (sink %lld)\n",
                static_cast<long long>(text.toUtf8().size()), static_cast<long long>(Keys.size()),
                Customers, runs, static_cast<long long>(sink));
    std::printf("FillTemplate   median %8.1f ms (%.1f us per customer)\n", median(fills),
                median(fills) * 1000 / Customers);
    std::printf("bare replace   median %8.1f ms\n", median(bares));
    std::printf("ratio          median %8.2f\n", median(ratios));
    return 0;
}
