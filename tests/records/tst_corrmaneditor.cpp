/*
 * Exercises the contact property editor and its related-record pages against a seeded test
 * database, driving widgets by object name the way a user would. Before each slot, init begins the
 * fixture, pins the clock, inserts lookup, customer, contact, activity, project and attachment
 * rows, and swaps the activity-editor openers for recorders. Each slot then opens the shared
 * editor through editorOf, changes widgets or the database, and checks widget state, the message
 * boxes reported by messages(), and stored rows via count and LoadRecordByID. cleanup deletes the
 * global windows a slot may have opened and ends the fixture, so no slot relies on another's
 * state.
 */
#include "common/RecordWindowHost.h"
#include "records/Customer.h"
#include "records/RelatedDataPromptWindow.h"
#include "records/RelatedManProperty.h"
#include "records/RelatedRecordPages.h"

#include "activities/Action.h"
#include "activities/ActionProperty.h"

#include "common/ActionEditorOpener.h"
#include "common/ActionResult.h"
#include "common/InputBox.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "common/RecordWindow.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// Qt Test runs each private slot as one test, wrapped in init and cleanup; a slot ending in _data
// supplies the rows for the slot of the same name without it.
class TestCorrManEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveNewContact();
    void duplicateTest_data();
    void duplicateTest();
    void presetCustomer_data();
    void presetCustomer();
    void storedEmptySexAndBirthday();
    void invalidLockCoversHobbiesAndPages();
    void customerThroughThePicker();
    void newLookupValue_data();
    void newLookupValue();
    void closeQuestion();
    void activationKeepsPresetAndReloadsStored();
    void openers();

    void pagesListTheContactsRecords();
    void pageButtons_data();
    void pageButtons();
    void pageDelete_data();
    void pageDelete();
    void newActivityLinksTheContact();
    void newCommandSavesFirst();
    void planActivityInTheActivityEditor();
    void finishToggle();
    void deletedContactLeavesItsRows();

private:
    // Returns the shared editor after loading the given contact; -1 gives an empty new contact. A
    // load refusal aborts the whole run with qFatal, because QVERIFY only works in functions
    // returning void.
    TfrmRelatedManProperty *editorOf(int id);
    // Lists every entry of a combo box in order, so a whole list can be compared in one QCOMPARE.
    static QStringList texts(const QComboBox *combo);
    // Collects the text of every column in one row of a list view, left to right.
    static QStringList rowTexts(const TListView *list, int row);

    // Opened in init and closed in cleanup; every SQL step in a slot goes to the database it
    // provides.
    TestFixture m_fixture;
    // What the test's activity commands were asked to open.
    QList<TActionLinks> m_newActions;
    // IDs handed to the recorded open-activity opener, oldest first.
    QList<int> m_openedActions;
    // Callback from the most recent open or new request; calling it stands in for the activity
    // editor saving. It is empty when the opener was given none, which newActivityLinksTheContact
    // checks after a history double-click.
    ActionEditorOpener::OnSaved m_lastOnSaved;
};

void TestCorrManEditor::init()
{
    // The fixture must begin before any statement below, since every insert goes to its database.
    QVERIFY(m_fixture.begin());
    // Drops boxes recorded by earlier slots, so messages() reports only what this slot shows.
    MessageBox::clearShown();
    // Pins the current time, so anything the editor derives from today gives the same result on
    // every run.
    Clock::setFixedNow(DateTimeText::combine(QDate(2004, 5, 10), QTime(9, 0)));
    // Only ID 2 exists in each lookup table, so a combo shows a blank entry, that one name and the
    // new-value entry; saveNewContact checks exactly this for titles.
    VERIFY_EXEC("INSERT INTO Title(ID, Name) VALUES(2, '经理')");
    VERIFY_EXEC("INSERT INTO Department(ID, Name) VALUES(2, '销售部')");
    VERIFY_EXEC("INSERT INTO Rank(ID, Name) VALUES(2, '总监')");
    // Customer 2 has an empty fax, while customer 1 has both numbers that presetCustomer expects
    // to be copied into the editor.
    VERIFY_EXEC("INSERT INTO Customer(ID, Name, Telephone, Fax) VALUES"
                "(1, '甲公司', '010-1', '010-2'), (2, '乙公司', '020-1', '')");
    // 张三 has an empty sex and birthday; 王五 is invalid; 赵六 has the highest ID.
    VERIFY_EXEC(
        "INSERT INTO CorrMan(ID, Name, Customer, Sex, Birthday, Title, Department, Rank, Main, "
        "Personal, Status, Appreciation) VALUES"
        "(1, '张三', 1, NULL, NULL, 2, 2, 2, 1, 0, '有效', ''),"
        "(2, '李四', 100000000, 2, '1980-02-03 00:00:00', 1, 1, 1, 0, 1, '有效', ''),"
        "(3, '王五', 1, 1, '1975-06-07 00:00:00', 1, 1, 1, 0, 0, '无效', '钓鱼'),"
        "(4, '赵六', 1, 0, '1970-01-01 00:00:00', 1, 1, 1, 0, 0, '有效', '')");
    // Only importance 2 has a name, so a row with importance 1 shows an empty importance column,
    // as the history row in pagesListTheContactsRecords does.
    VERIFY_EXEC("INSERT INTO ActionImportance(ID, Name) VALUES(2, '高')");
    // Activities 1 to 4 belong to contact 1 and activity 5 to contact 4. For contact 1 the plan
    // page lists activities 1 and 2, the history page lists the finished activity 3, and activity
    // 4 (RedoMode 1) is listed on neither.
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, Content, FinishedResult, Method, Importance, Customer, "
        "CorrMan, DoDate, DoTime, Finished, RedoMode, FatherID) VALUES"
        "(1, '拜访', '带样品', '', 2, 2, 1, 1, '2004-05-12 00:00:00', '2004-05-12 09:00:00', 0, "
        "0, -1),"
        "(2, '电话', '', '', 1, 1, 1, 1, '2004-05-13 00:00:00', '2004-05-13 09:00:00', 0, 0, -1),"
        "(3, '报价', '', '已报', 1, 1, 1, 1, '2004-05-01 00:00:00', '2004-05-01 09:00:00', 1, 0, "
        "-1),"
        "(4, '周会', '', '', 3, 1, 1, 1, '2004-05-01 00:00:00', '2004-05-01 09:00:00', 0, 1, -1),"
        "(5, '送货', '', '', 2, 1, 1, 4, '2004-05-20 00:00:00', '2004-05-20 09:00:00', 0, 0, -1)");
    // Project 1 belongs to contact 1 and project 2 to contact 4, so each contact's project page
    // holds exactly one row.
    VERIFY_EXEC(
        "INSERT INTO Project(ID, Subject, Process, Probability, Premoney, Customer, CorrMan, "
        "StartTime, Remark) VALUES"
        "(1, '扩建', 2, 3, 1500, 1, 1, '2004-04-01 00:00:00', '一期'),"
        "(2, '维护', 1, 1, 0, 1, 4, '2004-04-02 00:00:00', '')");
    VERIFY_EXEC("INSERT INTO AttachmentType(ID, Name) VALUES(2, '合同扫描')");
    // Related 2 with RelatedID equal to a contact ID marks a contact's attachment (rows 1 and 3);
    // row 2 uses Related 1 and must not appear on contact 1's page, though both rows share
    // RelatedID 1.
    VERIFY_EXEC(
        "INSERT INTO Attachment(ID, Related, RelatedID, Type, Subject, Size_1, Path, Remark, "
        "UpdatedTime) VALUES"
        "(1, 2, 1, 2, '名片', '2048', '/nonexistent/card.jpg', '', '2004-05-02 10:30:00'),"
        "(2, 1, 1, 1, '客户资料', '10', '', '', '2004-05-02 10:30:00'),"
        "(3, 2, 4, 1, '照片', '10', '', '', '2004-05-02 10:30:00')");

    // The activity commands of the pages, recorded.
    m_newActions.clear();
    // Cleared here because the same object serves every slot and the recorders append to these
    // members.
    m_openedActions.clear();
    m_lastOnSaved = {};
    // The replacement opens nothing; it records the links and keeps the save callback so a slot
    // can call it later. Slots that need the real activity dialogs call RegisterActionCommands
    // themselves.
    ActionEditorOpener::setNewActionOpener(
        [this](const TActionLinks &links, QObject *, ActionEditorOpener::OnSaved onSaved) {
            m_newActions.append(links);
            m_lastOnSaved = std::move(onSaved);
        });
    ActionEditorOpener::setActionOpener(
        [this](int id, QObject *, ActionEditorOpener::OnSaved onSaved) {
            m_openedActions.append(id);
            m_lastOnSaved = std::move(onSaved);
        });
    // An empty toggler is installed here; finishToggle calls RegisterActionCommands before it uses
    // the finish button.
    ActionEditorOpener::setFinishToggler({});
}

void TestCorrManEditor::cleanup()
{
    // Deleting a null pointer does nothing, so a slot that never opened one of these windows is
    // not a problem here.
    delete frmRelatedManProperty;
    delete frmCustomer;
    delete frmRelatedDataPromptWindow;
    delete frmActionProperty;
    // frmActionResult is reset by hand as well, so the next slot starts without a pointer to the
    // deleted window.
    delete frmActionResult;
    frmActionResult = nullptr;
    // Ends the fixture only after every window is gone, so no window outlives the database it
    // read.
    m_fixture.end();
}

TfrmRelatedManProperty *TestCorrManEditor::editorOf(int id)
{
    TfrmRelatedManProperty *editor = RelatedManPropertyWindow();
    // Any false return from LoadCorrMan counts as a refusal.
    if (!editor->LoadCorrMan(id))
        qFatal("load refused");
    return editor;
}

QStringList TestCorrManEditor::texts(const QComboBox *combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result.append(combo->itemText(i));
    return result;
}

QStringList TestCorrManEditor::rowTexts(const TListView *list, int row)
{
    QStringList result;
    for (int column = 0; column < list->columnCount(); ++column)
        result.append(list->itemText(row, column));
    return result;
}

// A new contact: the title says new, the sex combo ends with a blank entry, the customer combo
// holds only its placeholder, and the birthday defaults to 1990-01-01.
void TestCorrManEditor::saveNewContact()
{
    TfrmRelatedManProperty *editor = editorOf(-1);
    QCOMPARE(editor->windowTitle(), QString("新建  联系人"));
    QCOMPARE(texts(child<QComboBox>(editor, "cbxSex")), QStringList({"男", "女", "  "}));
    QCOMPARE(texts(child<QComboBox>(editor, "cbxCustomer")), QStringList{"-- 选择 --"});
    QCOMPARE(texts(child<QComboBox>(editor, "cbxTitle")), QStringList({"", "经理", "-- 新建 --"}));
    QCOMPARE(child<QDateEdit>(editor, "dtpBirthday")->date(), QDate(1990, 1, 1));
    // The padded name is saved trimmed, as the stored Name shows.
    child<QLineEdit>(editor, "edtName")->setText(" 钱七 ");
    child<QLineEdit>(editor, "edtAppreciation")->setText("围棋");
    child<QComboBox>(editor, "cbxSex")->setCurrentIndex(1);
    child<QComboBox>(editor, "cbxRank")->setCurrentIndex(1);
    // Clicking a real widget marks the editor modified, which the next check relies on.
    child<QCheckBox>(editor, "cbxMain")->click();
    QVERIFY(editor->isModified());
    // saveRecord is the path the main window's Save takes, reached through the TRecordWindow base.
    QVERIFY(dynamic_cast<TRecordWindow *>(editor)->saveRecord());
    // The highest seeded contact ID is 4, so the first saved contact gets 5; the title then
    // switches to the stored-contact form and the modified flag clears.
    QCOMPARE(editor->currentID(), 5);
    QCOMPARE(editor->windowTitle(), QString("联系人  属性"));
    QVERIFY(!editor->isModified());
    QStringList record;
    // Each element comes back as Column=value. Sex index 1 is stored as 1, rank index 1 as the
    // only rank ID 2, and having no customer stores 100000000. The status defaults to the valid
    // value, and the empty fax is stored as a single space.
    QVERIFY(LoadRecordByID(record,
                           "SELECT Name, Customer, Sex, Birthday, Rank, Appreciation, Main, "
                           "Personal, Status, Fax FROM CorrMan WHERE ID=:ID",
                           5));
    QCOMPARE(record, QStringList({"Name=钱七", "Customer=100000000", "Sex=1",
                                  "Birthday=1990-01-01 00:00:00", "Rank=2", "Appreciation=围棋",
                                  "Main=True", "Personal=False", "Status=有效", "Fax= "}));
}

void TestCorrManEditor::duplicateTest_data()
{
    // Each row gives the contact to load, the name to type, a preset customer, and the only box
    // expected, or an empty string when the save must succeed.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("customer"); // preset on a new contact; -1 none
    QTest::addColumn<QString>("message");
    // Saving the same name as contact 1 under customer 1 is refused as a likely duplicate.
    QTest::newRow("new, same name at the same customer")
        << -1 << "张三" << 1
        << "正在新建的联系人“张三”的相同客户的同名联系人已经存在，可能存在数据重复，请检查后重试..."
           "...";
    // The same name under another customer is accepted, so the check compares names only within
    // one customer.
    QTest::newRow("new, same name at another customer") << -1 << "张三" << 2 << "";
    // Contact 2 has no customer either; two contacts without a customer are not compared.
    QTest::newRow("new, same name, both without customer") << -1 << "李四" << -1 << "";
    // Renaming stored contact 3 to a name already used at its customer is refused, with the
    // wording for saving rather than creating.
    QTest::newRow("stored, renamed to a name at its customer")
        << 3 << "张三" << -1
        << "正在保存的联系人“张三”的相同客户的同名联系人已经存在，可能存在数据重复，请检查后重试..."
           "...";
    // A stored contact keeping its own name does not match itself.
    QTest::newRow("stored, own unchanged name") << 1 << "张三" << -1 << "";
    // A name of spaces counts as empty and gets its own message instead of the duplicate one.
    QTest::newRow("empty name") << 1 << "  " << -1
                                << "联系人姓名不允许为空，请输入联系人姓名并重试......";
}

void TestCorrManEditor::duplicateTest()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(int, customer);
    QFETCH(QString, message);
    TfrmRelatedManProperty *editor = editorOf(id);
    // Only a new contact takes the preset; a stored contact keeps the customer it was loaded with.
    if (id < 0)
        editor->SetCorrManCustomer(customer);
    child<QLineEdit>(editor, "edtName")->setText(name);
    const int before = count("SELECT COUNT(*) FROM CorrMan");
    QCOMPARE(editor->SaveCorrManData(), message.isEmpty());
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    // The bool adds 1 only for an accepted new contact: for id -1 with no message the count rises
    // from 4 to 5, and every other row leaves it unchanged.
    QCOMPARE(count("SELECT COUNT(*) FROM CorrMan"), before + (message.isEmpty() && id < 0));

    // The main window's 保存: the refusal's own box and nothing more.
    MessageBox::clearShown();
    QCOMPARE(dynamic_cast<TRecordWindow *>(editor)->saveRecord(), message.isEmpty());
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
}

void TestCorrManEditor::presetCustomer_data()
{
    // Each row gives the preset customer, the expected customer combo entries, and the telephone
    // and fax that should be filled in.
    QTest::addColumn<int>("customer");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("telephone");
    QTest::addColumn<QString>("fax");
    QTest::newRow("a customer") << 1 << QStringList{"甲公司"} << "010-1"
                                << "010-2";
    // NoneID and -1 both leave the combo with only its placeholder and the phone fields empty.
    QTest::newRow("none") << NoneID << QStringList{"-- 选择 --"} << ""
                          << "";
    QTest::newRow("negative") << -1 << QStringList{"-- 选择 --"} << ""
                              << "";
}

void TestCorrManEditor::presetCustomer()
{
    QFETCH(int, customer);
    QFETCH(QStringList, entries);
    QFETCH(QString, telephone);
    QFETCH(QString, fax);
    TfrmRelatedManProperty *editor = editorOf(-1);
    // Presetting copies the customer's telephone and fax but does not mark the editor modified, so
    // closing without typing would not ask to save.
    editor->SetCorrManCustomer(customer);
    auto *combo = child<QComboBox>(editor, "cbxCustomer");
    QCOMPARE(texts(combo), entries);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(child<QLineEdit>(editor, "edtTelephone")->text(), telephone);
    QCOMPARE(child<QLineEdit>(editor, "edtFax")->text(), fax);
    QVERIFY(!editor->isModified());
    child<QLineEdit>(editor, "edtName")->setText("孙八");
    QVERIFY(editor->SaveCorrManData());
    QStringList record;
    QVERIFY(LoadRecordByID(record, "SELECT Customer, Telephone, Fax FROM CorrMan WHERE ID=:ID",
                           editor->currentID()));
    // Any preset that is not positive is stored as NoneID; for the -1 row the expected text is
    // Customer= followed by NoneID.
    QCOMPARE(record.first(), QString("Customer=%1").arg(customer > 0 ? customer : NoneID));
}

// Contact 1 has NULL sex and birthday. These show as the first sex entry and the 1990-01-01
// default, not as the blank sex entry.
void TestCorrManEditor::storedEmptySexAndBirthday()
{
    TfrmRelatedManProperty *editor = editorOf(1);
    QCOMPARE(editor->windowTitle(), QString("联系人  属性"));
    QCOMPARE(child<QComboBox>(editor, "cbxSex")->currentText(), QString("男"));
    QCOMPARE(child<QDateEdit>(editor, "dtpBirthday")->date(), QDate(1990, 1, 1));
    QCOMPARE(texts(child<QComboBox>(editor, "cbxCustomer")), QStringList({"甲公司", "-- 选择 --"}));
    QCOMPARE(child<QComboBox>(editor, "cbxTitle")->currentText(), QString("经理"));
    QVERIFY(child<QCheckBox>(editor, "cbxMain")->isChecked());
    QVERIFY(!editor->isModified());
    // Reusing the open editor for contact 2: Sex 2 selects the blank entry, and its customer value
    // gives a combo with no customer entry, only the placeholder.
    editor->LoadCorrMan(2);
    QCOMPARE(child<QComboBox>(editor, "cbxSex")->currentText(), QString("  "));
    QCOMPARE(child<QDateEdit>(editor, "dtpBirthday")->date(), QDate(1980, 2, 3));
    QCOMPARE(texts(child<QComboBox>(editor, "cbxCustomer")), QStringList{"-- 选择 --"});
    QVERIFY(child<QCheckBox>(editor, "cbxPersonal")->isChecked());
    // Loading a record never leaves the editor modified, even though it changes every widget.
    QVERIFY(!editor->isModified());
}

// Contact 3 is stored as invalid, which shows as a checked cbxValid and disables the editing
// widgets and page controls listed below.
void TestCorrManEditor::invalidLockCoversHobbiesAndPages()
{
    TfrmRelatedManProperty *editor = editorOf(3);
    auto *invalid = child<QCheckBox>(editor, "cbxValid");
    QVERIFY(invalid->isChecked());
    const QStringList locked{"edtName",       "lblName",       "edtAppreciation", "lblAppreciation",
                             "cbxCustomer",   "cbxSex",        "dtpBirthday",     "mmoNote",
                             "cbxMain",       "cbxPersonal",   "edtHomeAddress",  "cbxRank",
                             "lvwActionPlan", "lvwAttachment", "tbnActionPlanNew"};
    // findChild must find every listed name; the object name is passed as the failure text to show
    // which widget failed.
    for (const QString &name : locked)
        QVERIFY2(!editor->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    // The invalid box itself stays enabled, since unchecking it is the only way out of the lock.
    QVERIFY(invalid->isEnabled());
    invalid->click();
    QVERIFY(editor->isModified());
    for (const QString &name : locked)
        QVERIFY2(editor->findChild<QWidget *>(name)->isEnabled(), qPrintable(name));
    // Unchecking marks the editor modified and unlocks the widgets; saving then stores the valid
    // status.
    QVERIFY(editor->SaveCorrManData());
    QCOMPARE(GetCorrManStatus(3), QString("有效"));
    // Checking it again locks at once, before any save, and the next save stores the invalid
    // status.
    invalid->click();
    QVERIFY(!child<QLineEdit>(editor, "edtAppreciation")->isEnabled());
    QVERIFY(editor->SaveCorrManData());
    QCOMPARE(GetCorrManStatus(3), QString("无效"));
}

void TestCorrManEditor::customerThroughThePicker()
{
    // The stub captures answer by reference, so each later assignment or reset changes what the
    // next picker run returns; runs counts how often the picker opened.
    std::optional<TPickedRecord> answer = TPickedRecord{2, "乙公司"};
    int runs = 0;
    RecordPickers::setPicker(TPickerKind::Customer, [&](QWidget *) {
        ++runs;
        return answer;
    });
    TfrmRelatedManProperty *editor = editorOf(1);
    auto *combo = child<QComboBox>(editor, "cbxCustomer");
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // helper emits it to act like a user pick.
    const auto choose = [combo](int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    // Choosing the customer shown opens nothing.
    choose(0);
    QCOMPARE(runs, 0);
    // An empty optional makes the picker act cancelled: the shown customer comes back and nothing
    // is marked modified.
    answer.reset();
    choose(1);
    QCOMPARE(runs, 1);
    QCOMPARE(combo->currentText(), QString("甲公司"));
    QVERIFY(!editor->isModified());
    answer = TPickedRecord{2, "乙公司"};
    // A picked customer replaces the first entry, so the combo still holds two entries with the
    // new customer at index 0.
    choose(1);
    QCOMPARE(texts(combo), QStringList({"乙公司", "-- 选择 --"}));
    QCOMPARE(combo->currentIndex(), 0);
    QVERIFY(editor->isModified());
    QVERIFY(editor->SaveCorrManData());
    // count returns the query's first value, here the stored Customer column.
    QCOMPARE(count("SELECT Customer FROM CorrMan WHERE ID=1"), 2);
    // The Delete key unlinks the customer.
    QTest::keyClick(combo, Qt::Key_Delete);
    QCOMPARE(combo->currentText(), QString("-- 选择 --"));
    // runs stays at 2, so unlinking with Delete does not open the picker.
    QCOMPARE(runs, 2);
    QVERIFY(editor->isModified());
    QVERIFY(editor->SaveCorrManData());
    QCOMPARE(count("SELECT Customer FROM CorrMan WHERE ID=1"), NoneID);
}

void TestCorrManEditor::newLookupValue_data()
{
    // Each row names a lookup combo, the table its new value goes to, and the word the prompt uses
    // for it.
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("word");
    QTest::newRow("title") << "cbxTitle"
                           << "Title"
                           << "联系人称谓";
    QTest::newRow("department") << "cbxDepartment"
                                << "Department"
                                << "联系人部门";
    QTest::newRow("post") << "cbxRank"
                          << "Rank"
                          << "联系人职务";
}

void TestCorrManEditor::newLookupValue()
{
    QFETCH(QString, combo);
    QFETCH(QString, table);
    QFETCH(QString, word);
    TfrmRelatedManProperty *editor = editorOf(2);
    // Contact 2 is used because it is stored, so the new value has to change an existing record.
    auto *box = editor->findChild<QComboBox *>(combo);
    QString prompt;
    // The handler acts for the user on the input dialog: it reads the prompt, types a padded value
    // and accepts.
    whenModal<QDialog>([&prompt](QDialog *dialog) {
        prompt = dialog->findChild<QLabel *>("sttPrompt")->text();
        dialog->findChild<QLineEdit *>("edtContent")->setText(" 顾问 ");
        dialog->accept();
    });
    // The last entry is the new-value entry; it is picked with setCurrentIndex plus an emitted
    // activated signal, as a user choice would be.
    box->setCurrentIndex(box->count() - 1);
    emit box->activated(box->count() - 1);
    // The typed value is trimmed, added and selected, and the editor is marked modified.
    QCOMPARE(box->currentText(), QString("顾问"));
    QVERIFY(editor->isModified());
    QCOMPARE(prompt, QString("请输入新的“%1”值，然后单击“确定”...").arg(word));
    QVERIFY(editor->SaveCorrManData());
    // Joins the lookup table on the CorrMan column of the same name, so a count of 1 means contact
    // 2 now points at the new row.
    QCOMPARE(count(QString("SELECT COUNT(*) FROM CorrMan JOIN %1 ON %1.ID=CorrMan.%2 WHERE "
                           "CorrMan.ID=2 AND %1.Name='顾问'")
                       .arg(table, table == "Title" ? "Title" : table)),
             1);
}

void TestCorrManEditor::closeQuestion()
{
    TfrmRelatedManProperty *editor = editorOf(1);
    // close runs the editor's close handling, and the window has to be shown for that.
    editor->show();
    auto *name = child<QLineEdit>(editor, "edtName");
    name->clear();
    // Real key clicks mark the editor modified; clearing the line again leaves an empty name that
    // the save refuses.
    QTest::keyClicks(name, "x");
    name->clear();
    QVERIFY(editor->isModified());
    // Yes with a name the save refuses: the window stays.
    QVERIFY(!editor->close());
    QCOMPARE(messages(), QStringList({"联系人 “  ” 的部分数据已经被修改！如果不保存，则自上次执行"
                                      "保存操作以后的所有修改操作都将丢失，请确认是否要保存修改。"
                                      "\r\n\r\n要保存对联系人数据的修改操作吗？",
                                      "联系人姓名不允许为空，请输入联系人姓名并重试......"}));
    QVERIFY(frmRelatedManProperty);
    // No closes without saving.
    MessageBox::setNextAnswer(QMessageBox::No);
    // The QPointer turns null once the editor is destroyed; QTRY_VERIFY waits because the deletion
    // may happen later in the event loop.
    QPointer<TfrmRelatedManProperty> closing = editor;
    QVERIFY(editor->close());
    QTRY_VERIFY(!closing);
    QVERIFY(!frmRelatedManProperty);
    // Answering No discards the change, so contact 1 keeps its stored name.
    QCOMPARE(GetCorrManName(1), QString("张三"));
}

void TestCorrManEditor::activationKeepsPresetAndReloadsStored()
{
    // A second subwindow lets the slot move activation away from the editor and back, which is
    // what runs the editor's activation handling.
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    QMdiSubWindow *other = area->addSubWindow(new QWidget);
    other->show();
    // Activating the other subwindow first makes the editor's activation a real change, not a
    // repeat on a window that is already active.
    const auto comeBack = [area, other](QWidget *editor) {
        area->setActiveSubWindow(other);
        area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(editor->parentWidget()));
    };

    // A new contact opened from a customer keeps the preset and what was typed.
    TfrmRelatedManProperty *editor = editorOf(-1);
    editor->SetCorrManCustomer(1);
    // ShowRecordWindow places the editor in the area as its active subwindow, as the next check
    // confirms.
    ShowRecordWindow(editor);
    QCOMPARE(area->activeSubWindow()->widget(), static_cast<QWidget *>(editor));
    child<QLineEdit>(editor, "edtName")->setText("孙八");
    // Three returns still keep the preset customer, its phone numbers and the typed name, and show
    // no box: an unsaved new contact is never reloaded.
    for (int i = 0; i < 3; ++i)
        comeBack(editor);
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("甲公司"));
    QCOMPARE(child<QLineEdit>(editor, "edtTelephone")->text(), QString("010-1"));
    QCOMPARE(child<QLineEdit>(editor, "edtFax")->text(), QString("010-2"));
    QCOMPARE(child<QLineEdit>(editor, "edtName")->text(), QString("孙八"));
    QVERIFY(messages().isEmpty());

    // A stored contact an opener brings up: the opening activation loads once, a
    // later one reloads.
    editor->setModified(false);
    // Moving activation away first makes ShowRecordWindow's activation the opening one.
    area->setActiveSubWindow(other);
    QVERIFY(editor->LoadCorrMan(1));
    VERIFY_EXEC("UPDATE CorrMan SET Name='张三丰' WHERE ID=1");
    ShowRecordWindow(editor);
    // The database changed before the window was shown, yet the opening activation shows the name
    // loaded by LoadCorrMan, so it loads only once.
    QCOMPARE(child<QLineEdit>(editor, "edtName")->text(), QString("张三"));
    comeBack(editor);
    // A later return rereads the record and shows the changed name.
    QCOMPARE(child<QLineEdit>(editor, "edtName")->text(), QString("张三丰"));
    // One loaded into the editor while it is active (as previous and next do)
    // reloads at the next return too.
    QVERIFY(editor->LoadCorrMan(4));
    area->setActiveSubWindow(other);
    VERIFY_EXEC("UPDATE CorrMan SET Name='赵六一' WHERE ID=4");
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(editor->parentWidget()));
    QCOMPARE(child<QLineEdit>(editor, "edtName")->text(), QString("赵六一"));
    QVERIFY(editor->LoadCorrMan(1));
    // Unsaved changes are asked about before the reload.
    child<QLineEdit>(editor, "edtName")->setText("张三");
    editor->setModified();
    // With unsaved changes the return first asks once; answering No drops the edit, and the reload
    // shows the stored name.
    MessageBox::setNextAnswer(QMessageBox::No);
    comeBack(editor);
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().startsWith("联系人“张三”的部分数据已经被修改"));
    QCOMPARE(child<QLineEdit>(editor, "edtName")->text(), QString("张三丰"));
    // Deleting the subwindow also destroys the editor inside it.
    delete editor->parentWidget();
}

void TestCorrManEditor::openers()
{
    // The main window's new-contact command, Save and Refresh.
    RegisterRelatedManPropertyCommands();
    QVERIFY(MainCommands::run(Commands::NewCorrMan));
    QVERIFY(frmRelatedManProperty);
    QCOMPARE(frmRelatedManProperty->currentID(), -1);
    child<QLineEdit>(frmRelatedManProperty, "edtName")->setText("周九");
    auto *window = dynamic_cast<TRecordWindow *>(frmRelatedManProperty.get());
    QVERIFY(window->saveRecord());
    QCOMPARE(GetCorrManName(frmRelatedManProperty->currentID()), QString("周九"));
    VERIFY_EXEC(QString("UPDATE CorrMan SET Name='周十' WHERE ID=%1")
                    .arg(frmRelatedManProperty->currentID()));
    // refreshRecord, the main window's Refresh, rereads the stored record, so the name changed in
    // the database appears.
    window->refreshRecord();
    QCOMPARE(child<QLineEdit>(frmRelatedManProperty, "edtName")->text(), QString("周十"));
    delete frmRelatedManProperty;

    // The customer list's 新建联系人: the selected customer preset, no notice.
    TfrmCustomer *list = OpenCustomerList(4);
    TListView *rows = list->listView();
    // Only the row whose ID is 2 ends up selected, since itemID yields an optional that is
    // compared with the int.
    for (int row = 0; row < rows->itemCount(); ++row)
        rows->setItemSelected(row, rows->itemID(row) == 2);
    QVERIFY(list->acnNewCorrMan->isEnabled());
    list->acnNewCorrMan->trigger();
    QVERIFY(frmRelatedManProperty);
    QCOMPARE(frmRelatedManProperty->currentID(), -1);
    // The selected customer is preset as the only combo entry, along with its telephone, and the
    // editor stays unmodified, so there is no notice.
    QCOMPARE(texts(child<QComboBox>(frmRelatedManProperty, "cbxCustomer")), QStringList{"乙公司"});
    QCOMPARE(child<QLineEdit>(frmRelatedManProperty, "edtTelephone")->text(), QString("020-1"));
    QVERIFY(!frmRelatedManProperty->isModified());
    child<QLineEdit>(frmRelatedManProperty, "edtName")->setText("吴一");
    QVERIFY(frmRelatedManProperty->SaveCorrManData());
    // count reads the saved Customer value, which must be the preset customer 2.
    QCOMPARE(count("SELECT Customer FROM CorrMan WHERE Name='吴一'"), 2);
    delete frmRelatedManProperty;

    // The pop-up's double click on a contact.
    ShowRelatedDataPrompt(600, 100, TRelatedDataKind::CorrMan, 3, true);
    QTest::mouseDClick(child<QPlainTextEdit>(frmRelatedDataPromptWindow, "mmoPrompt")->viewport(),
                       Qt::LeftButton);
    QVERIFY(frmRelatedManProperty);
    QCOMPARE(frmRelatedManProperty->currentID(), 3);
    // Opening the contact also starts the pop-up fading.
    QVERIFY(frmRelatedDataPromptWindow->isFading());
}

void TestCorrManEditor::pagesListTheContactsRecords()
{
    TfrmRelatedManProperty *editor = editorOf(1);
    auto *pages = child<QTabWidget>(editor, "pclRelated");
    QStringList captions;
    // Tab captions are collected in page order, and the plan page must be the one shown first.
    for (int i = 0; i < pages->count(); ++i)
        captions.append(pages->tabText(i));
    QCOMPARE(captions, QStringList({"活动计划", "活动历史", "项目", "关系", "资料"}));
    QCOMPARE(pages->currentIndex(), 0);

    auto *plan = child<TListView>(editor, "lvwActionPlan");
    QCOMPARE(plan->itemCount(), 2); // the recurrence master is not listed
    // Plan row columns: the DoDate as yy-MM-dd (2004-05-12 gives 04-05-12), subject, customer
    // name, contact name, importance name and content.
    QCOMPARE(rowTexts(plan, 0),
             QStringList({"04-05-12", "拜访", "甲公司", "张三", "高", "带样品"}));
    // itemID yields the row's record ID as an optional; row 0 is activity 1.
    QCOMPARE(plan->itemID(0), std::optional<int>(1));
    auto *history = child<TListView>(editor, "lvwActionHistory");
    QCOMPARE(history->itemCount(), 1);
    // The history row has an empty importance column because importance 1 has no name, and its
    // finished result in the last column.
    QCOMPARE(rowTexts(history, 0), QStringList({"04-05-01", "报价", "甲公司", "张三", "", "已报"}));
    auto *projects = child<TListView>(editor, "lvwProject");
    QCOMPARE(projects->itemCount(), 1);
    // Project 1 is the only row, since project 2 belongs to contact 4; columns 1, 2 and 4 show its
    // stored Process, Probability and StartTime as rendered text.
    QCOMPARE(projects->itemText(0, 0), QString("扩建"));
    QCOMPARE(projects->itemText(0, 1), QString("进行中"));
    QCOMPARE(projects->itemText(0, 2), QString("40%"));
    QCOMPARE(projects->itemText(0, 4), QString("04-04-01"));
    auto *attachments = child<TListView>(editor, "lvwAttachment");
    QCOMPARE(attachments->itemCount(), 1); // the customer's attachment is not the contact's
    // Attachment columns: subject, type name, UpdatedTime as yy-MM-dd HH:mm, size followed by the
    // byte unit, and an empty last column.
    QCOMPARE(rowTexts(attachments, 0),
             QStringList({"名片", "合同扫描", "04-05-02 10:30", "2048 字节", ""}));
    QCOMPARE(child<TListView>(editor, "lvwRelation")->itemCount(), 0);

    // A new contact lists nothing.
    editor->LoadCorrMan(-1);
    for (const char *name :
         {"lvwActionPlan", "lvwActionHistory", "lvwProject", "lvwRelation", "lvwAttachment"})
        QCOMPARE(child<TListView>(editor, name)->itemCount(), 0);
}

void TestCorrManEditor::pageButtons_data()
{
    // Each row names a page, the list rows to select, whether a project editor opener is
    // registered, and the enabled page buttons in findChildren order.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<bool>("projectEditor"); // registered by the project area
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("plan, none selected")
        << "ActionPlan" << QList<int>{} << false << QStringList{"tbnActionPlanNew"};
    // Edit needs exactly one selected row, while Delete accepts one or more, as the two-row case
    // shows.
    QTest::newRow("plan, one selected")
        << "ActionPlan" << QList<int>{0} << false
        << QStringList{"tbnActionPlanNew", "tbnActionPlanDelete", "tbnActionPlanEdit"};
    QTest::newRow("plan, two selected") << "ActionPlan" << QList<int>{0, 1} << false
                                        << QStringList{"tbnActionPlanNew", "tbnActionPlanDelete"};
    // Without a registered project opener, New and Edit stay disabled and only Delete depends on
    // the selection.
    QTest::newRow("project, one selected, no project editor")
        << "Project" << QList<int>{0} << false << QStringList{"tbnProjectDelete"};
    QTest::newRow("project, one selected, with the project editor")
        << "Project" << QList<int>{0} << true
        << QStringList{"tbnProjectNew", "tbnProjectDelete", "tbnProjectEdit"};
    // No relation dialog and no selection leave every relation button disabled.
    QTest::newRow("relation, no relation dialog")
        << "Relation" << QList<int>{} << false << QStringList{};
    QTest::newRow("attachment, one selected, no attachment dialog")
        << "Attachment" << QList<int>{0} << false << QStringList{"tbnAttachmentDelete"};
}

void TestCorrManEditor::pageButtons()
{
    QFETCH(QString, page);
    QFETCH(QList<int>, rows);
    QFETCH(bool, projectEditor);
    QFETCH(QStringList, enabled);
    // The no-op openers only have to exist; registering them for New and Edit is what enables
    // those project buttons.
    if (projectEditor) {
        for (const TRelatedCommand command : {TRelatedCommand::New, TRelatedCommand::Edit})
            TRelatedRecordPages::setOpener(
                TRelatedPage::Project, command,
                [](const TRelatedOwner &, int, QObject *, std::function<void()>) {});
    }
    TfrmRelatedManProperty *editor = editorOf(1);
    auto *list = editor->findChild<TListView *>("lvw" + page);
    for (const int row : rows)
        list->setItemSelected(row, true);
    QStringList shown;
    // A page's buttons are the QToolButton children of the list's parent widget, so this collects
    // exactly that page's enabled buttons.
    for (QToolButton *button : list->parentWidget()->findChildren<QToolButton *>()) {
        if (button->isEnabled())
            shown.append(button->objectName());
    }
    QCOMPARE(shown, enabled);
    // The invalid lock disables them all; unlocking gives them back.
    child<QCheckBox>(editor, "cbxValid")->click();
    for (QToolButton *button : list->parentWidget()->findChildren<QToolButton *>())
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    // After unlocking, the set is worked out again from the selection still in place and must
    // match the one before the lock.
    child<QCheckBox>(editor, "cbxValid")->click();
    shown.clear();
    for (QToolButton *button : list->parentWidget()->findChildren<QToolButton *>()) {
        if (button->isEnabled())
            shown.append(button->objectName());
    }
    QCOMPARE(shown, enabled);
}

void TestCorrManEditor::pageDelete_data()
{
    // Each row names a page, its table, and the word its confirmation uses.
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("word");
    QTest::newRow("activities") << "ActionPlan"
                                << "Action_1"
                                << "活动";
    QTest::newRow("projects") << "Project"
                              << "Project"
                              << "项目";
    QTest::newRow("attachments") << "Attachment"
                                 << "Attachment"
                                 << "附件";
}

void TestCorrManEditor::pageDelete()
{
    QFETCH(QString, page);
    QFETCH(QString, table);
    QFETCH(QString, word);
    TfrmRelatedManProperty *editor = editorOf(1);
    auto *list = editor->findChild<TListView *>("lvw" + page);
    auto *remove = editor->findChild<QToolButton *>("tbn" + page + "Delete");
    const int rows = list->itemCount();
    // The first listed row's ID, or -1 for an empty list, builds the query that checks whether the
    // record is still stored.
    const int id = list->itemID(0).value_or(-1);
    const QString stored = QString("SELECT COUNT(*) FROM %1 WHERE ID=%2").arg(table).arg(id);
    list->setItemSelected(0, true);
    // The first click is answered No: the confirmation names one selected record, and both the
    // stored row and the list stay.
    MessageBox::setNextAnswer(QMessageBox::No);
    remove->click();
    QCOMPARE(messages(),
             QStringList{QString("正在删除当前选中的1条%1信息，如果删除这些数据，它们将永"
                                 "久丢失而无法恢复。\r\n\r\n确实要删除这些选中的%1数据吗？")
                             .arg(word)});
    QCOMPARE(count(stored), 1);
    QCOMPARE(list->itemCount(), rows);
    // With no answer set, the second click deletes the row from the table and the list, and with
    // no selection left Delete turns disabled.
    remove->click();
    QCOMPARE(count(stored), 0);
    QCOMPARE(list->itemCount(), rows - 1);
    QVERIFY(!remove->isEnabled());
    // A failed delete leaves the rows and says nothing more.
    if (list->itemCount() > 0) {
        // The SQLite trigger aborts every DELETE on the table, so the page's delete fails; one box
        // is shown and the list keeps its rows.
        VERIFY_EXEC(QString("CREATE TRIGGER Refuse BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, "
                            "'refused'); END")
                        .arg(table));
        list->setItemSelected(0, true);
        MessageBox::clearShown();
        remove->click();
        QCOMPARE(messages().size(), 1);
        QCOMPARE(list->itemCount(), rows - 1);
    }
}

void TestCorrManEditor::newActivityLinksTheContact()
{
    TfrmRelatedManProperty *editor = editorOf(1);
    // A new activity gets contact 1 and customer -1; the contact's own customer is not passed on.
    child<QToolButton>(editor, "tbnActionPlanNew")->click();
    QCOMPARE(m_newActions.size(), 1);
    QCOMPARE(m_newActions.first().corrMan, 1);
    QCOMPARE(m_newActions.first().customer, -1);
    // The editor's save reloads the contact's pages.
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, CorrMan, Customer, DoDate, Finished, RedoMode) VALUES"
        "(9, '回访', 1, 100000000, '2004-06-01 00:00:00', 0, 0)");
    QVERIFY(m_lastOnSaved);
    // The callback rereads the pages, so the plan grows from 2 to 3 rows.
    m_lastOnSaved();
    auto *plan = child<TListView>(editor, "lvwActionPlan");
    QCOMPARE(plan->itemCount(), 3);
    // Edit and double-click open the selected activity; the history opens without notice.
    plan->setItemSelected(0, true);
    child<QToolButton>(editor, "tbnActionPlanEdit")->click();
    // Edit opens the selected activity by its ID and passes a save callback.
    QCOMPARE(m_openedActions, QList<int>{plan->itemID(0).value()});
    QVERIFY(m_lastOnSaved);
    auto *history = child<TListView>(editor, "lvwActionHistory");
    history->setItemSelected(0, true);
    // A double-click on a history row opens that activity, with an empty callback so no reload
    // follows.
    emit history->doubleClicked(history->model()->index(0, 0));
    QCOMPARE(m_openedActions.last(), 3);
    QVERIFY(!m_lastOnSaved);
}

void TestCorrManEditor::newCommandSavesFirst()
{
    TfrmRelatedManProperty *editor = editorOf(-1);
    auto *create = child<QToolButton>(editor, "tbnActionPlanNew");
    // A new contact never saved and not changed: nothing opens.
    create->click();
    QVERIFY(m_newActions.isEmpty());
    QCOMPARE(editor->currentID(), -1);
    // A changed one that the checks refuse: their reason alone, nothing opens.
    editor->setModified();
    // When modified, the click saves first; the empty-name refusal is the only box, and nothing
    // opens.
    create->click();
    QCOMPARE(messages(), QStringList({"联系人姓名不允许为空，请输入联系人姓名并重试......"}));
    QVERIFY(m_newActions.isEmpty());
    // A changed one is saved first and the activity gets its new ID.
    child<QLineEdit>(editor, "edtName")->setText("郑二");
    // With a name, the save succeeds and gives ID 5, and that ID is what the new activity is
    // linked to.
    create->click();
    QCOMPARE(editor->currentID(), 5);
    QCOMPARE(m_newActions.size(), 1);
    QCOMPARE(m_newActions.first().corrMan, 5);
}

void TestCorrManEditor::planActivityInTheActivityEditor()
{
    // Registering the real activity commands here replaces the recording opener set in init, so a
    // real activity dialog opens.
    RegisterActionCommands();
    TfrmRelatedManProperty *editor = editorOf(1);
    QString contact;
    // The handler reads the preset contact, types a subject and saves from inside the dialog.
    whenModal<QDialog>([&contact](QDialog *dialog) {
        contact = dialog->findChild<QComboBox *>("cbxCorrMan")->currentText();
        dialog->findChild<QLineEdit *>("edtSubject")->setText("签约");
        static_cast<TfrmActionProperty *>(dialog)->SaveActionData();
    });
    child<QToolButton>(editor, "tbnActionPlanNew")->click();
    QCOMPARE(contact, QString("张三"));
    auto *plan = child<TListView>(editor, "lvwActionPlan");
    // Saving in the activity editor refreshes the plan page, so it grows from 2 to 3 rows.
    QCOMPARE(plan->itemCount(), 3);
    QStringList subjects;
    for (int row = 0; row < plan->itemCount(); ++row)
        subjects.append(plan->itemText(row, 1));
    QVERIFY(subjects.contains("签约"));
    QCOMPARE(count("SELECT CorrMan FROM Action_1 WHERE Subject='签约'"), 1);
}

void TestCorrManEditor::finishToggle()
{
    RegisterActionCommands();
    TfrmRelatedManProperty *editor = editorOf(1);
    auto *plan = child<TListView>(editor, "lvwActionPlan");
    auto *finish = child<QToolButton>(editor, "tbnActionPlanFinish");
    // Selects only the row with the given activity ID and clears every other selection.
    const auto select = [plan](int id) {
        for (int row = 0; row < plan->itemCount(); ++row)
            plan->setItemSelected(row, plan->itemID(row) == id);
    };
    // Cancelled: nothing changes.
    select(1);
    // For an unfinished selected activity the button is enabled and not pressed.
    QVERIFY(finish->isEnabled());
    QVERIFY(!finish->isChecked());
    whenModal<QDialog>([](QDialog *dialog) { dialog->reject(); });
    finish->click();
    QVERIFY(!IsActionFinished(1));
    QVERIFY(!finish->isChecked());
    // Finished with the result given; the pages are read again.
    whenModal<QDialog>([](QDialog *dialog) {
        dialog->findChild<QPlainTextEdit *>("Memo1")->setPlainText("已签");
        dialog->findChild<QPushButton *>("BitBtn1")->click();
    });
    finish->click();
    QVERIFY(IsActionFinished(1));
    QCOMPARE(count("SELECT COUNT(*) FROM Action_1 WHERE ID=1 AND FinishedResult='已签'"), 1);
    // The plan loses activity 1 (2 rows to 1), and history gains it (1 row to 2).
    QCOMPARE(plan->itemCount(), 1);
    QCOMPARE(child<TListView>(editor, "lvwActionHistory")->itemCount(), 2);
    // A row finished elsewhere shows pressed and is opened again without a question.
    VERIFY_EXEC("UPDATE Action_1 SET Finished=1, FinishedResult='x' WHERE ID=2");
    select(2);
    QVERIFY(finish->isChecked());
    finish->click();
    QVERIFY(!IsActionFinished(2));
    // The COALESCE treats NULL and an empty string alike, so the check passes whichever one the
    // reopen stores.
    QCOMPARE(count("SELECT COUNT(*) FROM Action_1 WHERE ID=2 AND COALESCE(FinishedResult, '')=''"),
             1);
    // "完成且下一步(&N)" finishes and opens the follow-up.
    select(2);
    bool followUp = false;
    // The handler for the follow-up dialog is registered inside the first handler, so it applies
    // to the dialog that bbnOkNext opens.
    whenModal<QDialog>([this, &followUp](QDialog *dialog) {
        dialog->findChild<QPushButton *>("bbnOkNext")->click();
        whenModal<QDialog>([&followUp](QDialog *next) {
            // followUp becomes true only if the dialog is an activity editor; it is rejected so
            // nothing more is saved.
            followUp = qobject_cast<TfrmActionProperty *>(next) != nullptr;
            next->reject();
        });
    });
    finish->click();
    QVERIFY(IsActionFinished(2));
    QVERIFY(followUp);
}

void TestCorrManEditor::deletedContactLeavesItsRows()
{
    // 赵六 (the highest ID) has an activity, a project and an attachment. The
    // customer editor's contact page deletes it.
    TRelatedRecordPages pages;
    // A page set owned by customer 1, built with contact, plan and project pages without an editor
    // window; fill loads the owner's rows.
    pages.setUp(TRecordKind::Customer,
                {TRelatedPage::CorrMan, TRelatedPage::ActionPlan, TRelatedPage::Project},
                {[] { return 1; }, {}});
    pages.fill(1);
    TListView *contacts = pages.list(TRelatedPage::CorrMan);
    // Customer 1 has contacts 1, 3 and 4; contact 2 has no customer, so 3 rows are listed.
    QCOMPARE(contacts->itemCount(), 3);
    for (int row = 0; row < contacts->itemCount(); ++row)
        contacts->setItemSelected(row, contacts->itemID(row) == 4);
    // With no answer set, the confirmation is accepted and contact 4 is deleted.
    pages.button(TRelatedPage::CorrMan, "tbnCorrManDelete")->click();
    QCOMPARE(messages().first(),
             QString("正在删除当前选中的1条联系人信息，如果删除这些数据，它们将永"
                     "久丢失而无法恢复。\r\n\r\n确实要删除这些选中的联系人数据吗？"));
    QCOMPARE(contacts->itemCount(), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM CorrMan WHERE ID=4"), 0);
    // Deleting a contact removes only its own row; its activity, project and attachment stay in
    // their tables.
    QCOMPARE(count("SELECT COUNT(*) FROM Action_1 WHERE CorrMan=4"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Project WHERE CorrMan=4"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Attachment WHERE Related=2 AND RelatedID=4"), 1);

    // A new contact takes a new ID, and none of the rows.
    TfrmRelatedManProperty *editor = editorOf(-1);
    editor->SetCorrManCustomer(1);
    child<QLineEdit>(editor, "edtName")->setText("赵六");
    QVERIFY(editor->SaveCorrManData());
    // The new contact gets ID 5, not 4, so none of the rows still pointing at 4 show on its pages.
    QCOMPARE(editor->currentID(), 5);
    QCOMPARE(child<TListView>(editor, "lvwActionPlan")->itemCount(), 0);
    QCOMPARE(child<TListView>(editor, "lvwProject")->itemCount(), 0);
    QCOMPARE(child<TListView>(editor, "lvwAttachment")->itemCount(), 0);
    // The activity stays on the customer's page with an empty contact.
    pages.fill(1);
    TListView *plan = pages.list(TRelatedPage::ActionPlan);
    int row = 0;
    // Scans for activity 5, the one that belonged to the deleted contact; the next check fails if
    // no row has that ID.
    while (row < plan->itemCount() && plan->itemID(row) != 5)
        ++row;
    QVERIFY(row < plan->itemCount());
    QCOMPARE(plan->itemText(row, 1), QString("送货"));
    // Column 3 holds the contact name, empty now that the contact is gone.
    QCOMPARE(plan->itemText(row, 3), QString());
}

QTEST_MAIN(TestCorrManEditor)
#include "tst_corrmaneditor.moc"
