/*
 * Tests the customer editor's related-record tab pages against a fresh fixture database filled by
 * init with three customers and their contacts, projects, contracts, relations and attachments.
 * init also swaps each page's New, Edit and NewPayment opener for a lambda that only records the
 * owner and row it was asked for. Each test opens the editor through CustomerPropertyWindow, loads
 * a customer, then works its lists, buttons and valid check box. Outcomes are read from the
 * recorded openers, the shown-message log and direct queries made with value. cleanup deletes the
 * editor and ends the fixture.
 */
#include "records/CustomerProperty.h"
#include "records/RelatedRecordPages.h"

#include "common/ListHelpers.h"
#include "common/ListView.h"
#include "common/MessageBox.h"

#include "data/QueryFunctions.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

// The customer editor's tab pages: what they list, their buttons, the invalid
// lock, and the commands that save a new customer first.
class TestCustomerPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void sevenPagesInOrder();
    void buttons_data();
    void buttons();
    void newOnANewCustomer();
    void relationStoredTheOtherWay();
    void unreadablePagesToldOnce();

private:
    QString value(const QString &sql);

    // Begun in each init and ended in each cleanup, so every test starts from the same seeded
    // rows.
    TestFixture m_fixture;
    // Filled only by the recording openers set in init, and emptied at the start of each test.
    QList<QPair<int, int>> m_opened; // owner, row
};

namespace {
// The pages that get recording openers; the two activity pages are not among them, and cleanup
// checks that these five lose their Edit opener when the fixture ends.
const QList<TRelatedPage> OpenedPages{TRelatedPage::CorrMan, TRelatedPage::Project,
                                      TRelatedPage::Contract, TRelatedPage::Relation,
                                      TRelatedPage::Attachment};
}

void TestCustomerPages::init()
{
    QVERIFY(m_fixture.begin());
    // Cleared before loading so that later counts of shown messages include only this test's
    // boxes.
    MessageBox::clearShown();
    m_opened.clear();
    VERIFY_EXEC(
        "INSERT INTO Customer(ID, Name, Status) VALUES(1, '甲公司', '有效'), (2, '乙公司', '有效'),"
        " (3, '丙公司', '有效')");
    // Both contacts, both projects and both contracts belong to customer 1, so the tests load
    // customer 1 to see two rows on each page.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer) VALUES(1, '张三', 1), (2, '李四', 1)");
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Customer) VALUES(1, '扩建', 1), (2, '维护', 1)");
    VERIFY_EXEC("INSERT INTO Contract(ID, Subject, Customer, TotalMoney, Payed) VALUES"
                "(1, '合同一', 1, 1000, 250.5), (2, '合同二', 1, 10, 0)");
    VERIFY_EXEC("INSERT INTO CustomerRelationDef(ID, Name) VALUES(2, '供应商')");
    // Customer 1 is ID1 in the first relation but ID2 in the second, which lets
    // relationStoredTheOtherWay check that a relation is listed from either side.
    VERIFY_EXEC("INSERT INTO CustomerRelation(ID1, ID2, Relation, Remark) VALUES(1, 2, 2, ' '), "
                "(3, 1, 2, '代理 ')");
    VERIFY_EXEC("INSERT INTO Attachment(ID, Related, RelatedID, Type, Subject, Size_1, Path) VALUES"
                "(1, 1, 1, 1, '资料一', '10', ''), (2, 1, 1, 1, '资料二', '20', '')");
    for (const TRelatedPage page : OpenedPages) {
        for (const TRelatedCommand command :
             {TRelatedCommand::New, TRelatedCommand::Edit, TRelatedCommand::NewPayment})
            TRelatedRecordPages::setOpener(
                page, command,
                [this](const TRelatedOwner &owner, int id, QObject *, std::function<void()>) {
                    // Records instead of opening an editor, so a test can assert which owner and
                    // row a command asked for, or that nothing was asked.
                    m_opened.append({owner.id, id});
                });
    }
}

void TestCustomerPages::cleanup()
{
    // Deletes the editor global before the fixture ends, so the next test's CustomerPropertyWindow
    // call starts from a fresh editor.
    delete frmCustomerProperty;
    m_fixture.end();
    // The fixture's one clear takes the pages' openers too.
    for (const TRelatedPage page : OpenedPages)
        QVERIFY(!TRelatedRecordPages::hasOpener(page, TRelatedCommand::Edit));
}

QString TestCustomerPages::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    return query.exec(sql) && query.next() ? query.value(0).toString() : QString("<none>");
}

// Two pages whose rows cannot be read: one box says the lists are incomplete.
void TestCustomerPages::unreadablePagesToldOnce()
{
    // Renaming these tables makes the queries behind some pages fail while the Attachment page
    // still reads its rows.
    VERIFY_EXEC("ALTER TABLE CustomerRelationDef RENAME TO CustomerRelationDefGone");
    VERIFY_EXEC("ALTER TABLE Department RENAME TO DepartmentGone");
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    // Two pages fail, but exactly one box must appear.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::shown().constFirst().text.startsWith("读取列表数据时出错，列表不完整。"),
             qPrintable(MessageBox::shown().constFirst().text));
    auto *pages = editor->findChild<TRelatedRecordPages *>("pclRelated");
    QCOMPARE(pages->list(TRelatedPage::Attachment)->itemCount(), 2); // the others are listed
}

void TestCustomerPages::sevenPagesInOrder()
{
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    auto *pages = editor->findChild<TRelatedRecordPages *>("pclRelated");
    QStringList captions;
    for (int i = 0; i < pages->count(); ++i)
        captions.append(pages->tabText(i));
    QCOMPARE(captions,
             QStringList({"活动计划", "活动历史", "联系人", "项目", "合同", "关系", "资料"}));
    QCOMPARE(pages->list(TRelatedPage::CorrMan)->itemCount(), 2);
    // Column 4 shows the unpaid amount: TotalMoney 1000 minus Payed 250.5 gives 749.50 with two
    // decimals.
    QVERIFY(pages->list(TRelatedPage::Contract)->itemText(0, 4).contains("749.50"));
    QCOMPARE(pages->list(TRelatedPage::Attachment)->itemCount(), 2);
    TListView *relations = pages->list(TRelatedPage::Relation);
    QCOMPARE(relations->itemCount(), 2);
    // Because the list belongs to a customer, its first column names the other customer rather
    // than an ID1 or ID2 side.
    QCOMPARE(relations->columnCaption(0), QString("客户"));
}

void TestCustomerPages::buttons_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("enabled"); // buttons enabled, by their command word
    // These three pages share the pattern: New alone with no selection, Edit only with exactly one
    // row, Delete with one or more.
    for (const char *page : {"CorrMan", "Project", "Attachment"}) {
        QTest::addRow("%s none", page) << page << 0 << false << "New";
        QTest::addRow("%s one", page) << page << 1 << false << "New Delete Edit";
        QTest::addRow("%s two", page) << page << 2 << false << "New Delete";
    }
    QTest::newRow("Contract one") << "Contract" << 1 << false << "New Delete Edit NewPayment";
    // NewPayment, like Edit, needs exactly one selected contract.
    QTest::newRow("Contract none") << "Contract" << 0 << false << "New";
    QTest::newRow("Relation none") << "Relation" << 0 << false << "New";
    QTest::newRow("Relation two") << "Relation" << 2 << false << "New Delete";
    // The invalid lock: the New buttons of contacts, projects and contracts are locked
    // with everything else; unlocking gives every button its selection's state again.
    QTest::newRow("CorrMan locked") << "CorrMan" << 1 << true << "";
    QTest::newRow("Contract locked") << "Contract" << 1 << true << "";
    QTest::newRow("Relation locked") << "Relation" << 1 << true << "";
    QTest::newRow("Attachment locked") << "Attachment" << 1 << true << "";
}

void TestCustomerPages::buttons()
{
    QFETCH(QString, page);
    QFETCH(int, selected);
    QFETCH(bool, locked);
    QFETCH(QString, enabled);
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    auto *list = editor->findChild<TListView *>("lvw" + page);
    QVERIFY(list);
    for (int row = 0; row < selected; ++row)
        list->setItemSelected(row, true);
    auto *valid = editor->findChild<QCheckBox *>("cbxValid");
    // Clicking the checked valid box unchecks it, which applies the lock.
    if (locked)
        valid->click();
    QCOMPARE(list->isEnabled(), !locked);
    const QStringList expected = enabled.split(' ', Qt::SkipEmptyParts);
    for (const char *command : {"New", "Delete", "Edit", "NewPayment"}) {
        auto *button = editor->findChild<QToolButton *>("tbn" + page + command);
        // Not every page has all four commands; for example, only Contract has NewPayment, so
        // missing buttons are skipped.
        if (!button)
            continue;
        QVERIFY2(button->isEnabled() == expected.contains(QLatin1String(command)), command);
    }
    if (locked) {
        // Every locked row has one row selected, so after unlocking both Delete and New must be
        // enabled again and the selection must still be intact.
        valid->click();
        for (int row = 0; row < selected; ++row)
            QVERIFY(list->isItemSelected(row));
        QVERIFY(editor->findChild<QToolButton *>("tbn" + page + "Delete")->isEnabled());
        QVERIFY(editor->findChild<QToolButton *>("tbn" + page + "New")->isEnabled());
    }
}

void TestCustomerPages::newOnANewCustomer()
{
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    // -1 loads a new, unsaved customer.
    QVERIFY(editor->LoadCustomer(-1));
    auto *newContact = editor->findChild<QToolButton *>("tbnCorrManNew");
    newContact->click();
    // With nothing changed, New neither saves the customer nor opens the contact editor, so the
    // count stays at 3.
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(value("SELECT COUNT(*) FROM Customer"), QString("3"));
    // Changed: saved first, then the contact editor opens for the new customer.
    editor->findChild<QLineEdit *>("edtName")->setText("丁公司");
    editor->setModified();
    newContact->click();
    // Three customers exist, so the saved one gets ID 4; the opener then receives owner 4 and row
    // -1 for a new contact.
    QCOMPARE(value("SELECT ID FROM Customer WHERE Name='丁公司'"), QString("4"));
    QCOMPARE(m_opened, (QList<QPair<int, int>>{{4, -1}}));
    QVERIFY(!editor->isModified());
    // A name that the checks refuse stops the command with their reason alone.
    editor->findChild<QLineEdit *>("edtName")->setText("甲公司");
    editor->setModified();
    MessageBox::clearShown();
    editor->findChild<QToolButton *>("tbnContractNew")->click();
    // The duplicate name stops the save, so the contract opener is never called and m_opened still
    // holds only the earlier entry.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().last().text.startsWith("正在保存的客户“甲公司”的同名客户已经存在"));
}

void TestCustomerPages::relationStoredTheOtherWay()
{
    TfrmCustomerProperty *editor = CustomerPropertyWindow();
    QVERIFY(editor->LoadCustomer(1));
    TListView *list = editor->findChild<TListView *>("lvwRelation");
    const int other = FindItemIndexByID(3, list);
    QVERIFY(other >= 0);
    QCOMPARE(list->itemText(other, 0), QString("丙公司"));
    // The stored remark has a trailing space that must not appear in the listed text.
    QCOMPARE(list->itemText(other, 2), QString("代理"));
    list->setItemSelected(other, true);
    editor->findChild<QToolButton *>("tbnRelationEdit")->click();
    // Edit passes the current customer as owner and the other customer's ID as the row, even
    // though customer 1 is stored as ID2.
    QCOMPARE(m_opened, (QList<QPair<int, int>>{{1, 3}}));
    MessageBox::setNextAnswer(QMessageBox::Yes);
    editor->findChild<QToolButton *>("tbnRelationDelete")->click();
    QVERIFY(MessageBox::shown().last().text.startsWith("正在删除当前选中的1条关联信息"));
    // Of the two seeded relations, only the one with customer 2 is left, both in the table and in
    // the list.
    QCOMPARE(value("SELECT COUNT(*) FROM CustomerRelation"), QString("1"));
    QCOMPARE(list->itemCount(), 1);
    QCOMPARE(list->itemText(0, 0), QString("乙公司"));
}

QTEST_MAIN(TestCustomerPages)
#include "tst_customerpages.moc"
