/*
 * Qt Test cases for the project property editor, run against a fixture database that init seeds
 * with one project type, customers 1 and 2, contacts 1 to 3 and project 1, and that cleanup closes
 * again along with every global window. Each case seeds any extra rows with SQL and loads a
 * project into the editor from ProjectPropertyWindow(). It then works widgets found by object name
 * and checks both what they show and what the tables hold. Message boxes, input boxes, pickers and
 * activity openers are answered by handlers set up before the action that would show them. The
 * first group covers the header fields, saving and the invalid lock; the second covers the four
 * participant tabs and the editors their rows open.
 */
#include "records/Customer.h"
#include "records/CustomerProperty.h"
#include "records/InfoProductProperty.h"
#include "records/ProjectParticipantQueries.h"
#include "records/ProjectProperty.h"
#include "records/RecordRows.h"
#include "records/RelatedMan.h"
#include "records/RelatedManProperty.h"

#include "common/ActionEditorOpener.h"
#include "common/CommonHelpers.h"
#include "common/InputBox.h"
#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "common/RecordWindow.h"

#include "data/QueryFunctions.h"
#include "data/ResourceData.h"
#include "data/SharedTypes.h"

#include "platform/ColumnValues.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// The test class: every private slot is a case, and each slot ending in _data feeds rows to the
// case with the same name, which reads them with QFETCH.
class TestProjectProperty : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every case; if its QVERIFY fails, the case body is not run.
    void init();
    // Runs after every case, so no window or input box carries over into the next one.
    void cleanup();

    void loadShowsTheStoredProject();
    void tabMovesThroughTheHeader();
    void checkProjectData_data();
    void checkProjectData();
    void failedStoreFromTheMainWindow();
    void pausingAWonProjectBlanksTheResult();
    void invalidLockRestoresSelectionButtons();
    void tabNewOnUnsavedProject();
    void presetSurvivesTheFirstActivation();
    void newTypeAlreadyInTheTable();
    void pickedContactBringsItsCustomer();
    void contractDeletionKeepsReferringRows();
    void openersPresetAndSaveDispatch();

    void participantRows();
    void linksAreUniquePerProject_data();
    void linksAreUniquePerProject();
    void duplicateAddRefused_data();
    void duplicateAddRefused();
    void addSavesFirstAndNeedsASavedProject();
    void deleteQuestions_data();
    void deleteQuestions();
    void deletingSelectedContactsIsOneStatement();
    void influenceDescription_data();
    void influenceDescription();
    void participantsUnderTheInvalidLock();
    void linkedRecordsOpen();
    void savedParticipantLeavesTheProjectAlone_data();
    void savedParticipantLeavesTheProjectAlone();
    void refusedSaveInAReloadAsksOnce();
    void linksStayWhenRecordsAreDeleted();

private:
    int count(const QString &sql);
    // Text of the first column of the first row of the query, with markers that keep "no row"
    // apart from a NULL value.
    QString value(const QString &sql);
    // Sets up the next modal dialog to be answered with the given text; call it before the action
    // that opens the box.
    void answerInput(const QString &text);
    // Links rows of the project: (table, linked ID, remark).
    void link(const char *table, int project, int linked, const QString &remark = {});
    // Cell texts of one list row, one per column and trimmed.
    QStringList rowTexts(TListView *list, int row);
    // A new project with its required fields set, unsaved.
    TfrmProjectProperty *readyNewProject(const QString &subject);
    // From the project editor in front: the page of the participant list, and the
    // participant's editor opened from its first row, in front of the project.
    // The main window's MDI area, shown and active; null when it did not become active.
    static QMdiArea *showHost(QMainWindow *main);
    // Returns null unless the project editor was the active subwindow before the double click and
    // the opened editor became the active one after it.
    TRecordEditor *openParticipant(QMdiArea *area, const char *list);

    // Begun in init and ended in cleanup, so it brackets each case.
    TestFixture m_fixture;
    // What the last input box asked: caption, prompt and default text.
    QStringList m_asked;
};

void TestProjectProperty::init()
{
    // Every case needs the fixture open before the seed inserts below can run.
    QVERIFY(m_fixture.begin());
    // Clears the recorded boxes so that messages() in a case lists only the boxes that case
    // showed.
    MessageBox::clearShown();
    // A fresh global input box for each case; answerInput and newTypeAlreadyInTheTable both depend
    // on it being present.
    frmMyInputBox = new TfrmMyInputBox;
    // Type 2 is the only project type, so "软件" is the name tests look up in cbxType.
    VERIFY_EXEC("INSERT INTO ProjectType(ID, Name) VALUES(2, '软件')");
    // Customer 1 is the customer of project 1; customer 2 owns contacts 2 and 3, which the preset
    // and picker cases rely on.
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司')");
    // Contact 1 belongs to customer 1, and contacts 2 and 3 belong to customer 2.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer) VALUES(1, '张三', 1), (2, '李四', 2), "
                "(3, '王五', 2)");
    // Project 1 is won, with a finished result, so its result memo starts enabled; many cases load
    // it and expect these exact values.
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Type, Process, Probability, Premoney, Status, "
                "Customer, CorrMan, Remark, FinishedResult) VALUES(1, '网络改造', 2, 4, 3, 1500.5, "
                "'有效', 1, 1, '二期', '已签约')");
}

void TestProjectProperty::cleanup()
{
    // Each window is deleted after each case so that the next case builds fresh widgets from the
    // reseeded data.
    delete frmProjectProperty;
    delete frmCustomer;
    delete frmRelatedMan;
    delete frmMyInputBox;
    // Set to null after the delete because init assigns a new box to this global and other code
    // may test it.
    frmMyInputBox = nullptr;
    delete frmCustomerProperty;
    delete frmRelatedManProperty;
    // The fixture is ended last, after every window that used the database is gone.
    m_fixture.end();
}

QString TestProjectProperty::value(const QString &sql)
{
    // Uses the editor's own connection, so the helper reads exactly what the editor wrote.
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

int TestProjectProperty::count(const QString &sql)
{
    // Text that is not a number converts to 0.
    return value(sql).toInt();
}

void TestProjectProperty::answerInput(const QString &text)
{
    // The handler records caption, prompt and preset text in m_asked before it overwrites the
    // text, so a case can check what the box offered.
    whenModal<QDialog>([this, text](QDialog *box) {
        auto *content = box->findChild<QLineEdit *>("edtContent");
        m_asked = QStringList{box->windowTitle(), box->findChild<QLabel *>("sttPrompt")->text(),
                              content->text()};
        // Replaces the preset text with the answer, then accepts the box as if OK had been
        // clicked.
        content->setText(text);
        box->accept();
    });
}

TfrmProjectProperty *TestProjectProperty::readyNewProject(const QString &subject)
{
    // LoadProject(-1) starts a blank project; cases that call this helper after an edit clear the
    // modified flag first, so this load does not stop at the save question.
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    editor->LoadProject(-1);
    // Customer 2 brings a contact with it; tabNewOnUnsavedProject shows the stored contact is then
    // 3.
    editor->SetProjectCustomer(2);
    child<QLineEdit>(editor, "edtSubject")->setText(subject);
    auto *type = child<QComboBox>(editor, "cbxType");
    // Type 2 picked by its name, which passes the type check.
    type->setCurrentIndex(type->findText("软件"));
    // Marks the project as changed so that the tab buttons save it first instead of treating it as
    // an untouched blank project.
    editor->setModified();
    return editor;
}

void TestProjectProperty::loadShowsTheStoredProject()
{
    // Loads seeded project 1 and checks that every header field shows the stored value.
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    QCOMPARE(editor->windowTitle(), QString("项目  属性"));
    QCOMPARE(child<QLineEdit>(editor, "edtSubject")->text(), QString("网络改造"));
    QCOMPARE(child<QComboBox>(editor, "cbxType")->currentText(), QString("软件"));
    auto *process = child<QComboBox>(editor, "cbxProcess");
    // Process and probability are stored as numbers and shown as labels.
    QCOMPARE(process->currentText(), QString("成功"));
    QCOMPARE(process->itemText(0), QString("未开始"));
    // The process list ends with the entry that asks for a new state, as newTypeAlreadyInTheTable
    // uses.
    QCOMPARE(process->itemText(process->count() - 1), QString("-- 新建 --"));
    QCOMPARE(child<QComboBox>(editor, "cbxProbability")->currentText(), QString("40%"));
    QCOMPARE(child<QLineEdit>(editor, "edtPremoney")->text(), QString("1500.5"));
    auto *customer = child<QComboBox>(editor, "cbxCustomer");
    // Two entries: the stored customer plus the picking entry, which is always last.
    QCOMPARE(customer->count(), 2);
    QCOMPARE(customer->currentText(), QString("甲公司"));
    QCOMPARE(customer->itemText(1), QString("-- 选择 --"));
    QCOMPARE(child<QComboBox>(editor, "cbxCorrMan")->currentText(), QString("张三"));
    auto *result = child<QPlainTextEdit>(editor, "mmoFinishedResult");
    QCOMPARE(result->toPlainText(), QString("已签约"));
    QVERIFY(result->isEnabled());
    // The eight related tabs, in display order.
    QStringList tabs;
    auto *pages = child<QTabWidget>(editor, "pclRelated");
    for (int tab = 0; tab < pages->count(); ++tab)
        tabs.append(pages->tabText(tab));
    QCOMPARE(tabs, (QStringList{"有影响的客户", "有影响的人", "活动计划", "活动历史", "竞争对手",
                                "产品", "资料", "合同"}));
    // A load by itself leaves the editor unmodified.
    QVERIFY(!editor->isModified());

    // The 新建 question: stopped by a refused save, nothing is loaded.
    child<QLineEdit>(editor, "edtSubject")->setText(" ");
    // With a change pending, LoadProject asks whether to save first; the Yes answer runs the
    // checks, which refuse the blank subject, so the load stops and ID 1 stays.
    editor->setModified();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(!editor->LoadProject(-1));
    QCOMPARE(editor->currentID(), 1);
    QCOMPARE(messages().last(), QString("项目主题不允许为空，请输入项目主题并重试......"));
    // Stopped by a failed store: the save error.
    VERIFY_EXEC("CREATE TRIGGER RefuseProject BEFORE UPDATE ON Project "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    child<QLineEdit>(editor, "edtSubject")->setText("网络");
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(!editor->LoadProject(-1));
    QCOMPARE(editor->currentID(), 1);
    // In this path the message quotes the subject with no spaces; the main window's save in
    // failedStoreFromTheMainWindow puts spaces around it.
    QCOMPARE(messages().last(), QString("保存项目“网络”的数据时发生错误，请重试......"));
    VERIFY_EXEC("DROP TRIGGER RefuseProject");

    // With the flag cleared, no question is asked and the new project loads.
    editor->setModified(false);
    QVERIFY(editor->LoadProject(-1));
    QCOMPARE(editor->windowTitle(), QString("新建  项目"));
    // A blank project shows the amount as "0.00" and only the picking entry for the customer, and
    // its result memo starts disabled.
    QCOMPARE(child<QLineEdit>(editor, "edtPremoney")->text(), QString("0.00"));
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->count(), 1);
    QVERIFY(!result->isEnabled());
}

void TestProjectProperty::tabMovesThroughTheHeader()
{
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    // The editor is shown and activated so that focus and key events reach it;
    // qWaitForWindowActive blocks until the window manager agrees.
    editor->show();
    QApplication::setActiveWindow(editor);
    QVERIFY(QTest::qWaitForWindowActive(editor));
    auto *remark = child<QPlainTextEdit>(editor, "mmoRemark");
    remark->setFocus();
    // The memo gives the key on rather than taking a tab character.
    QTest::keyClick(remark, Qt::Key_Tab);
    QCOMPARE(remark->toPlainText(), QString("二期"));
    // Tab from the remark memo lands on the invalid checkbox.
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(editor, "cbxInvalid"));
    QStringList order;
    // Four more Tab presses record the rest of the header's tab order after the checkbox.
    for (int step = 0; step < 4; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget()->objectName());
    }
    QCOMPARE(order, (QStringList{"cbxCustomer", "cbxCorrMan", "edtPremoney", "mmoFinishedResult"}));
}

void TestProjectProperty::checkProjectData_data()
{
    // Columns: subject text, whether a real type is chosen, whether a customer is set, whether a
    // contact is set, the amount text, the expected message (empty for none) and the widget that
    // should get the focus.
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("type");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("corrMan");
    QTest::addColumn<QString>("premoney");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // The rows follow the order of the checks: this row fails every field, yet only the subject
    // message appears, which shows that the subject is checked first.
    QTest::newRow("blank subject first") << "  " << false << false << false << "1.2.3"
                                         << "项目主题不允许为空，请输入项目主题并重试......"
                                         << "edtSubject";
    // Type and customer are both missing, and the type message wins.
    QTest::newRow("type before customer") << "项目" << false << false << false << "0.00"
                                          << "必须为项目指定“类型”，请重试..."
                                          << "cbxType";
    // Customer 2 is set but its contact is left on the picking entry, so the customer check fails.
    QTest::newRow("customer") << "项目" << true << false << false << "0.00"
                              << "必须为项目指定“客户”，请重试..."
                              << "cbxCustomer";
    // The customer check passes, but the contact is left on the picking entry, so the contact
    // check fails.
    QTest::newRow("contact") << "项目" << true << true << false << "0.00"
                             << "必须为项目指定“联系人”，请重试..."
                             << "cbxCorrMan";
    // Every field is filled but the amount is malformed: the save is refused and no box is shown.
    QTest::newRow("amount refused silently") << "项目" << true << true << true << "1.2.3"
                                             << ""
                                             << "";
    // All fields pass and the default amount is accepted, so this is the one row that stores a
    // project.
    QTest::newRow("default amount saves") << "项目" << true << true << true << "0.00"
                                          << ""
                                          << "";
}

void TestProjectProperty::checkProjectData()
{
    QFETCH(QString, subject);
    QFETCH(bool, type);
    QFETCH(bool, customer);
    QFETCH(bool, corrMan);
    QFETCH(QString, premoney);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    // Shown so that focusWidget() can report where a refused check put the focus.
    editor->show();
    QVERIFY(editor->LoadProject(-1));
    child<QLineEdit>(editor, "edtSubject")->setText(subject);
    auto *typeBox = child<QComboBox>(editor, "cbxType");
    // Index 0 is a stored type; the last index is the new-type entry, which counts as no type.
    typeBox->setCurrentIndex(type ? 0 : typeBox->count() - 1);
    if (customer && corrMan) {
        // Customer 1 also presets its contact, so both the customer and contact checks pass.
        editor->SetProjectCustomer(1);
    } else if (customer) {
        editor->SetProjectCustomer(2);
        auto *contact = child<QComboBox>(editor, "cbxCorrMan");
        // The last contact entry is the picking entry, which counts as no contact.
        contact->setCurrentIndex(contact->count() - 1);
    }
    child<QLineEdit>(editor, "edtPremoney")->setText(premoney);

    // Only the row with no message and a valid amount is expected to store.
    const bool saves = message.isEmpty() && premoney != "1.2.3";
    // Refusing rows first try the main window's save path; afterwards the recorded boxes are
    // cleared so that the next comparison counts SaveProjectData's boxes alone.
    if (!saves) {
        // The main window's 保存: the check's own box, or none, and nothing more.
        QVERIFY(!editor->SaveProjectAndLocate());
        QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
        MessageBox::clearShown();
    }
    // Returns whether a row was stored; a refusing row shows its message again, once.
    QCOMPARE(editor->SaveProjectData(), saves);
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!focus.isEmpty())
        QCOMPARE(editor->focusWidget() ? editor->focusWidget()->objectName() : QString(), focus);
    // One seeded project, plus one when the save went through.
    QCOMPARE(count("SELECT COUNT(*) FROM Project"), saves ? 2 : 1);
    if (saves) {
        // The new project takes ID 2 and the editor switches to it.
        QCOMPARE(editor->currentID(), 2);
        // "0.00" is stored as 0; the process is the new-project default; the status and customer 1
        // with its contact 1 come from the preset.
        QCOMPARE(value("SELECT Premoney || ',' || Process || ',' || Status || ',' || Customer || "
                       "',' || CorrMan FROM Project WHERE ID=2"),
                 QString("0,1,有效,1,1"));
    }
}

// The checks pass but the database refuses the row: the main window's 保存 shows
// the save error, once.
void TestProjectProperty::failedStoreFromTheMainWindow()
{
    // The trigger aborts each insert into Project, so the save fails after the checks pass.
    VERIFY_EXEC("CREATE TRIGGER RefuseProject BEFORE INSERT ON Project "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(-1));
    // Only subject and customer are set; the blank project's default type and amount pass the
    // checks.
    editor->SetProjectCustomer(1);
    child<QLineEdit>(editor, "edtSubject")->setText("新项目");
    QVERIFY(!editor->SaveProjectAndLocate());
    // Exactly one box, the save error with spaces around the subject, shows that the main window's
    // save does not add a second message.
    QCOMPARE(messages(), QStringList{"保存项目 “ 新项目 ” 的数据时发生错误，请重试......"});
    // The refused insert leaves only the seeded project.
    QCOMPARE(count("SELECT COUNT(*) FROM Project"), 1);
}

void TestProjectProperty::pausingAWonProjectBlanksTheResult()
{
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *process = child<QComboBox>(editor, "cbxProcess");
    auto *result = child<QPlainTextEdit>(editor, "mmoFinishedResult");
    // The state is chosen by its item data; setCurrentIndex does not emit activated, so the case
    // emits it to run the editor's handler the way a user's pick would.
    process->setCurrentIndex(process->findData(ppPaused));
    emit process->activated(process->currentIndex());
    // The won project's result is replaced by a single space, and the memo and its label are
    // disabled.
    QCOMPARE(result->toPlainText(), QString(" "));
    QVERIFY(!result->isEnabled());
    QVERIFY(!child<QLabel>(editor, "lblFinishedResult")->isEnabled());
    QVERIFY(editor->isModified());
    QVERIFY(editor->SaveProjectAndLocate());
    // The single space is stored as an empty or NULL result, which COALESCE turns into the empty
    // text after the comma.
    QCOMPARE(value("SELECT Process || ',' || COALESCE(FinishedResult, '') FROM Project WHERE ID=1"),
             QString("3,"));

    // A failed state enables the result memo again.
    process->setCurrentIndex(process->findData(ppFailed));
    emit process->activated(process->currentIndex());
    QVERIFY(result->isEnabled());
}

void TestProjectProperty::invalidLockRestoresSelectionButtons()
{
    // The activity openers and the finish toggler are replaced with lambdas that do nothing, so no
    // activity editor opens during the case.
    ActionEditorOpener::setNewActionOpener([](const TActionLinks &, QObject *, auto) {});
    ActionEditorOpener::setActionOpener([](int, QObject *, auto) {});
    ActionEditorOpener::setFinishToggler([](int, QObject *, auto) {});
    // Two open activities of project 1 fill the plan list.
    VERIFY_EXEC("INSERT INTO Action_1(ID, Subject, Project, Finished, RedoMode) VALUES"
                "(1, '拜访', 1, 0, 0), (2, '演示', 1, 0, 0)");
    // One contract of project 1, so the contract list has a row to select.
    VERIFY_EXEC(
        "INSERT INTO Contract(ID, Subject, Code, Project) VALUES(1, '一期合同', 'HT-1', 1)");
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *plan = child<TListView>(editor, "lvwActionPlan");
    QCOMPARE(plan->itemCount(), 2);
    // One selected plan row enables edit and finish; the selected contract enables contract
    // delete.
    plan->setItemSelected(0, true);
    const QStringList buttons{"tbnActionPlanNew", "tbnActionPlanDelete", "tbnActionPlanEdit",
                              "tbnActionPlanFinish", "tbnContractDelete"};
    auto *contracts = child<TListView>(editor, "lvwContract");
    contracts->setItemSelected(0, true);
    // Enabled state of the five buttons, in the order of buttons.
    const auto states = [&] {
        QList<bool> enabled;
        for (const QString &name : buttons)
            enabled.append(editor->findChild<QToolButton *>(name)->isEnabled());
        return enabled;
    };
    const QList<bool> before = states();
    QCOMPARE(before, (QList<bool>{true, true, true, true, true}));

    auto *invalid = child<QCheckBox>(editor, "cbxInvalid");
    // Locking disables the header fields, their labels and the activity and attachment lists; the
    // checkbox and the contract list stay usable.
    invalid->click();
    for (const char *name :
         {"edtSubject", "cbxType", "cbxProcess", "cbxProbability", "edtPremoney", "cbxCustomer",
          "cbxCorrMan", "mmoRemark", "mmoFinishedResult", "lblSubject", "lblFinishedResult",
          "lvwActionPlan", "lvwActionHistory", "lvwAttachment"})
        QVERIFY2(!child<QWidget>(editor, name)->isEnabled(), name);
    QVERIFY(invalid->isEnabled());
    QVERIFY(contracts->isEnabled());
    // Plan buttons go off, but contract delete stays on.
    QCOMPARE(states(), (QList<bool>{false, false, false, false, true}));

    // Unlocking restores exactly the states that held before the lock.
    invalid->click();
    QCOMPARE(states(), before);
    QVERIFY(child<QWidget>(editor, "mmoFinishedResult")->isEnabled());
    // Two selected rows: edit and finish stay off when the lock goes.
    plan->setItemSelected(1, true);
    // Locking and unlocking again with two rows selected gives the states for a multi-row
    // selection rather than the earlier ones.
    invalid->click();
    invalid->click();
    QCOMPARE(states(), (QList<bool>{true, true, false, false, true}));
    // An even number of clicks leaves the project valid, and that is the status stored.
    QVERIFY(editor->SaveProjectData());
    QCOMPARE(value("SELECT Status FROM Project WHERE ID=1"), QString("有效"));
    // The finish toggler is reset to empty after the case.
    ActionEditorOpener::setFinishToggler({});
}

void TestProjectProperty::tabNewOnUnsavedProject()
{
    QList<int> opened;
    // The stub records which project ID each planned activity was given.
    ActionEditorOpener::setNewActionOpener(
        [&opened](const TActionLinks &links, QObject *, auto) { opened.append(links.project); });
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(-1));
    auto *newButton = child<QToolButton>(editor, "tbnActionPlanNew");

    // Untouched: nothing to save, and a project never saved takes no activity.
    newButton->click();
    QVERIFY(opened.isEmpty());
    QVERIFY(messages().isEmpty());

    // The auto-save is refused: the check's message, then nothing.
    child<QLineEdit>(editor, "edtSubject")->setText("机房");
    // The flag makes the button try to save, and the save reaches the checks.
    editor->setModified();
    newButton->click();
    QVERIFY(opened.isEmpty());
    // The subject is set but no customer, so the customer check refuses the save and no activity
    // opens.
    QCOMPARE(messages(), (QStringList{"必须为项目指定“客户”，请重试..."}));
    // The refused save leaves the project unstored.
    QCOMPARE(editor->currentID(), -1);

    // It succeeds: the activity is planned against the new project.
    editor = readyNewProject("机房");
    child<QToolButton>(editor, "tbnActionPlanNew")->click();
    // The auto-save stored the project as ID 2 before the opener ran.
    QCOMPARE(editor->currentID(), 2);
    QCOMPARE(opened, QList<int>{2});
    // Customer 2's preset stored contact 3.
    QCOMPARE(value("SELECT Subject || ',' || Customer || ',' || CorrMan FROM Project WHERE ID=2"),
             QString("机房,2,3"));
}

void TestProjectProperty::presetSurvivesTheFirstActivation()
{
    // A local MDI area with a second subwindow, so the editor can lose activation and get it back.
    QMdiArea area;
    auto *other = area.addSubWindow(new QWidget);
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(-1));
    // Presetting contact 3 also fills in its customer, 2.
    editor->SetProjectCorrMan(3);
    QMdiSubWindow *sub = area.addSubWindow(editor);
    area.show();
    sub->show();
    other->show();
    // Activating, leaving and activating again must not reload a blank unsaved project over the
    // preset.
    area.setActiveSubWindow(sub);
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(sub);
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("乙公司"));
    QCOMPARE(child<QComboBox>(editor, "cbxCorrMan")->currentText(), QString("王五"));
    QCOMPARE(editor->currentID(), -1);

    // A stored project does reload: changes from other windows appear.
    QVERIFY(editor->LoadProject(1));
    area.setActiveSubWindow(other);
    // Changed in the database while the editor is inactive; reactivating must show it.
    VERIFY_EXEC("UPDATE Project SET Subject='网络改造二期' WHERE ID=1");
    area.setActiveSubWindow(sub);
    QCOMPARE(child<QLineEdit>(editor, "edtSubject")->text(), QString("网络改造二期"));
    // The editor is taken out of the subwindow before the local area goes out of scope.
    sub->setWidget(nullptr);
}

void TestProjectProperty::newTypeAlreadyInTheTable()
{
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    // Added elsewhere after the combo was filled.
    VERIFY_EXEC("INSERT INTO ProjectType(ID, Name) VALUES(3, '硬件')");
    auto *type = child<QComboBox>(editor, "cbxType");
    // The entry count before; the last entry is the new-type entry.
    const int entries = type->count();
    type->setCurrentIndex(entries - 1);
    // The answer must be set up before the activation, because the input box runs modally inside
    // the handler.
    answerInput("硬件");
    // Naming a type that is already in the table selects its row, ID 3; the count below shows no
    // second row was inserted.
    emit type->activated(entries - 1);
    QCOMPARE(type->currentText(), QString("硬件"));
    QCOMPARE(type->currentData().toInt(), 3);
    // One item added, with the new-type entry still last.
    QCOMPARE(type->count(), entries + 1);
    QCOMPARE(type->itemText(type->count() - 1), QString("-- 新建 --"));
    QCOMPARE(count("SELECT COUNT(*) FROM ProjectType WHERE Name='硬件'"), 1);

    // A new state is created with its name, prompted with its own word.
    auto *process = child<QComboBox>(editor, "cbxProcess");
    // The last process entry asks for a new state name.
    process->setCurrentIndex(process->count() - 1);
    answerInput("谈判中");
    emit process->activated(process->count() - 1);
    // The prompt is read from the global input box after it was accepted.
    QCOMPARE(frmMyInputBox->findChild<QLabel *>("sttPrompt")->text(),
             QString("请输入新的“项目状态”值，然后单击“确定”..."));
    QCOMPARE(process->currentText(), QString("谈判中"));
    QCOMPARE(value("SELECT ID FROM ProjectProcess WHERE Name='谈判中'"), QString("6"));
    // A newly created state leaves the result memo disabled.
    QVERIFY(!child<QWidget>(editor, "mmoFinishedResult")->isEnabled());
}

void TestProjectProperty::pickedContactBringsItsCustomer()
{
    // The contact picker returns contact 3.
    RecordPickers::setPicker(TPickerKind::CorrMan, [](QWidget *) {
        return std::optional<TPickedRecord>(TPickedRecord{3, "王五"});
    });
    int customerPicks = 0;
    // The customer picker counts its calls and returns nothing, as a cancel.
    RecordPickers::setPicker(TPickerKind::Customer, [&customerPicks](QWidget *) {
        ++customerPicks;
        return std::optional<TPickedRecord>();
    });
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *contact = child<QComboBox>(editor, "cbxCorrMan");
    auto *customer = child<QComboBox>(editor, "cbxCustomer");
    // The last contact entry runs the picker; the picked contact brings its customer, 2.
    contact->setCurrentIndex(contact->count() - 1);
    emit contact->activated(contact->currentIndex());
    QCOMPARE(contact->currentText(), QString("王五"));
    QCOMPARE(customer->currentText(), QString("乙公司"));
    QCOMPARE(customer->currentData().toInt(), 2);

    // A cancelled customer picker keeps the customer; Delete unlinks it.
    customer->setCurrentIndex(customer->count() - 1);
    emit customer->activated(customer->currentIndex());
    QCOMPARE(customerPicks, 1);
    QCOMPARE(customer->currentText(), QString("乙公司"));
    // Delete sets the customer back to the picking entry.
    QTest::keyClick(customer, Qt::Key_Delete);
    QCOMPARE(customer->currentText(), QString("-- 选择 --"));
    // Backspace on the contact combo changes nothing.
    QTest::keyClick(contact, Qt::Key_Backspace);
    QCOMPARE(contact->currentText(), QString("王五"));
}

void TestProjectProperty::contractDeletionKeepsReferringRows()
{
    // Contracts 1 and 2 use type 2; contract 3 uses type 1, which has no type row.
    VERIFY_EXEC("INSERT INTO ContractType(ID, Name) VALUES(2, '销售')");
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Code, Type, TotalMoney, Project) VALUES"
                "(1, '一期', 'HT-1', 2, 1000, 1), (2, '二期', 'HT-2', 2, 2000, 1), "
                "(3, '三期', 'HT-3', 1, 3000, 1)");
    // A product line of contract 1 and an activity that refers to contract 2, both of which must
    // survive the deletion.
    VERIFY_EXEC(
        "INSERT INTO ContractProduct(Contract, Product, ProductName) VALUES(1, 1, '交换机')");
    VERIFY_EXEC("INSERT INTO Action_1(ID, Subject, Project, Contract, Finished, RedoMode) VALUES"
                "(1, '交付', 1, 2, 0, 0)");
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *contracts = child<TListView>(editor, "lvwContract");
    QStringList captions;
    // The five column captions of the contract list.
    for (int column = 0; column < 5; ++column)
        captions.append(contracts->columnCaption(column));
    QCOMPARE(captions, (QStringList{"类型", "主题", "编号", "金额", "描述"}));
    QCOMPARE(contracts->itemCount(), 3);
    // The contract tab has no new-payment button.
    QVERIFY(!editor->findChild<QToolButton *>("tbnContractNewPayment"));
    // Every contract except 3 is selected.
    for (int row = 0; row < contracts->itemCount(); ++row) {
        if (contracts->itemID(row).value_or(0) != 3)
            contracts->setItemSelected(row, true);
    }
    // Yes is set up before the click, since the question is modal.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    child<QToolButton>(editor, "tbnContractDelete")->click();
    // The question counts the two selected contracts.
    QCOMPARE(messages().last(),
             QString("正在删除当前选中的2条合同信息，如果删除这些数据，它们将永久丢失而无法恢复。"
                     "\r\n\r\n确实要删除这些选中的合同数据吗？"));
    QCOMPARE(contracts->itemCount(), 1);
    QCOMPARE(contracts->itemID(0).value_or(0), 3);
    // Only contract 3 is left, yet the product line and the activity row that referred to the
    // deleted contracts stay.
    QCOMPARE(count("SELECT COUNT(*) FROM Contract"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM ContractProduct WHERE Contract=1"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Action_1 WHERE Contract=2"), 1);
}

void TestProjectProperty::openersPresetAndSaveDispatch()
{
    // Registers the command handlers so that the list actions and MainCommands::run reach the
    // project editor.
    RegisterProjectPropertyCommands();
    RegisterCustomerCommands();
    // The customer list's 新建项目 presets the customer and its first contact.
    TfrmCustomer *customers = OpenCustomerList(4);
    TListView *rows = customers->listView();
    // Only customer 2 is selected.
    for (int row = 0; row < rows->itemCount(); ++row)
        rows->setItemSelected(row, rows->itemID(row).value_or(0) == 2);
    // The action opens the editor as the global window, with a blank project.
    customers->acnNewProject->trigger();
    TfrmProjectProperty *editor = frmProjectProperty;
    QVERIFY(editor);
    QCOMPARE(editor->currentID(), -1);
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("乙公司"));
    QCOMPARE(child<QComboBox>(editor, "cbxCorrMan")->count(), 3);
    // A preset project starts unmodified.
    QVERIFY(!editor->isModified());

    // The main window's Save goes through the editor; a failed check shows only its message.
    child<QLineEdit>(editor, "edtSubject")->setText("新项目");
    // Cast through QWidget to reach the TRecordWindow interface that the main window's Save calls.
    auto *window = dynamic_cast<TRecordWindow *>(static_cast<QWidget *>(editor));
    QVERIFY(window);
    auto *type = child<QComboBox>(editor, "cbxType");
    // The last type entry counts as no type, so the save is refused.
    type->setCurrentIndex(type->count() - 1);
    QVERIFY(!window->saveRecord());
    QCOMPARE(messages(), QStringList{"必须为项目指定“类型”，请重试..."});
    type->setCurrentIndex(0);
    // With type 0 the save stores ID 2 and the title switches from new to properties.
    QVERIFY(window->saveRecord());
    QCOMPARE(editor->currentID(), 2);
    QCOMPARE(editor->windowTitle(), QString("项目  属性"));

    // The main window's new-project command opens a blank one.
    MainCommands::run(Commands::NewProject, 0);
    QCOMPARE(editor->currentID(), -1);
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("-- 选择 --"));

    // The contact list's 新建项目 presets the contact and its customer.
    TfrmRelatedMan *contacts = OpenRelatedManList(3);
    TListView *view = contacts->listView();
    // Only contact 2 is selected.
    for (int row = 0; row < view->itemCount(); ++row)
        view->setItemSelected(row, view->itemID(row).value_or(0) == 2);
    contacts->acnNewProject->trigger();
    // The contact list's action presets contact 2 together with its customer 2.
    QCOMPARE(child<QComboBox>(editor, "cbxCorrMan")->currentText(), QString("李四"));
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("乙公司"));
}

void TestProjectProperty::link(const char *table, int project, int linked, const QString &remark)
{
    // Product links get no Remark value; every other link table takes one.
    const bool product = QByteArray(table) == "ProjectProduct";
    // ProjectCorrMan links a contact, ProjectProduct a product, and every other table a customer.
    const QString column = QByteArray(table) == "ProjectCorrMan" ? "CorrMan"
                           : product                             ? "Product"
                                                                 : "Customer";
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.prepare(
        product
            ? QString("INSERT INTO %1(Project, %2, Importance) VALUES(?, ?, 1)").arg(table, column)
            : QString("INSERT INTO %1(Project, %2, Importance, Remark) "
                      "VALUES(?, ?, 1, ?)")
                  .arg(table, column));
    query.addBindValue(project);
    query.addBindValue(linked);
    // A null remark is bound as NULL, not as empty text.
    if (!product)
        query.addBindValue(remark.isNull() ? QVariant() : QVariant(remark));
    // A failed insert reports the database error and returns from this helper.
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

QStringList TestProjectProperty::rowTexts(TListView *list, int row)
{
    QStringList texts;
    for (int column = 0; column < list->columnCount(); ++column)
        texts.append(list->itemText(row, column).trimmed());
    return texts;
}

void TestProjectProperty::participantRows()
{
    // Customer 1 gets an area and phone numbers, and contact 2 a rank and contact details, so that
    // every column has text.
    VERIFY_EXEC("INSERT INTO Area(ID, Name) VALUES(2, '华东')");
    VERIFY_EXEC("UPDATE Customer SET Area=2, Telephone='021-1', Fax='021-2' WHERE ID=1");
    VERIFY_EXEC("INSERT INTO Rank(ID, Name) VALUES(2, '经理')");
    VERIFY_EXEC("UPDATE CorrMan SET Rank=2, Telephone='010-8', Email='li@b.cn' WHERE ID=2");
    VERIFY_EXEC("INSERT INTO ProductType(ID, Name) VALUES(1, '网络')");
    // The price goes in as the currency column takes it: rounded to four decimals.
    QVariant price;
    // Converting "12.34565" as currency gives the stored 12.3457 that the product row shows.
    QVERIFY(ColumnValues::convert("12.34565", ColumnValues::Kind::Currency, &price));
    QSqlQuery product(dmeDatabase->ADOConnection1());
    product.prepare("INSERT INTO Product(ProductID, ProductType, ProductName, ProductModel, "
                    "ProductCode, ProductUnit, ProductPrice, ProductRemark) "
                    "VALUES(7, 1, '交换机', 'S5700', 'HW-1', '台', ?, '千兆')");
    product.addBindValue(price);
    QVERIFY(product.exec());
    // Customer 2's link to project 2 must not appear in project 1's list.
    link("ProjectCustomer", 1, 1, "决策方");
    link("ProjectCustomer", 2, 2, "别的项目");
    link("ProjectCorrMan", 1, 2, "技术把关");
    // The rival link has no remark, so its row shows only the name.
    link("ProjectRival", 1, 2);
    link("ProjectProduct", 1, 7);

    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    // One entry per list: its object name, the linked ID, the row's cells and the column captions.
    const struct
    {
        const char *list;
        int id;
        QStringList texts;
        QStringList captions;
    } expected[] = {
        {"lvwImportantCustomer",
         1,
         {"甲公司", "华东", "021-1", "021-2", "决策方"},
         {"名称", "区域", "电话", "传真", "影响描述"}},
        {"lvwImportantCorrMan",
         2,
         {"李四", "经理", "010-8", "li@b.cn", "技术把关"},
         {"联系人", "职务", "电话", "电子邮件", "影响描述"}},
        {"lvwRival", 2, {"乙公司", "", "", "", ""}, {"名称", "区域", "电话", "传真", "影响描述"}},
        {"lvwProduct",
         7,
         {"网络", "交换机", "S5700", "HW-1", "台", "12.3457", "千兆"},
         {"类别", "名称", "型号", "编码", "单位", "单价", "产品备注"}},
    };
    for (const auto &tab : expected) {
        auto *list = child<TListView>(editor, tab.list);
        // Each tab shows exactly its one link of project 1.
        QCOMPARE(list->itemCount(), 1);
        QCOMPARE(list->itemID(0).value_or(0), tab.id);
        QCOMPARE(rowTexts(list, 0), tab.texts);
        QStringList captions;
        for (int column = 0; column < list->columnCount(); ++column)
            captions.append(list->columnCaption(column));
        QCOMPARE(captions, tab.captions);
    }
    // A new project lists nothing.
    QVERIFY(editor->LoadProject(-1));
    QCOMPARE(child<TListView>(editor, "lvwImportantCustomer")->itemCount(), 0);
    QCOMPARE(child<TListView>(editor, "lvwProduct")->itemCount(), 0);
}

void TestProjectProperty::linksAreUniquePerProject_data()
{
    // Each row gives the participant tab, its link table and the linked column.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("customers") << int(TParticipantTab::ImportantCustomer) << "ProjectCustomer"
                               << "Customer";
    QTest::newRow("contacts") << int(TParticipantTab::ImportantCorrMan) << "ProjectCorrMan"
                              << "CorrMan";
    QTest::newRow("rivals") << int(TParticipantTab::Rival) << "ProjectRival"
                            << "Customer";
    QTest::newRow("products") << int(TParticipantTab::Product) << "ProjectProduct"
                              << "Product";
}

void TestProjectProperty::linksAreUniquePerProject()
{
    QFETCH(int, tab);
    QFETCH(QString, table);
    QFETCH(QString, column);
    const auto kind = TParticipantTab(tab);
    // AddParticipant(tab, project, linked) refuses a pair that already exists, but the same record
    // may be linked to another project and another record to the same project.
    QVERIFY(AddParticipant(kind, 1, 5));
    QVERIFY(!AddParticipant(kind, 1, 5));
    QVERIFY(AddParticipant(kind, 2, 5));
    QVERIFY(AddParticipant(kind, 1, 6));
    // Three links were accepted, each stored with importance 1.
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1").arg(table)), 3);
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE Importance=1").arg(table)), 3);
    // The linked column is served by an index of its own.
    QSqlQuery plan(dmeDatabase->ADOConnection1());
    QVERIFY(plan.exec(
        QString("EXPLAIN QUERY PLAN SELECT Project FROM %1 WHERE %2=5").arg(table, column)));
    QString detail;
    while (plan.next())
        detail += plan.value(3).toString();
    // The plan must use an index, not a full scan.
    QVERIFY2(detail.contains("USING INDEX") || detail.contains("USING COVERING INDEX"),
             qPrintable(detail));
}

void TestProjectProperty::duplicateAddRefused_data()
{
    // Columns: add button, list, link table, picker kind, an ID already linked on this tab with
    // its name, an ID not yet linked, and the refusal message.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("picker");
    QTest::addColumn<int>("listed");
    QTest::addColumn<QString>("listedName");
    QTest::addColumn<int>("other");
    QTest::addColumn<QString>("message");
    // Customer 1 is the influential customer and customer 2 the rival: each may be
    // added on the other tab.
    QTest::newRow("customers") << "tbnAddImportantCustomer"
                               << "lvwImportantCustomer"
                               << "ProjectCustomer" << int(TPickerKind::Customer) << 1 << "甲公司"
                               << 2 << "选定的客户 “甲公司” 已经存在，请选择其他客户！";
    QTest::newRow("contacts") << "tbnAddImportantCorrMan"
                              << "lvwImportantCorrMan"
                              << "ProjectCorrMan" << int(TPickerKind::CorrMan) << 2 << "李四" << 3
                              << "选定的联系人 “李四” 已经存在，请选择其他联系人！";
    QTest::newRow("rivals") << "tbnAddRival"
                            << "lvwRival"
                            << "ProjectRival" << int(TPickerKind::Customer) << 2 << "乙公司" << 1
                            << "选定的客户 “乙公司” 已经存在，请选择其他客户！";
    QTest::newRow("products") << "tbnAddProduct"
                              << "lvwProduct"
                              << "ProjectProduct" << int(TPickerKind::Product) << 7 << "交换机" << 8
                              << "选定的产品 “交换机” 已经存在，请选择其他产品！";
}

void TestProjectProperty::duplicateAddRefused()
{
    QFETCH(QString, button);
    QFETCH(QString, list);
    QFETCH(QString, table);
    QFETCH(int, picker);
    QFETCH(int, listed);
    QFETCH(QString, listedName);
    QFETCH(int, other);
    QFETCH(QString, message);
    // Products 7 and 8 exist; only 7 is linked.
    VERIFY_EXEC("INSERT INTO Product(ProductID, ProductName) VALUES(7, '交换机'), (8, '路由器')");
    link("ProjectCustomer", 1, 1);
    link("ProjectCorrMan", 1, 2);
    link("ProjectRival", 1, 2);
    link("ProjectProduct", 1, 7);
    // The picker reads next by reference, so assigning next later changes what the next click
    // picks.
    TPickedRecord next{listed, listedName};
    RecordPickers::setPicker(TPickerKind(picker),
                             [&next](QWidget *) { return std::optional<TPickedRecord>(next); });
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *rows = child<TListView>(editor, qPrintable(list));
    const QString links = QString("SELECT COUNT(*) FROM %1").arg(table);

    child<QToolButton>(editor, qPrintable(button))->click();
    // Picking a record already linked gives the message and adds nothing.
    QCOMPARE(messages(), QStringList{message});
    QCOMPARE(count(links), 1);
    QCOMPARE(rows->itemCount(), 1);

    // A record that is not yet linked is added with no further message.
    next = {other, "另一个"};
    child<QToolButton>(editor, qPrintable(button))->click();
    QCOMPARE(messages().size(), 1);
    QCOMPARE(count(links), 2);
    QCOMPARE(rows->itemCount(), 2);
    QVERIFY(FindItemIndexByID(other, rows) >= 0);
}

void TestProjectProperty::addSavesFirstAndNeedsASavedProject()
{
    int picks = 0;
    // An empty answer acts as a cancelled picker.
    std::optional<TPickedRecord> answer;
    RecordPickers::setPicker(TPickerKind::Customer, [&](QWidget *) {
        ++picks;
        return answer;
    });
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(-1));
    // Untouched and never saved: not even the picker.
    child<QToolButton>(editor, "tbnAddImportantCustomer")->click();
    QCOMPARE(picks, 0);
    QVERIFY(messages().isEmpty());

    // The auto-save fails: its message, no picker.
    child<QLineEdit>(editor, "edtSubject")->setText("机房");
    editor->SetProjectCustomer(1);
    editor->setModified();
    // Every insert into Project aborts, so the auto-save fails.
    VERIFY_EXEC("CREATE TRIGGER RefuseProject BEFORE INSERT ON Project "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    child<QToolButton>(editor, "tbnAddRival")->click();
    QCOMPARE(picks, 0);
    // The auto-save has its own error text, which starts differently from the normal save error.
    QCOMPARE(messages(), QStringList{"自动保存项目 “ 机房 ” 的数据时发生错误，请重试......"});
    VERIFY_EXEC("DROP TRIGGER RefuseProject");
    // Cleared so that readyNewProject's blank load does not ask about the failed project.
    editor->setModified(false);

    // Saved first; a cancelled picker links nothing.
    editor = readyNewProject("机房");
    child<QToolButton>(editor, "tbnAddRival")->click();
    // The project is saved before the picker opens, even though the picker is then cancelled.
    QCOMPARE(picks, 1);
    QCOMPARE(editor->currentID(), 2);
    QVERIFY(!editor->isModified());
    // The cancel links nothing.
    QCOMPARE(count("SELECT COUNT(*) FROM ProjectRival"), 0);

    // Customer 1 is now picked as a rival.
    answer = TPickedRecord{1, "甲公司"};
    auto *pages = child<QTabWidget>(editor, "pclRelated");
    pages->setCurrentWidget(child<QWidget>(editor, "tshRival"));
    child<QToolButton>(editor, "tbnAddRival")->click();
    QCOMPARE(value("SELECT Project || ',' || Customer || ',' || Importance || ',' || "
                   "COALESCE(Remark, '<null>') FROM ProjectRival"),
             QString("2,1,1,<null>"));
    auto *rivals = child<TListView>(editor, "lvwRival");
    QCOMPARE(rivals->itemCount(), 1);
    QCOMPARE(rivals->itemText(0, 0), QString("甲公司"));
    // The reload keeps the tab in front.
    QCOMPARE(pages->currentWidget()->objectName(), QString("tshRival"));
}

void TestProjectProperty::deleteQuestions_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    // The IDs linked to both projects, and the exact question the delete button asks.
    QTest::addColumn<QList<int>>("linked");
    QTest::addColumn<QString>("question");
    QTest::newRow("customers")
        << "tbnDeleteImportantCustomer"
        << "lvwImportantCustomer"
        << "ProjectCustomer" << QList<int>{1, 2}
        << "正在删除当前选中的2条重要客户，如果删除这些关联，它们将永久丢失与该项目的影响关系。"
           "\r\n\r\n确实要删除这些选中的客户关联吗？";
    QTest::newRow("contacts")
        << "tbnDeleteImportantCorrMan"
        << "lvwImportantCorrMan"
        << "ProjectCorrMan" << QList<int>{1, 2}
        << "正在删除当前选中的2条重要联系人，如果删除这些关联，它们将永久丢失与该项目的影响关系。"
           "\r\n\r\n确实要删除这些选中的联系人关联吗？";
    QTest::newRow("rivals")
        << "tbnDeleteRival"
        << "lvwRival"
        << "ProjectRival" << QList<int>{1, 2}
        << "正在删除当前选中的2条竞争对手，如果删除这些关联，它们将永久丢失与该项目的影响关系。"
           "\r\n\r\n确实要删除这些选中的客户关联吗？";
    QTest::newRow("products")
        << "tbnDeleteProduct"
        << "lvwProduct"
        << "ProjectProduct" << QList<int>{7}
        << "正在删除当前选中的1条产品，如果删除这些关联，它们将永久丢失与该项目的影响关系。"
           "\r\n\r\n确实要删除这些选中的产品关联吗？";
}

void TestProjectProperty::deleteQuestions()
{
    QFETCH(QString, button);
    QFETCH(QString, list);
    QFETCH(QString, table);
    QFETCH(QList<int>, linked);
    QFETCH(QString, question);
    // Each record is linked to projects 1 and 2, and only project 1's links may go.
    for (const int id : linked) {
        link(qPrintable(table), 1, id);
        // The same record linked to another project keeps its link.
        link(qPrintable(table), 2, id);
    }
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *rows = child<TListView>(editor, qPrintable(list));
    auto *remove = child<QToolButton>(editor, qPrintable(button));
    // Delete is off until a row is selected.
    QVERIFY(!remove->isEnabled());
    for (int row = 0; row < rows->itemCount(); ++row)
        rows->setItemSelected(row, true);
    QVERIFY(remove->isEnabled());

    // No leaves every row in place.
    MessageBox::setNextAnswer(QMessageBox::No);
    remove->click();
    QCOMPARE(messages(), QStringList{question});
    QCOMPARE(rows->itemCount(), int(linked.size()));

    MessageBox::setNextAnswer(QMessageBox::Yes);
    remove->click();
    QCOMPARE(rows->itemCount(), 0);
    // After the delete, no selection is left, so the button goes off again.
    QVERIFY(!remove->isEnabled());
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE Project=1").arg(table)), 0);
    // Project 2's links are untouched.
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE Project=2").arg(table)),
             int(linked.size()));
}

void TestProjectProperty::deletingSelectedContactsIsOneStatement()
{
    // Contact 4 makes four links for project 1.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer) VALUES(4, '赵六', 1)");
    for (int id = 1; id <= 4; ++id)
        link("ProjectCorrMan", 1, id);
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *rows = child<TListView>(editor, "lvwImportantCorrMan");
    QCOMPARE(rows->itemCount(), 4);
    // Selects three rows: every contact except 2.
    for (int row = 0; row < rows->itemCount(); ++row)
        rows->setItemSelected(row, rows->itemID(row).value_or(0) != 2);
    auto *remove = child<QToolButton>(editor, "tbnDeleteImportantCorrMan");
    // Edit is off while several rows are selected.
    QVERIFY(!child<QToolButton>(editor, "tbnEditImportantCorrMan")->isEnabled());

    // The third link refuses: the one statement fails whole and the list stays.
    VERIFY_EXEC("CREATE TRIGGER KeepWangWu BEFORE DELETE ON ProjectCorrMan WHEN old.CorrMan=3 "
                "BEGIN SELECT RAISE(ABORT, 'kept'); END");
    MessageBox::setNextAnswer(QMessageBox::Yes);
    remove->click();
    QCOMPARE(count("SELECT COUNT(*) FROM ProjectCorrMan"), 4);
    QCOMPARE(rows->itemCount(), 4);
    // The list keeps its rows and its selection after the failure.
    QCOMPARE(rows->selectedCount(), 3);
    QVERIFY(messages().last().startsWith("正在删除当前选中的3条重要联系人"));

    VERIFY_EXEC("DROP TRIGGER KeepWangWu");
    MessageBox::setNextAnswer(QMessageBox::Yes);
    remove->click();
    QCOMPARE(rows->itemCount(), 1);
    QCOMPARE(rows->itemID(0).value_or(0), 2);
    // Only contact 2's link remains.
    QCOMPARE(value("SELECT group_concat(CorrMan) FROM ProjectCorrMan"), QString("2"));
}

void TestProjectProperty::influenceDescription_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    // What the box should offer: caption, prompt and preset text; the rival's box starts empty
    // although a remark is stored.
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("customers") << "tbnEditImportance"
                               << "lvwImportantCustomer"
                               << "ProjectCustomer"
                               << "Customer"
                               << QStringList{"客户重要性描述",
                                              "请输入客户“甲公司”对项目“网络改造”的重要性"
                                              "描述内容......",
                                              "旧描述"};
    QTest::newRow("contacts") << "tbnEditImportantCorrMan"
                              << "lvwImportantCorrMan"
                              << "ProjectCorrMan"
                              << "CorrMan"
                              << QStringList{"联系人重要性描述",
                                             "请输入联系人“张三”对项目“网络改造”的重要性"
                                             "描述内容......",
                                             "旧描述"};
    QTest::newRow("rivals") << "tbnEditRival"
                            << "lvwRival"
                            << "ProjectRival"
                            << "Customer"
                            << QStringList{"竞争对手的重要性描述",
                                           "请输入竞争对手“甲公司”对项目“网络改造”的重要"
                                           "性描述内容......",
                                           ""};
}

void TestProjectProperty::influenceDescription()
{
    QFETCH(QString, button);
    QFETCH(QString, list);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QStringList, asked);
    // Each row links record 1 to project 1 with an old description.
    link(qPrintable(table), 1, 1, "旧描述");
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *rows = child<TListView>(editor, qPrintable(list));
    auto *edit = child<QToolButton>(editor, qPrintable(button));
    // Edit is off until a row is selected.
    QVERIFY(!edit->isEnabled());
    rows->setItemSelected(0, true);
    QVERIFY(edit->isEnabled());
    const QString stored =
        QString("SELECT Remark FROM %1 WHERE Project=1 AND %2=1").arg(table, column);

    // Blanks only: the old description stays.
    answerInput("   ");
    edit->click();
    QCOMPARE(m_asked, asked);
    QCOMPARE(value(stored), QString("旧描述"));
    QCOMPARE(rows->itemText(0, 4), QString("旧描述"));

    // Surrounding spaces are stored and shown unchanged.
    answerInput(" 关键决策人 ");
    edit->click();
    QCOMPARE(value(stored), QString(" 关键决策人 "));
    QCOMPARE(rows->itemText(0, 4), QString(" 关键决策人 "));
    // Editing a description does not mark the project as modified.
    QVERIFY(!editor->isModified());
}

void TestProjectProperty::participantsUnderTheInvalidLock()
{
    // A customer link and a product link give those two lists a row each.
    link("ProjectCustomer", 1, 1);
    link("ProjectProduct", 1, 7);
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    // Only the customer row is selected.
    child<TListView>(editor, "lvwImportantCustomer")->setItemSelected(0, true);
    const QStringList lists{"lvwImportantCustomer", "lvwImportantCorrMan", "lvwRival",
                            "lvwProduct"};
    const QStringList buttons{"tbnAddImportantCustomer",
                              "tbnDeleteImportantCustomer",
                              "tbnEditImportance",
                              "tbnAddImportantCorrMan",
                              "tbnDeleteImportantCorrMan",
                              "tbnEditImportantCorrMan",
                              "tbnAddRival",
                              "tbnDeleteRival",
                              "tbnEditRival",
                              "tbnAddProduct",
                              "tbnDeleteProduct",
                              "tbnEditProduct"};
    // Enabled state of the twelve buttons, in the order of buttons.
    const auto states = [&] {
        QList<bool> enabled;
        for (const QString &name : buttons)
            enabled.append(editor->findChild<QToolButton *>(name)->isEnabled());
        return enabled;
    };
    const QList<bool> before = states();
    // Every add button is on; delete and edit are on only for customers, the one tab with a
    // selected row.
    QCOMPARE(before, (QList<bool>{true, true, true, true, false, false, true, false, false, true,
                                  false, false}));
    auto *invalid = child<QCheckBox>(editor, "cbxInvalid");
    invalid->click();
    // The lock disables every participant button and list.
    QCOMPARE(states(), QList<bool>(buttons.size(), false));
    for (const QString &name : lists)
        QVERIFY2(!child<QWidget>(editor, qPrintable(name))->isEnabled(), qPrintable(name));
    invalid->click();
    QCOMPARE(states(), before);
    for (const QString &name : lists)
        QVERIFY(child<QWidget>(editor, qPrintable(name))->isEnabled());

    // A stored invalid project loads locked.
    VERIFY_EXEC("UPDATE Project SET Status='无效' WHERE ID=1");
    // Cleared so that the reload does not ask about the lock clicks.
    editor->setModified(false);
    QVERIFY(editor->LoadProject(1));
    QCOMPARE(states(), QList<bool>(buttons.size(), false));
}

void TestProjectProperty::linkedRecordsOpen()
{
    VERIFY_EXEC(
        "INSERT INTO Product(ProductID, ProductName, ProductPrice) VALUES(7, '交换机', 100)");
    link("ProjectCustomer", 1, 1, "决策方");
    link("ProjectCorrMan", 1, 2);
    link("ProjectRival", 1, 2);
    link("ProjectProduct", 1, 7);
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    // Selects the first row and emits doubleClicked, as a user's double click would.
    const auto doubleClick = [&](const char *name) {
        auto *list = child<TListView>(editor, name);
        list->setItemSelected(0, true);
        emit list->doubleClicked(list->model()->index(0, 0));
    };

    // A rival opens nothing.
    doubleClick("lvwRival");
    // Double clicking a rival opens no customer editor.
    QVERIFY(!frmCustomerProperty);

    // The customer editor reports its saves to the project editor.
    doubleClick("lvwImportantCustomer");
    QVERIFY(frmCustomerProperty);
    QCOMPARE(frmCustomerProperty->currentID(), 1);
    VERIFY_EXEC("UPDATE Customer SET Name='甲集团' WHERE ID=1");
    // Emitting saved makes the project editor reread the list and show the new name.
    emit frmCustomerProperty->saved(frmCustomerProperty);
    QCOMPARE(child<TListView>(editor, "lvwImportantCustomer")->itemText(0, 0), QString("甲集团"));

    doubleClick("lvwImportantCorrMan");
    QVERIFY(frmRelatedManProperty);
    QCOMPARE(frmRelatedManProperty->currentID(), 2);

    // The product editor runs modally on the product and is freed.
    TDataModuleResourceData module;
    module.DataModuleCreate();
    DataModuleResourceData = &module;
    int shownProduct = 0;
    QString shownName;
    // The dialog handler records the product and its name, then rejects the dialog.
    whenModal<TfrmInfoProductProperty>([&](TfrmInfoProductProperty *dialog) {
        shownProduct = dialog->productID();
        shownName = dialog->findChild<QLineEdit *>("edtProductName")->text();
        dialog->reject();
    });
    doubleClick("lvwProduct");
    DataModuleResourceData = nullptr;
    QCOMPARE(shownProduct, 7);
    QCOMPARE(shownName, QString("交换机"));
    // No product dialog remains under the editor afterwards, and no box was shown.
    QVERIFY(!editor->findChild<TfrmInfoProductProperty *>());
    QVERIFY(messages().isEmpty());
}

QMdiArea *TestProjectProperty::showHost(QMainWindow *main)
{
    // The area becomes the central widget, so the main window owns it.
    auto *area = new QMdiArea;
    main->setCentralWidget(area);
    main->show();
    // Null when the window did not become active, which callers check before testing focus.
    return QTest::qWaitForWindowActive(main) ? area : nullptr;
}

TRecordEditor *TestProjectProperty::openParticipant(QMdiArea *area, const char *list)
{
    TfrmProjectProperty *editor = frmProjectProperty;
    // Null when no project editor exists or it is not the active subwindow.
    if (!editor || area->activeSubWindow()->widget() != editor)
        return nullptr;
    auto *participants = child<TListView>(editor, list);
    // Brings the list's tab to the front; the list's parent widget is the page.
    child<QTabWidget>(editor, "pclRelated")->setCurrentWidget(participants->parentWidget());
    participants->setItemSelected(0, true);
    emit participants->doubleClicked(participants->model()->index(0, 0));
    // The contact list opens the contact editor; every other list opens the customer editor.
    TRecordEditor *opened = QByteArray(list) == "lvwImportantCorrMan"
                                ? static_cast<TRecordEditor *>(frmRelatedManProperty)
                                : frmCustomerProperty;
    return opened && area->activeSubWindow()->widget() == opened ? opened : nullptr;
}

void TestProjectProperty::savedParticipantLeavesTheProjectAlone_data()
{
    // The list to open a participant from and its link table.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("table");
    QTest::newRow("contact on 有影响的人") << "lvwImportantCorrMan"
                                           << "ProjectCorrMan";
    QTest::newRow("customer on 有影响的客户") << "lvwImportantCustomer"
                                              << "ProjectCustomer";
}

// The participant's save reloads the won project behind it: the result memo that
// every load gives the focus must not bring the project up, and no load may start
// inside that one to ask about changes nobody made.
void TestProjectProperty::savedParticipantLeavesTheProjectAlone()
{
    QFETCH(QString, list);
    QFETCH(QString, table);
    // Links record 2 to project 1 on the tab being tested.
    link(qPrintable(table), 1, 2);
    // A fixed UpdatedTime; if it is unchanged at the end, the project was never stored.
    const QString stored = "2020-01-02 03:04:05";
    VERIFY_EXEC(QString("UPDATE Project SET UpdatedTime='%1' WHERE ID=1").arg(stored));
    QMainWindow main;
    QMdiArea *area = showHost(&main);
    // The host must be active, or the focus checks below mean nothing.
    QVERIFY(area);
    OpenProject(1);
    TRecordEditor *participant = openParticipant(area, qPrintable(list));
    QVERIFY(participant);
    TfrmProjectProperty *project = frmProjectProperty;
    auto *tabs = child<QTabWidget>(project, "pclRelated");
    // The tab, the front subwindow and the memo, saved to compare after the participant's save.
    const int page = tabs->currentIndex();
    QMdiSubWindow *front = area->activeSubWindow();
    auto *memo = child<QPlainTextEdit>(project, "mmoFinishedResult");

    // The participant's save reloads the project behind it.
    QVERIFY(dynamic_cast<TRecordWindow *>(participant)->saveRecord());
    QCOMPARE(messages(), QStringList());
    // The participant stays in front with the focus, and the project keeps its tab and result,
    // with no question and no change.
    QCOMPARE(area->activeSubWindow(), front);
    QVERIFY(participant->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(tabs->currentIndex(), page);
    QCOMPARE(memo->toPlainText(), QString("已签约"));
    QVERIFY(!project->isModified());
    QCOMPARE(value("SELECT UpdatedTime FROM Project WHERE ID=1"), stored);

    // Back at the project, the result memo has the focus; still nothing asked or stored.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(project->parentWidget()));
    QCOMPARE(QApplication::focusWidget(), memo);
    QCOMPARE(messages(), QStringList());
    QCOMPARE(tabs->currentIndex(), page);
    QCOMPARE(value("SELECT UpdatedTime FROM Project WHERE ID=1"), stored);
}

// A project the user changed is asked about when the participant's save reloads it;
// a refused save brings it up at the refused field, which must not start the load
// again and ask once more.
void TestProjectProperty::refusedSaveInAReloadAsksOnce()
{
    link("ProjectCorrMan", 1, 2);
    QMainWindow main;
    QMdiArea *area = showHost(&main);
    QVERIFY(area);
    OpenProject(1);
    // The subject is emptied and the project marked as changed, so its reload will ask about
    // saving.
    auto *subject = child<QLineEdit>(frmProjectProperty, "edtSubject");
    subject->clear();
    frmProjectProperty->setModified();
    TRecordEditor *participant = openParticipant(area, "lvwImportantCorrMan");
    QVERIFY(participant);

    // The participant's own save succeeds even though the project's save is refused.
    QVERIFY(dynamic_cast<TRecordWindow *>(participant)->saveRecord());
    // Two boxes: the question about the changed project, then the refusal, with no second
    // question.
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().first().startsWith("项目“”的部分数据已经被修改，"),
             qPrintable(messages().first()));
    QCOMPARE(messages().last(), QString("项目主题不允许为空，请输入项目主题并重试......"));
    // The refusal brings the project to the front with the focus on the subject; it stays
    // modified, and the stored subject is unchanged.
    QCOMPARE(area->activeSubWindow()->widget(), frmProjectProperty);
    QCOMPARE(QApplication::focusWidget(), subject);
    QVERIFY(frmProjectProperty->isModified());
    QCOMPARE(value("SELECT Subject FROM Project WHERE ID=1"), QString("网络改造"));
}

void TestProjectProperty::linksStayWhenRecordsAreDeleted()
{
    VERIFY_EXEC("INSERT INTO Product(ProductID, ProductName) VALUES(7, '交换机')");
    link("ProjectCustomer", 1, 1, "决策方");
    link("ProjectCorrMan", 1, 1);
    link("ProjectRival", 1, 2);
    link("ProjectProduct", 1, 7);
    // Customer 1 goes through DeleteRecordsByID and product 7 is deleted directly; their link rows
    // stay.
    QVERIFY(DeleteRecordsByID("Customer", {1}));
    VERIFY_EXEC("DELETE FROM Product WHERE ProductID=7");
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    // The gone customer's link shows its description with an empty name.
    auto *customers = child<TListView>(editor, "lvwImportantCustomer");
    QCOMPARE(customers->itemCount(), 1);
    // The link of a deleted customer still lists, with empty columns and its description.
    QCOMPARE(rowTexts(customers, 0), (QStringList{"", "", "", "", "决策方"}));
    QCOMPARE(child<TListView>(editor, "lvwProduct")->itemCount(), 1);

    // Deleting project 1 leaves all four of its link rows.
    QVERIFY(DeleteRecordsByID("Project", {1}));
    const QString links = "SELECT (SELECT COUNT(*) FROM ProjectCustomer) + (SELECT COUNT(*) FROM "
                          "ProjectCorrMan) + (SELECT COUNT(*) FROM ProjectRival) + (SELECT "
                          "COUNT(*) FROM ProjectProduct)";
    QCOMPARE(count(links), 4);
    // A new project never takes the deleted one's ID, nor its links.
    editor->setModified(false);
    editor = readyNewProject("新机房");
    QVERIFY(editor->SaveProjectData());
    // The new project gets ID 2, not the deleted project's ID 1.
    QCOMPARE(editor->currentID(), 2);
    // The reload shows none of the old links on any tab.
    editor->ReloadProject();
    for (const char *name :
         {"lvwImportantCustomer", "lvwImportantCorrMan", "lvwRival", "lvwProduct"})
        QCOMPARE(child<TListView>(editor, name)->itemCount(), 0);
    QCOMPARE(count(links), 4);
}

// Creates the application object and runs every case, each wrapped in init and cleanup; the moc
// include is needed because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestProjectProperty)
#include "tst_projectproperty.moc"
