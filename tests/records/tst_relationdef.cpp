/*
 * Drives the relation dialog (TfrmRelationDef) against a seeded database and checks what it writes
 * to CustomerRelation and CorrManRelation. init seeds four customers, two contacts and the
 * relation names. It also routes both record pickers to one queue of IDs. A test fills that queue
 * with pickNext before clicking a button that opens a picker, and an empty queue acts as a
 * cancelled pick. Results are read back through rows, which flattens a table into ordered strings.
 * Dialogs opened modally are handled by a callback registered with whenModal before the triggering
 * click, and a flag set inside it proves the callback ran.
 */
#include "records/Customer.h"
#include "records/RelatedRecordPages.h"
#include "records/RelationDef.h"

#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"

#include "data/QueryFunctions.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

// The relation dialog and its tables: what OK writes, and what it refuses.
class TestRelationDef : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void uniquePerDirection_data();
    void uniquePerDirection();
    void okState_data();
    void okState();
    void threeSelectedCustomersGiveThreeRows();
    void neverRelatedToItself();
    void editingReplacesOneDirection();
    void emptyRemarkIsOneBlank();
    void failedWriteKeepsTheOldRow();
    void contactsAreKindOne();

private:
    QStringList rows(const QString &table);
    void pickNext(int id);

    TestFixture m_fixture;
    // IDs handed out, oldest first, by both pickers, one per pick. It is cleared in init so that
    // an ID left over by a failing test can't feed the next one.
    QList<int> m_picks;
};

void TestRelationDef::init()
{
    QVERIFY(m_fixture.begin());
    MessageBox::clearShown();
    VERIFY_EXEC(
        "INSERT INTO Customer(ID, Name, Status) VALUES(1, '甲公司', '有效'), (2, '乙公司', '有效'),"
        " (3, '丙公司', '有效'), (4, '丁公司', '无效')");
    // Contact 1 belongs to customer 1 with Personal 0. Contact 2 points at customer 100000000,
    // which has no Customer row, and has Personal 1.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer, Personal) VALUES(1, '张三', 1, 0), "
                "(2, '李四', 100000000, 1)");
    // Relation name IDs start at 2. The saved rows below show combo index 1 storing relation 2 and
    // index 0 storing relation 1.
    VERIFY_EXEC("INSERT INTO CustomerRelationDef(ID, Name) VALUES(2, '供应商'), (3, '代理')");
    VERIFY_EXEC("INSERT INTO CorrManRelationDef(ID, Name) VALUES(2, '同学')");
    m_picks.clear();
    // Each pick takes the oldest queued ID, with an empty name. An empty queue returns nullopt,
    // which the dialog sees as a cancelled pick.
    const auto picker = [this](QWidget *) -> std::optional<TPickedRecord> {
        if (m_picks.isEmpty())
            return std::nullopt;
        return TPickedRecord{m_picks.takeFirst(), QString()};
    };
    RecordPickers::setPicker(TPickerKind::Customer, picker);
    RecordPickers::setPicker(TPickerKind::CorrMan, picker);
    // A fresh global dialog for each test. cleanup deletes it together with frmCustomer before
    // ending the fixture.
    frmRelationDef = new TfrmRelationDef;
}

void TestRelationDef::cleanup()
{
    delete frmRelationDef;
    delete frmCustomer;
    m_fixture.end();
}

// Formats each row as "ID1>ID2:Relation:[Remark]", ordered by ID1 then ID2. The brackets make
// leading and trailing blanks visible: (1, 2, 2, ' ') gives "1>2:2:[ ]". A failed query yields an
// empty list.
QStringList TestRelationDef::rows(const QString &table)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    query.exec(QString("SELECT ID1, ID2, Relation, Remark FROM %1 ORDER BY ID1, ID2").arg(table));
    QStringList result;
    while (query.next())
        result.append(QString("%1>%2:%3:[%4]")
                          .arg(query.value(0).toInt())
                          .arg(query.value(1).toInt())
                          .arg(query.value(2).toInt())
                          .arg(query.value(3).toString()));
    return result;
}

// Queues the ID that the next picker call returns. It must run before the click that opens the
// picker.
void TestRelationDef::pickNext(int id)
{
    m_picks.append(id);
}

void TestRelationDef::uniquePerDirection_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("customers") << "CustomerRelation";
    QTest::newRow("contacts") << "CorrManRelation";
}

void TestRelationDef::uniquePerDirection()
{
    QFETCH(QString, table);
    VERIFY_EXEC(
        QString("INSERT INTO %1(ID1, ID2, Relation, Remark) VALUES(1, 2, 2, ' ')").arg(table));
    // The other direction is a row of its own; the same direction again is refused.
    VERIFY_EXEC(
        QString("INSERT INTO %1(ID1, ID2, Relation, Remark) VALUES(2, 1, 3, ' ')").arg(table));
    // This row repeats the first row's ID1/ID2 pair with a different relation. The table must
    // refuse it, and the first row keeps relation 2.
    QVERIFY(!tryExec(
        QString("INSERT INTO %1(ID1, ID2, Relation, Remark) VALUES(1, 2, 3, ' ')").arg(table)));
    QCOMPARE(rows(table), QStringList({"1>2:2:[ ]", "2>1:3:[ ]"}));
}

void TestRelationDef::okState_data()
{
    QTest::addColumn<int>("objectOne");
    QTest::addColumn<QStringList>("objectTwo");
    QTest::addColumn<int>("relation"); // combo index, -1 the last ("-- 新建 --")
    QTest::addColumn<bool>("enabled");
    QTest::newRow("all given") << 1 << QStringList{"2"} << 1 << true;
    // Two object-two IDs with combo index 0 still enable OK.
    QTest::newRow("empty relation name") << 1 << QStringList{"2", "3"} << 0 << true;
    QTest::newRow("no object one") << -1 << QStringList{"2"} << 1 << false;
    QTest::newRow("no object two") << 1 << QStringList{} << 1 << false;
    // Choosing the last entry disables OK even when both objects are given.
    QTest::newRow("new entry chosen") << 1 << QStringList{"2"} << -1 << false;
}

void TestRelationDef::okState()
{
    QFETCH(int, objectOne);
    QFETCH(QStringList, objectTwo);
    QFETCH(int, relation);
    QFETCH(bool, enabled);
    TfrmRelationDef *dialog = frmRelationDef;
    // show loads these inputs into the controls, and -1 stands for no object one.
    dialog->ObjectOneID = objectOne;
    dialog->ObjectTwoIDs = objectTwo;
    dialog->show();
    auto *relations = child<QComboBox>(dialog, "cbxRelation");
    QCOMPARE(relations->itemText(relations->count() - 1), QString("-- 新建 --"));
    relations->setCurrentIndex(relation < 0 ? relations->count() - 1 : relation);
    QCOMPARE(child<QPushButton>(dialog, "bbnOk")->isEnabled(), enabled);
    // Each ID in ObjectTwoIDs becomes one row of the object-two list.
    QCOMPARE(child<TListView>(dialog, "lvwObjectTwo")->itemCount(), objectTwo.size());
    dialog->hide();
}

void TestRelationDef::threeSelectedCustomersGiveThreeRows()
{
    OpenCustomerList(4);
    TListView *list = child<TListView>(frmCustomer, "lvwCustomer");
    // All four seeded customers are listed, including customer 4 with its other status.
    QCOMPARE(list->itemCount(), 4);
    // Selects customers 2, 3 and 4, which the new-relation action turns into object two.
    for (int row = 0; row < list->itemCount(); ++row)
        list->setItemSelected(row, list->itemID(row) != 1);
    // This is consumed by the 查找 button inside the dialog, which makes customer 1 object one.
    pickNext(1);
    bool checked = false;
    // The handler is registered first because the action opens the dialog modally. checked
    // confirms that the handler actually ran.
    whenModal<QDialog>([&](QDialog *dialog) {
        auto *listed = child<TListView>(dialog, "lvwObjectTwo");
        QCOMPARE(listed->itemCount(), 3);
        QCOMPARE(listed->columnCaption(0), QString("名称"));
        // OK stays disabled until an object one has been found.
        QVERIFY(!child<QPushButton>(dialog, "bbnOk")->isEnabled());
        child<QPushButton>(dialog, "btnFind")->click();
        QCOMPARE(child<QComboBox>(dialog, "cbxObjectOne")->currentText(), QString("甲公司"));
        child<QComboBox>(dialog, "cbxRelation")->setCurrentIndex(1);
        child<QPlainTextEdit>(dialog, "mmoRemark")->setPlainText("长期");
        checked = true;
        child<QPushButton>(dialog, "bbnOk")->click();
    });
    frmCustomer->findChild<QAction *>("acnNewRelation")->trigger();
    QVERIFY(checked);
    // There is one row per selected customer, each starting from customer 1. Each carries relation
    // 2 from index 1, and the remark is stored as the typed text followed by "\r\n ".
    QCOMPARE(rows("CustomerRelation"),
             QStringList({"1>2:2:[长期\r\n ]", "1>3:2:[长期\r\n ]", "1>4:2:[长期\r\n ]"}));
    // The opener resets the inputs.
    QCOMPARE(frmRelationDef->ObjectOneID, -1);
    QVERIFY(frmRelationDef->ObjectTwoIDs.isEmpty());
}

void TestRelationDef::neverRelatedToItself()
{
    TfrmRelationDef *dialog = frmRelationDef;
    dialog->ObjectTwoIDs = {"2"};
    dialog->show();
    // 查找 refuses an object one that is listed in object two.
    pickNext(2);
    // Customer 2 is already in object two, so the pick is rejected with a message and the
    // object-one combo stays empty.
    child<QPushButton>(dialog, "btnFind")->click();
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().last().startsWith("添加的对象在“对象二”中已经存在"));
    QCOMPARE(child<QComboBox>(dialog, "cbxObjectOne")->count(), 0);
    // 添加 refuses object one.
    pickNext(1);
    child<QPushButton>(dialog, "btnFind")->click();
    pickNext(1);
    child<QPushButton>(dialog, "btnAdd")->click();
    QCOMPARE(messages().size(), 2);
    QVERIFY(messages().last().startsWith("添加的对象在“对象一”中已经存在"));
    // An earlier object one chosen again after adding it to object two: OK refuses.
    pickNext(3);
    child<QPushButton>(dialog, "btnFind")->click();
    pickNext(1);
    // With customer 3 as object one, adding customer 1 to object two succeeds. Index 0 then
    // reselects customer 1, the earlier object one.
    child<QPushButton>(dialog, "btnAdd")->click();
    child<QComboBox>(dialog, "cbxObjectOne")->setCurrentIndex(0);
    child<QComboBox>(dialog, "cbxRelation")->setCurrentIndex(1);
    // The enabled state does not catch this clash. Only OK does: it shows the message, keeps the
    // dialog open and writes nothing.
    QVERIFY(child<QPushButton>(dialog, "bbnOk")->isEnabled());
    child<QPushButton>(dialog, "bbnOk")->click();
    QCOMPARE(messages().size(), 3);
    QVERIFY(messages().last().startsWith("添加的对象在“对象一”中已经存在"));
    QVERIFY(dialog->isVisible());
    QVERIFY(rows("CustomerRelation").isEmpty());
    dialog->hide();
}

void TestRelationDef::editingReplacesOneDirection()
{
    // Both directions between customers 1 and 2 exist, with different relations and remarks that
    // end in a blank.
    VERIFY_EXEC("INSERT INTO CustomerRelation(ID1, ID2, Relation, Remark) VALUES"
                "(2, 1, 2, '老客户 '), (1, 2, 3, '反向 ')");
    TRelatedRecordPages pages;
    int reloads = 0;
    // The pages are set up for customer 2. The first callback supplies the current ID, and the
    // second counts reloads and refills the pages.
    pages.setUp(TRecordKind::Customer, {TRelatedPage::Relation},
                {[] { return 2; },
                 [&] {
                     ++reloads;
                     pages.fill(2);
                 }});
    RegisterRelationDefCommands();
    // Customer 2's page lists both rows. Item 0 is the 2>1 row (供应商, ID 2) and item 1 the 1>2 row
    // (代理, ID 3).
    pages.fill(2);
    TListView *list = pages.list(TRelatedPage::Relation);
    QCOMPARE(list->itemCount(), 2);
    QCOMPARE(list->itemText(0, 0), QString("甲公司"));
    QCOMPARE(list->itemText(0, 1), QString("供应商"));
    QCOMPARE(list->itemText(1, 1), QString("代理"));
    list->setItemSelected(0, true);
    bool checked = false;
    whenModal<QDialog>([&](QDialog *dialog) {
        QCOMPARE(child<QComboBox>(dialog, "cbxObjectOne")->currentText(), QString("乙公司"));
        QCOMPARE(child<QComboBox>(dialog, "cbxRelation")->currentText(), QString("供应商"));
        // The stored remark's trailing blank is gone once loaded into the editor.
        QCOMPARE(child<QPlainTextEdit>(dialog, "mmoRemark")->toPlainText(), QString("老客户"));
        child<QComboBox>(dialog, "cbxRelation")->setCurrentIndex(0);
        child<QPlainTextEdit>(dialog, "mmoRemark")->clear();
        checked = true;
        child<QPushButton>(dialog, "bbnOk")->click();
    });
    pages.button(TRelatedPage::Relation, "tbnRelationEdit")->click();
    QVERIFY(checked);
    QCOMPARE(reloads, 1);
    // Only the 2>1 row changes, to relation 1 with the one-blank remark. The 1>2 row keeps its
    // relation and remark.
    QCOMPARE(rows("CustomerRelation"), QStringList({"1>2:3:[反向 ]", "2>1:1:[ ]"}));
    QCOMPARE(list->itemCount(), 2);
    // Empties the static New and Edit openers so that this test's registration doesn't carry into
    // later tests.
    TRelatedRecordPages::setOpener(TRelatedPage::Relation, TRelatedCommand::New, {});
    TRelatedRecordPages::setOpener(TRelatedPage::Relation, TRelatedCommand::Edit, {});
}

void TestRelationDef::emptyRemarkIsOneBlank()
{
    // Accepts the dialog as it opens, leaving the remark empty.
    whenModal<QDialog>([&](QDialog *dialog) { child<QPushButton>(dialog, "bbnOk")->click(); });
    // Opens with customer 1 as object one and customer 2 as object two. The saved row carries
    // relation 2, and the empty remark is stored as one blank.
    QVERIFY(OpenRelationDef(rkCustomer, 1, {2}, 2));
    QCOMPARE(rows("CustomerRelation"), QStringList({"1>2:2:[ ]"}));
    // Asked for 2 and 1, the load still finds the 1>2 row, and the single blank reads back as an
    // empty remark.
    const std::optional<TRelationRow> row = LoadRelationBetween(rkCustomer, 2, 1);
    QVERIFY(row);
    QCOMPARE(row->remark, QString());
    QCOMPARE(row->id1, 1);
}

void TestRelationDef::failedWriteKeepsTheOldRow()
{
    VERIFY_EXEC("INSERT INTO CustomerRelation(ID1, ID2, Relation, Remark) VALUES(1, 2, 2, '旧 ')");
    // The trigger aborts every insert with Relation 3, so saving relation 3 fails on the first new
    // row.
    VERIFY_EXEC("CREATE TRIGGER refuseAgency BEFORE INSERT ON CustomerRelation WHEN NEW.Relation=3 "
                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    TfrmRelationDef *dialog = frmRelationDef;
    dialog->ObjectOneID = 1;
    // Customer 1 already has a 1>2 row with relation 2 and remark '旧 '.
    dialog->ObjectTwoIDs = {"3", "2"};
    dialog->RelationID = 3;
    dialog->show();
    int saved = 0;
    dialog->OnSaved = [&] { ++saved; };
    // The failure shows a message, keeps the dialog open and skips OnSaved. No 1>3 row appears and
    // the old 1>2 row is unchanged.
    child<QPushButton>(dialog, "bbnOk")->click();
    QCOMPARE(messages().size(), 1);
    QVERIFY(messages().first().startsWith("保存关系时发生错误，请重试......"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(saved, 0);
    QCOMPARE(rows("CustomerRelation"), QStringList({"1>2:2:[旧 ]"}));
    // Cleared because the lambda captures a local that goes away when the test returns.
    dialog->OnSaved = nullptr;
    dialog->hide();
}

void TestRelationDef::contactsAreKindOne()
{
    TfrmRelationDef *dialog = frmRelationDef;
    // rkCorrMan switches the dialog to contacts, their relation names and the CorrManRelation
    // table.
    dialog->RelationKind = rkCorrMan;
    dialog->ObjectOneID = 2;
    dialog->ObjectTwoIDs = {"1"};
    dialog->show();
    auto *listed = child<TListView>(dialog, "lvwObjectTwo");
    // Contact rows add the owning customer's name and the Personal flag. Contact 1 belongs to 甲公司
    // and has Personal 0, shown as 否.
    QCOMPARE(listed->columnCaption(1), QString("客户"));
    QCOMPARE(listed->itemText(0, 0), QString("张三"));
    QCOMPARE(listed->itemText(0, 1), QString("甲公司"));
    QCOMPARE(listed->itemText(0, 2), QString("否"));
    // Contact 2 is shown as object one even though its customer has no Customer row.
    QCOMPARE(child<QComboBox>(dialog, "cbxObjectOne")->currentText(), QString("李四"));
    child<QComboBox>(dialog, "cbxRelation")->setCurrentIndex(1);
    child<QPushButton>(dialog, "bbnOk")->click();
    // Index 1 saves relation 2, the 同学 entry, as 2>1 with a one-blank remark.
    QCOMPARE(rows("CorrManRelation"), QStringList({"2>1:2:[ ]"}));
    QVERIFY(rows("CustomerRelation").isEmpty());
}

QTEST_MAIN(TestRelationDef)
#include "tst_relationdef.moc"
