/*
 * Tests the keyword and area pages of the options dialog together with the keyword functions
 * behind them: the delete guard, DeleteKeyword and InsertKeyword. init starts the fixture database
 * and seeds importance, contract-type, province and city rows, plus one customer, contract and
 * activity that put some of those rows in use. cleanup deletes the shared input box and ends the
 * fixture, so every test starts from the same data. Each test either calls the keyword functions
 * directly or drives the dialog through its widgets' object names. Results are checked in the
 * database through value() and in the captured message-box texts.
 */
#include "app/SystemOption.h"

#include "common/DataGrid.h"
#include "common/InputBox.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MessageBox.h"

#include "data/DataModule.h"
#include "data/KeywordFunctions.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

// The keyword and area pages of the options dialog and their delete guard.
class TestKeywordOptions : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void guard_data();
    void guard();
    void usedBetweenGuardAndDelete();
    void newKeywordTakesTheNextID();
    void keywordPage();
    void helpNamesTheTreesKinds();
    void editedKeywordWrittenOnLeavingTheRow();
    void keywordWrittenWhateverClosesTheDialog();
    void citiesAddRenameDelete();
    void threeCitiesOneUsed();

private:
    QString value(const QString &sql);
    QTreeWidgetItem *leaf(QTreeWidget *tree, const QString &group, const QString &name);

    TestFixture m_fixture;
};

// The rows seeded here are used in specific places: customer 1 uses city 3, contract 1 uses
// contract type 2, and activity 1 uses importance 2 and method 9. The guard and deletion tests
// below depend on exactly these uses.
void TestKeywordOptions::init()
{
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    // The global input box is created anew for each test; cleanup deletes it and resets the
    // pointer to null.
    frmMyInputBox = new TfrmMyInputBox;
    // The fixture database already holds the row with ID 1 in each keyword table, since later
    // checks list IDs starting at 1, so the seeded rows start at 2.
    VERIFY_EXEC("INSERT INTO ActionImportance(ID, Name) VALUES(2, '高'), (3, '低')");
    VERIFY_EXEC("INSERT INTO ContractType(ID, Name) VALUES(2, '购销'), (3, '服务')");
    VERIFY_EXEC("INSERT INTO Province(ID, Name) VALUES(2, '河北')");
    // City 1 also comes from the fixture; after threeCitiesOneUsed the remaining IDs are "1,3".
    VERIFY_EXEC("INSERT INTO City(ID, Name) VALUES(2, '石家庄'), (3, '保定'), (4, '唐山')");
    // Only cities 2–4 are linked to province 2, so those three are what the city list shows once
    // 河北 is chosen.
    VERIFY_EXEC("INSERT INTO ProvinceCity(Parent, Child) VALUES(2, 2), (2, 3), (2, 4)");
    VERIFY_EXEC("INSERT INTO Customer(ID, Name, Province, City) VALUES(1, '甲公司', 2, 3)");
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Type) VALUES(1, '合同一', 2)");
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, Importance, Method, RedoMode) VALUES(1, '拜访', 2, 9, "
        "0)");
}

void TestKeywordOptions::cleanup()
{
    delete frmMyInputBox;
    frmMyInputBox = nullptr;
    m_fixture.end();
}

// Joins the first column of every result row with commas. For example, IDs 1, 2 and 4 give
// "1,2,4". A failing query or an empty result gives an empty string, which then shows up as a
// mismatch against the expected text.
QString TestKeywordOptions::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QStringList values;
    if (query.exec(sql)) {
        while (query.next())
            values.append(query.value(0).toString());
    }
    return values.join(',');
}

// Looks only at top-level group items and their direct children.
QTreeWidgetItem *TestKeywordOptions::leaf(QTreeWidget *tree, const QString &group,
                                          const QString &name)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = tree->topLevelItem(i);
        if (node->text(0) != group)
            continue;
        for (int j = 0; j < node->childCount(); ++j) {
            if (node->child(j)->text(0) == name)
                return node->child(j);
        }
    }
    // Aborts the whole test run instead of returning null, so callers never dereference a missing
    // item.
    qFatal("no leaf %s/%s", qPrintable(group), qPrintable(name));
}

// These texts are compared exactly with the message the guard hands back.
const QString EmptyKeyword =
    QStringLiteral("关键词的空关键词不允许删除，否则在新建数据时没有默认分类关键词！");
const QString PresetProject =
    QStringLiteral("本软件预设的几个项目状态和可能性不能删除，否则不能发挥正常功能。");
const QString PresetMethod =
    QStringLiteral("本软件预设的几种活动方式不能删除，否则不能发挥正常功能。");

// Builds the in-use refusal with the keyword's name placed into the fixed sentence.
QString inUse(const QString &name)
{
    return QStringLiteral("要删除的关键词“%1”已经被使用，不允许删除。请首先删除使用这个关键词的"
                          "数据，然后才可以删除它！")
        .arg(name);
}

// The expected messages show the order of the guard's checks. ID 1 is refused whether or not it is
// used. Probability 5 is refused as preset, but 6 is allowed. Project state 7 is refused as
// preset, yet the used state 3 reports the in-use text instead. Methods 8, 9 and 10 are refused as
// preset, refused as in use, and allowed, respectively.
void TestKeywordOptions::guard_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("message"); // empty: allowed
    QTest::newRow("empty keyword, unused") << "ContractType" << 1 << EmptyKeyword;
    QTest::newRow("empty keyword, used") << "ActionImportance" << 1 << EmptyKeyword;
    QTest::newRow("importance used by one activity") << "ActionImportance" << 2 << inUse("高");
    QTest::newRow("unused importance") << "ActionImportance" << 3 << QString();
    QTest::newRow("contract type used") << "ContractType" << 2 << inUse("购销");
    QTest::newRow("probability 5") << "Probability" << 5 << PresetProject;
    QTest::newRow("probability 6") << "Probability" << 6 << QString();
    QTest::newRow("any project state") << "ProjectProcess" << 7 << PresetProject;
    QTest::newRow("project state 3 in use") << "ProjectProcess" << 3 << inUse("签约");
    QTest::newRow("method 8") << "ActionMethod" << 8 << PresetMethod;
    QTest::newRow("method 9 in use") << "ActionMethod" << 9 << inUse("九");
    QTest::newRow("method 10") << "ActionMethod" << 10 << QString();
    QTest::newRow("city used") << "City" << 3 << inUse("保定");
}

// Inserting a project with Process 3 puts that state in use for the "project state 3 in use" row.
void TestKeywordOptions::guard()
{
    QFETCH(QString, table);
    QFETCH(int, id);
    QFETCH(QString, message);
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Process) VALUES(1, '扩建', 3)");
    // The refusal text is built from the name passed in. Rows whose message carries no name, or
    // which are allowed, receive "高" only to fill the argument.
    const QString name = QTest::currentDataTag() == QByteArray("project state 3 in use") ? "签约"
                         : table == "ActionMethod"                                       ? "九"
                         : table == "ContractType"                                       ? "购销"
                         : table == "City"                                               ? "保定"
                                                                                         : "高";
    QString shown;
    // The guard returns true exactly when no message is expected. The second comparison shows that
    // it leaves the out-text empty when it allows the deletion.
    QCOMPARE(CanDeleteKeyword(id, name, table, &shown), message.isEmpty());
    QCOMPARE(shown, message);
}

void TestKeywordOptions::usedBetweenGuardAndDelete()
{
    // Another connection writes an activity that uses the importance and holds its
    // transaction open a moment: the delete waits for it and then refuses.
    const QString file = m_fixture.installation().databasePath();
    // The writer releases the semaphore only after its INSERT has run inside the open transaction.
    // The main thread therefore starts its delete while the write lock is still held.
    QSemaphore holding;
    QThread *writer = QThread::create([file, &holding] {
        {
            // The thread opens its own named connection, because a Qt SQL connection is used only
            // from the thread that created it. The inner scope destroys db and query before
            // removeDatabase, which Qt otherwise warns about as a connection still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
            db.setDatabaseName(file);
            db.open();
            QSqlQuery query(db);
            query.exec("PRAGMA busy_timeout=5000");
            // BEGIN IMMEDIATE takes the write lock at once, so the delete cannot run before the
            // activity using importance 3 is written.
            query.exec("BEGIN IMMEDIATE");
            query.exec(
                "INSERT INTO Action_1(ID, Subject, Importance, RedoMode) VALUES(2, '电话', 3, 0)");
            holding.release();
            // Holds the transaction open for 300 ms while the main thread's delete is waiting.
            QThread::msleep(300);
            query.exec("COMMIT");
        }
        QSqlDatabase::removeDatabase("writer");
    });
    writer->start();
    holding.acquire();
    QString message;
    QCOMPARE(DeleteKeyword(3, "低", "ActionImportance", &message), TKeywordDeletion::Refused);
    QCOMPARE(message, inUse("低"));
    writer->wait();
    delete writer;
    // The refused delete left row 3 in place.
    QCOMPARE(value("SELECT Name FROM ActionImportance WHERE ID=3"), QString("低"));
    QCOMPARE(DeleteKeyword(2, "高", "ActionImportance", &message), TKeywordDeletion::Refused);
    // With every activity gone, importance 3 is no longer used and its deletion goes through.
    VERIFY_EXEC("DELETE FROM Action_1");
    QCOMPARE(DeleteKeyword(3, "低", "ActionImportance", &message), TKeywordDeletion::Deleted);
    QCOMPARE(value("SELECT ID FROM ActionImportance ORDER BY ID"), QString("1,2"));
}

void TestKeywordOptions::newKeywordTakesTheNextID()
{
    // With Trade emptied, the first inserted keyword receives ID 1.
    VERIFY_EXEC("DELETE FROM Trade");
    int id = -1;
    QVERIFY(InsertKeyword("Trade", "制造", "", &id));
    QCOMPARE(id, 1);
    // A deleted keyword's ID is not given again.
    QString message;
    // ContractType holds IDs 1–3. After ID 3 is deleted, the next insert receives 4 rather than 3.
    QCOMPARE(DeleteKeyword(3, "服务", "ContractType", &message), TKeywordDeletion::Deleted);
    QVERIFY(InsertKeyword("ContractType", "租赁", "短期", &id));
    QCOMPARE(id, 4);
    QCOMPARE(value("SELECT Name || '/' || Remark FROM ContractType WHERE ID=4"),
             QString("租赁/短期"));
    // An unknown table makes InsertKeyword return false.
    QVERIFY(!InsertKeyword("NoSuchTable", "x", "", &id));
}

void TestKeywordOptions::keywordPage()
{
    TfrmSystemOption dialog;
    // The page is chosen before show, so the dialog opens with the keyword tab current, its first
    // group expanded and that group selected.
    dialog.SelectPage(opKeywords);
    dialog.show();
    auto *pages = child<QTabWidget>(&dialog, "pgcOptions");
    QCOMPARE(pages->tabText(pages->currentIndex()), QString("分类关键词"));
    auto *tree = child<QTreeWidget>(&dialog, "tvwKeywordKind");
    QCOMPARE(tree->topLevelItemCount(), 6);
    QStringList groups;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        groups.append(tree->topLevelItem(i)->text(0));
    QCOMPARE(groups, QStringList({"活动", "客户", "联系人", "项目", "合同", "附件"}));
    QVERIFY(tree->topLevelItem(0)->isExpanded());
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));

    tree->setCurrentItem(leaf(tree, "合同", "类型"));
    auto *grid = child<TDBGrid>(&dialog, "grdKeyword");
    QSqlQueryModel *model = grid->dataSet();
    // The three ContractType rows (IDs 1–3) are shown. Column 0 holds the hidden ID, column 1 the
    // name and column 2 the remark.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("名称"));
    QVERIFY(grid->isColumnHidden(0));

    // 新建: the row is written when another kind is chosen, with the next ID.
    child<QToolButton>(&dialog, "tbnKeywordNew")->click();
    QCOMPARE(model->rowCount(), 4);
    const QModelIndex name = grid->currentIndex();
    // Writes the name into column 1 and the remark into column 2 of the new row. Nothing reaches
    // the database until another kind is chosen.
    QVERIFY(grid->model()->setData(name, "租赁"));
    QVERIFY(grid->model()->setData(name.siblingAtColumn(2), "短期"));
    tree->setCurrentItem(leaf(tree, "附件", "类型"));
    QCOMPARE(value("SELECT ID || Name || Remark FROM ContractType WHERE ID=4"),
             QString("4租赁短期"));

    // 删除: a used type is refused with its message; an unused one goes at once.
    tree->setCurrentItem(leaf(tree, "合同", "类型"));
    // Grid row 1 holds ID 2 (购销), the type contract 1 uses.
    grid->setCurrentIndex(grid->model()->index(1, 1));
    child<QToolButton>(&dialog, "tbnKeywordDelete")->click();
    QCOMPARE(messages(), QStringList{inUse("购销")});
    // Grid row 2 holds ID 3 (服务), which nothing uses, so it is deleted without a second message.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    child<QToolButton>(&dialog, "tbnKeywordDelete")->click();
    QCOMPARE(messages().size(), 1);
    QCOMPARE(value("SELECT ID FROM ContractType ORDER BY ID"), QString("1,2,4"));
    QCOMPARE(model->rowCount(), 3);

    // A row the database refuses stays in the grid and keeps its table shown.
    VERIFY_EXEC("CREATE TRIGGER refuseName BEFORE INSERT ON ContractType WHEN NEW.Name='坏' "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    child<QToolButton>(&dialog, "tbnKeywordNew")->click();
    QVERIFY(grid->model()->setData(grid->currentIndex(), "坏"));
    tree->setCurrentItem(leaf(tree, "附件", "类型"));
    QCOMPARE(messages().size(), 2);
    QVERIFY(messages().last().startsWith("保存关键词时发生错误，请重试......"));
    QVERIFY(messages().last().contains("refused"));
    // Because the save failed, the tree stays on (or returns to) the 合同 kind and the unsaved row
    // remains in the grid.
    QCOMPARE(tree->currentItem()->parent()->text(0), QString("合同"));
    QCOMPARE(model->rowCount(), 4);
}

// The help's row of the page names the kinds as the tree holds them, group by group.
void TestKeywordOptions::helpNamesTheTreesKinds()
{
    // Reads the staged help page and takes the text of the table cell that follows the bold 分类关键词
    // heading.
    QFile page(TestInstallation::stageDir() + QStringLiteral("Help/options.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(page.readAll());
    static const QRegularExpression row(
        QStringLiteral("<td><b>分类关键词</b></td><td>([^<]*)</td>"));
    const QRegularExpressionMatch found = row.match(text);
    QVERIFY(found.hasMatch());
    QStringList named;
    // Each run of the form A（x、y） yields "A/x" and "A/y"; the runs themselves are separated by ：,
    // ； or the brackets.
    static const QRegularExpression group(QStringLiteral("([^：；（）]+)（([^（）]+)）"));
    for (const auto &match : group.globalMatch(found.captured(1))) {
        for (const QString &kind : match.captured(2).split(QStringLiteral("、")))
            named.append(match.captured(1) + QLatin1Char('/') + kind);
    }

    TfrmSystemOption dialog;
    dialog.SelectPage(opKeywords);
    dialog.show();
    auto *tree = child<QTreeWidget>(&dialog, "tvwKeywordKind");
    QStringList held;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *node = tree->topLevelItem(i);
        for (int j = 0; j < node->childCount(); ++j)
            held.append(node->text(0) + QLatin1Char('/') + node->child(j)->text(0));
    }
    // The comparison is ordered, so the help must list groups and kinds in the same order as the
    // tree.
    QCOMPARE(named, held);
}

// A changed row is written when the cursor leaves it; one the database refuses
// stays changed in the grid, with the reason shown.
void TestKeywordOptions::editedKeywordWrittenOnLeavingTheRow()
{
    TfrmSystemOption dialog;
    dialog.SelectPage(opKeywords);
    dialog.show();
    auto *tree = child<QTreeWidget>(&dialog, "tvwKeywordKind");
    tree->setCurrentItem(leaf(tree, "合同", "类型"));
    auto *grid = child<TDBGrid>(&dialog, "grdKeyword");
    // On this page the grid's data set is a QSqlTableModel, so its isDirty state can be checked.
    auto *model = qobject_cast<QSqlTableModel *>(grid->dataSet());
    QVERIFY(model);
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QVERIFY(grid->model()->setData(grid->currentIndex(), "批发"));
    QVERIFY(grid->model()->setData(grid->currentIndex().siblingAtColumn(2), "大宗"));
    // Moving the cursor to another row triggers the write. QTRY_COMPARE keeps polling because the
    // write may happen only after events are processed.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QTRY_COMPARE(value("SELECT Name || Remark FROM ContractType WHERE ID=2"), QString("批发大宗"));
    QVERIFY(!model->isDirty());

    // The trigger fails every update on ContractType.
    VERIFY_EXEC("CREATE TRIGGER refuseRename BEFORE UPDATE ON ContractType "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Row 2 is already current, so this edit happens without leaving a row. The write is attempted
    // only when row 0 is chosen next.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    QVERIFY(grid->model()->setData(grid->currentIndex(), "坏"));
    grid->setCurrentIndex(grid->model()->index(0, 1));
    QTRY_COMPARE(messages().size(), 1);
    QVERIFY(messages().last().startsWith("保存关键词时发生错误，请重试......"));
    QVERIFY(messages().last().contains("refused"));
    // The refused change stays pending in the model while the database keeps the old name.
    QVERIFY(model->isDirty());
    QCOMPARE(value("SELECT Name FROM ContractType WHERE ID=3"), QString("服务"));
}

void TestKeywordOptions::keywordWrittenWhateverClosesTheDialog()
{
    {
        TfrmSystemOption dialog;
        dialog.SelectPage(opKeywords);
        dialog.show();
        auto *tree = child<QTreeWidget>(&dialog, "tvwKeywordKind");
        tree->setCurrentItem(leaf(tree, "活动", "重要性"));
        auto *grid = child<TDBGrid>(&dialog, "grdKeyword");
        // Grid row 2 is importance ID 3, which nothing uses, so the delete goes straight to the
        // database.
        grid->setCurrentIndex(grid->model()->index(2, 1));
        child<QToolButton>(&dialog, "tbnKeywordDelete")->click();
        dialog.reject();
    }
    // Checked after the dialog was rejected and destroyed: the deletion stays in effect.
    QCOMPARE(value("SELECT ID FROM ActionImportance ORDER BY ID"), QString("1,2"));
}

void TestKeywordOptions::citiesAddRenameDelete()
{
    TfrmSystemOption dialog;
    dialog.SelectPage(opAreas);
    dialog.show();
    auto *tree = child<QTreeWidget>(&dialog, "tvwArea");
    QTreeWidgetItem *root = tree->topLevelItem(0);
    QCOMPARE(root->text(0), QString("所有省份"));
    // Child 1 is province 2 (河北), whose three cities init linked.
    QCOMPARE(root->childCount(), 2); // the empty province row and 河北
    tree->setCurrentItem(root->child(1));
    auto *cities = child<TListView>(&dialog, "lvwCity");
    QCOMPARE(cities->itemCount(), 3);

    // Queues the text the next input box returns, so the new-city button creates 廊坊 without user
    // input.
    answerInputBox("廊坊");
    child<QToolButton>(&dialog, "tbnCityNew")->click();
    QCOMPARE(value("SELECT Name FROM City WHERE ID IN (SELECT Child FROM ProvinceCity WHERE "
                   "Parent=2) ORDER BY ID"),
             QString("石家庄,保定,唐山,廊坊"));
    QCOMPARE(cities->itemCount(), 3); // shown when the province is chosen again
    tree->setCurrentItem(root);
    tree->setCurrentItem(root->child(1));
    QCOMPARE(cities->itemCount(), 4);

    // The new city received ID 5, the next after the IDs 1–4 already in City.
    const int langfang = FindItemIndexByID(5, cities);
    QVERIFY(langfang >= 0);
    cities->setItemSelected(langfang, true);
    // Both a repeat of the current name and a blank-only name leave the city as it was.
    for (const QString &same : {QString("廊坊"), QString("   ")}) {
        answerInputBox(same);
        child<QToolButton>(&dialog, "tbnCityEdit")->click();
        QCOMPARE(value("SELECT Name FROM City WHERE ID=5"), QString("廊坊"));
    }
    answerInputBox("廊坊市");
    child<QToolButton>(&dialog, "tbnCityEdit")->click();
    QCOMPARE(value("SELECT Name FROM City WHERE ID=5"), QString("廊坊市"));
    QCOMPARE(cities->itemText(FindItemIndexByID(5, cities), 0), QString("廊坊市"));

    // Answers the delete confirmation with Yes. That confirmation is the captured message starting
    // with 正在删除.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    child<QToolButton>(&dialog, "tbnCityDelete")->click();
    QVERIFY(messages().last().startsWith("正在删除当前选中的1条城市"));
    QCOMPARE(value("SELECT COUNT(*) FROM City WHERE ID=5"), QString("0"));
    // Deleting a city also removes its link to the province.
    QCOMPARE(value("SELECT COUNT(*) FROM ProvinceCity WHERE Child=5"), QString("0"));
    QCOMPARE(FindItemIndexByID(5, cities), -1);
}

void TestKeywordOptions::threeCitiesOneUsed()
{
    TfrmSystemOption dialog;
    dialog.SelectPage(opAreas);
    dialog.show();
    auto *tree = child<QTreeWidget>(&dialog, "tvwArea");
    tree->setCurrentItem(tree->topLevelItem(0)->child(1));
    auto *cities = child<TListView>(&dialog, "lvwCity");
    // Selects all three cities of 河北. Only 保定 (ID 3) is used, by customer 1.
    for (int row = 0; row < cities->itemCount(); ++row)
        cities->setItemSelected(row, true);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    child<QToolButton>(&dialog, "tbnCityDelete")->click();
    // Two messages are shown: the confirmation, then the in-use refusal for 保定. Cities 2 and 4 are
    // still deleted, so the deletion continues past the refused one.
    QCOMPARE(messages().size(), 2);
    QCOMPARE(messages().last(), inUse("保定"));
    QCOMPARE(value("SELECT ID FROM City ORDER BY ID"), QString("1,3"));
    QCOMPARE(value("SELECT Child FROM ProvinceCity ORDER BY Child"), QString("3"));
    QCOMPARE(cities->itemCount(), 1);
    QCOMPARE(cities->itemText(0, 0), QString("保定"));
}

QTEST_MAIN(TestKeywordOptions)
#include "tst_keywordoptions.moc"
