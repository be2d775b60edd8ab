/*
 * Drives the customer, contact, project and contract search dialogs and picker lists as a user
 * would, finding child widgets by object name. It checks the filter statement each search builds,
 * the rows that filter finds in the seeded database and what the pickers report as selected. init
 * opens a TestFixture and seeds lookup tables and records, among them names holding quotes, SQL
 * words and pattern characters, and records whose customer or project is gone. cleanup deletes the
 * frm window objects and ends the fixture. dialog and picker open a window, fill sets its
 * criteria, search presses btnFind and returns the accepted filter, and found runs that filter to
 * list the matching IDs.
 */
#include "records/ContractLookForList.h"
#include "records/ContractSearch.h"
#include "records/CustomerLookForList.h"
#include "records/CustomerSearch.h"
#include "records/ProjectLookForList.h"
#include "records/ProjectSearch.h"
#include "records/RelatedManLookForList.h"
#include "records/RelatedManSearch.h"

#include "common/ListView.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "common/SearchFilters.h"

#include "data/DataModule.h"

#include "support/MessageCapture.h"
#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QtTest>

// The customer, contact, project and contract search dialogs and pickers: the
// filter statements they build, with every typed value bound, the rows they find
// and the pickers' results.
class TestRecordSearch : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs init before, and cleanup after, each test function and each of its data rows, so
    // every row works on newly seeded data.
    void init();
    void cleanup();

    void filterStatement_data();
    void filterStatement();
    void foundRows_data();
    void foundRows();
    void provinceChoosesCities();
    void unsearchableTextRefused_data();
    void unsearchableTextRefused();
    void reopening_data();
    void reopening();
    void keys();

    void pickerFinds_data();
    void pickerFinds();
    void pickerSingleSelection();
    void pickerDeselectInMultiSelection();
    void contactPickerColumns();
    void projectAndContractPickerColumns();
    void confirmBeforeSelection_data();
    void confirmBeforeSelection();
    void registeredPickers();

private:
    QList<int> found(const BoundQuery &filter);
    static TSearchDialog *dialog(const QString &which);
    static void fill(TSearchDialog *search, const QVariantMap &fields);
    static BoundQuery search(TSearchDialog *search);
    static TLookForList *picker(const QString &which);
    static void findInPicker(TLookForList *picker, const QString &text);
    static void clickRow(TListView *list, int row, Qt::KeyboardModifiers modifiers = {});
    static QList<int> rowIDs(const TListView *list);

    // Begun in init and ended in cleanup; it holds the database every dialog and query of a test
    // uses.
    TestFixture m_fixture;
};

void TestRecordSearch::init()
{
    QVERIFY(m_fixture.begin());
    VERIFY_EXEC("INSERT INTO CustomerType(ID, Name) VALUES(2, '大客户')");
    VERIFY_EXEC("INSERT INTO Area(ID, Name) VALUES(2, '华北')");
    VERIFY_EXEC("INSERT INTO Trade(ID, Name) VALUES(2, '制造')");
    // Province 2 holds cities 2 and 3 and province 3 holds city 4 through ProvinceCity;
    // provinceChoosesCities relies on these links.
    VERIFY_EXEC("INSERT INTO Province(ID, Name) VALUES(2, '河北'), (3, '海南')");
    VERIFY_EXEC("INSERT INTO City(ID, Name) VALUES(2, '石家庄'), (3, '保定'), (4, '海口')");
    VERIFY_EXEC("INSERT INTO ProvinceCity(Parent, Child) VALUES(2, 2), (2, 3), (3, 4)");
    VERIFY_EXEC("INSERT INTO Department(ID, Name) VALUES(2, '销售部')");
    VERIFY_EXEC("INSERT INTO Rank(ID, Name) VALUES(2, '经理')");
    // Customer 3's name, with its doubled quote read as one, holds a quote, a WHERE clause, a
    // bracket and a comment marker, so the rows that find it show typed text is matched as text.
    // Customer 1 alone has type, trade, area, province and city 2, 2, 2, 2 and 3.
    VERIFY_EXEC(
        "INSERT INTO Customer(ID, Name, Type, Trade, Area, Province, City, Telephone, Remark) "
        "VALUES (1, '甲公司', 2, 2, 2, 2, 3, '0311-1', ''),"
        "(2, '乙公司', 1, 1, 1, 1, 1, '010-2', '老客户'),"
        "(3, 'O''Brien where 1=1) --', 1, 1, 1, 3, 4, '', ''),"
        "(4, '甲公司分部', 1, 1, 1, 1, 1, '', '')");
    // Contact 5 belongs to no customer (NoneID), contact 6 to a customer that is gone.
    VERIFY_EXEC("INSERT INTO CorrMan(ID, Name, Customer, Department, Rank, Email, Remark) VALUES"
                "(1, '张三', 1, 2, 2, 'z@a.cn', ''), (2, '李四', 2, 1, 1, '', ''),"
                "(3, '王五', 3, 1, 1, '', ''), (4, '赵六', 4, 1, 1, '', ''),"
                "(5, '甲公司', 100000000, 1, 1, '', ''), (6, '孙七', 99, 1, 1, '', '')");
    // Each lookup uses ID 2 for its named entry, which is the ID the filter rows expect bound for
    // that entry.
    VERIFY_EXEC("INSERT INTO ProjectType(ID, Name) VALUES(2, '系统集成')");
    VERIFY_EXEC("INSERT INTO ContractType(ID, Name) VALUES(2, '销售合同')");
    // Project 4 belongs to a customer that is gone.
    VERIFY_EXEC("INSERT INTO Project(ID, Subject, Type, Process, Probability, Premoney, Customer, "
                "CorrMan, Remark, StartTime) VALUES"
                "(1, '网络', 2, 2, 3, 1000, 1, 1, '', '2026-03-05 00:00:00'),"
                "(2, '网络改造', 1, 3, 1, 0, 2, 2, '机房', NULL),"
                "(3, 'O''Brien 100%', 1, 1, 1, 0, 3, 3, '', NULL),"
                "(4, '软件', 2, 1, 1, 0, 99, 100000000, '', NULL)");
    // Contract 4 refers to customer 99 and project 99, neither of which is stored.
    VERIFY_EXEC(
        "INSERT INTO Contract(ID, Code, Subject, Type, Customer, Project, TotalMoney, Payed, "
        "SignDate, Remark) VALUES"
        "(1, 'HT-001', '网络设备', 2, 1, 1, 1000, 400, '2026-04-01 00:00:00', ''),"
        "(2, 'HT-002', '网络维护', 1, 2, 2, 500, 0, NULL, '年度'),"
        "(3, 'HT-003', 'O''Brien 50%', 1, 3, 3, 0, 0, NULL, ''),"
        "(4, 'HT-004', '软件', 1, 99, 99, 0, 0, NULL, '')");
}

void TestRecordSearch::cleanup()
{
    // The form windows are deleted before the fixture ends.
    delete frmCustomerSearch;
    delete frmRelatedManSearch;
    delete frmCustomerLookForList;
    delete frmRelatedManLookForList;
    delete frmProjectSearch;
    delete frmContractSearch;
    delete frmProjectLookForList;
    delete frmContractLookForList;
    m_fixture.end();
}

QList<int> TestRecordSearch::found(const BoundQuery &filter)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    QList<int> ids;
    // ORDER BY ID gives a fixed order to compare with the expected lists; the filter statements
    // end in a WHERE clause or a table name, so the clause can be appended.
    if (!query.prepare(filter.sql + " ORDER BY ID"))
        return {-1};
    // Placeholders are positional: values bind in the order of boundValues, which must follow the
    // order of the ? marks.
    for (const QVariant &value : filter.boundValues)
        query.addBindValue(value);
    if (!query.exec())
        return {-1};
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

TSearchDialog *TestRecordSearch::dialog(const QString &which)
{
    TSearchDialog *search = nullptr;
    // Any kind other than the three named ones opens the contract search.
    if (which == "customer")
        search = CustomerSearchWindow();
    else if (which == "contact")
        search = RelatedManSearchWindow();
    else if (which == "project")
        search = ProjectSearchWindow();
    else
        search = ContractSearchWindow();
    search->show();
    return search;
}

// Texts go into fields by name; a combo chooses the entry with the text given. A
// combo whose entries follow another's choice is tried again after the others.
void TestRecordSearch::fill(TSearchDialog *search, const QVariantMap &fields)
{
    // Combos whose text was not found on the first pass; only these are set again on the second.
    QVariantMap later;
    // QVariantMap iterates by key, so "cbxCity" comes before "cbxProvince": on pass 0 the city
    // combo has no entries yet, is kept for later, and finds its text on pass 1 after the province
    // has filled it.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
            if (pass == 1 && !later.contains(field.key()))
                continue;
            if (auto *edit = search->findChild<QLineEdit *>(field.key())) {
                edit->setText(field.value().toString());
            } else if (auto *combo = search->findChild<QComboBox *>(field.key())) {
                const int index = combo->findText(field.value().toString());
                // A miss is allowed only on pass 0; on pass 1 it fails the test with the field
                // name.
                if (index < 0 && pass == 0)
                    later.insert(field.key(), field.value());
                QVERIFY2(index >= 0 || pass == 0, qPrintable(field.key()));
                // On pass 0 a missing entry sets index -1, which the second pass then replaces.
                combo->setCurrentIndex(index);
            } else {
                // QVERIFY2 and QFAIL return from fill only; the failure is recorded and the
                // calling test is failed.
                QFAIL(qPrintable("no field " + field.key()));
            }
        }
    }
}

BoundQuery TestRecordSearch::search(TSearchDialog *search)
{
    search->findChild<QPushButton *>("btnFind")->click();
    // A search that stays open returns an empty BoundQuery, which no expected statement matches.
    return search->result() == QDialog::Accepted ? search->ResultSQL() : BoundQuery{};
}

void TestRecordSearch::filterStatement_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("anyOf");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");

    // With no criterion the statement has no WHERE clause and nothing bound.
    QTest::newRow("customer, no criterion") << "customer" << QVariantMap{} << false << false
                                            << "SELECT ID FROM Customer" << QVariantList{};
    QTest::newRow("contact, no criterion") << "contact" << QVariantMap{} << false << false
                                           << "SELECT ID FROM CorrMan" << QVariantList{};
    // Typed text is trimmed and wrapped in % for a contains match, and combos bind the chosen
    // entry's ID, not its text.
    QTest::newRow("customer name and type, all of them")
        << "customer" << QVariantMap{{"edtName", " 甲 "}, {"cbxType", "大客户"}} << false << false
        << "SELECT ID FROM Customer WHERE (Customer.Name LIKE ?) AND (Customer.Type=?)"
        << QVariantList{"%甲%", 2};
    // "One of them" joins the same criteria with OR.
    QTest::newRow("customer name and type, one of them")
        << "customer" << QVariantMap{{"edtName", "甲"}, {"cbxType", "大客户"}} << false << true
        << "SELECT ID FROM Customer WHERE (Customer.Name LIKE ?) OR (Customer.Type=?)"
        << QVariantList{"%甲%", 2};
    // Whole word binds the text as typed, with no % added.
    QTest::newRow("customer whole word")
        << "customer" << QVariantMap{{"edtName", "甲公司"}} << true << false
        << "SELECT ID FROM Customer WHERE (Customer.Name LIKE ?)" << QVariantList{"甲公司"};
    // The clause order is fixed by the dialog, not by the map, whose keys iterate alphabetically.
    QTest::newRow("customer, every criterion in order")
        << "customer"
        << QVariantMap{{"edtName", "n"},     {"edtAbbreviation", "a"}, {"cbxType", "大客户"},
                       {"cbxTrade", "制造"}, {"cbxArea", "华北"},      {"edtTelephone", "t"},
                       {"edtWebURL", "w"},   {"cbxProvince", "河北"},  {"cbxCity", "保定"},
                       {"edtAddress", "d"},  {"edtRemark", "r"}}
        << false << false
        << "SELECT ID FROM Customer WHERE (Customer.Name LIKE ?) AND (Customer.Abbreviation LIKE "
           "?) AND (Customer.Type=?) AND (Customer.Trade=?) AND (Customer.Area=?) AND "
           "(Customer.Telephone LIKE ?) AND (Customer.WebURL LIKE ?) AND (Customer.Province=?) "
           "AND (Customer.City=?) AND (Customer.Address LIKE ?) AND (Customer.Remark LIKE ?)"
        << QVariantList{"%n%", "%a%", 2, 2, 2, "%t%", "%w%", 2, 3, "%d%", "%r%"};
    QTest::newRow("contact name and department, one of them")
        << "contact" << QVariantMap{{"edtName", "张"}, {"cbxDepartment", "销售部"}} << false << true
        << "SELECT ID FROM CorrMan WHERE (CorrMan.Name LIKE ?) OR (CorrMan.Department=?)"
        << QVariantList{"%张%", 2};
    // Whole word also binds the customer name of the subquery without %, and the contact's
    // customer is matched through a subquery on Customer names.
    QTest::newRow("contact, every criterion in order")
        << "contact"
        << QVariantMap{{"edtName", "n"},
                       {"edtAbbreviation", "a"},
                       {"edtRemark", "r"},
                       {"edtCustomer", "c"},
                       {"cbxDepartment", "销售部"},
                       {"cbxRank", "经理"},
                       {"edtAppreciation", "p"},
                       {"edtDuty", "u"},
                       {"edtTelephone", "t"},
                       {"edtMobileTelephone", "m"},
                       {"edtEmail", "e"},
                       {"edtHomeTelephone", "h"},
                       {"edtHomeAddress", "d"}}
        << true << false
        << "SELECT ID FROM CorrMan WHERE (CorrMan.Name LIKE ?) AND (CorrMan.Abbreviation LIKE ?) "
           "AND (CorrMan.Remark LIKE ?) AND (CorrMan.Customer IN (SELECT ID FROM Customer WHERE "
           "Name LIKE ?)) AND (CorrMan.Department=?) AND (CorrMan.Rank=?) AND "
           "(CorrMan.Appreciation LIKE ?) AND (CorrMan.Duty LIKE ?) AND (CorrMan.Telephone LIKE ?) "
           "AND (CorrMan.MobileTelephone LIKE ?) AND (CorrMan.Email LIKE ?) AND "
           "(CorrMan.HomeTelephone LIKE ?) AND (CorrMan.HomeAddress LIKE ?)"
        << QVariantList{"n", "a", "r", "c", 2, 2, "p", "u", "t", "m", "e", "h", "d"};
    QTest::newRow("project, no criterion") << "project" << QVariantMap{} << false << false
                                           << "SELECT ID FROM Project" << QVariantList{};
    QTest::newRow("contract, no criterion") << "contract" << QVariantMap{} << false << false
                                            << "SELECT ID FROM Contract" << QVariantList{};
    QTest::newRow("project subject or type")
        << "project" << QVariantMap{{"edtSubject", "A"}, {"cbxType", "系统集成"}} << false << true
        << "SELECT ID FROM Project WHERE (Project.Subject LIKE ?) OR (Project.Type=?)"
        << QVariantList{"%A%", 2};
    // Project customer and contact are matched by name through subqueries; combos bind IDs as in
    // the other rows.
    QTest::newRow("project, every criterion in order")
        << "project"
        << QVariantMap{{"edtSubject", "s"},    {"edtRemark", "r"},        {"cbxType", "系统集成"},
                       {"cbxProcess", "暂停"}, {"cbxProbability", "40%"}, {"edtCustomer", "c"},
                       {"edtCorrMan", "m"}}
        << true << false
        << "SELECT ID FROM Project WHERE (Project.Subject LIKE ?) AND (Project.Remark LIKE ?) AND "
           "(Project.Type=?) AND (Project.Process=?) AND (Project.Probability=?) AND "
           "(Project.Customer IN (SELECT ID FROM Customer WHERE Name LIKE ?)) AND "
           "(Project.CorrMan IN (SELECT ID FROM CorrMan WHERE Name LIKE ?))"
        << QVariantList{"s", "r", 2, 3, 3, "c", "m"};
    QTest::newRow("contract, every criterion in order")
        << "contract"
        << QVariantMap{{"edtSubject", "s"},
                       {"edtRemark", "r"},
                       {"cbxType", "销售合同"},
                       {"edtCustomer", "c"},
                       {"edtProject", "p"}}
        << false << false
        << "SELECT ID FROM Contract WHERE (Contract.Subject LIKE ?) AND (Contract.Remark LIKE ?) "
           "AND (Contract.Type=?) AND (Contract.Customer IN (SELECT ID FROM Customer WHERE Name "
           "LIKE ?)) AND (Contract.Project IN (SELECT ID FROM Project WHERE Subject LIKE ?))"
        << QVariantList{"%s%", "%r%", 2, "%c%", "%p%"};
}

void TestRecordSearch::filterStatement()
{
    QFETCH(QString, which);
    QFETCH(QVariantMap, fields);
    QFETCH(bool, wholeWord);
    QFETCH(bool, anyOf);
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);

    TSearchDialog *search = dialog(which);
    fill(search, fields);
    search->findChild<QCheckBox *>("cbxWholeWord")->setChecked(wholeWord);
    search->findChild<QRadioButton *>(anyOf ? "rbnOr" : "rbnAnd")->setChecked(true);
    // this-> picks the helper, since the name search is shadowed by the local dialog pointer.
    const BoundQuery filter = this->search(search);
    QCOMPARE(filter.sql, sql);
    QCOMPARE(filter.boundValues, values);
    // An accepted search hides the dialog.
    QVERIFY(!search->isVisible());
}

void TestRecordSearch::foundRows_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<bool>("wholeWord");
    QTest::addColumn<bool>("anyOf");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("no criterion finds every customer")
        << "customer" << QVariantMap{} << false << false << QList<int>{1, 2, 3, 4};
    // "%甲公%" matches customers 1 and 4, whose names both start with 甲公.
    QTest::newRow("a name fragment")
        << "customer" << QVariantMap{{"edtName", "甲公"}} << false << false << QList<int>{1, 4};
    QTest::newRow("the whole name only")
        << "customer" << QVariantMap{{"edtName", "甲公司"}} << true << false << QList<int>{1};
    QTest::newRow("name or type") << "customer"
                                  << QVariantMap{{"edtName", "乙"}, {"cbxType", "大客户"}} << false
                                  << true << QList<int>{1, 2};
    QTest::newRow("name and type")
        << "customer" << QVariantMap{{"edtName", "公司"}, {"cbxType", "大客户"}} << false << false
        << QList<int>{1};
    // The quote, WHERE, bracket and comment marker are bound as data, so they match only customer
    // 3 and add no condition.
    QTest::newRow("a quote, where, a bracket and a comment are text")
        << "customer" << QVariantMap{{"edtName", "O'Brien where 1=1) --"}} << false << false
        << QList<int>{3};
    // A single quote becomes "%'%", which only customer 3's name contains.
    QTest::newRow("a quote alone")
        << "customer" << QVariantMap{{"edtName", "'"}} << false << false << QList<int>{3};
    // % typed in a field stays a wildcard: "%甲%分%" matches 甲公司分部 (4) but not 甲公司.
    QTest::newRow("percent keeps its pattern meaning")
        << "customer" << QVariantMap{{"edtName", "甲%分"}} << false << false << QList<int>{4};
    // Whole word binds "甲_司" unwrapped, where _ matches one character: it matches 甲公司 exactly and
    // not the longer 甲公司分部.
    QTest::newRow("underscore keeps its pattern meaning")
        << "customer" << QVariantMap{{"edtName", "甲_司"}} << true << false << QList<int>{1};
    QTest::newRow("province and city")
        << "customer" << QVariantMap{{"cbxProvince", "河北"}, {"cbxCity", "保定"}} << false << false
        << QList<int>{1};
    // "%甲公司%" matches customers 1 and 4, so contacts 1 and 4 are found; contact 5 has that name
    // itself but the criterion is the customer's name.
    QTest::newRow("customer name finds every contact of every match")
        << "contact" << QVariantMap{{"edtCustomer", "甲公司"}} << false << false
        << QList<int>{1, 4};
    // "%" bound as "%%%" matches every customer name, yet contacts 5 and 6 stay out because their
    // customer IDs are not in Customer and so not in the subquery.
    QTest::newRow("customer name finds no contact without a customer")
        << "contact" << QVariantMap{{"edtCustomer", "%"}} << false << false
        << QList<int>{1, 2, 3, 4};
    QTest::newRow("customer name with a quote and where")
        << "contact" << QVariantMap{{"edtCustomer", "Brien where"}} << false << false
        << QList<int>{3};
    // Whole word and OR: "李" is not a whole contact name, and only customer 4 is named 甲公司分部
    // exactly, so only contact 4 is found.
    QTest::newRow("contact name or customer name")
        << "contact" << QVariantMap{{"edtName", "李"}, {"edtCustomer", "甲公司分部"}} << true
        << true << QList<int>{4};
    QTest::newRow("contact post and e-mail")
        << "contact" << QVariantMap{{"cbxRank", "经理"}, {"edtEmail", "@a."}} << false << false
        << QList<int>{1};
    QTest::newRow("no criterion finds every project")
        << "project" << QVariantMap{} << false << false << QList<int>{1, 2, 3, 4};
    QTest::newRow("a project subject exactly")
        << "project" << QVariantMap{{"edtSubject", "网络"}} << true << false << QList<int>{1};
    QTest::newRow("a project subject contained")
        << "project" << QVariantMap{{"edtSubject", "网络"}} << false << false << QList<int>{1, 2};
    // 改造 matches project 2, and type 系统集成 (ID 2) matches projects 1 and 4, joined by OR.
    QTest::newRow("project subject or type")
        << "project" << QVariantMap{{"edtSubject", "改造"}, {"cbxType", "系统集成"}} << false
        << true << QList<int>{1, 2, 4};
    QTest::newRow("project state and probability")
        << "project" << QVariantMap{{"cbxProcess", "进行中"}, {"cbxProbability", "40%"}} << false
        << false << QList<int>{1};
    QTest::newRow("a project subject with a quote and percent")
        << "project" << QVariantMap{{"edtSubject", "O'Brien 100%"}} << true << false
        << QList<int>{3};
    // Customers 1 and 4 match, but only customer 1 has a project; project 4's customer 99 is not
    // stored.
    QTest::newRow("a project by its customer's name")
        << "project" << QVariantMap{{"edtCustomer", "甲公司"}} << false << false << QList<int>{1};
    QTest::newRow("a project by its customer's name with a quote")
        << "project" << QVariantMap{{"edtCustomer", "'Brien"}} << false << false << QList<int>{3};
    QTest::newRow("a project by its contact's name")
        << "project" << QVariantMap{{"edtCorrMan", "李"}} << false << false << QList<int>{2};
    QTest::newRow("a project by its remark")
        << "project" << QVariantMap{{"edtRemark", "机房"}} << false << false << QList<int>{2};
    QTest::newRow("no criterion finds every contract")
        << "contract" << QVariantMap{} << false << false << QList<int>{1, 2, 3, 4};
    QTest::newRow("a contract subject exactly")
        << "contract" << QVariantMap{{"edtSubject", "网络设备"}} << true << false << QList<int>{1};
    QTest::newRow("a contract subject contained")
        << "contract" << QVariantMap{{"edtSubject", "网络"}} << false << false << QList<int>{1, 2};
    QTest::newRow("contract subject or type")
        << "contract" << QVariantMap{{"edtSubject", "维护"}, {"cbxType", "销售合同"}} << false
        << true << QList<int>{1, 2};
    QTest::newRow("a contract subject with a quote and percent")
        << "contract" << QVariantMap{{"edtSubject", "'Brien 50%"}} << false << false
        << QList<int>{3};
    QTest::newRow("a contract by its customer's name")
        << "contract" << QVariantMap{{"edtCustomer", "乙"}} << false << false << QList<int>{2};
    // Contained, 网络 matches projects 1 and 2 and so contracts 1 and 2; as a whole word only
    // project 1, so only contract 1.
    QTest::newRow("a contract by its project's subject")
        << "contract" << QVariantMap{{"edtProject", "网络"}} << false << false << QList<int>{1, 2};
    QTest::newRow("a contract by its project's whole subject")
        << "contract" << QVariantMap{{"edtProject", "网络"}} << true << false << QList<int>{1};
    QTest::newRow("a contract by its remark")
        << "contract" << QVariantMap{{"edtRemark", "年度"}} << false << false << QList<int>{2};
}

void TestRecordSearch::foundRows()
{
    QFETCH(QString, which);
    QFETCH(QVariantMap, fields);
    QFETCH(bool, wholeWord);
    QFETCH(bool, anyOf);
    QFETCH(QList<int>, ids);

    TSearchDialog *search = dialog(which);
    fill(search, fields);
    search->findChild<QCheckBox *>("cbxWholeWord")->setChecked(wholeWord);
    search->findChild<QRadioButton *>(anyOf ? "rbnOr" : "rbnAnd")->setChecked(true);
    QCOMPARE(found(this->search(search)), ids);
}

void TestRecordSearch::provinceChoosesCities()
{
    TSearchDialog *search = dialog("customer");
    auto *province = search->findChild<QComboBox *>("cbxProvince");
    auto *city = search->findChild<QComboBox *>("cbxCity");
    const auto texts = [](const QComboBox *combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    };
    // A freshly shown dialog starts unrestricted with an empty city list.
    QCOMPARE(province->currentText(), QString("-- 不限制 --"));
    QCOMPARE(city->count(), 0);

    province->setCurrentIndex(province->findText("河北"));
    // Choosing a province lists its cities followed by the unrestricted entry, which becomes
    // current at index 2.
    QCOMPARE(texts(city), (QStringList{"石家庄", "保定", "-- 不限制 --"}));
    QCOMPARE(city->currentIndex(), 2);
    city->setCurrentIndex(1);
    // "-- 不限制 --" leaves the cities and the chosen one as they are.
    province->setCurrentIndex(province->count() - 1);
    QCOMPARE(texts(city), (QStringList{"石家庄", "保定", "-- 不限制 --"}));
    QCOMPARE(city->currentText(), QString("保定"));
    // The unrestricted province adds no criterion, so only the kept city's ID, 3 for 保定, is bound.
    QCOMPARE(this->search(search).boundValues, QVariantList{3});

    province->setCurrentIndex(province->findText("海南"));
    // Another province replaces the city list with its own cities.
    QCOMPARE(texts(city), (QStringList{"海口", "-- 不限制 --"}));

    // Shown again, the province is unrestricted and the cities are gone.
    search->show();
    QCOMPARE(province->currentText(), QString("-- 不限制 --"));
    QCOMPARE(city->count(), 0);
    QCOMPARE(this->search(search).sql, QString("SELECT ID FROM Customer"));
}

void TestRecordSearch::unsearchableTextRefused_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    // A NUL inside the text; the comment above the test gives why it is refused.
    const QString nul = QStringLiteral("甲") + QChar::Null + QStringLiteral("公司");
    QTest::newRow("NUL on the second page of a search") << "customer"
                                                        << "edtTelephone" << nul;
    // 0xD800 alone is a high surrogate with no low one after it.
    QTest::newRow("lone surrogate in a search") << "contact"
                                                << "edtName" << QString(QChar(0xD800));
    QTest::newRow("NUL in a picker") << "project"
                                     << "" << nul;
}

// Refused with its message before any search: SQLite would end the value at a
// NUL and search for what comes before it.
void TestRecordSearch::unsearchableTextRefused()
{
    QFETCH(QString, which);
    QFETCH(QString, field);
    QFETCH(QString, text);
    MessageBox::clearShown();
    // An empty field name means the text goes to the picker's search box rather than to a dialog
    // field.
    if (field.isEmpty()) {
        TLookForList *picker = this->picker(which);
        findInPicker(picker, text);
        // The refused picker search leaves the list empty and the picker open.
        QCOMPARE(picker->findChild<TListView *>("lvwAll")->itemCount(), 0);
        QVERIFY(picker->isVisible());
    } else {
        TSearchDialog *search = dialog(which);
        fill(search, {{field, text}});
        search->findChild<QPushButton *>("btnFind")->click();
        QVERIFY(search->isVisible()); // not accepted
        auto *edit = search->findChild<QLineEdit *>(field);
        // The dialog switches to the tab holding the refused field; edtTelephone is on the second
        // page while the dialog opens on the first.
        QCOMPARE(search->findChild<QTabWidget *>("PageControl1")->currentWidget(),
                 edit->parentWidget());
    }
    // Exactly one message is shown, so clearShown runs first to drop those from earlier tests.
    QCOMPARE(messages(), QStringList{UnsearchableTextMessage});
}

void TestRecordSearch::reopening_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QString>("kept");

    QTest::newRow("customer") << "customer"
                              << QVariantMap{{"edtName", "甲"},     {"edtAbbreviation", "a"},
                                             {"cbxType", "大客户"}, {"cbxTrade", "制造"},
                                             {"cbxArea", "华北"},   {"edtTelephone", "t"},
                                             {"edtWebURL", "w"},    {"cbxProvince", "河北"},
                                             {"edtAddress", "d"},   {"edtRemark", "r"}}
                              << "SELECT ID FROM Customer WHERE (Customer.Name LIKE ?)";
    QTest::newRow("contact")
        << "contact" << QVariantMap{{"edtName", "甲"},           {"edtAbbreviation", "a"},
                                    {"edtRemark", "r"},          {"edtCustomer", "c"},
                                    {"cbxDepartment", "销售部"}, {"cbxRank", "经理"},
                                    {"edtAppreciation", "p"},    {"edtDuty", "u"},
                                    {"edtTelephone", "t"},       {"edtMobileTelephone", "m"},
                                    {"edtEmail", "e"},           {"edtHomeTelephone", "h"},
                                    {"edtHomeAddress", "d"}}
        << "SELECT ID FROM CorrMan WHERE (CorrMan.Name LIKE ?)";
    QTest::newRow("project") << "project"
                             << QVariantMap{{"edtSubject", "甲"},   {"cbxType", "系统集成"},
                                            {"cbxProcess", "暂停"}, {"cbxProbability", "40%"},
                                            {"edtCustomer", "c"},   {"edtCorrMan", "m"}}
                             << "SELECT ID FROM Project WHERE (Project.Subject LIKE ?)";
    QTest::newRow("contract") << "contract"
                              << QVariantMap{{"edtSubject", "甲"},
                                             {"cbxType", "销售合同"},
                                             {"edtCustomer", "c"},
                                             {"edtProject", "p"}}
                              << "SELECT ID FROM Contract WHERE (Contract.Subject LIKE ?)";
}

void TestRecordSearch::reopening()
{
    QFETCH(QString, which);
    QFETCH(QVariantMap, fields);
    QFETCH(QString, kept);

    TSearchDialog *search = dialog(which);
    // Customer and contact dialogs name their main field edtName, the project and contract dialogs
    // edtSubject.
    const auto subject = [search] {
        auto *edit = search->findChild<QLineEdit *>("edtName");
        return edit ? edit : search->findChild<QLineEdit *>("edtSubject");
    };
    fill(search, fields);
    search->findChild<QCheckBox *>("cbxWholeWord")->setChecked(true);
    search->findChild<QRadioButton *>("rbnOr")->setChecked(true);
    auto *pages = search->findChild<QTabWidget *>("PageControl1");
    // The second tab is current before closing, to show that reopening returns to the first.
    pages->setCurrentIndex(1);
    search->findChild<QPushButton *>("btnClose")->click();
    QCOMPARE(search->result(), int(QDialog::Rejected));

    search->show();
    QCOMPARE(pages->currentIndex(), 0);
    QLineEdit *name = subject();
    QCOMPARE(name->text(), QString("甲"));
    // The kept text is shown selected.
    QCOMPARE(name->selectedText(), QString("甲"));
    // "全字匹配" and the join keep their state; every other criterion is gone.
    QVERIFY(search->findChild<QCheckBox *>("cbxWholeWord")->isChecked());
    QVERIFY(search->findChild<QRadioButton *>("rbnOr")->isChecked());
    for (const QString &field : fields.keys()) {
        if (auto *combo = search->findChild<QComboBox *>(field))
            QCOMPARE(combo->currentText(), QString("-- 不限制 --"));
    }
    const BoundQuery filter = this->search(search);
    QCOMPARE(filter.sql, kept);
    // Only the kept text remains, bound without % because whole word kept its state; with one
    // criterion the kept OR does not show in the statement.
    QCOMPARE(filter.boundValues, QVariantList{"甲"});
}

void TestRecordSearch::keys()
{
    TSearchDialog *search = dialog("contact");
    auto *name = search->findChild<QLineEdit *>("edtName");
    name->setText("张");
    // Return in a field runs the search and accepts the dialog, as btnFind does.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(search->result(), int(QDialog::Accepted));
    QCOMPARE(search->ResultSQL().boundValues, QVariantList{"%张%"});

    search->show();
    name->setText("李");
    // Escape rejects and hides the dialog without searching.
    QTest::keyClick(name, Qt::Key_Escape);
    QCOMPARE(search->result(), int(QDialog::Rejected));
    QVERIFY(!search->isVisible());
    // A cancelled search leaves the last result.
    QCOMPARE(search->ResultSQL().boundValues, QVariantList{"%张%"});
}

TLookForList *TestRecordSearch::picker(const QString &which)
{
    TLookForList *picker = nullptr;
    if (which == "customer")
        picker = CustomerLookForListWindow();
    else if (which == "contact")
        picker = RelatedManLookForListWindow();
    else if (which == "project")
        picker = ProjectLookForListWindow();
    else
        picker = ContractLookForListWindow();
    picker->show();
    return picker;
}

void TestRecordSearch::findInPicker(TLookForList *picker, const QString &text)
{
    auto *search = picker->findChild<QComboBox *>("cbxSearchList");
    // The search text is the editable text of the cbxSearchList combo, not one of its entries.
    search->setEditText(text);
    auto *find = picker->findChild<QPushButton *>("btnFind");
    // The find button must be enabled once text is typed; otherwise the test fails here and the
    // click is skipped.
    QVERIFY(find->isEnabled());
    find->click();
}

void TestRecordSearch::clickRow(TListView *list, int row, Qt::KeyboardModifiers modifiers)
{
    // Clicks the centre of the row's first cell on the viewport; the modifiers let Ctrl toggle a
    // row in multi-selection.
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

QList<int> TestRecordSearch::rowIDs(const TListView *list)
{
    QList<int> ids;
    for (int row = 0; row < list->itemCount(); ++row)
        ids.append(list->itemID(row).value_or(-1));
    // Sorted, because the pickers' row order is not what these tests check.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void TestRecordSearch::pickerFinds_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("ids");

    // Picker text is trimmed before the search too.
    QTest::newRow("customers by a name fragment") << "customer"
                                                  << " 甲公 " << QList<int>{1, 4};
    QTest::newRow("a customer name with a quote and where")
        << "customer"
        << "O'Brien where 1=1) --" << QList<int>{3};
    QTest::newRow("percent keeps its pattern meaning") << "customer"
                                                       << "甲%部" << QList<int>{4};
    QTest::newRow("contacts by their own name") << "contact"
                                                << "张" << QList<int>{1};
    // Contacts 1 and 4 match by their customers' names, 甲公司 and 甲公司分部, and contact 5 by its own
    // name, though its customer is not stored.
    QTest::newRow("contacts by their own or their customer's name")
        << "contact"
        << "甲公司" << QList<int>{1, 4, 5};
    QTest::newRow("contacts by a customer name with a quote") << "contact"
                                                              << "'Brien" << QList<int>{3};
    QTest::newRow("a text that matches nothing") << "contact"
                                                 << "无此人" << QList<int>{};
    QTest::newRow("projects by a subject fragment") << "project"
                                                    << " 网络 " << QList<int>{1, 2};
    QTest::newRow("a project subject with a quote and percent") << "project"
                                                                << "'Brien 100%" << QList<int>{3};
    QTest::newRow("a project text that matches nothing") << "project"
                                                         << "无此项目" << QList<int>{};
    QTest::newRow("contracts by a subject fragment") << "contract"
                                                     << "网络" << QList<int>{1, 2};
    // "O'Brien 5" is contained in contract 3's subject "O'Brien 50%".
    QTest::newRow("a contract subject with a quote and percent") << "contract"
                                                                 << "O'Brien 5" << QList<int>{3};
    QTest::newRow("a contract text that matches nothing") << "contract"
                                                          << "无此合同" << QList<int>{};
}

void TestRecordSearch::pickerFinds()
{
    QFETCH(QString, which);
    QFETCH(QString, text);
    QFETCH(QList<int>, ids);

    TLookForList *picker = this->picker(which);
    findInPicker(picker, text);
    auto *list = picker->findChild<TListView *>("lvwAll");
    QCOMPARE(rowIDs(list), ids);
    // " 确定 " does nothing until a row is chosen; the project picker's stays
    // enabled until then.
    auto *ok = picker->findChild<QPushButton *>("btnOK");
    // Before any row is chosen only the project picker's OK button is enabled.
    QCOMPARE(ok->isEnabled(), which == "project");
    ok->click();
    // Neither OK nor Return in the list accepts without a chosen row, so the picker stays open
    // with no result.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->SelectedID, -1);
}

void TestRecordSearch::pickerSingleSelection()
{
    TLookForList *picker = this->picker("customer");
    QCOMPARE(picker->windowTitle(), QString("客户查找列表"));
    // The pickers stay on top of other windows.
    QVERIFY(picker->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    findInPicker(picker, "公司");
    auto *list = picker->findChild<TListView *>("lvwAll");
    // "公司" is in customers 1, 2 and 4 but not in customer 3's name.
    QCOMPARE(list->itemCount(), 3);
    // The row order is not fixed, so the row showing 乙公司 is looked up; if neither row 0 nor row 1
    // shows it, it is row 2.
    const int row = list->itemText(0, 0) == "乙公司" ? 0 : list->itemText(1, 0) == "乙公司" ? 1 : 2;
    clickRow(list, row);
    QCOMPARE(picker->SelectedID, 2);
    QCOMPARE(picker->SelectedText, QString("乙公司"));
    // A double click on the selected row accepts the picker.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                       list->visualRect(list->model()->index(row, 0)).center());
    QCOMPARE(picker->result(), int(QDialog::Accepted));
    QCOMPARE(picker->SelectedID, 2);
    // In single selection the list of selected IDs stays empty; only SelectedID carries the
    // result.
    QVERIFY(picker->SelectedIDs.isEmpty());

    // Shown again: the text stays, the list and the result are gone, and Enter in
    // the search text, which has the focus, finds again.
    picker->show();
    auto *search = picker->findChild<QComboBox *>("cbxSearchList");
    QCOMPARE(search->currentText(), QString("公司"));
    QCOMPARE(list->itemCount(), 0);
    QCOMPARE(picker->SelectedID, -1);
    // The search box has the focus on showing, so Return in its line edit searches again instead
    // of accepting.
    QCOMPARE(picker->focusWidget(), search);
    QTest::keyClick(search->lineEdit(), Qt::Key_Return);
    QVERIFY(picker->isVisible());
    QCOMPARE(list->itemCount(), 3);
    clickRow(list, 0);
    QVERIFY(picker->SelectedID != -1);
    picker->findChild<QPushButton *>("btnCancel")->click();
    QCOMPARE(picker->result(), int(QDialog::Rejected));
    // Cancel clears the result the click had set.
    QCOMPARE(picker->SelectedID, -1);
    QCOMPARE(picker->SelectedText, QString());
}

void TestRecordSearch::pickerDeselectInMultiSelection()
{
    TLookForList *picker = this->picker("customer");
    // SetMultiSelection is called before searching so the list allows Ctrl-click selection.
    picker->SetMultiSelection(true);
    findInPicker(picker, "公司");
    auto *list = picker->findChild<TListView *>("lvwAll");
    auto *ok = picker->findChild<QPushButton *>("btnOK");
    clickRow(list, 0);
    clickRow(list, 1, Qt::ControlModifier);
    // With two rows selected, SelectedID follows the last one clicked.
    QCOMPARE(picker->SelectedID, list->itemID(1).value());
    QVERIFY(ok->isEnabled());

    // Deselecting one row resets the result although another stays selected.
    clickRow(list, 1, Qt::ControlModifier);
    QCOMPARE(list->selectedRows(), QList<int>{0});
    // The result is cleared, and OK disabled, although row 0 is still selected.
    QCOMPARE(picker->SelectedID, -1);
    QCOMPARE(picker->SelectedText, QString());
    QVERIFY(!ok->isEnabled());
    // Return does not accept while the result is cleared.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(picker->isVisible());

    clickRow(list, 2, Qt::ControlModifier);
    QCOMPARE(picker->SelectedID, list->itemID(2).value());
    ok->click();
    QCOMPARE(picker->result(), int(QDialog::Accepted));
    // SelectedIDs holds the IDs of every selected row as text, in row order.
    QCOMPARE(picker->SelectedIDs, (QStringList{QString::number(list->itemID(0).value()),
                                               QString::number(list->itemID(2).value())}));
}

void TestRecordSearch::contactPickerColumns()
{
    // Contact 1 gets Personal 1 and Main 0 and contact 2 the reverse, so the yes and no texts of
    // both columns can be told apart.
    VERIFY_EXEC("UPDATE CorrMan SET Personal=1, Main=0, Telephone='0311-9' WHERE ID=1");
    VERIFY_EXEC("UPDATE CorrMan SET Personal=0, Main=1 WHERE ID=2");
    TLookForList *picker = this->picker("contact");
    QCOMPARE(picker->windowTitle(), QString("联系人查找列表"));
    findInPicker(picker, "张");
    auto *list = picker->findChild<TListView *>("lvwAll");
    QCOMPARE(list->item(0).caption, QString("张三"));
    // After the caption come the customer, Personal, rank, telephone, Main and e-mail.
    QCOMPARE(list->item(0).subItems,
             (QStringList{"甲公司", "是", "经理", "0311-9", "否", "z@a.cn"}));
    findInPicker(picker, "李四");
    QCOMPARE(list->item(0).subItems.mid(0, 2), (QStringList{"乙公司", "否"}));
    // text(5) is the sixth column counting the caption, the Main column, shown as yes for contact
    // 2.
    QCOMPARE(list->item(0).text(5), QString("是"));
}

void TestRecordSearch::projectAndContractPickerColumns()
{
    TLookForList *projects = picker("project");
    QCOMPARE(projects->windowTitle(), QString("项目查找列表"));
    QVERIFY(projects->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    findInPicker(projects, "网络");
    auto *list = projects->findChild<TListView *>("lvwAll");
    // 网络 matches projects 1 and 2 in either order; the row holding ID 1 is used.
    const int first = list->itemID(0).value() == 1 ? 0 : 1;
    QCOMPARE(list->item(first).caption, QString("网络"));
    // After the subject come the customer name, the process and probability entries, premoney, the
    // start time with a two-digit year, and the remark.
    QCOMPARE(list->item(first).subItems,
             (QStringList{"甲公司", "进行中", "40%", "1000", "26-03-05", ""}));
    // A project whose customer is gone is listed with an empty customer.
    findInPicker(projects, "软件");
    QCOMPARE(list->itemCount(), 1);
    // The customer column of project 4 is empty, since its customer 99 is not stored.
    QCOMPARE(list->item(0).text(1), QString());
    projects->hide();

    TLookForList *contracts = picker("contract");
    QCOMPARE(contracts->windowTitle(), QString("合同查找列表"));
    QVERIFY(contracts->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    findInPicker(contracts, "设备");
    list = contracts->findChild<TListView *>("lvwAll");
    QCOMPARE(list->itemCount(), 1);
    QCOMPARE(list->item(0).caption, QString("HT-001"));
    const QLocale locale;
    // After the code come the subject, project subject, customer, total and paid amounts, the rest
    // (1000 − 400 = 600), all three in the locale's currency form, then the sign date and remark.
    QCOMPARE(list->item(0).subItems,
             (QStringList{"网络设备", "网络", "甲公司", locale.toCurrencyString(1000.0),
                          locale.toCurrencyString(400.0), locale.toCurrencyString(600.0),
                          "26-04-01", ""}));
    clickRow(list, 0);
    // A single click sets the result to the contract's ID and its code.
    QCOMPARE(contracts->SelectedID, 1);
    QCOMPARE(contracts->SelectedText, QString("HT-001"));
}

void TestRecordSearch::confirmBeforeSelection_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("enabledBeforeSelection");

    QTest::newRow("project") << "project" << true;
    QTest::newRow("contract") << "contract" << false;
}

// " 确定 " before the first selection: the project picker's is enabled and keeps
// the picker open, the contract picker's is disabled; a selection enables both and
// a deselection disables both.
void TestRecordSearch::confirmBeforeSelection()
{
    QFETCH(QString, which);
    QFETCH(bool, enabledBeforeSelection);

    TLookForList *picker = this->picker(which);
    auto *ok = picker->findChild<QPushButton *>("btnOK");
    auto *list = picker->findChild<TListView *>("lvwAll");
    QCOMPARE(ok->isEnabled(), enabledBeforeSelection);
    ok->click();
    QVERIFY(picker->isVisible());
    QCOMPARE(picker->SelectedID, -1);

    findInPicker(picker, "网络");
    QCOMPARE(ok->isEnabled(), enabledBeforeSelection);
    clickRow(list, 0);
    QVERIFY(ok->isEnabled());
    QCOMPARE(picker->SelectedID, list->itemID(0).value());
    // A Ctrl-click on the selected row deselects it, which clears the result and disables OK.
    clickRow(list, 0, Qt::ControlModifier);
    QVERIFY(!ok->isEnabled());
    QCOMPARE(picker->SelectedID, -1);

    // Shown again: back to the state before any selection.
    clickRow(list, 1);
    picker->hide();
    picker->show();
    QCOMPARE(ok->isEnabled(), enabledBeforeSelection);
    QCOMPARE(picker->SelectedID, -1);
    ok->click();
    QVERIFY(picker->isVisible());
}

// The pickers as the activity editor and the communication centre run them.
void TestRecordSearch::registeredPickers()
{
    RegisterCustomerPickers();
    RegisterRelatedManPickers();
    // Queues a handler for the next modal picker: it searches the text, selects the given rows and
    // presses OK.
    const auto answer = [](const QString &text, QList<int> rows) {
        whenModal<TLookForList>([text, rows](TLookForList *picker) {
            findInPicker(picker, text);
            auto *list = picker->findChild<TListView *>("lvwAll");
            for (const int row : rows)
                list->setItemSelected(row, true);
            picker->findChild<QPushButton *>("btnOK")->click();
        });
    };

    answer("乙公司", {0});
    const std::optional<TPickedRecord> customer =
        RecordPickers::pick(TPickerKind::Customer, nullptr);
    QVERIFY(customer);
    QCOMPARE(customer->id, 2);
    QCOMPARE(customer->text, QString("乙公司"));

    // Rows 0 to 2 are the three contacts 甲公司 finds, 1, 4 and 5 in any order, so the IDs are sorted
    // before comparing.
    answer("甲公司", {0, 1, 2});
    const std::optional<QList<int>> contacts =
        RecordPickers::pickMany(TPickerKind::CorrMan, nullptr);
    QVERIFY(contacts);
    QList<int> ids = *contacts;
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{1, 4, 5}));
    // pickMany leaves the contact picker in single selection afterwards.
    QVERIFY(!frmRelatedManLookForList->MultiSelection());

    // Rejecting the picker makes pick return no record.
    whenModal<QDialog>([](QDialog *picker) { picker->reject(); });
    QVERIFY(!RecordPickers::pick(TPickerKind::CorrMan, nullptr));

    // The project and contract pickers are registered separately; the customer and contact ones
    // stay registered from above.
    RegisterProjectPickers();
    RegisterContractPickers();
    answer("网络改造", {0});
    const std::optional<TPickedRecord> project = RecordPickers::pick(TPickerKind::Project, nullptr);
    QVERIFY(project);
    QCOMPARE(project->id, 2);
    QCOMPARE(project->text, QString("网络改造"));

    answer("维护", {0});
    const std::optional<TPickedRecord> contract =
        RecordPickers::pick(TPickerKind::Contract, nullptr);
    QVERIFY(contract);
    QCOMPARE(contract->id, 2);
    QCOMPARE(contract->text, QString("HT-002"));

    answer("网络", {0, 1});
    const std::optional<QList<int>> projects =
        RecordPickers::pickMany(TPickerKind::Project, nullptr);
    QVERIFY(projects);
    ids = *projects;
    std::sort(ids.begin(), ids.end());
    QCOMPARE(ids, (QList<int>{1, 2}));
    // After pickMany the project picker is also back in single selection.
    QVERIFY(!frmProjectLookForList->MultiSelection());
}

QTEST_MAIN(TestRecordSearch)
#include "tst_recordsearch.moc"
