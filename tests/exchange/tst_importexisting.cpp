/*
 * Tests the same-name prompt window for the project-of-contract case. Each data row checks the
 * title, labels, both names and the full prompt text, then presses one button or closes the window
 * and compares the int the prompt returns; closing counts as 取消. nextAnswerSeam checks that a
 * preset answer is returned without leaving the window shown.
 */
#include "exchange/ImportExistingObject.h"

#include "support/ModalSteps.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

// The same-name prompt as a window: its texts and the modal result of each answer.
class TestImportExisting : public QObject
{
    Q_OBJECT
private slots:
    void answers_data();
    void answers();
    void nextAnswerSeam();
};

void TestImportExisting::answers_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::newRow("是") << "btnYes"
                        << "是(&Y)" << int(iaYes);
    QTest::newRow("否") << "btnNo"
                        << "否(&N)" << int(iaNo);
    QTest::newRow("全是") << "btnYesToAll"
                          << "全是(&A)" << int(iaYesToAll);
    QTest::newRow("全否") << "btnNoToAll"
                          << "全否(&Z)" << int(iaNoToAll);
    QTest::newRow("取消") << "btnCancel"
                          << "取消(&C)" << int(iaCancel);
    QTest::newRow("closed") << ""
                            << "" << int(iaCancel);
}

void TestImportExisting::answers()
{
    QFETCH(QString, button);
    QFETCH(QString, text);
    QFETCH(int, result);
    // Texts for a contract's project whose subject already exists; the dialog shows them verbatim.
    const TImportExistingTexts texts = ImportExistingTexts(TImportExistingCase::ProjectOfContract);
    bool seen = false;
    // whenModal runs the callback once the modal window is up. seen shows it ran, because a failed
    // QVERIFY inside only returns from the lambda.
    whenModal([&](QWidget *) {
        auto *dialog = frmImportExistingObject.get();
        QVERIFY(dialog && dialog->isVisible());
        seen = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("合同的同主题项目已经存在"));
        QCOMPARE(dialog->findChild<QLabel *>("sttSource")->text(),
                 QStringLiteral("正在导入的合同的项目"));
        QCOMPARE(dialog->findChild<QLabel *>("sttDest")->text(),
                 QStringLiteral("已经存在与其同主题的项目"));
        QCOMPARE(dialog->findChild<QPlainTextEdit *>("mmoSource")->toPlainText(),
                 QStringLiteral("二期工程"));
        QCOMPARE(dialog->findChild<QPlainTextEdit *>("mmoDest")->toPlainText(),
                 QStringLiteral("二期工程"));
        QCOMPARE(
            dialog->findChild<QLabel *>("sttPrompt")->text(),
            QStringLiteral("如果需要导入该当前合同的项目，并新建同名项目，请单击“是”，否则单击“否”"
                           "。如果需要对以下情况都按照前者方式处理，则请单击“全是”，否则单击“全否"
                           "”。如果需要停止操作，请单击“取消”按钮。"));
        // An empty button name closes the window instead, which must give iaCancel.
        if (button.isEmpty()) {
            dialog->close();
            return;
        }
        auto *pushButton = dialog->findChild<QPushButton *>(button);
        QVERIFY(pushButton);
        QCOMPARE(pushButton->text(), text);
        pushButton->click();
    });
    // ImportExistingPrompt() returns a callable with the same signature as TImportRun::ask, here
    // with equal source and destination names.
    const int answer =
        ImportExistingPrompt()(texts, QStringLiteral("二期工程"), QStringLiteral("二期工程"));
    QVERIFY(seen);
    QCOMPARE(answer, result);
}

void TestImportExisting::nextAnswerSeam()
{
    // The preset answer is returned by AskImportExisting directly. The window object may never
    // have been created, hence the null check before testing visibility.
    SetNextImportExistingAnswer(iaNoToAll);
    QCOMPARE(AskImportExisting("a", "b", "c", "d", "e", "f"), int(iaNoToAll));
    if (frmImportExistingObject)
        QVERIFY(!frmImportExistingObject->isVisible());
}

QTEST_MAIN(TestImportExisting)
#include "tst_importexisting.moc"
