// Filling a 1 KB message with 8 placeholders for each of 10,000 customers through
// FillTemplate, the senders' own call for every message (Template.ini as
// installed, an edit counting from the next message), next to the bare work: the
// columns of the placeholders the text holds read for each customer by one
// statement prepared once through SQLite's C API, then those placeholders
// replaced in the order of their definitions on the running text. Each run does
// both. Target: FillTemplate within 2.5x of the bare work.
// Run on demand: bench_filltemplate [runs]

#include "BenchSupport.h"

#include "comm/TemplateCommon.h"

#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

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

// The bare work: the columns of the placeholders the text holds, read for each
// customer by one statement prepared once, then those placeholders replaced in
// the order of their definitions on the running text.
class BareFill
{
public:
    explicit BareFill(const QString &text)
        : m_text(text)
    {
        IniFile ini;
        ini.load(ProgramFolder::file(QStringLiteral("Template.ini")));
        const QDateTime now = Clock::now();
        QStringList columns;
        for (const IniFile::Entry &entry : ini.entries(QStringLiteral("Definition"))) {
            const bool customer = entry.first.startsWith(QStringLiteral("客户"));
            const bool dateTime = !customer && !entry.first.startsWith(QStringLiteral("联系"));
            const QString name = dateTime ? QuoteDateFormatLiterals(entry.first) : entry.first;
            const QString placeholder = QStringLiteral("<%") + name + QStringLiteral("%>");
            if (!(customer || dateTime) || !text.contains(placeholder, Qt::CaseInsensitive))
                continue;
            m_placeholders << placeholder;
            m_columns << (customer ? int(columns.size()) : -1);
            m_dates << (customer ? QString() : DateTimeText::formatDateTime(name, now));
            if (customer)
                columns << entry.second;
        }
        const QByteArray sql =
            (QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
             QStringLiteral(" FROM Customer LEFT JOIN CustomerType ON Customer.Type = "
                            "CustomerType.ID LEFT JOIN Trade ON Customer.Trade = Trade.ID "
                            "LEFT JOIN Province ON Customer.Province = Province.ID "
                            "LEFT JOIN City ON Customer.City = City.ID WHERE Customer.ID = ?"))
                .toUtf8();
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(SqliteDirect::handle(dmeDatabase->ADOConnection1()), sql.constData(),
                               int(sql.size()), &statement, nullptr) == SQLITE_OK)
            m_statement.reset(statement);
        else
            sqlite3_finalize(statement);
    }
    bool isValid() const { return bool(m_statement); }

    QString fill(int id)
    {
        sqlite3_stmt *statement = m_statement.get();
        sqlite3_bind_int(statement, 1, id);
        QStringList values;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            values.reserve(sqlite3_column_count(statement));
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const QString value = QString::fromUtf8(reinterpret_cast<const char *>(
                                                            sqlite3_column_text(statement, i)),
                                                        sqlite3_column_bytes(statement, i))
                                          .trimmed();
                values << (value.isEmpty() ? QStringLiteral(" ") : value);
            }
        }
        sqlite3_reset(statement);
        QString filled = m_text;
        for (qsizetype k = 0; k < m_placeholders.size(); ++k) {
            const int column = m_columns.at(k);
            filled.replace(m_placeholders.at(k), column < 0 ? m_dates.at(k) : values.at(column),
                           Qt::CaseInsensitive);
        }
        return filled;
    }

    qsizetype placeholderCount() const { return m_placeholders.size(); }

private:
    QString m_text;
    QStringList m_placeholders;
    QList<int> m_columns; // of each placeholder's value, -1 for a date/time
    QStringList m_dates;  // the date/time placeholders' texts at the fixed clock
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> m_statement{nullptr,
                                                                           sqlite3_finalize};
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = BenchArguments(argc, argv).count(0, 5);

    TestInstallation installation;
    if (!openInstallation(installation) || !fillCustomers()) {
        std::fprintf(stderr, "setup failed: %s\n", qPrintable(LastDataError()));
        return 1;
    }
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0)));
    const QString text = messageText();
    BareFill bare(text);
    if (!bare.isValid()) {
        std::fprintf(stderr, "bare statement refused\n");
        return 1;
    }
    // Both must give the same texts.
    for (const int id : {1, Customers / 2, Customers}) {
        if (FillTemplate(rcCustomer, id, text) != bare.fill(id)) {
            std::fprintf(stderr, "fill check failed for customer %d\n", id);
            return 1;
        }
    }

    QList<double> fills, bares;
    qsizetype sink = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int id = 1; id <= Customers; ++id)
            sink += FillTemplate(rcCustomer, id, text).size();
        fills << timer.nsecsElapsed() / 1e6;

        timer.restart();
        for (int id = 1; id <= Customers; ++id)
            sink += bare.fill(id).size();
        bares << timer.nsecsElapsed() / 1e6;
    }
    std::printf("text %lld bytes, %lld placeholders, %d customers (sink %lld)\n",
                static_cast<long long>(text.toUtf8().size()),
                static_cast<long long>(bare.placeholderCount()), Customers,
                static_cast<long long>(sink));
    printTimings("bare: C-API select of the text's columns, replace in definition order", bares);
    printTimings("FillTemplate", fills);
    printRatio(fills, bares);
    return 0;
}
