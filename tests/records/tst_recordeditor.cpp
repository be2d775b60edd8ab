#include "records/ContractProperty.h"
#include "records/Customer.h"
#include "records/CustomerProperty.h"
#include "records/ProjectProperty.h"
#include "records/RelatedManProperty.h"

#include "common/MessageBox.h"
#include "common/RecordWindow.h"
#include "common/RegisteredHandler.h"

#include "data/SaveFunctions.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestInstallation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

// What the record editors share: the boxes a save that does not happen shows,
// and a record that another user deleted while it was open.
class TestRecordEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unsavedChangesShowOneReason_data();
    void unsavedChangesShowOneReason();
    void recordDeletedElsewhereBecomesNew_data();
    void recordDeletedElsewhereBecomesNew();
    void lookupNotListed_data();
    void lookupNotListed();

private:
    // The editor of the kind on record id (-1 for a new one), shown.
    TRecordEditor *open(const QString &kind, int id);

    std::unique_ptr<TestInstallation> m_installation;
};

void TestRecordEditor::initTestCase()
{
    MessageBox::setHeadless(true);
}

void TestRecordEditor::init()
{
    m_installation = std::make_unique<TestInstallation>();
    QVERIFY(m_installation->openDataModule());
    MessageBox::clearShown();
    VERIFY_EXEC("INSERT INTO Customer(ID, Name, Status) VALUES(1, '甲公司', '有效'), "
                "(2, '乙公司', '有效')");
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer, Status) VALUES(1, '张三', 1, '有效')");
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Type, Process, Probability, Premoney, Status, "
                "Customer, CorrMan) VALUES(1, '网络改造', 1, 1, 1, 0, '有效', 1, 1)");
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Customer, Project, TotalMoney, Payed) "
                "VALUES(1, '一期合同', 1, 1, 100, 1000)");
}

void TestRecordEditor::cleanup()
{
    delete frmCustomerProperty;
    delete frmRelatedManProperty;
    delete frmProjectProperty;
    delete frmContractProperty;
    delete frmCustomer;
    MessageBox::setNextAnswer(QMessageBox::NoButton);
    m_installation.reset();
}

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
    editor->show();
    return editor;
}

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
    if (!refusedTable.isEmpty())
        VERIFY_EXEC(QString("CREATE TRIGGER Refuse BEFORE INSERT ON %1 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(refusedTable));
    QPointer<TRecordEditor> editor = open(kind, -1);
    QVERIFY(editor);
    if (withCustomer)
        frmProjectProperty->SetProjectCustomer(1);
    child<QLineEdit>(editor, kind == "customer" ? "edtName" : "edtSubject")->setText(name);
    editor->setModified();

    MessageBox::setNextAnswer(QMessageBox::Yes);
    if (step == "close") {
        QVERIFY(!editor->close());
    } else if (step == "load") {
        QVERIFY(!frmCustomerProperty->LoadCustomer(1));
    } else {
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
    QCOMPARE(shown.size(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i)
        QVERIFY2(shown.at(i).startsWith(boxes.at(i)), qPrintable(shown.at(i)));
    // Nothing stored, nothing lost: the editor stays on what was typed.
    QVERIFY(editor && editor->isVisible());
    QCOMPARE(editor->currentID(), -1);
    QVERIFY(editor->isModified());
}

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
    const bool withList = kind == "customer";
    if (withList)
        OpenCustomerList(4);
    TRecordEditor *editor = open(kind, 1);
    QVERIFY(editor);
    auto *next = child<QToolButton>(editor, "SpeedButton2");
    QCOMPARE(next->isEnabled(), withList);
    child<QLineEdit>(editor, qPrintable(nameField))->setText("改过的");
    editor->setModified();
    if (kind == "contract") {
        // A payment saved once before the row went.
        child<QLineEdit>(editor, "edtNewPaying")->setText("250.5");
        QVERIFY(dynamic_cast<TRecordWindow *>(editor)->saveRecord());
        QCOMPARE(count("SELECT COUNT(*) FROM Contract WHERE Payed=1250.5"), 1);
        editor->setModified();
    }
    QVERIFY(DeleteRowsByID(table, {1}));

    // Retrying could never update the row: the editor says why and holds a new record.
    auto *window = dynamic_cast<TRecordWindow *>(editor);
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

void TestRecordEditor::lookupNotListed_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("saved");
    // The customer keeps an ID its table lacks; the project and contract save what
    // the combo holds, no entry.
    QTest::newRow("customer type") << "customer"
                                   << "Customer"
                                   << "Type"
                                   << "9";
    QTest::newRow("project type") << "project"
                                  << "Project"
                                  << "Type"
                                  << "-1";
    QTest::newRow("project probability") << "project"
                                         << "Project"
                                         << "Probability"
                                         << "-1";
    QTest::newRow("contract type") << "contract"
                                   << "Contract"
                                   << "Type"
                                   << "-1";
    QTest::newRow("contract payment method") << "contract"
                                             << "Contract"
                                             << "PayMethod"
                                             << "-1";
}

void TestRecordEditor::lookupNotListed()
{
    QFETCH(QString, kind);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, saved);
    VERIFY_EXEC(QString("UPDATE %1 SET %2=9 WHERE ID=1").arg(table, column));
    TRecordEditor *editor = open(kind, 1);
    QVERIFY(editor);
    QCOMPARE(child<QComboBox>(editor, qPrintable("cbx" + column))->currentIndex(), -1);
    editor->setModified();
    QVERIFY(dynamic_cast<TRecordWindow *>(editor)->saveRecord());
    QCOMPARE(count(QString("SELECT %1 FROM %2 WHERE ID=1").arg(column, table)), saved.toInt());
}

QTEST_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"
