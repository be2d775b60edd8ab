/*
 * Prints envelope and label layouts to PDF through the same page-drawing routine the preview uses,
 * then reads the PDF back with poppler's command-line tools to check it. layoutOf and jobOf build
 * a layout that shows every receiver field and a job of envelopes that differ from each other, and
 * printPdf drives QPrinter page by page. wordsOf turns pdftotext's word boxes into millimetres,
 * and inkCentre finds where the ink of a raster area sits. Both are checked against fieldAreas,
 * the field rectangles the layout itself places on each page. pdfinfo, pdftotext and pdftoppm must
 * be runnable; when one fails, run yields nothing and the check that depends on it fails.
 */
#include "print/PrintCommon.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// Envelopes printed to PDF land in their rectangles, at the places the preview
// shows them (poppler's tools read the PDF back).
namespace {

// Resolution at which both the PDF raster and the preview image are made, so their pixels line up
// one to one: 150 / 25.4 gives about 5.9 pixels per millimetre.
constexpr int Dpi = 150;

// One word of pdftotext's bounding-box output: its text as it stands in that output, with no
// entities decoded, and its box.
struct Word
{
    QString text;
    QRectF box; // millimetres from the page's top left
};

// Builds a layout that shows every receiver field, setting flag bit i for field i from 0 up to
// PrintLetterReceiverCount - 1. Field rectangles are left, top, right, bottom in a 440 × 220
// design area that is scaled into each cell. The page size is the caller's, in centimetres as the
// data rows give it (22 × 11 for an envelope, 21 × 29.7 for A4).
EnvelopeLayout layoutOf(int across, int down, double width, double height)
{
    EnvelopeLayout layout;
    for (int field = 0; field < PrintLetterReceiverCount; ++field)
        layout.Flags |= 1 << field;
    layout.CellsAcross = across;
    layout.CellsDown = down;
    layout.PageWidth = width;
    layout.PageHeight = height;
    layout.WholeWidth = 440;
    layout.WholeHeight = 220;
    // The postal code spans x 20–160 and y 15–40 of the design area; the fields below it are
    // stacked without overlapping, so a word's box can be matched to a field.
    layout.Rects[plfReceiverPostalCode] = {20, 15, 160, 40};
    layout.Rects[plfReceiverAddress] = {40, 50, 400, 76};
    layout.Rects[plfReceiverCompany] = {40, 78, 400, 98};
    layout.Rects[plfReceiverDepartment] = {40, 100, 400, 118};
    layout.Rects[plfReceiverNameTitle] = {100, 122, 300, 158};
    return layout;
}

// Builds count envelopes whose texts carry their index, so no two envelopes look alike: index 0
// gets postal code 100080 and name 王小明1, index 1 gets 100081 and 王小明2.
PrintLetterJob jobOf(int count)
{
    PrintLetterJob job;
    for (int i = 0; i < count; ++i) {
        TPrintLetterTaskItem item;
        item.Texts = {QStringLiteral("10008%1").arg(i),
                      QStringLiteral("北京市海淀区中关村大街%1号").arg(i + 1),
                      QStringLiteral("新星科技有限公司"), QStringLiteral("销售部"),
                      QStringLiteral("王小明%1").arg(i + 1)};
        job << item;
    }
    return job;
}

// Prints the whole job to a PDF file and returns an empty string on success, otherwise a message
// for QVERIFY2. The printer gets the envelope setup before the painter begins, so the first page
// already has it. Page p draws the envelopes from p × EnvelopesPerPage on, and newPage is called
// only between pages, so no blank page trails. The target is the full paper rectangle in device
// pixels.
QString printPdf(const QString &path, const EnvelopeLayout &layout, const PrintLetterJob &job)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    SetupEnvelopePrinter(&printer, layout);
    QPainter painter;
    if (!painter.begin(&printer))
        return QStringLiteral("the printer did not start");
    const int pages = EnvelopePageCount(layout, job.size());
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            printer.newPage();
        DrawEnvelopePage(&painter, layout, job, page * EnvelopesPerPage(layout),
                         printer.paperRect(QPrinter::DevicePixel).toRect());
    }
    painter.end();
    return QString();
}

// The program's output; nothing when it failed.
std::optional<QString> run(const QString &program, const QStringList &arguments)
{
    // Waits at most 60 seconds; a timeout, a crash or a non-zero exit code all give nullopt.
    // Standard output is decoded as UTF-8.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Reads one page, numbered from 1, with pdftotext -bbox writing to standard output, and picks each
// word element out of its HTML. Coordinates come in PDF points and become millimetres by 25.4 /
// 72: xMin 72 turns into 25.4 mm. A failed run is read as an empty string and gives no words.
QList<Word> wordsOf(const QString &pdf, int page)
{
    const QString html =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")})
            .value_or(QString());
    // Static, so the pattern is compiled once for every page read.
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    QList<Word> words;
    for (const auto &match : word.globalMatch(html)) {
        const double mm = 25.4 / 72;
        words << Word{
            match.captured(5),
            QRectF(QPointF(match.captured(1).toDouble() * mm, match.captured(2).toDouble() * mm),
                   QPointF(match.captured(3).toDouble() * mm, match.captured(4).toDouble() * mm))};
    }
    return words;
}

// Where the ink of an area lies: its centre, weighted by darkness (so that the
// rasterisers' different edge shading does not move it); null without ink.
QPointF inkCentre(const QImage &image, const QRect &area)
{
    // Each pixel weighs 255 minus its grey, so white counts 0 and black 255. The area is first cut
    // to the image so pixel() is never asked for a point outside it. Example: ink only at column
    // 10 (grey 0, weight 255) and column 12 (grey 128, weight 127) gives x = (2550 + 1524) / 382 ≈
    // 10.66. Less total weight than one black pixel gives the null point.
    double sum = 0, x = 0, y = 0;
    const QRect inside = area & image.rect();
    for (int row = inside.top(); row <= inside.bottom(); ++row) {
        for (int column = inside.left(); column <= inside.right(); ++column) {
            const double ink = 255 - qGray(image.pixel(column, row));
            sum += ink;
            x += ink * column;
            y += ink * row;
        }
    }
    return sum < 255 ? QPointF() : QPointF(x / sum, y / sum);
}

// The field rectangles of every cell of a page, in millimetres.
QList<QRectF> fieldAreas(const EnvelopeLayout &layout, int envelopesOnPage)
{
    // Scale from design units to page units within one cell: page width over cells across over
    // design width. For a 2200-unit page with one cell across and a 440-unit design that is 2200 /
    // 1 / 440 = 5 page units per design unit. Page units are tenths of a millimetre, hence the
    // division by 10 below.
    const QSize page = EnvelopePageUnits(layout);
    const double horizontalScale = double(page.width()) / layout.CellsAcross / layout.WholeWidth;
    const double verticalScale = double(page.height()) / layout.CellsDown / layout.WholeHeight;
    QList<QRectF> areas;
    // Only the cells the page actually fills, in the order EnvelopeCellRect numbers them; the list
    // holds PrintLetterReceiverCount rectangles for each cell.
    for (int cell = 0; cell < envelopesOnPage; ++cell) {
        const PrintLetterRect cellRect =
            EnvelopeCellRect(page, layout.CellsAcross, layout.CellsDown, cell);
        for (int field = 0; field < PrintLetterReceiverCount; ++field) {
            const PrintLetterRect r =
                PlaceFieldRect(layout.Rects[field], cellRect, horizontalScale, verticalScale);
            areas << QRectF(r.Left / 10.0, r.Top / 10.0, r.width() / 10.0, r.height() / 10.0);
        }
    }
    return areas;
}

} // namespace

class TestEnvelopePrint : public QObject
{
    Q_OBJECT
private slots:
    void printedLikeThePreview_data();
    void printedLikeThePreview();
    void labelsInsideThePrintableArea();
};

// Two envelopes at one per page make two pages; the English layout prints one; seven labels on a 2
// × 3 sheet fill the first page and put the seventh alone on a second.
void TestEnvelopePrint::printedLikeThePreview_data()
{
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("envelopes");
    QTest::addColumn<bool>("english");
    QTest::newRow("envelope") << 1 << 1 << 22.0 << 11.0 << 2 << false;
    QTest::newRow("English envelope") << 1 << 1 << 22.0 << 11.0 << 1 << true;
    QTest::newRow("label sheet 2×3") << 2 << 3 << 21.0 << 29.7 << 7 << false;
}

// Prints, checks the page count with pdfinfo, then for each page checks that every word falls
// inside a field rectangle and that each field's ink lies where a preview drawn at the same
// resolution puts it.
void TestEnvelopePrint::printedLikeThePreview()
{
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(double, width);
    QFETCH(double, height);
    QFETCH(int, envelopes);
    QFETCH(bool, english);
    EnvelopeLayout layout = layoutOf(across, down, width, height);
    layout.English = english;
    const PrintLetterJob job = jobOf(envelopes);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("envelopes.pdf"));
    const QString failed = printPdf(pdf, layout, job);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));

    const int pages = EnvelopePageCount(layout, envelopes);
    const QString info = run(QStringLiteral("pdfinfo"), {pdf}).value_or(QString());
    // pdfinfo reports a line such as Pages: 2, and the number must equal EnvelopePageCount
    // exactly.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
             qPrintable(info));

    const QString pngs = dir.filePath(QStringLiteral("page"));
    // pdftoppm writes one PNG per page, named by the prefix, a dash and the page number from 1,
    // which the page loop reads back.
    QVERIFY(run(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-png"), pdf, pngs})
                .has_value());
    const double pixelsPerMm = Dpi / 25.4;
    for (int page = 0; page < pages; ++page) {
        const int start = page * EnvelopesPerPage(layout);
        // The last page holds only the rest: seven envelopes at six per page give start 6 and one
        // envelope on page two.
        const int onPage = qMin(EnvelopesPerPage(layout), envelopes - start);
        const QList<QRectF> areas = fieldAreas(layout, onPage);

        // Every word printed lies inside one field rectangle of the page.
        const QList<Word> words = wordsOf(pdf, page + 1);
        // At least one word per field per cell; pdftotext may split a text at spaces into more
        // words, so more are allowed.
        QVERIFY(words.size() >= onPage * PrintLetterReceiverCount);
        for (const Word &word : words) {
            const bool inside = std::any_of(areas.begin(), areas.end(), [&](const QRectF &a) {
                // A word counts as inside with 0.3 mm of slack on each side, and it may lie in any
                // field rectangle of the page, not one chosen in advance.
                return a.adjusted(-0.3, -0.3, 0.3, 0.3).contains(word.box);
            });
            QVERIFY2(inside, qPrintable(word.text + QDebug::toString(word.box)));
        }

        // The preview at the same resolution puts the ink at the same places.
        const QImage printed(QStringLiteral("%1-%2.png").arg(pngs).arg(page + 1));
        QVERIFY(!printed.isNull());
        // The preview image must come out within one pixel as wide as the raster, or pixel
        // positions in the two could not be compared.
        QImage preview(PreviewPageSize(layout, Dpi, 100), QImage::Format_RGB32);
        QVERIFY(qAbs(preview.width() - printed.width()) <= 1);
        preview.fill(Qt::white);
        {
            QPainter painter(&preview);
            // The painter is scoped so that drawing has ended before the image is read.
            DrawEnvelopePage(&painter, layout, job, start, preview.rect());
        }
        for (const QRectF &area : areas) {
            // Millimetres become pixels by truncation, giving the same pixel rectangle in both
            // images; ink is compared field by field, not word by word.
            const QRect pixels(
                QPoint(int(area.left() * pixelsPerMm), int(area.top() * pixelsPerMm)),
                QPoint(int(area.right() * pixelsPerMm), int(area.bottom() * pixelsPerMm)));
            const QPointF shown = inkCentre(preview, pixels);
            const QPointF paper = inkCentre(printed, pixels);
            // Only the preview must have ink here; a blank printed area gives the null point and
            // is caught by the distance checks instead.
            QVERIFY(!shown.isNull());
            const QString places = QDebug::toString(shown) + QDebug::toString(paper);
            // Within a pixel: the two rasterisers may round a baseline apart.
            QVERIFY2(qAbs(shown.x() - paper.x()) < 1.5, qPrintable(places));
            QVERIFY2(qAbs(shown.y() - paper.y()) < 1.5, qPrintable(places));
        }
    }
}

// Sets 5 mm margins on an A4 page, moves the postal code to the top-left corner of the design area
// and the name to its bottom-right corner, and draws into PrintablePageTarget instead of the full
// paper. Both side edges of that target must sit 5 mm in from the paper, to a tenth of a
// millimetre.
void TestEnvelopePrint::labelsInsideThePrintableArea()
{
    // A printer that cannot print the outer 5 mm of the sheet: the labels at its
    // edges, whose text starts at the very corner of their cells, lose nothing.
    constexpr double Unprintable = 5;
    EnvelopeLayout layout = layoutOf(2, 3, 21.0, 29.7);
    layout.Rects[plfReceiverPostalCode] = {0, 0, 160, 30};
    layout.Rects[plfReceiverNameTitle] = {240, 180, 440, 220};
    const PrintLetterJob job = jobOf(6);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    const QMarginsF margins(Unprintable, Unprintable, Unprintable, Unprintable);
    // Margins and minimum margins are the same 5 mm, so the printable area is the paper minus 5 mm
    // on every side.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, margins,
                                      QPageLayout::Millimeter, margins));
    SetupEnvelopePrinter(&printer, layout);
    const QRect target = PrintablePageTarget(printer);
    // Device pixels per millimetre at the printer's resolution, for turning the target's pixel
    // edges into millimetres.
    const double pixelsPerMm = printer.resolution() / 25.4;
    QVERIFY(qAbs(target.left() / pixelsPerMm - Unprintable) < 0.1);
    QVERIFY(qAbs((printer.paperRect(QPrinter::DevicePixel).right() - target.right()) / pixelsPerMm -
                 Unprintable) < 0.1);
    {
        QPainter painter(&printer);
        DrawEnvelopePage(&painter, layout, job, 0, target);
    }
    // A4 in millimetres less the margins: x from 5 to 205, y from 5 to 292.
    const QRectF printable = QRectF(0, 0, 210, 297).marginsRemoved(margins);
    const QList<Word> words = wordsOf(pdf, 1);
    QVERIFY(words.size() >= job.size() * PrintLetterReceiverCount);
    QRectF inked;
    for (const Word &word : words) {
        // Within a tenth of a millimetre: the page is placed in whole device pixels.
        QVERIFY2(printable.adjusted(-0.1, -0.1, 0.1, 0.1).contains(word.box),
                 qPrintable(word.text + QDebug::toString(word.box)));
        // The union of all word boxes, showing how far the printed text reaches toward each edge.
        inked |= word.box;
    }
    // The labels still fill the printable area: the edge texts reach its edges.
    QVERIFY2(inked.left() - printable.left() < 1 && inked.top() - printable.top() < 6,
             qPrintable(QDebug::toString(inked)));
    // The bottom gets the same 6 mm allowance as the top; the right edge is not checked.
    QVERIFY2(printable.bottom() - inked.bottom() < 6, qPrintable(QDebug::toString(inked)));
}

// A full application object is created, since fonts and printing need more than a core
// application.
QTEST_MAIN(TestEnvelopePrint)
#include "tst_envelopeprint.moc"
