#include "records/ContractForm.h"
#include "records/ProjectForm.h"

#include "data/SharedTypes.h"

#include <QtTest>

namespace {
// A field below 0 means the form is accepted.
template <typename Field>
bool refusedAsExpected(const std::optional<TFormRefusal<Field>> &refusal, int field,
                       const QString &message)
{
    if (field < 0)
        return !refusal;
    if (!refusal)
        return false;
    [&] {
        QCOMPARE(int(refusal->field), field);
        QCOMPARE(refusal->text, message);
    }();
    return !QTest::currentTestFailed();
}
} // namespace

class TestRecordForms : public QObject
{
    Q_OBJECT
private slots:
    void projectChecks_data();
    void projectChecks();
    void contractChecks_data();
    void contractChecks();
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
    const int none = NoneID;
    QTest::newRow("blank subject before everything")
        << " \t" << none << none << none << "1.2.3" << int(TProjectField::Subject)
        << "项目主题不允许为空，请输入项目主题并重试......";
    QTest::newRow("type before the customer")
        << "机房" << none << none << none << "0" << int(TProjectField::Type)
        << "必须为项目指定“类型”，请重试...";
    QTest::newRow("customer before the contact")
        << "机房" << 1 << none << none << "0" << int(TProjectField::Customer)
        << "必须为项目指定“客户”，请重试...";
    QTest::newRow("contact") << "机房" << 1 << 2 << none << "0" << int(TProjectField::CorrMan)
                             << "必须为项目指定“联系人”，请重试...";
    QTest::newRow("amount that is no number, without a word")
        << "机房" << 1 << 2 << 3 << "1.2.3" << int(TProjectField::Premoney) << "";
    QTest::newRow("type not listed is no refusal")
        << "机房" << -1 << 2 << 3 << " 1500.5 " << -1 << "";
    QTest::newRow("zero amount saves") << "机房" << 1 << 2 << 3 << "0.00" << -1 << "";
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
    QTest::newRow("no customer entry")
        << "一期" << -1 << "0"
        << "0.00" << int(TContractField::Customer) << "必须为合同指定“客户”，请重试...";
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

QTEST_GUILESS_MAIN(TestRecordForms)
#include "tst_recordforms.moc"
