/*
 * Exercises the activity windows end to end: the list window frmAction with its tabs, time
 * selection and actions, and the search, time-range, result, lookup and property dialogs. Printing
 * and the customer list's new-activity action are covered too. Tests open windows through the main
 * commands or helper functions and answer modal dialogs in advance with whenModal and MessageBox's
 * next answer. They then read back list captions, icons, action states and the status texts caught
 * by the writer installed in initTestCase. init seeds a small Action_1 table at a fixed Wednesday
 * 10:00, and cleanup deletes the global windows before closing the fixture.
 */
#include "activities/Action.h"
#include "activities/ActionLookForList.h"
#include "activities/ActionProperty.h"
#include "activities/ActionSearch.h"
#include "activities/ActionSetTimeRange.h"

#include "common/ActionResult.h"
#include "common/CommonHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "common/Print.h"
#include "records/Customer.h"

#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QtTest>

// Sorted copy of the expected captions, compared with captions(), which sorts too, so row order
// does not matter.
static QStringList sortedTexts(QStringList texts)
{
    texts.sort();
    return texts;
}

class TestActionWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void outlookItemOpensToday();
    void byTimeSelection();
    void customRange();
    void searchWithoutConditions();
    void searchJoinsConditions_data();
    void searchJoinsConditions();
    void searchCancelledKeepsRows();
    void actionsBySelection_data();
    void actionsBySelection();
    void deleteRemovesOnlyTheSelected();
    void finishToggle();
    void failedFinishChangesNothing();
    void printsTheActivityCard();
    void pickerMultiSelection();
    void editorFromTheList();
    void saveFromTheEditorReusesTheRange();
    void finishNextOpensTheFollowUp();
    void newActivityCommand();
    void customerListNewActivity();

private:
    QList<int> tableIDs();
    QStringList captions() const;
    int rowOf(const QString &caption) const;
    void selectRows(const QStringList &captions);
    // Children are looked up by object name on every call, so they follow whichever frmAction
    // currently exists.
    QTabBar *tabs() const { return frmAction->findChild<QTabBar *>("TabControl1"); }
    QComboBox *selection() const { return frmAction->findChild<QComboBox *>("cbxSelection"); }
    TListView *list() const { return frmAction->findChild<TListView *>("lvwAction"); }

    TestFixture m_fixture;
    // Every text handed to the status writer, newest last.
    QStringList m_status;
};

void TestActionWindows::initTestCase()
{
    // Installed once for the whole run; init clears m_status before each test.
    SetStatusTextWriter([this](const QString &text) { m_status.append(text); });
}

void TestActionWindows::init()
{
    RegisterActionCommands();
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    m_status.clear();
    // Wednesday 2005-03-16 10:00: today, week and month views and the overdue icons are all judged
    // against it.
    Clock::setFixedNow(DateTimeText::combine(QDate(2005, 3, 16), QTime(10, 0)));
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Personal) VALUES(1, '张三', 1)");
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司')");
    // Rows 1 and 2 are due today at 08:00 and 15:00, and 3 is on Sunday with the 100000000
    // defaults as links. Row 4 is Saturday's and already finished, master 5 repeats weekly
    // (RedoMode 2), and its occurrences 6 and 7 fall on Monday and Thursday.
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, Content, DoDate, DoTime, Finished, Method, CorrMan, "
        "Customer, Importance, RedoMode, FatherID) VALUES"
        "(1, '今早', '电话', '2005-03-16 00:00:00', '1899-12-30 08:00:00', 0, 1, 1, 1, 1, 0, -1),"
        "(2, '拜访', '带样品', '2005-03-16 00:00:00', '1899-12-30 15:00:00', 0, 3, 1, 1, 1, 0, "
        "-1),"
        "(3, '周日', '', '2005-03-13 00:00:00', '1899-12-30 00:00:00', 0, 1, 100000000, "
        "100000000, 1, 0, -1),"
        "(4, '上周六', '', '2005-03-12 00:00:00', '1899-12-30 00:00:00', 1, 1, 1, 1, 1, 0, -1),"
        "(5, '周会', '', '2005-03-16 00:00:00', '1899-12-30 00:00:00', 0, 1, 1, 1, 1, 2, -1),"
        "(6, '周会', '', '2005-03-14 00:00:00', '1899-12-30 00:00:00', 0, 1, 1, 1, 1, 0, 5),"
        "(7, '周会', '', '2005-03-17 00:00:00', '1899-12-30 00:00:00', 0, 1, 1, 1, 1, 0, 5)");
}

void TestActionWindows::cleanup()
{
    delete frmAction;
    delete frmActionSearch;
    delete frmActionSetTimeRange;
    delete frmActionLookForList;
    delete frmActionResult;
    frmActionResult = nullptr; // the dialog leaves its global to its owner
    delete frmPrint;
    delete frmActionProperty;
    delete frmCustomer;
    m_fixture.end();
}

QList<int> TestActionWindows::tableIDs()
{
    // Reads through the application's own connection, so it sees what the windows wrote; a failed
    // query gives an empty list.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QList<int> ids;
    if (query.exec("SELECT ID FROM Action_1 ORDER BY ID")) {
        while (query.next())
            ids.append(query.value(0).toInt());
    }
    return ids;
}

QStringList TestActionWindows::captions() const
{
    QStringList result;
    // Sorted, so it compares with sortedTexts regardless of the list's row order.
    for (int row = 0; row < list()->itemCount(); ++row)
        result.append(list()->item(row).caption);
    result.sort();
    return result;
}

int TestActionWindows::rowOf(const QString &caption) const
{
    // First row with the caption, or -1; duplicates such as the two 周会 rows resolve to the earlier
    // one.
    for (int row = 0; row < list()->itemCount(); ++row) {
        if (list()->item(row).caption == caption)
            return row;
    }
    return -1;
}

void TestActionWindows::selectRows(const QStringList &wanted)
{
    // Adds to the current selection; nothing is cleared first.
    for (const QString &caption : wanted)
        list()->setItemSelected(rowOf(caption), true);
}

void TestActionWindows::outlookItemOpensToday()
{
    // Argument 0 opens today's view: mode -1 with the time combo hidden, showing rows 1 and 2 but
    // not master 5, which shares the date.
    QVERIFY(MainCommands::run(Commands::ActionList, 0));
    QVERIFY(frmAction);
    QCOMPARE(frmAction->windowTitle(), QString("活动列表"));
    QCOMPARE(frmAction->viewMode(), -1);
    QVERIFY(!selection()->isVisible());
    QCOMPARE(captions(), sortedTexts(QStringList({"拜访", "今早"})));
    // The status text counts selected rows against listed rows, 0 of 2 here.
    QCOMPARE(m_status.last(), QString("选择了 0 个活动对象（共 2 个活动对象）"));
    // Earlier today: overdue by its icon, yet not in the overdue view, which counts days.
    QCOMPARE(list()->itemImage(rowOf("今早")), int(asiOverdue));
    QCOMPARE(list()->item(rowOf("今早")).text(2), QString("张三"));
    // Tab 1 holds 周会 (row 6, Monday) and 周日 (row 3), the unfinished earlier-day rows; finished row
    // 4 is absent.
    tabs()->setCurrentIndex(1);
    QCOMPARE(captions(), sortedTexts(QStringList({"周会", "周日"})));
}

void TestActionWindows::byTimeSelection()
{
    // Argument 2 opens the by-time view, mode 0, with the selection combo shown.
    OpenActionList(2);
    QCOMPARE(frmAction->viewMode(), 0);
    QVERIFY(selection()->isVisible());
    QStringList items;
    for (int i = 0; i < selection()->count(); ++i)
        items.append(selection()->itemText(i));
    // The week runs from Sunday the 13th to Saturday the 19th; index 4 asks for a custom range and
    // index 5 shows everything.
    QCOMPARE(items,
             QStringList({"今天（03月16日）", "明天（03月17日）", "本周（03月13日 -  03月19日）",
                          "本月（03月01日 -  03月31日）", "-- 自定义时间段 --", "所有活动"}));
    QCOMPARE(captions(),
             sortedTexts(QStringList({"拜访", "今早"}))); // the today item, as the today tab
    // The week adds Sunday's row 3 and occurrences 6 and 7; Saturday's row 4 lies outside.
    selection()->setCurrentIndex(2);
    QCOMPARE(captions(), sortedTexts(QStringList({"拜访", "今早", "周会", "周会", "周日"})));
    selection()->setCurrentIndex(5);
    QCOMPARE(list()->itemCount(), 6); // never the master

    // Tab 4's combo starts with 个人. Five matches the non-master rows whose CorrMan is 1, the
    // contact seeded with Personal set.
    tabs()->setCurrentIndex(4);
    QCOMPARE(selection()->itemText(0), QString("个人"));
    QCOMPARE(list()->itemCount(), 5);
}

void TestActionWindows::customRange()
{
    OpenActionList(2);
    // Reversed input is taken either way round.
    whenModal<QDialog>([](QDialog *dialog) {
        dialog->findChild<QDateEdit *>("dtpFrom")->setDate(QDate(2005, 3, 17));
        dialog->findChild<QDateEdit *>("dtpTo")->setDate(QDate(2005, 3, 13));
        dialog->accept();
    });
    // Choosing the custom item runs the queued dialog; 13 to 17 March covers rows 1, 2, 3, 6 and
    // 7.
    selection()->setCurrentIndex(4);
    QCOMPARE(captions(), sortedTexts(QStringList({"拜访", "今早", "周会", "周会", "周日"})));

    // Activation asks again; Cancel keeps the rows.
    bool asked = false;
    whenModal<QDialog>([&asked](QDialog *dialog) {
        asked = true;
        // The dialog reopens at today, not at the range given before.
        QCOMPARE(dialog->findChild<QDateEdit *>("dtpFrom")->date(), QDate(2005, 3, 16));
        dialog->reject();
    });
    frmAction->RefreshView();
    QVERIFY(asked);
    QCOMPARE(list()->itemCount(), 5);

    // The refresh after a save reuses the last range without asking.
    VERIFY_EXEC("UPDATE Action_1 SET DoDate='2005-03-15 00:00:00' WHERE ID=4");
    // Moving row 4 into the range proves the last range was reused: six rows and no dialog left
    // open.
    frmAction->RefreshAfterSave();
    QCOMPARE(list()->itemCount(), 6);
    QVERIFY(!QApplication::activeModalWidget());
}

void TestActionWindows::searchWithoutConditions()
{
    // The handler is queued before the command because the search dialog runs modally inside it.
    whenModal<QDialog>([](QDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QString("查找活动"));
        dialog->findChild<QPushButton *>("btnFind")->click();
    });
    QVERIFY(MainCommands::run(Commands::ActionList, 6));
    // With no conditions, the bare query has no parameters, the view is search mode -10, and the
    // list still shows only the six non-master rows.
    QCOMPARE(frmActionSearch->ResultSQL().sql, QString("SELECT ID FROM Action_1"));
    QVERIFY(frmActionSearch->ResultSQL().boundValues.isEmpty());
    QCOMPARE(frmAction->viewMode(), -10);
    QCOMPARE(list()->itemCount(), 6);
}

void TestActionWindows::searchJoinsConditions_data()
{
    QTest::addColumn<bool>("any");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("found");
    // AND finds nothing, as no row has 拜 in its subject and 话 in its content; OR finds 拜访 by
    // subject and 今早 by its content 电话.
    QTest::newRow("同时满足") << false
                              << "SELECT ID FROM Action_1 WHERE (Action_1.Subject LIKE ?) AND "
                                 "(Action_1.Content LIKE ?)"
                              << QStringList();
    QTest::newRow("满足其中之一") << true
                                  << "SELECT ID FROM Action_1 WHERE (Action_1.Subject LIKE ?) OR "
                                     "(Action_1.Content LIKE ?)"
                                  << QStringList({"拜访", "今早"});
}

void TestActionWindows::searchJoinsConditions()
{
    QFETCH(bool, any);
    QFETCH(QString, sql);
    QFETCH(QStringList, found);
    whenModal<QDialog>([any](QDialog *dialog) {
        // Surrounding blanks are trimmed, and each term becomes a bound %term% parameter instead
        // of text in the SQL.
        dialog->findChild<QLineEdit *>("edtSubject")->setText(" 拜 ");
        dialog->findChild<QLineEdit *>("edtContent")->setText("话");
        dialog->findChild<QRadioButton *>(any ? "rbnOr" : "rbnAnd")->setChecked(true);
        // The method and priority combos end on "-- 不限制 --" and restrict nothing.
        auto *method = dialog->findChild<QComboBox *>("cbxMethod");
        QCOMPARE(method->currentText(), QString("-- 不限制 --"));
        dialog->findChild<QPushButton *>("btnFind")->click();
    });
    OpenActionList(6);
    QCOMPARE(frmActionSearch->ResultSQL().sql, sql);
    QCOMPARE(frmActionSearch->ResultSQL().boundValues, QVariantList({"%拜%", "%话%"}));
    QCOMPARE(captions(), sortedTexts(found));
}

void TestActionWindows::searchCancelledKeepsRows()
{
    OpenActionList(0);
    // Tab 6 opens the search; rejecting it keeps the today view and its two rows.
    whenModal<QDialog>([](QDialog *dialog) { dialog->reject(); });
    tabs()->setCurrentIndex(6);
    QCOMPARE(frmAction->viewMode(), -1);
    QCOMPARE(list()->itemCount(), 2);
}

void TestActionWindows::actionsBySelection_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("enabled");
    // Across these rows, Edit and Finish need exactly one selected row, Delete, Print and Export
    // need at least one, and New is on in each.
    QTest::newRow("none") << QStringList() << QStringList({"acnNew"});
    QTest::newRow("one") << QStringList({"今早"})
                         << QStringList({"acnNew", "acnDelete", "acnEdit", "acnPrint", "acnFinish",
                                         "acnExport"});
    QTest::newRow("two") << QStringList({"今早", "拜访"})
                         << QStringList({"acnNew", "acnDelete", "acnPrint", "acnExport"});
}

void TestActionWindows::actionsBySelection()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, enabled);
    OpenActionList(0);
    selectRows(selected);
    QStringList actual;
    for (const char *name :
         {"acnNew", "acnDelete", "acnEdit", "acnPrint", "acnFinish", "acnExport"}) {
        if (frmAction->findChild<QAction *>(name)->isEnabled())
            actual.append(name);
    }
    QCOMPARE(actual, enabled);
    // Import and Property stay hidden whatever is selected.
    QVERIFY(!frmAction->acnImport->isVisible());
    QVERIFY(!frmAction->acnProperty->isVisible());
    QCOMPARE(m_status.last(),
             QString("选择了 %1 个活动对象（共 2 个活动对象）").arg(selected.size()));
}

void TestActionWindows::deleteRemovesOnlyTheSelected()
{
    // View 5 lists all six non-master rows, and the first 周会 occurrence is added to the selection.
    OpenActionList(5);
    selectRows({"今早", "周日"});
    list()->setItemSelected(rowOf("周会"), true);
    // The queued No declines the first delete, leaving list and table unchanged.
    MessageBox::setNextAnswer(QMessageBox::No);
    frmAction->acnDelete->trigger();
    QCOMPARE(list()->itemCount(), 6);
    QCOMPARE(tableIDs().size(), 7);

    frmAction->acnDelete->trigger();
    // The second confirmation states the count of three selected rows.
    QCOMPARE(MessageBox::shown().last().text,
             QString("正在删除当前选中的3条活动信息，如果删除这些数据，它们将永久丢失而无法恢复。"
                     "\r\n\r\n确实要删除这些选中的活动数据吗？"));
    QCOMPARE(captions(), sortedTexts(QStringList({"拜访", "上周六", "周会"})));
    // The master and the other occurrence stay.
    QCOMPARE(tableIDs().size(), 4);
    QVERIFY(tableIDs().contains(5));
    // Deletion clears the selection, and the total drops to three.
    QCOMPARE(m_status.last(), QString("选择了 0 个活动对象（共 3 个活动对象）"));
}

void TestActionWindows::finishToggle()
{
    OpenActionList(0);
    selectRows({"拜访"});
    QVERIFY(!frmAction->acnFinish->isChecked());
    // Finishing an open row asks for a result; BitBtn1 with a memo stores it as FinishedResult and
    // marks the row done.
    whenModal<QDialog>([](QDialog *dialog) {
        dialog->findChild<QPlainTextEdit *>("Memo1")->setPlainText("谈妥了");
        dialog->findChild<QPushButton *>("BitBtn1")->click();
    });
    frmAction->acnFinish->trigger();
    QVERIFY(IsActionFinished(2));
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY(query.exec("SELECT FinishedResult FROM Action_1 WHERE ID=2") && query.next());
    QCOMPARE(query.value(0).toString(), QString("谈妥了"));
    QCOMPARE(list()->itemImage(rowOf("拜访")), int(asiFinished));
    {
        // Committed: another connection sees it.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        // A second connection to the same file, destroyed at the closing brace before
        // removeDatabase is called.
        other.setDatabaseName(m_fixture.installation().databasePath());
        QVERIFY(other.open());
        QSqlQuery read(other);
        QVERIFY(read.exec("SELECT Finished FROM Action_1 WHERE ID=2") && read.next());
        QCOMPARE(read.value(0).toInt(), 1);
    }
    QSqlDatabase::removeDatabase("other");

    // The selection is set again before each trigger.
    selectRows({"拜访"});
    QVERIFY(frmAction->acnFinish->isChecked());
    frmAction->acnFinish->trigger(); // finished: opened again without a question
    QVERIFY(!IsActionFinished(2));

    // Cancel in the result dialog changes nothing.
    selectRows({"拜访"});
    // BitBtn2 cancels the result dialog.
    whenModal<QDialog>(
        [](QDialog *dialog) { dialog->findChild<QPushButton *>("BitBtn2")->click(); });
    frmAction->acnFinish->trigger();
    QVERIFY(!IsActionFinished(2));
    QVERIFY(!frmAction->acnFinish->isChecked());
}

void TestActionWindows::failedFinishChangesNothing()
{
    OpenActionList(0);
    selectRows({"拜访"});
    // A trigger refusing every update makes the finish write fail.
    VERIFY_EXEC(
        "CREATE TRIGGER refuse BEFORE UPDATE ON Action_1 BEGIN SELECT RAISE(ABORT, 'locked'); "
        "END");
    whenModal<QDialog>(
        [](QDialog *dialog) { dialog->findChild<QPushButton *>("bbnOkNext")->click(); });
    frmAction->acnFinish->trigger();
    // Exactly one error message appears. The action, selection and later icon (due 15:00, after
    // Now) stay as they were, and OK-and-next opens no editor.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().last().text.startsWith("修改活动的完成状态时发生错误"));
    QVERIFY(!frmAction->acnFinish->isChecked());
    QVERIFY(list()->isItemSelected(rowOf("拜访")));
    QCOMPARE(list()->itemImage(rowOf("拜访")), int(asiLater));
    QVERIFY(!IsActionFinished(2));
    QVERIFY(!QApplication::activeModalWidget()); // no follow-up
}

void TestActionWindows::printsTheActivityCard()
{
    OpenActionList(0);
    selectRows({"拜访"});
    // Printing opens frmPrint carrying the activity record kind and ID 2.
    frmAction->acnPrint->trigger();
    QVERIFY(frmPrint);
    QCOMPARE(frmPrint->RecordKind, TRecordKind::Action);
    QCOMPARE(frmPrint->RecordID, 2);
}

void TestActionWindows::pickerMultiSelection()
{
    // The picker is used without the list window; the subject 周 matches 周日, 上周六 and the two 周会
    // occurrences, but not the master.
    TfrmActionLookForList *picker = ActionLookForListWindow();
    picker->SetMultiSelection(true);
    picker->findChild<QLineEdit *>("edtSubject")->setText("周");
    picker->find();
    auto *view = picker->findChild<TListView *>("lvwAction");
    QCOMPARE(view->itemCount(), 4); // not the master
    auto *ok = picker->findChild<QPushButton *>("btnOK");
    // OK stays disabled until a row is selected; SelectedID and SelectedText follow the selection
    // at once.
    QVERIFY(!ok->isEnabled());
    view->setItemSelected(0, true);
    view->setItemSelected(1, true);
    QVERIFY(ok->isEnabled());
    QVERIFY(picker->SelectedID > 0);
    QVERIFY(picker->SelectedText.startsWith("周"));
    // After OK, result() is Accepted and SelectedIDs holds both IDs as text, the first being row
    // 0's.
    picker->show();
    ok->click();
    QCOMPARE(picker->result(), int(QDialog::Accepted));
    QCOMPARE(picker->SelectedIDs.size(), 2);
    QCOMPARE(picker->SelectedIDs.first(), QString::number(*view->itemID(0)));

    // Cancel in single mode resets the ID to -1 and empties the text.
    picker->SetMultiSelection(false);
    picker->show();
    picker->findChild<QPushButton *>("btnCancel")->click();
    QCOMPARE(picker->SelectedID, -1);
    QVERIFY(picker->SelectedText.isEmpty());
}

void TestActionWindows::editorFromTheList()
{
    OpenActionList(0);
    QString caption;
    whenModal<QDialog>([&caption](QDialog *dialog) {
        caption = dialog->windowTitle();
        dialog->reject();
    });
    // New opens the property dialog with the new-activity caption, whose three spaces are part of
    // it.
    frmAction->acnNew->trigger();
    QCOMPARE(caption, QString("新建   活动"));

    selectRows({"拜访"});
    QString subject;
    whenModal<QDialog>([&subject](QDialog *dialog) {
        subject = dialog->findChild<QLineEdit *>("edtSubject")->text();
        dialog->reject();
    });
    // A double click opens the same dialog filled from the clicked row.
    emit list()->doubleClicked(list()->model()->index(rowOf("拜访"), 0));
    QCOMPARE(subject, QString("拜访"));
    // No save hook is left on the dialog afterwards.
    QVERIFY(!frmActionProperty->hasOnSaved());
}

void TestActionWindows::saveFromTheEditorReusesTheRange()
{
    OpenActionList(2);
    // Accepting the range dialog unchanged takes today to today, rows 1 and 2.
    whenModal<QDialog>([](QDialog *dialog) { dialog->accept(); }); // today to today
    selection()->setCurrentIndex(4);
    QCOMPARE(list()->itemCount(), 2);

    bool askedAgain = false;
    // DialogComes::Maybe lets the inner handler go unused; if the save asked for the range again,
    // it would set askedAgain and reject.
    whenModal<QDialog>([this, &askedAgain](QDialog *dialog) {
        auto *editor = qobject_cast<TfrmActionProperty *>(dialog);
        QVERIFY(editor);
        editor->findChild<QLineEdit *>("edtSubject")->setText("新的一项");
        // Anything modal after the save would be the range asked again.
        whenModal<QDialog>(
            [&askedAgain](QDialog *next) {
                askedAgain = true;
                next->reject();
            },
            DialogComes::Maybe);
        QVERIFY(editor->SaveActionData());
    });
    frmAction->acnNew->trigger();
    // Waits until the editor has closed, then expects the list refreshed to three rows including
    // the new one.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(list()->itemCount(), 3);
    QVERIFY(rowOf("新的一项") >= 0);
    // A question asked again would come from a queued call.
    QCoreApplication::processEvents();
    QVERIFY(!askedAgain);
}

void TestActionWindows::finishNextOpensTheFollowUp()
{
    OpenActionList(0);
    selectRows({"拜访"});
    QString caption, subject;
    // Handlers nest: OK-and-next in the result dialog opens an editor, which the inner handler
    // reads and closes.
    whenModal<QDialog>([this, &caption, &subject](QDialog *result) {
        whenModal<QDialog>([&caption, &subject](QDialog *editor) {
            caption = editor->windowTitle();
            subject = editor->findChild<QLineEdit *>("edtSubject")->text();
            editor->reject();
        });
        result->findChild<QPushButton *>("bbnOkNext")->click();
    });
    frmAction->acnFinish->trigger();
    QCOMPARE(caption, QString("新建   活动"));
    // The follow-up is a new activity titled after the finished one with （1） appended, and the
    // original stays finished.
    QCOMPARE(subject, QString("拜访 （1）"));
    QVERIFY(IsActionFinished(2));
}

void TestActionWindows::newActivityCommand()
{
    QString caption;
    whenModal<QDialog>([&caption](QDialog *dialog) {
        caption = dialog->windowTitle();
        dialog->reject();
    });
    QVERIFY(MainCommands::run(Commands::NewActivity, -1));
    QCOMPARE(caption, QString("新建   活动"));
}

void TestActionWindows::customerListNewActivity()
{
    // View 4 of the customer list shows the single seeded customer.
    OpenCustomerList(4);
    auto *customers = frmCustomer->findChild<TListView *>("lvwCustomer");
    QCOMPARE(customers->itemCount(), 1);
    customers->setItemSelected(0, true);
    QString customer;
    whenModal<QDialog>([&customer](QDialog *dialog) {
        customer = dialog->findChild<QComboBox *>("cbxCustomer")->currentText();
        dialog->reject();
    });
    // A new activity started from the customer list presets the editor's customer combo to the
    // selected customer.
    frmCustomer->acnNewAction->trigger();
    QCOMPARE(customer, QString("甲公司"));
    QVERIFY(!frmActionProperty->hasOnSaved());
}

QTEST_MAIN(TestActionWindows)
#include "tst_actionwindows.moc"
