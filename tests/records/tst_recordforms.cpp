/*
 * Checks the validation of the project, contract, customer and contact forms. Each data row feeds
 * field values to one of the *FormRefusal functions and states which field, if any, must be
 * refused and with what text. Project and contract checks need no database and are compared
 * through refusedAsExpected, where a field below 0 means the values are accepted. Customer and
 * contact checks read stored records, so each nameChecks row opens its own TestFixture, inserts
 * two customers and two contacts, and can rename a table so the lookup cannot read it. The row
 * then states both the returned read flag and the refusal text.
 */
#include "records/ContractForm.h"
#include "records/CorrManForm.h"
#include "records/CustomerForm.h"
#include "records/ProjectForm.h"

#include "data/SharedTypes.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QtTest>

namespace {
// A field below 0 means the form is accepted.
template <typename Field>
bool refusedAsExpected(const std::optional<TFormRefusal<Field>> &refusal, int field,
                       const QString &message)
{
    // A negative field expects acceptance, so the result is true only when no refusal came back;
    // the message is not looked at.
    if (field < 0)
        return !refusal;
    // A refusal was expected but none came back.
    if (!refusal)
        return false;
    // QCOMPARE leaves the function it sits in with a plain return on a mismatch, so the two
    // comparisons run in a void lambda; the mismatch is logged, and currentTestFailed turns it
    // into this function's false, which the caller's QVERIFY reports again.
    [&] {
        QCOMPARE(int(refusal->field), field);
        QCOMPARE(refusal->text, message);
    }();
    return !QTest::currentTestFailed();
}
} // namespace

// Data-driven tests of the form checks; every check is called directly with a field struct built
// from the row, without opening a form.
class TestRecordForms : public QObject
{
    Q_OBJECT
private slots:
    void projectChecks_data();
    void projectChecks();
    void contractChecks_data();
    void contractChecks();
    void nameChecks_data();
    void nameChecks();
};

void TestRecordForms::projectChecks_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("customer");
    QTest::addColumn<int>("corrMan");
    QTest::addColumn<QString>("premoney");
    QTest::addColumn<int>("field"); // -1: saved
    QTest::addColumn<QString>("message");
    // The field columns hold int, and QTest checks that each streamed value has the column's type,
    // so NoneID goes in as a local int here and as int(NoneID) below.
    const int none = NoneID;
    // Every value in this row is wrong, and the whitespace-only subject (a space and a tab) is
    // what gets refused, so the subject is tested before all other fields.
    QTest::newRow("blank subject before everything")
        << " \t" << none << none << none << "1.2.3" << int(TProjectField::Subject)
        << "项目主题不允许为空，请输入项目主题并重试......";
    // The following rows fix one more field each, which shows the order type, customer, contact,
    // amount.
    QTest::newRow("type before the customer")
        << "机房" << none << none << none << "0" << int(TProjectField::Type)
        << "必须为项目指定“类型”，请重试...";
    QTest::newRow("customer before the contact")
        << "机房" << 1 << none << none << "0" << int(TProjectField::Customer)
        << "必须为项目指定“客户”，请重试...";
    QTest::newRow("contact") << "机房" << 1 << 2 << none << "0" << int(TProjectField::CorrMan)
                             << "必须为项目指定“联系人”，请重试...";
    // A premoney that is no number is refused on its field with an empty text, unlike the refusals
    // above that carry a message.
    QTest::newRow("amount that is no number, without a word")
        << "机房" << 1 << 2 << 3 << "1.2.3" << int(TProjectField::Premoney) << "";
    // Only NoneID is a missing type: -1 passes, and an amount with spaces around it is accepted.
    QTest::newRow("type not listed is no refusal")
        << "机房" << -1 << 2 << 3 << " 1500.5 " << -1 << "";
    QTest::newRow("zero amount saves") << "机房" << 1 << 2 << 3 << "0.00" << -1 << "";
    // An empty amount is accepted like zero.
    QTest::newRow("empty amount saves") << "机房" << 1 << 2 << 3 << "" << -1 << "";
}

void TestRecordForms::projectChecks()
{
    QFETCH(QString, subject);
    QFETCH(int, type);
    QFETCH(int, customer);
    QFETCH(int, corrMan);
    QFETCH(QString, premoney);
    QFETCH(int, field);
    QFETCH(QString, message);
    QVERIFY(refusedAsExpected(ProjectFormRefusal({subject, type, customer, corrMan, premoney}),
                              field, message));
}

void TestRecordForms::contractChecks_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("customer");
    QTest::addColumn<QString>("totalMoney");
    QTest::addColumn<QString>("newPaying");
    QTest::addColumn<int>("field"); // -1: saved
    QTest::addColumn<QString>("message");
    QTest::newRow("blank subject first")
        << "  " << int(NoneID) << "x"
        << "x" << int(TContractField::Subject) << "合同主题不允许为空，请输入合同主题并重试......";
    QTest::newRow("customer to choose")
        << "一期" << int(NoneID) << "0"
        << "0.00" << int(TContractField::Customer) << "必须为合同指定“客户”，请重试...";
    // For a contract both NoneID and -1 are refused as a missing customer, unlike the project type
    // in the row with -1 above.
    QTest::newRow("no customer entry")
        << "一期" << -1 << "0"
        << "0.00" << int(TContractField::Customer) << "必须为合同指定“客户”，请重试...";
    // Both amounts are refused on their own field with an empty text; each row keeps the other
    // amount valid.
    QTest::newRow("amount that is no number, without a word")
        << "一期" << 1 << "1.2.3"
        << "250.5" << int(TContractField::TotalMoney) << "";
    QTest::newRow("new payment that is no number, without a word")
        << "一期" << 1 << "1000"
        << "1.2.3" << int(TContractField::NewPaying) << "";
    QTest::newRow("default amounts save") << "一期" << 1 << "0.00"
                                          << "0.00" << -1 << "";
    QTest::newRow("amounts trimmed") << "一期" << 1 << " 1000 "
                                     << " 250.5 " << -1 << "";
}

void TestRecordForms::contractChecks()
{
    QFETCH(QString, subject);
    QFETCH(int, customer);
    QFETCH(QString, totalMoney);
    QFETCH(QString, newPaying);
    QFETCH(int, field);
    QFETCH(QString, message);
    QVERIFY(refusedAsExpected(ContractFormRefusal({subject, customer, totalMoney, newPaying}),
                              field, message));
}

void TestRecordForms::nameChecks_data()
{
    QTest::addColumn<QString>("kind"); // customer or contact
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("customerName"); // the contact's customer as shown
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("renamedTable"); // unreadable: the check fails
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::newRow("customer with a blank name")
        << "customer"
        << " \t"
        << "" << -1 << "" << true << "客户名称不允许为空，请输入客户名称并重试......";
    // The name is trimmed before it is compared, so " 甲公司 " matches stored customer 1; id -1 is a
    // new record and gets the text for creating.
    QTest::newRow("new customer of a stored name")
        << "customer"
        << " 甲公司 "
        << "" << -1 << "" << true
        << "正在新建的客户“甲公司”的同名客户已经存在，可能存在数据重复，请检查后重试......";
    // Record 2 taking record 1's name is refused with the text for saving, not creating.
    QTest::newRow("stored customer renamed to another's name")
        << "customer"
        << "甲公司"
        << "" << 2 << "" << true
        << "正在保存的客户“甲公司”的同名客户已经存在，可能存在数据重复，请检查后重试......";
    // A record matching only itself is accepted, so the duplicate search leaves out the record's
    // own ID.
    QTest::newRow("customer keeping its own name") << "customer"
                                                   << "甲公司"
                                                   << "" << 1 << "" << true << "";
    // With the Customer table renamed the lookup fails: the function returns false and yields no
    // refusal, so the form is not refused.
    QTest::newRow("customers unreadable") << "customer"
                                          << "丙公司"
                                          << "" << -1 << "Customer" << false << "";
    QTest::newRow("contact with a blank name")
        << "contact"
        << ""
        << "甲公司" << -1 << "" << true << "联系人姓名不允许为空，请输入联系人姓名并重试......";
    QTest::newRow("new contact of a stored name at the same customer")
        << "contact"
        << "张三"
        << "甲公司" << -1 << "" << true
        << "正在新建的联系人“张三”的相同客户的同名联系人已经存在，可能存在数据重复，请检查后重试"
           "......";
    QTest::newRow("stored contact renamed to another's name")
        << "contact"
        << " 张三"
        << "甲公司" << 2 << "" << true
        << "正在保存的联系人“张三”的相同客户的同名联系人已经存在，可能存在数据重复，请检查后重试"
           "......";
    // Contact names clash only within one customer: 张三 is stored at 甲公司, so the same name at 乙公司
    // is accepted.
    QTest::newRow("same name at another customer") << "contact"
                                                   << "张三"
                                                   << "乙公司" << -1 << "" << true << "";
    QTest::newRow("contact keeping its own name") << "contact"
                                                  << "张三"
                                                  << "甲公司" << 1 << "" << true << "";
    QTest::newRow("contacts unreadable") << "contact"
                                         << "李四"
                                         << "甲公司" << -1 << "CorrMan" << false << "";
}

// The customer's and the contact's checks, read against stored records.
void TestRecordForms::nameChecks()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, customerName);
    QFETCH(int, id);
    QFETCH(QString, renamedTable);
    QFETCH(bool, read);
    QFETCH(QString, message);
    // A fresh fixture per row, because rows insert records and may rename a table.
    TestFixture fixture;
    QVERIFY(fixture.begin());
    VERIFY_EXEC("INSERT INTO Customer(ID, Name, Status) VALUES(1, '甲公司', '有效'), "
                "(2, '乙公司', '有效')");
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer, Status) VALUES(1, '张三', 1, '有效'), "
                "(2, '李四', 1, '有效')");
    // Renaming the table makes every read of it fail for this row only.
    if (!renamedTable.isEmpty())
        VERIFY_EXEC(QString("ALTER TABLE %1 RENAME TO Gone%1").arg(renamedTable));
    bool wasRead = false;
    std::optional<QString> refusal;
    if (kind == "customer") {
        std::optional<TCustomerRefusal> found;
        wasRead = CustomerFormRefusal({name, id}, &found);
        if (found)
            refusal = found->text;
    } else {
        std::optional<TCorrManRefusal> found;
        wasRead = CorrManFormRefusal({name, customerName, id}, &found);
        if (found)
            refusal = found->text;
    }
    // The returned flag tells whether the stored records could be read, apart from whether a
    // refusal was found.
    QCOMPARE(wasRead, read);
    QCOMPARE(refusal.value_or(QString()), message);
    // Checks that a refusal was given exactly when the row expects a message, since value_or alone
    // cannot tell an empty refusal text from none.
    QCOMPARE(refusal.has_value(), !message.isEmpty());
}

QTEST_GUILESS_MAIN(TestRecordForms)
#include "tst_recordforms.moc"
