/*
 * Drives the file-to-fax conversion window through Qt Test. Each test builds a Window bundle that
 * holds the dialog, a temporary folder for the TIFF target and a spy on the converted signal. The
 * test then starts a conversion and waits for that signal. One test converts a generated one-page
 * PDF and checks the window's texts, progress and output. Two tests give Ghostscript a PostScript
 * page that loops forever, so that Cancel and the title bar's close can act while the program
 * still runs. The last test empties PATH so that the LibreOffice lookup fails; message boxes stay
 * headless, and their record is cleared before each test.
 */
#include "FaxFixtures.h"
#include "comm/FaxConversion.h"
#include "comm/TransferFileFormat.h"
#include "common/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>

namespace {

// Upper bound, in milliseconds, for each wait on the converted signal or on the Ghostscript
// process to appear.
constexpr int WaitMs = 60000;

// Ghostscript never comes back from this page.
void writeEndlessPostScript(const QString &path)
{
    QFile file(path);
    // The file is flushed and closed by QFile's destructor when the function returns, so the page
    // is on disk before the caller starts the conversion.
    file.open(QIODevice::WriteOnly);
    file.write("%!PS\n{ } loop\n");
}

bool processGone(qint64 pid)
{
    // Signal 0 delivers nothing but still checks the pid. The process counts as gone only when
    // kill fails with ESRCH, so a refusal such as EPERM still counts it as alive.
    return ::kill(pid_t(pid), 0) == -1 && errno == ESRCH;
}

} // namespace

class TestTransferFileFormat : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void convertsWithItsTexts();
    void cancelStopsTheProgram();
    void closeWaitsForTheProgram();
    void libreOfficeMissing();

private:
    // Members are built in declaration order, so the spy is attached to the window before any
    // conversion starts and records every converted emission. The temporary folder, with the
    // target in it, is removed with the struct.
    struct Window
    {
        TfrmTransferFileFormat window;
        QTemporaryDir folder;
        QSignalSpy converted{&window, &TfrmTransferFileFormat::converted};

        void start(const QString &source)
        {
            window.setSource(source);
            // Every target lands in this test's own temporary folder, so nothing outlives the
            // test.
            window.setTarget(folder.filePath(QStringLiteral("~1.tif")));
            window.show();
            // Started only after show, so the conversion runs in a visible window; callers then
            // wait on the spy for the outcome.
            window.ConvertToFaxFile();
        }
        Result result() const
        {
            // Reads the first emission only: argument 0 is the success flag and argument 1 the
            // error text. The spy must already hold an emission when this is called.
            return converted.at(0).at(0).toBool()
                       ? Result::success()
                       : Result::failure(converted.at(0).at(1).toString());
        }
        QString labelText(const char *name) const
        {
            return window.findChild<QLabel *>(QLatin1String(name))->text();
        }
        // The Ghostscript process, once it runs; 0 when it never came.
        qint64 waitForProgram()
        {
            // Looked up once, before the wait. A window with no FaxConversion child at this point
            // makes the lambda yield 0 on every poll, and the method returns 0 after WaitMs.
            const auto *conversion = window.findChild<FaxConversion *>();
            qint64 pid = 0;
            // qWaitFor keeps the event loop running and re-evaluates the lambda until it is true
            // or WaitMs passes. The lambda keeps the last processId it saw in pid, and a positive
            // value ends the wait.
            const bool running = QTest::qWaitFor(
                [&] { return (pid = conversion ? conversion->processId() : 0) > 0; }, WaitMs);
            return running ? pid : 0;
        }
    };
};

void TestTransferFileFormat::initTestCase()
{
    MessageBox::setHeadless(true);
}

void TestTransferFileFormat::init()
{
    MessageBox::clearShown();
}

void TestTransferFileFormat::convertsWithItsTexts()
{
    Window w;
    // The object name, title and static labels are checked before any conversion runs.
    QCOMPARE(w.window.objectName(), QStringLiteral("frmTransferFileFormat"));
    QCOMPARE(w.window.windowTitle(), QStringLiteral("正在转换文件....."));
    QStringList texts;
    for (const QLabel *label : w.window.findChildren<QLabel *>())
        texts << label->text();
    QVERIFY(texts.contains(QStringLiteral("正在转换文件，从")));
    QVERIFY(texts.contains(QStringLiteral("到")));
    QVERIFY(texts.contains(QStringLiteral("请稍候......")));

    const QString source = w.folder.filePath(QStringLiteral("quote.pdf"));
    FaxFixtures::writePdf(source, 1);
    w.start(source);
    // While it runs, the title quotes both paths in Chinese quote marks, for example 正在转换文件 -- 从
    // “…/quote.pdf”到“…/~1.tif”！.
    QCOMPARE(w.window.windowTitle(), QStringLiteral("正在转换文件 -- 从 “") + source +
                                         QStringLiteral("”到“") + w.window.target() +
                                         QStringLiteral("”！"));
    QCOMPARE(w.labelText("lblFrom"), source);
    // Cancel is available as soon as the conversion has started.
    QVERIFY(w.window.findChild<QPushButton *>(QStringLiteral("btnCancel"))->isEnabled());

    QVERIFY(w.converted.wait(WaitMs));
    // On failure, QVERIFY2 prints the error text carried by the signal.
    QVERIFY2(w.result().ok(), qPrintable(w.result().error()));
    QCOMPARE(w.labelText("lblTo"), w.window.target());
    const auto *progress = w.window.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    // A finished conversion leaves the progress bar full.
    QCOMPARE(progress->value(), progress->maximum());
    // One PDF page must give exactly one TIFF page.
    QCOMPARE(FaxFixtures::pageTags(w.window.target()).size(), 1);
    // Once the result is in, Cancel is disabled again.
    QVERIFY(!w.window.findChild<QPushButton *>(QStringLiteral("btnCancel"))->isEnabled());
}

// The window stays responsive while the program runs, and cancelling ends the
// program and the conversion.
void TestTransferFileFormat::cancelStopsTheProgram()
{
    Window w;
    const QString source = w.folder.filePath(QStringLiteral("endless.ps"));
    writeEndlessPostScript(source);
    w.start(source);
    const qint64 pid = w.waitForProgram();
    QVERIFY(pid > 0);
    // The page loops forever, so no result may arrive while Ghostscript is running.
    QVERIFY(w.converted.isEmpty());

    QTest::mouseClick(w.window.findChild<QPushButton *>(QStringLiteral("btnCancel")),
                      Qt::LeftButton);
    QVERIFY(w.converted.wait(WaitMs));
    QVERIFY(!w.result().ok());
    QCOMPARE(w.result().error(), QStringLiteral("转换已取消。"));
    // The converted signal comes only after the Ghostscript process has ended.
    QVERIFY(processGone(pid));
    // A cancelled conversion leaves no target file behind.
    QVERIFY(!QFile::exists(w.window.target()));
    QVERIFY(w.window.isVisible());
}

// The title bar's close stops the program; the window goes once it has ended.
void TestTransferFileFormat::closeWaitsForTheProgram()
{
    Window w;
    const QString source = w.folder.filePath(QStringLiteral("endless.ps"));
    writeEndlessPostScript(source);
    w.start(source);
    const qint64 pid = w.waitForProgram();
    QVERIFY(pid > 0);

    w.window.close();
    // A close request is not granted while the program runs, so the window is still shown right
    // after close().
    QVERIFY(w.window.isVisible());
    QVERIFY(w.converted.wait(WaitMs));
    QVERIFY(processGone(pid));
    // After the conversion reports, the deferred close has hidden the window.
    QVERIFY(!w.window.isVisible());
}

void TestTransferFileFormat::libreOfficeMissing()
{
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir emptyFolder;
    // PATH points at an empty folder, so no program can be found by name.
    qputenv("PATH", QFile::encodeName(emptyFolder.path()));
    Window w;
    const QString source = w.folder.filePath(QStringLiteral("letter.doc"));
    // RTF content under a .doc name, so the conversion takes the LibreOffice route.
    FaxFixtures::writeRtf(source, 1);
    w.start(source);
    const bool converted = w.converted.wait(WaitMs);
    // PATH is restored before any check, so a failing QVERIFY cannot leave later tests without
    // PATH. The wait above runs first, so the lookup happens under the empty PATH.
    qputenv("PATH", path);

    QVERIFY(converted);
    const QString text =
        QStringLiteral("无法找到并打开 LibreOffice，可能因为您还没有安装 LibreOffice，"
                       "清首先安装，否则无法执行下面的功能！");
    QCOMPARE(w.result().error(), text);
    // The user sees the same text exactly once, in a single message box.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).text, text);
}

QTEST_MAIN(TestTransferFileFormat)
#include "tst_transferfileformat.moc"
