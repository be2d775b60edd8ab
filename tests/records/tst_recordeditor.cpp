/*
 * Drives the customer, contact, project, contract, activity, product and contract-product editors
 * against a fixture database. MessageBox records each box instead of showing it, and answers
 * questions with a preset button. Helpers open an editor by kind, delete rows through a second
 * SQLite connection as another program would, and hold a write lock through that same connection
 * name "other". The tests check several cases. They cover which boxes a failed save shows and in
 * what order, and how an editor turns into a new record when its row is gone on save, refresh,
 * reactivation or a step. They also check that a busy database is not taken for a gone row, how
 * lookup combos behave when a row or a whole table is missing, and that a pop-up reopening an
 * editor drops its previous owner's notice. cleanup deletes every editor and list window, so each
 * test starts with none open.
 */
#include "activities/ActionProperty.h"
#include "records/Contract.h"
#include "records/ContractProduct.h"
#include "records/ContractProperty.h"
#include "records/Customer.h"
#include "records/CustomerProperty.h"
#include "records/InfoProductProperty.h"
#include "records/Project.h"
#include "records/ProjectParticipantQueries.h"
#include "records/ProjectProperty.h"
#include "records/RelatedDataPromptWindow.h"
#include "records/RelatedMan.h"
#include "records/RelatedManProperty.h"

#include "common/ActionEditorOpener.h"
#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "common/RecordWindow.h"
#include "common/RecordWindowHost.h"
#include "common/RegisteredHandler.h"

#include "data/ResourceData.h"
#include "data/SaveFunctions.h"

#include "platform/SqlConnection.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// What the record editors share: the boxes a save that does not happen shows,
// a record that another user deleted while it was open, and lookups and a
// database held by another program.
class TestRecordEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void unsavedChangesShowOneReason_data();
    void unsavedChangesShowOneReason();
    void recordDeletedElsewhereBecomesNew_data();
    void recordDeletedElsewhereBecomesNew();
    void reloadFindsRecordDeletedElsewhere_data();
    void reloadFindsRecordDeletedElsewhere();
    void recordUnreadableWhileDatabaseBusy_data();
    void recordUnreadableWhileDatabaseBusy();
    void stepOntoRecordDeletedElsewhere_data();
    void stepOntoRecordDeletedElsewhere();
    void turnedNewListsNothingOfTheGoneRecord_data();
    void turnedNewListsNothingOfTheGoneRecord();
    void lookupNotListed_data();
    void lookupNotListed();
    void failedLookupFillShowsReason_data();
    void failedLookupFillShowsReason();
    void failedLookupFillSavesNoNewEntry_data();
    void failedLookupFillSavesNoNewEntry();
    void busyDatabaseNamedAfterSaveError_data();
    void busyDatabaseNamedAfterSaveError();
    void popUpDropsAnEarlierNotice_data();
    void popUpDropsAnEarlierNotice();

private:
    // The editor of the kind on record id (-1 for a new one), shown.
    TRecordEditor *open(const QString &kind, int id);
    // The list window of the kind, on all its records.
    static void openList(const QString &kind);
    // Deletes the row through a connection of its own, as another copy of the program does.
    void deleteElsewhere(const QString &table, int id);
    // Loads record id (-1 a new one, given what its checks ask for) into the editor
    // of the kind, the activity editor included; the editor, or null.
    QWidget *load(const QString &kind, int id);
    // Saves what the editor of the kind shows, the boxes shown before dropped; the
    // ID it was saved under.
    static int save(const QString &kind);

    // Begun in init and ended in cleanup around every test function and row.
    TestFixture m_fixture;
    // Filled only by the product rows of busyDatabaseNamedAfterSaveError and published through the
    // global DataModuleResourceData. cleanup clears the global before resetting this, so the
    // global never points at a freed module.
    std::unique_ptr<TDataModuleResourceData> m_products; // for the product editor
};

// The shown-box record is cleared first, so messages() in a test counts only that test's boxes.
// Customers 1 and 2, contact 1, project 1 and contract 1 are all tied to customer 1 and are the
// records the editors open.
void TestRecordEditor::init()
{
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    VERIFY_EXEC("INSERT INTO Customer(ID, Name, Status) VALUES(1, '甲公司', '有效'), "
                "(2, '乙公司', '有效')");
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer, Status) VALUES(1, '张三', 1, '有效')");
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Type, Process, Probability, Premoney, Status, "
                "Customer, CorrMan) VALUES(1, '网络改造', 1, 1, 1, 0, '有效', 1, 1)");
    // Payed starts at 1000. A payment of 250.5 typed into the editor therefore stores 1250.5, as
    // recordDeletedElsewhereBecomesNew checks.
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Customer, Project, TotalMoney, Payed) "
                "VALUES(1, '一期合同', 1, 1, 100, 1000)");
}

// Deletes every property editor and list window that a test may have opened, so the next test's
// ...Window() calls create fresh ones. It then clears the preset answer, so no Yes carries over
// into the next test.
void TestRecordEditor::cleanup()
{
    delete frmCustomerProperty;
    delete frmRelatedManProperty;
    delete frmProjectProperty;
    delete frmContractProperty;
    delete frmContractProduct;
    delete frmActionProperty;
    delete frmCustomer;
    delete frmRelatedMan;
    delete frmProject;
    delete frmContract;
    DataModuleResourceData = nullptr;
    m_products.reset();
    MessageBox::setNextAnswer(QMessageBox::NoButton);
    m_fixture.end();
}

// Dispatches on kind to the editor's own Load call and shows the editor only when the load
// succeeded. A refused load gives null, and so does an unknown kind, because loaded stays false. A
// refused load happens when unsaved changes in that editor could not be saved first.
TRecordEditor *TestRecordEditor::open(const QString &kind, int id)
{
    TRecordEditor *editor = nullptr;
    bool loaded = false;
    if (kind == "customer") {
        loaded = CustomerPropertyWindow()->LoadCustomer(id);
        editor = frmCustomerProperty;
    } else if (kind == "contact") {
        loaded = RelatedManPropertyWindow()->LoadCorrMan(id);
        editor = frmRelatedManProperty;
    } else if (kind == "project") {
        loaded = ProjectPropertyWindow()->LoadProject(id);
        editor = frmProjectProperty;
    } else if (kind == "contract") {
        loaded = ContractPropertyWindow()->LoadContract(id);
        editor = frmContractProperty;
    }
    if (!loaded)
        return nullptr;
    ShowRecordWindow(editor);
    return editor;
}

// The inner block lets the QSqlDatabase and QSqlQuery handles go out of scope before
// removeDatabase, which Qt needs to drop a connection that is no longer in use. Exactly one row
// must be deleted, so a wrong table or ID fails the test here. The name "other" is also used by
// HeldDatabase and by recordUnreadableWhileDatabaseBusy, so these must never be alive at the same
// time.
void TestRecordEditor::deleteElsewhere(const QString &table, int id)
{
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(m_fixture.installation().databasePath());
        QVERIFY(other.open());
        QSqlQuery remove(other);
        QVERIFY(remove.exec(QString("DELETE FROM %1 WHERE ID=%2").arg(table).arg(id)));
        QCOMPARE(remove.numRowsAffected(), 1);
    }
    QSqlDatabase::removeDatabase("other");
}

void TestRecordEditor::openList(const QString &kind)
{
    // An unknown kind opens nothing. The int arguments are passed as they stand.
    if (kind == "customer")
        OpenCustomerList(4);
    else if (kind == "contact")
        OpenRelatedManList(3);
    else if (kind == "project")
        OpenProjectList(4);
    else if (kind == "contract")
        OpenContractList(2);
}

// Every row starts a new record, types a name or subject, marks the editor modified, and answers 是
// to any question. refusedTable gets a trigger that aborts inserts, so the store fails after the
// editor's own checks have passed. A failed check shows only its reason, never a save error as
// well. The "load" wording has no spaces around the quotes, and the "add" step asks no question at
// all.
void TestRecordEditor::unsavedChangesShowOneReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");      // typed into the name or subject
    QTest::addColumn<bool>("withCustomer"); // the project's customer and contact preset
    QTest::addColumn<QString>("refusedTable");
    QTest::addColumn<QString>("step");      // close, load or add
    QTest::addColumn<QStringList>("boxes"); // each box's text, or its beginning
    const QString customerQuestion = "客户 “  ” 的部分数据已经被修改！";
    const QString projectQuestion = "项目 “ 机房 ” 的部分数据已经被修改！";
    QTest::newRow("customer without a name, closed with 是")
        << "customer"
        << "" << false << ""
        << "close"
        << QStringList{customerQuestion, "客户名称不允许为空，请输入客户名称并重试......"};
    QTest::newRow("customer without a name, another loaded with 是")
        << "customer"
        << "" << false << ""
        << "load"
        << QStringList{"客户“”的部分数据已经被修改，",
                       "客户名称不允许为空，请输入客户名称并重试......"};
    QTest::newRow("project without a customer, closed with 是")
        << "project"
        << "机房" << false << ""
        << "close" << QStringList{projectQuestion, "必须为项目指定“客户”，请重试..."};
    QTest::newRow("project without a customer, tab command 增加")
        << "project"
        << "机房" << false << ""
        << "add" << QStringList{"必须为项目指定“客户”，请重试..."};
    // Only a store that fails adds the save error.
    QTest::newRow("customer whose store fails, closed with 是")
        << "customer"
        << "庚公司" << false << "Customer"
        << "close"
        << QStringList{"客户 “ 庚公司 ” 的部分数据已经被修改！",
                       "保存客户 “ 庚公司 ” 的数据时发生错误，请重试......"};
    QTest::newRow("customer whose store fails, another loaded with 是")
        << "customer"
        << "庚公司" << false << "Customer"
        << "load"
        << QStringList{"客户“庚公司”的部分数据已经被修改，",
                       "保存客户“庚公司”的数据时发生错误，请重试......"};
    // withCustomer is true here so the project's customer check passes and the failing insert is
    // reached.
    QTest::newRow("project whose store fails, closed with 是")
        << "project"
        << "机房" << true << "Project"
        << "close"
        << QStringList{projectQuestion, "保存项目 “ 机房 ” 的数据时发生错误，请重试......"};
    QTest::newRow("project whose store fails, tab command 增加")
        << "project"
        << "机房" << true << "Project"
        << "add" << QStringList{"自动保存项目 “ 机房 ” 的数据时发生错误，请重试......"};
}

void TestRecordEditor::unsavedChangesShowOneReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(bool, withCustomer);
    QFETCH(QString, refusedTable);
    QFETCH(QString, step);
    QFETCH(QStringList, boxes);
    // A BEFORE INSERT trigger with RAISE(ABORT) makes only the insert fail, so reads and the
    // editor's checks are unaffected.
    if (!refusedTable.isEmpty())
        VERIFY_EXEC(QString("CREATE TRIGGER Refuse BEFORE INSERT ON %1 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(refusedTable));
    // A QPointer turns null if the editor is deleted during the step, so the final isVisible check
    // cannot touch a freed widget.
    QPointer<TRecordEditor> editor = open(kind, -1);
    QVERIFY(editor);
    if (withCustomer)
        frmProjectProperty->SetProjectCustomer(1);
    child<QLineEdit>(editor, kind == "customer" ? "edtName" : "edtSubject")->setText(name);
    editor->setModified();

    MessageBox::setNextAnswer(QMessageBox::Yes);
    if (step == "close") {
        // The close is refused because nothing was stored.
        QVERIFY(!editor->close());
    } else if (step == "load") {
        // Every "load" row is a customer row, so this loads record 1 into the same editor that
        // holds the unsaved new record.
        QVERIFY(!frmCustomerProperty->LoadCustomer(1));
    } else {
        // The picker counts how often it is called. The click must stop at the failed automatic
        // save before any customer is picked, so picks stays 0.
        int picks = 0;
        RecordPickers::setPicker(TPickerKind::Customer, [&picks](QWidget *) {
            ++picks;
            return std::nullopt;
        });
        child<QToolButton>(editor, "tbnAddImportantCustomer")->click();
        RegisteredHandlers::clearAll();
        QCOMPARE(picks, 0);
    }
    const QStringList shown = messages();
    // Each box is compared by its beginning, since a box may carry more text after the part the
    // row gives.
    QCOMPARE(shown.size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(shown.at(i).startsWith(boxes.at(i)), qPrintable(shown.at(i)));
    // Nothing stored, nothing lost: the editor stays on what was typed.
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->currentID(), -1);
    QVERIFY(editor->isModified());
}

// kept is a condition that proves the re-inserted row carries the stored values the editor showed,
// not just the typed name.
void TestRecordEditor::recordDeletedElsewhereBecomesNew_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<QString>("newCaption");
    QTest::addColumn<QString>("kept"); // a condition the row stored again meets
    QTest::newRow("customer") << "customer"
                              << "Customer"
                              << "edtName"
                              << "Name"
                              << "新建  客户"
                              << "Status='有效'";
    QTest::newRow("contact") << "contact"
                             << "CorrMan"
                             << "edtName"
                             << "Name"
                             << "新建  联系人"
                             << "Customer=1";
    QTest::newRow("project") << "project"
                             << "Project"
                             << "edtSubject"
                             << "Subject"
                             << "新建  项目"
                             << "Customer=1 AND CorrMan=1";
    // What it showed as paid and the payment typed, once.
    QTest::newRow("contract") << "contract"
                              << "Contract"
                              << "edtSubject"
                              << "Subject"
                              << "新建  合同"
                              << "Payed=1250.5 AND TotalMoney=100";
}

void TestRecordEditor::recordDeletedElsewhereBecomesNew()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, nameField);
    QFETCH(QString, nameColumn);
    QFETCH(QString, newCaption);
    QFETCH(QString, kept);
    // Only the customer case opens a list, so only its next button can start enabled.
    const bool withList = kind == "customer";
    if (withList)
        OpenCustomerList(4);
    TRecordEditor *editor = open(kind, 1);
    QVERIFY(editor);
    auto *next = child<QToolButton>(editor, "SpeedButton2");
    QCOMPARE(next->isEnabled(), withList);
    child<QLineEdit>(editor, qPrintable(nameField))->setText("改过的");
    editor->setModified();
    // For a contract the payment is saved once while the row still exists: 1000 + 250.5 gives
    // 1250.5. After the row is gone and stored again, Payed must still be 1250.5, so the payment
    // is not added a second time.
    if (kind == "contract") {
        // A payment saved once before the row went.
        child<QLineEdit>(editor, "edtNewPaying")->setText("250.5");
        QVERIFY(dynamic_cast<TRecordWindow *>(editor)->saveRecord());
        QCOMPARE(count("SELECT COUNT(*) FROM Contract WHERE Payed=1250.5"), 1);
        editor->setModified();
    }
    // Deleted through the application's own connection, after the editor has loaded the row.
    QVERIFY(DeleteRowsByID(table, {1}));

    // Retrying could never update the row: the editor says why and holds a new record.
    auto *window = dynamic_cast<TRecordWindow *>(editor);
    // The save finds no row to update. It shows one box and leaves the editor on a new record that
    // still has the typed changes. Both step buttons are disabled because a new record has no
    // place in a list.
    QVERIFY(!window->saveRecord());
    QCOMPARE(messages(), QStringList{"要保存的记录已经不存在。"});
    QCOMPARE(editor->windowTitle(), newCaption);
    QCOMPARE(editor->currentID(), -1);
    QVERIFY(editor->isModified());
    QVERIFY(!next->isEnabled());
    QVERIFY(!child<QToolButton>(editor, "SpeedButton1")->isEnabled());

    // The next save inserts it under a new ID.
    QVERIFY(window->saveRecord());
    QCOMPARE(messages().size(), 1);
    QVERIFY(editor->currentID() > 1);
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE ID=1").arg(table)), 0);
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE %2='改过的' AND ID=%3 AND %4")
                       .arg(table, nameColumn)
                       .arg(editor->currentID())
                       .arg(kept)),
             1);
    QVERIFY(!editor->isModified());
}

namespace {

// Record 1 of each editor with its own texts.
struct EditorRow
{
    // Matched against the kind argument of open and openList.
    const char *kind;
    const char *table;
    // Object name of the name or subject line edit. Dropping its "edt" prefix gives the column
    // name, as the tests do with mid(3).
    const char *nameField;
    const char *name; // the stored name or subject
    // The box shown when a reload finds the row missing.
    const char *gone;
    const char *newCaption;
    // Window title while the editor is on a stored record.
    const char *storedCaption;
    // Beginning of the question that closing with unsaved changes asks, quoting the stored name.
    const char *closeQuestion;
    // Prefix of the read-failure box. The busy-database text follows it directly.
    const char *readError;
    const char *saveError; // with the name 改过的
};

// One entry per editor kind, in the same order in every data function that walks it.
const EditorRow editorRows[] = {
    {"customer", "Customer", "edtName", "甲公司", "该客户的数据已经不存在，可能已经被删除......",
     "新建  客户", "客户  属性", "客户 “ 甲公司 ” 的部分数据已经被修改！",
     "读取客户的数据时发生错误：", "保存客户 “ 改过的 ” 的数据时发生错误，请重试......"},
    {"contact", "CorrMan", "edtName", "张三", "该联系人的数据已经不存在，可能已经被删除......",
     "新建  联系人", "联系人  属性", "联系人 “ 张三 ” 的部分数据已经被修改！",
     "读取联系人的数据时发生错误：", "保存联系人 “ 改过的 ” 的数据时发生错误，请重试......"},
    {"project", "Project", "edtSubject", "网络改造", "该项目的数据已经不存在，可能已经被删除......",
     "新建  项目", "项目  属性", "项目 “ 网络改造 ” 的部分数据已经被修改！",
     "读取项目的数据时发生错误：", "保存项目 “ 改过的 ” 的数据时发生错误，请重试......"},
    {"contract", "Contract", "edtSubject", "一期合同",
     "该合同的数据已经不存在，可能已经被删除......", "新建  合同", "合同  属性",
     "合同 “ 一期合同 ” 的部分数据已经被修改！", "读取合同的数据时发生错误：",
     "保存合同 “ 改过的 ” 的数据时发生错误，请重试......"},
};

// What makes record 1 of each kind worth keeping, a second record for previous and
// next, and what the row stored again from the editor holds.
struct KeptValues
{
    // SQL run before the editor opens. It gives record 1 values beyond its name, and makes sure a
    // record 2 exists for previous and next. Customer 2 already comes from init, so the customer
    // list adds none.
    QStringList setUp;
    // Condition the row stored again must meet, proving each of those values survived the round
    // trip through the editor.
    QString kept;
};

// Any kind other than the first three falls through to the contract values.
KeptValues keptValues(const QString &kind)
{
    if (kind == "customer")
        return {{"INSERT INTO Area(ID, Name) VALUES(2, '华北')",
                 "UPDATE Customer SET Telephone='010-1', Area=2 WHERE ID=1"},
                "Name='甲公司' AND Telephone='010-1' AND Area=2 AND Status='有效'"};
    if (kind == "contact")
        return {{"UPDATE CorrMan SET Email='zs@jia.cn', Sex=1 WHERE ID=1",
                 "INSERT INTO CorrMan(ID, Name, Customer, Status) VALUES(2, '李四', 2, '有效')"},
                "Name='张三' AND Customer=1 AND Email='zs@jia.cn' AND Sex=1"};
    if (kind == "project")
        return {{"UPDATE Project SET Process=2, Probability=3, Premoney=50 WHERE ID=1",
                 "INSERT INTO Project(ID, Subject, Type, Process, Probability, Premoney, Status, "
                 "Customer, CorrMan) VALUES(2, '布线', 1, 1, 1, 0, '有效', 2, 1)"},
                "Subject='网络改造' AND Process=2 AND Probability=3 AND Premoney=50 AND "
                "Customer=1 AND CorrMan=1"};
    // The paid amount it showed, with its type and payment method.
    return {{"INSERT INTO ContractType(ID, Name) VALUES(2, '供货')",
             "INSERT INTO PayMethod(ID, Name) VALUES(2, '转账')",
             "UPDATE Contract SET Code='HT-002', Type=2, PayMethod=2, Payed=345 WHERE ID=1",
             "INSERT INTO Contract(ID, Subject, Customer, TotalMoney, Payed) "
             "VALUES(2, '二期合同', 2, 10, 0)"},
            "Subject='一期合同' AND Code='HT-002' AND TotalMoney=100 AND Payed=345 AND Type=2 "
            "AND PayMethod=2 AND Customer=1 AND Project=1"};
}

} // namespace

void TestRecordEditor::reloadFindsRecordDeletedElsewhere_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("gone");
    QTest::addColumn<QString>("newCaption");
    QTest::addColumn<QString>("closeQuestion");
    QTest::addColumn<bool>("onReturn"); // found by the reload on activation, else by 刷新
    // Each editor is run twice: once found gone by the reload on reactivation, and once by 刷新.
    for (const bool onReturn : {false, true}) {
        for (const EditorRow &row : editorRows) {
            QTest::addRow("%s, %s", row.kind, onReturn ? "on return" : "刷新")
                << row.kind << row.table << row.nameField << row.name << row.gone << row.newCaption
                << row.closeQuestion << onReturn;
        }
    }
}

// The reload finds the row gone: the editor says so once and keeps what it showed as a
// new record with unsaved changes, which closing stores again under a new ID.
void TestRecordEditor::reloadFindsRecordDeletedElsewhere()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, nameField);
    QFETCH(QString, name);
    QFETCH(QString, gone);
    QFETCH(QString, newCaption);
    QFETCH(QString, closeQuestion);
    QFETCH(bool, onReturn);
    const KeptValues values = keptValues(kind);
    for (const QString &sql : values.setUp)
        VERIFY_EXEC(sql);
    // The list and the editor open as subwindows of this MDI area, which the activeSubWindow
    // checks rely on.
    QMainWindow main;
    auto *area = new QMdiArea;
    main.setCentralWidget(area);
    main.show();
    openList(kind);
    // The list just opened is the active subwindow, and the comeBack lambda switches back to it.
    QMdiSubWindow *list = area->activeSubWindow();
    QVERIFY(list);
    QPointer<TRecordEditor> editor = open(kind, 1);
    QVERIFY(editor);
    // The editor's direct parent is its MDI subwindow. That subwindow is what comeBack activates
    // and what the final close closes.
    auto *sub = qobject_cast<QMdiSubWindow *>(editor->parentWidget());
    QCOMPARE(area->activeSubWindow(), sub);
    // Activating the list and then the editor makes the editor active again, which triggers the
    // reload on return.
    const auto comeBack = [&] {
        area->setActiveSubWindow(list);
        area->setActiveSubWindow(sub);
    };
    auto *previous = child<QToolButton>(editor, "SpeedButton1");
    auto *next = child<QToolButton>(editor, "SpeedButton2");
    // The list holds two records of the kind, so at least one step button starts enabled.
    QVERIFY(previous->isEnabled() || next->isEnabled());
    auto *nameEdit = child<QLineEdit>(editor, qPrintable(nameField));
    QCOMPARE(nameEdit->text(), name);
    QVERIFY(messages().isEmpty());

    // Deleted through a separate connection, so the editor has no part in the deletion.
    deleteElsewhere(table, 1);
    if (onReturn)
        comeBack();
    else
        dynamic_cast<TRecordWindow *>(editor.data())->refreshRecord();
    QCOMPARE(messages(), QStringList{gone});
    QCOMPARE(editor->currentID(), -1);
    QCOMPARE(editor->windowTitle(), newCaption);
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());
    QCOMPARE(nameEdit->text(), name);
    QVERIFY(editor->isModified());

    // Coming back asks nothing and keeps them.
    comeBack();
    QCOMPARE(messages().size(), 1);
    QCOMPARE(nameEdit->text(), name);
    QVERIFY(editor->isModified());

    // Closing asks; 是 stores them as a new row.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    // Closing asks the close question and stores the changes on 是. The close succeeds because the
    // insert works.
    QVERIFY(sub->close());
    QCOMPARE(messages().size(), 2);
    QVERIFY2(messages().last().startsWith(closeQuestion), qPrintable(messages().last()));
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE ID=1").arg(table)), 0);
    // The stored row needs an ID above 2, because IDs 1 and 2 were already used. It must also meet
    // kept, so every value shown is stored again.
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE ID>2 AND %2").arg(table, values.kept)),
             1);
}

void TestRecordEditor::recordUnreadableWhileDatabaseBusy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("storedCaption");
    QTest::addColumn<bool>("saving");      // the main window's 保存, else 刷新
    QTest::addColumn<QString>("firstBox"); // its beginning
    // The 刷新 box must start with the read-error prefix followed directly by this text. The 保存 box
    // must start with the save error.
    const QString busy = "数据库正被其他用户或程序使用，请稍后重试。";
    for (const EditorRow &row : editorRows) {
        QTest::addRow("%s, 刷新", row.kind) << row.kind << row.table << row.nameField
                                            << row.storedCaption << false << row.readError + busy;
        QTest::addRow("%s, 保存", row.kind)
            << row.kind << row.table << row.nameField << row.storedCaption << true << row.saveError;
    }
}

// A record that cannot be read while another program holds the file is no record
// deleted elsewhere: the editor shows the error and stays on the stored record, so
// that its next save updates it.
void TestRecordEditor::recordUnreadableWhileDatabaseBusy()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, nameField);
    QFETCH(QString, storedCaption);
    QFETCH(bool, saving);
    QFETCH(QString, firstBox);
    // A shared file keeps the rollback journal, where a writer's lock keeps readers out.
    VERIFY_EXEC("PRAGMA journal_mode=DELETE");
    TRecordEditor *editor = open(kind, 1);
    QVERIFY(editor);
    auto *window = dynamic_cast<TRecordWindow *>(editor);
    auto *nameEdit = child<QLineEdit>(editor, qPrintable(nameField));
    if (saving) {
        nameEdit->setText("改过的");
        editor->setModified();
    }
    const QString shown = nameEdit->text();
    // Lowers the wait for a locked file to 100 ms, so the blocked read or save fails quickly. The
    // guard restores 8000 and removes the "other" connection even when a QVERIFY returns early.
    SqlConnection::setBusyTimeout(100);
    const auto restore = qScopeGuard([] {
        SqlConnection::setBusyTimeout(8000);
        QSqlDatabase::removeDatabase("other");
    });
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other");
        other.setDatabaseName(m_fixture.installation().databasePath());
        QVERIFY(other.open());
        QSqlQuery write(other);
        // The exclusive lock keeps this editor out, both for reading and for writing, for the rest
        // of the block.
        QVERIFY(write.exec("BEGIN EXCLUSIVE"));
        if (saving)
            QVERIFY(!window->saveRecord());
        else
            window->refreshRecord();
        // Rolled back inside the block, so the lock is gone before the handles go out of scope and
        // the guard removes the connection.
        QVERIFY(write.exec("ROLLBACK"));
    }
    QCOMPARE(messages().size(), 1);
    QVERIFY2(messages().first().startsWith(firstBox), qPrintable(messages().first()));
    // The busy database is not mistaken for a deleted row: the editor stays on ID 1 with its
    // stored caption and text. It is modified only when it was modified before.
    QCOMPARE(editor->currentID(), 1);
    QCOMPARE(editor->windowTitle(), storedCaption);
    QCOMPARE(nameEdit->text(), shown);
    QCOMPARE(editor->isModified(), saving);

    // Once the file is free the save updates the stored row.
    nameEdit->setText("改过的");
    editor->setModified();
    QVERIFY(window->saveRecord());
    QCOMPARE(editor->currentID(), 1);
    QCOMPARE(messages().size(), 1);
    // mid(3) strips "edt", so "edtName" checks column Name and "edtSubject" checks column Subject.
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE ID=1 AND %2='改过的'")
                       .arg(table, nameField.mid(3))),
             1);
}

void TestRecordEditor::stepOntoRecordDeletedElsewhere_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("gone");
    QTest::addColumn<QString>("newCaption");
    for (const EditorRow &row : editorRows) {
        QTest::newRow(row.kind) << row.kind << row.table << row.nameField << row.gone
                                << row.newCaption;
    }
}

// Previous or next onto a row the list still shows but another user has deleted: the
// editor says so and opens a blank new record, which a save inserts.
void TestRecordEditor::stepOntoRecordDeletedElsewhere()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, nameField);
    QFETCH(QString, gone);
    QFETCH(QString, newCaption);
    // Record 2 exists for each kind, so exactly one of previous and next is enabled, which is
    // checked next.
    for (const QString &sql : keptValues(kind).setUp)
        VERIFY_EXEC(sql);
    QMainWindow main;
    main.setCentralWidget(new QMdiArea);
    main.show();
    openList(kind);
    TRecordEditor *editor = open(kind, 1);
    QVERIFY(editor);
    auto *previous = child<QToolButton>(editor, "SpeedButton1");
    auto *next = child<QToolButton>(editor, "SpeedButton2");
    QVERIFY(previous->isEnabled() != next->isEnabled());
    // Deletes record 2, the one the enabled step button would move to.
    deleteElsewhere(table, 2);
    (previous->isEnabled() ? previous : next)->click();
    QCOMPARE(messages(), QStringList{gone});
    QCOMPARE(editor->currentID(), -1);
    QCOMPARE(editor->windowTitle(), newCaption);
    QVERIFY(!previous->isEnabled());
    QVERIFY(!next->isEnabled());
    auto *nameEdit = child<QLineEdit>(editor, qPrintable(nameField));
    // Unlike a reload on the same record, stepping onto a gone row shows empty fields and leaves
    // nothing modified.
    QCOMPARE(nameEdit->text(), QString());
    QVERIFY(!editor->isModified());

    nameEdit->setText("新的");
    editor->setModified();
    // Project and contract saves refuse a record without a customer, so one is set before saving.
    if (kind == "project")
        frmProjectProperty->SetProjectCustomer(1);
    else if (kind == "contract")
        frmContractProperty->SetContractCustomer(1);
    QVERIFY(dynamic_cast<TRecordWindow *>(editor)->saveRecord());
    QCOMPARE(messages().size(), 1);
    // Record 1 plus the new one: record 2 stays deleted.
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1").arg(table)), 2);
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE %2='新的' AND ID=%3")
                       .arg(table, nameField.mid(3))
                       .arg(editor->currentID())),
             1);
}

void TestRecordEditor::turnedNewListsNothingOfTheGoneRecord_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<bool>("bySave"); // else by 刷新
    QTest::addColumn<QString>("said");
    // The save path expects the store-failure box, and the 刷新 path expects the kind's gone box.
    for (const bool bySave : {true, false}) {
        for (const EditorRow &row : editorRows) {
            QTest::addRow("%s, %s", row.kind, bySave ? "save" : "刷新")
                << row.kind << row.table << row.nameField << bySave
                << (bySave ? QString("要保存的记录已经不存在。") : QString(row.gone));
        }
    }
}

namespace {

// Whether each tool button of the tab pages is enabled, by its name.
QMap<QString, bool> pageButtons(QWidget *editor)
{
    // Keyed by object name. Only buttons named "tbn…" on the pclRelated tabs count, so other tool
    // buttons are ignored.
    QMap<QString, bool> states;
    for (const QToolButton *button :
         child<QTabWidget>(editor, "pclRelated")->findChildren<QToolButton *>()) {
        if (button->objectName().startsWith("tbn"))
            states.insert(button->objectName(), button->isEnabled());
    }
    return states;
}

// The buttons that act on the selected rows: none is enabled without a selection.
bool actsOnRows(const QString &button)
{
    // Decided by name alone: any button whose name contains Delete, Edit, Finish or Payment.
    return button.contains("Delete") || button.contains("Edit") || button.contains("Finish") ||
           button.contains("Payment");
}

} // namespace

// A record deleted elsewhere that the editor keeps as a new one lists nothing of the
// gone record: no activity, contact, project, contract, participant or product line
// of it, and the pages' buttons are those of a new record.
void TestRecordEditor::turnedNewListsNothingOfTheGoneRecord()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, nameField);
    QFETCH(bool, bySave);
    QFETCH(QString, said);
    // Every related row points at record 1 of each kind: an activity, participants, a rival, a
    // project product and a contract product. Each editor therefore lists at least two rows across
    // its lists.
    VERIFY_EXEC("INSERT INTO Action_1(ID, Subject, Customer, CorrMan, Project, Contract, DoDate, "
                "Finished, RedoMode) VALUES(1, '回访', 1, 1, 1, 1, '2024-05-06 00:00:00', 0, 0)");
    VERIFY_EXEC("INSERT INTO Product(ProductID, ProductName) VALUES(7, '交换机')");
    VERIFY_EXEC("INSERT INTO ProjectCustomer(Project, Customer) VALUES(1, 2)");
    VERIFY_EXEC("INSERT INTO ProjectCorrMan(Project, CorrMan) VALUES(1, 1)");
    VERIFY_EXEC("INSERT INTO ProjectRival(Project, Customer) VALUES(1, 2)");
    VERIFY_EXEC("INSERT INTO ProjectProduct(Project, Product) VALUES(1, 7)");
    VERIFY_EXEC(
        "INSERT INTO ContractProduct(Contract, Product, ProductName) VALUES(1, 7, '交换机')");
    TRecordEditor *editor = open(kind, 1);
    QVERIFY(editor);
    // The lists are collected before the record goes, so the same widgets can be checked
    // afterwards.
    const QList<TListView *> lists = editor->findChildren<TListView *>();
    int listed = 0;
    for (TListView *list : lists) {
        listed += list->itemCount();
        // Selecting the first row of each non-empty list enables the buttons that act on rows. The
        // next check relies on that for a delete button.
        if (list->itemCount() > 0)
            list->setItemSelected(0, true);
    }
    QVERIFY(listed >= 2);
    const QMap<QString, bool> before = pageButtons(editor);
    QVERIFY(before.value(kind == "contract" ? "tbnDeleteProduct" : "tbnActionPlanDelete"));
    auto *nameEdit = child<QLineEdit>(editor, qPrintable(nameField));
    // On the save path the typed name is expected to remain. On the 刷新 path it is the name that
    // was already shown.
    const QString name = bySave ? QString("改过的") : nameEdit->text();

    auto *window = dynamic_cast<TRecordWindow *>(editor);
    if (bySave) {
        nameEdit->setText(name);
        editor->setModified();
        QVERIFY(DeleteRowsByID(table, {1}));
        QVERIFY(!window->saveRecord());
    } else {
        deleteElsewhere(table, 1);
        window->refreshRecord();
    }
    QCOMPARE(messages(), QStringList{said});
    QCOMPARE(editor->currentID(), -1);
    QCOMPARE(nameEdit->text(), name);
    for (const TListView *list : lists)
        QVERIFY2(list->itemCount() == 0, qPrintable(list->objectName()));
    // New and 增加 stay as they were: they act for the new record.
    const QMap<QString, bool> after = pageButtons(editor);
    for (auto button = after.cbegin(); button != after.cend(); ++button) {
        // Buttons that act on rows must be disabled now that nothing is listed. All other buttons
        // keep the state they had before.
        const bool expected = actsOnRows(button.key()) ? false : before.value(button.key());
        QVERIFY2(button.value() == expected, qPrintable(button.key()));
    }
}

void TestRecordEditor::lookupNotListed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    // Row 4 is deleted from the lookup table, so the record's stored value 4 has no entry in the
    // combo.
    QTest::addColumn<QString>("lookupTable"); // its row 4 deleted
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("stored"); // the record's columns, one of them 4
    QTest::addColumn<bool>("picked");    // the user picks the first entry (ID 1)
    QTest::addColumn<QString>("saved");  // a condition the saved row meets
    // Saved unchanged, the record keeps the ID its lookup table lacks.
    QTest::newRow("customer type") << "customer"
                                   << "Customer"
                                   << "CustomerType"
                                   << "cbxType"
                                   << "Type=4" << false << "Type=4";
    QTest::newRow("contact title") << "contact"
                                   << "CorrMan"
                                   << "Title"
                                   << "cbxTitle"
                                   << "Title=4" << false << "Title=4";
    QTest::newRow("project type") << "project"
                                  << "Project"
                                  << "ProjectType"
                                  << "cbxType"
                                  << "Type=4" << false << "Type=4";
    QTest::newRow("project probability") << "project"
                                         << "Project"
                                         << "Probability"
                                         << "cbxProbability"
                                         << "Probability=4" << false << "Probability=4";
    // A won project keeps its result text with its state.
    QTest::newRow("project state")
        << "project"
        << "Project"
        << "ProjectProcess"
        << "cbxProcess"
        << "Process=4, FinishedResult='签了'" << false << "Process=4 AND FinishedResult='签了'";
    QTest::newRow("contract type") << "contract"
                                   << "Contract"
                                   << "ContractType"
                                   << "cbxType"
                                   << "Type=4" << false << "Type=4";
    QTest::newRow("contract payment method") << "contract"
                                             << "Contract"
                                             << "PayMethod"
                                             << "cbxPayMethod"
                                             << "PayMethod=4" << false << "PayMethod=4";
    // An entry the user picks replaces it.
    QTest::newRow("customer type picked") << "customer"
                                          << "Customer"
                                          << "CustomerType"
                                          << "cbxType"
                                          << "Type=4" << true << "Type=1";
    QTest::newRow("project state picked")
        << "project"
        << "Project"
        << "ProjectProcess"
        << "cbxProcess"
        << "Process=4, FinishedResult='签了'" << true << "Process=1";
    QTest::newRow("contract payment method picked") << "contract"
                                                    << "Contract"
                                                    << "PayMethod"
                                                    << "cbxPayMethod"
                                                    << "PayMethod=4" << true << "PayMethod=1";
}

// The record still holds 4 while the combo lists no 4, so the combo opens with no current item.
void TestRecordEditor::lookupNotListed()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, lookupTable);
    QFETCH(QString, combo);
    QFETCH(QString, stored);
    QFETCH(bool, picked);
    QFETCH(QString, saved);
    VERIFY_EXEC(QString("DELETE FROM %1 WHERE ID=4").arg(lookupTable));
    VERIFY_EXEC(QString("UPDATE %1 SET %2 WHERE ID=1").arg(table, stored));
    TRecordEditor *editor = open(kind, 1);
    QVERIFY(editor);
    auto *box = child<QComboBox>(editor, qPrintable(combo));
    QCOMPARE(box->currentIndex(), -1);
    if (picked) {
        // With no current item, Down selects the first entry, ID 1.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentIndex(), 0);
    }
    editor->setModified();
    // Saving unchanged keeps 4. A picked entry replaces it with 1, and for the project state the
    // result text stays along with the state.
    QVERIFY(dynamic_cast<TRecordWindow *>(editor)->saveRecord());
    QCOMPARE(count(QString("SELECT COUNT(*) FROM %1 WHERE ID=1 AND %2").arg(table, saved)), 1);
}

void TestRecordEditor::failedLookupFillShowsReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("lookupTable"); // renamed away before the editor opens
    QTest::addColumn<QString>("combo");
    QTest::newRow("customer trade") << "customer"
                                    << "Trade"
                                    << "cbxTrade";
    QTest::newRow("contact department") << "contact"
                                        << "Department"
                                        << "cbxDepartment";
    QTest::newRow("contact rank") << "contact"
                                  << "Rank"
                                  << "cbxRank";
    QTest::newRow("project state") << "project"
                                   << "ProjectProcess"
                                   << "cbxProcess";
    QTest::newRow("project probability") << "project"
                                         << "Probability"
                                         << "cbxProbability";
    QTest::newRow("contract payment method") << "contract"
                                             << "PayMethod"
                                             << "cbxPayMethod";
    QTest::newRow("activity method") << "activity"
                                     << "ActionMethod"
                                     << "cbxMethod";
    QTest::newRow("activity importance") << "activity"
                                         << "ActionImportance"
                                         << "cbxImportance";
}

// A lookup that cannot be read is said, with the reason, and its combo keeps "-- 新建 --".
void TestRecordEditor::failedLookupFillShowsReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, lookupTable);
    QFETCH(QString, combo);
    // After the rename, queries on the original table name fail, so the combo's fill fails with
    // the database's reason.
    VERIFY_EXEC(QString("ALTER TABLE %1 RENAME TO Gone%1").arg(lookupTable));
    QWidget *editor = nullptr;
    if (kind == "activity") {
        // The activity editor is not a TRecordEditor, so it is loaded directly instead of through
        // open.
        QVERIFY(ActionPropertyWindow()->LoadAction(-1));
        editor = frmActionProperty;
    } else {
        editor = open(kind, -1);
    }
    QVERIFY(editor);
    // The first box, as the activity editor reads its method again after the fill.
    const QList<MessageBox::Shown> boxes = MessageBox::shown();
    QVERIFY(!boxes.isEmpty());
    // Besides the fixed prefix, the box names the table, so the reason from the database is
    // included.
    QVERIFY2(boxes[0].text.startsWith("读取下拉列表的选项时发生错误，列表不完整：") &&
                 boxes[0].text.contains(lookupTable),
             qPrintable(boxes[0].text));
    auto *box = child<QComboBox>(editor, qPrintable(combo));
    // The list holds only its "-- 新建 --" entry.
    QCOMPARE(box->count(), 1);
    QCOMPARE(box->itemText(0), QString("-- 新建 --"));
}

// For a new record it also fills the minimum the checks demand: a customer and subject for an
// activity, a name for a customer or contact, and a subject plus customer 1 for a project or
// contract. It is null when the load refuses.
QWidget *TestRecordEditor::load(const QString &kind, int id)
{
    if (kind == "activity") {
        TfrmActionProperty *editor = ActionPropertyWindow();
        if (!editor->LoadAction(id))
            return nullptr;
        if (id < 0) {
            editor->SetActionCustomer(1);
            child<QLineEdit>(editor, "edtSubject")->setText("回访");
        }
        return editor;
    }
    TRecordEditor *editor = open(kind, id);
    if (editor && id < 0) {
        const char *name = kind == "customer" || kind == "contact" ? "edtName" : "edtSubject";
        child<QLineEdit>(editor, name)->setText("新记录");
        if (kind == "project")
            frmProjectProperty->SetProjectCustomer(1);
        else if (kind == "contract")
            frmContractProperty->SetContractCustomer(1);
    }
    return editor;
}

int TestRecordEditor::save(const QString &kind)
{
    // Cleared before the save, so the messages() call after it holds only the boxes this save
    // showed.
    MessageBox::clearShown();
    if (kind == "activity") {
        frmActionProperty->SaveActionData();
        return frmActionProperty->editedID();
    }
    const QHash<QString, TRecordEditor *> editors{{"customer", frmCustomerProperty},
                                                  {"contact", frmRelatedManProperty},
                                                  {"project", frmProjectProperty},
                                                  {"contract", frmContractProperty}};
    TRecordEditor *editor = editors.value(kind);
    // An unknown kind returns 0, an ID no test expects.
    if (!editor)
        return 0;
    // Marked modified first, as every record save in these tests does. The returned ID is the one
    // the editor holds after the save.
    editor->setModified();
    dynamic_cast<TRecordWindow *>(editor)->saveRecord();
    return editor->currentID();
}

void TestRecordEditor::failedLookupFillSavesNoNewEntry_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("lookupTable"); // renamed away before the loads
    QTest::addColumn<QString>("combo");
    // The lookup column values stored in record 1 before its lookup table is renamed away.
    QTest::addColumn<QString>("stored");  // record 1's columns
    QTest::addColumn<QString>("kept");    // a condition record 1 meets after its save
    QTest::addColumn<QString>("fresh");   // one the new record meets, none when refused
    QTest::addColumn<QString>("refusal"); // what the new record's save shows instead
    QTest::newRow("customer trade") << "customer"
                                    << "Customer"
                                    << "Trade"
                                    << "cbxTrade"
                                    << "Trade=3"
                                    << "Trade=3"
                                    << "Trade=1"
                                    << "";
    // The cities listed are those of the province kept.
    QTest::newRow("customer province") << "customer"
                                       << "Customer"
                                       << "Province"
                                       << "cbxProvince"
                                       << "Province=2, City=5"
                                       << "Province=2 AND City=5"
                                       << "Province=1 AND City=1"
                                       << "";
    QTest::newRow("customer city") << "customer"
                                   << "Customer"
                                   << "City"
                                   << "cbxCity"
                                   << "Province=2, City=5"
                                   << "Province=2 AND City=5"
                                   << "City=1"
                                   << "";
    QTest::newRow("contact department") << "contact"
                                        << "CorrMan"
                                        << "Department"
                                        << "cbxDepartment"
                                        << "Department=3"
                                        << "Department=3"
                                        << "Department=1"
                                        << "";
    // The type's check refuses "-- 新建 --" left chosen.
    QTest::newRow("project type") << "project"
                                  << "Project"
                                  << "ProjectType"
                                  << "cbxType"
                                  << "Type=3"
                                  << "Type=3"
                                  << ""
                                  << "必须为项目指定“类型”，请重试...";
    QTest::newRow("project state") << "project"
                                   << "Project"
                                   << "ProjectProcess"
                                   << "cbxProcess"
                                   << "Process=4, FinishedResult='签了'"
                                   << "Process=4 AND FinishedResult='签了'"
                                   << "Process=1"
                                   << "";
    QTest::newRow("contract payment method") << "contract"
                                             << "Contract"
                                             << "PayMethod"
                                             << "cbxPayMethod"
                                             << "PayMethod=3"
                                             << "PayMethod=3"
                                             << "PayMethod=1"
                                             << "";
    QTest::newRow("activity importance") << "activity"
                                         << "Action_1"
                                         << "ActionImportance"
                                         << "cbxImportance"
                                         << "Importance=3"
                                         << "Importance=3"
                                         << ""
                                         << "必须为活动指定“优先级”，请重试...";
    QTest::newRow("activity method") << "activity"
                                     << "Action_1"
                                     << "ActionMethod"
                                     << "cbxMethod"
                                     << "Method=5"
                                     << "Method=5"
                                     << ""
                                     << "必须为活动指定“活动方式”，请重试...";
}

// A lookup whose list could not be read never saves "-- 新建 --": the stored record
// keeps its ID, and the new record loaded next into the same editor, "-- 新建 --"
// chosen and no name given, saves the empty row 1, nothing of the record before
// carried over, or is refused (a new activity, a project's type).
void TestRecordEditor::failedLookupFillSavesNoNewEntry()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, lookupTable);
    QFETCH(QString, combo);
    QFETCH(QString, stored);
    QFETCH(QString, kept);
    QFETCH(QString, fresh);
    QFETCH(QString, refusal);
    // Province 2 contains city 5, so record 1 can keep Province 2 and City 5 while the province
    // list is unreadable.
    VERIFY_EXEC("INSERT INTO Province(ID, Name) VALUES(2, '浙江')");
    VERIFY_EXEC("INSERT INTO City(ID, Name) VALUES(5, '杭州')");
    VERIFY_EXEC("INSERT INTO ProvinceCity(Parent, Child) VALUES(2, 5)");
    // Activity 1 starts with Method and Importance 1, and the activity rows then overwrite one of
    // them with stored.
    VERIFY_EXEC("INSERT INTO Action_1(ID, Subject, Customer, Method, Importance, DoDate, DoTime, "
                "RedoMode) VALUES(1, '拜访', 1, 1, 1, '2005-03-20', '1899-12-30', 0)");
    // The values are stored before the rename, while the lookup table still exists.
    VERIFY_EXEC(QString("UPDATE %1 SET %2 WHERE ID=1").arg(table, stored));
    VERIFY_EXEC(QString("ALTER TABLE %1 RENAME TO Gone%1").arg(lookupTable));
    const QString meets = QString("SELECT COUNT(*) FROM %1 WHERE ID=%2 AND %3");

    QWidget *editor = load(kind, 1);
    QVERIFY(editor);
    auto *box = child<QComboBox>(editor, qPrintable(combo));
    // The list could not be read, so the stored value has no entry and nothing is selected.
    QCOMPARE(box->currentIndex(), -1);
    // The stored record saves under ID 1 without a box and keeps its lookup value. The failed fill
    // never replaces it.
    QCOMPARE(save(kind), 1);
    QCOMPARE(messages(), QStringList());
    QCOMPARE(count(meets.arg(table).arg(1).arg(kept)), 1);

    // Rows are counted before the new record, so a refused save can be shown to insert nothing.
    const int rows = count(QString("SELECT COUNT(*) FROM %1").arg(table));
    // The same editor is reused, so box still points at this combo.
    QVERIFY(load(kind, -1));
    // Only the activity editor shows "-- 新建 --", which it refuses.
    QCOMPARE(box->currentText() == "-- 新建 --", kind == "activity");
    // Selects the last entry. Any dialog that choosing it opens is rejected, and activated is
    // emitted as a user's pick would be.
    box->setCurrentIndex(box->count() - 1);
    whenModal<QDialog>([](QDialog *dialog) { dialog->reject(); });
    emit box->activated(box->currentIndex());
    const int savedID = save(kind);
    // A refused save shows exactly the refusal and leaves the row count as it was.
    if (!refusal.isEmpty()) {
        QCOMPARE(messages(), QStringList{refusal});
        QCOMPARE(count(QString("SELECT COUNT(*) FROM %1").arg(table)), rows);
        return;
    }
    QCOMPARE(messages(), QStringList());
    // The accepted save inserts under an ID above 1 that meets fresh, so nothing of record 1
    // carries over.
    QVERIFY(savedID > 1);
    QCOMPARE(count(meets.arg(table).arg(savedID).arg(fresh)), 1);
}

namespace {

// Another program's write transaction on the database file, while it lives; the
// editors wait a tenth of a second for it instead of several seconds.
class HeldDatabase
{
public:
    // The busy wait is lowered before the lock is taken, so every editor blocked by it gives up
    // after 100 ms. BEGIN IMMEDIATE takes SQLite's write lock: other connections can still read,
    // but no other connection can write. Loads therefore still work and only the stores fail.
    explicit HeldDatabase(const QString &path)
    {
        SqlConnection::setBusyTimeout(100);
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), Name);
        other.setDatabaseName(path);
        // True only when both the open and the BEGIN succeed. Tests check it before relying on the
        // lock.
        m_held = other.open() && QSqlQuery(other).exec(QStringLiteral("BEGIN IMMEDIATE"));
    }
    // Rolls back and closes before removeDatabase, so the connection is no longer in use when it
    // is dropped. The 8000 ms wait used by the other tests is then restored.
    ~HeldDatabase()
    {
        QSqlQuery(QSqlDatabase::database(Name)).exec(QStringLiteral("ROLLBACK"));
        QSqlDatabase::database(Name).close();
        QSqlDatabase::removeDatabase(Name);
        SqlConnection::setBusyTimeout(8000);
    }
    bool isHeld() const { return m_held; }

private:
    // The same connection name deleteElsewhere uses, so a HeldDatabase must not be alive while
    // that runs.
    static inline const QString Name = QStringLiteral("other");
    bool m_held = false;
};

} // namespace

void TestRecordEditor::busyDatabaseNamedAfterSaveError_data()
{
    QTest::addColumn<QString>("kind");
    // "load" and "close" go through the unsaved-changes question. "new" goes through the automatic
    // save a page's 新建 triggers.
    QTest::addColumn<QString>("step"); // save, load, close or new (a page's 新建)
    QTest::addColumn<QString>("error");
    QTest::newRow("customer, main window's 保存")
        << "customer"
        << "save"
        << "保存客户 “ 甲公司 ” 的数据时发生错误，请重试......";
    QTest::newRow("customer, load question") << "customer"
                                             << "load"
                                             << "保存客户“甲公司”的数据时发生错误，请重试......";
    QTest::newRow("contact, close question")
        << "contact"
        << "close"
        << "保存联系人 “ 张三 ” 的数据时发生错误，请重试......";
    QTest::newRow("contact, page 新建") << "contact"
                                        << "new"
                                        << "保存联系人 “ 张三 ” 的数据时发生错误，请重试......";
    QTest::newRow("project, page 新建")
        << "project"
        << "new"
        << "自动保存项目 “ 网络改造 ” 的数据时发生错误，请重试......";
    QTest::newRow("project, close question")
        << "project"
        << "close"
        << "保存项目 “ 网络改造 ” 的数据时发生错误，请重试......";
    QTest::newRow("contract, load question") << "contract"
                                             << "load"
                                             << "保存合同“一期合同”的数据时发生错误，请重试......";
    QTest::newRow("contract, main window's 保存")
        << "contract"
        << "save"
        << "保存合同 “ 一期合同 ” 的数据时发生错误，请重试......";
    QTest::newRow("new product, 保存并关闭") << "product"
                                             << "new"
                                             << "无法为新产品分配编号，产品没有保存，请重试......";
    QTest::newRow("product, 保存并关闭") << "product"
                                         << "save"
                                         << "保存产品时发生错误，请重试......";
    QTest::newRow("contract's product line, 确定")
        << "product line"
        << "save"
        << "保存合同的产品数据出现错误，这很可能是由于当前合同已经存在相同的产品或者产品其他数据"
           "不正确导致的，请检查后重试......";
    QTest::newRow("activity, 确定") << "activity"
                                    << "save"
                                    << "保存活动“例会”的数据时发生错误，请重试......";
}

// A save that waited for the file in vain says so after the step's own error.
void TestRecordEditor::busyDatabaseNamedAfterSaveError()
{
    QFETCH(QString, kind);
    QFETCH(QString, step);
    QFETCH(QString, error);
    // Set per kind below, and called only while the database is held.
    std::function<void()> save;
    // Owns the product dialog, which cleanup does not delete, so it goes with this test.
    std::unique_ptr<QWidget> productEditor;
    TRecordEditor *editor = nullptr;
    // Counted by the replacement opener. It must stay 0, because the failed automatic save stops
    // the page's 新建.
    int opened = 0; // activity editors a page's 新建 opened
    if (kind == "product") {
        // The product dialog reads through the global resource module, so one is created and
        // published. cleanup clears the global again.
        m_products = std::make_unique<TDataModuleResourceData>();
        m_products->DataModuleCreate();
        DataModuleResourceData = m_products.get();
        VERIFY_EXEC("INSERT INTO ProductType(ID, Name) VALUES(1, '文具')");
        VERIFY_EXEC("INSERT INTO Product(ProductID, ProductType, ProductName, ProductModel, "
                    "ProductPrice, ProductNumber) VALUES(3, 1, '钢笔', 'G1', 3.5, 10)");
        auto *dialog = new TfrmInfoProductProperty;
        productEditor.reset(dialog);
        // -1 makes a new product, which must first be given a number. 3 edits the product inserted
        // above.
        dialog->LoadProduct(step == "new" ? -1 : 3);
        child<QLineEdit>(dialog, "edtProductName")->setText("铅笔");
        child<QLineEdit>(dialog, "edtProductModel")->setText("Q2");
        save = [dialog] { child<QPushButton>(dialog, "btnSaveAndClose")->click(); };
    } else if (kind == "product line") {
        VERIFY_EXEC("INSERT INTO ContractProduct(Contract, Product, ProductName, Price) "
                    "VALUES(1, 5, '交换机', 10)");
        TfrmContractProduct *dialog = ContractProductWindow();
        dialog->setContract(1, {});
        dialog->LoadContractProduct(5);
        child<QLineEdit>(dialog, "edtRealPrice")->setText("12");
        save = [dialog] { child<QPushButton>(dialog, "BitBtn1")->click(); };
    } else if (kind == "activity") {
        TfrmActionProperty *dialog = ActionPropertyWindow();
        QVERIFY(dialog->LoadAction(-1));
        dialog->SetActionCustomer(1);
        child<QLineEdit>(dialog, "edtSubject")->setText("例会");
        save = [dialog] { dialog->SaveActionData(); };
    } else {
        if (step == "new")
            ActionEditorOpener::setNewActionOpener(
                [&opened](const TActionLinks &, QObject *, ActionEditorOpener::OnSaved) {
                    ++opened;
                });
        editor = open(kind, 1);
        QVERIFY(editor);
        editor->setModified();
        if (step == "save")
            save = [editor] { dynamic_cast<TRecordWindow *>(editor)->saveRecord(); };
        else if (step == "load")
            save = [this, kind] { QVERIFY(!open(kind, 1)); };
        else if (step == "close")
            save = [editor] { QVERIFY(!editor->close()); };
        else
            save = [editor, &opened] {
                child<QToolButton>(editor, "tbnActionPlanNew")->click();
                QCOMPARE(opened, 0);
            };
    }
    MessageBox::clearShown();
    // Answers 是 to the load and close questions, so those steps try to save.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    {
        // The lock lives only for the save. The destructor releases it before the checks, so
        // count() and later saves are not blocked.
        const HeldDatabase held(m_fixture.installation().databasePath());
        QVERIFY(held.isHeld());
        save();
    }
    QVERIFY(!messages().isEmpty());
    const QString shown = messages().last();
    // The busy text has to come after the step's own error, not in place of it.
    QVERIFY2(shown.startsWith(error) &&
                 shown.mid(error.size()).contains("数据库正被其他用户或程序使用，请稍后重试。"),
             qPrintable(shown));
    if (editor) {
        // Nothing lost: the editor keeps its record and its changes.
        QCOMPARE(editor->currentID(), 1);
        QVERIFY(editor->isModified());
    }
}

QTEST_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"

void TestRecordEditor::popUpDropsAnEarlierNotice_data()
{
    QTest::addColumn<QString>("kind");  // of the editor opened twice, on record 1
    QTest::addColumn<QString>("owner"); // the editor that opens it first, with its notice
    QTest::addColumn<QString>("list");  // the owner's list of such records
    QTest::newRow("contact, first from the customer's contact page") << "contact"
                                                                     << "customer"
                                                                     << "lvwCorrMan";
    QTest::newRow("customer, first from the project's participants") << "customer"
                                                                     << "project"
                                                                     << "lvwImportantCustomer";
}

// The pop-up opens the same editor window an owner has set its notice on: the
// owner, still open, hears of no save made after that.
void TestRecordEditor::popUpDropsAnEarlierNotice()
{
    QFETCH(QString, kind);
    QFETCH(QString, owner);
    QFETCH(QString, list);
    RegisterRelatedManPropertyCommands();
    // Makes customer 1 a participant of project 1, so the project's list of important customers
    // has one row for that case.
    QVERIFY(AddParticipant(TParticipantTab::ImportantCustomer, 1, 1));
    TRecordEditor *opener = open(owner, 1);
    QVERIFY(opener);
    auto *rows = child<TListView>(opener, qPrintable(list));
    QCOMPARE(rows->itemCount(), 1);
    rows->setItemSelected(0, true);
    // Double-clicking the row opens the editor of the kind on record 1, with the owner's notice
    // attached.
    emit rows->doubleClicked(rows->model()->index(0, 0));
    const auto editorOfKind = [&]() -> TRecordEditor * {
        return kind == "contact" ? static_cast<TRecordEditor *>(frmRelatedManProperty.get())
                                 : frmCustomerProperty.get();
    };
    // Guarded, so a deleted editor would show as null rather than dangling.
    QPointer<TRecordEditor> editor = editorOfKind();
    QVERIFY(editor && editor != opener);
    QCOMPARE(editor->currentID(), 1);
    // A save with the owner's notice: the owner lists the name again.
    const auto saveName = [&](const QString &name) {
        child<QLineEdit>(editor, "edtName")->setText(name);
        editor->setModified();
        return dynamic_cast<TRecordWindow *>(editor.data())->saveRecord();
    };
    QVERIFY(saveName("周一"));
    // The notice reaches the owner: its row now shows the new name.
    QCOMPARE(rows->itemText(0, 0), QString("周一"));

    // Opens the pop-up for record 1 of the same kind. Double-clicking its text opens that record's
    // editor.
    ShowRelatedDataPrompt(
        600, 100, kind == "contact" ? TRelatedDataKind::CorrMan : TRelatedDataKind::Customer, 1,
        true);
    QTest::mouseDClick(child<QPlainTextEdit>(frmRelatedDataPromptWindow, "mmoPrompt")->viewport(),
                       Qt::LeftButton);
    // The pop-up is deleted before the second save, so only the editor and the owner are left.
    delete frmRelatedDataPromptWindow;
    // The pop-up reused the same editor window instead of opening a second one.
    QCOMPARE(editorOfKind(), editor.data());
    QCOMPARE(editor->currentID(), 1);
    QVERIFY(saveName("周二"));
    // The owner still shows 周一: the pop-up's reopening dropped the owner's notice, so the second
    // save reached it no more.
    QCOMPARE(rows->itemText(0, 0), QString("周一"));
    QVERIFY(messages().isEmpty());
}
