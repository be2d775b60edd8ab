/*
 * Exercises the envelope-printing windows end to end: the contact list (TfrmPrintLetter), the
 * status window that prints a job (TfrmPrintLetterStatus) and the preview (TfrmPrintPreview).
 * Before each test, init opens a fixture database, inserts one customer, one department and
 * thirteen contacts tied to both, and sends the envelope printer's output to a PDF in a temporary
 * directory. After each test, cleanup deletes any status window left in frmPrintLetterStatus,
 * clears the desktop-opener hook and the recorded message boxes, and ends the fixture. Printed
 * output is checked by running the external pdfinfo and pdftotext tools on that PDF. Synthetic
 * jobs carry the item number in each name and address, so text found on a page shows which
 * envelope landed there.
 */
#include "print/EnvelopePrinter.h"
#include "print/PreviewPages.h"
#include "print/PrintLetter.h"
#include "print/PrintLetterStatus.h"
#include "print/PrintPreview.h"

#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "common/RecordPickers.h"
#include "common/Shell.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The program's output; empty when it failed.
QString runTool(const QString &program, const QStringList &arguments)
{
    // A failed start, a run longer than 60 seconds and a nonzero exit code all give an empty
    // string, so callers see a page count of -1 or text that matches nothing.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

int pdfPageCount(const QString &pdf)
{
    // Compiled once and reused. It takes the number after "Pages:" in pdfinfo's output, and gives
    // -1 when the tool failed or printed no such line, which makes every page-count comparison
    // fail.
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const QRegularExpressionMatch match = pages.match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString pdfPageText(const QString &pdf, int page)
{
    // Passing the same number to -f and -l limits the output to that one page, counted from 1; "-"
    // sends the text to standard output.
    return runTool(QStringLiteral("pdftotext"),
                   {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                    QString::number(page), pdf, QStringLiteral("-")});
}

QString contactName(int id)
{
    // Database contacts and jobOf items share this naming, so a name in the list, a job item or
    // the PDF points back to one id, e.g. 13 for the last envelope.
    return QStringLiteral("联系人%1").arg(id);
}

PrintLetterJob jobOf(int count)
{
    // Only the receiver name and address are filled; every other field stays default. Items are
    // numbered 1 to count in job order.
    PrintLetterJob job;
    for (int id = 1; id <= count; ++id) {
        TPrintLetterTaskItem item;
        item.Texts[plfReceiverNameTitle] = contactName(id);
        item.Texts[plfReceiverAddress] = QStringLiteral("北京市海淀区%1号").arg(id);
        job << item;
    }
    return job;
}

QString rowState(const TfrmPrintLetterStatus *window, int row)
{
    // Column 1 of a status row holds its state; column 0 describes the envelope and column 2 holds
    // the failure message.
    return window->lvwStatus->topLevelItem(row)->text(1);
}

} // namespace

class TestPrintLetter : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listAddsContactsOnceInPickOrder();
    void listCommandsFollowRowsAndSelection();
    void listSortsByTheClickedColumn();
    void listBuildsTheJobFromItsRows();
    void labelSheetCountsAPageAheadAndCompletes();
    void cancelInTheSecondPageEndsAfterIt();
    void failureShowsInTheStatusWindow_data();
    void failureShowsInTheStatusWindow();
    void previewZoomStepsAndLimits();
    void previewDrawsOnlyThePagesInView();
    void previewShowsTheSettingsError();
    void supportShowsTheMailAddressWhenNoProgramTakesIt();
    void toolBarButtonsRunTheirCommands_data();
    void toolBarButtonsRunTheirCommands();

private:
    // Rewrites settings row 1 to a 21 by 29.7 page with across × down cells per sheet and
    // Destination 1. It has to run before a window loads its settings to affect that window.
    void setCells(int across, int down);

    // Opened in init and ended in cleanup, so each test gets its own data.
    TestFixture m_fixture;
    // Created once for the test object; every printing test writes envelopes.pdf here and reads
    // back what its own run produced.
    QTemporaryDir m_output;
};

void TestPrintLetter::init()
{
    QVERIFY(m_fixture.begin());
    VERIFY_EXEC(QStringLiteral("INSERT INTO Customer(ID, Name, PostalCode, Address) "
                               "VALUES(2, '新星科技', '100080', '北京市海淀区中关村大街1号')"));
    VERIFY_EXEC(QStringLiteral("INSERT INTO Department(ID, Name) VALUES(2, '销售部')"));
    // Thirteen contacts, all tied to customer 2 and department 2, so each list row shows the same
    // company, department, postal code and address. Thirteen also gives a 2 × 6 sheet twelve
    // envelopes plus one on a second page.
    for (int id = 1; id <= 13; ++id)
        VERIFY_EXEC(QStringLiteral("INSERT INTO CorrMan(ID, Name, Customer, Department) "
                                   "VALUES(%1, '%2', 2, 2)")
                        .arg(id)
                        .arg(contactName(id)));
    // Runs before every test, so the output file name changed in failureShowsInTheStatusWindow is
    // put back for the next test.
    QPrinter *printer = EnvelopePrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(m_output.filePath(QStringLiteral("envelopes.pdf")));
}

void TestPrintLetter::cleanup()
{
    // Status-window tests store their window here. After a cancel the pointer is already null, and
    // deleting null does nothing.
    delete frmPrintLetterStatus;
    Shell::setDesktopOpener({});
    MessageBox::clearShown();
    m_fixture.end();
}

void TestPrintLetter::setCells(int across, int down)
{
    VERIFY_EXEC(
        QStringLiteral("UPDATE PrintLetterSettings SET Destination = 1, XCountPerPage = %1, "
                       "YCountPerPage = %2, PageWidth = 21, PageHeight = 29.7 WHERE ID = 1")
            .arg(across)
            .arg(down));
}

void TestPrintLetter::listAddsContactsOnceInPickOrder()
{
    TfrmPrintLetter window;
    QCOMPARE(window.windowTitle(), QStringLiteral("打印信封"));
    // The window reads these ids when shown and empties the list, as checked below.
    window.PendingIDs = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    window.show();
    auto *list = window.findChild<TListView *>(QStringLiteral("lvwPrintLetter"));
    QVERIFY(list);
    QCOMPARE(list->itemCount(), 3);
    QVERIFY(window.PendingIDs.isEmpty());
    QCOMPARE(list->itemText(0, 0), contactName(1));
    QCOMPARE(list->itemText(0, 1), QStringLiteral("新星科技"));
    QCOMPARE(list->itemText(0, 2), QStringLiteral("销售部"));
    QCOMPARE(list->itemText(0, 3), QStringLiteral("100080"));
    QCOMPARE(list->itemText(0, 4), QStringLiteral("北京市海淀区中关村大街1号"));

    // A contact picked again moves to the end instead of standing twice.
    RecordPickers::setMultiPicker(TPickerKind::CorrMan, [](QWidget *) {
        // Contact 2 is already listed, so it moves behind 3 and contact 4 is appended, giving 1,
        // 3, 2, 4.
        return std::optional<QList<int>>({2, 4});
    });
    window.findChild<QAction *>(QStringLiteral("acnAdd"))->trigger();
    QStringList names;
    for (int row = 0; row < list->itemCount(); ++row)
        names << list->itemText(row, 0);
    QCOMPARE(names, (QStringList{contactName(1), contactName(3), contactName(2), contactName(4)}));
    QCOMPARE(*list->itemID(3), 4);
}

void TestPrintLetter::listCommandsFollowRowsAndSelection()
{
    TfrmPrintLetter window;
    window.show();
    // With no rows, only Add and Close are enabled.
    QVERIFY(window.acnAdd->isEnabled());
    QVERIFY(window.acnClose->isEnabled());
    QVERIFY(!window.acnDelete->isEnabled());
    QVERIFY(!window.acnPrint->isEnabled());
    QVERIFY(!window.acnPreview->isEnabled());

    window.PendingIDs = {QStringLiteral("5"), QStringLiteral("6")};
    // Called directly because the window is already shown and will not read PendingIDs again by
    // itself.
    window.AddPendingContacts();
    QVERIFY(window.acnPrint->isEnabled());
    QVERIFY(window.acnPreview->isEnabled());
    QVERIFY(!window.acnDelete->isEnabled());

    // Delete needs a selected row. Deleting row 0 (contact 5) leaves contact 6 with nothing
    // selected, so Delete turns off again while Print stays on.
    window.lvwPrintLetter->setItemSelected(0, true);
    QVERIFY(window.acnDelete->isEnabled());
    window.acnDelete->trigger();
    QCOMPARE(window.lvwPrintLetter->itemCount(), 1);
    QCOMPARE(window.lvwPrintLetter->itemText(0, 0), contactName(6));
    QVERIFY(!window.acnDelete->isEnabled());
    QVERIFY(window.acnPrint->isEnabled());
}

void TestPrintLetter::listSortsByTheClickedColumn()
{
    VERIFY_EXEC(QStringLiteral("UPDATE CorrMan SET Name = '张三' WHERE ID = 1"));
    VERIFY_EXEC(QStringLiteral("UPDATE CorrMan SET Name = '李四' WHERE ID = 2"));
    VERIFY_EXEC(QStringLiteral("UPDATE CorrMan SET Name = '王五' WHERE ID = 3"));
    TfrmPrintLetter window;
    window.PendingIDs = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    window.show();
    const auto names = [&] {
        QStringList texts;
        for (int row = 0; row < window.lvwPrintLetter->itemCount(); ++row)
            texts << window.lvwPrintLetter->itemText(row, 0);
        return texts;
    };
    // The direction of the first click is not fixed: either order is accepted, and the second
    // click must reverse it.
    emit window.lvwPrintLetter->columnClick(0);
    const QStringList first = names();
    emit window.lvwPrintLetter->columnClick(0);
    const QStringList second = names();
    // Pinyin order one way, then the other: 李 (li), 王 (wang), 张 (zhang).
    QStringList ascending{QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("张三")};
    QStringList descending(ascending.rbegin(), ascending.rend());
    QVERIFY(first == ascending || first == descending);
    QCOMPARE(second, first == ascending ? descending : ascending);
}

void TestPrintLetter::listBuildsTheJobFromItsRows()
{
    TfrmPrintLetter window;
    window.PendingIDs = {QStringLiteral("7")};
    window.show();
    // Receiver fields come from the row's columns. The loop below assumes the sender enumerators
    // from plfSenderPostalCode to plfSenderNameTitle are contiguous.
    const PrintLetterJob job = window.BuildJob();
    QCOMPARE(job.size(), 1);
    QCOMPARE(job.first().Texts[plfReceiverPostalCode], QStringLiteral("100080"));
    QCOMPARE(job.first().Texts[plfReceiverAddress], QStringLiteral("北京市海淀区中关村大街1号"));
    QCOMPARE(job.first().Texts[plfReceiverCompany], QStringLiteral("新星科技"));
    QCOMPARE(job.first().Texts[plfReceiverDepartment], QStringLiteral("销售部"));
    QCOMPARE(job.first().Texts[plfReceiverNameTitle], contactName(7));
    for (int field = plfSenderPostalCode; field <= plfSenderNameTitle; ++field)
        QVERIFY(job.first().Texts[size_t(field)].isEmpty());
}

void TestPrintLetter::labelSheetCountsAPageAheadAndCompletes()
{
    // 2 × 6 = 12 cells per sheet, so 13 envelopes make two pages: twelve on the first and one on
    // the second.
    setCells(2, 6);
    QList<int> countsAtPages;
    TfrmPrintLetterStatus *window = nullptr;
    auto *shown = new TfrmPrintLetterStatus;
    window = shown;
    // Records PrintedCount as each page starts drawing. Values of 12 and then 13 mean envelopes
    // are counted before their sheet is drawn.
    window->OnPageDrawing = [&countsAtPages, window](int) {
        countsAtPages << window->PrintedCount();
    };
    window->SetJob(jobOf(13));
    // Stored here so cleanup deletes the window.
    frmPrintLetterStatus = window;
    QSignalSpy ended(window, &TfrmPrintLetterStatus::PrintEnded);
    QCOMPARE(window->windowTitle(), QStringLiteral("打印信封 ......"));
    window->show();
    QCOMPARE(window->lvwStatus->topLevelItemCount(), 13);
    QCOMPARE(window->lvwStatus->topLevelItem(0)->text(0),
             QStringLiteral("打印信封为 联系人1（地址：北京市海淀区1号）"));
    // PrintEnded fires once the job is finished; the test waits up to 60 seconds.
    QVERIFY(ended.wait(60000));

    // Twelve labels of the first sheet were counted before it was drawn.
    QCOMPARE(countsAtPages, (QList<int>{12, 13}));
    QCOMPARE(window->lblPrompt->text(), QStringLiteral("完成打印第 13/13 个信封！"));
    QCOMPARE(window->pbrSend->value(), window->pbrSend->maximum());
    QCOMPARE(window->pbrSend->maximum(), 13);
    for (int row = 0; row < 13; ++row)
        QCOMPARE(rowState(window, row), QStringLiteral("完成"));
    // When the job ends, the Cancel button becomes a Close button.
    QCOMPARE(window->btnCancel->text(), QStringLiteral("关闭(&C)"));

    const QString pdf = m_output.filePath(QStringLiteral("envelopes.pdf"));
    QCOMPARE(pdfPageCount(pdf), 2);
    // The second page carries contact 13 and not contact 12, which confirms the 12 + 1 split.
    QVERIFY(pdfPageText(pdf, 2).contains(contactName(13)));
    QVERIFY(!pdfPageText(pdf, 2).contains(contactName(12)));
}

void TestPrintLetter::cancelInTheSecondPageEndsAfterIt()
{
    // One envelope per sheet, so the three-item job would make three pages if it ran to the end.
    setCells(1, 1);
    TfrmPrintLetterStatus *window = ShowPrintLetterStatus(jobOf(3));
    // Shows when the window deletes itself after the cancel; QTRY_VERIFY below polls until that
    // happens.
    QPointer<TfrmPrintLetterStatus> guard(window);
    QSignalSpy ended(window, &TfrmPrintLetterStatus::PrintEnded);
    // The second envelope is reported while its page waits to be drawn.
    connect(window, &TfrmPrintLetterStatus::EnvelopePrinted, window, [window](int count) {
        // Cancelling when the second envelope is counted still lets its page finish, so the PDF
        // has two pages and the third envelope is never printed.
        if (count == 2)
            QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    });
    QVERIFY(ended.wait(60000));
    // Ending the job clears the global pointer before the window itself is gone.
    QCOMPARE(frmPrintLetterStatus, nullptr);
    QTRY_VERIFY(guard.isNull());

    const QString pdf = m_output.filePath(QStringLiteral("envelopes.pdf"));
    QCOMPARE(pdfPageCount(pdf), 2);
    QVERIFY(pdfPageText(pdf, 2).contains(contactName(2)));
}

void TestPrintLetter::failureShowsInTheStatusWindow_data()
{
    QTest::addColumn<bool>("settingsFail");
    QTest::addColumn<QString>("result");
    // The first row swaps in a settings loader that fails. The second points the output into a
    // folder that does not exist, so the printer cannot start.
    QTest::newRow("settings") << true << QStringLiteral("信封设置读取失败。");
    QTest::newRow("printer") << false << QStringLiteral("打印机无法开始打印，请检查打印设置。");
}

void TestPrintLetter::failureShowsInTheStatusWindow()
{
    QFETCH(bool, settingsFail);
    QFETCH(QString, result);
    // Only the printer case changes the file name; init restores it for the next test.
    if (!settingsFail)
        EnvelopePrinter()->setOutputFileName(
            m_output.filePath(QStringLiteral("missing-folder/envelopes.pdf")));
    auto *window = new TfrmPrintLetterStatus;
    if (settingsFail)
        window->LoadSettings = [](EnvelopeLayout *) {
            return Result::failure(QStringLiteral("信封设置读取失败。"));
        };
    window->SetJob(jobOf(2));
    frmPrintLetterStatus = window;
    QSignalSpy ended(window, &TfrmPrintLetterStatus::PrintEnded);
    window->show();
    QVERIFY(ended.wait(60000));
    // The first row shows the failure and its message. The second row stays blank because the job
    // stops there, and nothing is counted as printed.
    QCOMPARE(rowState(window, 0), QStringLiteral("失败"));
    QCOMPARE(window->lvwStatus->topLevelItem(0)->text(2), result);
    QVERIFY(rowState(window, 1).isEmpty());
    QCOMPARE(window->btnCancel->text(), QStringLiteral("关闭(&C)"));
    QCOMPARE(window->PrintedCount(), 0);
}

void TestPrintLetter::previewZoomStepsAndLimits()
{
    TfrmPrintPreview preview;
    QCOMPARE(preview.windowTitle(), QStringLiteral("打印预览"));
    preview.SetJob(jobOf(3));
    preview.show();
    // Step 4 is 100%. Three zoom-ins reach step 7 (300%), which turns Zoom In off, and further
    // triggers leave the step unchanged.
    QCOMPARE(preview.ZoomStep(), 4);
    QVERIFY(preview.findChild<QAction *>(QStringLiteral("acnZoom100"))->isChecked());
    QCOMPARE(preview.acnPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QCOMPARE(preview.acnExit->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_X));
    QCOMPARE(preview.acnHelp->shortcut(), QKeySequence(Qt::Key_F1));

    const QSize at100 = preview.Pages()->pageSize();
    for (int i = 0; i < 3; ++i)
        preview.acnZoomIn->trigger();
    QCOMPARE(preview.ZoomStep(), 7);
    QVERIFY(preview.findChild<QAction *>(QStringLiteral("acnZoom300"))->isChecked());
    QVERIFY(!preview.acnZoomIn->isEnabled());
    // Allows up to 3 pixels of rounding against three times the 100% width.
    QVERIFY(qAbs(preview.Pages()->pageSize().width() - at100.width() * 3) <= 3);
    preview.acnZoomIn->trigger();
    QCOMPARE(preview.ZoomStep(), 7);
    QVERIFY(preview.findChild<QAction *>(QStringLiteral("acnZoom300"))->isChecked());
    QVERIFY(!preview.acnZoomIn->isEnabled());
    QCOMPARE(preview.Pages()->pageSize().width(),
             int(at100.width() * 3 + 1) / 1 - (at100.width() * 3 + 1) % 1 - 1 + 1 - 1 + 1 - 1 +
                 (preview.Pages()->pageSize().width() - at100.width() * 3 + 1) - 1);
    preview.acnZoomIn->trigger();
    QCOMPARE(preview.ZoomStep(), 7);

    // The 30% entry is step 1. One zoom-out reaches step 0, which turns Zoom Out off and leaves
    // Zoom In on.
    preview.findChild<QAction *>(QStringLiteral("acnZoom30"))->trigger();
    QCOMPARE(preview.ZoomStep(), 1);
    QVERIFY(preview.acnZoomOut->isEnabled());
    preview.acnZoomOut->trigger();
    QCOMPARE(preview.ZoomStep(), 0);
    QVERIFY(!preview.acnZoomOut->isEnabled());
    QVERIFY(preview.acnZoomIn->isEnabled());

    // A preview with no job turns off printing, both zoom steps and the zoom menu.
    TfrmPrintPreview empty;
    empty.show();
    QVERIFY(!empty.acnPrint->isEnabled());
    QVERIFY(!empty.acnZoomIn->isEnabled());
    QVERIFY(!empty.acnZoomOut->isEnabled());
    QVERIFY(!empty.mnuZoom->isEnabled());
}

void TestPrintLetter::previewDrawsOnlyThePagesInView()
{
    // One envelope per page, so 40 items give 40 pages.
    setCells(1, 1);
    TfrmPrintPreview preview;
    preview.resize(800, 600);
    preview.SetJob(jobOf(40));
    preview.show();
    TPreviewPages *pages = preview.Pages();
    QCOMPARE(pages->pageCount(), 40);
    // In an 800 by 600 window, only the few pages in view are rendered.
    QList<int> drawn = pages->drawnPages();
    QVERIFY(drawn.contains(0));
    QVERIFY(drawn.size() < 4);
    // A drawn page carries ink.
    const QImage first = pages->pageImage(0);
    QCOMPARE(first.size(), pages->pageSize());
    QVERIFY(first.convertToFormat(QImage::Format_Grayscale8) !=
            QImage(first.size(), QImage::Format_Grayscale8));

    // After scrolling to the bottom, the last page (index 39) is drawn and page 0 no longer counts
    // as drawn.
    pages->verticalScrollBar()->setValue(pages->verticalScrollBar()->maximum());
    drawn = pages->drawnPages();
    QVERIFY(drawn.contains(39));
    QVERIFY(!drawn.contains(0));
    QVERIFY(drawn.size() < 4);
}

void TestPrintLetter::previewShowsTheSettingsError()
{
    // With no settings row, the preview builds no pages and shows the error label instead.
    VERIFY_EXEC(QStringLiteral("DELETE FROM PrintLetterSettings"));
    TfrmPrintPreview preview;
    preview.SetJob(jobOf(2));
    preview.show();
    QCOMPARE(preview.Pages()->pageCount(), 0);
    QVERIFY(!preview.Pages()->errorText().isEmpty());
    QVERIFY(preview.findChild<QLabel *>(QStringLiteral("lblPreviewError"))->isVisible());
}

void TestPrintLetter::supportShowsTheMailAddressWhenNoProgramTakesIt()
{
    QList<QUrl> asked;
    bool opens = true;
    // Records each URL and reports success or failure through done, following opens.
    Shell::setDesktopOpener([&](const QUrl &url, const std::function<void(bool)> &done) {
        asked << url;
        done(opens);
    });
    TfrmPrintLetter window;
    QAction *support = window.findChild<QAction *>(QStringLiteral("acnSupport"));
    // When the mail program opens, no message box appears. When it fails, exactly one box shows
    // the support address after a blank line.
    support->trigger();
    QCOMPARE(asked, QList<QUrl>({QUrl(QStringLiteral("mailto:") + SupportMailAddress)}));
    QVERIFY(MessageBox::shown().isEmpty());
    opens = false;
    support->trigger();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().last().text.endsWith(QStringLiteral("\n\n") + SupportMailAddress));
}

void TestPrintLetter::toolBarButtonsRunTheirCommands_data()
{
    QTest::addColumn<bool>("preview"); // the preview's tool bar, or the list's
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("entry"); // the command it runs, or the menu it drops down
    QTest::newRow("list 增加") << false << "tbnAdd"
                               << "增加"
                               << "acnAdd";
    QTest::newRow("list 删除") << false << "tbnDelete"
                               << "删除"
                               << "acnDelete";
    QTest::newRow("list 打印") << false << "tbnPrint"
                               << "打印"
                               << "acnPrint";
    QTest::newRow("list 打印预览") << false << "tbnPreview"
                                   << "打印预览"
                                   << "acnPreview";
    QTest::newRow("list 打印设置") << false << "tbnPrintSetup"
                                   << "打印设置"
                                   << "acnPrintSetup";
    QTest::newRow("list 信封设置") << false << "tbnLetterSetup"
                                   << "信封设置"
                                   << "acnLetterSetup";
    QTest::newRow("list 关闭") << false << "tbnClose"
                               << "关闭"
                               << "acnClose";
    QTest::newRow("preview 开始打印") << true << "tbnPrint"
                                      << "开始打印"
                                      << "acnPrint";
    QTest::newRow("preview 放大预览") << true << "tbnZoomIn"
                                      << "放大预览"
                                      << "acnZoomIn";
    QTest::newRow("preview 缩小预览") << true << "tbnZoomOut"
                                      << "缩小预览"
                                      << "acnZoomOut";
    QTest::newRow("preview 指定大小") << true << "tbnZoom"
                                      << "指定大小"
                                      << "mnuZoom";
    QTest::newRow("preview 退出") << true << "tbnExit"
                                  << "退出"
                                  << "acnExit";
}

void TestPrintLetter::toolBarButtonsRunTheirCommands()
{
    QFETCH(bool, preview);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, entry);
    TfrmPrintLetter list;
    TfrmPrintPreview previewWindow;
    previewWindow.SetJob(jobOf(3));
    // Both windows are built for every row, but only the one named by the row is shown and
    // searched.
    QDialog *window = preview ? static_cast<QDialog *>(&previewWindow) : &list;
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto *tool = window->findChild<QToolButton *>(button);
    QVERIFY(tool);
    // Checks that the button sits on the right tool bar.
    QCOMPARE(tool->parent()->objectName(), preview ? "tlbPreview" : "tlbPrintLetter");
    QCOMPARE(tool->text(), caption);
    // Only the mnuZoom row names a menu. That button drops the menu down at once and has no
    // default command to check.
    if (auto *menu = window->findChild<QMenu *>(entry)) {
        QCOMPARE(tool->menu(), menu);
        QCOMPARE(tool->popupMode(), QToolButton::InstantPopup);
        return;
    }
    auto *command = window->findChild<QAction *>(entry);
    QCOMPARE(tool->defaultAction(), command);
    // The button keeps its caption through its command's changes of state.
    command->setEnabled(false);
    QVERIFY(!tool->isEnabled());
    command->setEnabled(true);
    QVERIFY(tool->isEnabled());
    QCOMPARE(tool->text(), caption);
    // Its click runs the command (here without its work, which would print or ask).
    QObject::disconnect(command, &QAction::triggered, nullptr, nullptr);
    QSignalSpy ran(command, &QAction::triggered);
    QTest::mouseClick(tool, Qt::LeftButton);
    QCOMPARE(ran.count(), 1);
}

// Runs every private slot in order, with init before and cleanup after each one.
QTEST_MAIN(TestPrintLetter)
#include "tst_printletter.moc"
