/*
 * Drives the import wizard, TfrmImport, through its tabs on real widgets over a fresh
 * installation, with message boxes recorded by MessageBox instead of shown. init() creates the
 * wizard, sets it as frmImport and registers the import command. The helpers find widgets by
 * object name, click 下一步 and map source rows through the field tree and the target combo box. The
 * tests cover the first page's defaults and refusals, delimiters and the preview, mapping rules,
 * finished runs with their log file, and answering "no to all".
 */
#include "exchange/ImportExistingObject.h"
#include "exchange/ImportWizard.h"

#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"

#include "support/ModalSteps.h"
#include "support/TestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

// The import wizard on real widgets over a fresh installation, boxes answered headless.
class TestImportWizard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsResetAndRefusesPages();
    void otherDelimiterAndPreview();
    void mappingRefusals();
    void run_data();
    void run();
    void noToAllThenNewName();

private:
    // Finds the wizard's child with the given object name and type.
    template <typename T> T *child(const char *name) { return ::child<T>(m_wizard, name); }
    QString writeFile(const QString &text);
    // Takes a null text to mean "no source file".
    void open(TImportKind kind, const QString &text);
    // Chooses target for a row as a user does: select it, pick, select another.
    void map(int row, const QString &target);
    // Clicks the real button, so its enabled state and its refusals take part.
    void next() { QTest::mouseClick(child<QPushButton>("btnNext"), Qt::LeftButton); }
    int page() { return child<QTabWidget>("pgcWizard")->currentIndex(); }
    QString target(int row)
    {
        return child<QTreeWidget>("lvwSourceFields")->topLevelItem(row)->text(1);
    }
    QString lastShown()
    {
        // Reads the text of the most recent recorded box, or an empty string when none was
        // recorded since the last clear.
        return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().last().text;
    }
    QString value(const QString &sql);

    TestFixture m_fixture;
    TfrmImport *m_wizard = nullptr;
    QTemporaryDir m_dir;
};

void TestImportWizard::init()
{
    QVERIFY(m_fixture.begin());
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0)));
    MessageBox::clearShown();
    // The global frmImport is set to the same wizard that cleanup() deletes.
    frmImport = m_wizard = new TfrmImport;
    RegisterImportCommand();
}

void TestImportWizard::cleanup()
{
    delete m_wizard;
    m_fixture.end();
}

QString TestImportWizard::writeFile(const QString &text)
{
    static int count = 0;
    const QString path = m_dir.filePath(QStringLiteral("in%1.txt").arg(++count));
    return GbkText::writeFile(path, text) ? path : QString();
}

void TestImportWizard::open(TImportKind kind, const QString &text)
{
    // The kind is set before show(), because the title and target list shown afterwards follow it.
    m_wizard->ImportKind = kind;
    m_wizard->show();
    // A failing setSourceFile aborts the calling test here.
    if (!text.isNull())
        QVERIFY(m_wizard->setSourceFile(writeFile(text)));
}

void TestImportWizard::map(int row, const QString &target)
{
    auto *list = child<QTreeWidget>("lvwSourceFields");
    list->setCurrentItem(list->topLevelItem(row));
    auto *box = child<QComboBox>("cbxDestFields");
    // A hidden box would mean no row is current, so the choice below would go nowhere.
    QVERIFY(box->isVisible());
    box->setCurrentText(target);
    QCOMPARE(box->currentText(), target);
    // Moving to another row is what commits the choice; this needs at least two source rows.
    list->setCurrentItem(list->topLevelItem(row == 0 ? 1 : 0));
}

QString TestImportWizard::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    // Unlike the run test, NULL reads here as an empty string through toString().
    return query.value(0).toString();
}

void TestImportWizard::showsResetAndRefusesPages()
{
    QVERIFY(MainCommands::hasHandler(Commands::Import));
    open(ikContract, QString());
    QCOMPARE(m_wizard->windowTitle(), QStringLiteral("导入数据 － 合同"));
    QVERIFY(child<QCheckBox>("chkTab")->isChecked());
    QVERIFY(child<QCheckBox>("chkTitle")->isChecked());
    QVERIFY(!child<QCheckBox>("chkRef")->isChecked());
    QVERIFY(!child<QComboBox>("cbxRef")->isEnabled());
    QCOMPARE(child<QComboBox>("cbxRef")->currentText(), QStringLiteral("\""));
    QVERIFY(!child<QPushButton>("btnPrevious")->isEnabled());
    auto *targets = child<QComboBox>("cbxDestFields");
    // Item 0 is the empty "not imported" entry, and the contract targets follow.
    QCOMPARE(targets->count(), 11);
    QCOMPARE(targets->itemText(0), QString());
    QCOMPARE(targets->itemText(1), QStringLiteral("主题"));

    // No source: neither 下一步 nor the page tab leaves the first page.
    next();
    QCOMPARE(lastShown(),
             QStringLiteral("请选择需要从其中导入数据的源文件，否则无法执行”下一步“操作......"));
    // Choosing the tab directly is refused like 下一步, so the page stays 0.
    child<QTabWidget>("pgcWizard")->setCurrentIndex(2);
    QCOMPARE(page(), 0);

    QVERIFY(m_wizard->setSourceFile(writeFile(QStringLiteral("主题\t金额\r\n甲\t1\r\n"))));
    QVERIFY(child<QLabel>("sttSource")->text().endsWith(QStringLiteral(".txt")));
    next();
    QCOMPARE(page(), 1);
    QCOMPARE(child<QTreeWidget>("lvwSourceFields")->topLevelItemCount(), 2);
    MessageBox::clearShown();
    next();
    QCOMPARE(
        lastShown(),
        QStringLiteral("请为导入的数据字段设置正确的目标字段，否则无法执行”下一步“操作......"));
    QCOMPARE(page(), 1);
    // A choice still open in the box is taken when the page is left.
    auto *list = child<QTreeWidget>("lvwSourceFields");
    list->setCurrentItem(list->topLevelItem(1));
    // The target is only chosen in the box; the row is not left before 下一步.
    targets->setCurrentText(QStringLiteral("金额"));
    next();
    QCOMPARE(page(), 2);
    QCOMPARE(target(1), QStringLiteral("金额"));
    QVERIFY(child<QPushButton>("btnPrevious")->isEnabled());
    // The last page, index 2, disables 下一步 and enables 上一步.
    QVERIFY(!child<QPushButton>("btnNext")->isEnabled());

    // Shown again: everything back as at first.
    m_wizard->hide();
    open(ikProduct, QString());
    QCOMPARE(m_wizard->windowTitle(), QStringLiteral("导入数据 － 产品"));
    QCOMPARE(page(), 0);
    QVERIFY(child<QLabel>("sttSource")->text().isEmpty());
    QCOMPARE(list->topLevelItemCount(), 0);
    QCOMPARE(targets->itemText(1), QStringLiteral("名称"));
}

void TestImportWizard::otherDelimiterAndPreview()
{
    // The default TAB delimiter occurs nowhere in the file, so each line is a single column.
    open(ikCustomer, QStringLiteral("名称|电话;传真\r\n甲|1;2\r\n乙|3;4|5\r\n"));
    auto *grid = child<QTableWidget>("grdPreview");
    QCOMPARE(grid->columnCount(), 1);
    auto *other = child<QCheckBox>("chkOther");
    auto *edit = child<QLineEdit>("edtOther");
    other->setChecked(true);
    // Checking "other" fills in ",", which this file also lacks, so the preview stays at one
    // column.
    QCOMPARE(edit->text(), QStringLiteral(","));
    edit->setText(QStringLiteral("|"));
    QVERIFY(other->isChecked());
    // With '|', the header splits into 名称 and 电话;传真, and 乙|3;4|5 into three values. The widest
    // line gives 3 columns, and the two data rows follow the title line.
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QStringLiteral("电话;传真"));
    QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("5"));
    QCOMPARE(child<QTreeWidget>("lvwSourceFields")->topLevelItemCount(), 2);
    child<QCheckBox>("chkSemicolon")->setChecked(true);
    // With ';' added, 乙's line splits into 乙, 3, 4 and 5 for 4 columns, and the header yields a
    // third field, 传真.
    QCOMPARE(grid->columnCount(), 4);
    QCOMPARE(child<QTreeWidget>("lvwSourceFields")->topLevelItem(2)->text(0),
             QStringLiteral("传真"));
    edit->clear();
    QVERIFY(!other->isChecked());
    // An empty text unchecks "other", leaving ';' alone, so every line splits in two, e.g. 名称|电话
    // and 传真.
    QCOMPARE(grid->columnCount(), 2);
}

void TestImportWizard::mappingRefusals()
{
    open(ikCustomer, QStringLiteral("名称\t城市\t省份\t城市2\r\n甲\t广州\t广东\t深圳\r\n"));
    next();
    map(0, QStringLiteral("名称"));
    QCOMPARE(target(0), QStringLiteral("名称"));
    MessageBox::clearShown();
    // A target taken by another row is refused and row 1 stays unmapped.
    map(1, QStringLiteral("名称"));
    QCOMPARE(lastShown(), QStringLiteral("已经存在选择字段的设置，不能重复，请重试......"));
    QCOMPARE(target(1), QString());
    MessageBox::clearShown();
    map(1, QStringLiteral("城市"));
    // 城市 is refused while no row has 省份; after row 2 takes 省份, row 3 can take 城市.
    QCOMPARE(lastShown(), QStringLiteral("在选定“城市”之前必须首先选定“省份”，请重试......"));
    QCOMPARE(target(1), QString());
    map(2, QStringLiteral("省份"));
    MessageBox::clearShown();
    map(3, QStringLiteral("城市"));
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(target(3), QStringLiteral("城市"));
    // Back to not imported.
    map(0, QString());
    QCOMPARE(target(0), QString());
}

void TestImportWizard::run_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("log");
    // A quoted value spanning three lines is one record, but the message, log and progress count
    // the 3 lines after the header.
    QTest::newRow("one record over three lines counts 3")
        << "名称\t描述\r\n\"甲\"\t\"一\r\n二\r\n三\"\r\n"
        << "成功导入选择的 3 条数据！"
        << "甲:一\r\n二\r\n三"
        << QStringList{"正在计算导入数据需要的时间，请稍侯......",
                       "",
                       "正在导入选择的数据，请稍候......",
                       "",
                       "正在导入第 1 条数据......",
                       "",
                       "成功导入选择的 3 条数据！"};
    // A header with no data stops the run with a box but writes no log file.
    QTest::newRow("header only") << "名称\t描述\r\n"
                                 << "没有需要导入的数据，请重试......"
                                 << "" << QStringList();
    QTest::newRow("failing line")
        << "名称\t描述\r\n\"甲\"\t\"好\"\r\n\"乙\"\t\"坏\"\r\n"
        << "导入数据时发生错误，错误原因如下：\r\n\r\n第 3 "
           "行：无法保存记录：refused Unable to fetch row\r\n\r\n请重试......"
        << "甲:好"
        << QStringList{"正在计算导入数据需要的时间，请稍侯......",
                       "",
                       "正在导入选择的数据，请稍候......",
                       "",
                       "正在导入第 1 条数据......",
                       "正在导入第 2 条数据......",
                       "",
                       "导入数据时发生错误，错误原因如下：",
                       "",
                       "第 3 行：无法保存记录：refused Unable to fetch row",
                       "",
                       "请重试......"};
}

void TestImportWizard::run()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QFETCH(QStringList, log);
    // The temporary trigger exists only on this connection and refuses any customer whose remark
    // is 坏.
    QSqlQuery(dmeDatabase->ADOConnection1())
        .exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Customer WHEN "
                             "NEW.Remark='坏' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    open(ikCustomer, file);
    // Turns on the quote character, so the quoted values in these files are read without their
    // quotes.
    child<QCheckBox>("chkRef")->setChecked(true);
    next();
    map(0, QStringLiteral("名称"));
    map(1, QStringLiteral("描述"));
    next();
    MessageBox::clearShown();
    QTest::mouseClick(child<QPushButton>("btnStart"), Qt::LeftButton);
    QCOMPARE(lastShown(), message);
    // Every run ends with exactly one box: success, nothing to import, or the error.
    QCOMPARE(MessageBox::shown().size(), 1);
    const bool success = message.startsWith(QStringLiteral("成功"));
    // Success closes the wizard as accepted, while a refusal or error keeps it open and not
    // accepted.
    QCOMPARE(m_wizard->isVisible(), !success);
    QCOMPARE(m_wizard->result(), success ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QVERIFY(child<QPushButton>("btnCancel")->isEnabled());
    QVERIFY(!child<QWidget>("pnlResult")->isVisible());
    if (success) { // full, though the records were fewer than the lines
        // The progress bar counts lines, so it ends full at 3 for the single record.
        QCOMPARE(child<QProgressBar>("pbrProcess")->maximum(), 3);
        QCOMPARE(child<QProgressBar>("pbrProcess")->value(), 3);
    }
    QCOMPARE(value("SELECT ifnull(group_concat(Name || ':' || Remark, ','), '') FROM Customer"),
             stored);
    // The log goes to the installation's Import folder, named after the clock fixed in init().
    const QStringList logs = QDir(m_fixture.installation().path() + QStringLiteral("Import"))
                                 .entryList({"*.log"}, QDir::Files);
    QCOMPARE(logs.size(), log.isEmpty() ? 0 : 1);
    if (log.isEmpty())
        return;
    QCOMPARE(logs.first(), QStringLiteral("20261214100000.log"));
    QFile saved(m_fixture.installation().path() + QStringLiteral("Import/") + logs.first());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The log is GBK text with CRLF after every line, the last included.
    QCOMPARE(saved.readAll(),
             GbkText::encode(log.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

void TestImportWizard::noToAllThenNewName()
{
    QSqlQuery(dmeDatabase->ADOConnection1())
        .exec(QStringLiteral("INSERT INTO Customer(ID, Name, Telephone) VALUES(1, '甲公司', '0')"));
    open(ikCustomer,
         QStringLiteral("名称\t电话\r\n甲公司\t1\r\n乙公司\t2\r\n甲公司\t3\r\n丙公司\t4\r\n"));
    next();
    map(0, QStringLiteral("名称"));
    map(1, QStringLiteral("电话"));
    next();
    MessageBox::clearShown();
    // Queues iaNoToAll as the answer to the existing-record question, so no box has to be
    // answered.
    SetNextImportExistingAnswer(iaNoToAll);
    QTest::mouseClick(child<QPushButton>("btnStart"), Qt::LeftButton);
    // The message counts all 4 lines, though the two 甲公司 lines were skipped and the stored 甲公司
    // keeps 0.
    QCOMPARE(lastShown(), QStringLiteral("成功导入选择的 4 条数据！"));
    QCOMPARE(value("SELECT group_concat(Name || ':' || Telephone, ',') FROM Customer"),
             QStringLiteral("甲公司:0,乙公司:2,丙公司:4"));
}

QTEST_MAIN(TestImportWizard)
#include "tst_importwizard.moc"
