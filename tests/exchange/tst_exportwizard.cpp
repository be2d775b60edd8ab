/*
 * Qt Test cases that drive the TfrmExport wizard through its buttons, tab bar, field lists and
 * save dialog. Message boxes are read back through MessageBox::shown and lastMessage, and modal
 * dialogs are answered by whenModal handlers. Each test seeds two customers and creates a fresh
 * wizard in init, then walks its pages: source records, fields, target file and run. Moving
 * forward is refused with a message until the current page has what it needs. The last tests read
 * back the exported GBK file and the log written under the fixture's installation folder.
 */
#include "exchange/Export.h"

#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "data/DataModule.h"
#include "platform/GbkText.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/TestFixture.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

// The export wizard driven through its controls, messages answered headless.
class TestExportWizard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pageRefusals();
    void fieldButtons();
    void addAndDeleteRows();
    void runWritesFileAndLog();
    void runCountsUnwritableValues();

private:
    void open(const QStringList &ids);
    void next() { button("btnNext")->click(); }
    void clickTab(int page);
    void chooseTarget(const QString &fileName);
    QPushButton *button(const char *name) { return m_wizard->findChild<QPushButton *>(name); }
    QTreeWidget *fieldList(const char *name) { return m_wizard->findChild<QTreeWidget *>(name); }
    int page() { return m_wizard->findChild<QTabWidget *>("pgcWizard")->currentIndex(); }
    TestFixture m_fixture;
    std::unique_ptr<TfrmExport> m_wizard;
};

void TestExportWizard::init()
{
    QVERIFY(m_fixture.begin());
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec(
        "INSERT INTO Customer (ID, Name, Type, Trade, Area, Province, City, Status) "
        "VALUES (1, '华星贸易', 1, 1, 1, 1, 1, '有效'), (2, '远大机电', 1, 1, 1, 1, 1, '有效')"));
    // Empties the record of shown messages, so lastMessage and shown only see this test's boxes.
    MessageBox::clearShown();
    m_wizard = std::make_unique<TfrmExport>();
}

void TestExportWizard::cleanup()
{
    m_wizard.reset();
    m_fixture.end();
}

void TestExportWizard::open(const QStringList &ids)
{
    // RecordKind and SourceIDs are set while the wizard is hidden, and it is then shown again with
    // them. The window title and source list checks depend on this.
    m_wizard->hide();
    m_wizard->RecordKind = TRecordKind::Customer;
    m_wizard->SourceIDs = ids;
    m_wizard->show();
}

void TestExportWizard::clickTab(int index)
{
    QTabBar *bar = m_wizard->findChild<QTabWidget *>("pgcWizard")->tabBar();
    // Clicks the tab's centre on the bar, so the change goes through the tab bar like a user's
    // click and the wizard can refuse it.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void TestExportWizard::chooseTarget(const QString &fileName)
{
    // The handler is set up before the click that opens the save dialog. It checks the dialog's
    // suffix and save mode, then accepts it with the given name.
    whenModal([this, fileName](QWidget *) {
        auto *dialog = m_wizard->findChild<QFileDialog *>("sdgDest");
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("txt"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        dialog->selectFile(fileName);
        static_cast<QDialog *>(dialog)->accept();
    });
    button("btnBrowse")->click();
}

void TestExportWizard::pageRefusals()
{
    open({});
    QCOMPARE(m_wizard->windowTitle(), QStringLiteral("导出  客户数据"));
    QCOMPARE(m_wizard->findChild<TListView *>("lvwSource")->itemCount(), 0);
    clickTab(1); // refused right after showing
    QCOMPARE(page(), 0);
    QVERIFY(MessageBox::shown().isEmpty());
    next();
    QCOMPARE(page(), 0);
    QCOMPARE(lastMessage(), QStringLiteral("请选择需要导出的数据，否则无法执行”下一步“操作......"));

    open({QStringLiteral("1")});
    next();
    QCOMPARE(page(), 1);
    next();
    QCOMPARE(page(), 1);
    QCOMPARE(lastMessage(),
             QStringLiteral("请选择需要导出的数据字段，否则无法执行”下一步“操作......"));
    QTreeWidget *all = fieldList("lvwAllFields");
    QCOMPARE(all->topLevelItemCount(), 17);
    // Item 15 is the account field. Column 1 holds the field's kind, 枚举 for the type field.
    QCOMPARE(all->topLevelItem(15)->text(0), QStringLiteral("帐号"));
    QCOMPARE(all->topLevelItem(2)->text(1), QStringLiteral("枚举"));
    // A click and then a double-click on the first field move it to the chosen list.
    const QPoint first = all->visualItemRect(all->topLevelItem(0)).center();
    QTest::mouseClick(all->viewport(), Qt::LeftButton, {}, first);
    QTest::mouseDClick(all->viewport(), Qt::LeftButton, {}, first);
    QCOMPARE(fieldList("lvwSelectedFields")->topLevelItemCount(), 1);
    next();
    QCOMPARE(page(), 2);
    next();
    QCOMPARE(page(), 2);
    QCOMPARE(lastMessage(), QStringLiteral("请选择导出的文件名，否则无法执行”下一步“操作......"));
    // No suffix is given, so the dialog's txt default suffix is added, as the label shows.
    chooseTarget(QDir::temp().filePath(QStringLiteral("telmar-export-test")));
    QVERIFY(m_wizard->findChild<QLabel *>("sttDest")->text().endsWith(
        QStringLiteral("telmar-export-test.txt")));
    next();
    QCOMPARE(page(), 3);
    QVERIFY(!button("btnNext")->isEnabled());
    QVERIFY(!m_wizard->findChild<QWidget *>("pnlResult")->isVisible());
}

void TestExportWizard::fieldButtons()
{
    open({QStringLiteral("1")});
    QTreeWidget *all = fieldList("lvwAllFields");
    QTreeWidget *chosen = fieldList("lvwSelectedFields");
    // Reads the six buttons' enabled states as a string of 1s and 0s in this order: select, select
    // all, unselect, unselect all, up, down.
    const auto enabled = [this] {
        QString states;
        for (const char *name : {"btnSelectField", "btnSelectAllFields", "btnUnselectField",
                                 "btnUnselectAllFields", "btnFieldUp", "btnFieldDown"})
            states += button(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    };
    // With nothing selected, only select all is enabled.
    QCOMPARE(enabled(), QStringLiteral("010000"));
    all->topLevelItem(3)->setSelected(true);
    all->topLevelItem(1)->setSelected(true);
    QCOMPARE(enabled(), QStringLiteral("110000"));
    button("btnSelectField")->click(); // list order: 助记码, 行业
    QCOMPARE(chosen->topLevelItem(0)->text(0), QStringLiteral("助记码"));
    QCOMPARE(chosen->topLevelItem(1)->text(0), QStringLiteral("行业"));
    // 17 offered fields less the 2 moved.
    QCOMPARE(all->topLevelItemCount(), 15);
    QCOMPARE(enabled(), QStringLiteral("010100"));
    chosen->topLevelItem(0)->setSelected(true);
    // The first chosen field can go down but not up.
    QCOMPARE(enabled(), QStringLiteral("011101"));
    button("btnFieldDown")->click();
    QCOMPARE(chosen->topLevelItem(1)->text(0), QStringLiteral("助记码"));
    QVERIFY(chosen->topLevelItem(1)->isSelected());
    // Now last of two, it can go up but not down.
    QCOMPARE(enabled(), QStringLiteral("011110"));
    chosen->topLevelItem(0)->setSelected(true); // two selected: no moving
    QCOMPARE(enabled(), QStringLiteral("011100"));
    chosen->topLevelItem(0)->setSelected(false);
    button("btnUnselectField")->click(); // back at the end of the offered fields
    // 15 fields plus the one returned gives 16, with the returned field at index 15.
    QCOMPARE(all->topLevelItemCount(), 16);
    QCOMPARE(all->topLevelItem(15)->text(0), QStringLiteral("助记码"));
    QCOMPARE(enabled(), QStringLiteral("010100"));
    button("btnSelectAllFields")->click();
    QCOMPARE(chosen->topLevelItemCount(), 17);
    // With every field chosen, only unselect all stays enabled.
    QCOMPARE(enabled(), QStringLiteral("000100"));
    button("btnUnselectAllFields")->click();
    QCOMPARE(all->topLevelItemCount(), 17);
    QCOMPARE(enabled(), QStringLiteral("010000"));
}

void TestExportWizard::addAndDeleteRows()
{
    int picked = 0;
    // Replaces the customer multi-picker, so btnAdd gets customers 2 and 1 without a dialog, and
    // counts the calls.
    RecordPickers::setMultiPicker(TPickerKind::Customer, [&picked](QWidget *) {
        ++picked;
        return std::optional<QList<int>>(QList<int>{2, 1});
    });
    open({QStringLiteral("1")});
    auto *source = m_wizard->findChild<TListView *>("lvwSource");
    QCOMPARE(source->itemCount(), 1);
    QVERIFY(source->isChecked(0));
    QCOMPARE(source->itemText(0, 0), QStringLiteral("华星贸易"));
    // 类型 is a narrow centred column, 名称 a wide left one.
    const auto alignment = [source](int column) {
        return source->model()
                   ->index(0, column)
                   .data(Qt::TextAlignmentRole)
                   .value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alignment(0), Qt::AlignLeft);
    QCOMPARE(alignment(2), Qt::AlignHCenter);
    QCOMPARE(source->columnWidth(2), 70);
    source->setChecked(0, false);
    button("btnAdd")->click();
    QCOMPARE(picked, 1);
    // SourceIDs is replaced by the picked IDs, in picked order.
    QCOMPARE(m_wizard->SourceIDs, (QStringList{"2", "1"}));
    // Rows already there stay; every row of a picked record is checked.
    QCOMPARE(source->itemCount(), 3);
    for (int row = 0; row < 3; ++row)
        QVERIFY(source->isChecked(row));
    // The one earlier row plus two picked rows gives 3, with 远大机电 second.
    QCOMPARE(source->itemText(1, 0), QStringLiteral("远大机电"));
    source->setItemSelected(0, true);
    source->setItemSelected(2, true);
    // Deleting rows 0 and 2 leaves only customer 2.
    button("btnDelete")->click();
    QCOMPARE(source->itemCount(), 1);
    QCOMPARE(source->itemID(0), std::optional<int>(2));
}

void TestExportWizard::runWritesFileAndLog()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("客户"));
    open({QStringLiteral("1"), QStringLiteral("2")});
    next(); // the count taken here: 2
    fieldList("lvwAllFields")->topLevelItem(0)->setSelected(true);
    button("btnSelectField")->click();
    next();
    chooseTarget(target);
    next();
    for (int step = 0; step < 3; ++step)
        button("btnPrevious")->click();
    QCOMPARE(page(), 0);
    // Customer 2 is unchecked after the count was taken. The file then holds only 华星贸易, while the
    // message still reports 2.
    m_wizard->findChild<TListView *>("lvwSource")->setChecked(1, false);
    clickTab(3); // after 上一步 unchecked
    QCOMPARE(page(), 3);
    QVERIFY(button("btnCancel")->isEnabled());
    button("btnStart")->click();
    QCOMPARE(lastMessage(), QStringLiteral("成功导出选择的 2 条数据！"));
    // The dialog's result is Accepted once the export succeeds.
    QCOMPARE(m_wizard->result(), int(QDialog::Accepted));
    QVERIFY(button("btnCancel")->isEnabled());

    QFile file(target + QStringLiteral(".txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), GbkText::encode(QStringLiteral("名称\r\n\"华星贸易\"\r\n")));
    // Exactly one log file is written in the Export folder under the fixture installation. Its
    // text is GBK, with CR LF line ends.
    const QStringList logs = QDir(m_fixture.installation().path() + QStringLiteral("Export"))
                                 .entryList({QStringLiteral("*.log")}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    QFile log(m_fixture.installation().path() + QStringLiteral("Export/") + logs.first());
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll(),
             GbkText::encode(QStringLiteral(
                 "正在导出选择的客户数据，请稍候......\r\n\r\n正在导出第 1 条数据......\r\n"
                 "\r\n成功导出选择的 2 条数据！\r\n")));
}

// The box and the log name how many values got '?' for characters GBK cannot hold.
void TestExportWizard::runCountsUnwritableValues()
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec("UPDATE Customer SET Name = '远大😀机电', Remark = 'Zoë' WHERE ID = 2"));
    QTemporaryDir dir;
    // The target already ends in .txt, and the file is read back under that same name.
    const QString target = dir.filePath(QStringLiteral("客户.txt"));
    open({QStringLiteral("1"), QStringLiteral("2")});
    next();
    // Selects only fields 0 and 5, 名称 and 描述, among the first six offered.
    for (int i = 0; i < 6; ++i)
        fieldList("lvwAllFields")->topLevelItem(i)->setSelected(i == 0 || i == 5);
    button("btnSelectField")->click();
    next();
    chooseTarget(target);
    next();
    button("btnStart")->click();
    // Customer 2's emoji name and its ë remark are two values, so the message counts 2.
    const QString text = QStringLiteral("成功导出选择的 2 条数据！其中 2 "
                                        "个数据项含有无法写入文件的字符，已写为“?”。");
    QCOMPARE(lastMessage(), text);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Customer 1 has no remark, so that value is written as a single blank.
    QCOMPARE(file.readAll(), GbkText::encode(QStringLiteral("名称\t描述\r\n\"华星贸易\"\t\" \"\r\n"
                                                            "\"远大😀机电\"\t\"Zoë\"\r\n")));
    const QStringList logs = QDir(m_fixture.installation().path() + QStringLiteral("Export"))
                                 .entryList({QStringLiteral("*.log")}, QDir::Files);
    QCOMPARE(logs.size(), 1);
    QFile log(m_fixture.installation().path() + QStringLiteral("Export/") + logs.first());
    QVERIFY(log.open(QIODevice::ReadOnly));
    // The log ends with the same message as the box.
    QVERIFY(log.readAll().endsWith(
        GbkText::encode(QStringLiteral("\r\n") + text + QStringLiteral("\r\n"))));
}

QTEST_MAIN(TestExportWizard)
#include "tst_exportwizard.moc"
