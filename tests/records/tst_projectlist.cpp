/*
 * Qt Test suite for the project list window and the project editor opened from it. It covers each
 * tab's rows and cells, actions enabled by selection and by state, the state and validity actions
 * and their failures, delete, new activity, print, the search view, and the editor's stepping
 * through the list. init seeds two customers and six projects. The windows are globals
 * (frmProject, frmPrint, frmProjectSearch, frmProjectProperty) that tests reach through
 * OpenProjectList, the commands or ProjectListWindow, and cleanup deletes them before the fixture
 * ends. Status lines collect in m_status, message texts come from messages(), and modal answers
 * are queued before the triggering action.
 */
#include "common/Print.h"
#include "records/Project.h"
#include "records/ProjectProperty.h"
#include "records/ProjectSearch.h"

#include "common/ActionEditorOpener.h"
#include "common/CommonHelpers.h"
#include "common/ListFormats.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"
#include "data/SharedTypes.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

class TestProjectList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void viewsCellsAndStatusText_data();
    void viewsCellsAndStatusText();
    void byCustomerView();
    void actionsBySelection_data();
    void actionsBySelection();
    void stateActionsByState_data();
    void stateActionsByState();
    void popupOrder();
    void stateActionWritesTheRow_data();
    void stateActionWritesTheRow();
    void pauseStaysUntilRefresh();
    void validToggleTwiceRestores();
    void failedChangeLeavesCell_data();
    void failedChangeLeavesCell();
    void deleteKeepsReferringRows();
    void failedDeleteLeavesRows();
    void newActionAndPrint();
    void searchView();
    void editorFromTheListStepsThroughIt();
    void editorReloadsAStoredProjectOnReturn();

private:
    // Answers the next project search: by this subject as a whole word, or closed
    // when it is empty.
    void answerSearch(const QString &subject);
    QString value(const QString &sql);
    // Sorted captions, column 0, of all rows, so comparisons don't depend on row order.
    QStringList captions(const TListView *view) const;
    // Tab 4 is the all-projects tab, with view mode -4 in the data of viewsCellsAndStatusText.
    static TfrmProject *openOnAll() { return OpenProjectList(4); }
    // Every QAction child whose object name starts with "acn" and that is enabled, sorted;
    // expected lists are sorted before being compared with it.
    static QStringList enabledActions(const TfrmProject *list);

    TestFixture m_fixture;
    // Every status line written during a test, oldest first; init empties it.
    QStringList m_status;
};

void TestProjectList::initTestCase()
{
    // Installed once for the whole run; the lambda captures this.
    SetStatusTextWriter([this](const QString &text) { m_status.append(text); });
}

void TestProjectList::init()
{
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    m_status.clear();
    // Customer IDs 1 and 2; project 4 refers to customer 7, which is not inserted.
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司')");
    // One project in each fixed state; 机房 belongs to a customer that is gone and
    // has a state and a probability that no table row names.
    VERIFY_EXEC(
        "INSERT INTO Project(ID, Subject, Type, Process, Probability, Premoney, Status, Customer, "
        "CorrMan, Remark, FinishedResult, UpdatedTime) VALUES"
        "(1, '网络改造', 1, 2, 3, 1234.5, '有效', 1, 100000000, '一期', ' ', "
        "'2004-01-01 10:00:00'),"
        "(2, '办公自动化', 1, 5, 1, 0, '有效', 2, 100000000, '', '价格', '2004-01-01 10:00:00'),"
        "(3, '呼叫中心', 1, 4, 1, 0, '无效', 1, 100000000, '', '签约', '2004-01-01 10:00:00'),"
        "(4, '机房', 1, 9, 7, 0, '有效', 7, 100000000, '', ' ', '2004-01-01 10:00:00'),"
        "(5, '培训', 1, 1, 1, 0, '有效', 2, 100000000, '', ' ', '2004-01-01 10:00:00'),"
        "(6, '维护', 1, 3, 1, 0, '有效', 2, 100000000, '', ' ', '2004-01-01 10:00:00')");
}

void TestProjectList::cleanup()
{
    // Deleting a null global does nothing, so tests that never opened a window clean up the same
    // way.
    delete frmProject;
    delete frmPrint;
    delete frmProjectSearch;
    delete frmProjectProperty;
    m_fixture.end();
}

QString TestProjectList::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    return query.exec(sql) && query.next() ? query.value(0).toString() : QString("<none>");
}

QStringList TestProjectList::captions(const TListView *view) const
{
    QStringList names;
    for (int i = 0; i < view->itemCount(); ++i)
        names.append(view->item(i).caption);
    names.sort();
    return names;
}

QStringList TestProjectList::enabledActions(const TfrmProject *list)
{
    QStringList actual;
    for (QAction *action : list->findChildren<QAction *>()) {
        if (action->objectName().startsWith("acn") && action->isEnabled())
            actual.append(action->objectName());
    }
    actual.sort();
    return actual;
}

void TestProjectList::answerSearch(const QString &subject)
{
    whenModal<QDialog>([subject](QDialog *search) {
        // Checking the object name makes any other modal dialog fail the test.
        QCOMPARE(search->objectName(), QString("frmProjectSearch"));
        if (subject.isEmpty()) {
            search->findChild<QPushButton *>("btnClose")->click();
            return;
        }
        search->findChild<QLineEdit *>("edtSubject")->setText(subject);
        search->findChild<QCheckBox *>("cbxWholeWord")->setChecked(true);
        search->findChild<QPushButton *>("btnFind")->click();
    });
}

void TestProjectList::viewsCellsAndStatusText_data()
{
    // Maps a tab index to the expected view mode and the subjects it lists. Tab 3, by customer,
    // and tab 5, search, are covered by their own tests.
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("正在进行的项目") << 0 << -1 << QStringList{"网络改造"};
    QTest::newRow("已经丢失的项目") << 1 << -2 << QStringList{"办公自动化"};
    QTest::newRow("已经成功的项目") << 2 << -3 << QStringList{"呼叫中心"};
    QTest::newRow("所有项目") << 4 << -4 << QStringList{"办公自动化", "呼叫中心", "培训",
                                                        "机房",       "网络改造", "维护"};
}

void TestProjectList::viewsCellsAndStatusText()
{
    QFETCH(int, tab);
    QFETCH(int, mode);
    QFETCH(QStringList, shown);
    // The main window's project command opens the list on the tab it names.
    RegisterProjectCommands();
    // Runs the main window's command with the tab index; ProjectListWindow returns the window it
    // opened.
    QVERIFY(MainCommands::run(Commands::ProjectList, tab));
    TfrmProject *list = ProjectListWindow();
    QVERIFY(list);
    QCOMPARE(list->objectName(), QString("frmProject"));
    QCOMPARE(list->windowTitle(), QString("项目列表"));
    QCOMPARE(list->viewMode(), mode);
    auto *view = list->findChild<TListView *>("lvwAll");
    QCOMPARE(view, list->listView());
    QVERIFY(!list->findChild<QComboBox *>("cbxSelection")->isVisible());
    shown.sort();
    QCOMPARE(captions(view), shown);
    // %1 is the number of listed rows, so each view checks its own total.
    QCOMPARE(m_status.last(), QString("选择了 0 个项目对象（共 %1 个项目对象）").arg(shown.size()));

    // Only the all-projects view holds both 网络改造 and 机房, so the cell checks run there alone.
    if (mode != -4)
        return;
    // FindItemIndexByID locates a row by project ID, whatever the sort order.
    const TListItem network = view->item(FindItemIndexByID(1, view));
    // Columns in order: subject, customer, state, probability, money-formatted premoney, remark.
    const QStringList cells{
        "网络改造", "甲公司", "进行中", "40%", FormatByDataType("1234.5", dtMoney), "一期"};
    for (int column = 0; column < cells.size(); ++column)
        QCOMPARE(network.text(column), cells.at(column));
    // Missing customer, state and probability rows leave their cells empty.
    const TListItem room = view->item(FindItemIndexByID(4, view));
    for (int column = 1; column <= 3; ++column)
        QCOMPARE(room.text(column), QString());
    view->setItemSelected(FindItemIndexByID(4, view), true);
    QCOMPARE(m_status.last(), QString("选择了 1 个项目对象（共 6 个项目对象）"));
}

void TestProjectList::byCustomerView()
{
    // The by-customer tab has view mode 0 and shows the customer combo.
    TfrmProject *list = OpenProjectList(3);
    QCOMPARE(list->viewMode(), 0);
    auto *selection = list->findChild<QComboBox *>("cbxSelection");
    QVERIFY(selection->isVisible());
    // The first customer's projects first.
    QCOMPARE(selection->currentIndex(), 0);
    const QStringList ofFirst{"呼叫中心", "网络改造"};
    const QStringList ofSecond{"办公自动化", "培训", "维护"};
    // Which customer comes first in the combo is not assumed; the current item's data decides
    // which list is expected.
    const bool firstIsJia = selection->currentData().toInt() == 1;
    QCOMPARE(captions(list->listView()), firstIsJia ? ofFirst : ofSecond);
    selection->setCurrentIndex(1);
    // Customer 1 has two projects and customer 2 has three. 机房 belongs to neither, so only the
    // last entry shows all six.
    QCOMPARE(captions(list->listView()), firstIsJia ? ofSecond : ofFirst);
    QCOMPARE(selection->itemText(selection->count() - 1), QString("所有客户的项目"));
    QCOMPARE(selection->itemData(selection->count() - 1).toInt(), NoneID);
    selection->setCurrentIndex(selection->count() - 1);
    QCOMPARE(list->listView()->itemCount(), 6);
    // Switching to the all-projects tab hides the combo.
    list->findChild<QTabBar *>("TabControl1")->setCurrentIndex(4);
    QVERIFY(!selection->isVisible());
}

void TestProjectList::actionsBySelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("enabled");
    // "selected" takes the first that many IDs from {1, 2}. With only 网络改造, which is in progress,
    // pause, complete, failed and valid appear. Selecting two rows drops edit, print, new
    // activity, new contract and the state actions.
    QTest::newRow("none") << 0 << QStringList{"acnNew"};
    // 网络改造 is in progress.
    QTest::newRow("one") << 1
                         << QStringList{"acnNew",    "acnDelete",    "acnEdit",        "acnPrint",
                                        "acnExport", "acnNewAction", "acnNewContract", "acnValid",
                                        "acnPause",  "acnComplete",  "acnFailed"};
    QTest::newRow("two") << 2 << QStringList{"acnNew", "acnDelete", "acnExport"};
}

void TestProjectList::actionsBySelection()
{
    QFETCH(int, selected);
    QFETCH(QStringList, enabled);
    TfrmProject *list = openOnAll();
    TListView *view = list->listView();
    const QList<int> ids{1, 2};
    for (int i = 0; i < selected; ++i)
        view->setItemSelected(FindItemIndexByID(ids.at(i), view), true);
    enabled.sort();
    QCOMPARE(enabledActions(list), enabled);
}

void TestProjectList::stateActionsByState_data()
{
    // Each row gives a project, the state actions it should offer and whether acnValid is checked.
    // Project 3 has status 无效, so it is unchecked. Project 4's process 9 offers no state action.
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<bool>("valid");
    QTest::newRow("1 not started")
        << 5 << QStringList{"acnStart", "acnContinue", "acnComplete", "acnFailed"} << true;
    QTest::newRow("2 in progress")
        << 1 << QStringList{"acnPause", "acnComplete", "acnFailed"} << true;
    QTest::newRow("3 paused") << 6 << QStringList{"acnContinue", "acnComplete", "acnFailed"}
                              << true;
    QTest::newRow("4 won, invalid") << 3 << QStringList{} << false;
    QTest::newRow("5 lost") << 2 << QStringList{} << true;
    QTest::newRow("a state of the user's") << 4 << QStringList{} << true;
}

void TestProjectList::stateActionsByState()
{
    QFETCH(int, id);
    QFETCH(QStringList, offered);
    QFETCH(bool, valid);
    TfrmProject *list = openOnAll();
    list->listView()->setItemSelected(FindItemIndexByID(id, list->listView()), true);
    QStringList states;
    // Keeps only the five state actions, so acnValid and the others don't disturb the comparison.
    for (const QString &name : enabledActions(list)) {
        if (QStringList{"acnStart", "acnPause", "acnContinue", "acnComplete", "acnFailed"}.contains(
                name))
            states.append(name);
    }
    offered.sort();
    QCOMPARE(states, offered);
    // New activity and new contract stay available whatever the state.
    QVERIFY(list->acnNewAction->isEnabled());
    QVERIFY(list->acnNewContract->isEnabled());
    QCOMPARE(list->acnValid->isChecked(), valid);
}

void TestProjectList::popupOrder()
{
    TfrmProject *list = openOnAll();
    QStringList texts;
    // Reads the first QMenu child, writing separators as "-" so that the grouping is compared
    // along with the texts.
    for (const QAction *action : list->findChild<QMenu *>()->actions())
        texts.append(action->isSeparator() ? QString("-") : action->text());
    QCOMPARE(texts, (QStringList{"新建", "删除", "编辑", "-", "新建活动(&A)", "新建合同", "-",
                                 "启动", "暂缓", "继续", "完成", "失败", "-", "有效", "-",
                                 "导出(&E)", "-", "打印"}));
}

// Each row gives the action, the project it runs on and the Process value expected afterwards. For
// example, 启动 on project 5 moves Process from 1 to 2, and 失败 on project 6 moves it from 3 to 5.
void TestProjectList::stateActionWritesTheRow_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("state");
    QTest::newRow("启动") << "acnStart" << 5 << 2;
    QTest::newRow("暂缓") << "acnPause" << 1 << 3;
    QTest::newRow("继续") << "acnContinue" << 6 << 2;
    QTest::newRow("完成") << "acnComplete" << 1 << 4;
    QTest::newRow("失败") << "acnFailed" << 6 << 5;
}

void TestProjectList::stateActionWritesTheRow()
{
    QFETCH(QString, action);
    QFETCH(int, id);
    QFETCH(int, state);
    TfrmProject *list = openOnAll();
    TListView *view = list->listView();
    const int row = FindItemIndexByID(id, view);
    view->setItemSelected(row, true);
    // Result and update time are joined in one string, so both are compared in one step.
    const QString before = value(
        QString("SELECT FinishedResult || '|' || UpdatedTime FROM Project WHERE ID=%1").arg(id));
    list->findChild<QAction *>(action)->trigger();
    QCOMPARE(value(QString("SELECT Process FROM Project WHERE ID=%1").arg(id)).toInt(), state);
    // All six rows still hold a nonzero Process, so no other row was reset.
    QCOMPARE(value("SELECT COUNT(*) FROM Project WHERE Process<>0").toInt(), 6);
    // Only the state changes: the result and the time stamps stay.
    QCOMPARE(value(QString("SELECT FinishedResult || '|' || UpdatedTime FROM Project WHERE ID=%1")
                       .arg(id)),
             before);
    // The state cell shows the ProjectProcess name of the new state, read from that table instead
    // of being written into the test.
    QCOMPARE(view->item(row).text(2),
             value(QString("SELECT Name FROM ProjectProcess WHERE ID=%1").arg(state)));
    // The row is selected again and the actions follow the new state.
    QVERIFY(view->isItemSelected(row));
    // With state 2 pause is enabled, and with state 3 continue is enabled.
    QCOMPARE(list->acnPause->isEnabled(), state == ppInProgress);
    QCOMPARE(list->acnContinue->isEnabled(), state == ppPaused);
    // A successful change shows no message box.
    QVERIFY(messages().isEmpty());
}

void TestProjectList::pauseStaysUntilRefresh()
{
    // Tab 0 lists only the in-progress project 网络改造.
    TfrmProject *list = OpenProjectList(0);
    TListView *view = list->listView();
    QCOMPARE(captions(view), QStringList{"网络改造"});
    view->setItemSelected(0, true);
    list->acnPause->trigger();
    QCOMPARE(view->item(0).text(2), QString("暂停"));
    QCOMPARE(view->itemCount(), 1);
    // The paused row stays listed until a refresh runs the tab's filter again, which drops it.
    list->RefreshView();
    QCOMPARE(view->itemCount(), 0);
}

void TestProjectList::validToggleTwiceRestores()
{
    TfrmProject *list = openOnAll();
    TListView *view = list->listView();
    const int row = FindItemIndexByID(1, view);
    view->setItemSelected(row, true);
    QVERIFY(list->acnValid->isChecked());
    // Each trigger flips Status between 有效 and 无效 and the check mark with it, and it keeps the row
    // selected.
    list->acnValid->trigger();
    QCOMPARE(value("SELECT Status FROM Project WHERE ID=1"), QString("无效"));
    QVERIFY(!list->acnValid->isChecked());
    QVERIFY(view->isItemSelected(row));
    list->acnValid->trigger();
    QCOMPARE(value("SELECT Status FROM Project WHERE ID=1"), QString("有效"));
    QVERIFY(list->acnValid->isChecked());
    QVERIFY(messages().isEmpty());
}

void TestProjectList::failedChangeLeavesCell_data()
{
    QTest::addColumn<QString>("fault");
    // The row disappears after the list has loaded it, so the update finds nothing to change.
    QTest::newRow("row gone") << "DELETE FROM Project WHERE ID=1";
    // The update is refused by a trigger that aborts every update on Project.
    QTest::newRow("write refused")
        << "CREATE TRIGGER NoUpdate BEFORE UPDATE ON Project BEGIN SELECT RAISE(ABORT, 'no'); END";
}

void TestProjectList::failedChangeLeavesCell()
{
    QFETCH(QString, fault);
    TfrmProject *list = openOnAll();
    TListView *view = list->listView();
    const int row = FindItemIndexByID(1, view);
    view->setItemSelected(row, true);
    // The fault is applied after the list is open, so the row is still shown.
    VERIFY_EXEC(fault);
    list->acnPause->trigger();
    QCOMPARE(view->item(row).text(2), QString("进行中"));
    QVERIFY(list->acnValid->isChecked());
    list->acnValid->trigger();
    QVERIFY(list->acnValid->isChecked());
    // Two failed triggers, pause and valid, each show the same message once. The state cell stays
    // 进行中, and acnValid stays checked.
    QCOMPARE(messages(), QStringList(2, "修改项目的状态时发生错误，请重试......"));
}

void TestProjectList::deleteKeepsReferringRows()
{
    VERIFY_EXEC("INSERT INTO Action_1(ID, Subject, Project) VALUES(1, '方案交流', 1)");
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Project) VALUES(1, '设备合同', 1)");
    // Attachment rows with Related 3 and RelatedID 1 are taken here to refer to project 1.
    VERIFY_EXEC(
        "INSERT INTO Attachment(ID, Related, RelatedID, Subject) VALUES(1, 3, 1, '方案书')");
    TfrmProject *list = openOnAll();
    TListView *view = list->listView();
    view->setItemSelected(FindItemIndexByID(1, view), true);
    view->setItemSelected(FindItemIndexByID(6, view), true);
    MessageBox::setNextAnswer(QMessageBox::No);
    list->acnDelete->trigger();
    QCOMPARE(view->itemCount(), 6);
    // Answering No shows the question once and deletes nothing; the question names the count of
    // selected rows, 2.
    QCOMPARE(messages(),
             QStringList{"正在删除当前选中的2条项目信息，如果删除这些数据，它们将永久丢失而无法"
                         "恢复。\r\n\r\n确实要删除这些选中的项目数据吗？"});
    MessageBox::setNextAnswer(QMessageBox::Yes);
    list->acnDelete->trigger();
    // Projects 1 and 6 are gone and the other four remain.
    QCOMPARE(captions(view), (QStringList{"办公自动化", "呼叫中心", "培训", "机房"}));
    QCOMPARE(m_status.last(), QString("选择了 0 个项目对象（共 4 个项目对象）"));
    QCOMPARE(value("SELECT COUNT(*) FROM Project"), QString("4"));
    // What referred to 网络改造 stays and names nothing; a new project gets none of it.
    QCOMPARE(value("SELECT COUNT(*) FROM Action_1 WHERE Project=1"), QString("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM Contract WHERE Project=1"), QString("1"));
    QCOMPARE(value("SELECT COUNT(*) FROM Attachment WHERE Related=3 AND RelatedID=1"),
             QString("1"));
    int id = -1;
    QStringList record{"Subject=新项目", "Customer=1"};
    // With id -1, SaveProject creates a project and writes its new ID back. Since 2 to 5 remain,
    // an ID above 6 shows that neither deleted ID 1 nor 6 is reused.
    QVERIFY(SaveProject(id, record));
    QVERIFY(id > 6);
}

void TestProjectList::failedDeleteLeavesRows()
{
    // Every delete on Project aborts. The row stays and stays selected.
    VERIFY_EXEC(
        "CREATE TRIGGER NoDelete BEFORE DELETE ON Project BEGIN SELECT RAISE(ABORT, 'no'); END");
    TfrmProject *list = openOnAll();
    TListView *view = list->listView();
    view->setItemSelected(FindItemIndexByID(2, view), true);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    list->acnDelete->trigger();
    QCOMPARE(view->itemCount(), 6);
    QVERIFY(view->isItemSelected(FindItemIndexByID(2, view)));
}

void TestProjectList::newActionAndPrint()
{
    QList<int> planned;
    bool toldBack = true;
    // Replaces the new-activity opener to capture the links it gets and whether a saved callback
    // came with them.
    ActionEditorOpener::setNewActionOpener(
        [&](const TActionLinks &links, QObject *, ActionEditorOpener::OnSaved onSaved) {
            planned << links.project << links.customer << links.corrMan << links.contract;
            toldBack = bool(onSaved);
        });
    TfrmProject *list = openOnAll();
    list->listView()->setItemSelected(FindItemIndexByID(6, list->listView()), true);
    list->acnNewAction->trigger();
    // Only the project link is set, to 6; customer, contact and contract are passed as -1, and no
    // callback is given.
    QCOMPARE(planned, (QList<int>{6, -1, -1, -1}));
    QVERIFY(!toldBack);

    list->acnPrint->trigger();
    QVERIFY(frmPrint);
    QCOMPARE(frmPrint->RecordKind, TRecordKind::Project);
    QCOMPARE(frmPrint->RecordID, 6);
    // The print window's text holds the selected project's subject.
    QVERIFY(frmPrint->findChild<QTextEdit *>("RichEdit1")->toPlainText().contains("维护"));
}

void TestProjectList::searchView()
{
    // In SQL, '' is an escaped quote. Both subjects start with O'Neil, and one contains a literal
    // %.
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Customer) VALUES(7, 'O''Neil 100%', 1), "
                "(8, 'O''Neil 2000', 1)");
    TfrmProject *list = openOnAll();
    TListView *view = list->listView();
    auto *tabs = list->findChild<QTabBar *>("TabControl1");
    // Closed, the search leaves the view and its rows as they were.
    answerSearch({});
    // With the search closed, the view mode stays -4 and all eight rows stay listed.
    tabs->setCurrentIndex(5);
    QCOMPARE(list->viewMode(), -4);
    QCOMPARE(view->itemCount(), 8);

    // The main window's find command; typed text is a value, so a quote and "%"
    // find their row and nothing else.
    RegisterProjectCommands();
    // The answer is queued before the command runs. The command reuses the open window and
    // switches it to view mode -10.
    answerSearch("O'Neil 100%");
    QVERIFY(MainCommands::run(Commands::ProjectList, 5));
    QCOMPARE(ProjectListWindow(), list);
    QCOMPARE(list->viewMode(), -10);
    // As a whole word, "O'Neil 100%" matches only project 7; the % does not act as a wildcard for
    // "O'Neil 2000".
    QCOMPARE(captions(view), QStringList{"O'Neil 100%"});
    QCOMPARE(m_status.last(), QString("选择了 0 个项目对象（共 1 个项目对象）"));
    // A refresh runs the same search again.
    VERIFY_EXEC("UPDATE Project SET Subject='O''Neil 100%' WHERE ID=8");
    list->RefreshView();
    QCOMPARE(view->itemCount(), 2);
}

void TestProjectList::editorFromTheListStepsThroughIt()
{
    TfrmProject *list = openOnAll();
    TListView *view = list->listView();
    // The list is the editor's opener: a save shows in it.
    list->acnNew->trigger();
    // acnNew opens the global editor for a new project, with ID -1; previous and next are disabled
    // for it.
    TfrmProjectProperty *editor = frmProjectProperty;
    QVERIFY(editor);
    QCOMPARE(editor->currentID(), -1);
    auto *previous = editor->findChild<QToolButton *>("SpeedButton1");
    auto *next = editor->findChild<QToolButton *>("SpeedButton2");
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());
    VERIFY_EXEC("UPDATE Project SET Subject='网络改造二期' WHERE ID=1");
    // Reloading the new project does not refresh the list, which still shows the old subject 网络改造.
    editor->ReloadProject();
    QVERIFY(captions(view).contains("网络改造"));
    editor->findChild<QLineEdit *>("edtSubject")->setText("布线");
    // Each combo is refilled with one entry, so the save gets customer 1 and contact 1 whatever
    // the combos had loaded.
    editor->findChild<QComboBox *>("cbxCustomer")->clear();
    editor->findChild<QComboBox *>("cbxCustomer")->addItem("甲公司", 1);
    editor->findChild<QComboBox *>("cbxCorrMan")->clear();
    editor->findChild<QComboBox *>("cbxCorrMan")->addItem("张三", 1);
    // The save refreshes the whole list, so the new 布线 and the outside rename 网络改造二期 both show.
    QVERIFY(editor->SaveProjectData());
    QVERIFY(captions(view).contains("布线"));
    QVERIFY(captions(view).contains("网络改造二期"));

    // Edit by a double click on the first row; previous and next step the list's
    // selection and load its rows; they stop at either end.
    view->setItemSelected(0, true);
    emit view->doubleClicked(view->model()->index(0, 0));
    // Item IDs are optional; value_or(0) makes a row without an ID compare as 0.
    QCOMPARE(editor->currentID(), view->item(0).id.value_or(0));
    QVERIFY(!previous->isEnabled());
    QVERIFY(next->isEnabled());
    // Next moves the list's selection from row 0 to row 1 and loads that project into the editor.
    next->click();
    QCOMPARE(editor->currentID(), view->item(1).id.value_or(0));
    QVERIFY(view->isItemSelected(1));
    QVERIFY(!view->isItemSelected(0));
    QCOMPARE(editor->findChild<QLineEdit *>("edtSubject")->text(), view->item(1).caption);
    previous->click();
    QCOMPARE(editor->currentID(), view->item(0).id.value_or(0));
    const int last = view->itemCount() - 1;
    view->setItemSelected(0, false);
    view->setItemSelected(last, true);
    // Editing the last row disables next and enables previous.
    list->acnEdit->trigger();
    QCOMPARE(editor->currentID(), view->item(last).id.value_or(0));
    QVERIFY(!next->isEnabled());
    QVERIFY(previous->isEnabled());

    // With the list closed, previous and next do nothing.
    delete list;
    QVERIFY(!ProjectListWindow());
    // LoadProject(2) still succeeds with the list closed.
    QVERIFY(editor->LoadProject(2));
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());
}

void TestProjectList::editorReloadsAStoredProjectOnReturn()
{
    // The list and the editor open as subwindows of this MDI area, so activating a subwindow can
    // be simulated.
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    TfrmProject *list = openOnAll();
    QMdiSubWindow *listWindow = area->activeSubWindow();
    QVERIFY(listWindow);
    TListView *view = list->listView();
    view->setItemSelected(0, true);
    list->acnEdit->trigger();
    TfrmProjectProperty *editor = frmProjectProperty;
    // The editor's parent is its MDI subwindow, which becomes the active one when the editor
    // opens.
    auto *editorWindow = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    QCOMPARE(area->activeSubWindow(), editorWindow);
    auto *subject = editor->findChild<QLineEdit *>("edtSubject");

    // The project an opener has just loaded shows as loaded.
    const int second = view->item(1).id.value_or(0);
    QCOMPARE(subject->text(), view->item(0).caption);

    // Next loads another project into the active editor: a later return to the
    // editor shows what another window changed meanwhile.
    editor->findChild<QToolButton *>("SpeedButton2")->click();
    QCOMPARE(editor->currentID(), second);
    area->setActiveSubWindow(listWindow);
    // Each change is made while the list is active. Reactivating the editor is expected to reload
    // the subject, and the second round shows that every return reloads, not only the first.
    VERIFY_EXEC(QString("UPDATE Project SET Subject='改过' WHERE ID=%1").arg(second));
    area->setActiveSubWindow(editorWindow);
    QCOMPARE(subject->text(), QString("改过"));
    area->setActiveSubWindow(listWindow);
    VERIFY_EXEC(QString("UPDATE Project SET Subject='又改过' WHERE ID=%1").arg(second));
    area->setActiveSubWindow(editorWindow);
    QCOMPARE(subject->text(), QString("又改过"));
    QVERIFY(messages().isEmpty());
    delete editorWindow;
    delete listWindow;
}

QTEST_MAIN(TestProjectList)
#include "tst_projectlist.moc"
