/*
 * Tests the shared interface helpers: message boxes, the input box, dialog key handling, numeric
 * field filters, status text, the action-result and about dialogs, Qt's own translations and the
 * choice of interface font. init() puts MessageBox into headless mode before every test, so helper
 * calls do not block; each box is recorded in MessageBox::shown() and answered from setNextAnswer.
 * Two layout tests turn headless mode off to measure a real QMessageBox. For dialogs that do
 * block, a whenModal callback is set up before the blocking call; it inspects the open dialog and
 * must close it so the call can return. initTestCase sets the application title once, and many
 * captions are compared against it.
 */
#include "common/AboutBox.h"
#include "common/ActionResult.h"
#include "common/CommonHelpers.h"
#include "common/DialogKeys.h"
#include "common/InputBox.h"
#include "common/InterfaceFont.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "common/QtTranslations.h"
#include "common/Shell.h"
#include "common/UnwritableText.h"

#include "support/FakePrograms.h"
#include "support/ModalSteps.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

// Each private slot is a Qt Test function. A slot with a matching _data slot runs once for each
// row that the _data slot adds.
class TestMessageHelpers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void productTexts();
    void messageBoxes();
    void trimTrailingBlankLines_data();
    void trimTrailingBlankLines();
    void inputText_data();
    void inputText();
    void dialogKeys_data();
    void dialogKeys();
    void numericFields_data();
    void numericFields();
    void statusText();
    void actionResult_data();
    void actionResult();
    void aboutBox();
    void unwritableCharactersNamed_data();
    void unwritableCharactersNamed();
    void qtDialogsInChinese();
    void boxAsWideAsItsCaption();
    void boxWithinTheScreen_data();
    void boxWithinTheScreen();
    void interfaceFontFamily_data();
    void interfaceFontFamily();
    void interfaceDrawnInACjkSans();
};

namespace {

// Types each character as a key press with its text (QTest knows few keys by character).
void typeText(QWidget *widget, const QString &text)
{
    // Each QChar is one UTF-16 unit, so a character outside the Basic Multilingual Plane is sent
    // as two events. Only presses are sent; the widgets under test insert the event's text on the
    // press.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

} // namespace

void TestMessageHelpers::initTestCase()
{
    // Runs once, before any test shows a box whose default caption is compared with
    // ApplicationTitleText().
    SetApplicationTitle(ApplicationTitleText());
}

void TestMessageHelpers::init()
{
    // Qt Test calls init() before every test function and every data row, so a test that turns
    // headless mode off does not carry that into the next one.
    MessageBox::setHeadless(true);
}

void TestMessageHelpers::productTexts()
{
    // The full title is the product line followed directly by the version line, with nothing
    // between them.
    QCOMPARE(ApplicationTitleText(), QStringLiteral("Quoravel 2004（专业版 Build 450020）"));
    QCOMPARE(ProductLine(), QStringLiteral("Quoravel 2004"));
    QCOMPARE(VersionLine(), QStringLiteral("（专业版 Build 450020）"));
}

void TestMessageHelpers::messageBoxes()
{
    // In headless mode neither call blocks. Each appends a record of its caption, text, icon and
    // buttons to MessageBox::shown().
    ShowInfo(QStringLiteral("请重试......"));
    ShowPlainMessage(QStringLiteral("plain"));
    QCOMPARE(MessageBox::shown().size(), 2);
    QCOMPARE(MessageBox::shown().at(0).caption, ApplicationTitleText());
    QCOMPARE(MessageBox::shown().at(0).text, QStringLiteral("请重试......"));
    QCOMPARE(MessageBox::shown().at(0).icon, MessageBox::Icon::Information);
    QCOMPARE(MessageBox::shown().at(0).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // ShowPlainMessage differs from ShowInfo only in having no icon.
    QCOMPARE(MessageBox::shown().at(1).icon, MessageBox::Icon::None);

    // Only Yes proceeds; the seam answers one box at a time.
    MessageBox::setNextAnswer(QMessageBox::No);
    // When a caption is given, the box uses it. The second call below passes none and falls back
    // to the application title.
    QVERIFY(!AskYesNo(QStringLiteral("确实要删除吗？"), QStringLiteral("提示")));
    QCOMPARE(MessageBox::shown().last().caption, QStringLiteral("提示"));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(AskYesNo(QStringLiteral("确实要删除吗？")));
    QCOMPARE(MessageBox::shown().last().caption, ApplicationTitleText());
}

void TestMessageHelpers::trimTrailingBlankLines_data()
{
    // The rows show the rules. Trailing blank or whitespace-only lines are dropped, and LF and a
    // lone CR become CR LF. The result ends in exactly one CR LF, while blank lines inside the
    // text and the spaces of the last line stay. Text with no non-blank line, including empty
    // text, comes back unchanged. For example, "a\r\nb\r\n\r\n  " loses its blank line and its
    // space-only line and gives "a\r\nb\r\n".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty line and two blanks at the end") << "a\r\nb\r\n\r\n  "
                                                          << "a\r\nb\r\n";
    QTest::newRow("single line gets CR LF") << "abc"
                                            << "abc\r\n";
    QTest::newRow("already ends in one break") << "abc\r\n"
                                               << "abc\r\n";
    QTest::newRow("LF breaks become CR LF") << "a\nb\n\n"
                                            << "a\r\nb\r\n";
    QTest::newRow("blank lines inside kept") << "a\r\n\r\nb\r\n \t \r\n"
                                             << "a\r\n\r\nb\r\n";
    QTest::newRow("lone CR at the end") << "a\r"
                                        << "a\r\n";
    QTest::newRow("leading blanks of the last line kept") << "a\r\n  b  "
                                                          << "a\r\n  b  \r\n";
    QTest::newRow("blank lines only unchanged") << "\r\n  \r\n\r\n"
                                                << "\r\n  \r\n\r\n";
    QTest::newRow("empty unchanged") << ""
                                     << "";
}

void TestMessageHelpers::trimTrailingBlankLines()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(TrimTrailingBlankLines(text), expected);
}

void TestMessageHelpers::inputText_data()
{
    // Only Enter and the OK button return the typed text, untrimmed and even when empty. Every
    // other way of closing returns the default passed to InputText, whatever the field holds.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("close"); // 0 Enter, 1 OK button, 2 Escape, 3 Cancel button, 4 close box
    QTest::addColumn<QString>("expected");
    QTest::newRow("Enter keeps blanks") << "  新名称 " << 0 << "  新名称 ";
    QTest::newRow("OK button") << "abc" << 1 << "abc";
    QTest::newRow("OK with empty text") << "" << 1 << "";
    QTest::newRow("Escape gives the default") << "abc" << 2 << "默认";
    QTest::newRow("Cancel gives the default") << "abc" << 3 << "默认";
    QTest::newRow("close box gives the default") << "abc" << 4 << "默认";
}

void TestMessageHelpers::inputText()
{
    QFETCH(QString, typed);
    QFETCH(int, close);
    QFETCH(QString, expected);
    QString seenCaption, seenPrompt, seenDefault;
    bool focused = false;
    // The callback first reads what the box showed on opening, then replaces the default with the
    // row's text and closes the box the way the row asks. frmMyInputBox is only used inside the
    // callback, while the box is open.
    whenModal([&](QWidget *) {
        QVERIFY(frmMyInputBox && frmMyInputBox->isVisible());
        auto *edit = frmMyInputBox->findChild<QLineEdit *>(QStringLiteral("edtContent"));
        seenCaption = frmMyInputBox->windowTitle();
        seenPrompt = frmMyInputBox->findChild<QLabel *>(QStringLiteral("sttPrompt"))->text();
        seenDefault = edit->text();
        // Either measure of focus is accepted: QApplication::focusWidget() is null while the
        // window is not yet active, but the box's own focusWidget() already names the edit.
        focused = QApplication::focusWidget() == edit || frmMyInputBox->focusWidget() == edit;
        // Clearing first makes the typed text replace the default instead of being added to it.
        edit->clear();
        typeText(edit, typed);
        switch (close) {
        case 0:
            QTest::keyClick(edit, Qt::Key_Return);
            break;
        case 1:
            frmMyInputBox->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
            break;
        case 2:
            QTest::keyClick(edit, Qt::Key_Escape);
            break;
        case 3:
            frmMyInputBox->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            break;
        default:
            frmMyInputBox->close();
        }
    });
    // The seen values are compared only after InputText returns, because a failing QVERIFY inside
    // the callback only returns from the lambda.
    QCOMPARE(
        InputText(QStringLiteral("新建"), QStringLiteral("请输入名称："), QStringLiteral("默认")),
        expected);
    QCOMPARE(seenCaption, QStringLiteral("新建"));
    QCOMPARE(seenPrompt, QStringLiteral("请输入名称："));
    QCOMPARE(seenDefault, QStringLiteral("默认"));
    QVERIFY(focused);
}

void TestMessageHelpers::dialogKeys_data()
{
    // The rows describe what DialogKeys adds. Enter and keypad Enter accept from an edit or a
    // check box, but type a new line in the plain-text memo, and Enter on a focused Cancel button
    // cancels. Escape rejects unless EscapeIgnored is chosen. Down and Up move the focus as Tab
    // and Shift+Tab do, but the memo keeps its arrow keys and Tab leaves it. "(" and "&" must not
    // count as moves. expectedResult 1 and 0 are QDialog::Accepted and Rejected as reported by
    // finished.
    QTest::addColumn<QString>("focus"); // the control that has the focus
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("escapeIgnored");
    QTest::addColumn<int>("expectedResult"); // -1 still open
    QTest::addColumn<QString>("expectedFocus");
    QTest::addColumn<QString>("expectedMemo");
    QTest::newRow("Enter in an edit is OK") << "edtFirst" << int(Qt::Key_Return) << false << 1 << ""
                                            << "";
    QTest::newRow("keypad Enter in an edit is OK")
        << "edtFirst" << int(Qt::Key_Enter) << false << 1 << ""
        << "";
    QTest::newRow("Enter on a check box is OK")
        << "cbxFlag" << int(Qt::Key_Return) << false << 1 << ""
        << "";
    QTest::newRow("Enter in a memo is a new line")
        << "memNote" << int(Qt::Key_Return) << false << -1 << "memNote"
        << "\n";
    QTest::newRow("Enter on the cancel button cancels")
        << "btnCancel" << int(Qt::Key_Return) << false << 0 << ""
        << "";
    QTest::newRow("Esc cancels") << "edtFirst" << int(Qt::Key_Escape) << false << 0 << ""
                                 << "";
    QTest::newRow("Esc ignored where asked")
        << "edtFirst" << int(Qt::Key_Escape) << true << -1 << "edtFirst"
        << "";
    QTest::newRow("Down moves forward")
        << "edtFirst" << int(Qt::Key_Down) << false << -1 << "edtSecond"
        << "";
    QTest::newRow("Up moves back") << "edtSecond" << int(Qt::Key_Up) << false << -1 << "edtFirst"
                                   << "";
    QTest::newRow("'(' is typed, not a move")
        << "edtSecond" << int(Qt::Key_ParenLeft) << false << -1 << "edtSecond"
        << "";
    QTest::newRow("'&' is typed, not a move")
        << "edtSecond" << int(Qt::Key_Ampersand) << false << -1 << "edtSecond"
        << "";
    QTest::newRow("Tab leaves a memo") << "memNote" << int(Qt::Key_Tab) << false << -1 << "btnOK"
                                       << "";
    QTest::newRow("Shift+Tab leaves a memo backwards")
        << "memNote" << int(Qt::Key_Backtab) << false << -1 << "cbxFlag"
        << "";
    QTest::newRow("memo keeps its arrows")
        << "memNote" << int(Qt::Key_Up) << false << -1 << "memNote"
        << "";
}

void TestMessageHelpers::dialogKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, escapeIgnored);
    QFETCH(int, expectedResult);
    QFETCH(QString, expectedFocus);
    QFETCH(QString, expectedMemo);

    // The widgets are added in the tab order edtFirst, edtSecond, cbxFlag, memNote, btnOK,
    // btnCancel. The Tab, Backtab and arrow rows rely on this order; for example, Tab from memNote
    // lands on btnOK.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto add = [&](QWidget *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        layout->addWidget(w);
    };
    add(new QLineEdit, "edtFirst");
    add(new QLineEdit, "edtSecond");
    add(new QCheckBox(QStringLiteral("选项")), "cbxFlag");
    add(new QPlainTextEdit, "memNote");
    auto *ok = new QPushButton(QStringLiteral("确定(&O)"));
    auto *cancel = new QPushButton(QStringLiteral("取消(&C)"));
    add(ok, "btnOK");
    add(cancel, "btnCancel");
    // result stays -1 unless finished fires, which is how the rows tell that the dialog is still
    // open.
    int result = -1;
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(&dialog, &QDialog::finished, &dialog, [&](int r) { result = r; });
    // ok is passed as the button that Enter presses outside the memo.
    DialogKeys::install(&dialog, ok,
                        escapeIgnored ? DialogKeys::EscapeIgnored : DialogKeys::EscapeCancels);
    dialog.show();
    // Waiting for activation gives setFocus and the key click an active window to act in, so
    // focusWidget() is meaningful afterwards.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *target = dialog.findChild<QWidget *>(focus);
    target->setFocus();
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(result, expectedResult);
    // Rows in which the dialog closes leave expectedFocus empty, so the focus is checked only
    // while the dialog is still open.
    if (!expectedFocus.isEmpty())
        QCOMPARE(dialog.focusWidget()->objectName(), expectedFocus);
    // Only the Enter-in-memo row expects text. The other rows prove that their key did not reach
    // the memo as typed input.
    QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("memNote"))->toPlainText(),
             expectedMemo);
}

void TestMessageHelpers::numericFields_data()
{
    // SetDigitsOnly keeps only digits. SetAmountOnly also keeps a point but drops signs, commas
    // and other characters, so "-3,000" arrives as "3000". The Backspace step then shows that
    // editing keys still pass the filter; for example, "12.50" becomes "12.5".
    QTest::addColumn<bool>("amount");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits") << false << "12a3-4"
                            << "1234";
    QTest::newRow("digits refuse a point") << false << "1.5"
                                           << "15";
    QTest::newRow("amount takes a point") << true << "12.50元"
                                          << "12.50";
    QTest::newRow("amount refuses signs") << true << "-3,000"
                                          << "3000";
}

void TestMessageHelpers::numericFields()
{
    QFETCH(bool, amount);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QLineEdit edit;
    amount ? SetAmountOnly(&edit) : SetDigitsOnly(&edit);
    typeText(&edit, typed);
    QCOMPARE(edit.text(), expected);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), expected.chopped(1));
}

void TestMessageHelpers::statusText()
{
    // With no writer set, the text is dropped. Setting an empty function later returns to that
    // state, so "gone" never reaches the panel.
    ShowStatusText(QStringLiteral("ignored before the main window exists"));
    QString panel;
    SetStatusTextWriter([&](const QString &text) { panel = text; });
    ShowStatusText(QStringLiteral("找到3条符合条件的数据"));
    QCOMPARE(panel, QStringLiteral("找到3条符合条件的数据"));
    SetStatusTextWriter({});
    ShowStatusText(QStringLiteral("gone"));
    QCOMPARE(panel, QStringLiteral("找到3条符合条件的数据"));
}

void TestMessageHelpers::actionResult_data()
{
    // The expected values are what exec() returns; Escape counts as cancel.
    QTest::addColumn<QString>("button"); // empty: Escape
    QTest::addColumn<int>("expected");
    QTest::newRow("finish") << "BitBtn1" << int(arcFinish);
    QTest::newRow("finish and next") << "bbnOkNext" << int(arcFinishNext);
    QTest::newRow("cancel") << "BitBtn2" << int(arcCancel);
    QTest::newRow("escape") << "" << int(arcCancel);
}

void TestMessageHelpers::actionResult()
{
    QFETCH(QString, button);
    QFETCH(int, expected);
    TfrmActionResult dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("活动结果"));
    // The same dialog is shown twice to prove that the memo is emptied each time it opens, not
    // only when the dialog is created. Both rounds type the same text, so resultText() must hold
    // it only once.
    for (int use = 0; use < 2; ++use) {
        QString memoOnShow = QStringLiteral("not seen");
        whenModal([&](QWidget *) {
            auto *memo = dialog.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
            memoOnShow = memo->toPlainText();
            typeText(memo, QStringLiteral("已电话确认"));
            QTest::keyClick(memo, Qt::Key_Return); // a new line, not OK
            QVERIFY(dialog.isVisible());
            if (button.isEmpty())
                QTest::keyClick(memo, Qt::Key_Escape);
            else
                dialog.findChild<QPushButton *>(button)->click();
        });
        QCOMPARE(dialog.exec(), expected);
        QCOMPARE(memoOnShow, QString()); // emptied on every showing
        // Enter added a line break in the memo, so the result keeps a trailing newline.
        QCOMPARE(dialog.resultText(), QStringLiteral("已电话确认\n"));
    }
}

void TestMessageHelpers::unwritableCharactersNamed_data()
{
    // Characters the file cannot hold are named in the order they appear, separated by spaces.
    // Visible ones are shown as themselves. Invisible ones, such as a zero-width space, a
    // variation selector or a filler, are shown as U+ followed by four hex digits. A heart
    // followed by a variation selector gives the heart and then U+FE0F.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named"); // as the question lists them
    QTest::newRow("visible ones as themselves")
        << QStringLiteral("Größe 😀") << QStringLiteral("ö ß 😀");
    QTest::newRow("a zero-width space by its code") << QStringLiteral("a\u200Bb") << "U+200B";
    QTest::newRow("a variation selector after a heart, and a Hangul filler")
        << QStringLiteral("谢谢❤\uFE0F \u3164") << "❤ U+FE0F U+3164";
    // A high surrogate with no low surrogate after it is named by its code unit rather than shown.
    QTest::newRow("a lone surrogate") << QString("ab") + QChar(char16_t(0xD83D)) << "U+D83D";
}

// The question names each character the file cannot hold so that the user sees it.
void TestMessageHelpers::unwritableCharactersNamed()
{
    QFETCH(QString, text);
    QFETCH(QString, named);
    // Clearing lets the check expect exactly one box. Answering No makes ConfirmUnwritableText
    // return false.
    MessageBox::clearShown();
    MessageBox::setNextAnswer(QMessageBox::No);
    QVERIFY(
        !ConfirmUnwritableText(text, QStringLiteral("模板文件"), QStringLiteral("保存"), nullptr));
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).text,
             "以下字符无法保存在模板文件中，将被替换为“?”：" + named + "。是否继续保存？");
}

void TestMessageHelpers::aboutBox()
{
    TfrmAbout about;
    about.lblProduct->setText(ProductLine());
    about.lblVersion->setText(VersionLine());
    whenModal([&](QWidget *) {
        QCOMPARE(about.windowTitle(), QStringLiteral("关于 ") + ApplicationTitleText());
        about.findChild<QPushButton *>(QStringLiteral("btnClose"))->click();
    });
    // btnClose rejects the dialog, so exec() returns QDialog::Rejected.
    QCOMPARE(about.exec(), int(QDialog::Rejected));
    auto *systemInformation = about.findChild<QPushButton *>(QStringLiteral("btnSystemInfo"));
    QCOMPARE(systemInformation->text(), QStringLiteral("系统信息(&I)"));
    QVERIFY(!systemInformation->isHidden());

    // Without a system-information program the button says so.
    {
        // PATH points at an empty folder, so no system-information program can be found. The scope
        // guard restores the old PATH even when a failing check returns early.
        const QByteArray path = qgetenv("PATH");
        const auto restorePath = qScopeGuard([&] { qputenv("PATH", path); });
        QTemporaryDir empty;
        qputenv("PATH", empty.path().toUtf8());
        MessageBox::clearShown();
        systemInformation->click();
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::shown().last().text, TfrmAbout::noSystemInformationText());
    }

    // One installed while the box exists is started, without a word.
    FakePrograms programs;
    // The fake program touches this file, so its run can be seen on disk. QTRY_VERIFY waits
    // because the program is started without blocking.
    const QString started = programs.folder() + QStringLiteral("/started");
    programs.add(QStringLiteral("kinfocenter"), "touch '" + started.toUtf8() + "'\n");
    MessageBox::clearShown();
    systemInformation->click();
    QTRY_VERIFY(QFile::exists(started));
    QVERIFY(MessageBox::shown().isEmpty());

    // A mail or web link that no program takes shows its address.
    QList<QUrl> asked;
    // The opener is replaced by one that records each URL and reports failure through done(false).
    // The about box then shows the address in a message box.
    Shell::setDesktopOpener([&](const QUrl &url, const std::function<void(bool)> &done) {
        asked << url;
        done(false);
    });
    const auto restoreOpener = qScopeGuard([] { Shell::setDesktopOpener({}); });
    for (const char *name : {"lblMail", "lblWeb"}) {
        auto *link = about.findChild<QLabel *>(QString::fromLatin1(name));
        // The mail label's link puts mailto: before the address; the web label's link is the
        // address as it stands.
        const QString target = QString::fromUtf8(name) == QLatin1String("lblMail")
                                   ? QStringLiteral("mailto:") + SupportMailAddress
                                   : SupportWebAddress;
        emit link->linkActivated(target);
        QCOMPARE(asked.last(), QUrl(target));
        QCOMPARE(MessageBox::shown().last().text, Shell::unopenedAddressText(QUrl(target)));
    }
    // The first recorded box is the mail one: shown() was cleared before the program step, and
    // that step showed nothing.
    QVERIFY(MessageBox::shown().first().text.endsWith(SupportMailAddress));
    QVERIFY(MessageBox::shown().last().text.endsWith(SupportWebAddress));
}

void TestMessageHelpers::qtDialogsInChinese()
{
    // Before loading, Qt's own strings come back untranslated. After LoadQtTranslations, the
    // QPlatformTheme, QFileDialog and QPrintDialog contexts translate, and a QMessageBox created
    // afterwards has translated standard buttons. The translators stay installed for the rest of
    // the run.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    QVERIFY(LoadQtTranslations());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("打开(&O)"));
    QCOMPARE(QCoreApplication::translate("QPrintDialog", "Print"), QStringLiteral("打印"));
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("是(&Y)"));
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
}

void TestMessageHelpers::boxAsWideAsItsCaption()
{
    // With headless mode off a real QMessageBox is shown; init() turns headless mode back on
    // before the next test. The box must be at least 100 pixels wider than the caption's text in
    // the application font.
    MessageBox::setHeadless(false);
    const QString caption = ApplicationTitleText();
    int width = 0;
    // whenModal<QMessageBox> hands the callback the open box. Clicking Ok lets MessageBox::show
    // return.
    whenModal<QMessageBox>([&width](QMessageBox *box) {
        width = box->width();
        box->button(QMessageBox::Ok)->click();
    });
    MessageBox::show(MessageBox::Icon::Information, caption, QStringLiteral("已保存。"));
    QVERIFY2(width >= QFontMetrics(QApplication::font()).horizontalAdvance(caption) + 100,
             qPrintable(QString::number(width)));
}

void TestMessageHelpers::boxWithinTheScreen_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scrolls");
    // The scrolls column tells whether the text must appear in the scrolling field. The long rows
    // set 5,000 copies of one CJK character or of "A" inside a sentence.
    QTest::newRow("short") << QStringLiteral("已保存。") << false;
    QTest::newRow("a name of 5,000 characters")
        << QStringLiteral("保存客户“") + QString(5000, QChar(0x540D)) +
               QStringLiteral("”的数据时发生错误，请重试......")
        << true;
    QTest::newRow("a name of 5,000 letters")
        << QStringLiteral("确实要关闭“") + QString(5000, QLatin1Char('A')) + QStringLiteral("”吗？")
        << true;
}

// Buttons within reach: a text too tall for the screen scrolls, its words unchanged.
void TestMessageHelpers::boxWithinTheScreen()
{
    QFETCH(QString, text);
    QFETCH(bool, scrolls);
    MessageBox::setHeadless(false);
    QString shownText;
    bool scrolled = false;
    QRect box;
    QRect buttons;
    QRect screen;
    // A scrolling text sits in a QPlainTextEdit named messageText; otherwise the box's own text
    // holds it. In both cases the words must be unchanged.
    whenModal<QMessageBox>([&](QMessageBox *shown) {
        const auto *field = shown->findChild<QPlainTextEdit *>(QStringLiteral("messageText"));
        scrolled = field && field->isVisible();
        shownText = field ? field->toPlainText() : shown->text();
        box = shown->frameGeometry();
        QAbstractButton *no = shown->button(QMessageBox::No);
        // The No button's rectangle is taken in box coordinates, so its bottom can be compared
        // with the box's height to show that the buttons lie inside the box.
        buttons = QRect(no->mapTo(shown, QPoint(0, 0)), no->size());
        screen = shown->screen()->availableGeometry();
        no->click();
    });
    QCOMPARE(MessageBox::show(MessageBox::Icon::Question, QStringLiteral("提示"), text,
                              QMessageBox::Yes | QMessageBox::No),
             QMessageBox::No);
    QCOMPARE(scrolled, scrolls);
    QCOMPARE(shownText, text);
    // frameGeometry() includes the window frame, and availableGeometry() leaves out the desktop's
    // panels, so the whole window must fit in the usable area.
    QVERIFY2(box.height() <= screen.height(), qPrintable(QString::number(box.height())));
    QVERIFY(buttons.bottom() < box.height());
}

void TestMessageHelpers::interfaceFontFamily_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    // The rows show the choice. A CJK sans family beats serif and script families, and a
    // proportional sans beats a monospaced one. A monospaced sans is taken when it is the only
    // sans, and with no sans the result is an empty string.
    QTest::newRow("Noto Sans CJK SC before the brush script")
        << QStringList{"AR PL UKai CN", "Noto Serif CJK SC", "Noto Sans CJK SC"}
        << "Noto Sans CJK SC";
    QTest::newRow("another CJK sans")
        << QStringList{"AR PL UKai CN", "WenQuanYi Zen Hei"} << "WenQuanYi Zen Hei";
    QTest::newRow("proportional before monospaced")
        << QStringList{"Noto Sans Mono CJK SC", "Source Han Sans SC"} << "Source Han Sans SC";
    QTest::newRow("monospaced sans when alone")
        << QStringList{"Noto Sans Mono CJK SC"} << "Noto Sans Mono CJK SC";
    QTest::newRow("no sans at all")
        << QStringList{"AR PL UKai CN", "Noto Serif CJK SC"} << QString();
}

void TestMessageHelpers::interfaceFontFamily()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QCOMPARE(InterfaceFontFamily(installed), chosen);
}

void TestMessageHelpers::interfaceDrawnInACjkSans()
{
    // The installation's fonts hold Noto Sans CJK SC: labels draw their Chinese in it,
    // whatever the locale says.
    const QFont before = QApplication::font();
    QVERIFY(SetInterfaceFont());
    QLabel label(QStringLiteral("选择数据"));
    QCOMPARE(QFontInfo(label.font()).family(), QStringLiteral("Noto Sans CJK SC"));
    QApplication::setFont(before);
}

// Slots run in declaration order, so the untranslated check in qtDialogsInChinese comes before any
// translator is loaded.
QTEST_MAIN(TestMessageHelpers)
#include "tst_messagehelpers.moc"
