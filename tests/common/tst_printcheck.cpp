#include "common/PrintCheck.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QtTest>

// What a print that cannot start tells the user.
class TestPrintCheck : public QObject
{
    Q_OBJECT
private slots:
    void outputFile_data();
    void outputFile();
    void systemPrinter();
};

void TestPrintCheck::outputFile_data()
{
    QTest::addColumn<QString>("file"); // in a temporary folder; empty: none named
    QTest::addColumn<bool>("ready");
    QTest::addColumn<QString>("notStarted"); // %1: the file's path
    QTest::newRow("no file named")
        << "" << false << "系统中没有安装打印机，无法打印。请先安装打印机，然后重试......";
    QTest::newRow("a file") << "card.pdf" << true << "无法写入打印文件“%1”，请检查后重试......";
}

void TestPrintCheck::outputFile()
{
    QFETCH(QString, file);
    QFETCH(bool, ready);
    QFETCH(QString, notStarted);
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = file.isEmpty() ? QString() : dir.filePath(file);
    printer.setOutputFileName(path);
    const Result checked = CheckPrinter(printer);
    QCOMPARE(checked.ok(), ready);
    if (!ready)
        QCOMPARE(checked.error(), notStarted);
    QCOMPARE(PrintNotStartedText(printer), ready ? notStarted.arg(path) : notStarted);
}

// The printer Qt picks when none is chosen, as the card window's 打印 uses it.
void TestPrintCheck::systemPrinter()
{
    QPrinter printer;
    const bool installed = !QPrinterInfo::availablePrinterNames().isEmpty();
    QCOMPARE(CheckPrinter(printer).ok(), installed);
    if (!installed) {
        QCOMPARE(CheckPrinter(printer).error(),
                 QStringLiteral("系统中没有安装打印机，无法打印。请先安装打印机，然后重试......"));
    }
}

QTEST_MAIN(TestPrintCheck)
#include "tst_printcheck.moc"
