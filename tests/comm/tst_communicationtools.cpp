/*
 * Exercises the communication centre, TfrmCommunicationTools, over a test database. Pending
 * customer and contact IDs and imported text files become list rows, and the current page and the
 * rows decide which commands are enabled. Each send command normalises the rows and hands the
 * usable ones, as jobs, to a global sender window for e-mail, short messages or fax. init gives
 * each test a fresh data module, and cleanup tears down the windows, the sender globals and the
 * module in turn. A local QTcpServer that accepts but never greets keeps an e-mail batch under
 * way, and whenModal catches the centre when the openers run it modally, to check its owner,
 * blocking and how sender windows stay above it.
 */
#include "comm/CommunicationTools.h"
#include "comm/FaxCover.h"
#include "comm/FaxDevice.h"
#include "comm/RasSendEmail.h"
#include "comm/RasSendFax.h"
#include "comm/RasSendShortMessage.h"

#include "common/CommunicationOpener.h"
#include "common/ListView.h"
#include "common/MainCommands.h"
#include "common/MessageBox.h"
#include "common/RecordPickers.h"
#include "data/ResourceData.h"
#include "platform/GbkText.h"
#include "platform/SecretStore.h"

#include "support/ModalSteps.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Reads a row's six columns: name, e-mail, mobile, fax, customer name and a kind code. In these
// tests the code is "1" for a contact, "0" for a customer and "2" for a line read from a file.
QStringList rowTexts(const TListView *list, int row)
{
    QStringList texts;
    for (int column = 0; column < 6; ++column)
        texts.append(list->itemText(row, column));
    return texts;
}

} // namespace

class TestCommunicationTools : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void pendingRecipientsMerge();
    void importFile_data();
    void importFile();
    void commandsFollowRowsAndPage();
    void pickersAddRecipients();
    void emptyTextIsRefused_data();
    void emptyTextIsRefused();
    void noUsableAddressOpensNoSender_data();
    void noUsableAddressOpensNoSender();
    void emailJobs();
    void shortMessageJobs();
    void faxWritesTheCoverPerRecipient();
    void faxCoverCharactersAsked_data();
    void faxCoverCharactersAsked();
    void sendWhileSenderRunsOpensASecondWindow();
    void openersRunTheCentreModally_data();
    void openersRunTheCentreModally();
    void senderWindowsStayUsableWhileTheCentreIsOpen();
    void senderWindowStaysAboveTheCentre_data();
    void senderWindowStaysAboveTheCentre();

private:
    // Returns an empty path when the file cannot be created; the QFile closes, writing out the
    // bytes, when it leaves scope.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // An e-mail account at a local server that accepts and never greets, so a batch
    // stays under way.
    void setSilentAccount(quint16 port);
    // A shown centre on a page with these pending recipients.
    TfrmCommunicationTools *openWindow(int channel, const QStringList &customers,
                                       const QStringList &corrMen);
    QAction *action(const char *name) const;

    QSqlDatabase mainDatabase() const { return m_module->ADOConnection_Main.database(); }
    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
    std::unique_ptr<TfrmCommunicationTools> m_window;
    // Extra sender windows for cleanup to delete. A QPointer turns null once its window is gone,
    // so deleting an entry that is already destroyed deletes null.
    QList<QPointer<QWidget>> m_senders;
    QTemporaryDir m_files;
    QTemporaryDir m_userSettings; // this machine's settings, away from the user's own
};

void TestCommunicationTools::initTestCase()
{
    QVERIFY(m_userSettings.isValid());
    // Native user-scope settings go to a temporary folder for the whole run, so no test touches
    // the real user's settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_userSettings.path());
    // A device that opens, so the fax sender keeps its jobs; nothing answers there.
    FaxDevice::store(QStringLiteral("/dev/null"));
}

void TestCommunicationTools::init()
{
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    DataModuleResourceData = m_module.get();
    m_module->DataModuleCreate();
    // Customer 12 and contact 12 share an ID, so rows must be told apart by kind as well as ID.
    // The padded, hyphenated and bracketed numbers give the normalisers work. Contact 13 has an
    // e-mail starting with '@' and a ten-digit mobile.
    VERIFY_EXEC(
        mainDatabase(),
        QStringLiteral("INSERT INTO Customer(ID, Name, Fax) VALUES(1, '甲公司', '010-6543 2100'), "
                       "(12, '乙公司', ' 021-1234567 ')"));
    VERIFY_EXEC(
        mainDatabase(),
        QStringLiteral("INSERT INTO CorrMan(ID, Name, Customer, Email, MobileTelephone, Fax) "
                       "VALUES(12, '王五', 1, ' wang@example.cn ', '139-1234-5678 ', ''), "
                       "(13, '赵六', 12, '@example.cn', '1391234567', '65 43 21')"));
    MessageBox::clearShown();
}

void TestCommunicationTools::cleanup()
{
    // Windows go first, then the sender globals. The global module pointer is cleared before the
    // module is freed, so it never points at a freed object, and the fixture ends last.
    m_window.reset();
    for (const QPointer<QWidget> &sender : std::as_const(m_senders))
        delete sender.data();
    m_senders.clear();
    delete frmRasSendEmail;
    delete frmRasSendShortMessage;
    delete frmRasSendFax;
    DataModuleResourceData = nullptr;
    m_module.reset();
    m_fixture.end();
}

void TestCommunicationTools::setSilentAccount(quint16 port)
{
    // Points the first e-mail account at a local port, bound as a query parameter.
    VERIFY_EXEC(mainDatabase(),
                QStringLiteral("UPDATE EmailAddress SET SMTPServerName='127.0.0.1', Port=?, "
                               "UserEmail='sales@telmar.test' WHERE ID=1"),
                {port});
}

QString TestCommunicationTools::writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(bytes);
    return file.fileName();
}

TfrmCommunicationTools *TestCommunicationTools::openWindow(int channel,
                                                           const QStringList &customers,
                                                           const QStringList &corrMen)
{
    m_window = std::make_unique<TfrmCommunicationTools>();
    // The pending lists are filled before show: pendingRecipientsMerge finds their rows already
    // listed after show, without calling AddPendingRecipients.
    m_window->PendingCustomerIDs = customers;
    m_window->PendingCorrManIDs = corrMen;
    m_window->SetChannelPage(channel);
    m_window->show();
    return m_window.get();
}

QAction *TestCommunicationTools::action(const char *name) const
{
    return m_window->findChild<QAction *>(QString::fromLatin1(name));
}

void TestCommunicationTools::pendingRecipientsMerge()
{
    // Contacts come before customers: contact 12 (王五, customer 1, kind "1") is row 0, contact 13
    // is row 1 and customer 12 (乙公司, kind "0") is row 2. Values are trimmed but not normalised, so
    // the mobile keeps its hyphens and the fax loses only its outer blanks.
    TfrmCommunicationTools *window = openWindow(2, {"12"}, {"12", "13"});
    TListView *list = window->findChild<TListView *>(QStringLiteral("ListView1"));
    QVERIFY(list);
    QCOMPARE(list->itemCount(), 3);
    QCOMPARE(rowTexts(list, 0),
             QStringList({"王五", "wang@example.cn", "139-1234-5678", "", "甲公司", "1"}));
    QCOMPARE(rowTexts(list, 2), QStringList({"", "", "", "021-1234567", "乙公司", "0"}));
    QCOMPARE(list->itemID(0), std::optional<int>(12));
    QCOMPARE(list->itemID(2), std::optional<int>(12));

    // The same contact again: listed once, at the end; the customer of that ID stays.
    QString file = writeFile("again.txt", GbkText::encode(QStringLiteral("wang@example.cn\r\n")));
    window->setFileChooser([&](const QString &) { return file; });
    action("acnImportEmail")->trigger();
    // After both steps the order is 赵六, 乙公司, the imported address (ID -1, kind "2"), then 王五. The
    // imported row holding 王五's address is not merged with his row, and the call empties
    // PendingCorrManIDs.
    window->PendingCorrManIDs = QStringList{"12"};
    window->AddPendingRecipients();
    QVERIFY(window->PendingCorrManIDs.isEmpty());
    QCOMPARE(list->itemCount(), 4);
    QCOMPARE(list->itemText(0, 0), QStringLiteral("赵六"));
    QCOMPARE(rowTexts(list, 1), QStringList({"", "", "", "021-1234567", "乙公司", "0"}));
    QCOMPARE(rowTexts(list, 2), QStringList({"", "wang@example.cn", "", "", "", "2"}));
    QCOMPARE(list->itemID(2), std::optional<int>(-1));
    QCOMPARE(list->itemText(3, 0), QStringLiteral("王五"));
}

void TestCommunicationTools::importFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("bytes");
    // The text has outer blanks, an empty line and a blank-only line, and it repeats one address,
    // which stays, giving three rows.
    const QString text = QStringLiteral(" 张三@例子.cn\r\n\r\n  \r\n李四 \r\n张三@例子.cn");
    const QByteArray gbk = GbkText::encode(text);
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QTest::newRow("button, GBK") << "tbnImport" << 1 << gbk;
    QTest::newRow("e-mail, UTF-8 with a byte order mark") << "acnImportEmail" << 1 << utf8;
    QTest::newRow("mobile, GBK") << "acnImportMobile" << 2 << gbk;
    QTest::newRow("fax, UTF-8 with a byte order mark") << "acnImportFax" << 3 << utf8;
}

void TestCommunicationTools::importFile()
{
    QFETCH(QString, command);
    QFETCH(int, column);
    QFETCH(QByteArray, bytes);
    TfrmCommunicationTools *window = openWindow(0, {}, {});
    const QString file = writeFile("import.txt", bytes);
    QString filter;
    // Records the filter the window asks with and answers with the written file, so no file dialog
    // opens.
    window->setFileChooser([&](const QString &asked) {
        filter = asked;
        return file;
    });
    // The toolbar import is a QToolButton child and the menu imports are actions, so each name is
    // tried as a button first.
    if (auto *button = window->findChild<QToolButton *>(command))
        button->click();
    else
        action(qPrintable(command))->trigger();

    QCOMPARE(filter, QStringLiteral("文本文件(*.txt) (*.txt);;所有文件(*.*) (*)"));
    TListView *list = window->ListView1;
    const QStringList lines{"张三@例子.cn", "李四", "张三@例子.cn"};
    QCOMPARE(list->itemCount(), lines.size());
    for (int row = 0; row < lines.size(); ++row) {
        // The line lands trimmed in the command's column only, with kind "2". The toolbar button
        // fills the e-mail column.
        QStringList expected(6, QString());
        expected[column] = lines[row];
        expected[5] = "2";
        QCOMPARE(rowTexts(list, row), expected);
    }
    QVERIFY(action("acnSendEmail")->isEnabled());
}

void TestCommunicationTools::commandsFollowRowsAndPage()
{
    TfrmCommunicationTools *window = openWindow(1, {}, {});
    // One digit per command, in the order delete, send e-mail, send short message, send fax,
    // close.
    const auto enabled = [this] {
        QString states;
        for (const char *name : {"acnDeleteRecipient", "acnSendEmail", "acnSendShortMessage",
                                 "acnSendFax", "acnClose"})
            states += action(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    };
    // On page 1 with no rows, only close is enabled.
    QCOMPARE(enabled(), QStringLiteral("00001"));
    // Without pickers the two commands can do nothing, and say so by being off.
    QVERIFY(!action("acnAddCorrMan")->isEnabled());
    QVERIFY(!action("acnAddCustomer")->isEnabled());

    window->PendingCustomerIDs = QStringList{"1"};
    window->AddPendingRecipients();
    window->UpdateCommands();
    // Customer 1 has only a fax, yet the short-message send is enabled: the sends follow the page
    // and whether rows exist, not the addresses in those rows.
    QCOMPARE(enabled(), QStringLiteral("00101"));
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    // The page switch alone refreshes the commands; no UpdateCommands call follows it.
    pages->setCurrentIndex(2);
    QCOMPARE(window->currentChannel(), 2);
    QCOMPARE(enabled(), QStringLiteral("00011"));
    // 7 names no page, so the call changes nothing and page 2 stays current.
    window->SetChannelPage(7);
    QCOMPARE(window->currentChannel(), 2);
    window->SetChannelPage(0);
    QCOMPARE(pages->currentIndex(), 0);
    QCOMPARE(enabled(), QStringLiteral("01001"));

    window->ListView1->setItemSelected(0, true);
    // Selecting a row is enough to enable delete; deleting the only row turns both delete and send
    // off again.
    QCOMPARE(enabled(), QStringLiteral("11001"));
    action("acnDeleteRecipient")->trigger();
    QCOMPARE(window->ListView1->itemCount(), 0);
    QCOMPARE(enabled(), QStringLiteral("00001"));
}

void TestCommunicationTools::pickersAddRecipients()
{
    // The pickers answer in their own order, contact 13 before 12.
    RecordPickers::setMultiPicker(TPickerKind::CorrMan, [](QWidget *) {
        return std::optional(QList<int>{13, 12});
    });
    RecordPickers::setMultiPicker(TPickerKind::Customer,
                                  [](QWidget *) { return std::optional(QList<int>{1}); });
    TfrmCommunicationTools *window = openWindow(0, {}, {"12"});
    QVERIFY(action("acnAddCorrMan")->isEnabled());
    QVERIFY(action("acnAddCustomer")->isEnabled());
    action("acnAddCorrMan")->trigger();
    action("acnAddCustomer")->trigger();
    TListView *list = window->ListView1;
    // The already-listed contact 12 is moved behind 13 in picker order, so the rows are 赵六, 王五,
    // then customer 1.
    QCOMPARE(list->itemCount(), 3);
    QCOMPARE(list->itemText(0, 0), QStringLiteral("赵六"));
    QCOMPARE(list->itemText(1, 0), QStringLiteral("王五"));
    QCOMPARE(list->itemText(2, 4), QStringLiteral("甲公司"));
    QVERIFY(action("acnSendEmail")->isEnabled());
}

void TestCommunicationTools::emptyTextIsRefused_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("e-mail subject of blanks") << 0 << "edtEmailSubject"
                                              << "acnSendEmail"
                                              << "邮件主题不允许为空";
    QTest::newRow("short message of blanks") << 1 << "memShortMessage"
                                             << "acnSendShortMessage"
                                             << "短消息内容不允许为空";
}

void TestCommunicationTools::emptyTextIsRefused()
{
    QFETCH(int, channel);
    QFETCH(QString, editor);
    QFETCH(QString, command);
    TfrmCommunicationTools *window = openWindow(channel, {}, {"12"});
    // The subject is a line edit and the short message a plain text edit; each gets only blanks,
    // tabs or newlines.
    if (auto *edit = window->findChild<QLineEdit *>(editor))
        edit->setText(QStringLiteral(" \t "));
    else
        window->findChild<QPlainTextEdit *>(editor)->setPlainText(QStringLiteral(" \n "));
    action(qPrintable(command))->trigger();
    QCOMPARE(MessageBox::shown().size(), 1);
    QTEST(MessageBox::shown().first().text, "message");
    QCOMPARE(MessageBox::shown().first().icon, MessageBox::Icon::Information);
    // The refusal comes before any sender window is created.
    QVERIFY(!frmRasSendEmail);
    QVERIFY(!frmRasSendShortMessage);
    // Nothing else happened: the row is not normalised.
    QCOMPARE(window->ListView1->itemText(0, 2), QStringLiteral("139-1234-5678"));
}

void TestCommunicationTools::noUsableAddressOpensNoSender_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");
    QTest::newRow("e-mail") << 0 << "acnSendEmail" << 1 << "@example.cn";
    QTest::newRow("short message") << 1 << "acnSendShortMessage" << 2 << "1391234567";
    QTest::newRow("fax") << 2 << "acnSendFax" << 3 << "";
}

void TestCommunicationTools::noUsableAddressOpensNoSender()
{
    QFETCH(int, channel);
    QFETCH(QString, command);
    QFETCH(int, column);
    // Contact 13 then has nothing usable on any channel: "@example.cn" starts with '@',
    // "1391234567" has ten digits and "12-34" normalises to four.
    VERIFY_EXEC(mainDatabase(), QStringLiteral("UPDATE CorrMan SET Fax='12-34' WHERE ID=13"));
    TfrmCommunicationTools *window = openWindow(channel, {}, {"13"});
    // A subject is set so the empty-subject refusal cannot fire first.
    window->findChild<QLineEdit *>(QStringLiteral("edtEmailSubject"))->setText("报价");
    const QString cover = m_fixture.installation().path() + QStringLiteral("FaxCover.txt");
    // The cover is removed first, so the later exists check proves that no cover was written.
    QFile::remove(cover);
    action(qPrintable(command))->trigger();
    // With nothing usable the send does nothing at all: no message, no sender, no cover file, and
    // the centre stays open.
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(!frmRasSendEmail);
    QVERIFY(!frmRasSendShortMessage);
    QVERIFY(!frmRasSendFax);
    QVERIFY(!QFile::exists(cover));
    QVERIFY(window->isVisible());
    // The normalised text stays in the row.
    if (channel == 2)
        QCOMPARE(window->ListView1->itemText(0, column), QStringLiteral("1234"));
    else
        QTEST(window->ListView1->itemText(0, column), "shown");
}

void TestCommunicationTools::emailJobs()
{
    QTcpServer silent; // accepts, never greets: the batch stays under way
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    setSilentAccount(silent.serverPort());
    TfrmCommunicationTools *window = openWindow(0, {"1"}, {"13", "12"});
    const QString file = writeFile("list.txt", "  li@example.cn  \r\nnobody\r\n");
    window->setFileChooser([&](const QString &) { return file; });
    action("acnImportEmail")->trigger();
    const QString attachment = writeFile("报价单.pdf", "%PDF");
    // Only the all-files filter gets the attachment, so this click must ask with that filter.
    window->setFileChooser([&](const QString &filter) {
        return filter == QStringLiteral("所有文件(*.*) (*)") ? attachment : QString();
    });
    window->findChild<QPushButton *>(QStringLiteral("btnAddEmailAttachment"))->click();
    window->findChild<QLineEdit *>(QStringLiteral("edtEmailSubject"))
        ->setText(" <%客户名称%>报价 ");
    window->retEmailContent->setPlainText(QStringLiteral("您好！\n"));
    action("acnSendEmail")->trigger();

    QVERIFY(frmRasSendEmail);
    QVERIFY(frmRasSendEmail->isVisible());
    const QList<TEmailItem> &jobs = frmRasSendEmail->JobList;
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(jobs[0].ID, 12);
    QCOMPARE(jobs[0].Kind, rcCorrMan);
    QCOMPARE(jobs[0].Address, QStringLiteral("wang@example.cn"));
    QCOMPARE(jobs[0].Subject, QStringLiteral("<%客户名称%>报价"));
    QCOMPARE(jobs[0].Body, QStringLiteral("您好！\n"));
    QCOMPARE(jobs[0].Attachments, QStringList{QFileInfo(attachment).absoluteFilePath()});
    QVERIFY(!jobs[0].Sent);
    QCOMPARE(jobs[1].ID, -1);
    QCOMPARE(jobs[1].Kind, rcTextFile);
    QCOMPARE(jobs[1].Address, QStringLiteral("li@example.cn"));
    // Sending writes the normalised address back into the imported row.
    QCOMPARE(window->ListView1->itemText(3, 1), QStringLiteral("li@example.cn"));
}

void TestCommunicationTools::shortMessageJobs()
{
    // This name becomes the job signature while the signature command is checked.
    VERIFY_EXEC(mainDatabase(),
                QStringLiteral("UPDATE ShortMessageSettings SET Name='小王' WHERE ID=1"));
    TfrmCommunicationTools *window = openWindow(1, {}, {"12", "13"});
    window->memShortMessage->setPlainText(QStringLiteral("  今晚开会  "));
    auto *signature = action("acnShortMessageSignature");
    QVERIFY(signature->isChecked());
    action("acnSendShortMessage")->trigger();
    QVERIFY(frmRasSendShortMessage);
    QCOMPARE(frmRasSendShortMessage->JobList.size(), 1);
    const TShortMessageItem job = frmRasSendShortMessage->JobList.first();
    // Only contact 12's "139-1234-5678 " normalises to eleven digits, so there is one job, and its
    // content is trimmed.
    QCOMPARE(job.Mobile, QStringLiteral("13912345678"));
    QCOMPARE(job.Content, QStringLiteral("今晚开会"));
    QCOMPARE(job.Signature, QStringLiteral("小王"));
    QCOMPARE(window->ListView1->itemText(0, 2), QStringLiteral("13912345678"));
    // The first sender is kept for cleanup, since a second send can point the global at a new
    // window, as sendWhileSenderRunsOpensASecondWindow shows.
    m_senders.append(frmRasSendShortMessage.get());

    // Unchecking the signature leaves the next batch's signature empty.
    signature->trigger();
    action("acnSendShortMessage")->trigger();
    QVERIFY(frmRasSendShortMessage);
    QCOMPARE(frmRasSendShortMessage->JobList.first().Signature, QString());
}

void TestCommunicationTools::faxWritesTheCoverPerRecipient()
{
    // The rows are contact 13, customer 1 and customer 12, and the jobs follow that order.
    TfrmCommunicationTools *window = openWindow(2, {"1", "12"}, {"13"});
    window->findChild<QLineEdit *>(QStringLiteral("edtFaxSubject"))
        ->setText(QStringLiteral("报价"));
    const QString cover = window->retFaxCover->toPlainText();
    QCOMPARE(cover, DefaultFaxCoverText());
    action("acnSendFax")->trigger();

    QFile file(m_fixture.installation().path() + QStringLiteral("FaxCover.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // One cover file in the installation folder holds the GBK bytes of the formatted cover; the
    // editor keeps the unformatted text.
    QCOMPARE(file.readAll(), GbkText::encode(FaxCoverFileText(QStringLiteral("报价"), cover)));
    QCOMPARE(window->retFaxCover->toPlainText(), cover);
    QCOMPARE(window->ListView1->itemText(0, 3), QStringLiteral("654321"));
    QCOMPARE(window->ListView1->itemText(1, 3), QStringLiteral("01065432100"));

    // Every row with a usable number becomes a job of a shown fax sender.
    QVERIFY(frmRasSendFax);
    QVERIFY(frmRasSendFax->isVisible());
    const QList<TFaxItem> &jobs = frmRasSendFax->JobList;
    QCOMPARE(jobs.size(), 3);
    QCOMPARE(jobs[0].ID, 13);
    QCOMPARE(jobs[0].Kind, rcCorrMan);
    QCOMPARE(jobs[0].RecipientName, QStringLiteral("赵六"));
    QCOMPARE(jobs[0].FaxNumber, QStringLiteral("654321"));
    QCOMPARE(jobs[1].ID, 1);
    QCOMPARE(jobs[1].Kind, rcCustomer);
    // A customer row's name stands in its customer column.
    QVERIFY(!window->ListView1->itemText(1, 4).isEmpty());
    QCOMPARE(jobs[1].RecipientName, window->ListView1->itemText(1, 4));
    QCOMPARE(jobs[1].FaxNumber, QStringLiteral("01065432100"));
    QCOMPARE(jobs[2].ID, 12);
    // Customer 12's " 021-1234567 " normalises to "0211234567".
    QCOMPARE(jobs[2].FaxNumber, QStringLiteral("0211234567"));
    for (const TFaxItem &job : jobs) {
        QCOMPARE(job.CoverFile, file.fileName());
        QCOMPARE(job.CoverText, FaxCoverFileText(QStringLiteral("报价"), cover));
        // The header line is fourteen blanks followed by the subject.
        QCOMPARE(job.HeaderLine, QString(14, QLatin1Char(' ')) + QStringLiteral("报价"));
        QVERIFY(job.HeaderTitle.isEmpty());
        QVERIFY(job.Attachments.isEmpty());
        QVERIFY(!job.Sent);
    }
}

void TestCommunicationTools::faxCoverCharactersAsked_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("no sends nothing") << int(QMessageBox::No);
    QTest::newRow("yes writes '?'") << int(QMessageBox::Yes);
}

// The cover file is GBK: the characters it cannot hold are named before it is written.
void TestCommunicationTools::faxCoverCharactersAsked()
{
    QFETCH(int, answer);
    TfrmCommunicationTools *window = openWindow(2, {"1", "12"}, {});
    window->findChild<QLineEdit *>(QStringLiteral("edtFaxSubject"))
        ->setText(QStringLiteral("报价😀"));
    window->retFaxCover->setPlainText(QStringLiteral("Dear Zoë,\n😀"));
    const QString cover = m_fixture.installation().path() + QStringLiteral("FaxCover.txt");
    QFile::remove(cover);
    // The answer is queued before the send, so the question returns it without showing a dialog.
    MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
    action("acnSendFax")->trigger();
    QCOMPARE(MessageBox::shown().size(), 1);
    // Worked example: the emoji occurs in both the subject and the cover, and ë once in the cover.
    // Each is named once, in the order first met, with the subject read before the cover.
    QCOMPARE(MessageBox::shown().first().text,
             QStringLiteral("以下字符无法保存在传真封面中，将被替换为“?”：😀 ë。是否继续发送？"));
    // Either way the editor keeps the original characters; only the written file gets '?'.
    QCOMPARE(window->retFaxCover->toPlainText(), QStringLiteral("Dear Zoë,\n😀"));
    const bool sent = answer == QMessageBox::Yes;
    QCOMPARE(bool(frmRasSendFax), sent);
    QFile file(cover);
    QCOMPARE(file.open(QIODevice::ReadOnly), sent);
    if (sent)
        QCOMPARE(file.readAll(), QByteArray("        \xB1\xA8\xBC\xDB?\r\n        \r\n"
                                            "        Dear Zo?,\r\n        ?\r\n"));
}

void TestCommunicationTools::sendWhileSenderRunsOpensASecondWindow()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    setSilentAccount(silent.serverPort());
    TfrmCommunicationTools *window = openWindow(0, {}, {"12"});
    window->findChild<QLineEdit *>(QStringLiteral("edtEmailSubject"))->setText("第一批");
    action("acnSendEmail")->trigger();
    QPointer<TfrmRasSendEmail> first = frmRasSendEmail.get();
    QVERIFY(first);
    m_senders.append(first.data());
    // Waits until the first sender has connected to the silent server, so its worker is busy
    // before the second send.
    QTRY_VERIFY(silent.hasPendingConnections());
    QVERIFY(first->isWorkerRunning());

    window->findChild<QLineEdit *>(QStringLiteral("edtEmailSubject"))->setText("第二批");
    action("acnSendEmail")->trigger();
    // A second send while the first worker runs opens a new window for the new batch. The first
    // window keeps its own job and keeps running.
    QVERIFY(frmRasSendEmail);
    QVERIFY(frmRasSendEmail != first);
    QVERIFY(frmRasSendEmail->isVisible());
    QCOMPARE(frmRasSendEmail->JobList.first().Subject, QStringLiteral("第二批"));
    QVERIFY(first);
    QVERIFY(first->isWorkerRunning());
    QCOMPARE(first->JobList.size(), 1);
    QCOMPARE(first->JobList.first().Subject, QStringLiteral("第一批"));
    // Both workers are stopped before cleanup deletes their windows.
    first->stopWorker();
    frmRasSendEmail->stopWorker();
}

void TestCommunicationTools::openersRunTheCentreModally_data()
{
    QTest::addColumn<bool>("fromList");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("rows");
    QTest::newRow("main window, fax page") << false << 2 << 0;
    QTest::newRow("main window, short-message page") << false << 1 << 0;
    QTest::newRow("customer list, two customers") << true << 2 << 2;
}

void TestCommunicationTools::openersRunTheCentreModally()
{
    QFETCH(bool, fromList);
    QFETCH(int, channel);
    RegisterCommunicationCommands();
    // No window is active, as when a command runs without a window manager's focus:
    // the centre still belongs to the main window and blocks it.
    QMainWindow mainWindow;
    QString seen;
    // Runs while the centre is modal. It records the title, page, row count, maximised state and
    // owner, then closes the centre through acnClose so the modal run returns.
    whenModal<TfrmCommunicationTools>([&](TfrmCommunicationTools *window) {
        seen = window->windowTitle() + QLatin1Char(' ') +
               QString::number(window->currentChannel()) + QLatin1Char(' ') +
               QString::number(window->ListView1->itemCount()) +
               (window->windowState() & Qt::WindowMaximized ? " max" : "") +
               (window->parentWidget() == &mainWindow ? " owned" : "");
        window->findChild<QAction *>(QStringLiteral("acnClose"))->trigger();
    });
    if (fromList)
        QVERIFY(CommunicationOpener::open({"1", "12"}, {}, channel, nullptr));
    else
        QVERIFY(MainCommands::run(Commands::CommunicationTools, channel));
    // Each opener test resets the opener to empty after its run.
    CommunicationOpener::setOpener({});
    QFETCH(int, rows);
    // Worked example: the customer-list row on page 2 with two IDs must read "发送电子邮件、短消息、传真 2 2
    // max owned", so the centre is maximised and owned by the main window even though no parent
    // was passed.
    QCOMPARE(seen,
             QStringLiteral("发送电子邮件、短消息、传真 %1 %2 max owned").arg(channel).arg(rows));
    // Once closed, no modal window is left behind.
    QVERIFY(!QApplication::activeModalWidget());
}

// Sender windows are opened from the modal centre and have no parent: they must
// not be blocked by it, or their cancel and close would wait for the centre.
void TestCommunicationTools::senderWindowsStayUsableWhileTheCentreIsOpen()
{
    // Records whether its window ever received WindowBlocked; returning false lets every event
    // through.
    struct BlockWatch : QObject
    {
        bool blocked = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::WindowBlocked)
                blocked = true;
            return false;
        }
    };
    QWidget opener;
    // A shown top-level widget with no parent, as a sender window is.
    QWidget sender;
    BlockWatch openerWatch;
    BlockWatch senderWatch;
    opener.installEventFilter(&openerWatch);
    sender.installEventFilter(&senderWatch);
    opener.show();
    sender.show();
    RegisterCommunicationCommands();
    bool ran = false;
    whenModal<TfrmCommunicationTools>([&](TfrmCommunicationTools *window) {
        ran = true;
        window->findChild<QAction *>(QStringLiteral("acnClose"))->trigger();
    });
    // The opener passed here must be blocked while the parentless window must not be, so the
    // centre's modality cannot cover the whole application.
    QVERIFY(CommunicationOpener::open({"1"}, {}, mcFax, &opener));
    CommunicationOpener::setOpener({});
    QVERIFY(ran);
    QVERIFY(openerWatch.blocked);
    QVERIFY(!senderWatch.blocked);
}

void TestCommunicationTools::senderWindowStaysAboveTheCentre_data()
{
    QTest::addColumn<int>("channel");
    QTest::newRow("e-mail") << int(mcEmail);
    QTest::newRow("short message") << int(mcShortMessage);
    QTest::newRow("fax") << int(mcFax);
}

// While both are open the sender window is the centre's transient, never its
// child, and raised whenever the centre is activated; the centre's close lets go
// of it, and the batch goes on.
void TestCommunicationTools::senderWindowStaysAboveTheCentre()
{
    QFETCH(int, channel);
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    setSilentAccount(silent.serverPort());
    struct Watch : QObject
    {
        QList<QObject *> blocked;
        QList<QObject *> raised;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::WindowBlocked)
                blocked << watched;
            if (event->type() == QEvent::ZOrderChange)
                raised << watched;
            return false;
        }
    } watch;
    // Installed on the application so that events for any window are seen, including a sender
    // window created during the run.
    qApp->installEventFilter(&watch);
    // The global is read at call time, since it is set only once the send runs.
    const auto sender = [channel]() -> QWidget * {
        if (channel == mcEmail)
            return frmRasSendEmail;
        if (channel == mcShortMessage)
            return frmRasSendShortMessage;
        return frmRasSendFax;
    };
    QPointer<QWidget> window;
    bool keptWhileOpen = false;
    bool raisedByTheCentre = false;
    bool droppedAtClose = false;
    RegisterCommunicationCommands();
    whenModal<TfrmCommunicationTools>([&](TfrmCommunicationTools *centre) {
        // Both texts are filled so that whichever send runs passes its empty-text check.
        centre->findChild<QLineEdit *>(QStringLiteral("edtEmailSubject"))->setText("报价");
        centre->memShortMessage->setPlainText(QStringLiteral("今晚开会"));
        centre
            ->findChild<QAction *>(channel == mcEmail          ? "acnSendEmail"
                                   : channel == mcShortMessage ? "acnSendShortMessage"
                                                               : "acnSendFax")
            ->trigger();
        window = sender();
        QVERIFY(window && window->isVisible());
        QVERIFY(window->windowHandle() && centre->windowHandle());
        keptWhileOpen = window->windowHandle()->transientParent() == centre->windowHandle();
        // Only for a dialog does X11 learn a window's owner.
        QCOMPARE(window->windowType(), Qt::Dialog);
        // Waits for the sender to become active, so any raise seen next comes from activating the
        // centre.
        QTRY_COMPARE(QApplication::activeWindow(), window.data());
        watch.raised.clear();
        centre->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), centre);
        raisedByTheCentre = watch.raised.contains(window.data());
        centre->findChild<QAction *>(QStringLiteral("acnClose"))->trigger();
        // The centre is not gone yet: its close alone lets go of the sender.
        droppedAtClose = !window->windowHandle()->transientParent();
    });
    QVERIFY(CommunicationOpener::open({"1"}, {"12"}, channel, nullptr));
    CommunicationOpener::setOpener({});
    qApp->removeEventFilter(&watch);
    QVERIFY(keptWhileOpen);
    QVERIFY(raisedByTheCentre);
    QVERIFY(droppedAtClose);
    // After the run the sender is still shown, has no parent and no transient parent, and never
    // received WindowBlocked. The e-mail batch is still running and is stopped here.
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(!window->parent());
    QVERIFY(!window->windowHandle()->transientParent());
    QVERIFY(!watch.blocked.contains(window.data()));
    if (channel == mcEmail) {
        QVERIFY(frmRasSendEmail->isWorkerRunning());
        frmRasSendEmail->stopWorker();
    }
}

QTEST_MAIN(TestCommunicationTools)
#include "tst_communicationtools.moc"
