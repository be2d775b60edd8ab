/*
 * Tests reading contact files and storing their contacts. ReadContactFile turns a vCard or Outlook
 * CSV file into TContactItem values, working out the text encoding from the bytes.
 * ImportOutlookContacts and ImportOutlookContact store them, adding customers, titles, departments
 * and ranks as needed and adding nothing for contacts already stored. The ImportOutlook command
 * asks for a file, shows a modal progress window and closes it when done. Each test function
 * starts on a fresh fixture database with a fixed clock and an empty record of shown message
 * boxes; helpers count rows and read single values straight from the database connection.
 */
#include "exchange/ContactSource.h"
#include "exchange/LoadDataFromOutLook.h"
#include "exchange/OutlookImport.h"

#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "data/DataModule.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/GbkText.h"

#include "support/ModalSteps.h"
#include "support/TestFixture.h"
#include "support/Utf16Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The contact import: the address-book files read, the contacts stored under
// their customers once, and the window that runs it.
class TestOutlookImport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void readsContactFiles_data();
    void readsContactFiles();
    void namesOfOutsideFiles_data();
    void namesOfOutsideFiles();
    void birthdayForms_data();
    void birthdayForms();
    void twoOfOneCompanyOnceThenNothingMore();
    void noCompanyAndEmptyLookups();
    void failingContactLeavesNothing();
    void undecodableCardStopsTheImport_data();
    void undecodableCardStopsTheImport();
    void windowRunsAndClosesItself();
    void unreadableFileIsNamed_data();
    void unreadableFileIsNamed();

private:
    static QString fixture(const QString &name);
    QString writeContactFile(const QByteArray &bytes);
    static QStringList fieldsOf(const TContactItem &item);
    static TfrmLoadDataFromOutLook *openWindow();
    QString value(const QString &sql);
    int count(const QString &table) { return value("SELECT COUNT(*) FROM " + table).toInt(); }

    TestFixture m_fixture;
    QTemporaryDir m_dir;
};

void TestOutlookImport::init()
{
    QVERIFY(m_fixture.begin());
    // The fixed clock supplies the CreatedTime and UpdatedTime that
    // twoOfOneCompanyOnceThenNothingMore expects on new rows.
    Clock::setFixedNow(DateTimeText::combine(QDate(2026, 12, 14), QTime(10, 0)));
    MessageBox::clearShown();
}

void TestOutlookImport::cleanup()
{
    m_fixture.end();
}

QString TestOutlookImport::fixture(const QString &name)
{
    // TELMAR_CONTACT_FIXTURES is a string macro naming the folder of the fixture files.
    return QStringLiteral(TELMAR_CONTACT_FIXTURES "/") + name;
}

QStringList TestOutlookImport::fieldsOf(const TContactItem &item)
{
    // The order matches the fields column of readsContactFiles_data. An invalid birthday becomes
    // an empty string, which is what QDate::toString returns for an invalid date.
    return {item.companyName,
            item.lastName,
            item.firstName,
            item.title,
            item.department,
            item.jobTitle,
            item.birthday.toString(Qt::ISODate),
            item.email1Address,
            item.assistantName,
            item.assistantTelephoneNumber};
}

TfrmLoadDataFromOutLook *TestOutlookImport::openWindow()
{
    // Returns the first top-level import window, or nullptr when none is open; the tests use this
    // to check that the window has gone.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<TfrmLoadDataFromOutLook *>(widget))
            return window;
    }
    return nullptr;
}

QString TestOutlookImport::value(const QString &sql)
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    if (!query.exec(sql) || !query.next())
        return QStringLiteral("<none>");
    return query.value(0).isNull() ? QStringLiteral("<null>") : query.value(0).toString();
}

void TestOutlookImport::readsContactFiles_data()
{
    // company, family, given, courtesy title, department, job title, birthday,
    // first e-mail, assistant, assistant's phone
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("contacts");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("fields");
    // The rows cover several cases. A 2.1 quoted-printable value continues over a soft line break.
    // An escaped semicolon stays inside the company. A 2.1 value without CHARSET is read as GBK. A
    // 3.0 fold may split a multibyte character. Group and members-only cards are skipped, which is
    // why those files give two contacts. A birthday without a year gives none. Of two birthdays
    // and two e-mails, the first is kept. CSV fields may hold line breaks, doubled quotes and
    // commas inside quotes.
    QTest::newRow("2.1 quoted-printable GB2312 with a soft line break")
        << "outlook-21.vcf" << 3 << 0
        << QStringList{"北京星海贸易有限公司", "张", "三", "先生", "销售部", "经理", "1970-03-15",
                       "zhangsan@example.com", "",   ""};
    QTest::newRow("2.1 quoted-printable UTF-8, escaped semicolon")
        << "outlook-21.vcf" << 3 << 1
        << QStringList{"上海东方科技;公司", "李", "四", "", "", "", "1982-11-02", "", "", ""};
    QTest::newRow("2.1 without CHARSET in GBK")
        << "outlook-21.vcf" << 3 << 2
        << QStringList{"广州南方公司", "王", "五", "", "", "工程师", "", "", "", ""};
    QTest::newRow("3.0 escapes, type parameters, fold inside a character")
        << "vcard-30.vcf" << 2 << 0
        << QStringList{
               "深圳宏达电子, 有限公司", "陈", "晓明", "博士", "研发部", "总工程师", "1980-07-04",
               "chen@example.com",       "",   ""};
    QTest::newRow("3.0 folded line, group card skipped")
        << "vcard-30.vcf" << 2 << 1
        << QStringList{"Northwind Trading Company Limited with a name folded over two lines",
                       "Lee",
                       "Ann",
                       "",
                       "",
                       "",
                       "",
                       "ann@example.com",
                       "",
                       ""};
    QTest::newRow("4.0 birthday without year")
        << "vcard-40.vcf" << 2 << 0
        << QStringList{"广州南方公司", "赵", "六", "", "", "", "", "zhao@example.com", "", ""};
    QTest::newRow("4.0 date-time birthday, group and members-only cards skipped")
        << "vcard-40.vcf" << 2 << 1
        << QStringList{"", "Smith", "John", "Mr.", "", "Sales, Asia", "1953-10-15", "", "", ""};
    QTest::newRow("the first of two birthdays and two e-mail addresses")
        << "two-birthdays.vcf" << 1 << 0
        << QStringList{"", "周", "七", "", "", "", "1975-06-01", "zhou@example.com", "", ""};
    QTest::newRow("CSV in GBK, line break and doubled quotes in fields")
        << "outlook.csv" << 2 << 0
        << QStringList{
               "北京星海贸易有限公司", "张",   "三",      "先生", "销售部", "经理", "1970-03-15",
               "zhangsan@example.com", "小李", "010-5678"};
    QTest::newRow("CSV quoted comma, no birthday")
        << "outlook.csv" << 2 << 1
        << QStringList{"Acme, Inc.", "Lee", "Ann", "", "", "", "", "ann@example.com", "", ""};
}

void TestOutlookImport::readsContactFiles()
{
    QFETCH(QString, file);
    QFETCH(int, contacts);
    QFETCH(int, index);
    QFETCH(QStringList, fields);
    QList<TContactItem> items;
    const Result result = ReadContactFile(fixture(file), &items);
    QVERIFY2(result, qPrintable(result.error()));
    // The count also checks that skipped cards produce no items.
    QCOMPARE(items.size(), contacts);
    QCOMPARE(fieldsOf(items.at(index)), fields);
}

QString TestOutlookImport::writeContactFile(const QByteArray &bytes)
{
    // The static counter gives each call a new file name in m_dir, which lasts for the whole test
    // object, so rows never overwrite each other's files. An empty name is returned when the write
    // falls short.
    static int count = 0;
    QFile file(m_dir.filePath(QStringLiteral("contacts%1.vcf").arg(++count)));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return file.fileName();
}

namespace {

QByteArray card40(const QString &n, const QString &fn)
{
    // Builds one vCard 4.0 with the given N and FN, encoded as UTF-8 without a byte order mark.
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:4.0\r\nN:%1\r\nFN:%2\r\nEND:VCARD\r\n")
        .arg(n, fn)
        .toUtf8();
}

} // namespace

void TestOutlookImport::namesOfOutsideFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names"); // family name|given name of each contact
    // Each expected entry is the family name, a bar and the given name, in file order.
    const QString cards = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:张;一;;;\r\nFN:张一\r\n"
                                         "ORG:北京星海贸易有限公司\r\nEND:VCARD\r\n"
                                         "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\n"
                                         "FN:Ann Lee\r\nEND:VCARD\r\n");
    const QStringList both{"张|一", "Lee|Ann"};
    // An address book on the Mac writes UTF-16BE without a byte order mark.
    QTest::newRow("vCard UTF-16BE without mark") << utf16(cards, QStringConverter::Utf16BE) << both;
    QTest::newRow("vCard UTF-16LE with mark")
        << utf16(cards, QStringConverter::Utf16LE, true) << both;
    QTest::newRow("Outlook CSV UTF-16LE with mark")
        << utf16(QStringLiteral("First Name,Last Name,Company\r\n一,张,星海\r\n"),
                 QStringConverter::Utf16LE, true)
        << QStringList{"张|一"};

    // The UTF-8 of 女士 or 主任 is three Chinese characters apart in GBK ("濂冲＋").
    QTest::newRow("vCard UTF-8 without mark, accented names with Chinese titles")
        << card40("Müller 女士;;;;", "Müller 女士") + card40("Jürgen 主任;;;;", "Jürgen 主任")
        << QStringList{"Müller 女士|", "Jürgen 主任|"};
    QTest::newRow("Outlook CSV UTF-8 without mark, a courtesy title")
        << QStringLiteral("Title,First Name,Last Name\r\n女士,Anna,Müller\r\n").toUtf8()
        << QStringList{"Müller|Anna"};

    // FN when N gives no name.
    QTest::newRow("FN of Latin letters splits at its last blank")
        << card40(";;;;", "Frank Dawson") + card40("", "Jean Paul Sartre")
        << QStringList{"Dawson|Frank", "Sartre|Jean Paul"};
    QTest::newRow("FN of Latin-1 and Latin Extended letters")
        << card40(";;;Dr.;", "Ñoño Ǆemal") << QStringList{"Ǆemal|Ñoño"};
    QTest::newRow("FN of one word") << card40(";;;;", "Madonna") << QStringList{"Madonna|"};
    QTest::newRow("FN in other scripts stays whole")
        << card40(";;;;", "张 三") + card40(";;;;", "Иван Петров") + card40(";;;;", "ɐbc def")
        << QStringList{"张 三|", "Иван Петров|", "ɐbc def|"};
    QTest::newRow("N before FN") << card40("Smith;John;;;", "Johnny S")
                                 << QStringList{"Smith|John"};
    QTest::newRow("N with only a given name before FN")
        << card40(";三;;;", "张三") << QStringList{"|三"};
    // chopped(11) removes the closing "END:VCARD\r\n", exactly 11 bytes, so the file ends inside
    // the second card, which is still read.
    QTest::newRow("file cut off before its last END:VCARD keeps that card")
        << card40("张;一;;;", "张一") + card40("李;二;;;", "李二").chopped(11)
        << QStringList{"张|一", "李|二"};
    QTest::newRow("begin:vcard in lower case")
        << QByteArray("begin:vcard\r\nversion:3.0\r\nn:Lee;Ann;;;\r\nend:vcard\r\n")
        << QStringList{"Lee|Ann"};
    // Even with both names empty, one contact is read.
    QTest::newRow("N and FN both empty") << card40(";;;;", "") << QStringList{"|"};

    // Encoded values without CHARSET: in a plain-ASCII file each is weighed on its
    // own; in any other file they follow the file's reading.
    const auto card21 = [](const QByteArray &n) {
        return "BEGIN:VCARD\r\nVERSION:2.1\r\nN;" + n + "\r\nEND:VCARD\r\n";
    };
    QTest::newRow("ASCII file, quoted-printable UTF-8 and GBK")
        << card21("ENCODING=QUOTED-PRINTABLE:Iksi=C5=84ski;Jan") +
               card21("ENCODING=QUOTED-PRINTABLE:=D5=C5;=C8=FD")
        << QStringList{"Iksiński|Jan", "张|三"};
    QTest::newRow("ASCII file, BASE64 UTF-8 and GBK")
        << card21("BASE64:" + QStringLiteral("Müller;Jürgen").toUtf8().toBase64()) +
               card21("ENCODING=b:" + GbkText::encode(QStringLiteral("谢;说")).toBase64())
        << QStringList{"Müller|Jürgen", "谢|说"};
    QTest::newRow("ASCII file, quoted-printable and BASE64 UTF-8 names with Chinese titles")
        << card21("ENCODING=QUOTED-PRINTABLE:Soci=C3=A9t=C3=A9 =E5=A5=B3=E5=A3=AB;") +
               card21("BASE64:" + QStringLiteral("Müller 女士;Anna").toUtf8().toBase64())
        << QStringList{"Société 女士|", "Müller 女士|Anna"};
    // In a file that is not plain ASCII, the quoted-printable bytes follow the file's GBK reading
    // too, so the UTF-8 ü comes out as the GBK character in the expected name.
    QTest::newRow("GBK file, quoted-printable without CHARSET")
        << card21("ENCODING=QUOTED-PRINTABLE:M=C3=BCller;Hans") +
               card21(GbkText::encode(QStringLiteral("CHARSET=GBK:北京;星海")))
        << QStringList{"M眉ller|Hans", "北京|星海"};
}

void TestOutlookImport::namesOfOutsideFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QList<TContactItem> items;
    // The bytes go through a real file, so the encoding detection sees exactly these bytes.
    const Result result = ReadContactFile(writeContactFile(bytes), &items);
    QVERIFY2(result, qPrintable(result.error()));
    QStringList read;
    for (const TContactItem &item : items)
        read.append(item.lastName + u'|' + item.firstName);
    QCOMPARE(read, names);
}

void TestOutlookImport::birthdayForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    // Accepted forms are basic and extended ISO dates, a date-time of which only the date is kept,
    // Outlook's month/day/year, and year/month/day. A date without a year, Outlook's 0/0/00, free
    // text and a day that does not exist all give a null QDate.
    QTest::newRow("basic") << "19700315" << QDate(1970, 3, 15);
    QTest::newRow("extended") << "1970-03-15" << QDate(1970, 3, 15);
    QTest::newRow("date-time in UTC") << "1970-03-15T08:00:00Z" << QDate(1970, 3, 15);
    QTest::newRow("Outlook CSV, US") << "3/15/1970" << QDate(1970, 3, 15);
    QTest::newRow("Outlook CSV, Chinese") << "1970/3/15" << QDate(1970, 3, 15);
    QTest::newRow("no year") << "--0315" << QDate();
    QTest::newRow("Outlook's none") << "0/0/00" << QDate();
    QTest::newRow("text") << "circa 1800" << QDate();
    QTest::newRow("no such day") << "19700230" << QDate();
}

void TestOutlookImport::birthdayForms()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(ContactBirthday(text), date);
}

void TestOutlookImport::twoOfOneCompanyOnceThenNothingMore()
{
    QList<TContactItem> items;
    QVERIFY(ReadContactFile(fixture("two-of-one-company.vcf"), &items));
    // Counts are taken first, so the checks hold whatever the fixture already contains.
    const int customers = count("Customer");
    const int contacts = count("CorrMan");
    const int departments = count("Department");
    const int ranks = count("Rank");
    const int titles = count("Title");

    // The second round must leave every count as the first left it. The two contacts share one
    // customer and one department but have two ranks and two titles.
    for (int round = 1; round <= 2; ++round) {
        const Result result = ImportOutlookContacts(items);
        QVERIFY2(result, qPrintable(result.error()));
        QCOMPARE(count("Customer"), customers + 1);
        QCOMPARE(count("CorrMan"), contacts + 2);
        QCOMPARE(count("Department"), departments + 1);
        QCOMPARE(count("Rank"), ranks + 2);
        QCOMPARE(count("Title"), titles + 2);
    }
    const QString customer = value("SELECT ID FROM Customer WHERE Name='杭州西湖贸易公司'");
    // Each of the five lookup columns of the new customer holds 1, so their concatenation is
    // "11111".
    QCOMPARE(value("SELECT Type || Trade || Area || Province || City FROM Customer WHERE ID=" +
                   customer),
             QStringLiteral("11111"));
    QCOMPARE(value("SELECT CreatedTime || '|' || UpdatedTime FROM Customer WHERE ID=" + customer),
             QStringLiteral("2026-12-14 10:00:00|2026-12-14 10:00:00"));
    QCOMPARE(value("SELECT COUNT(*) FROM CorrMan WHERE Customer=" + customer), QStringLiteral("2"));
    // The birthday is stored with a midnight time, and title, department and rank are read back
    // through their lookup tables by ID.
    QCOMPARE(value("SELECT c.Birthday || '|' || c.Email || '|' || t.Name || '|' || d.Name || '|' "
                   "|| r.Name || '|' || c.CreatedTime || '|' || c.UpdatedTime FROM CorrMan c "
                   "JOIN Title t ON t.ID=c.Title JOIN Department d ON d.ID=c.Department "
                   "JOIN Rank r ON r.ID=c.Rank WHERE c.Name='周明'"),
             QStringLiteral("1975-05-20 00:00:00|zhouming@example.com|先生|市场部|经理|"
                            "2026-12-14 10:00:00|2026-12-14 10:00:00"));
}

void TestOutlookImport::noCompanyAndEmptyLookups()
{
    TContactItem loner;
    loner.lastName = QStringLiteral("孙");
    loner.firstName = QStringLiteral("七");
    // Default-constructed, so every field is empty.
    TContactItem nameless; // stored with an empty name once
    const int contacts = count("CorrMan");
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(ImportOutlookContacts({loner, nameless}));
        QCOMPARE(count("CorrMan"), contacts + 2);
    }
    // A contact without a company gets Customer -1, and Title, Department and Rank of 1 each.
    QCOMPARE(value("SELECT Customer || '|' || Title || Department || Rank FROM CorrMan "
                   "WHERE Name='孙七'"),
             QStringLiteral("-1|111"));
    QCOMPARE(value("SELECT COUNT(*) FROM CorrMan WHERE Name='' AND Customer=-1"),
             QStringLiteral("1"));

    // The same name with a company is another contact.
    loner.companyName = QStringLiteral("成都天府公司");
    // A company makes it a different contact, so it is added even though the name is already
    // stored.
    QVERIFY(ImportOutlookContact(loner));
    QCOMPARE(count("CorrMan"), contacts + 3);
}

void TestOutlookImport::failingContactLeavesNothing()
{
    QSqlQuery query(dmeDatabase->ADOConnection1());
    // The trigger aborts every insert into CorrMan, so storing the first contact fails at its
    // CorrMan row.
    QVERIFY(query.exec("CREATE TRIGGER refuse BEFORE INSERT ON CorrMan "
                       "BEGIN SELECT RAISE(ABORT, 'refused by test'); END"));
    TContactItem item;
    item.lastName = QStringLiteral("郑");
    item.firstName = QStringLiteral("八");
    item.companyName = QStringLiteral("新公司");
    item.jobTitle = QStringLiteral("新职务");
    const int customers = count("Customer");
    const int ranks = count("Rank");

    const Result result = ImportOutlookContacts({item, item});
    QVERIFY(!result);
    // The error names the contact by family name plus given name and carries the database's
    // message.
    QVERIFY2(result.error().contains(QStringLiteral("郑八")), qPrintable(result.error()));
    QVERIFY2(result.error().contains(QStringLiteral("refused by test")),
             qPrintable(result.error()));
    // Customer and Rank are unchanged, so the new company and job title added for the failing
    // contact are not left behind.
    QCOMPARE(count("Customer"), customers);
    QCOMPARE(count("Rank"), ranks);
}

void TestOutlookImport::undecodableCardStopsTheImport_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("named");
    // Builds a vCard 3.0 from raw bytes, so a bad byte reaches the reader unchanged.
    const auto card = [](const QByteArray &n, const QByteArray &org) {
        return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + n + "\r\nORG:" + org + "\r\nEND:VCARD\r\n";
    };
    const QByteArray good = card(GbkText::encode(QStringLiteral("钱;一;;;")),
                                 GbkText::encode(QStringLiteral("好公司")));
    const QByteArray after = card(GbkText::encode(QStringLiteral("孙;三;;;")), "");
    // In each row only the middle card of three is bad, and the named column is the name the error
    // must quote. In the NUL row the NUL appears as U+FFFD in that name.
    QTest::newRow("byte outside GBK in the company")
        << good + card(GbkText::encode(QStringLiteral("李;二;;;")), "\xFF\xFE\x80") + after
        << QStringLiteral("李二");
    const auto utf8Card = [&card](const QString &n, const QByteArray &org) {
        return card(n.toUtf8(), org);
    };
    QTest::newRow("UTF-8, byte FF in the company")
        << utf8Card(QStringLiteral("钱;一;;;"), QStringLiteral("好公司").toUtf8()) +
               utf8Card(QStringLiteral("李;二;;;"), "\xE5\x8D\xFF") +
               utf8Card(QStringLiteral("孙;三;;;"), "")
        << QStringLiteral("李二");
    QTest::newRow("NUL in the name")
        << good + card(GbkText::encode(QStringLiteral("李;")) + QByteArray("\0", 1), "") + after
        << QStringLiteral("李\uFFFD");
}

void TestOutlookImport::undecodableCardStopsTheImport()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, named);
    QList<TContactItem> items;
    // Reading still succeeds with all three cards; the bad bytes stop only the import.
    QVERIFY(ReadContactFile(writeContactFile(bytes), &items));
    QCOMPARE(items.size(), 3);
    const int contacts = count("CorrMan");
    const int customers = count("Customer");
    const Result result = ImportOutlookContacts(items);
    QVERIFY(!result);
    // The message quotes the contact and counts one contact handled and two not handled.
    QCOMPARE(result.error(), QStringLiteral("无法导入联系人“") + named +
                                 QStringLiteral("”（含有无法识别的字符：不能按文件的编码解读的"
                                                "字节，或空字符）。已处理前 1 个联系人，其余 2 "
                                                "个没有处理。"));
    // Only the first card's contact is stored. The import stops at the bad card and never reaches
    // the third.
    QCOMPARE(value("SELECT group_concat(Name, ',') FROM CorrMan WHERE ID>0 AND Name IN "
                   "('钱一', '李二', '孙三')"),
             QStringLiteral("钱一"));
    QCOMPARE(count("CorrMan"), contacts + 1);
    // The first card's customer stays, so contacts stored before the bad one are kept.
    QCOMPARE(count("Customer"), customers + 1);
    QCOMPARE(value("SELECT Name FROM Customer WHERE ID=(SELECT max(ID) FROM Customer)"),
             QStringLiteral("好公司"));
}

void TestOutlookImport::windowRunsAndClosesItself()
{
    // Registers the command with no parent. SetNextContactFile fixes the file that the command's
    // file question returns.
    RegisterOutlookImportCommand(nullptr);
    SetNextContactFile(fixture("two-of-one-company.vcf"));
    const int contacts = count("CorrMan");
    bool seen = false;
    // The callback inspects the import window while it is shown modally.
    whenModal([&](QWidget *) {
        TfrmLoadDataFromOutLook *window = openWindow();
        QVERIFY(window && window->isVisible() && window->isModal());
        seen = true;
        QCOMPARE(window->windowTitle(), QStringLiteral("从OutLook导入联系人、客户......"));
        QCOMPARE(window->findChild<QLabel *>("lblPrompt")->text(),
                 QStringLiteral("正在导入数据，请稍候......"));
        QVERIFY(window->findChild<QProgressBar *>("ProgressBar1"));
        // With no buttons and no close button, the window offers no way to stop the import.
        QVERIFY(window->findChildren<QAbstractButton *>().isEmpty());
        QVERIFY(!(window->windowFlags() & Qt::WindowCloseButtonHint));
        // Neither Escape nor close() hides the window; it goes away only when the import ends.
        QTest::keyClick(window, Qt::Key_Escape);
        window->close();
        QVERIFY(window->isVisible());
    });
    QVERIFY(MainCommands::run(Commands::ImportOutlook));
    QVERIFY(seen);
    // Once the command returns, the window is gone, both contacts are stored and no message box
    // has appeared.
    QVERIFY(!openWindow());
    QCOMPARE(count("CorrMan"), contacts + 2);
    QVERIFY(MessageBox::shown().isEmpty());

    // A cancelled file question shows nothing.
    SetNextContactFile(QString());
    // The command still reports success, and no window opens.
    QVERIFY(MainCommands::run(Commands::ImportOutlook));
    QVERIFY(!openWindow());
}

void TestOutlookImport::unreadableFileIsNamed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: no file
    // A null array means no file is written; an empty array would write an empty file.
    QTest::newRow("missing") << "gone.vcf" << QByteArray();
    QTest::newRow("not a contact file") << "notes.csv" << QByteArray("a;b;c\r\n1;2;3\r\n");
}

void TestOutlookImport::unreadableFileIsNamed()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!content.isNull()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    RegisterOutlookImportCommand(nullptr);
    SetNextContactFile(path);
    const int contacts = count("CorrMan");
    QVERIFY(MainCommands::run(Commands::ImportOutlook));
    QVERIFY(!openWindow());
    QCOMPARE(MessageBox::shown().size(), 1);
    const QString text = MessageBox::shown().first().text;
    // The message names the full path, whether the file is missing or is not a contact file, and
    // nothing is stored.
    QVERIFY2(text.startsWith(QStringLiteral("无法读取联系人文件“") + path + QStringLiteral("”")),
             qPrintable(text));
    QCOMPARE(count("CorrMan"), contacts);
}

QTEST_MAIN(TestOutlookImport)
#include "tst_outlookimport.moc"
