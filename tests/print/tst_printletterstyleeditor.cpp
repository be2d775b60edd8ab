/*
 * Drives the letter-style editor through its real child widgets, found by object name, checking
 * that the preview boxes, the field list and the number edits stay in step. Each test opens the
 * fixture database and a fresh editor loaded with sampleStyle, a 200 by 100 design whose
 * rectangles grow with the field index. Values are committed the way a user commits them, by
 * typing and tabbing away, so rescaling and range checks run on the commit path and not on each
 * keystroke. The last two tests accept the dialog and read the PrintLetterStyle table back to
 * check how a style is stored.
 */
#include "print/PrintLetterStore.h"
#include "print/PrintLetterStyleEditor.h"
#include "print/UpDownEdit.h"

#include "common/MessageBox.h"
#include "data/DataModule.h"

#include "support/TestFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QtTest>

// The style editor on real widgets: the boxes follow the rows, sizes rescale
// once per committed value, and OK saves the style.
class TestPrintLetterStyleEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsTheCheckedRowsOnly();
    void designWidthRescales_data();
    void designWidthRescales();
    void designHeightRescalesTopsAndHeights();
    void fieldNumbersMoveTheBox();
    void moreThanFourDigitsRefused();
    void newStyleSavesOneRow();
    void enterCommitsTheSizeAndSaves();

private:
    // Builds the style every test starts from. ID -1 makes saving insert a new row, and the design
    // area is 200 by 100. Field f gets Left 10+f, Top 5+f, Right 60+2f and Bottom 25+f, so each
    // box is 50+f wide and 20 high. Only the receiver fields are visible.
    static TPrintLetterItemRect sampleStyle();
    // Looks the control up by object name on every call, so it also finds widgets built after
    // setup; a missing name is logged before null is returned.
    template <typename T> T *find(const char *name)
    {
        T *control = m_editor->findChild<T *>(QString::fromLatin1(name));
        if (!control)
            qWarning("no control %s", name);
        return control;
    }
    // Types into a number edit as a user would, replacing the selection, then tabs away; the tab
    // is what commits, and the last check fails the test if focus stayed.
    void commit(const char *field, const QString &typed);
    QLabel *box(int field);
    // Row is the field index; the tests read column 1 as Left, 2 as Top, 3 as width and 4 as
    // height.
    QString cell(int row, int column);

    TestFixture m_fixture;
    // Reset in cleanup before the fixture ends, so the dialog is gone before its database.
    std::unique_ptr<TfrmPrintLetterStyleEditor> m_editor;
};

TPrintLetterItemRect TestPrintLetterStyleEditor::sampleStyle()
{
    TPrintLetterItemRect style;
    style.ID = -1;
    style.Name = QStringLiteral("窄信封");
    style.WholeWidth = 200;
    style.WholeHeight = 100;
    for (int field = 0; field < PrintLetterFieldCount; ++field) {
        style.Visible[field] = field < PrintLetterReceiverCount;
        style.Rects[field] = {10 + field, 5 + field, 60 + 2 * field, 25 + field};
    }
    return style;
}

void TestPrintLetterStyleEditor::init()
{
    MessageBox::clearShown();
    QVERIFY(m_fixture.begin());
    m_editor = std::make_unique<TfrmPrintLetterStyleEditor>();
    m_editor->setStyle(sampleStyle());
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
}

void TestPrintLetterStyleEditor::cleanup()
{
    m_editor.reset();
    m_fixture.end();
}

void TestPrintLetterStyleEditor::commit(const char *field, const QString &typed)
{
    auto *edit = find<TUpDownEdit>(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Tab); // leaving the field commits it
    QVERIFY(!edit->hasFocus());
}

QLabel *TestPrintLetterStyleEditor::box(int field)
{
    return find<QLabel>(qPrintable(QStringLiteral("pnl") + PrintLetterFieldColumns()[field]));
}

QString TestPrintLetterStyleEditor::cell(int row, int column)
{
    return find<QTreeWidget>("lvwFields")->topLevelItem(row)->text(column);
}

void TestPrintLetterStyleEditor::showsTheCheckedRowsOnly()
{
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("信封样式"));
    for (int field = 0; field < PrintLetterFieldCount; ++field)
        QCOMPARE(box(field)->isHidden(), field >= PrintLetterReceiverCount);
    // Field 1 gives Left 11, Top 6, width 62 - 11 = 51 and height 20.
    QCOMPARE(box(plfReceiverAddress)->geometry(), QRect(11, 6, 51, 20));

    auto *fields = find<QTreeWidget>("lvwFields");
    QCOMPARE(fields->currentItem(), fields->topLevelItem(0));
    QVERIFY(find<TUpDownEdit>("edtLeft")->isEnabled());
    // An unchecked row leaves the numbers disabled; checking it shows its box.
    fields->setCurrentItem(fields->topLevelItem(plfSenderAddress));
    QVERIFY(!find<TUpDownEdit>("edtLeft")->isEnabled());
    fields->topLevelItem(plfSenderAddress)->setCheckState(0, Qt::Checked);
    QVERIFY(!box(plfSenderAddress)->isHidden());
    // The expected geometry puts this field at index 6: Left 16, Top 11, width 56, height 20.
    QCOMPARE(box(plfSenderAddress)->geometry(), QRect(16, 11, 56, 20));
    QVERIFY(find<TUpDownEdit>("edtLeft")->isEnabled());
    QCOMPARE(find<TUpDownEdit>("edtLeft")->value(), 16);
}

void TestPrintLetterStyleEditor::designWidthRescales_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("width"); // the design width afterwards
    QTest::addColumn<bool>("refused");
    // The factor is the new design width over 200. Here 400 doubles each Left and width, while the
    // refused row keeps a factor of 1, so nothing moves.
    QTest::newRow("200 to 400 doubles") << "400" << 400 << false;
    QTest::newRow("5 changes nothing") << "5" << 200 << false;
    QTest::newRow("a right beyond 9999 is refused") << "9999" << 200 << true;
}

void TestPrintLetterStyleEditor::designWidthRescales()
{
    QFETCH(QString, typed);
    QFETCH(int, width);
    QFETCH(bool, refused);
    if (refused) {
        // A box reaching past the design area would leave four digits at 9999.
        auto *fields = find<QTreeWidget>("lvwFields");
        fields->setCurrentItem(fields->topLevelItem(0));
        // Row 0 becomes Left 10, width 250, so its right edge is 260. Scaled by 9999/200 it would
        // reach about 12998.
        commit("edtWidth", QStringLiteral("250"));
        QCOMPARE(cell(0, 3), QStringLiteral("250"));
    }
    const QString widthBefore = cell(0, 3);
    commit("edtWholeWidth", typed);
    // The int casts truncate as the editor is expected to. With factor 2, field 3's Left of 13
    // becomes 26 and its width of 53 becomes 106.
    const double factor = width / 200.0;
    QCOMPARE(find<QWidget>("pnlDesign")->width(), width);
    QCOMPARE(find<TUpDownEdit>("edtWholeWidth")->value(), width);
    for (int row = 1; row < PrintLetterFieldCount; ++row) {
        const TPrintLetterItemRect style = sampleStyle();
        QCOMPARE(cell(row, 1).toInt(), int(style.Rects[row].Left * factor));
        QCOMPARE(cell(row, 3).toInt(), int(style.Rects[row].width() * factor));
        // A width change leaves tops and heights as they were.
        QCOMPARE(cell(row, 2).toInt(), style.Rects[row].Top);
        QCOMPARE(cell(row, 4).toInt(), style.Rects[row].height());
    }
    QCOMPARE(cell(0, 3).toInt(), int(widthBefore.toInt() * factor));
    QCOMPARE(find<TUpDownEdit>("edtLeft")->value(), cell(0, 1).toInt());
    QCOMPARE(box(0)->width(), cell(0, 3).toInt());
    // Only the refused row shows a message.
    QCOMPARE(MessageBox::shown().size(), refused ? 1 : 0);
}

void TestPrintLetterStyleEditor::designHeightRescalesTopsAndHeights()
{
    // Typed digit by digit, the size applies once: "40" on the way to "400"
    // would have truncated every box.
    commit("edtWholeHeight", QStringLiteral("300"));
    QCOMPARE(find<QWidget>("pnlDesign")->height(), 300);
    // Field 4 started at Left 14, Top 9, height 20. Tripling the design height gives Top 27 and
    // height 60, while Left stays 14.
    QCOMPARE(cell(plfReceiverNameTitle, 2), QStringLiteral("27"));
    QCOMPARE(cell(plfReceiverNameTitle, 4), QStringLiteral("60"));
    QCOMPARE(cell(plfReceiverNameTitle, 1), QStringLiteral("14"));
    // A step of the buttons commits at once.
    find<TUpDownEdit>("edtWholeHeight")->stepBy(-200);
    QCOMPARE(find<QWidget>("pnlDesign")->height(), 100);
    QCOMPARE(cell(plfReceiverNameTitle, 2), QStringLiteral("9"));
}

void TestPrintLetterStyleEditor::fieldNumbersMoveTheBox()
{
    auto *fields = find<QTreeWidget>("lvwFields");
    fields->setCurrentItem(fields->topLevelItem(plfReceiverCompany));
    // Field 2 has Left 12, Top 7 and width 52. Moving its Left keeps the width, so the box becomes
    // 30, 7, 52, 44.
    commit("edtLeft", QStringLiteral("30"));
    commit("edtHeight", QStringLiteral("44"));
    QCOMPARE(cell(plfReceiverCompany, 1), QStringLiteral("30"));
    QCOMPARE(box(plfReceiverCompany)->geometry(), QRect(30, 7, 52, 44));
    // 0 is not a size: the row keeps its value.
    commit("edtWidth", QStringLiteral("0"));
    QCOMPARE(cell(plfReceiverCompany, 3), QStringLiteral("52"));
    QCOMPARE(find<TUpDownEdit>("edtWidth")->value(), 52);
}

void TestPrintLetterStyleEditor::moreThanFourDigitsRefused()
{
    auto *left = find<TUpDownEdit>("edtLeft");
    left->setFocus();
    left->selectAll();
    QTest::keyClicks(left, QStringLiteral("12345"));
    // The fifth digit is dropped while typing, before any commit.
    QCOMPARE(left->cleanText(), QStringLiteral("1234"));
    // The buttons stop at 1024.
    left->setValue(1020);
    left->stepBy(10);
    QCOMPARE(left->value(), 1024);
    // Left and width together may not pass 9999.
    commit("edtLeft", QStringLiteral("9990"));
    QCOMPARE(cell(0, 1), QStringLiteral("1024"));
    QCOMPARE(MessageBox::shown().size(), 1);
}

void TestPrintLetterStyleEditor::newStyleSavesOneRow()
{
    const QSqlDatabase db = dmeDatabase->ADOConnection1();
    QList<TPrintLetterItemRect> before;
    QVERIFY(LoadPrintLetterStyles(db, &before));
    // OK on a style with ID -1 inserts a row, and the editor's style then carries the new ID.
    find<QPushButton>("bbnOk")->click();
    QCOMPARE(m_editor->result(), int(QDialog::Accepted));
    QList<TPrintLetterItemRect> after;
    QVERIFY(LoadPrintLetterStyles(db, &after));
    QCOMPARE(after.size(), before.size() + 1);
    const TPrintLetterItemRect saved = after.last();
    QCOMPARE(m_editor->style().ID, saved.ID);
    QVERIFY(saved.ID > 1);
    QCOMPARE(saved.Name, QStringLiteral("窄信封"));
    QCOMPARE(saved.Visible, sampleStyle().Visible);
    QCOMPARE(saved.Rects[plfSenderNameTitle], sampleStyle().Rects[plfSenderNameTitle]);
    QSqlQuery query(db);
    QVERIFY(query.exec(QStringLiteral("SELECT Content, ReceiverAddress, WholeWidth FROM "
                                      "PrintLetterStyle WHERE ID=%1")
                           .arg(saved.ID)));
    QVERIFY(query.next());
    // One character per field, 1 for visible: the five receiver fields, then the rest.
    QCOMPARE(query.value(0).toString(), QStringLiteral("1111100000"));
    // Each rectangle is stored as four zero-padded four-digit numbers, Left Top Right Bottom.
    // Field 1 gives 0011, 0006, 0062, 0026.
    QCOMPARE(query.value(1).toString(), QStringLiteral("0011000600620026"));
    QCOMPARE(query.value(2).toInt(), 200);

    // Saved again, the same row is updated.
    m_editor->bbnOkClick();
    QVERIFY(LoadPrintLetterStyles(db, &after));
    QCOMPARE(after.size(), before.size() + 1);
}

void TestPrintLetterStyleEditor::enterCommitsTheSizeAndSaves()
{
    auto *width = find<TUpDownEdit>("edtWholeWidth");
    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("400"));
    // Return both commits the typed width and accepts the dialog. The saved row therefore already
    // holds the doubled values: field 1 becomes Left 22, Right 124.
    QTest::keyClick(width, Qt::Key_Return);
    QCOMPARE(m_editor->result(), int(QDialog::Accepted));
    QCOMPARE(m_editor->style().WholeWidth, 400);
    QCOMPARE(m_editor->style().Rects[plfReceiverAddress].Left, 22);
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec(QStringLiteral("SELECT WholeWidth, ReceiverAddress FROM PrintLetterStyle "
                                      "WHERE ID=%1")
                           .arg(m_editor->style().ID)));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 400);
    QCOMPARE(query.value(1).toString(), QStringLiteral("0022000601240026"));
}

QTEST_MAIN(TestPrintLetterStyleEditor)
#include "tst_printletterstyleeditor.moc"
