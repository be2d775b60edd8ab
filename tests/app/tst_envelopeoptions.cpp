/*
 * Drives the envelope pages of the options dialog against the fixture's database and checks both
 * what the widgets show and what OK, Cancel or a style deletion leave in PrintLetterSettings and
 * PrintLetterStyle. Each test seeds extra rows with addStyle or direct SQL before openDialog
 * builds a fresh TfrmSystemOption, because the dialog shows what the tables hold when it is built.
 * Widgets are found by object name. Combo choices go through chooseStyle so that the dialog's
 * activated handlers run. Modal editors and input boxes are answered by steps queued with
 * whenModal before the click that opens them.
 */
#include "app/SystemOption.h"

#include "common/InputBox.h"
#include "common/MessageBox.h"
#include "common/ProductInfo.h"
#include "data/DataModule.h"
#include "print/PrintLetterStyleEditor.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

// Pages 3 "信封打印" and 4 "信封落款" of the options dialog on a copy of the
// installation: style choice and preview, the content boxes, paper and
// labels, the four style buttons and what OK, Cancel and a deletion write.
class TestEnvelopeOptions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pagesAtTheirIndices();
    void contentStoredInFieldOrder();
    void styleLackingSenderFields();
    void previewFollowsTheStyle();
    void envelopesStoreOneByOne();
    void pageTypeAndOrientation();
    void deleteRefusals_data();
    void deleteRefusals();
    void deletedStoredStyleStaysSavedAfterCancel();
    void newEditAndRename();
    void senderBlocksSaved();
    void badSizeKeepsTheDialogOpen();

private:
    QString value(const QString &sql);
    void addStyle(int id, const QString &name, const QString &content, int width, int height);
    void openDialog();
    template <typename T> T *find(const char *name) { return ::child<T>(m_dialog.get(), name); }
    QCheckBox *contentBox(int field);
    void chooseStyle(int index);

    QTemporaryDir m_userSettings;
    TestFixture m_fixture;
    std::unique_ptr<TfrmSystemOption> m_dialog;
};

void TestEnvelopeOptions::initTestCase()
{
    // Sets the application title before any dialog is built, so titles are stable across the
    // tests.
    SetApplicationTitle(ApplicationTitleText());
    QVERIFY(m_userSettings.isValid());
    // Sends user-scope QSettings into a temporary directory, so anything the dialog stores there
    // stays out of the real user settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userSettings.path());
}

void TestEnvelopeOptions::init()
{
    // Cleared before each test, so messages() and MessageBox::shown() hold only what this test's
    // clicks produced.
    MessageBox::clearShown();
    QVERIFY(m_fixture.begin());
}

void TestEnvelopeOptions::cleanup()
{
    // The dialog is destroyed before the fixture ends, so it never outlives the data it was built
    // on.
    m_dialog.reset();
    m_fixture.end();
}

QString TestEnvelopeOptions::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).toString();
}

void TestEnvelopeOptions::addStyle(int id, const QString &name, const QString &content, int width,
                                   int height)
{
    // A single arg call fills %2 and %3 with the name and content. The position columns get the
    // same fixed strings for every added style; only ID, name, content, width and height vary.
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO PrintLetterStyle (ID, Name, Content, ReceiverPostalCode, "
                       "ReceiverAddress, ReceiverCompany, ReceiverDepartment, ReceiverNameTitle, "
                       "SenderPostalCode, SenderAddress, SenderCompany, SenderDepartment, "
                       "SenderNameTitle, WholeWidth, WholeHeight) VALUES (%1, '%2', '%3', "
                       "'0010001001000030', '0010004003800070', '0010008003800100', "
                       "'0010010503800120', '0100012503000180', '0200018003800195', "
                       "'0200012003800140', '0200014003800155', '0200015503800170', "
                       "'0200017003800180', %4, %5)")
            .arg(id)
            .arg(name, content)
            .arg(width)
            .arg(height));
}

void TestEnvelopeOptions::openDialog()
{
    // Replacing the pointer destroys any earlier dialog first; tests reopen in this way to read
    // back what OK stored.
    m_dialog = std::make_unique<TfrmSystemOption>();
}

QCheckBox *TestEnvelopeOptions::contentBox(int field)
{
    // The object name is "cbx" followed by the field's column name, so a field index reaches its
    // box whatever the screen order.
    return find<QCheckBox>(qPrintable(QStringLiteral("cbx") + PrintLetterFieldColumns()[field]));
}

void TestEnvelopeOptions::chooseStyle(int index)
{
    auto *styles = find<QComboBox>("cbxStyle");
    styles->setCurrentIndex(index);
    // setCurrentIndex alone never emits activated, which Qt sends only for user choices, so the
    // signal is emitted by hand to run the dialog's handler.
    emit styles->activated(index);
}

void TestEnvelopeOptions::pagesAtTheirIndices()
{
    openDialog();
    auto *pages = find<QTabWidget>("pgcOptions");
    QStringList titles;
    for (int tab = 0; tab < pages->count(); ++tab)
        titles << pages->tabText(tab);
    // Only the first five tabs are fixed here; the pages after them are not named.
    QCOMPARE(titles.mid(0, 5),
             (QStringList{"发件服务器设置", "手机短消息设置", "传真设置", "信封打印", "信封落款"}));
    m_dialog->SelectPage(3);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tshPrintLetter"));
    m_dialog->SelectPage(4);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tshLetterSender"));
    // An index beyond the five named tabs is selected just as well.
    m_dialog->SelectPage(7);
    QCOMPARE(m_dialog->currentPage(), 7);
}

void TestEnvelopeOptions::contentStoredInFieldOrder()
{
    openDialog();
    // Screen order: the sender's name is the sixth box, but the tenth field.
    auto *content = find<QWidget>("gbxContent");
    const QList<QCheckBox *> boxes = content->findChildren<QCheckBox *>();
    QCOMPARE(boxes.at(5)->text(), QStringLiteral("发件人姓名"));
    for (int field = 0; field < PrintLetterFieldCount; ++field)
        contentBox(field)->setChecked(field == plfSenderNameTitle);
    m_dialog->bbnOkClick();
    // OK must accept the dialog, or nothing would have been written.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(value("SELECT Content FROM PrintLetterSettings WHERE ID=1"),
             QStringLiteral("0000000001"));
}

void TestEnvelopeOptions::styleLackingSenderFields()
{
    // Content "1111100000" marks only the first five fields, the receiver's, as part of this
    // style.
    addStyle(2, QStringLiteral("只有收件人"), QStringLiteral("1111100000"), 400, 200);
    // This stored choice differs from both styles, so the boxes show whether they follow the
    // settings or the style.
    VERIFY_EXEC("UPDATE PrintLetterSettings SET Content='1011100001'");
    openDialog();
    QCOMPARE(find<QComboBox>("cbxStyle")->count(), 2);
    // The settings row still names the first style, so the dialog opens on it.
    QCOMPARE(find<QComboBox>("cbxStyle")->currentIndex(), 0);
    const QString stored = QStringLiteral("1011100001");
    for (int field = 0; field < PrintLetterFieldCount; ++field) {
        QCOMPARE(contentBox(field)->isChecked(), stored.at(field) == QLatin1Char('1'));
        QVERIFY(contentBox(field)->isEnabled());
    }

    // Switching to the receiver-only style ticks and enables exactly the receiver fields, those
    // below PrintLetterReceiverCount, and unticks and disables the rest.
    chooseStyle(1);
    for (int field = 0; field < PrintLetterFieldCount; ++field) {
        const bool receiver = field < PrintLetterReceiverCount;
        QCOMPARE(contentBox(field)->isChecked(), receiver);
        QCOMPARE(contentBox(field)->isEnabled(), receiver);
    }

    chooseStyle(0); // the stored style brings its stored choice back
    for (int field = 0; field < PrintLetterFieldCount; ++field)
        QCOMPARE(contentBox(field)->isChecked(), stored.at(field) == QLatin1Char('1'));
}

void TestEnvelopeOptions::previewFollowsTheStyle()
{
    addStyle(2, QStringLiteral("宽"), QStringLiteral("1111111111"), 400, 200);
    // A zero height is the edge case checked at the end of this test.
    addStyle(3, QStringLiteral("无高度"), QStringLiteral("1111111111"), 400, 0);
    openDialog();
    m_dialog->SelectPage(3);
    // Shown and exposed so that the preview has real geometry and can be grabbed.
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    auto *preview = find<QWidget>("pnlPreview");

    chooseStyle(1);
    // A 400 × 200 style gives a 220 × 110 preview, keeping its 2:1 ratio; the x offset of 57
    // places it within its parent.
    QCOMPARE(preview->geometry(), QRect(57, 0, 220, 110));
    QVERIFY(preview->isVisible());
    const QImage drawn = preview->grab().toImage();
    int ink = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        // Counts the pixels darker than mid-grey; at least one means the style was drawn, not just
        // an empty panel.
        for (int x = 0; x < drawn.width(); ++x)
            ink += qGray(drawn.pixel(x, y)) < 128;
    }
    QVERIFY(ink > 0);

    chooseStyle(2); // no height: nothing to preview, nothing divided by zero
    QVERIFY(!preview->isVisible());
}

void TestEnvelopeOptions::envelopesStoreOneByOne()
{
    openDialog();
    // Label printing enables the per-page counts and lists the paper sizes rather than envelope
    // types.
    find<QRadioButton>("rbnLabel")->click();
    QVERIFY(find<QSpinBox>("edtXCountPerPage")->isEnabled());
    QCOMPARE(find<QComboBox>("cbxPageStyle")->itemText(4),
             QStringLiteral("大 32 开（14×20.3厘米）"));
    find<QSpinBox>("edtXCountPerPage")->setValue(2);
    find<QSpinBox>("edtYCountPerPage")->setValue(6);
    m_dialog->bbnOkClick();
    // SQLite's || joins the three columns, so one comparison covers the destination 1 and the
    // counts 2 and 6.
    QCOMPARE(value("SELECT Destination || ' ' || XCountPerPage || ' ' || YCountPerPage FROM "
                   "PrintLetterSettings"),
             QStringLiteral("1 2 6"));

    openDialog();
    // Reopening shows that the count stored by OK is read back.
    QCOMPARE(find<QSpinBox>("edtYCountPerPage")->value(), 6);
    find<QRadioButton>("rbnEnvelope")->click();
    QVERIFY(!find<QSpinBox>("edtXCountPerPage")->isEnabled());
    QVERIFY(!find<QSpinBox>("edtYCountPerPage")->isEnabled());
    QCOMPARE(find<QComboBox>("cbxPageStyle")->itemText(0), QStringLiteral("信封一"));
    m_dialog->bbnOkClick();
    // Saving as an envelope stores destination 0 and resets both counts to one, even though 6 was
    // stored before.
    QCOMPARE(value("SELECT Destination || ' ' || XCountPerPage || ' ' || YCountPerPage FROM "
                   "PrintLetterSettings"),
             QStringLiteral("0 1 1"));
}

void TestEnvelopeOptions::pageTypeAndOrientation()
{
    openDialog();
    auto *types = find<QComboBox>("cbxPageStyle");
    auto *width = find<QLineEdit>("edtPageWidth");
    auto *height = find<QLineEdit>("edtPageHeight");
    // The seed settings: a custom 22 × 11 cm envelope, typed sizes.
    QCOMPARE(types->currentIndex(), 5);
    QCOMPARE(width->text(), QStringLiteral("22"));
    QVERIFY(width->isEnabled());
    QVERIFY(find<QRadioButton>("rbnLandscape")->isChecked());

    // A height of 30 above a width of 22 turns the orientation to portrait by itself.
    height->setText(QStringLiteral("30"));
    QVERIFY(find<QRadioButton>("rbnPortrait")->isChecked());
    // Choosing landscape swaps the two sizes, giving 30 × 22.
    find<QRadioButton>("rbnLandscape")->click();
    QCOMPARE(width->text(), QStringLiteral("30"));
    QCOMPARE(height->text(), QStringLiteral("22"));
    QVERIFY(find<QRadioButton>("rbnLandscape")->isChecked());

    // Choosing a fixed type fills in its sizes, locks them and sets the orientation they imply: 21
    // × 29.7 is portrait.
    types->setCurrentIndex(0);
    emit types->activated(0);
    QCOMPARE(width->text(), QStringLiteral("21"));
    QCOMPARE(height->text(), QStringLiteral("29.7"));
    QVERIFY(!width->isEnabled());
    QVERIFY(find<QRadioButton>("rbnPortrait")->isChecked());
    m_dialog->bbnOkClick();
    // The stored width comes back as "21.0", the column's text form, not as typed.
    QCOMPARE(value("SELECT PageStyle || ' ' || PageWidth || ' ' || PageHeight FROM "
                   "PrintLetterSettings"),
             QStringLiteral("0 21.0 29.7"));
}

void TestEnvelopeOptions::deleteRefusals_data()
{
    QTest::addColumn<bool>("onlyStyle");
    QTest::addColumn<QString>("message");
    QTest::newRow("style 1") << false << "不允许删除这个样式！";
    // With only one style left, the refusal asks for a new style first.
    QTest::newRow("the only style")
        << true << "不允许删除所有信封样式，如果要删除这个样式，请首先新建一个样式！";
}

void TestEnvelopeOptions::deleteRefusals()
{
    QFETCH(bool, onlyStyle);
    addStyle(2, QStringLiteral("第二"), QStringLiteral("1111111111"), 440, 220);
    if (onlyStyle) {
        // Removes style 1 and points the settings at style 2, so the style the dialog opens on is
        // the only one.
        VERIFY_EXEC("DELETE FROM PrintLetterStyle WHERE ID=1");
        VERIFY_EXEC("UPDATE PrintLetterSettings SET Style=2");
    }
    openDialog();
    find<QPushButton>("btnDeleteStyle")->click();
    // QTEST compares the first captured message with the row's "message" column.
    QTEST(messages().value(0), "message");
    // A refusal shows exactly one message box and asks nothing else.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(value("SELECT COUNT(*) FROM PrintLetterStyle"), onlyStyle ? "1" : "2");
}

void TestEnvelopeOptions::deletedStoredStyleStaysSavedAfterCancel()
{
    addStyle(2, QStringLiteral("第二"), QStringLiteral("1111111111"), 440, 220);
    addStyle(3, QStringLiteral("第三"), QStringLiteral("1111111111"), 440, 220);
    VERIFY_EXEC("UPDATE PrintLetterSettings SET Style=3");
    openDialog();
    // Style 3, the third entry, is the stored one the dialog opens on.
    QCOMPARE(find<QComboBox>("cbxStyle")->currentIndex(), 2);
    // The queued No answers the confirmation, so the first click deletes nothing.
    MessageBox::setNextAnswer(QMessageBox::No);
    find<QPushButton>("btnDeleteStyle")->click();
    QCOMPARE(value("SELECT COUNT(*) FROM PrintLetterStyle"), QStringLiteral("3"));

    find<QPushButton>("btnDeleteStyle")->click(); // headless: Yes
    // The deletion reports its progress as a message too.
    QVERIFY(messages().last().startsWith("正在删除当前选中的信封样式"));
    QCOMPARE(value("SELECT COUNT(*) FROM PrintLetterStyle WHERE ID=3"), QStringLiteral("0"));
    QCOMPARE(find<QComboBox>("cbxStyle")->count(), 2);
    // The list falls back to the style before the deleted one.
    QCOMPARE(find<QComboBox>("cbxStyle")->currentText(), QStringLiteral("第二"));
    m_dialog->reject();
    // The settings already point at style 2, and Cancel does not undo it, so the stored style
    // never names a deleted row.
    QCOMPARE(value("SELECT Style FROM PrintLetterSettings WHERE ID=1"), QStringLiteral("2"));
}

void TestEnvelopeOptions::newEditAndRename()
{
    openDialog();
    auto *styles = find<QComboBox>("cbxStyle");

    // 新建, cancelled: nothing.
    whenModal<TfrmPrintLetterStyleEditor>([](TfrmPrintLetterStyleEditor *editor) {
        editor->findChild<QPushButton *>("bbnCancel")->click();
    });
    find<QPushButton>("btnNewStyle")->click();
    // A cancelled editor adds no entry.
    QCOMPARE(styles->count(), 1);

    // 新建, confirmed: a copy of the first style is saved and listed.
    QString shownName;
    whenModal<TfrmPrintLetterStyleEditor>([&shownName](TfrmPrintLetterStyleEditor *editor) {
        shownName = editor->findChild<QLineEdit *>("edtName")->text();
        editor->findChild<QPushButton *>("bbnOk")->click();
    });
    find<QPushButton>("btnNewStyle")->click();
    // The new style starts as a copy of the current one, named with the prefix "复件 ".
    QCOMPARE(shownName, QStringLiteral("复件 标准信封"));
    QCOMPARE(styles->count(), 2);
    // Saving the copy lists it but keeps the selection where it was.
    QCOMPARE(styles->currentIndex(), 0);
    // The new entry's item data is its database ID, used below to read its stored name.
    const int newID = styles->itemData(1).toInt();
    QVERIFY(newID > 1);
    QCOMPARE(value(QStringLiteral("SELECT Name FROM PrintLetterStyle WHERE ID=%1").arg(newID)),
             QStringLiteral("复件 标准信封"));

    // 编辑: the entry takes the edited name and stays selected.
    chooseStyle(1);
    whenModal<TfrmPrintLetterStyleEditor>([](TfrmPrintLetterStyleEditor *editor) {
        editor->findChild<QLineEdit *>("edtName")->setText(QStringLiteral("大信封"));
        editor->findChild<QPushButton *>("bbnOk")->click();
    });
    find<QPushButton>("btnEditStyle")->click();
    // The editor's name replaces the entry's text in place, and the selection stays on it.
    QCOMPARE(styles->currentText(), QStringLiteral("大信封"));
    QCOMPARE(styles->currentIndex(), 1);

    // 重命名 through the input box.
    QString prompt;
    // The input box is reached through its global pointer, not through the widget handed to the
    // step.
    whenModal([&prompt](QWidget *) {
        QVERIFY(frmMyInputBox && frmMyInputBox->isVisible());
        QCOMPARE(frmMyInputBox->windowTitle(), QStringLiteral("修改打印样式名称"));
        prompt = frmMyInputBox->findChild<QLabel *>("sttPrompt")->text();
        frmMyInputBox->findChild<QLineEdit *>("edtContent")->setText(QStringLiteral("家用信封"));
        frmMyInputBox->findChild<QPushButton *>("btnOK")->click();
    });
    find<QPushButton>("btnRenameStyle")->click();
    // The prompt quotes the current name, which is the one the edit above gave.
    QCOMPARE(prompt, QStringLiteral("请输入当前样式“大信封”的新样式名称....."));
    QCOMPARE(styles->currentText(), QStringLiteral("家用信封"));
    QCOMPARE(value(QStringLiteral("SELECT Name FROM PrintLetterStyle WHERE ID=%1").arg(newID)),
             QStringLiteral("家用信封"));
}

void TestEnvelopeOptions::senderBlocksSaved()
{
    openDialog();
    find<QLineEdit>("edtSenderCompany")->setText(QStringLiteral("新星科技"));
    find<QLineEdit>("edtSenderNameTitle")->setText(QStringLiteral("李明 经理"));
    // The address is multi-line; the reopened dialog must give back the newline.
    find<QPlainTextEdit>("edtESenderAddress")
        ->setPlainText(QStringLiteral("No. 1 Zhongguancun Street\nBeijing"));
    find<QLineEdit>("edtESenderPostalCode")->setText(QStringLiteral("100080"));
    m_dialog->bbnOkClick();
    // Only the single-line fields are joined here; the address is checked after reopening.
    QCOMPARE(value("SELECT SenderCompany || '|' || SenderNameTitle || '|' || ESenderPostalCode "
                   "FROM PrintLetterSettings"),
             QStringLiteral("新星科技|李明 经理|100080"));

    openDialog();
    QCOMPARE(find<QLineEdit>("edtSenderCompany")->text(), QStringLiteral("新星科技"));
    QCOMPARE(find<QPlainTextEdit>("edtESenderAddress")->toPlainText(),
             QStringLiteral("No. 1 Zhongguancun Street\nBeijing"));
}

void TestEnvelopeOptions::badSizeKeepsTheDialogOpen()
{
    const QString before = value("SELECT PageWidth FROM PrintLetterSettings");
    openDialog();
    // An empty width cannot be saved.
    find<QLineEdit>("edtPageWidth")->clear();
    m_dialog->bbnOkClick();
    // A failed save leaves the dialog rejected, so it stays open, and it shows an error message
    // instead of writing.
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(messages().value(0).startsWith("保存系统选项时发生错误"));
    // The failed save leaves the stored width as it was.
    QCOMPARE(value("SELECT PageWidth FROM PrintLetterSettings"), before);
}

QTEST_MAIN(TestEnvelopeOptions)
#include "tst_envelopeoptions.moc"
