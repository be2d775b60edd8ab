// Export of 100,000 generated customers (bench/CustomerRows) with all 17 fields
// through the export run, all IDs chosen in key order, next to the bare work in
// the same run: the same joined rows selected through SQLite's C API, quoted,
// converted by iconv and written by fwrite into a file that must be the export's
// byte for byte. Target: the export within 2x of the bare work.
// Run on demand: bench_export [runs]

#include "BenchSupport.h"

#include "CustomerRows.h"
#include "Iconv.h"

#include "exchange/ExportFields.h"
#include "exchange/ExportRun.h"

#include "data/DataModule.h"
#include "platform/SqliteDirect.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace {

constexpr int Customers = 100000;

QList<int> allFields()
{
    QList<int> fields;
    for (int i = 0; i < ExportFields(TRecordKind::Customer).size(); ++i)
        fields.append(i);
    return fields;
}

// The bare work: one select over every customer stepped through SQLite's C API,
// each value trimmed (the generated values hold only ASCII blanks), quoted with
// an inner quote doubled, the lines converted to GBK by iconv and written by fwrite.
double bareExport(const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3 *db = SqliteDirect::handle(dmeDatabase->ADOConnection1());
    const QByteArray sql = ExportSelect(TRecordKind::Customer, allFields()).toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        return -1;
    std::FILE *out = std::fopen(QFile::encodeName(fileName).constData(), "wb");
    if (!out) {
        sqlite3_finalize(statement);
        return -1;
    }
    Iconv toGbk("GBK", "UTF-8");
    std::string text = ExportHeader(TRecordKind::Customer, allFields()).toStdString() + "\r\n";
    std::string gbk;
    const auto write = [&] {
        gbk.clear();
        toGbk.convert(text, &gbk);
        std::fwrite(gbk.data(), 1, gbk.size(), out);
        text.clear();
    };
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i) {
            const char *value = reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
            std::string_view field(value ? value : "", size_t(sqlite3_column_bytes(statement, i)));
            while (!field.empty() && blank(field.front()))
                field.remove_prefix(1);
            while (!field.empty() && blank(field.back()))
                field.remove_suffix(1);
            if (i > 0)
                text += '\t';
            text += '"';
            if (field.empty())
                text += ' ';
            for (size_t quote; (quote = field.find('"')) != std::string_view::npos;) {
                text.append(field.substr(0, quote + 1)) += '"';
                field.remove_prefix(quote + 1);
            }
            text.append(field) += '"';
        }
        text += "\r\n";
        if (text.size() >= (1 << 20))
            write();
    }
    write();
    std::fclose(out);
    sqlite3_finalize(statement);
    return timer.nsecsElapsed() / 1e6;
}

QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double exportRun(const QStringList &ids, const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    const Result result = RunExport({TRecordKind::Customer, ids, allFields(), fileName});
    if (!result.ok())
        std::fprintf(stderr, "export failed: %s\n", qPrintable(result.error()));
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = BenchArguments(argc, argv).count(0, 3);
    TestInstallation installation;
    if (!openInstallation(installation) ||
        !InsertCustomerRows(dmeDatabase->ADOConnection1(), GenerateCustomerRows(Customers))) {
        std::fprintf(stderr, "setup failed\n");
        return 1;
    }
    QStringList ids;
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.exec(QStringLiteral("SELECT ID FROM Customer ORDER BY ID"));
    while (query.next())
        ids.append(query.value(0).toString());
    QTemporaryDir dir;
    QList<double> exports, bares;
    for (int run = 0; run < runs; ++run) {
        exports.append(exportRun(ids, dir.filePath(QStringLiteral("export.txt"))));
        bares.append(bareExport(dir.filePath(QStringLiteral("bare.txt"))));
    }
    const QByteArray exported = contents(dir.filePath(QStringLiteral("export.txt")));
    const QByteArray bare = contents(dir.filePath(QStringLiteral("bare.txt")));
    std::printf("export of %lld customers, 17 fields (%lld bytes)\n", qlonglong(ids.size()),
                qlonglong(exported.size()));
    if (exported.isEmpty() || exported != bare) {
        std::fprintf(stderr, "the export and the bare work wrote different files\n");
        return 1;
    }
    printTimings("bare: C select, quote, iconv, fwrite", bares);
    printTimings("export run", exports);
    printRatio(exports, bares);
    return 0;
}
