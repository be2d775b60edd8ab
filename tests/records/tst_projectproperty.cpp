#include "records/Customer.h"
#include "records/ProjectProperty.h"
#include "records/RelatedMan.h"

#include "common/ActionEditorOpener.h"
#include "common/CommonHelpers.h"
#include "common/InputBox.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "common/RecordWindow.h"

#include "data/QueryFunctions.h"
#include "data/SharedTypes.h"

#include "support/TestInstallation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

class TestProjectProperty : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadShowsTheStoredProject();
    void checkProjectData_data();
    void checkProjectData();
    void pausingAWonProjectBlanksTheResult();
    void invalidLockRestoresSelectionButtons();
    void tabNewOnUnsavedProject();
    void presetSurvivesTheFirstActivation();
    void newTypeAlreadyInTheTable();
    void pickedContactBringsItsCustomer();
    void contractDeletionKeepsReferringRows();
    void openersPresetAndSaveDispatch();

private:
    void exec(const QString &sql);
    int count(const QString &sql);
    QString value(const QString &sql);
    QStringList messages() const;
    void answerInput(const QString &text, int attempts = 200);
    template <typename T> T *child(QWidget *editor, const char *name)
    {
        T *found = editor->findChild<T *>(QLatin1String(name));
        [&] { QVERIFY2(found, name); }();
        return found;
    }
    // A new project with its required fields set, unsaved.
    TfrmProjectProperty *readyNewProject(const QString &subject);

    std::unique_ptr<TestInstallation> m_installation;
};

void TestProjectProperty::initTestCase()
{
    MessageBox::setHeadless(true);
}

void TestProjectProperty::init()
{
    m_installation = std::make_unique<TestInstallation>();
    QVERIFY(m_installation->openDataModule());
    MessageBox::clearShown();
    frmMyInputBox = new TfrmMyInputBox;
    exec("INSERT INTO ProjectType(ID, Name) VALUES(2, '软件')");
    exec("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司')");
    exec("INSERT INTO CorrMan(ID, Name, Customer) VALUES(1, '张三', 1), (2, '李四', 2), "
         "(3, '王五', 2)");
    exec("INSERT INTO Project(ID, Subject, Type, Process, Probability, Premoney, Status, "
         "Customer, CorrMan, Remark, FinishedResult) VALUES(1, '网络改造', 2, 4, 3, 1500.5, "
         "'有效', 1, 1, '二期', '已签约')");
}

void TestProjectProperty::cleanup()
{
    delete frmProjectProperty;
    delete frmCustomer;
    delete frmRelatedMan;
    delete frmMyInputBox;
    frmMyInputBox = nullptr;
    MainCommands::clearHandlers();
    ActionEditorOpener::setNewActionOpener({});
    ActionEditorOpener::setActionOpener({});
    RecordPickers::setPicker(TPickerKind::Customer, {});
    RecordPickers::setPicker(TPickerKind::CorrMan, {});
    m_installation.reset();
}

void TestProjectProperty::exec(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QVERIFY2(query.exec(sql), qPrintable(sql + " " + query.lastError().text()));
}

QString TestProjectProperty::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

int TestProjectProperty::count(const QString &sql)
{
    return value(sql).toInt();
}

QStringList TestProjectProperty::messages() const
{
    QStringList texts;
    for (const MessageBox::Shown &shown : MessageBox::shown())
        texts.append(shown.text);
    return texts;
}

void TestProjectProperty::answerInput(const QString &text, int attempts)
{
    // Waits for the input box rather than assume it is up: an unanswered modal box
    // would hang the run.
    QTimer::singleShot(5, this, [this, text, attempts] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box) {
            if (attempts > 0)
                answerInput(text, attempts - 1);
            return;
        }
        box->findChild<QLineEdit *>("edtContent")->setText(text);
        box->accept();
    });
}

TfrmProjectProperty *TestProjectProperty::readyNewProject(const QString &subject)
{
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    editor->LoadProject(-1);
    editor->SetProjectCustomer(2);
    child<QLineEdit>(editor, "edtSubject")->setText(subject);
    auto *type = child<QComboBox>(editor, "cbxType");
    type->setCurrentIndex(type->findText("软件"));
    editor->setModified();
    return editor;
}

void TestProjectProperty::loadShowsTheStoredProject()
{
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    QCOMPARE(editor->windowTitle(), QString("项目  属性"));
    QCOMPARE(child<QLineEdit>(editor, "edtSubject")->text(), QString("网络改造"));
    QCOMPARE(child<QComboBox>(editor, "cbxType")->currentText(), QString("软件"));
    auto *process = child<QComboBox>(editor, "cbxProcess");
    QCOMPARE(process->currentText(), QString("成功"));
    QCOMPARE(process->itemText(0), QString("未开始"));
    QCOMPARE(process->itemText(process->count() - 1), QString("-- 新建 --"));
    QCOMPARE(child<QComboBox>(editor, "cbxProbability")->currentText(), QString("40%"));
    QCOMPARE(child<QLineEdit>(editor, "edtPremoney")->text(), QString("1500.5"));
    auto *customer = child<QComboBox>(editor, "cbxCustomer");
    QCOMPARE(customer->count(), 2);
    QCOMPARE(customer->currentText(), QString("甲公司"));
    QCOMPARE(customer->itemText(1), QString("-- 选择 --"));
    QCOMPARE(child<QComboBox>(editor, "cbxCorrMan")->currentText(), QString("张三"));
    auto *result = child<QPlainTextEdit>(editor, "mmoFinishedResult");
    QCOMPARE(result->toPlainText(), QString("已签约"));
    QVERIFY(result->isEnabled());
    QCOMPARE(child<QTabWidget>(editor, "pclRelated")->tabText(3), QString("合同"));
    QVERIFY(!editor->isModified());

    // The 新建 question: stopped by a failed save, nothing is loaded.
    child<QLineEdit>(editor, "edtSubject")->setText(" ");
    editor->setModified();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    QVERIFY(!editor->LoadProject(-1));
    QCOMPARE(editor->currentID(), 1);
    QCOMPARE(messages().last(), QString("保存项目“ ”的数据时发生错误，请重试......"));

    editor->setModified(false);
    QVERIFY(editor->LoadProject(-1));
    QCOMPARE(editor->windowTitle(), QString("新建  项目"));
    QCOMPARE(child<QLineEdit>(editor, "edtPremoney")->text(), QString("0.00"));
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->count(), 1);
    QVERIFY(!result->isEnabled());
}

void TestProjectProperty::checkProjectData_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<bool>("type");
    QTest::addColumn<bool>("customer");
    QTest::addColumn<bool>("corrMan");
    QTest::addColumn<QString>("premoney");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("blank subject first") << "  " << false << false << false << "1.2.3"
                                         << "项目主题不允许为空，请输入项目主题并重试......"
                                         << "edtSubject";
    QTest::newRow("type before customer") << "项目" << false << false << false << "0.00"
                                          << "必须为项目指定“类型”，请重试..."
                                          << "cbxType";
    QTest::newRow("customer") << "项目" << true << false << false << "0.00"
                              << "必须为项目指定“客户”，请重试..."
                              << "cbxCustomer";
    QTest::newRow("contact") << "项目" << true << true << false << "0.00"
                             << "必须为项目指定“联系人”，请重试..."
                             << "cbxCorrMan";
    QTest::newRow("amount refused silently") << "项目" << true << true << true << "1.2.3"
                                             << ""
                                             << "";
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
    editor->show();
    QVERIFY(editor->LoadProject(-1));
    child<QLineEdit>(editor, "edtSubject")->setText(subject);
    auto *typeBox = child<QComboBox>(editor, "cbxType");
    typeBox->setCurrentIndex(type ? 0 : typeBox->count() - 1);
    if (customer && corrMan) {
        editor->SetProjectCustomer(1);
    } else if (customer) {
        editor->SetProjectCustomer(2);
        auto *contact = child<QComboBox>(editor, "cbxCorrMan");
        contact->setCurrentIndex(contact->count() - 1);
    }
    child<QLineEdit>(editor, "edtPremoney")->setText(premoney);

    const bool saves = message.isEmpty() && premoney != "1.2.3";
    QCOMPARE(editor->SaveProjectData(), saves);
    QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!focus.isEmpty())
        QCOMPARE(editor->focusWidget() ? editor->focusWidget()->objectName() : QString(), focus);
    QCOMPARE(count("SELECT COUNT(*) FROM Project"), saves ? 2 : 1);
    if (saves) {
        QCOMPARE(editor->currentID(), 2);
        QCOMPARE(value("SELECT Premoney || ',' || Process || ',' || Status || ',' || Customer || "
                       "',' || CorrMan FROM Project WHERE ID=2"),
                 QString("0,1,有效,1,1"));
    }
}

void TestProjectProperty::pausingAWonProjectBlanksTheResult()
{
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *process = child<QComboBox>(editor, "cbxProcess");
    auto *result = child<QPlainTextEdit>(editor, "mmoFinishedResult");
    process->setCurrentIndex(process->findData(ppPaused));
    emit process->activated(process->currentIndex());
    QCOMPARE(result->toPlainText(), QString(" "));
    QVERIFY(!result->isEnabled());
    QVERIFY(!child<QLabel>(editor, "lblFinishedResult")->isEnabled());
    QVERIFY(editor->isModified());
    QVERIFY(editor->SaveProjectAndLocate());
    QCOMPARE(value("SELECT Process || ',' || COALESCE(FinishedResult, '') FROM Project WHERE ID=1"),
             QString("3,"));

    process->setCurrentIndex(process->findData(ppFailed));
    emit process->activated(process->currentIndex());
    QVERIFY(result->isEnabled());
}

void TestProjectProperty::invalidLockRestoresSelectionButtons()
{
    ActionEditorOpener::setNewActionOpener([](const TActionLinks &, QObject *, auto) {});
    ActionEditorOpener::setActionOpener([](int, QObject *, auto) {});
    ActionEditorOpener::setFinishToggler([](int, QObject *, auto) {});
    exec("INSERT INTO Action_1(ID, Subject, Project, Finished, RedoMode) VALUES"
         "(1, '拜访', 1, 0, 0), (2, '演示', 1, 0, 0)");
    exec("INSERT INTO Contract(ID, Subject, Code, Project) VALUES(1, '一期合同', 'HT-1', 1)");
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *plan = child<TListView>(editor, "lvwActionPlan");
    QCOMPARE(plan->itemCount(), 2);
    plan->setItemSelected(0, true);
    const QStringList buttons{"tbnActionPlanNew", "tbnActionPlanDelete", "tbnActionPlanEdit",
                              "tbnActionPlanFinish", "tbnContractDelete"};
    auto *contracts = child<TListView>(editor, "lvwContract");
    contracts->setItemSelected(0, true);
    const auto states = [&] {
        QList<bool> enabled;
        for (const QString &name : buttons)
            enabled.append(editor->findChild<QToolButton *>(name)->isEnabled());
        return enabled;
    };
    const QList<bool> before = states();
    QCOMPARE(before, (QList<bool>{true, true, true, true, true}));

    auto *invalid = child<QCheckBox>(editor, "cbxInvalid");
    invalid->click();
    for (const char *name :
         {"edtSubject", "cbxType", "cbxProcess", "cbxProbability", "edtPremoney", "cbxCustomer",
          "cbxCorrMan", "mmoRemark", "mmoFinishedResult", "lblSubject", "lblFinishedResult",
          "lvwActionPlan", "lvwActionHistory", "lvwAttachment"})
        QVERIFY2(!child<QWidget>(editor, name)->isEnabled(), name);
    QVERIFY(invalid->isEnabled());
    QVERIFY(contracts->isEnabled());
    QCOMPARE(states(), (QList<bool>{false, false, false, false, true}));

    invalid->click();
    QCOMPARE(states(), before);
    QVERIFY(child<QWidget>(editor, "mmoFinishedResult")->isEnabled());
    // Two selected rows: edit and finish stay off when the lock goes.
    plan->setItemSelected(1, true);
    invalid->click();
    invalid->click();
    QCOMPARE(states(), (QList<bool>{true, true, false, false, true}));
    QVERIFY(editor->SaveProjectData());
    QCOMPARE(value("SELECT Status FROM Project WHERE ID=1"), QString("有效"));
    ActionEditorOpener::setFinishToggler({});
}

void TestProjectProperty::tabNewOnUnsavedProject()
{
    QList<int> opened;
    ActionEditorOpener::setNewActionOpener(
        [&opened](const TActionLinks &links, QObject *, auto) { opened.append(links.project); });
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(-1));
    auto *newButton = child<QToolButton>(editor, "tbnActionPlanNew");

    // Untouched: nothing to save, and a project never saved takes no activity.
    newButton->click();
    QVERIFY(opened.isEmpty());
    QVERIFY(messages().isEmpty());

    // The auto-save fails: its message, then nothing.
    child<QLineEdit>(editor, "edtSubject")->setText("机房");
    editor->setModified();
    newButton->click();
    QVERIFY(opened.isEmpty());
    QCOMPARE(messages(), (QStringList{"必须为项目指定“客户”，请重试...",
                                      "自动保存项目 “ 机房 ” 的数据时发生错误，请重试......"}));
    QCOMPARE(editor->currentID(), -1);

    // It succeeds: the activity is planned against the new project.
    editor = readyNewProject("机房");
    child<QToolButton>(editor, "tbnActionPlanNew")->click();
    QCOMPARE(editor->currentID(), 2);
    QCOMPARE(opened, QList<int>{2});
    QCOMPARE(value("SELECT Subject || ',' || Customer || ',' || CorrMan FROM Project WHERE ID=2"),
             QString("机房,2,3"));
}

void TestProjectProperty::presetSurvivesTheFirstActivation()
{
    QMdiArea area;
    auto *other = area.addSubWindow(new QWidget);
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(-1));
    editor->SetProjectCorrMan(3);
    QMdiSubWindow *sub = area.addSubWindow(editor);
    area.show();
    sub->show();
    other->show();
    area.setActiveSubWindow(sub);
    area.setActiveSubWindow(other);
    area.setActiveSubWindow(sub);
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("乙公司"));
    QCOMPARE(child<QComboBox>(editor, "cbxCorrMan")->currentText(), QString("王五"));
    QCOMPARE(editor->currentID(), -1);

    // A stored project does reload: changes from other windows appear.
    QVERIFY(editor->LoadProject(1));
    area.setActiveSubWindow(other);
    exec("UPDATE Project SET Subject='网络改造二期' WHERE ID=1");
    area.setActiveSubWindow(sub);
    QCOMPARE(child<QLineEdit>(editor, "edtSubject")->text(), QString("网络改造二期"));
    sub->setWidget(nullptr);
}

void TestProjectProperty::newTypeAlreadyInTheTable()
{
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    // Added elsewhere after the combo was filled.
    exec("INSERT INTO ProjectType(ID, Name) VALUES(3, '硬件')");
    auto *type = child<QComboBox>(editor, "cbxType");
    const int entries = type->count();
    type->setCurrentIndex(entries - 1);
    answerInput("硬件");
    emit type->activated(entries - 1);
    QCOMPARE(type->currentText(), QString("硬件"));
    QCOMPARE(type->currentData().toInt(), 3);
    QCOMPARE(type->count(), entries + 1);
    QCOMPARE(type->itemText(type->count() - 1), QString("-- 新建 --"));
    QCOMPARE(count("SELECT COUNT(*) FROM ProjectType WHERE Name='硬件'"), 1);

    // A new state is created with its name, prompted with its own word.
    auto *process = child<QComboBox>(editor, "cbxProcess");
    process->setCurrentIndex(process->count() - 1);
    answerInput("谈判中");
    emit process->activated(process->count() - 1);
    QCOMPARE(frmMyInputBox->findChild<QLabel *>("sttPrompt")->text(),
             QString("请输入新的“项目状态”值，然后单击“确定”..."));
    QCOMPARE(process->currentText(), QString("谈判中"));
    QCOMPARE(value("SELECT ID FROM ProjectProcess WHERE Name='谈判中'"), QString("6"));
    QVERIFY(!child<QWidget>(editor, "mmoFinishedResult")->isEnabled());
}

void TestProjectProperty::pickedContactBringsItsCustomer()
{
    RecordPickers::setPicker(TPickerKind::CorrMan, [](QWidget *) {
        return std::optional<TPickedRecord>(TPickedRecord{3, "王五"});
    });
    int customerPicks = 0;
    RecordPickers::setPicker(TPickerKind::Customer, [&customerPicks](QWidget *) {
        ++customerPicks;
        return std::optional<TPickedRecord>();
    });
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *contact = child<QComboBox>(editor, "cbxCorrMan");
    auto *customer = child<QComboBox>(editor, "cbxCustomer");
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
    QTest::keyClick(customer, Qt::Key_Delete);
    QCOMPARE(customer->currentText(), QString("-- 选择 --"));
    QTest::keyClick(contact, Qt::Key_Backspace);
    QCOMPARE(contact->currentText(), QString("王五"));
}

void TestProjectProperty::contractDeletionKeepsReferringRows()
{
    exec("INSERT INTO ContractType(ID, Name) VALUES(2, '销售')");
    exec("INSERT INTO Contract(ID, Subject, Code, Type, TotalMoney, Project) VALUES"
         "(1, '一期', 'HT-1', 2, 1000, 1), (2, '二期', 'HT-2', 2, 2000, 1), "
         "(3, '三期', 'HT-3', 1, 3000, 1)");
    exec("INSERT INTO ContractProduct(Contract, Product, ProductName) VALUES(1, 1, '交换机')");
    exec("INSERT INTO Action_1(ID, Subject, Project, Contract, Finished, RedoMode) VALUES"
         "(1, '交付', 1, 2, 0, 0)");
    TfrmProjectProperty *editor = ProjectPropertyWindow();
    QVERIFY(editor->LoadProject(1));
    auto *contracts = child<TListView>(editor, "lvwContract");
    QStringList captions;
    for (int column = 0; column < 5; ++column)
        captions.append(contracts->columnCaption(column));
    QCOMPARE(captions, (QStringList{"类型", "主题", "编号", "金额", "描述"}));
    QCOMPARE(contracts->itemCount(), 3);
    QVERIFY(!editor->findChild<QToolButton *>("tbnContractNewPayment"));
    for (int row = 0; row < contracts->itemCount(); ++row) {
        if (contracts->itemID(row).value_or(0) != 3)
            contracts->setItemSelected(row, true);
    }
    MessageBox::setNextAnswer(QMessageBox::Yes);
    child<QToolButton>(editor, "tbnContractDelete")->click();
    QCOMPARE(messages().last(),
             QString("正在删除当前选中的2条合同信息，如果删除这些数据，它们将永久丢失而无法恢复。"
                     "\r\n\r\n确实要删除这些选中的合同数据吗？"));
    QCOMPARE(contracts->itemCount(), 1);
    QCOMPARE(contracts->itemID(0).value_or(0), 3);
    QCOMPARE(count("SELECT COUNT(*) FROM Contract"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM ContractProduct WHERE Contract=1"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM Action_1 WHERE Contract=2"), 1);
}

void TestProjectProperty::openersPresetAndSaveDispatch()
{
    RegisterProjectPropertyCommands();
    RegisterCustomerCommands();
    // The customer list's 新建项目 presets the customer and its first contact.
    TfrmCustomer *customers = OpenCustomerList(4);
    TListView *rows = customers->listView();
    for (int row = 0; row < rows->itemCount(); ++row)
        rows->setItemSelected(row, rows->itemID(row).value_or(0) == 2);
    customers->acnNewProject->trigger();
    TfrmProjectProperty *editor = frmProjectProperty;
    QVERIFY(editor);
    QCOMPARE(editor->currentID(), -1);
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("乙公司"));
    QCOMPARE(child<QComboBox>(editor, "cbxCorrMan")->count(), 3);
    QVERIFY(!editor->isModified());

    // The main window's Save goes through the editor; a failed check shows only its message.
    child<QLineEdit>(editor, "edtSubject")->setText("新项目");
    auto *window = dynamic_cast<TRecordWindow *>(static_cast<QWidget *>(editor));
    QVERIFY(window);
    auto *type = child<QComboBox>(editor, "cbxType");
    type->setCurrentIndex(type->count() - 1);
    QVERIFY(!window->saveRecord());
    QCOMPARE(messages(), QStringList{"必须为项目指定“类型”，请重试..."});
    type->setCurrentIndex(0);
    QVERIFY(window->saveRecord());
    QCOMPARE(editor->currentID(), 2);
    QCOMPARE(editor->windowTitle(), QString("项目  属性"));

    // The main window's new-project command opens a blank one.
    MainCommands::run(MainCommand::NewProject, 0);
    QCOMPARE(editor->currentID(), -1);
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("-- 选择 --"));

    // The contact list's 新建项目 presets the contact and its customer.
    TfrmRelatedMan *contacts = OpenRelatedManList(3);
    TListView *view = contacts->listView();
    for (int row = 0; row < view->itemCount(); ++row)
        view->setItemSelected(row, view->itemID(row).value_or(0) == 2);
    contacts->acnNewProject->trigger();
    QCOMPARE(child<QComboBox>(editor, "cbxCorrMan")->currentText(), QString("李四"));
    QCOMPARE(child<QComboBox>(editor, "cbxCustomer")->currentText(), QString("乙公司"));
}

QTEST_MAIN(TestProjectProperty)
#include "tst_projectproperty.moc"
