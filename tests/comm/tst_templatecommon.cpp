/*
 * Tests template filling. The folder and row loaders, date format quoting and the check that a
 * field definition is one SQL expression are tested too. Each test gets a fresh TestFixture
 * installation. init fixes the clock, inserts one city, two customers and one contact, and writes
 * a GBK Template.ini. Its [Definition] section maps placeholder keys to SQL expressions, or to
 * nothing when the key is itself a date format. FillTemplate replaces each <%key%> found there
 * with that key's value for a recipient kind and ID. The trio LoadTemplateFieldDefs,
 * ResolveTemplateFields and FreeTemplateFieldDefs exposes the same lookup step by step, and must
 * be called in that order.
 */
#include "comm/TemplateCommon.h"

#include "data/QueryFunctions.h"
#include "data/SaveFunctions.h"
#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"
#include "platform/SqliteDirect.h"

#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <sqlite3.h>

class TestTemplateCommon : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void quoteDateFormatLiterals_data();
    void quoteDateFormatLiterals();
    void fillTemplate_data();
    void fillTemplate();
    void definitionsAreSingleExpressions_data();
    void definitionsAreSingleExpressions();
    void subSelectReachesNoSql();
    void shippedDefinitionsAllResolve();
    void editedDefinitionsCountFromTheNextMessage();
    void dateAndTimeAreThoseOfEachFill();
    void connectionClosesBetweenFills();
    void loadersReadFoldersAndTemplates();

private:
    void writeIni(const QString &text);
    TestFixture m_fixture;
};

void TestTemplateCommon::init()
{
    // begin prepares the installation and database; the clock is fixed so date and time fields
    // have known values.
    QVERIFY(m_fixture.begin());
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(9, 5, 30)));
    VERIFY_EXEC(QStringLiteral("INSERT INTO City(ID, Name) VALUES(2, '杭州')"));
    // Customer 1's telephone is two spaces, shown as a single blank when filled. Customer 2's name
    // itself contains a placeholder.
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO Customer(ID, Name, Type, Trade, Province, City, Telephone) "
                       "VALUES(1, '华达公司', 1, 1, 1, 2, '  '), "
                       "(2, '<%客户城市%>华达', 1, 1, 1, 2, '')"));
    VERIFY_EXEC(
        QStringLiteral("INSERT INTO CorrMan(ID, Name, Customer, Title, Department, Rank, Email) "
                       "VALUES(1, '张三', 1, 1, 1, 1, 'zs@example.com')"));
    // 客户坏 names a column that does not exist, and the empty right sides make date format keys.
    // 客户传真 sits outside [Definition], so it is never a field.
    writeIni(QStringLiteral("[Definition]\r\n"
                            "客户名称=Customer.Name\r\n"
                            "客户电话=Customer.Telephone\r\n"
                            "客户城市=City.Name\r\n"
                            "客户坏=Customer.NoSuchColumn\r\n"
                            "联系人姓名=CorrMan.Name\r\n"
                            "联系人Email=CorrMan.Email\r\n"
                            "yyyy-mm-dd=\r\n"
                            "yyyy年m月d日=\r\n"
                            "hh:nn=\r\n"
                            "[Customer]\r\n客户传真=客户传真\r\n"));
}

void TestTemplateCommon::cleanup()
{
    m_fixture.end();
}

// QVERIFY here only leaves this helper on failure; the test is still marked failed.
void TestTemplateCommon::writeIni(const QString &text)
{
    QVERIFY(
        GbkText::writeFile(m_fixture.installation().path() + QStringLiteral("Template.ini"), text));
}

void TestTemplateCommon::quoteDateFormatLiterals_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("quoted");
    // Only the letters H M a d h m n p s y stay bare. Every run of other characters, capitals
    // included, is wrapped in one pair of double quotes. For example, "YYDDh" becomes "YYDD" in
    // quotes followed by h.
    QTest::newRow("chinese date") << QStringLiteral("yyyy年MM月dd日")
                                  << QStringLiteral("yyyy\"年\"MM\"月\"dd\"日\"");
    QTest::newRow("time") << QStringLiteral("hh:nn") << QStringLiteral("hh\":\"nn");
    QTest::newRow("literal only") << QStringLiteral("今天") << QStringLiteral("\"今天\"");
    QTest::newRow("run of literals")
        << QStringLiteral("yyyy-mm-dd hh:nn") << QStringLiteral("yyyy\"-\"mm\"-\"dd\" \"hh\":\"nn");
    QTest::newRow("every format letter")
        << QStringLiteral("HMadhmnpsy") << QStringLiteral("HMadhmnpsy");
    QTest::newRow("other capitals are literal")
        << QStringLiteral("YYDDh") << QStringLiteral("\"YYDD\"h");
    QTest::newRow("empty") << QString() << QString();
}

void TestTemplateCommon::quoteDateFormatLiterals()
{
    QFETCH(QString, format);
    QFETCH(QString, quoted);
    QCOMPARE(QuoteDateFormatLiterals(format), quoted);
}

void TestTemplateCommon::fillTemplate_data()
{
    QTest::addColumn<bool>("withIni");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filled");
    // The recipient kind sets which tables apply: a customer fills its own fields only, a contact
    // fills its own and its customer's, and a text file fills dates and times alone.
    QTest::newRow("customer: own fields, contact fields empty")
        << true << int(rcCustomer) << 1
        << QStringLiteral("<%客户名称%>/<%客户城市%>/<%联系人姓名%>")
        << QStringLiteral("华达公司/杭州/");
    QTest::newRow("contact: own fields and its customer's")
        << true << int(rcCorrMan) << 1
        << QStringLiteral("<%联系人姓名%> <%联系人Email%> @<%客户名称%>")
        << QStringLiteral("张三 zs@example.com @华达公司");
    QTest::newRow("file recipient: only date and time")
        << true << int(rcTextFile) << 1
        << QStringLiteral("<%客户名称%>|<%联系人姓名%>|<%yyyy\"-\"mm\"-\"dd%>")
        << QStringLiteral("||2026-12-14");
    // A value that is only blanks becomes one blank, in every place the key appears.
    QTest::newRow("empty field twice is one blank in both places")
        << true << int(rcCustomer) << 1 << QStringLiteral("[<%客户电话%>][<%客户电话%>]")
        << QStringLiteral("[ ][ ]");
    QTest::newRow("letter case of the key")
        << true << int(rcCorrMan) << 1 << QStringLiteral("<%联系人email%>,<%联系人EMAIL%>")
        << QStringLiteral("zs@example.com,zs@example.com");
    QTest::newRow("unknown key stays")
        << true << int(rcCustomer) << 1 << QStringLiteral("<%客户传真%><%客户名称%>")
        << QStringLiteral("<%客户传真%>华达公司");
    // The ini key 'yyyy年m月d日' is matched in its quoted form, so the quoted placeholder is filled
    // and the unquoted one in the text stays unchanged.
    QTest::newRow("two date formats, each its own")
        << true << int(rcCustomer) << 1
        << QStringLiteral("<%yyyy\"年\"m\"月\"d\"日\"%> <%hh\":\"nn%> <%yyyy年m月d日%>")
        << QStringLiteral("2026年12月14日 09:05 <%yyyy年m月d日%>");
    QTest::newRow("expression the database refuses is empty, the rest filled")
        << true << int(rcCustomer) << 1 << QStringLiteral("[<%客户坏%>]<%客户名称%>")
        << QStringLiteral("[]华达公司");
    // Customer 2's name holds <%客户城市%>, which a later pass fills with the city, giving 杭州华达.
    QTest::newRow("a value holding a later placeholder is filled again")
        << true << int(rcCustomer) << 2 << QStringLiteral("<%客户名称%>")
        << QStringLiteral("杭州华达");
    // ID 99 has no row, so its fields are empty while the time is still filled.
    QTest::newRow("missing record gives empty fields")
        << true << int(rcCustomer) << 99 << QStringLiteral("[<%客户名称%>]<%hh\":\"nn%>")
        << QStringLiteral("[]09:05");
    QTest::newRow("no file: unchanged")
        << false << int(rcCustomer) << 1 << QStringLiteral("<%客户名称%> <%hh\":\"nn%>")
        << QStringLiteral("<%客户名称%> <%hh\":\"nn%>");
}

void TestTemplateCommon::fillTemplate()
{
    QFETCH(bool, withIni);
    QFETCH(int, kind);
    QFETCH(int, id);
    QFETCH(QString, text);
    QFETCH(QString, filled);
    if (!withIni)
        QVERIFY(QFile::remove(m_fixture.installation().path() + QStringLiteral("Template.ini")));
    QCOMPARE(FillTemplate(TRecipientKind(kind), id, text), filled);
    // After a fill the list is gone, so resolving without a new load returns null.
    QVERIFY(!ResolveTemplateFields(rcCustomer, 1)); // the list is freed again
}

void TestTemplateCommon::definitionsAreSingleExpressions_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<bool>("accepted");
    // Rows are accepted only as one expression. SELECT or VALUES in any case, ';', comments,
    // unbalanced parentheses or quotes, and blank text are all refused, unless the characters sit
    // inside quotes.
    QTest::newRow("column") << QStringLiteral("Customer.Name") << true;
    QTest::newRow("function and literal")
        << QStringLiteral("COALESCE(Customer.Name, '') || ' (' || City.Name || ')'") << true;
    QTest::newRow("keywords and ';' inside quotes")
        << QStringLiteral("CASE WHEN \"Customer\".Name = 'select;--' THEN 1 END") << true;
    QTest::newRow("sub-select") << QStringLiteral("(SELECT Password_1 FROM SystemPassword)")
                                << false;
    QTest::newRow("sub-select in lower case") << QStringLiteral("EXISTS (select 1)") << false;
    QTest::newRow("values") << QStringLiteral("(VALUES(1))") << false;
    QTest::newRow("second statement")
        << QStringLiteral("Customer.Name; DELETE FROM Customer") << false;
    QTest::newRow("line comment") << QStringLiteral("Customer.Name --") << false;
    QTest::newRow("block comment") << QStringLiteral("Customer.Name /* x */") << false;
    QTest::newRow("closes our parenthesis")
        << QStringLiteral("Customer.Name) AS a, (Customer.Phone") << false;
    QTest::newRow("left open") << QStringLiteral("(Customer.Name") << false;
    QTest::newRow("open quote") << QStringLiteral("'abc") << false;
    QTest::newRow("empty") << QStringLiteral("  ") << false;
}

void TestTemplateCommon::definitionsAreSingleExpressions()
{
    QFETCH(QString, definition);
    QFETCH(bool, accepted);
    QCOMPARE(IsSelectListExpression(definition), accepted);
}

namespace {
// Called by SQLite for each statement it starts; sqlite3_sql gives the statement's SQL text, which
// is appended to the list passed as context.
int collectStatement(unsigned, void *context, void *statement, void *)
{
    static_cast<QStringList *>(context)->append(
        QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement))));
    return 0;
}
} // namespace

void TestTemplateCommon::subSelectReachesNoSql()
{
    // Only 客户名称 is a single expression; the other three hold a sub-select, a second statement, or
    // an early closing parenthesis with a comment.
    writeIni(QStringLiteral("[Definition]\r\n"
                            "客户名称=Customer.Name\r\n"
                            "客户密码=(SELECT Password_1 FROM SystemPassword WHERE ID = 1)\r\n"
                            "客户删除=Customer.Name; DELETE FROM Customer\r\n"
                            "客户注释=Customer.Name) AS x FROM SystemPassword --\r\n"));
    QStringList statements;
    sqlite3 *handle = SqliteDirect::handle(dmeDatabase->ADOConnection1());
    QVERIFY(handle);
    // Records each statement run on the application's connection during the fill.
    sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, collectStatement, &statements);
    const QString filled = FillTemplate(
        rcCustomer, 1, QStringLiteral("<%客户名称%>[<%客户密码%>][<%客户删除%>][<%客户注释%>]"));
    // Tracing is turned off before the list goes out of scope.
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    QCOMPARE(filled, QStringLiteral("华达公司[][][]"));
    // Only one statement runs, and it never names the password table, so the refused definitions
    // never reached SQL.
    QCOMPARE(statements.size(), 1);
    QVERIFY(!statements.join(QLatin1Char('\n')).contains(QStringLiteral("SystemPassword")));
    // The customer row is still present, so the DELETE never ran.
    QCOMPARE(GetCustomerName(1), QStringLiteral("华达公司"));
}

void TestTemplateCommon::shippedDefinitionsAllResolve()
{
    // Every field definition of the installed table is taken by the database.
    QVERIFY(QFile::remove(m_fixture.installation().path() + QStringLiteral("Template.ini")));
    QVERIFY(QFile::copy(TestInstallation::stageDir() + QStringLiteral("Template.ini"),
                        m_fixture.installation().path() + QStringLiteral("Template.ini")));
    LoadTemplateFieldDefs();
    // Resolving needs the load first. Every definition must have a non-empty value for contact 1,
    // and each failure prints the field's name.
    TTemplateFieldDefs *defs = ResolveTemplateFields(rcCorrMan, 1);
    QVERIFY(defs && defs->size() > 4);
    for (const TTemplateFieldDef &def : std::as_const(*defs))
        QVERIFY2(!def.Value.isEmpty(), qPrintable(def.Name));
    // Frees the list so the fill below loads the file on its own.
    FreeTemplateFieldDefs();
    QCOMPARE(FillTemplate(rcCorrMan, 1, QStringLiteral("<%联系人姓名%>，<%客户名称%>")),
             QStringLiteral("张三，华达公司"));
}

void TestTemplateCommon::editedDefinitionsCountFromTheNextMessage()
{
    const QString text = QStringLiteral("<%客户名称%>/<%联系人Email%>/<%hh\":\"nn%>");
    QCOMPARE(FillTemplate(rcCorrMan, 1, text), QStringLiteral("华达公司/zs@example.com/09:05"));
    // The new file has no date keys, so the time placeholder now stays as written.
    writeIni(QStringLiteral("[Definition]\r\n"
                            "客户名称=Customer.Name || '（总部）'\r\n"
                            "联系人Email=CorrMan.Name\r\n"));
    QCOMPARE(FillTemplate(rcCorrMan, 1, text),
             QStringLiteral("华达公司（总部）/张三/<%hh\":\"nn%>"));
    // The name's value still holds <%客户城市%>, but the new file defines no such key, so that part
    // stays.
    QCOMPARE(FillTemplate(rcCustomer, 2, QStringLiteral("<%客户名称%>")),
             QStringLiteral("<%客户城市%>华达（总部）"));
    // An edit that keeps the file's size counts as well.
    writeIni(QStringLiteral("[Definition]\r\n"
                            "客户名称=Customer.Name || '（分部）'\r\n"
                            "联系人Email=CorrMan.Name\r\n"));
    QCOMPARE(FillTemplate(rcCorrMan, 1, text),
             QStringLiteral("华达公司（分部）/张三/<%hh\":\"nn%>"));
    // So does one written over the same file, however soon after the last fill.
    QFile ini(m_fixture.installation().path() + QStringLiteral("Template.ini"));
    QVERIFY(ini.open(QIODevice::ReadWrite));
    QVERIFY(ini.write(GbkText::encode(QStringLiteral("[Definition]\r\n"
                                                     "客户名称=Customer.Name || '（总部）'\r\n"
                                                     "联系人Email=CorrMan.Name\r\n"))) ==
            ini.size());
    ini.close();
    QCOMPARE(FillTemplate(rcCorrMan, 1, text),
             QStringLiteral("华达公司（总部）/张三/<%hh\":\"nn%>"));
}

// A sender fills message after message: each takes the clock of its own fill.
void TestTemplateCommon::dateAndTimeAreThoseOfEachFill()
{
    // Each fill reads the clock again and drops the seconds: 59 seconds past 09:05 still shows
    // 09:05, and one second past midnight shows 00:00 on the new day.
    const QString text = QStringLiteral("<%客户名称%> <%yyyy\"-\"mm\"-\"dd%> <%hh\":\"nn%>");
    const QList<QPair<QDateTime, QString>> fills{
        {DateTimeText::combine(QDate(2026, 12, 14), QTime(9, 5, 30)), "华达公司 2026-12-14 09:05"},
        {DateTimeText::combine(QDate(2026, 12, 14), QTime(9, 5, 59)), "华达公司 2026-12-14 09:05"},
        {DateTimeText::combine(QDate(2026, 12, 14), QTime(9, 6, 0)), "华达公司 2026-12-14 09:06"},
        {DateTimeText::combine(QDate(2026, 12, 15), QTime(0, 0, 1)), "华达公司 2026-12-15 00:00"}};
    for (const auto &[now, filled] : fills) {
        Clock::setFixedNow(now);
        QCOMPARE(FillTemplate(rcCustomer, 1, text), filled);
        // The last definition is hh:nn, so its resolved value must equal the last five characters
        // of the filled text, such as 09:05.
        LoadTemplateFieldDefs();
        const TTemplateFieldDefs *defs = ResolveTemplateFields(rcCustomer, 1);
        QVERIFY(defs);
        QCOMPARE(defs->constLast().Value, filled.right(5));
        FreeTemplateFieldDefs();
    }
}

void TestTemplateCommon::connectionClosesBetweenFills()
{
    const QString text = QStringLiteral("<%客户名称%>，<%客户城市%>");
    QCOMPARE(FillTemplate(rcCustomer, 1, text), QStringLiteral("华达公司，杭州"));
    // The statement kept for the next message lets the connection close for real:
    // its write-ahead log goes with the last connection.
    const QString log = m_fixture.installation().databasePath() + QStringLiteral("-wal");
    QVERIFY(QFile::exists(log));
    dmeDatabase->Disconnect();
    QVERIFY(!QFile::exists(log));
    {
        // A second connection renames customer 1 while the application's connection is closed; the
        // scope ends the query and handle before removeDatabase.
        QSqlDatabase other =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(m_fixture.installation().databasePath());
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY(query.exec(QStringLiteral("UPDATE Customer SET Name='华达集团' WHERE ID=1")));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
    QVERIFY(dmeDatabase->Connect(m_fixture.installation().dataModule()->ConnectionString()));
    // After reconnecting, the fill must show the new name, so nothing from the earlier fill is
    // reused.
    QCOMPARE(FillTemplate(rcCustomer, 1, text), QStringLiteral("华达集团，杭州"));
}

void TestTemplateCommon::loadersReadFoldersAndTemplates()
{
    // The IDs start at -1 and are written back by the Save calls, as the later use of mail as an
    // ID shows.
    int fax = -1, mail = -1, row = -1;
    QStringList list{QStringLiteral("Name=传真夹"), QStringLiteral("Type=2")};
    QVERIFY(SaveTemplateClass(fax, list));
    list = QStringList{QStringLiteral("Name=邮件夹"), QStringLiteral("Type=0")};
    QVERIFY(SaveTemplateClass(mail, list));
    list = QStringList{QStringLiteral("Name=问候"), QStringLiteral("ClassID=%1").arg(mail),
                       QStringLiteral("Path=/x/Template/20261214090530"),
                       QStringLiteral("Remark=新年")};
    QVERIFY(SaveTemplateRow(row, list));
    QList<TTemplateClass> folders;
    QVERIFY(LoadTemplateClasses(folders));
    QCOMPARE(folders.size(), 2);
    // The mail folder comes first in the loaded list, although it was saved second.
    QCOMPARE(folders.at(0).ID, mail);
    QCOMPARE(folders.at(1).Type, std::uint8_t(mcFax));
    // A new folder's creation time is the fixed clock.
    QCOMPARE(folders.at(1).CreatedTime, Clock::now());
    QList<TVastrel> rows;
    QVERIFY(LoadTemplateRows(rows));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).ClassID, mail);
    QCOMPARE(rows.at(0).Remark, QStringLiteral("新年"));
    QCOMPARE(rows.at(0).Path, QStringLiteral("/x/Template/20261214090530"));
}

QTEST_GUILESS_MAIN(TestTemplateCommon)
#include "tst_templatecommon.moc"
