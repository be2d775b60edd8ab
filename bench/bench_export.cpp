// Export of 100,000 generated customers (bench/CustomerRows) with all 17 fields
// through the export run, all IDs chosen in key order, next to a bare select of
// the same joined rows written to a file (quoted, GBK, CR LF) in the same run.
// Target: the export within 2x of the bare select.
// Run on demand: bench_export [runs]

#include "BenchSupport.h"

#include "CustomerRows.h"

#include "exchange/ExportFields.h"
#include "exchange/ExportRun.h"

#include "data/DataModule.h"
#include "platform/GbkText.h"

#include "support/TestInstallation.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Customers = 100000;

QList<int> allFields()
{
    QList<int> fields;
    for (int i = 0; i < ExportFields(TRecordKind::Customer).size(); ++i)
        fields.append(i);
    return fields;
}

// One statement over every customer, each row written as the export writes it.
double bareSelect(const QString &fileName)
{
    QElapsedTimer timer;
    timer.start();
    const QString sql = ExportSelect(TRecordKind::Customer, allFields());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.setForwardOnly(true);
    query.exec(sql);
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    QString text = ExportHeader(TRecordKind::Customer, allFields()) + QStringLiteral("\r\n");
    const int columns = query.record().count();
    QStringList values;
    while (query.next()) {
        values.clear();
        for (int i = 0; i < columns; ++i) {
            const QString value = query.value(i).toString().trimmed();
            values.append(value.isEmpty() ? QStringLiteral(" ") : value);
        }
        text += ExportLine(values) + QStringLiteral("\r\n");
        if (text.size() > (1 << 20)) {
            file.write(GbkText::encode(text));
            text.clear();
        }
    }
    file.write(GbkText::encode(text));
    file.close();
    return timer.nsecsElapsed() / 1e6;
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
        bares.append(bareSelect(dir.filePath(QStringLiteral("bare.txt"))));
    }
    const qint64 exportedBytes = QFile(dir.filePath(QStringLiteral("export.txt"))).size();
    const qint64 bareBytes = QFile(dir.filePath(QStringLiteral("bare.txt"))).size();
    std::printf("export of %lld customers, 17 fields (files %lld and %lld bytes)\n",
                qlonglong(ids.size()), qlonglong(exportedBytes), qlonglong(bareBytes));
    if (exportedBytes != bareBytes)
        std::fprintf(stderr, "the export and the bare select wrote files of different sizes\n");
    printTimings("bare select written to a file", bares);
    printTimings("export run", exports);
    printRatio(exports, bares);
    return 0;
}
