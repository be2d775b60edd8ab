/*
 * Qt Test suite for the activity editor TfrmActionProperty, run against a test database. init
 * seeds customers, contacts, a project and an importance, and creates the editor. Each test loads
 * an activity (-1 for a new one), sets widgets found by object name, saves, and checks the stored
 * rows through value(). Modal dialogs, input boxes and record pickers are answered through
 * whenModal, answerInputBox and RecordPickers::setPicker, and MessageBox records the messages it
 * would show. cleanup deletes the window objects so that each test starts with fresh windows.
 */
#include "activities/ActionCommands.h"
#include "activities/ActionMethod.h"
#include "activities/ActionProperty.h"

#include "records/RelatedDataPromptWindow.h"

#include "common/InputBox.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/RecurrenceMask.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QtTest>

class TestActionEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveNewActivity();
    void leadTimeLoadAndSave_data();
    void leadTimeLoadAndSave();
    void kindPresets_data();
    void kindPresets();
    void validationOrder();
    void methodAbilities();
    void newMethod();
    void newMethodCancelled();
    void failedMethodSave();
    void newImportance();
    void recurrenceRecord_data();
    void recurrenceRecord();
    void finishedActivity();
    void occurrence_data();
    void occurrence();
    void failedSaveKeepsTheDialog();
    void countAboveTheCap();
    void relatedCombos();
    void cancelledPickerKeepsTheLink_data();
    void cancelledPickerKeepsTheLink();
    void cancelledPickerShowsTheEntryBefore_data();
    void cancelledPickerShowsTheEntryBefore();
    void escapeClosesThePopUpFirst();
    void followUp();
    void reminderSoundFailure();
    void unreadableActivityIsNotOpened();

private:
    QString value(const QString &sql);
    // Looks up a widget of the editor by its object name.
    template <typename T> T *child(const char *name) const { return ::child<T>(m_editor, name); }
    void choose(const char *comboName, int index);
    void chooseID(const char *comboName, int id);

    TestFixture m_fixture;
    TfrmActionProperty *m_editor = nullptr;
};

void TestActionEditor::init()
{
    // The fixture must open before any row is inserted or any window is made.
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    // A fixed now of 2005-03-16 10:00 makes default dates predictable: a new activity stores
    // DoDate "2005-03-16 10:00:00", and a follow-up lands on 2005-03-16.
    Clock::setFixedNow(DateTimeText::combine(QDate(2005, 3, 16), QTime(10, 0)));
    // Created here and deleted in cleanup, so each test gets a fresh input box.
    frmMyInputBox = new TfrmMyInputBox;
    // Customer 1 owns contact 1 and project 1, and customer 2 owns contact 2; later checks depend
    // on these pairs when a customer or contact fills the other combos.
    VERIFY_EXEC("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司')");
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer) VALUES(1, '张三', 1), (2, '李四', 2)");
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Customer) VALUES(1, '一期', 1)");
    // Importance 2 is the existing name that newImportance expects to be selected again, and the
    // one finishedActivity and followUp store.
    VERIFY_EXEC("INSERT INTO ActionImportance(ID, Name) VALUES(2, '高')");
    m_editor = ActionPropertyWindow();
}

void TestActionEditor::cleanup()
{
    // Deleting every window object lets the next init build them again from scratch.
    delete frmActionProperty;
    delete frmActionMethod;
    delete frmMyInputBox;
    delete frmRelatedDataPromptWindow;
    m_editor = nullptr;
    // Clears a queued answer that a test did not use, so it cannot answer a question in the next
    // test.
    MessageBox::setNextAnswer(QMessageBox::NoButton);
    // The fixture closes last, after the windows that use the database are gone.
    m_fixture.end();
}

QString TestActionEditor::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    return query.exec(sql) && query.next() ? query.value(0).toString() : QStringLiteral("<none>");
}

// The user's choice of an item, which runs the combo's handler.
void TestActionEditor::choose(const char *comboName, int index)
{
    auto *combo = child<QComboBox>(comboName);
    // setCurrentIndex does not emit activated, which QComboBox emits only for user choices, so the
    // signal is emitted by hand to run the editor's handler.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void TestActionEditor::chooseID(const char *comboName, int id)
{
    auto *combo = child<QComboBox>(comboName);
    // findData gives -1 when no item holds the ID; QVERIFY2 then fails with the combo's name and
    // returns from chooseID before anything is chosen.
    const int index = combo->findData(id);
    QVERIFY2(index >= 0, comboName);
    choose(comboName, index);
}

void TestActionEditor::saveNewActivity()
{
    // -1 loads an empty form for a new activity.
    m_editor->LoadAction(-1);
    QCOMPARE(m_editor->windowTitle(), QString("新建   活动"));
    QCOMPARE(child<QComboBox>("cbxCustomer")->currentText(), QString("-- 选择 --"));
    auto *tabs = child<QTabWidget>("PageControl1");
    QVERIFY(!tabs->isTabVisible(tabs->indexOf(child<QWidget>("tshWarning"))));
    // A new activity is not time-controlled, which is why DoTime is stored as "1899-12-30
    // 00:00:00".
    QVERIFY(!child<QTimeEdit>("dtpTime")->isEnabled());

    // Setting the customer fills the contact and project combos with that customer's first
    // records, contact 1 and project 1.
    m_editor->SetActionCustomer(1);
    QCOMPARE(child<QComboBox>("cbxCorrMan")->currentText(), QString("张三"));
    QCOMPARE(child<QComboBox>("cbxProject")->currentText(), QString("一期"));
    // The surrounding spaces are trimmed on save, as the stored Subject shows.
    child<QLineEdit>("edtSubject")->setText(" 拜访甲公司 ");
    child<QPlainTextEdit>("mmoContent")->setPlainText("带样品");
    int notices = 0;
    QObject opener;
    // The callback is tied to the opener object and counts each successful save.
    m_editor->setOnSaved(&opener, [&] { ++notices; });

    QVERIFY(m_editor->SaveActionData());
    QCOMPARE(m_editor->result(), int(QDialog::Accepted));
    QCOMPARE(m_editor->editedID(), 1);
    QCOMPARE(notices, 1);
    QVERIFY(messages().isEmpty());
    QStringList record;
    QVERIFY(LoadRecordByID(record,
                           "SELECT Subject, Content, Customer, CorrMan, Project, Contract, Method, "
                           "Importance, DoDate, DoTime, WarningSpace, RedoMode, FatherID, "
                           "Finished FROM Action_1 WHERE ID=:ID",
                           1));
    // Method and Importance default to 1, FatherID -1 marks an activity that is not an occurrence,
    // and DoDate comes from the fixed clock.
    QCOMPARE(record,
             (QStringList{"Subject=拜访甲公司", "Content=带样品", "Customer=1", "CorrMan=1",
                          "Project=1", "Contract=100000000", "Method=1", "Importance=1",
                          "DoDate=2005-03-16 10:00:00", "DoTime=1899-12-30 00:00:00",
                          "WarningSpace=0", "RedoMode=0", "FatherID=-1", "Finished=False"}));

    // The notice ends with its opener.
    m_editor->LoadAction(1);
    QCOMPARE(m_editor->windowTitle(), QString("活动  属性"));
    QCOMPARE(child<QLineEdit>("edtSubject")->text(), QString("拜访甲公司"));
    QCOMPARE(child<QComboBox>("cbxCustomer")->currentText(), QString("甲公司"));
    // A loaded customer is listed first, with the "-- 选择 --" entry after it.
    QCOMPARE(child<QComboBox>("cbxCustomer")->itemText(1), QString("-- 选择 --"));
    // With the callback cleared, the second save must leave the notice count at 1.
    m_editor->clearOnSaved();
    QVERIFY(m_editor->SaveActionData());
    QCOMPARE(notices, 1);
    // Saving a loaded activity updates its row instead of adding another.
    QCOMPARE(value("SELECT COUNT(*) FROM Action_1"), QString("1"));
}

// Each lead time shows in the largest unit that divides it exactly: 60 minutes is 1 hour, 90 stays
// 90 minutes, 1500 is 25 hours because it is not a whole number of days, and 2880 is 2 days.
void TestActionEditor::leadTimeLoadAndSave_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("unit");
    QTest::newRow("none") << 0 << "0"
                          << "分钟";
    QTest::newRow("45 minutes") << 45 << "45"
                                << "分钟";
    QTest::newRow("an hour") << 60 << "1"
                             << "小时";
    QTest::newRow("90 minutes") << 90 << "90"
                                << "分钟";
    QTest::newRow("a day") << 1440 << "1"
                           << "天";
    QTest::newRow("25 hours") << 1500 << "25"
                              << "小时";
    QTest::newRow("two days") << 2880 << "2"
                              << "天";
}

// A loaded lead time shows so that saving it again changes neither the minutes nor the flags.
void TestActionEditor::leadTimeLoadAndSave()
{
    QFETCH(int, minutes);
    QFETCH(QString, number);
    QFETCH(QString, unit);
    // EncodeWarningSpace packs the four flags and the minutes into one qint32, the value stored in
    // WarningSpace.
    const qint32 stored = EncodeWarningSpace({true, false, true, true}, minutes);
    VERIFY_EXEC(
        QString("INSERT INTO Action_1(ID, Subject, Customer, CorrMan, Project, Contract, Method, "
                "Importance, Template, DoDate, DoTime, WarningSpace, RedoMode, RedoStep, "
                "RedoEndMode, RedoMaxTime, FatherID) VALUES(5, '提醒', 1, 1, 100000000, "
                "100000000, 1, 1, -1, '2005-03-20', '1899-12-30', %1, 0, 1, 0, 1, -1)")
            .arg(stored));
    m_editor->LoadAction(5);
    QCOMPARE(child<QLineEdit>("edtWarningSpace")->text(), number);
    QCOMPARE(child<QComboBox>("cbxWarningUnit")->currentText(), unit);
    // The warning box is checked, and its tab shown, only for a lead time above zero.
    QCOMPARE(child<QCheckBox>("cbxWarning")->isChecked(), minutes != 0);
    auto *tabs = child<QTabWidget>("PageControl1");
    QCOMPARE(tabs->isTabVisible(tabs->indexOf(child<QWidget>("tshWarning"))), minutes != 0);
    QVERIFY(m_editor->SaveActionData());
    // Getting the same number back proves the load, display and save round trip loses nothing.
    QCOMPARE(value("SELECT WarningSpace FROM Action_1 WHERE ID=5"), QString::number(stored));
}

// Each kind presets a method ID, the warning box and its number, always in minutes.
void TestActionEditor::kindPresets_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("method");
    QTest::addColumn<bool>("warning");
    QTest::addColumn<QString>("number");
    QTest::newRow("task") << int(aekTask) << 1 << false << "0";
    QTest::newRow("reminder") << int(aekReminder) << 8 << true << "1";
    QTest::newRow("notebook entry") << int(aekNotebook) << 7 << false << "0";
}

void TestActionEditor::kindPresets()
{
    QFETCH(int, kind);
    QFETCH(int, method);
    QFETCH(bool, warning);
    QFETCH(QString, number);
    m_editor->LoadAction(-1);
    // A reading that clocks of Sao Paulo skipped: the picker keeps it as written.
    m_editor->SetActionDate(DateTimeText::combine(QDate(2005, 10, 16), QTime(0, 30)));
    m_editor->SetActionKind(TActionEntryKind(kind));
    QCOMPARE(child<QComboBox>("cbxMethod")->currentData().toInt(), method);
    QCOMPARE(child<QCheckBox>("cbxWarning")->isChecked(), warning);
    QCOMPARE(child<QLineEdit>("edtWarningSpace")->text(), number);
    QCOMPARE(child<QComboBox>("cbxWarningUnit")->currentText(), QString("分钟"));
    QCOMPARE(child<QLineEdit>("edtWarningSpace")->isEnabled(), warning);
    // Setting the kind leaves the date set just before it unchanged.
    QCOMPARE(m_editor->actionForm().doDate,
             DateTimeText::combine(QDate(2005, 10, 16), QTime(0, 30)));
}

// Each save shows the first fault left, in the editor's order; the question lets a save on.
void TestActionEditor::validationOrder()
{
    m_editor->LoadAction(-1);
    auto *importance = child<QComboBox>("cbxImportance");
    auto *method = child<QComboBox>("cbxMethod");
    // The last entries are set without activated, so no dialog opens and the save sees no valid
    // importance or method.
    importance->setCurrentIndex(importance->count() - 1);
    method->setCurrentIndex(method->count() - 1);
    // Weekly mode with an empty step sets up the recurrence faults checked at the end.
    child<QRadioButton>("rbnRedoWeekly")->click();
    child<QLineEdit>("edtRedoStep")->clear();

    // Clears the recorded messages, saves, and returns the text of the last message, or an empty
    // string when none was shown.
    const auto nextMessage = [&] {
        MessageBox::clearShown();
        m_editor->SaveActionData();
        return MessageBox::shown().isEmpty() ? QString() : MessageBox::shown().last().text;
    };
    QVERIFY(nextMessage().contains("“优先级”"));
    importance->setCurrentIndex(0);
    QVERIFY(nextMessage().contains("“活动方式”"));
    method->setCurrentIndex(0);
    // The queued No is used by the customer-and-contact question of this save only.
    MessageBox::setNextAnswer(QMessageBox::No);
    QVERIFY(nextMessage().contains("确实要不为活动指定“客户”和“联系人”吗?"));
    QCOMPARE(MessageBox::shown().size(), 1);   // No stops there
    // In the next save that question lets the save go on, so the subject check is reached.
    QVERIFY(nextMessage().contains("“主题”")); // Yes goes on
    child<QLineEdit>("edtSubject")->setText("周会");
    QVERIFY(nextMessage().startsWith("没有选择任何循环可执行的条件"));
    // Row 1 of the weekly list is checked, so the condition check passes and the step check is
    // reached.
    child<QListWidget>("cklRedoCondition")->item(1)->setCheckState(Qt::Checked);
    QVERIFY(nextMessage().startsWith("循环的间隔“每”必须至少为 1"));
    child<QLineEdit>("edtRedoStep")->setText("1");
    child<QLineEdit>("edtRedoMaxTime")->clear();
    QVERIFY(nextMessage().startsWith("循环的总次数小于一次"));
    // Every save stopped at a fault, so no row was written and the dialog was not accepted.
    QCOMPARE(value("SELECT COUNT(*) FROM Action_1"), QString("0"));
    QVERIFY(m_editor->result() != QDialog::Accepted);
}

void TestActionEditor::methodAbilities()
{
    m_editor->LoadAction(-1);
    auto *useTemplate = child<QCheckBox>("cbxUseTemplate");
    auto *setTemplate = child<QPushButton>("btnSetTemplate");
    auto *autoexecute = child<QCheckBox>("cbxAutoexecute");
    // The default method 1 allows neither a template nor automatic execution, so all three
    // controls start disabled.
    QVERIFY(!useTemplate->isEnabled() && !setTemplate->isEnabled() && !autoexecute->isEnabled());

    // E-mail allows both, but the template button stays off until "use template" is checked.
    chooseID("cbxMethod", pamEmail);
    QVERIFY(useTemplate->isEnabled() && autoexecute->isEnabled());
    QVERIFY(!setTemplate->isEnabled());
    useTemplate->click();
    QVERIFY(setTemplate->isEnabled());
    QCOMPARE(child<QLabel>("lblTemplate")->text(), QString("（没有设置模板）"));
    // The template picker is replaced by one that always returns template 3.
    RecordPickers::setPicker(TPickerKind::Template, [](QWidget *) {
        return std::optional<TPickedRecord>({3, QStringLiteral("报价单")});
    });
    setTemplate->click();
    QCOMPARE(child<QLabel>("lblTemplate")->text(), QString("报价单"));
    QCOMPARE(m_editor->actionForm().templateID, 3);
    autoexecute->setChecked(true);

    chooseID("cbxMethod", pamFax); // a template, no automatic execution
    QVERIFY(!autoexecute->isEnabled() && !autoexecute->isChecked());
    QVERIFY(useTemplate->isEnabled());
    QCOMPARE(m_editor->actionForm().templateID, 3);

    // A method without template support drops the chosen template: the ID goes back to -1 and the
    // label is emptied.
    chooseID("cbxMethod", 1); // neither
    QVERIFY(!useTemplate->isEnabled() && !setTemplate->isEnabled());
    QCOMPARE(m_editor->actionForm().templateID, -1);
    QCOMPARE(child<QLabel>("lblTemplate")->text(), QString());
}

// A method added through "-- 新建 --": a blank name is refused, the new one selected;
// it may use templates but never run by itself.
void TestActionEditor::newMethod()
{
    m_editor->LoadAction(-1);
    auto *methods = child<QComboBox>("cbxMethod");
    // The last entry is "-- 新建 --", which opens the method dialog.
    const int newEntry = methods->count() - 1;
    // The handler runs when the method dialog opens modally and drives it.
    whenModal<QDialog>([this](QDialog *dialog) {
        QCOMPARE(dialog->objectName(), QString("frmActionMethod"));
        QCOMPARE(dialog->windowTitle(), QString("新建  活动方式"));
        QVERIFY(!dialog->findChild<QCheckBox *>("cbxAutoexecute")->isEnabled());
        // A name of spaces is blank once trimmed, so OK is refused and the dialog stays open with
        // one message.
        dialog->findChild<QLineEdit *>("edtName")->setText("   ");
        dialog->findChild<QPushButton *>("btnOK")->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(messages(), QStringList{"活动方式名称不允许为空，请输入正确的活动方法名称在单击“确"
                                         "定”按钮..."});
        dialog->findChild<QLineEdit *>("edtName")->setText(" 培训 ");
        dialog->findChild<QCheckBox *>("cbxUseTemplate")->setChecked(true);
        dialog->findChild<QPushButton *>("btnOK")->click();
    });
    // Choosing the entry emits activated, which opens the dialog the handler above answers.
    choose("cbxMethod", newEntry);
    QCOMPARE(methods->currentText(), QString("培训"));
    // The test expects the new row to take ID 9, after the eight methods newMethodCancelled
    // counts.
    QCOMPARE(methods->currentData().toInt(), 9);
    // The "-- 新建 --" entry stays last, after the new method.
    QCOMPARE(methods->itemText(methods->count() - 1), QString("-- 新建 --"));
    QVERIFY(child<QCheckBox>("cbxUseTemplate")->isEnabled());
    QVERIFY(!child<QCheckBox>("cbxAutoexecute")->isEnabled());
    // The stored flags are 1 for templates and 0 for automatic execution, even though the
    // auto-execute box was disabled.
    QCOMPARE(value("SELECT Name || '/' || CanUseTemplate || '/' || CanAutoexecute FROM "
                   "ActionMethod WHERE ID=9"),
             QString("培训/1/0"));
}

void TestActionEditor::newMethodCancelled()
{
    m_editor->LoadAction(-1);
    auto *methods = child<QComboBox>("cbxMethod");
    const int count = methods->count();
    // Rejecting the dialog must change neither the combo nor the ActionMethod table.
    whenModal<QDialog>([](QDialog *dialog) { dialog->reject(); });
    choose("cbxMethod", count - 1);
    // The selection falls back to index 0 instead of staying on "-- 新建 --".
    QCOMPARE(methods->currentIndex(), 0);
    QCOMPARE(methods->count(), count);
    QCOMPARE(value("SELECT COUNT(*) FROM ActionMethod"), QString("8"));
}

// A refused method is reported and the dialog stays, so the editor never stores method -1.
void TestActionEditor::failedMethodSave()
{
    // RAISE(ABORT) makes every insert into ActionMethod fail.
    VERIFY_EXEC("CREATE TRIGGER RefuseMethod BEFORE INSERT ON ActionMethod "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    m_editor->LoadAction(-1);
    auto *methods = child<QComboBox>("cbxMethod");
    bool stayed = false;
    whenModal<QDialog>([&](QDialog *dialog) {
        dialog->findChild<QLineEdit *>("edtName")->setText("培训");
        dialog->findChild<QPushButton *>("btnOK")->click();
        // The dialog is still visible after OK, so the failed insert kept it open; reject then
        // lets the modal loop return.
        stayed = dialog->isVisible();
        dialog->reject();
    });
    choose("cbxMethod", methods->count() - 1);
    QVERIFY(stayed);
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().startsWith("保存活动方式“培训”时发生错误，请重试......"));
    // The combo falls back to index 0, so no method -1 is left selected.
    QCOMPARE(methods->currentIndex(), 0);
}

void TestActionEditor::newImportance()
{
    m_editor->LoadAction(-1);
    auto *importance = child<QComboBox>("cbxImportance");
    // The answer's spaces are trimmed before the new importance is stored and selected.
    answerInputBox(" 紧急 ");
    choose("cbxImportance", importance->count() - 1);
    QCOMPARE(importance->currentText(), QString("紧急"));
    const int id = importance->currentData().toInt();
    QCOMPARE(value(QString("SELECT Name FROM ActionImportance WHERE ID=%1").arg(id)),
             QString("紧急"));
    // A name that already exists selects the stored row, ID 2, instead of adding a second one.
    answerInputBox("高");
    choose("cbxImportance", importance->count() - 1);
    QCOMPARE(importance->currentData().toInt(), 2); // an existing name is selected
}

void TestActionEditor::recurrenceRecord_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QList<int>>("checked"); // 0-based check-list rows
    QTest::addColumn<bool>("byDate");
    QTest::addColumn<int>("items");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("expected");
    // Rows are 0-based while maskOf takes 1-based positions, so rows 9 and 14 are positions 10 and
    // 15. The step is stored as 1 because choosing a mode resets the typed 4.
    QTest::newRow("daily by count")
        << "rbnRedoDaily" << QList<int>{9, 14} << false << 24 << "按“天”执行选项(&O)"
        << QStringList{"RedoMode=1", "RedoCondition=" + maskOf(24, {10, 15}), "RedoEndMode=0",
                       "RedoMaxTime=3", "RedoStep=1"};
    // The weekly mask has one character per row, so rows 1 and 4 give "0100100". The end date
    // takes the clock's 10:00, and the count stays 1.
    QTest::newRow("weekly until a date")
        << "rbnRedoWeekly" << QList<int>{1, 4} << true << 7 << "按“周”执行选项(&O)"
        << QStringList{"RedoMode=2", "RedoCondition=0100100", "RedoEndMode=1",
                       "RedoEndDate=2005-04-16 10:00:00", "RedoMaxTime=1"};
    QTest::newRow("monthly by count")
        << "rbnRedoMonthly" << QList<int>{15} << false << 31 << "按“月”执行选项(&O)"
        << QStringList{"RedoMode=3", "RedoCondition=" + maskOf(31, {16}), "RedoEndMode=0"};
    // Row 59 is February 29 in the 366-row list: January takes rows 0 to 30 and February 1 to 28
    // take rows 31 to 58.
    QTest::newRow("yearly on February 29")
        << "rbnRedoYearly" << QList<int>{59} << true << 366 << "按“年”执行选项(&O)"
        << QStringList{"RedoMode=4", "RedoCondition=" + maskOf(366, {60}), "RedoEndMode=1"};
}

void TestActionEditor::recurrenceRecord()
{
    QFETCH(QString, mode);
    QFETCH(QList<int>, checked);
    QFETCH(bool, byDate);
    QFETCH(int, items);
    QFETCH(QString, caption);
    QFETCH(QStringList, expected);
    m_editor->LoadAction(-1);
    // The step is set to 4 before the mode is chosen, to show that choosing the mode resets it.
    child<QLineEdit>("edtRedoStep")->setText("4");
    child<QRadioButton>(qPrintable(mode))->click();
    QCOMPARE(child<QLineEdit>("edtRedoStep")->text(), QString("1")); // a mode resets the step
    QVERIFY(!child<QWidget>("gbxRedoOptions")->isHidden());
    QCOMPARE(child<QGroupBox>("gbxRedoOptions")->title(), caption);
    auto *list = child<QListWidget>("cklRedoCondition");
    QCOMPARE(list->count(), items);
    if (items == 366)
        QCOMPARE(list->item(59)->text(), QString("2月29日"));
    for (int row : checked)
        list->item(row)->setCheckState(Qt::Checked);
    if (byDate) {
        child<QRadioButton>("rbnEndDate")->click();
        child<QDateTimeEdit>("dtpRedoEnd")->setDate(QDate(2005, 4, 16));
    } else {
        child<QLineEdit>("edtRedoMaxTime")->setText("3");
    }
    // Choosing the same mode again must not clear the checks or the end settings.
    child<QRadioButton>(qPrintable(mode))->click(); // the same mode again keeps the choices
    // ActionFormRecord turns the form into "Field=value" entries like those LoadRecordByID
    // returns.
    const QStringList record = ActionFormRecord(m_editor->actionForm());
    for (const QString &entry : expected)
        QVERIFY2(record.contains(entry), qPrintable(entry + " in " + record.join(" | ")));

    // The once mode hides both the options and the duration groups.
    child<QRadioButton>("rbnRedoOnce")->click();
    QVERIFY(child<QWidget>("gbxRedoOptions")->isHidden());
    QVERIFY(child<QWidget>("gbxDuration")->isHidden());
}

void TestActionEditor::finishedActivity()
{
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, Customer, CorrMan, Project, Contract, Method, "
        "Importance, Template, DoDate, DoTime, WarningSpace, Finished, FinishedResult, RedoMode, "
        "RedoStep, RedoEndMode, RedoMaxTime, FatherID) VALUES(3, '报价', 1, 1, 100000000, "
        "100000000, 1, 2, -1, '2005-03-10', '1899-12-30', 0, 1, '已报价', 0, 1, 0, 1, -1)");
    // Finished=1 makes the subject and content read-only and disables the groups listed below.
    m_editor->LoadAction(3);
    QVERIFY(child<QLineEdit>("edtSubject")->isReadOnly());
    QVERIFY(child<QPlainTextEdit>("mmoContent")->isReadOnly());
    for (const char *group : {"rgpRedoMode", "gbxTime", "gbxRelated", "gbxMethod"})
        QVERIFY2(!child<QWidget>(group)->isEnabled(), group);
    // Saving a finished activity keeps its Finished flag, its result and its importance.
    QVERIFY(m_editor->SaveActionData());
    QCOMPARE(value("SELECT Finished || '/' || FinishedResult || '/' || Importance FROM Action_1 "
                   "WHERE ID=3"),
             QString("1/已报价/2"));
    // The next activity is open for editing again.
    m_editor->LoadAction(-1);
    QVERIFY(!child<QLineEdit>("edtSubject")->isReadOnly());
    QVERIFY(child<QWidget>("gbxRelated")->isEnabled());
}

void TestActionEditor::occurrence_data()
{
    QTest::addColumn<bool>("onlyThisOne");
    QTest::newRow("Yes: this occurrence") << true;
    QTest::newRow("No: the whole recurrence") << false;
}

void TestActionEditor::occurrence()
{
    QFETCH(bool, onlyThisOne);
    // Monday and Thursday for a month, saved through the editor.
    m_editor->LoadAction(-1);
    m_editor->SetActionCustomer(1);
    child<QLineEdit>("edtSubject")->setText("例会");
    child<QRadioButton>("rbnRedoWeekly")->click();
    child<QListWidget>("cklRedoCondition")->item(1)->setCheckState(Qt::Checked);
    child<QListWidget>("cklRedoCondition")->item(4)->setCheckState(Qt::Checked);
    child<QRadioButton>("rbnEndDate")->click();
    child<QDateTimeEdit>("dtpRedoEnd")->setDate(QDate(2005, 4, 16));
    QVERIFY(m_editor->SaveActionData());
    const int master = m_editor->editedID();
    const QString occurrences =
        value(QString("SELECT COUNT(*) FROM Action_1 WHERE FatherID=%1").arg(master));
    QVERIFY(occurrences.toInt() > 8);
    // The first occurrence after 2005-03-17 is loaded, so the test opens an occurrence, not the
    // master.
    const int first = value(QString("SELECT MIN(ID) FROM Action_1 WHERE FatherID=%1 AND "
                                    "DoDate > '2005-03-17'")
                                .arg(master))
                          .toInt();

    MessageBox::clearShown();
    // Yes edits only the loaded occurrence; No opens its master, whose weekly mode is then shown.
    MessageBox::setNextAnswer(onlyThisOne ? QMessageBox::Yes : QMessageBox::No);
    m_editor->LoadAction(first);
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().startsWith("当前活动是循环活动中的一个活动"));
    QCOMPARE(m_editor->editedID(), onlyThisOne ? first : master);
    auto *weekly = child<QRadioButton>("rbnRedoWeekly");
    QCOMPARE(weekly->isChecked(), !onlyThisOne);
    child<QLineEdit>("edtSubject")->setText("周例会");
    QVERIFY(m_editor->SaveActionData());

    const QString renamed =
        value(QString("SELECT COUNT(*) FROM Action_1 WHERE FatherID=%1 AND Subject='周例会'")
                  .arg(master));
    // One renamed row, or all of them when the whole recurrence was saved.
    QCOMPARE(renamed, onlyThisOne ? QString("1") : occurrences);
    QCOMPARE(value(QString("SELECT Subject FROM Action_1 WHERE ID=%1").arg(master)),
             onlyThisOne ? QString("例会") : QString("周例会"));
    // Saving the whole recurrence keeps the number of occurrences, and the master stays the only
    // row with FatherID -1.
    QCOMPARE(value(QString("SELECT COUNT(*) FROM Action_1 WHERE FatherID=%1").arg(master)),
             occurrences);
    QCOMPARE(value("SELECT COUNT(*) FROM Action_1 WHERE FatherID=-1"), QString("1"));
    // An occurrence keeps its master's mask.
    QCOMPARE(value(QString("SELECT COUNT(*) FROM Action_1 WHERE FatherID=%1 AND "
                           "RedoCondition='0100100'")
                       .arg(master)),
             occurrences);
}

// A save that fails midway leaves nothing, keeps the dialog with its values, and the
// retry saves one master.
void TestActionEditor::failedSaveKeepsTheDialog()
{
    // Only occurrence inserts (FatherID > 0) are refused, so the master insert is made first and
    // then undone when the first occurrence fails.
    VERIFY_EXEC("CREATE TRIGGER RefuseOccurrence BEFORE INSERT ON Action_1 WHEN NEW.FatherID > 0 "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    m_editor->LoadAction(-1);
    m_editor->SetActionCustomer(1);
    child<QLineEdit>("edtSubject")->setText("例会");
    child<QRadioButton>("rbnRedoDaily")->click();
    child<QListWidget>("cklRedoCondition")->item(9)->setCheckState(Qt::Checked);
    child<QLineEdit>("edtRedoMaxTime")->setText("3");
    QVERIFY(!m_editor->SaveActionData());
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().startsWith("保存活动“例会”的数据时发生错误，请重试......"));
    // The editor still has no ID, so the retry inserts a new master instead of updating a row that
    // was rolled back.
    QCOMPARE(m_editor->editedID(), -1);
    QCOMPARE(value("SELECT COUNT(*) FROM Action_1"), QString("0"));
    QCOMPARE(child<QLineEdit>("edtSubject")->text(), QString("例会"));
    QCOMPARE(child<QLineEdit>("edtRedoMaxTime")->text(), QString("3"));

    VERIFY_EXEC("DROP TRIGGER RefuseOccurrence");
    QVERIFY(m_editor->SaveActionData());
    QCOMPARE(value("SELECT COUNT(*) FROM Action_1 WHERE FatherID=-1"), QString("1"));
    // The retry with the same values stores one master and four occurrence rows.
    QCOMPARE(value("SELECT COUNT(*) FROM Action_1 WHERE FatherID>0"), QString("4"));
}

// A count above what one save makes is stored as typed, and the save says so.
void TestActionEditor::countAboveTheCap()
{
    m_editor->LoadAction(-1);
    m_editor->SetActionCustomer(1);
    child<QLineEdit>("edtSubject")->setText("巡检");
    child<QRadioButton>("rbnRedoDaily")->click();
    child<QListWidget>("cklRedoCondition")->item(9)->setCheckState(Qt::Checked);
    // 2000 is above the 1024 occurrences one save creates.
    child<QLineEdit>("edtRedoMaxTime")->setText("2000");
    QVERIFY(m_editor->SaveActionData());
    QCOMPARE(messages(),
             QStringList{"循环的总次数超过 1024 次，本次保存只生成前 1024 次循环活动。"});
    // The master keeps the count as typed, while the occurrences stop near the cap.
    QCOMPARE(value("SELECT RedoMaxTime FROM Action_1 WHERE FatherID=-1"), QString("2000"));
    QVERIFY(value("SELECT COUNT(*) FROM Action_1 WHERE FatherID>0").toInt() <= 1025);
}

void TestActionEditor::relatedCombos()
{
    m_editor->LoadAction(-1);
    auto *customer = child<QComboBox>("cbxCustomer");
    auto *contact = child<QComboBox>("cbxCorrMan");

    // Without a picker "-- 选择 --" only clears the link.
    m_editor->SetActionCustomer(1);
    QCOMPARE(contact->currentData().toInt(), 1);
    // Delete on the customer combo removes the link and shows "-- 选择 --", with the customer set to
    // NoneID.
    QTest::keyClick(customer, Qt::Key_Delete);
    QCOMPARE(customer->currentText(), QString("-- 选择 --"));
    QCOMPARE(m_editor->actionForm().customer, NoneID);

    // A contact picked: its customer comes first.
    int picks = 0;
    RecordPickers::setPicker(TPickerKind::CorrMan, [&](QWidget *) {
        ++picks;
        return std::optional<TPickedRecord>({2, QStringLiteral("李四")});
    });
    // The last contact entry opens the contact picker, which returns contact 2.
    choose("cbxCorrMan", contact->count() - 1);
    QCOMPARE(picks, 1);
    QCOMPARE(contact->currentText(), QString("李四"));
    // Contact 2 belongs to customer 2, so the customer combo follows.
    QCOMPARE(customer->currentText(), QString("乙公司"));
    QTest::keyClick(contact, Qt::Key_Delete); // Delete never opens the picker
    QCOMPARE(picks, 1);
    QCOMPARE(contact->currentData().toInt(), NoneID);

    // A contact preset with none opens the picker; the small button shows the summary.
    m_editor->SetActionCorrMan(NoneID);
    QCOMPARE(picks, 2);
    // The small button opens the related-data window showing the selected contact, ID 2.
    child<QToolButton>("sbnCorrMan")->click();
    QVERIFY(frmRelatedDataPromptWindow);
    QCOMPARE(frmRelatedDataPromptWindow->shownKind(), std::optional(TRelatedDataKind::CorrMan));
    QCOMPARE(frmRelatedDataPromptWindow->shownID(), 2);
}

namespace {

// Activity 5, linked to customer 1, contact 1, project 1 and contract 1.
void storeLinkedActivity()
{
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Customer, Project) VALUES(1, '一期合同', 1, 1)");
    VERIFY_EXEC("INSERT INTO Action_1(ID, Subject, Customer, CorrMan, Project, Contract, Method, "
                "Importance, Template, DoDate, DoTime, WarningSpace, RedoMode, RedoStep, "
                "RedoEndMode, RedoMaxTime, FatherID) VALUES(5, '拜访', 1, 1, 1, 1, 1, 1, -1, "
                "'2005-03-20', '1899-12-30', 0, 0, 1, 0, 1, -1)");
}

} // namespace

void TestActionEditor::cancelledPickerKeepsTheLink_data()
{
    QTest::addColumn<QString>("combo");
    QTest::addColumn<int>("picker"); // TPickerKind
    QTest::addColumn<QString>("linked");
    QTest::addColumn<int>("pickedID"); // a record of customer 2, picked afterwards
    QTest::addColumn<QString>("pickedText");
    QTest::newRow("customer") << "cbxCustomer" << int(TPickerKind::Customer) << "甲公司" << 2
                              << "乙公司";
    QTest::newRow("contact") << "cbxCorrMan" << int(TPickerKind::CorrMan) << "张三" << 2 << "李四";
    QTest::newRow("project") << "cbxProject" << int(TPickerKind::Project) << "一期" << 2 << "二期";
    QTest::newRow("contract") << "cbxContract" << int(TPickerKind::Contract) << "一期合同" << 2
                              << "二期合同";
}

// "-- 选择 --" chosen and the picker cancelled: the combo shows its record again
// and the stored activity keeps every link. A record picked then fills the others.
void TestActionEditor::cancelledPickerKeepsTheLink()
{
    QFETCH(QString, combo);
    QFETCH(int, picker);
    QFETCH(QString, linked);
    QFETCH(int, pickedID);
    QFETCH(QString, pickedText);
    storeLinkedActivity();
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Customer) VALUES(2, '二期', 2)");
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Customer, Project) VALUES(2, '二期合同', 2, 2)");
    const QString links = "SELECT Customer || '/' || CorrMan || '/' || Project || '/' || Contract "
                          "FROM Action_1 WHERE ID=5";
    QVERIFY(m_editor->LoadAction(5));
    auto *box = child<QComboBox>(qPrintable(combo));
    // An empty answer stands for a cancelled picker; it is set to a record later in the test.
    std::optional<TPickedRecord> answer;
    int picks = 0;
    RecordPickers::setPicker(TPickerKind(picker), [&](QWidget *) {
        ++picks;
        return answer;
    });

    // Cancelling must bring back the linked record in the combo, not "-- 选择 --".
    choose(qPrintable(combo), box->count() - 1);
    QCOMPARE(picks, 1);
    QCOMPARE(box->currentText(), linked);
    QVERIFY(m_editor->SaveActionData());
    // After the cancelled pick, every stored link is still 1.
    QCOMPARE(value(links), QString("1/1/1/1"));
    QVERIFY(m_editor->LoadAction(5));
    QCOMPARE(box->currentText(), linked);

    // Every picked record belongs to customer 2, so picking it must switch the customer combo too.
    answer = TPickedRecord{pickedID, pickedText};
    choose(qPrintable(combo), box->count() - 1);
    QCOMPARE(picks, 2);
    QCOMPARE(box->currentText(), pickedText);
    QCOMPARE(child<QComboBox>("cbxCustomer")->currentText(), QString("乙公司"));
    QVERIFY(messages().isEmpty());
}

void TestActionEditor::cancelledPickerShowsTheEntryBefore_data()
{
    QTest::addColumn<QString>("step"); // what put the contact combo's entry there
    QTest::addColumn<QString>("shown");
    // The customer's other contact is listed above the preset one.
    QTest::newRow("preset contact") << "preset"
                                    << "张三";
    QTest::newRow("contact chosen by the user") << "choose"
                                                << "王五";
    QTest::newRow("link taken away with Delete") << "delete"
                                                 << "-- 选择 --";
    // The editor is reused: a stored activity loaded after a preset.
    QTest::newRow("stored activity loaded next") << "load"
                                                 << "张三";
}

void TestActionEditor::cancelledPickerShowsTheEntryBefore()
{
    QFETCH(QString, step);
    QFETCH(QString, shown);
    // A second contact of customer 1, listed in the combo above contact 1 after the preset.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer) VALUES(3, '王五', 1)");
    m_editor->LoadAction(-1);
    auto *contact = child<QComboBox>("cbxCorrMan");
    m_editor->SetActionCorrMan(1);
    QVERIFY(contact->currentIndex() > 0);
    // Each step leaves a different entry current before the picker is cancelled: the preset, a
    // contact chosen by hand, "-- 选择 --" after Delete, or a stored activity loaded next.
    if (step == "choose") {
        chooseID("cbxCorrMan", 3);
    } else if (step == "delete") {
        QTest::keyClick(contact, Qt::Key_Delete);
    } else if (step == "load") {
        storeLinkedActivity();
        QVERIFY(m_editor->LoadAction(5));
    }
    QCOMPARE(contact->currentText(), shown);

    int picks = 0;
    RecordPickers::setPicker(TPickerKind::CorrMan, [&](QWidget *) {
        ++picks;
        // The picker returns nothing, as a cancel does.
        return std::nullopt;
    });
    choose("cbxCorrMan", contact->count() - 1);
    QCOMPARE(picks, 1);
    // The entry shown before the picker comes back, and the customer stays 1 in every row.
    QCOMPARE(contact->currentText(), shown);
    QCOMPARE(child<QComboBox>("cbxCustomer")->currentText(), QString("甲公司"));
}

// The summary pop-up does not take the focus: Esc typed in the editor closes the
// pop-up (nothing while it is locked), never the editor and what it holds.
void TestActionEditor::escapeClosesThePopUpFirst()
{
    m_editor->LoadAction(-1);
    m_editor->SetActionCustomer(1);
    // The editor must be shown and active so the key clicks reach its widgets.
    m_editor->show();
    QVERIFY(QTest::qWaitForWindowActive(m_editor));
    auto *subject = child<QLineEdit>("edtSubject");
    subject->setFocus();
    QTest::keyClicks(subject, "meeting");
    child<QToolButton>("sbnCustomer")->click();
    // QPointer becomes null once the pop-up is deleted, which later ends the fade loop.
    QPointer<TfrmRelatedDataPromptWindow> prompt = frmRelatedDataPromptWindow.get();
    QVERIFY(prompt && prompt->isVisible());
    QCOMPARE(prompt->shownID(), 1);

    auto *lock = ::child<QToolButton>(prompt, "sbnLock");
    // While locked, Esc closes neither the pop-up nor the editor, and the shown record stays.
    lock->click();
    QTest::keyClick(subject, Qt::Key_Escape);
    QVERIFY(m_editor->isVisible());
    QVERIFY(!prompt->isFading());
    QCOMPARE(prompt->shownID(), 1);

    // Unlocked again, Esc starts the pop-up's fade, while the editor and its typed text stay.
    lock->click();
    QTest::keyClick(subject, Qt::Key_Escape);
    QVERIFY(m_editor->isVisible());
    QVERIFY(prompt->isFading());
    QCOMPARE(subject->text(), QString("meeting"));

    // With no record shown, Esc cancels the editor as before.
    for (int i = 0; i < 60 && prompt; ++i)
        prompt->fadeStep();
    // With the pop-up faded out and gone, Esc reaches the editor and cancels it.
    QTest::keyClick(subject, Qt::Key_Escape);
    QVERIFY(!m_editor->isVisible());
}

void TestActionEditor::followUp()
{
    // Activity 3 is on 2005-03-15 at 14:30, importance 2, with a 90-minute lead, and is finished.
    VERIFY_EXEC(
        "INSERT INTO Action_1(ID, Subject, Customer, CorrMan, Project, Contract, Method, "
        "Importance, Template, DoDate, DoTime, WarningSpace, Finished, RedoMode, RedoStep, "
        "RedoEndMode, RedoMaxTime, FatherID) VALUES(3, '拜访', 1, 1, 1, 100000000, 2, 2, -1, "
        "'2005-03-15', '1899-12-30 14:30:00', " +
        QString::number(EncodeWarningSpace({true, true, false, false}, 90)) +
        ", 1, 0, 1, 0, 1, -1)");
    QObject opener;
    int notices = 0;
    TActionForm shown;
    // The handler copies the form while the follow-up dialog is open, then saves it so the modal
    // call returns.
    whenModal<QDialog>([&](QDialog *dialog) {
        shown = m_editor->actionForm();
        QCOMPARE(dialog, m_editor);
        QCOMPARE(dialog->windowTitle(), QString("新建   活动"));
        m_editor->SaveActionData();
    });
    // The follow-up keeps the subject with a " （1）" suffix, the time, the links, the importance
    // and the lead number, but takes its date from the fixed clock.
    OpenFollowUpAction(
        3, [&] { ++notices; }, &opener);
    QCOMPARE(shown.subject, QString("拜访 （1）"));
    QVERIFY(shown.timeControlled);
    QCOMPARE(shown.doTime, QTime(14, 30));
    QCOMPARE(shown.doDate.date(), QDate(2005, 3, 16));
    QCOMPARE(shown.customer, 1);
    QCOMPARE(shown.corrMan, 1);
    QCOMPARE(shown.project, 1);
    QCOMPARE(shown.importance, 2);
    QCOMPARE(shown.leadNumber, QString("90"));
    QVERIFY(!shown.warningOn);
    QCOMPARE(notices, 1);
    // The save callback is removed once the follow-up dialog is done, after it ran once.
    QVERIFY(!m_editor->hasOnSaved());
    // The follow-up is stored as the next row, ID 4, with the clock's date and the source's time.
    QCOMPARE(value("SELECT DoTime || '/' || Subject FROM Action_1 WHERE ID=4"),
             QString("2005-03-16 14:30:00/拜访 （1）"));
}

void TestActionEditor::reminderSoundFailure()
{
    m_editor->LoadAction(-1);
    // A missing file is refused with one message.
    QVERIFY(!m_editor->SetReminderSound(m_fixture.installation().path() + "missing.wav"));
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().startsWith("设置铃声时发生错误，原来的铃声没有改变"));
}

// An activity whose read fails is not opened: saving the empty form would overwrite it.
void TestActionEditor::unreadableActivityIsNotOpened()
{
    VERIFY_EXEC("INSERT INTO Action_1(ID, Subject) VALUES(7, '拜访')");
    // Renaming the table makes the read of activity 7 fail.
    VERIFY_EXEC("ALTER TABLE Action_1 RENAME TO Action_gone");
    OpenActionEditor(7);
    // The table is renamed back before the checks, so value() can read the untouched row.
    VERIFY_EXEC("ALTER TABLE Action_gone RENAME TO Action_1");
    QVERIFY(!m_editor->isVisible());
    // takeMessages returns the recorded messages and clears them.
    const QStringList shown = takeMessages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QStringLiteral("读取活动时发生错误")),
             qPrintable(shown.first()));
    QCOMPARE(value("SELECT Subject FROM Action_1 WHERE ID=7"), QString("拜访"));
}

// QTEST_MAIN creates the application and runs each private slot, with init and cleanup around
// every test.
QTEST_MAIN(TestActionEditor)
#include "tst_actioneditor.moc"
