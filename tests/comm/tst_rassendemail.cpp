/*
 * Exercises the e-mail batch window and its job preparation against a local SMTP test server and
 * the test database. Each batch test does the same steps. It writes the sending account into
 * EmailAddress row 1 and fills the window's JobList with items from job(). Showing the window
 * starts the batch, and runBatch waits until the window reports it is done. Results are then read
 * from three places: the status tree, what the server recorded for each delivered message, and the
 * Action_1 activity rows that recorded() flattens to pipe-joined strings. init and cleanup rebuild
 * the fixture, the data module and the server for every test function.
 */
#include "comm/RasSendEmail.h"
#include "comm/RasSendEmailThread.h"

#include "data/ResourceData.h"
#include "platform/SecretStore.h"

#include "support/SmtpTestServer.h"
#include "support/SqlSteps.h"
#include "support/TestFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// Milliseconds given to the QTRY waits, so that batches with a slow recipient or large attachments
// still finish inside one wait.
constexpr int BatchTimeout = 30000;

// Subject and body templates that carry the customer-name placeholder. Messages that go out have
// it filled per recipient, while the activity rows keep these exact strings.
const QString CustomerSubject = QStringLiteral("<%客户名称%>：报价单");
const QString CustomerBody = QStringLiteral("\r\n  <%客户名称%>：\r\n您好！附件是报价单。\r\n\r\n");

// The status list as it changes, kept beyond the window's life.
struct StatusLog
{
    // Column 1 text of each status row, indexed like JobList.
    QStringList states;
    // Column 2 text of each status row, indexed like JobList.
    QStringList results;
};

// Mirrors status columns 1 and 2 into the log as they change, so a test can check the rows after
// the window has deleted itself. Call it after JobList is filled and before show(). The lists are
// sized from JobList, so tree row indexes map straight onto them. The window is the connection
// context, so the connection ends with the window, while the log lives on the caller's stack.
void follow(TfrmRasSendEmail *window, StatusLog &log)
{
    log.states = QStringList(window->JobList.size(), QString());
    log.results = log.states;
    QObject::connect(window->lvwStatus, &QTreeWidget::itemChanged, window,
                     [window, &log](QTreeWidgetItem *item, int column) {
                         // Items that are not top-level rows give -1, and rows beyond the job
                         // count are ignored rather than growing the lists.
                         const int row = window->lvwStatus->indexOfTopLevelItem(item);
                         if (row < 0 || row >= log.states.size())
                             return;
                         // Changes to column 0 (the row caption) are not mirrored.
                         if (column == 1)
                             log.states[row] = item->text(1);
                         if (column == 2)
                             log.results[row] = item->text(2);
                     });
}

// Builds one job from the shared templates. The address is stored exactly as given, which lets
// tests pass padded or malformed addresses. Attachments default to none.
TEmailItem job(TRecipientKind kind, int id, const QString &address,
               const QStringList &attachments = {})
{
    TEmailItem item;
    item.ID = id;
    item.Kind = kind;
    item.Address = address;
    item.Subject = CustomerSubject;
    item.Body = CustomerBody;
    item.Attachments = attachments;
    return item;
}

} // namespace

class TestRasSendEmail : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void prepareJob_data();
    void prepareJob();
    void threeJobsWithTwoAttachments();
    void refusedRecipientFailsOnlyItsJob();
    void cancelInTheSecondJob();
    void jobsThatCannotGoOut_data();
    void jobsThatCannotGoOut();
    void textFileRecipientIsNotRecorded();
    void aFailedRecordLeavesTheJobSent();
    void serverThatRefusesEhloTakesTheMessage();
    void lineBreaksNeverReachTheHeaders();
    void stopEndsAStalledConnection();

private:
    // Passes the password through SecretStore::encrypt, so the window has to decrypt it: the
    // server later sees the plain login and password. The first batch test reads UserEmail right
    // after constructing the window, so the account must be written before the window exists.
    void setAccount(const QString &server, int port);
    // Runs the batch until the cancel button has become the close button.
    void runBatch(TfrmRasSendEmail *window);
    // Returns a single "error" entry when the query fails, so a comparison fails instead of
    // looking like an empty table. The seven columns are joined with '|'.
    QStringList recorded(); // "Customer CorrMan Method Subject" per activity row
    // Returns an empty string if the file cannot be opened or is written short; callers check the
    // result for QString().
    QString writeFile(const QString &name, const QByteArray &content);

    // Owned here, and also published through the global DataModuleResourceData for code that reads
    // the module from there.
    QSqlDatabase mainDatabase() const { return m_module->ADOConnection_Main.database(); }
    TestFixture m_fixture;
    std::unique_ptr<TDataModuleResourceData> m_module;
    // Built unstarted in init. Tests that need server options replace it before starting it.
    std::unique_ptr<SmtpTestServer> m_server;
    // Holds attachment files for the length of one test function.
    QTemporaryDir m_files;
};

// Customers 1 and 2 plus contact 12, who belongs to customer 2. A contact job with ID 12 therefore
// takes customer 2's name and is recorded as "2|12".
void TestRasSendEmail::init()
{
    QVERIFY(m_fixture.begin());
    m_module = std::make_unique<TDataModuleResourceData>();
    DataModuleResourceData = m_module.get();
    m_module->DataModuleCreate();
    VERIFY_EXEC(
        mainDatabase(),
        QStringLiteral("INSERT INTO Customer(ID, Name) VALUES(1, '甲公司'), (2, '乙公司')"));
    VERIFY_EXEC(mainDatabase(),
                QStringLiteral("INSERT INTO CorrMan(ID, Name, Customer) VALUES(12, '王五', 2)"));
    m_server = std::make_unique<SmtpTestServer>();
}

// Teardown runs in reverse order. The global pointer is cleared before the module it points to is
// destroyed.
void TestRasSendEmail::cleanup()
{
    m_server.reset();
    DataModuleResourceData = nullptr;
    m_module.reset();
    m_fixture.end();
}

void TestRasSendEmail::setAccount(const QString &server, int port)
{
    VERIFY_EXEC(mainDatabase(),
                QStringLiteral("UPDATE EmailAddress SET SMTPServerName=?, SMTPServerUser=?, "
                               "SMTPServerPassword=?, UserName=?, Port=?, UserEmail=? WHERE ID=1"),
                {server, QStringLiteral("telmar"), SecretStore::encrypt(QStringLiteral("secret")),
                 QStringLiteral("王经理"), port, QStringLiteral("sales@telmar.test")});
}

// The caption alone does not mean the batch is over, because the worker may still be winding down.
// Hence the second wait on isWorkerRunning().
void TestRasSendEmail::runBatch(TfrmRasSendEmail *window)
{
    window->show();
    QTRY_COMPARE_WITH_TIMEOUT(window->btnCancel->text(), QStringLiteral("关闭(&C)"), BatchTimeout);
    QTRY_VERIFY(!window->isWorkerRunning());
}

QStringList TestRasSendEmail::recorded()
{
    QStringList rows;
    QSqlQuery query(m_module->ADOConnection_Main.database());
    // Ordering by ID lists the activities in the order the jobs were sent.
    if (!query.exec(QStringLiteral("SELECT Customer, CorrMan, Method, Subject, Content, "
                                   "FinishedResult, Finished FROM Action_1 ORDER BY ID")))
        return {QStringLiteral("error")};
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < 7; ++i)
            fields << query.value(i).toString();
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

QString TestRasSendEmail::writeFile(const QString &name, const QByteArray &content)
{
    QFile file(m_files.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

// Row one shows that subject and body are trimmed while the sender name keeps its spaces. Row two
// shows that CR and LF are removed from subject and name, so "甲\r\nBcc: x@y\r\n" becomes one line,
// while the body keeps its line breaks.
void TestRasSendEmail::prepareJob_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("senderName");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("preparedSubject");
    QTest::addColumn<QString>("preparedName");
    QTest::addColumn<QString>("preparedBody");
    QTest::newRow("trimmed, the sender name kept") << " 报价 "
                                                   << " 王经理 "
                                                   << "\r\n 正文\r\n "
                                                   << "报价"
                                                   << " 王经理 "
                                                   << "正文";
    QTest::newRow("line breaks out of subject and name") << "甲\r\nBcc: x@y\r\n"
                                                         << "王\r经\n理"
                                                         << "a\r\nb"
                                                         << "甲Bcc: x@y"
                                                         << "王经理"
                                                         << "a\r\nb";
}

// Server name and address are trimmed in every row, a trailing tab included.
void TestRasSendEmail::prepareJob()
{
    QFETCH(QString, subject);
    QFETCH(QString, senderName);
    QFETCH(QString, body);
    TEmailJob job;
    job.serverName = QStringLiteral(" smtp.test ");
    job.address = QStringLiteral(" a@b.test\t");
    job.subject = subject;
    job.senderName = senderName;
    job.body = body;
    PrepareEmailJob(job);
    QCOMPARE(job.serverName, QStringLiteral("smtp.test"));
    QCOMPARE(job.address, QStringLiteral("a@b.test"));
    QTEST(job.subject, "preparedSubject");
    QTEST(job.senderName, "preparedName");
    QTEST(job.body, "preparedBody");
}

// Each message filled for its recipient, with both attachments; each activity
// keeps the placeholders.
void TestRasSendEmail::threeJobsWithTwoAttachments()
{
    // The server is started here rather than in init, so tests that replace it with options start
    // their own.
    QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
    setAccount(QStringLiteral("127.0.0.1"), m_server->port());
    // i*13%256 runs through all 256 byte values in its first 256 steps, because 13 and 256 share
    // no factor. The 5000-byte file therefore checks that the base64 round trip keeps every byte
    // value.
    QByteArray binary;
    for (int i = 0; i < 5000; ++i)
        binary += char(i * 13 % 256);
    const QStringList files = {writeFile(QStringLiteral("二〇二七年报价单.xls"), binary),
                               writeFile(QStringLiteral("terms.txt"), "Terms\r\n")};
    QVERIFY(!files.contains(QString()));

    // QPointer lets the test see when the window has deleted itself after being closed.
    QPointer<TfrmRasSendEmail> window = new TfrmRasSendEmail;
    // frmRasSendEmail is the global the window clears when it closes; this is checked after the
    // close click.
    frmRasSendEmail = window;
    QCOMPARE(window->windowTitle(), QStringLiteral("发送电子邮件 ......"));
    QCOMPARE(window->UserEmail, QStringLiteral("sales@telmar.test"));
    window->JobList << job(rcCustomer, 1, "a@example.test", files)
                    << job(rcCustomer, 2, " b@example.test ", files)
                    << job(rcCorrMan, 12, "c@example.test", files);
    // Right after show(), the first row and prompt already describe job 1 of 3 and show the
    // subject template, placeholder included.
    window->show();
    QCOMPARE(window->lvwStatus->topLevelItem(0)->text(0),
             QStringLiteral("发送邮件给 a@example.test（主题：<%客户名称%>：报价单）"));
    QCOMPARE(window->lblPrompt->text(),
             QStringLiteral("正在发送第 1/3 封电子邮件给 a@example.test，请稍候 ......"));
    runBatch(window);

    // One delivery per job: the counts and records below are for messages 1 to 3 in job order.
    QCOMPARE(m_server->receivedCount(), 3);
    const QStringList names = {QStringLiteral("甲公司"), QStringLiteral("乙公司"),
                               QStringLiteral("乙公司")};
    const QStringList addresses = {"a@example.test", "b@example.test", "c@example.test"};
    for (int n = 1; n <= 3; ++n) {
        const QJsonObject record = m_server->receivedRecord(n);
        QCOMPARE(record.value("login").toString(), QStringLiteral("telmar"));
        QCOMPARE(record.value("password").toString(), QStringLiteral("secret"));
        QCOMPARE(record.value("mailFrom").toString(), QStringLiteral("sales@telmar.test"));
        QCOMPARE(record.value("rcptTos").toArray(), QJsonArray({addresses[n - 1]}));
        const QJsonObject message = record.value("message").toObject();
        QCOMPARE(message.value("subject").toString(), names[n - 1] + QStringLiteral("：报价单"));
        QCOMPARE(message.value("fromName").toString(), QStringLiteral("王经理"));
        QCOMPARE(message.value("fromAddress").toString(), QStringLiteral("sales@telmar.test"));
        const QJsonObject headers = message.value("headers").toObject();
        // Each message asks for high priority and a read receipt to the sender's address.
        QCOMPARE(headers.value("X-Priority").toString(), QStringLiteral("1"));
        QVERIFY(headers.value("Disposition-Notification-To")
                    .toString()
                    .contains(QStringLiteral("sales@telmar.test")));
        QCOMPARE(message.value("body").toString().trimmed(),
                 names[n - 1] + QStringLiteral("：\r\n您好！附件是报价单。"));
        const QJsonArray attachments = message.value("attachments").toArray();
        QCOMPARE(attachments.size(), 2);
        QCOMPARE(attachments[0].toObject().value("filename").toString(),
                 QStringLiteral("二〇二七年报价单.xls"));
        // Attachment content comes back base64-encoded and must equal the bytes written to disk.
        QCOMPARE(QByteArray::fromBase64(
                     attachments[0].toObject().value("content").toString().toLatin1()),
                 binary);
        QCOMPARE(attachments[1].toObject().value("filename").toString(),
                 QStringLiteral("terms.txt"));
        QCOMPARE(QByteArray::fromBase64(
                     attachments[1].toObject().value("content").toString().toLatin1()),
                 QByteArray("Terms\r\n"));
    }

    // Method 5 with the unfilled templates, the finished text and Finished=1. Each row prefix is
    // Customer|CorrMan, with -1 for jobs that have no contact.
    const QString rest = QStringLiteral("|5|") + CustomerSubject + QLatin1Char('|') + CustomerBody +
                         QStringLiteral("|成功发送电子邮件|1");
    QCOMPARE(recorded(), QStringList({QStringLiteral("1|-1") + rest, QStringLiteral("2|-1") + rest,
                                      QStringLiteral("2|12") + rest}));
    // Each row shows the success text and its job is flagged Sent.
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(window->lvwStatus->topLevelItem(row)->text(1), QStringLiteral("成功"));
        QVERIFY(window->JobList[row].Sent);
    }
    QCOMPARE(window->lblStatus->text(), QStringLiteral("发送电子邮件完成！"));
    // The progress bar ends at 100 once all three jobs are done.
    QCOMPARE(window->pbrSend->value(), 100);

    // Clicking close clears the global at once, while the window itself is deleted later. Hence
    // the QTRY on the QPointer.
    window->btnCancel->click();
    QVERIFY(!frmRasSendEmail);
    QTRY_VERIFY(!window);
}

void TestRasSendEmail::refusedRecipientFailsOnlyItsJob()
{
    SmtpTestServer::Options options;
    options.refusedRecipients = {QStringLiteral("b@example.test")};
    m_server = std::make_unique<SmtpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
    setAccount(QStringLiteral("127.0.0.1"), m_server->port());

    QPointer<TfrmRasSendEmail> window = new TfrmRasSendEmail;
    window->JobList << job(rcCustomer, 1, "a@example.test") << job(rcCustomer, 2, "b@example.test")
                    << job(rcCorrMan, 12, "c@example.test");
    runBatch(window);

    QCOMPARE(window->lvwStatus->topLevelItem(0)->text(1), QStringLiteral("成功"));
    QCOMPARE(window->lvwStatus->topLevelItem(1)->text(1), QStringLiteral("失败"));
    QCOMPARE(window->lvwStatus->topLevelItem(2)->text(1), QStringLiteral("成功"));
    const QString reason = window->lvwStatus->topLevelItem(1)->text(2);
    QVERIFY2(reason.contains(QStringLiteral("Recipient address rejected")), qPrintable(reason));
    QVERIFY(!window->JobList[1].Sent);
    QCOMPARE(window->JobList[1].Result, reason);
    QCOMPARE(m_server->receivedCount(), 2);
    const QStringList rows = recorded();
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].startsWith(QStringLiteral("1|-1|5|")));
    QVERIFY(rows[1].startsWith(QStringLiteral("2|12|5|")));
    // This window was not published through frmRasSendEmail, and the test deletes it itself.
    delete window;
}

// Cancel while the second job is under way: it still goes out, is reported and
// recorded; the third is never handed out.
void TestRasSendEmail::cancelInTheSecondJob()
{
    // The second job takes long enough to be shown under way.
    SmtpTestServer::Options options;
    // A slow recipient keeps job 2 under way long enough for the running text to reach its row.
    options.slowRecipients = {QStringLiteral("b@example.test")};
    m_server = std::make_unique<SmtpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
    setAccount(QStringLiteral("127.0.0.1"), m_server->port());
    QPointer<TfrmRasSendEmail> window = new TfrmRasSendEmail;
    frmRasSendEmail = window;
    window->JobList << job(rcCustomer, 1, "a@example.test") << job(rcCustomer, 2, "b@example.test")
                    << job(rcCorrMan, 12, "c@example.test");
    StatusLog log;
    // The log must be attached before show(), so the first row changes are caught.
    follow(window, log);
    bool cancelled = false;
    // Clicks cancel once, when row 2 first shows the running text. The flag stops a second click
    // from later item changes.
    connect(window->lvwStatus, &QTreeWidget::itemChanged, window, [&](QTreeWidgetItem *item) {
        if (!cancelled && item == window->lvwStatus->topLevelItem(1) &&
            item->text(1) == QStringLiteral("正在执行")) {
            cancelled = true;
            window->btnCancel->click();
        }
    });
    window->show();
    // The window deletes itself only after job 2 has finished. The log then shows two successes
    // and an untouched third row.
    QTRY_VERIFY_WITH_TIMEOUT(!window, BatchTimeout);
    QVERIFY(cancelled);
    QVERIFY(!frmRasSendEmail);
    QCOMPARE(log.states, QStringList({"成功", "成功", ""}));
    QCOMPARE(m_server->receivedCount(), 2);
    QCOMPARE(recorded().size(), 2);
}

// "sent" is compared against both the server's delivery count and the number of activity rows. A
// server name of one space counts as no server, so every job fails with the same reason. A blank
// or empty address fails only its own job. For a malformed address the reason quotes it. The
// 313-character address (300 x's plus "@example.test") is cut to its first 40 characters and
// followed by the 254-character limit.
void TestRasSendEmail::jobsThatCannotGoOut_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("states");
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<int>("sent");
    const QString noServer = QStringLiteral("没有设置发送邮件的服务器（SMTP）");
    const QString noAddress = QStringLiteral("收件人地址为空");
    QTest::newRow("no server: every job fails")
        << " " << QStringList({"a@example.test", "b@example.test"}) << QStringList({"失败", "失败"})
        << QStringList({noServer, noServer}) << 0;
    QTest::newRow("empty address: that job fails")
        << "127.0.0.1" << QStringList({"", " ", "c@example.test"})
        << QStringList({"失败", "失败", "成功"}) << QStringList({noAddress, noAddress, ""}) << 1;
    const QString tooLong = QString(300, QLatin1Char('x')) + QStringLiteral("@example.test");
    QTest::newRow("malformed address: that job fails, the others go")
        << "127.0.0.1" << QStringList({"zé@b.c", tooLong, "c@example.test"})
        << QStringList({"失败", "失败", "成功"})
        << QStringList(
               {QStringLiteral("收件人地址无效：zé@b.c（地址只能由英文字母、数字和符号组成）"),
                QStringLiteral("收件人地址无效：") + tooLong.left(40) +
                    QStringLiteral("……（地址长度超过 254 个字符）"),
                ""})
        << 1;
}

void TestRasSendEmail::jobsThatCannotGoOut()
{
    QFETCH(QString, server);
    QFETCH(QStringList, addresses);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
    // The port always points at the running server, so any job that is let through can be
    // delivered.
    setAccount(server, m_server->port());
    QPointer<TfrmRasSendEmail> window = new TfrmRasSendEmail;
    // All jobs use customer 1; only the address varies.
    for (const QString &address : addresses)
        window->JobList << job(rcCustomer, 1, address);
    runBatch(window);
    QStringList states;
    QStringList results;
    for (int row = 0; row < addresses.size(); ++row) {
        states << window->lvwStatus->topLevelItem(row)->text(1);
        results << window->lvwStatus->topLevelItem(row)->text(2);
    }
    QTEST(states, "states");
    QTEST(results, "results");
    QTEST(m_server->receivedCount(), "sent");
    // recorded().size() is cast to int to match the int column.
    QTEST(int(recorded().size()), "sent");
    delete window;
}

// A text-file recipient with ID -1 is delivered and shown as a success, but writes no activity
// row.
void TestRasSendEmail::textFileRecipientIsNotRecorded()
{
    QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
    setAccount(QStringLiteral("127.0.0.1"), m_server->port());
    QPointer<TfrmRasSendEmail> window = new TfrmRasSendEmail;
    window->JobList << job(rcTextFile, -1, "list@example.test");
    runBatch(window);
    QCOMPARE(window->lvwStatus->topLevelItem(0)->text(1), QStringLiteral("成功"));
    QCOMPARE(m_server->receivedCount(), 1);
    QCOMPARE(recorded(), QStringList());
    delete window;
}

// The trigger aborts every insert into Action_1. Both jobs still count as sent and show success,
// and the table stays empty.
void TestRasSendEmail::aFailedRecordLeavesTheJobSent()
{
    QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
    setAccount(QStringLiteral("127.0.0.1"), m_server->port());
    VERIFY_EXEC(mainDatabase(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Action_1 "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QPointer<TfrmRasSendEmail> window = new TfrmRasSendEmail;
    window->JobList << job(rcCustomer, 1, "a@example.test") << job(rcCustomer, 2, "b@example.test");
    runBatch(window);
    QCOMPARE(window->lvwStatus->topLevelItem(0)->text(1), QStringLiteral("成功"));
    QCOMPARE(window->lvwStatus->topLevelItem(1)->text(1), QStringLiteral("成功"));
    QVERIFY(window->JobList[0].Sent && window->JobList[1].Sent);
    QCOMPARE(m_server->receivedCount(), 2);
    QCOMPARE(recorded(), QStringList());
    delete window;
}

// EHLO refused, HELO taken: the job went, and its row and record keep no reason.
void TestRasSendEmail::serverThatRefusesEhloTakesTheMessage()
{
    // The server refuses EHLO, so the client has to fall back to HELO.
    SmtpTestServer::Options options;
    options.heloOnly = true;
    m_server = std::make_unique<SmtpTestServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
    setAccount(QStringLiteral("127.0.0.1"), m_server->port());
    QPointer<TfrmRasSendEmail> window = new TfrmRasSendEmail;
    window->JobList << job(rcCustomer, 1, "a@example.test");
    runBatch(window);
    QCOMPARE(window->lvwStatus->topLevelItem(0)->text(1), QStringLiteral("成功"));
    // After the fallback, neither the status row nor JobList Result keeps any message text.
    QCOMPARE(window->lvwStatus->topLevelItem(0)->text(2), QString());
    QVERIFY(window->JobList[0].Sent);
    QCOMPARE(window->JobList[0].Result, QString());
    QCOMPARE(m_server->receivedCount(), 1);
    QCOMPARE(recorded().size(), 1);
    delete window;
}

// A name with line breaks cannot add header lines to the message.
void TestRasSendEmail::lineBreaksNeverReachTheHeaders()
{
    QVERIFY2(m_server->start(), qPrintable(m_server->errorText()));
    setAccount(QStringLiteral("127.0.0.1"), m_server->port());
    VERIFY_EXEC(mainDatabase(), QStringLiteral("UPDATE Customer SET Name=? WHERE ID=1"),
                {QStringLiteral("甲公司\r\nBcc: spy@example.test")});
    VERIFY_EXEC(mainDatabase(), QStringLiteral("UPDATE EmailAddress SET UserName=? WHERE ID=1"),
                {QStringLiteral("王\r\n经理")});
    QPointer<TfrmRasSendEmail> window = new TfrmRasSendEmail;
    window->JobList << job(rcCustomer, 1, "a@example.test");
    runBatch(window);
    QCOMPARE(m_server->receivedCount(), 1);
    const QJsonObject record = m_server->receivedRecord(1);
    QCOMPARE(record.value("rcptTos").toArray(), QJsonArray({"a@example.test"}));
    const QJsonObject message = record.value("message").toObject();
    QCOMPARE(message.value("subject").toString(),
             QStringLiteral("甲公司Bcc: spy@example.test：报价单"));
    QCOMPARE(message.value("fromName").toString(), QStringLiteral("王经理"));
    QVERIFY(!message.value("headers").toObject().contains("Bcc"));
    delete window;
}

// Exit while a server keeps the job waiting: the transfer is ended, the worker
// joined, and nothing more reaches the window.
void TestRasSendEmail::stopEndsAStalledConnection()
{
    QTcpServer silent; // accepts, never greets
    // A listener that never sends a greeting keeps the worker waiting inside the SMTP exchange.
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    setAccount(QStringLiteral("127.0.0.1"), silent.serverPort());
    QPointer<TfrmRasSendEmail> window = new TfrmRasSendEmail;
    window->JobList << job(rcCustomer, 1, "a@example.test");
    window->show();
    // Waits until the window says it is connecting and the listener holds the connection, so
    // stopWorker() meets a transfer in progress.
    QTRY_COMPARE(window->lblStatus->text(), QStringLiteral("正在连接服务器 ......"));
    QTRY_VERIFY(silent.hasPendingConnections());
    // stopWorker() returns only with the worker stopped. Processing events then flushes anything
    // queued: the row stays at the running text, and no activity is recorded.
    window->stopWorker();
    QVERIFY(!window->isWorkerRunning());
    QCoreApplication::processEvents();
    QCOMPARE(window->lvwStatus->topLevelItem(0)->text(1), QStringLiteral("正在执行"));
    QCOMPARE(recorded(), QStringList());
    delete window;
}

// QTEST_MAIN builds the application object that the widgets need.
QTEST_MAIN(TestRasSendEmail)
#include "tst_rassendemail.moc"
