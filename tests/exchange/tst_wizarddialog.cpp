/*
 * Drives TWizardDialog through TinyWizard, a four-page subclass. Its validatePage records every
 * page it is asked about and refuses to leave page 1 while stuck is set. The navigation rows click
 * 下一步, 上一步 and page tabs, then compare the page reached, the pages asked about and which buttons
 * are enabled. The other tests run a short job that fills the progress bar and log, and check that
 * a running wizard cannot be cancelled or closed. They also check that the run log is saved as GBK
 * text under the program folder, or refused with a single message box.
 */
#include "exchange/WizardDialog.h"
#include "exchange/WizardLog.h"

#include "common/MessageBox.h"
#include "platform/GbkText.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Four pages; page 1 (index 1) refuses to be left forward while `stuck` is set.
class TinyWizard : public TWizardDialog
{
public:
    TinyWizard()
    {
        for (int page = 0; page < 4; ++page)
            addPage(new QWidget, QString::number(page + 1));
        // Called once all four pages exist; every test expects the wizard to start on index 0.
        resetWizard();
    }
    void run(bool holdOpen)
    {
        // Acts as a job: beginRun, then three progress steps with one log line each. flushLog runs
        // before the optional endRun, so runRefusesCancel, which skips endRun, still finds all
        // three lines in mmoLog.
        beginRun();
        m_pnlResult->show();
        clearLog();
        startProgress(3);
        for (int k = 1; k <= 3; ++k) {
            setProgress(k);
            logLine(QStringLiteral("第 %1 条").arg(k));
        }
        flushLog();
        // holdOpen keeps the wizard in its running state, which runRefusesCancel needs.
        // unwritableLog passes false so the run has ended before saveLog.
        if (!holdOpen)
            endRun();
    }
    using TWizardDialog::saveLog;
    // Set by a test before clicking; it makes page 1 refuse to be left forward.
    bool stuck = false;
    // Every page validatePage was called with, in order, refused calls included; the navigation
    // rows compare the whole list.
    QList<int> asked;

protected:
    bool validatePage(int page) override
    {
        asked.append(page);
        // Only page 1 with stuck set refuses. For example, the "next refused by the page" row
        // presses N three times and records 0, 1, 1, because the refusal keeps the wizard on page
        // 1 for the third press.
        return !(stuck && page == 1);
    }
};

class TestWizardDialog : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void navigation_data();
    void navigation();
    void runRefusesCancel();
    void savedLog();
    void unwritableLog();
};

void TestWizardDialog::init()
{
    // Headless mode with a cleared record of shown boxes lets unwritableLog count only the boxes
    // its own call produced.
    MessageBox::setHeadless(true);
    MessageBox::clearShown();
}

// Steps: N 下一步, B 上一步, a digit a click on that page's tab (1-based).
void TestWizardDialog::navigation_data()
{
    QTest::addColumn<bool>("stuck");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("asked");
    QTest::newRow("tab refused right after showing") << false << "3" << 0 << QList<int>{};
    QTest::newRow("next validates the page left") << false << "NN" << 2 << QList<int>{0, 1};
    QTest::newRow("next refused by the page") << true << "NNN" << 1 << QList<int>{0, 1, 1};
    QTest::newRow("next stops on the last page") << false << "NNNN" << 3 << QList<int>{0, 1, 2};
    QTest::newRow("back unchecked") << true << "NB" << 0 << QList<int>{0};
    QTest::newRow("tab after back unchecked") << true << "NB4" << 3 << QList<int>{0};
    QTest::newRow("tab forward validates each page passed")
        << false << "N4" << 3 << QList<int>{0, 1, 2};
    QTest::newRow("tab forward refused on the way") << true << "N4" << 1 << QList<int>{0, 1};
    QTest::newRow("tab backward in forward mode") << true << "N1" << 0 << QList<int>{0};
}

void TestWizardDialog::navigation()
{
    QFETCH(bool, stuck);
    QFETCH(QString, steps);
    QFETCH(int, page);
    QFETCH(QList<int>, asked);
    TinyWizard wizard;
    wizard.stuck = stuck;
    wizard.show();
    auto *tabs = wizard.findChild<QTabWidget *>("pgcWizard");
    auto *previous = wizard.findChild<QPushButton *>("btnPrevious");
    auto *next = wizard.findChild<QPushButton *>("btnNext");
    QCOMPARE(previous->text(), QStringLiteral("上一步(&B)"));
    QCOMPARE(next->text(), QStringLiteral("下一步(&N)"));
    QCOMPARE(wizard.findChild<QPushButton *>("btnCancel")->text(), QStringLiteral("取消"));
    for (const QChar step : steps) {
        if (step == u'N')
            next->click();
        else if (step == u'B')
            previous->click();
        else {
            QTabBar *bar = tabs->tabBar();
            // The click goes to the centre of the tab's rectangle through the tab bar, as a user's
            // click would, rather than setting currentIndex directly.
            QTest::mouseClick(bar, Qt::LeftButton, {},
                              bar->tabRect(step.digitValue() - 1).center());
        }
    }
    // The rows show three rules. Going back, and any tab move after a back, is never validated. A
    // tab jump forward after 下一步 validates each page passed and stops on the first refusal.
    QCOMPARE(tabs->currentIndex(), page);
    QCOMPARE(wizard.asked, asked);
    // Buttons by page: the first has no 上一步, the last no 下一步.
    QCOMPARE(previous->isEnabled(), page > 0);
    QCOMPARE(next->isEnabled(), page < 3);
}

void TestWizardDialog::runRefusesCancel()
{
    TinyWizard wizard;
    wizard.show();
    wizard.run(true);
    auto *cancel = wizard.findChild<QPushButton *>("btnCancel");
    QVERIFY(!cancel->isEnabled());
    wizard.close();
    // Both a close request and Escape are tried; while the run holds it open, the wizard must stay
    // visible.
    QTest::keyClick(&wizard, Qt::Key_Escape);
    QVERIFY(wizard.isVisible());
    QCOMPARE(wizard.findChild<QProgressBar *>("pbrProcess")->value(), 3);
    QCOMPARE(wizard.findChild<QPlainTextEdit *>("mmoLog")->toPlainText(),
             QStringLiteral("第 1 条\n第 2 条\n第 3 条"));
    // isVisibleTo asks whether the result panel, shown by run, would be visible within the wizard.
    QVERIFY(wizard.findChild<QWidget *>("pnlResult")->isVisibleTo(&wizard));
}

void TestWizardDialog::savedLog()
{
    QTemporaryDir dir;
    // The override points the program folder at the temporary folder. It is cleared before any
    // QVERIFY, so a failing check cannot leave it set for later tests.
    ProgramFolder::setOverride(dir.path());
    const Result saved =
        SaveWizardLog(QStringLiteral("Export"), {QStringLiteral("正在导出"), QString()},
                      QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    ProgramFolder::setOverride({});
    QVERIFY(saved.ok());
    QFile file(dir.filePath(QStringLiteral("Export/20260304050607.log")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Each line, an empty one included, ends with CRLF: one text line plus one empty line gives
    // the GBK bytes followed by two CRLFs. The file name is the given time written as digits from
    // year to second.
    QCOMPARE(file.readAll(), GbkText::encode(QStringLiteral("正在导出")) + "\r\n\r\n");
}

void TestWizardDialog::unwritableLog()
{
    QTemporaryDir dir;
    // A file where the folder should be: the log cannot be written.
    QFile blocker(dir.filePath(QStringLiteral("Export")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProgramFolder::setOverride(dir.path());
    TinyWizard wizard;
    wizard.run(false);
    // saveLog is reachable here through TinyWizard's using declaration.
    const bool saved = wizard.saveLog(QStringLiteral("Export"));
    ProgramFolder::setOverride({});
    QVERIFY(!saved);
    // Exactly one box is expected: the failure is reported once, and init cleared any boxes left
    // by earlier tests.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().first().text.startsWith(QStringLiteral("无法保存运行日志“")));
}

QTEST_MAIN(TestWizardDialog)
#include "tst_wizarddialog.moc"
