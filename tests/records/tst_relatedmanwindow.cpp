/*
 * Qt Test cases for the contact list window (TfrmRelatedMan), run against a database that init
 * seeds afresh for each test under a fixed clock. Each test opens the list, drives it through its
 * tabs, selection combo, list selection and actions, then checks the shown captions and cells, the
 * status text, database counts and the message boxes shown. Modal dialogs are answered by handlers
 * registered before the step that opens them. Opener hooks are swapped for recorders so the email,
 * fax, short message and new-action commands can be checked without opening real windows. Cleanup
 * deletes every global window a test may have opened before ending the fixture.
 */
#include "common/Print.h"
#include "records/RelatedMan.h"
#include "records/RelatedManProperty.h"
#include "records/RelatedManSearch.h"

#include "common/ActionEditorOpener.h"
#include "common/CommonHelpers.h"
#include "common/CommunicationOpener.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

// Each private slot is one test; Qt Test calls init before and cleanup after each, and runs the
// _data slots to feed rows to their namesakes.
class TestRelatedManWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void viewsCellsAndStatusText();
    void actionsBySelection_data();
    void actionsBySelection();
    void popupOrder();
    void toggleTwiceRestores_data();
    void toggleTwiceRestores();
    void failedToggleLeavesCellAndCheck_data();
    void failedToggleLeavesCellAndCheck();
    void deleteKeepsReferringRows();
    void failedDeleteLeavesRows();
    void sendCommandsPassTheSelection();
    void newActionForTheContact();
    void printShowsTheContactCard();
    void searchView();
    void editorFromTheList();

private:
    // Answers the next contact search: by these two texts, or closed when both are
    // empty.
    void answerSearch(const QString &name, const QString &customer = {});
    QStringList captions(const TListView *view) const;
    // Opens with argument 3, the same index whose tab shows every contact in
    // viewsCellsAndStatusText, so tests that need all seeded rows start here.
    static TfrmRelatedMan *openOnAll() { return OpenRelatedManList(3); }

    // Begun in init and ended in cleanup, so each test sees only the rows seeded for it.
    TestFixture m_fixture;
    // Every status text written since init; last() is the text currently shown.
    QStringList m_status;
};

void TestRelatedManWindow::initTestCase()
{
    // Installed once for the whole run; init empties m_status so each test sees only its own
    // texts.
    SetStatusTextWriter([this](const QString &text) { m_status.append(text); });
}

void TestRelatedManWindow::init()
{
    // The fixture must be begun before the inserts below, which need its database.
    QVERIFY(m_fixture.begin());
    // Clears boxes shown by an earlier test so messages() reflects only this one.
    MessageBox::clearShown();
    m_status.clear();
    // The fixed now makes the recent tab deterministic: 张三, created 2004-05-09 10:00, is under a
    // day old, while 赵六, updated 2004-05-05, is not.
    Clock::setFixedNow(DateTimeText::combine(QDate(2004, 5, 10), QTime(9, 0)));
    VERIFY_EXEC("INSERT INTO Rank(ID, Name) VALUES(2, '经理')");
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司')");
    // 张三 is recent and 甲公司's main contact; 李四 is personal, though of 甲公司;
    // 王五 has neither customer nor post.
    VERIFY_EXEC(
        "INSERT INTO CorrMan(ID, Name, Customer, Rank, Personal, Main, Status, Telephone, "
        "Title, Department, CreatedTime, UpdatedTime) VALUES"
        "(1, '张三', 1, 2, 0, 1, '有效', '010-1', 1, 1, '2004-05-09 10:00:00', "
        "'2004-05-09 10:00:00'),"
        "(2, '李四', 1, 1, 1, 0, '无效', '', 1, 1, '2004-01-01 10:00:00', '2004-01-01 10:00:00'),"
        "(3, '王五', 100000000, NULL, 0, 0, '有效', '', 1, 1, '2004-01-01 10:00:00', "
        "'2004-01-01 10:00:00'),"
        "(4, '赵六', 2, 1, 0, 0, '有效', '', 1, 1, '2004-01-01 10:00:00', '2004-05-05 10:00:00')");
}

void TestRelatedManWindow::cleanup()
{
    // Deleting a null pointer does nothing, so tests that never opened one of these windows need
    // no special case.
    delete frmRelatedMan;
    delete frmPrint;
    delete frmRelatedManSearch;
    delete frmRelatedManProperty;
    // Ended only after the windows that used its database are gone.
    m_fixture.end();
}

void TestRelatedManWindow::answerSearch(const QString &name, const QString &customer)
{
    // Registers a handler for the next modal dialog, so it must be called before the step that
    // opens the search.
    whenModal<QDialog>([name, customer](QDialog *search) {
        QCOMPARE(search->objectName(), QString("frmRelatedManSearch"));
        // Both texts empty closes the dialog without searching.
        if (name.isEmpty() && customer.isEmpty()) {
            search->findChild<QPushButton *>("btnClose")->click();
            return;
        }
        search->findChild<QLineEdit *>("edtName")->setText(name);
        search->findChild<QLineEdit *>("edtCustomer")->setText(customer);
        search->findChild<QPushButton *>("btnFind")->click();
    });
}

QStringList TestRelatedManWindow::captions(const TListView *view) const
{
    QStringList names;
    for (int i = 0; i < view->itemCount(); ++i)
        names.append(view->item(i).caption);
    // Sorted so comparisons don't depend on the order the view shows its rows in.
    names.sort();
    return names;
}

void TestRelatedManWindow::viewsCellsAndStatusText()
{
    // The main window's contact command opens the list on the tab it names.
    RegisterRelatedManCommands();
    // The argument picks the tab; 0 is the recent tab checked below.
    QVERIFY(MainCommands::run(Commands::CorrManList, 0));
    TfrmRelatedMan *list = frmRelatedMan;
    QVERIFY(list);
    QCOMPARE(list->windowTitle(), QString("联系人列表"));
    auto *view = list->findChild<TListView *>("lvwAll");
    // The same view serves every tab; switching tabs refills it rather than showing another
    // widget.
    QCOMPARE(view, list->listView());
    // Recent: 张三 created yesterday; 赵六 last saved five calendar days ago is not.
    QCOMPARE(captions(view), QStringList{"张三"});
    // The status text counts selected contacts and the contacts shown: here 0 of 1.
    QCOMPARE(m_status.last(), QString("选择了 0 个联系人对象（共 1 个联系人对象）"));

    auto *tabs = list->findChild<QTabBar *>("TabControl1");
    auto *selection = list->findChild<QComboBox *>("cbxSelection");
    tabs->setCurrentIndex(1);
    QCOMPARE(captions(view), QStringList{"李四"});
    // The selection combo only shows on the by-customer tab.
    QVERIFY(!selection->isVisible());

    // By customer: the first customer's business contacts, never a personal one.
    tabs->setCurrentIndex(2);
    // On the by-customer tab the mode stays 0; the search tab checks show other values.
    QCOMPARE(list->viewMode(), 0);
    QVERIFY(selection->isVisible());
    QCOMPARE(selection->currentIndex(), 0);
    QCOMPARE(captions(view).size(), 1);
    selection->setCurrentIndex(FindObjectIndex(1, selection));
    QCOMPARE(captions(view), QStringList{"张三"});
    // The last combo entry carries NoneID and lists business contacts of every customer: 张三, 王五
    // and 赵六, but not the personal 李四. 王五 shows even though its customer ID names no customer.
    QCOMPARE(selection->itemText(selection->count() - 1), QString("所有业务联系人"));
    QCOMPARE(selection->itemData(selection->count() - 1).toInt(), NoneID);
    selection->setCurrentIndex(selection->count() - 1);
    QCOMPARE(captions(view), (QStringList{"张三", "王五", "赵六"}));

    tabs->setCurrentIndex(3);
    QCOMPARE(captions(view), (QStringList{"张三", "李四", "王五", "赵六"}));
    const TListItem zhang = view->item(FindItemIndexByID(1, view));
    // Columns 0 to 6: name, customer, personal (否), post, telephone, main contact (是) and an empty
    // seventh cell.
    const QStringList zhangCells{"张三", "甲公司", "否", "经理", "010-1", "是", ""};
    for (int column = 0; column < zhangCells.size(); ++column)
        QCOMPARE(zhang.text(column), zhangCells.at(column));
    // Column 7 shows the updated time in two-digit-year form, so 2004-05-09 10:00:00 shows as
    // 04-05-09 10:00.
    QCOMPARE(zhang.text(7), QString("04-05-09 10:00"));
    const TListItem wang = view->item(FindItemIndexByID(3, view));
    // A customer ID that names no customer and a NULL post both give empty cells rather than
    // failing the row.
    QCOMPARE(wang.text(1), QString());
    QCOMPARE(wang.text(3), QString());
    view->setItemSelected(FindItemIndexByID(3, view), true);
    QCOMPARE(m_status.last(), QString("选择了 1 个联系人对象（共 4 个联系人对象）"));
}

void TestRelatedManWindow::actionsBySelection_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("enabled");
    // Enabled with any selection, even none.
    const QStringList always{"acnNew", "acnImport", "acnSendFax", "acnSendShortMessage"};
    // Enabled for one or more selected rows.
    const QStringList several{"acnDelete", "acnNewRelation", "acnSendEmail", "acnExport",
                              "acnPrintLetter"};
    QTest::newRow("none") << 0 << always;
    // Actions that need exactly one contact are added only for a single selection; two rows drop
    // them again.
    QTest::newRow("one") << 1 << always + several + QStringList{"acnEdit",      "acnPrint",
                                                                "acnNewAction", "acnNewProject",
                                                                "acnValid",     "acnMain",
                                                                "acnPersonal"};
    QTest::newRow("two") << 2 << always + several;
}

void TestRelatedManWindow::actionsBySelection()
{
    QFETCH(int, selected);
    QFETCH(QStringList, enabled);
    TfrmRelatedMan *list = openOnAll();
    // Selects the first rows by position, whichever contacts they hold.
    for (int i = 0; i < selected; ++i)
        list->listView()->setItemSelected(i, true);
    QStringList actual;
    for (QAction *action : list->findChildren<QAction *>()) {
        // Only actions named with the acn prefix are counted; other child actions are ignored.
        if (action->objectName().startsWith("acn") && action->isEnabled())
            actual.append(action->objectName());
    }
    // Both lists are sorted because findChildren gives no particular order.
    actual.sort();
    enabled.sort();
    QCOMPARE(actual, enabled);
}

void TestRelatedManWindow::popupOrder()
{
    TfrmRelatedMan *list = openOnAll();
    QStringList texts;
    // Separators are recorded as "-" so the grouping of the popup is checked along with its order.
    for (const QAction *action : list->findChild<QMenu *>()->actions())
        texts.append(action->isSeparator() ? QString("-") : action->text());
    QCOMPARE(texts,
             (QStringList{
                 "新建",     "删除",     "编辑",       "-",        "新建活动(&A)",   "新建关系(&R)",
                 "新建项目", "-",        "发送邮件",   "发送传真", "发送手机短消息", "-",
                 "有效(&V)", "主联系人", "个人联系人", "-",        "导入(&I)",       "导出(&E)",
                 "-",        "打印",     "打印信封"}));
}

void TestRelatedManWindow::toggleTwiceRestores_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("states"); // stored, then after each toggle
    // Column 5 shows the main flag and column 2 the personal flag; -1 means the action changes no
    // checked cell.
    QTest::newRow("主联系人") << "acnMain"
                              << "SELECT Main FROM CorrMan WHERE ID=1" << 5
                              << QStringList{"1", "0", "1"};
    QTest::newRow("个人联系人") << "acnPersonal"
                                << "SELECT Personal FROM CorrMan WHERE ID=1" << 2
                                << QStringList{"0", "1", "0"};
    // The query yields 1 while the status is 有效, giving the same on/off test as the other rows.
    QTest::newRow("有效") << "acnValid"
                          << "SELECT Status='有效' FROM CorrMan WHERE ID=1" << -1
                          << QStringList{"1", "0", "1"};
}

void TestRelatedManWindow::toggleTwiceRestores()
{
    QFETCH(QString, action);
    QFETCH(QString, stored);
    QFETCH(int, column);
    QFETCH(QStringList, states);
    TfrmRelatedMan *list = openOnAll();
    TListView *view = list->listView();
    const int row = FindItemIndexByID(1, view);
    view->setItemSelected(row, true);
    auto *toggle = list->findChild<QAction *>(action);
    // Step 0 only checks the starting state; steps 1 and 2 each trigger once, so the last state
    // must equal the first.
    for (int step = 0; step < states.size(); ++step) {
        if (step > 0)
            toggle->trigger();
        const bool on = states.at(step) == "1";
        // count runs the stored query, whose single value is 1 or 0 here.
        QCOMPARE(count(stored), int(on));
        QCOMPARE(toggle->isChecked(), on);
        if (column >= 0)
            QCOMPARE(view->item(row).text(column), on ? QString("是") : QString("否"));
        // A toggle rewrites the row but must keep it selected.
        QVERIFY(view->isItemSelected(row));
    }
    // A successful toggle shows no message box.
    QVERIFY(messages().isEmpty());
}

void TestRelatedManWindow::failedToggleLeavesCellAndCheck_data()
{
    QTest::addColumn<QString>("fault");
    // Deletes 张三 after the list has loaded it, so the toggles target a row that no longer exists.
    QTest::newRow("row gone") << "DELETE FROM CorrMan WHERE ID=1";
    // The trigger aborts every update on CorrMan, so each toggle's write fails.
    QTest::newRow("write refused")
        << "CREATE TRIGGER NoUpdate BEFORE UPDATE ON CorrMan BEGIN SELECT RAISE(ABORT, 'no'); END";
}

void TestRelatedManWindow::failedToggleLeavesCellAndCheck()
{
    QFETCH(QString, fault);
    TfrmRelatedMan *list = openOnAll();
    TListView *view = list->listView();
    const int row = FindItemIndexByID(1, view);
    view->setItemSelected(row, true);
    VERIFY_EXEC(fault);
    // Each of the three toggles fails on its own and must leave its checked state as it was.
    for (QAction *toggle : {list->acnMain, list->acnPersonal, list->acnValid}) {
        const bool checked = toggle->isChecked();
        toggle->trigger();
        QCOMPARE(toggle->isChecked(), checked);
    }
    // The cells keep 张三's stored values, main 是 and personal 否, and three failures give three
    // identical messages.
    QCOMPARE(view->item(row).text(5), QString("是"));
    QCOMPARE(view->item(row).text(2), QString("否"));
    QCOMPARE(messages(), QStringList(3, "修改联系人的状态时发生错误，请重试......"));
}

void TestRelatedManWindow::deleteKeepsReferringRows()
{
    // -1 asks SaveCorrMan to insert a new contact and receive its ID; the record holds Field=value
    // pairs.
    int sun = -1;
    QStringList record{"Name=孙七", "Customer=2"};
    QVERIFY(SaveCorrMan(sun, record));
    VERIFY_EXEC(
        QString("INSERT INTO Action_1(ID, Subject, CorrMan) VALUES(1, '回访', %1)").arg(sun));
    VERIFY_EXEC(
        QString("INSERT INTO Project(ID, Subject, CorrMan) VALUES(1, '供货', %1)").arg(sun));
    VERIFY_EXEC(
        QString("INSERT INTO Attachment(ID, Related, RelatedID, Subject) VALUES(1, 2, %1, '名片')")
            .arg(sun));
    TfrmRelatedMan *list = openOnAll();
    TListView *view = list->listView();
    view->setItemSelected(FindItemIndexByID(1, view), true);
    view->setItemSelected(FindItemIndexByID(sun, view), true);
    // Answering No deletes nothing: five rows remain, the four seeded and 孙七. The question counts
    // the two selected contacts.
    MessageBox::setNextAnswer(QMessageBox::No);
    list->acnDelete->trigger();
    QCOMPARE(view->itemCount(), 5);
    QCOMPARE(messages(),
             QStringList{"正在删除当前选中的2条联系人信息，如果删除这些数据，它们将永久丢失而无法"
                         "恢复。\r\n\r\n确实要删除这些选中的联系人数据吗？"});
    // Answering Yes deletes 张三 and 孙七 and leaves nothing selected.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    list->acnDelete->trigger();
    QCOMPARE(captions(view), (QStringList{"李四", "王五", "赵六"}));
    QCOMPARE(m_status.last(), QString("选择了 0 个联系人对象（共 3 个联系人对象）"));
    QCOMPARE(count("SELECT COUNT(*) FROM CorrMan"), 3);
    // What referred to 孙七 stays and names nobody; a new contact gets none of it.
    QCOMPARE(count(QString("SELECT COUNT(*) FROM Action_1 WHERE CorrMan=%1").arg(sun)), 1);
    QCOMPARE(count(QString("SELECT COUNT(*) FROM Project WHERE CorrMan=%1").arg(sun)), 1);
    QCOMPARE(
        count(QString("SELECT COUNT(*) FROM Attachment WHERE Related=2 AND RelatedID=%1").arg(sun)),
        1);
    // The deleted contact's name now looks up as empty.
    QCOMPARE(GetCorrManName(sun), QString());
    int zhou = -1;
    record = QStringList{"Name=周八"};
    QVERIFY(SaveCorrMan(zhou, record));
    // A new contact gets a larger ID, so the rows still naming 孙七's ID are not taken over by it.
    QVERIFY(zhou > sun);
}

void TestRelatedManWindow::failedDeleteLeavesRows()
{
    // The trigger aborts every delete on CorrMan; the confirmed delete then fails.
    VERIFY_EXEC(
        "CREATE TRIGGER NoDelete BEFORE DELETE ON CorrMan BEGIN SELECT RAISE(ABORT, 'no'); END");
    TfrmRelatedMan *list = openOnAll();
    TListView *view = list->listView();
    view->setItemSelected(FindItemIndexByID(2, view), true);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    list->acnDelete->trigger();
    // After the failed delete, all rows remain and 李四 stays selected.
    QCOMPARE(view->itemCount(), 4);
    QVERIFY(view->isItemSelected(FindItemIndexByID(2, view)));
    QCOMPARE(count("SELECT COUNT(*) FROM CorrMan"), 4);
}

void TestRelatedManWindow::sendCommandsPassTheSelection()
{
    QList<QStringList> opened;
    // Replaces the real opener with a recorder that flattens each call into customers, "|",
    // contacts and the channel number.
    CommunicationOpener::setOpener(
        [&](const QStringList &customers, const QStringList &corrMen, int channel, QWidget *) {
            opened.append(customers + QStringList{"|"} + corrMen +
                          QStringList{QString::number(channel)});
        });
    TfrmRelatedMan *list = openOnAll();
    // Always enabled, they do nothing without a selection.
    list->acnSendFax->trigger();
    list->acnSendShortMessage->trigger();
    QVERIFY(opened.isEmpty());
    TListView *view = list->listView();
    const int first = FindItemIndexByID(2, view);
    const int second = FindItemIndexByID(4, view);
    view->setItemSelected(first, true);
    view->setItemSelected(second, true);
    list->acnSendEmail->trigger();
    list->acnSendFax->trigger();
    list->acnSendShortMessage->trigger();
    // The IDs are passed in the order their rows appear in the view, so the expected order follows
    // the rows' positions.
    const QStringList ids = first < second ? QStringList{"2", "4"} : QStringList{"4", "2"};
    // No customers are passed; the channels are 0 for email, 2 for fax and 1 for short message, in
    // the order triggered.
    const QList<QStringList> expected{QStringList{"|"} + ids + QStringList{"0"},
                                      QStringList{"|"} + ids + QStringList{"2"},
                                      QStringList{"|"} + ids + QStringList{"1"}};
    QCOMPARE(opened, expected);
}

void TestRelatedManWindow::newActionForTheContact()
{
    QList<int> planned;
    // Records the contact and customer links the new-action command passes.
    ActionEditorOpener::setNewActionOpener(
        [&](const TActionLinks &links, QObject *, ActionEditorOpener::OnSaved) {
            planned.append(links.corrMan);
            planned.append(links.customer);
        });
    TfrmRelatedMan *list = openOnAll();
    list->listView()->setItemSelected(FindItemIndexByID(4, list->listView()), true);
    list->acnNewAction->trigger();
    // Reset before comparing, because a failing QCOMPARE returns at once and would leave the
    // recorder installed.
    ActionEditorOpener::setNewActionOpener({});
    // 赵六 is passed as the contact, with -1 as the customer link.
    QCOMPARE(planned, (QList<int>{4, -1}));
}

void TestRelatedManWindow::printShowsTheContactCard()
{
    TfrmRelatedMan *list = openOnAll();
    list->listView()->setItemSelected(FindItemIndexByID(4, list->listView()), true);
    list->acnPrint->trigger();
    QVERIFY(frmPrint);
    // The print window opens for the selected contact's kind and ID and shows its name in the
    // text.
    QCOMPARE(frmPrint->RecordKind, TRecordKind::CorrMan);
    QCOMPARE(frmPrint->RecordID, 4);
    QVERIFY(frmPrint->findChild<QTextEdit *>("RichEdit1")->toPlainText().contains("赵六"));
}

void TestRelatedManWindow::searchView()
{
    // A name with a quote, a keyword, parentheses and a comment marker; the search below must find
    // it as plain text.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer) VALUES(5, 'O''Neil where (x) --', 2)");
    TfrmRelatedMan *list = openOnAll();
    TListView *view = list->listView();
    auto *tabs = list->findChild<QTabBar *>("TabControl1");
    // Closed, the search leaves the list as it was.
    answerSearch({});
    tabs->setCurrentIndex(4);
    QCOMPARE(list->viewMode(), -2);
    QCOMPARE(view->itemCount(), 5);

    // By a part of the customer's name: every contact of 甲公司, personal or not.
    answerSearch({}, "甲");
    // Leaving tab 4 and coming back opens the search again; a customer-name search sets mode -10.
    tabs->setCurrentIndex(3);
    tabs->setCurrentIndex(4);
    QCOMPARE(list->viewMode(), -10);
    QCOMPARE(captions(view), (QStringList{"张三", "李四"}));
    QCOMPARE(m_status.last(), QString("选择了 0 个联系人对象（共 2 个联系人对象）"));
    // A refresh shows the same search again.
    VERIFY_EXEC("UPDATE CorrMan SET Customer=1 WHERE ID=4");
    // RefreshView reruns the last search, so the updated 赵六 now joins 甲公司's contacts.
    list->RefreshView();
    QCOMPARE(captions(view), (QStringList{"张三", "李四", "赵六"}));

    // The main window's find command; typed text is a value, never statement text.
    RegisterRelatedManCommands();
    answerSearch("O'Neil where (x) --");
    // The command with 4 reuses the open list window rather than making another.
    QVERIFY(MainCommands::run(Commands::CorrManList, 4));
    QCOMPARE(frmRelatedMan, list);
    QCOMPARE(captions(view), QStringList{"O'Neil where (x) --"});
}

void TestRelatedManWindow::editorFromTheList()
{
    TfrmRelatedMan *list = openOnAll();
    TListView *view = list->listView();
    // acnNew opens the editor on a new contact, shown by ID -1.
    list->acnNew->trigger();
    TfrmRelatedManProperty *editor = frmRelatedManProperty;
    QVERIFY(editor);
    QCOMPARE(editor->currentID(), -1);
    // The list is the editor's opener: a save shows in it.
    editor->findChild<QLineEdit *>("edtName")->setText("孙七");
    // Saving refreshes the opening list, so 孙七 appears in it.
    QVERIFY(editor->SaveCorrManData());
    QCOMPARE(captions(view), (QStringList{"孙七", "张三", "李四", "王五", "赵六"}));

    // Edit, by the command and by a double click; previous and next step the list.
    view->setItemSelected(0, true);
    list->acnEdit->trigger();
    // An item's id is optional; value_or(0) gives 0 for an item without one.
    QCOMPARE(editor->currentID(), view->item(0).id.value_or(0));
    view->setItemSelected(0, false);
    view->setItemSelected(2, true);
    // A double click on row 2 loads that row into the editor already open.
    emit view->doubleClicked(view->model()->index(2, 0));
    QCOMPARE(editor->currentID(), view->item(2).id.value_or(0));
    // SpeedButton2 steps to the next row, from row 2 to row 3.
    editor->findChild<QToolButton *>("SpeedButton2")->click();
    QCOMPARE(editor->currentID(), view->item(3).id.value_or(0));
}

// Creates the application and runs each test slot with init and cleanup around it; the moc include
// is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestRelatedManWindow)
#include "tst_relatedmanwindow.moc"
