#include "FaxFixtures.h"
#include "comm/FaxConversion.h"
#include "comm/FaxCover.h"
#include "comm/FaxDocument.h"
#include "comm/FaxPages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <tiffio.h>

using namespace FaxFixtures;

namespace {

// LibreOffice takes a while to start on a fresh profile.
constexpr int ConversionTimeoutMs = 180000;

// The page as the fax line carries it: A4 in the middle of 1728 pixels, the
// text area 15 mm from its left edge and 180 mm wide at 204 dpi; the header rule
// 10 mm from the top at 196 dpi.
constexpr int PageLeft = (1728 - 1686) / 2;
constexpr int TextLeft = PageLeft + 120;
constexpr int TextWidth = 1445;
constexpr int RuleRow = 77;

Result convert(const QString &source, const QString &target)
{
    FaxConversion conversion;
    QSignalSpy finished(&conversion, &FaxConversion::finished);
    conversion.start(source, target);
    if (!finished.wait(ConversionTimeoutMs))
        return Result::failure(QStringLiteral("timed out"));
    const bool ok = finished.at(0).at(0).toBool();
    return ok ? Result::success() : Result::failure(finished.at(0).at(1).toString());
}

} // namespace

class TestFaxConversion : public QObject
{
    Q_OBJECT
private slots:
    void documents_data();
    void documents();
    void failures_data();
    void failures();
    void faxFilePassesUnchanged();
    void headerLineOnEveryPage();
    void wrappedCoverLineKeepsItsIndent();
};

void TestFaxConversion::documents_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("pages");
    QTest::newRow("two-page GBK text") << QStringLiteral("报价说明.txt") << 2;
    QTest::newRow("three-page PDF") << QStringLiteral("three pages.pdf") << 3;
    QTest::newRow("PostScript") << QStringLiteral("drawing.ps") << 2;
    // Starting LibreOffice takes seconds: a test of its own runs this row (label slow).
    if (qEnvironmentVariableIsSet("TELMAR_SLOW_ROWS"))
        QTest::newRow("RTF through LibreOffice") << QStringLiteral("letter.rtf") << 2;
}

// Each kind of document becomes fine-resolution G3 pages, decorated at the page
// layout's places, and nothing is left beside the source or the target.
void TestFaxConversion::documents()
{
    QFETCH(QString, fileName);
    QFETCH(int, pages);

    QTemporaryDir sourceFolder;
    QTemporaryDir batchFolder;
    const QString source = sourceFolder.filePath(fileName);
    writeDocument(source, pages);
    const QStringList sourceState = folderState(sourceFolder.path());
    const QString target = batchFolder.filePath(QStringLiteral("~1.tif"));

    const Result result = convert(source, target);
    QVERIFY2(result.ok(), qPrintable(result.error()));

    const QList<PageTags> tags = pageTags(target);
    QCOMPARE(tags.size(), pages);
    for (const PageTags &page : tags) {
        QCOMPARE(page.compression, COMPRESSION_CCITTFAX3);
        QCOMPARE(page.width, 1728);
        QCOMPARE(page.xResolution, 204.0f);
        QCOMPARE(page.yResolution, 196.0f);
    }
    const QList<QImage> images = pageImages(target);
    QCOMPARE(images.size(), pages);
    for (const QImage &page : images) {
        QCOMPARE(blackPixels(page, QRect(TextLeft, RuleRow, TextWidth, 2)), TextWidth * 2);
        QCOMPARE(blackPixels(page, QRect(TextLeft, RuleRow - 1, TextWidth, 1)), 0);
        QCOMPARE(blackPixels(page, QRect(TextLeft, RuleRow + 2, TextWidth, 1)), 0);
        QCOMPARE(blackPixels(page, QRect(0, 0, TextLeft, page.height() - 1)),
                 0); // nothing left of the text area
        QVERIFY(blackPixels(page, QRect(TextLeft, 154, TextWidth, 1983)) > 0); // the content
        QVERIFY(blackPixels(page, QRect(TextLeft, 2160, TextWidth, 60)) > 0);  // the caption
        const int boundary = blackPixels(page, QRect(0, 2291, page.width(), 1));
        QVERIFY(boundary > page.width() / 4 && boundary < page.width()); // dashed
    }

    QCOMPARE(folderState(sourceFolder.path()), sourceState);
    const QStringList left =
        QDir(batchFolder.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    QCOMPARE(left.filter(QStringLiteral("~work")), QStringList());
    QVERIFY(!left.contains(QStringLiteral("~1.tif.part")));
}

void TestFaxConversion::failures_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("error");
    QTest::newRow("missing file") << QStringLiteral("gone.txt") << QByteArray()
                                  << QStringLiteral("无法读取文件");
    QTest::newRow("folder") << QStringLiteral("folder") << QByteArray()
                            << QStringLiteral("无法读取文件");
    QTest::newRow("old fax format")
        << QStringLiteral("old.APF") << QByteArray("APF10") << QStringLiteral("APF");
    QTest::newRow("empty text has no page")
        << QStringLiteral("empty.txt") << QByteArray(" \r\n\r\n")
        << QStringLiteral("文档没有可传真的页面。");
    QTest::newRow("damaged PDF") << QStringLiteral("broken.pdf")
                                 << QByteArray("%PDF-1.4\nnot a document\n")
                                 << QStringLiteral("传真");
}

// A document that cannot be read or yields no page fails with a Chinese text and
// writes no fax file.
void TestFaxConversion::failures()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, error);

    QTemporaryDir sourceFolder;
    QTemporaryDir batchFolder;
    const QString source = sourceFolder.filePath(fileName);
    if (fileName == QLatin1String("folder")) {
        QDir(sourceFolder.path()).mkdir(fileName);
    } else if (!content.isEmpty()) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const QString target = batchFolder.filePath(QStringLiteral("~1.tif"));

    const Result result = convert(source, target);
    QVERIFY(!result.ok());
    QVERIFY2(result.error().contains(error), qPrintable(result.error()));
    QVERIFY(!QFile::exists(target));
    QCOMPARE(
        QDir(batchFolder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

void TestFaxConversion::faxFilePassesUnchanged()
{
    QTemporaryDir folder;
    const QString fax = folder.filePath(QStringLiteral("scan.tiff"));
    writeFaxFile(fax, 2);
    QFile file(fax);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    QCOMPARE(faxDocumentKindOf(fax), FaxDocumentKind::FaxFile);
    const QString target = folder.filePath(QStringLiteral("~1.tif"));
    const Result result = convert(fax, target);
    QVERIFY2(result.ok(), qPrintable(result.error()));
    QFile converted(target);
    QVERIFY(converted.open(QIODevice::ReadOnly));
    QCOMPARE(converted.readAll(), bytes);
}

// The recipient's header line lands above the header rule of every page, on a
// copy; the fax file itself stays as it was.
void TestFaxConversion::headerLineOnEveryPage()
{
    QTemporaryDir folder;
    const QString fax = folder.filePath(QStringLiteral("scan.tif"));
    writeFaxFile(fax, 3);
    const QStringList before = folderState(folder.path());
    const QString stamped = folder.filePath(QStringLiteral("recipient.tif"));

    const Result result =
        StampFaxHeader(fax, stamped, QStringLiteral("              新年报价单 2027-01-05"));
    QVERIFY2(result.ok(), qPrintable(result.error()));

    QCOMPARE(pageImages(fax).size(), 3);
    for (const QImage &page : pageImages(fax))
        QCOMPARE(blackPixels(page, page.rect()), 0);
    const QList<QImage> pages = pageImages(stamped);
    QCOMPARE(pages.size(), 3);
    for (const QImage &page : pages) {
        QVERIFY(blackPixels(page, QRect(TextLeft, 0, TextWidth, RuleRow)) > 100);
        QCOMPARE(blackPixels(page, QRect(0, RuleRow, page.width(), page.height() - RuleRow)), 0);
    }
    for (const PageTags &page : pageTags(stamped)) {
        QCOMPARE(page.compression, COMPRESSION_CCITTFAX3);
        QCOMPARE(page.yResolution, 196.0f);
    }
    QCOMPARE(folderState(folder.path()).filter(QStringLiteral("scan.tif")), before);
}

void TestFaxConversion::wrappedCoverLineKeepsItsIndent()
{
    // The cover indents each line by eight blanks; a line too long for the page
    // goes on under its own text, not at the margin.
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("cover.txt"));
    const QString pdf = dir.filePath(QStringLiteral("cover.pdf"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(FaxCoverFileText(QStringLiteral("报价"), QString(60, QChar(0x6C34))).toUtf8());
    file.close();
    QVERIFY(WriteTextAsPdf(text, pdf));

    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="[\d.]+" xMax="[\d.]+" yMax="[\d.]+">([^<]{10,})</word>)re"));
    QList<double> lefts;
    for (const auto &match : word.globalMatch(html))
        lefts << match.captured(1).toDouble();
    QVERIFY2(lefts.size() >= 2, qPrintable(html));
    const double margin = 15 / 25.4 * 72;
    QVERIFY2(lefts.at(0) > margin + 20, qPrintable(QString::number(lefts.at(0))));
    // pdftotext reads 水 back as the radical ⽔: the long words are the two parts of the line.
    QVERIFY2(qAbs(lefts.at(1) - lefts.at(0)) < 1, qPrintable(html));
}

QTEST_MAIN(TestFaxConversion)
#include "tst_faxconversion.moc"
