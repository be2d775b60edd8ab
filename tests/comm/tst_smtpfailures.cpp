/*
 * Drives SmtpClient::send and testSmtpLogin against two kinds of server. One is an SmtpTestServer
 * told to refuse at a named stage or to hang up; the other is a bare QTcpServer that accepts a
 * connection but never speaks. Expected errors hold %1 for the server's port, which is filled in
 * at run time. Trusted authorities and timeouts are set through static SmtpClient setters, so
 * cleanup resets both after each test function.
 */
#include "comm/MailMessage.h"
#include "comm/SmtpClient.h"
#include "support/SmtpTestServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

// How a failed send names what went wrong: a refusal at each stage of the
// conversation, a server that never answers, and a send cancelled meanwhile.
class TestSmtpFailures : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void refusalNamesTheStage_data();
    void refusalNamesTheStage();
    void acceptedAfterARefusal_data();
    void acceptedAfterARefusal();
    void silentServerDoesNotAnswer();
    void abortClosesTheConnectionAtOnce();
};

namespace {

// A short message without attachments, used where only the stage of failure matters.
MailMessage plainMessage()
{
    MailMessage message;
    message.senderName = QStringLiteral("王经理");
    message.senderAddress = QStringLiteral("sales@telmar.test");
    message.recipient = QStringLiteral("lina@example.org");
    message.subject = QStringLiteral("报价单");
    message.body = QStringLiteral("您好！");
    return message;
}

// Takes a bare port so it also serves the silent QTcpServer tests, which have no SmtpTestServer.
SmtpAccount accountFor(int port)
{
    return SmtpAccount{QStringLiteral("127.0.0.1"), port, QStringLiteral("telmar"),
                       QStringLiteral("secret")};
}

} // namespace

void TestSmtpFailures::cleanup()
{
    SmtpClient::setTrustedAuthoritiesForTests(QString());
    // Both timeouts go back to zero seconds after each test; silentServerDoesNotAnswer sets them
    // to one second.
    SmtpClient::setTimeoutsForTests(std::chrono::seconds(0), std::chrono::seconds(0));
}

void TestSmtpFailures::refusalNamesTheStage_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("error");   // %1: the server's port
    QTest::addColumn<bool>("beforeMail"); // the connection test meets it too

    // Each row's stage is passed to the server as refuseAt; the reply quoted in the error is the
    // one that server sends at that stage.
    QTest::newRow("greeting") << "greeting"
                              << "发件服务器 127.0.0.1:%1 拒绝了连接：554 5.3.2 telmar-test "
                                 "Service currently unavailable"
                              << true;
    QTest::newRow("EHLO and HELO")
        << "ehlo"
        << "发件服务器 127.0.0.1:%1 拒绝了连接：550 5.7.1 Client host rejected: Access denied"
        << true;
    QTest::newRow("STARTTLS") << "starttls"
                              << "发件服务器 127.0.0.1:%1 拒绝了加密连接（STARTTLS）：454 4.7.0 "
                                 "TLS not available due to local problem"
                              << true;
    QTest::newRow("AUTH")
        << "auth"
        << "发件服务器拒绝了登录帐号或密码：535 5.7.8 Authentication credentials invalid" << true;
    QTest::newRow("MAIL") << "mail"
                          << "发件服务器拒绝了发件人地址 <sales@telmar.test>：553 5.7.1 Sender "
                             "address rejected: not owned by user"
                          << false;
    QTest::newRow("RCPT") << "rcpt"
                          << "发件服务器拒绝了收件人地址 <lina@example.org>：550 5.1.1 Recipient "
                             "address rejected: User unknown in local recipient table"
                          << false;
    QTest::newRow("DATA") << "data"
                          << "发件服务器拒绝了这封邮件：554 5.5.1 Error: no valid recipients"
                          << false;
    QTest::newRow("after the message")
        << "message"
        << "发件服务器拒绝了这封邮件：554 5.6.0 Message content rejected" << false;
}

void TestSmtpFailures::refusalNamesTheStage()
{
    QFETCH(QString, stage);
    QFETCH(QString, error);
    QFETCH(bool, beforeMail);

    SmtpTestServer::Options options;
    options.refuseAt = stage;
    options.startTls = true; // offered, so that it can be refused
    SmtpTestServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // Trusting the server's authority lets the TLS handshake succeed, so the stages after STARTTLS
    // can be reached and refused.
    SmtpClient::setTrustedAuthoritiesForTests(server.authorityFile());
    const QString expected = QString(error).replace("%1", QString::number(server.port()));

    const Result sent = SmtpClient(accountFor(server.port())).send(plainMessage());
    QCOMPARE(sent.error(), expected);
    QCOMPARE(server.receivedCount(), 0);

    // The login test stops before MAIL. It meets the same error for stages up to AUTH and succeeds
    // for the four later ones.
    const Result tested = testSmtpLogin(accountFor(server.port()));
    if (beforeMail)
        QCOMPARE(tested.error(), expected);
    else
        QVERIFY2(tested, qPrintable(tested.error()));
}

void TestSmtpFailures::acceptedAfterARefusal_data()
{
    QTest::addColumn<QString>("hangUpAt");
    QTest::addColumn<QString>("error"); // empty: sent; %1: the server's port

    // heloOnly makes the server refuse EHLO, so the client must fall back to HELO and still
    // deliver.
    QTest::newRow("HELO after a refused EHLO: sent") << ""
                                                     << "";
    // Hanging up at RCPT must give a communication failure with the port, not the EHLO refusal met
    // earlier.
    QTest::newRow("then the connection drops: not the EHLO refusal")
        << "rcpt"
        << "与发件服务器 127.0.0.1:%1 通信失败";
}

// A refusal the conversation got over (EHLO answered by an old server) is no
// reason for what happens after it.
void TestSmtpFailures::acceptedAfterARefusal()
{
    QFETCH(QString, hangUpAt);
    QFETCH(QString, error);
    SmtpTestServer::Options options;
    options.heloOnly = true;
    options.hangUpAt = hangUpAt;
    SmtpTestServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));

    const Result sent = SmtpClient(accountFor(server.port())).send(plainMessage());
    if (error.isEmpty()) {
        QVERIFY2(sent, qPrintable(sent.error()));
        QCOMPARE(server.receivedCount(), 1);
        return;
    }
    const QString expected = QString(error).replace("%1", QString::number(server.port()));
    // Only the start is compared, so the error may go on to name the cause of the failure.
    QVERIFY2(sent.error().startsWith(expected), qPrintable(sent.error()));
    QCOMPARE(server.receivedCount(), 0);
}

// A server that takes the connection and never answers has been reached.
void TestSmtpFailures::silentServerDoesNotAnswer()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // One-second timeouts keep this test short against a server that never sends its greeting.
    SmtpClient::setTimeoutsForTests(std::chrono::seconds(1), std::chrono::seconds(1));
    const QString prefix =
        QStringLiteral("发件服务器 127.0.0.1:%1 没有应答").arg(silent.serverPort());

    const Result sent = SmtpClient(accountFor(silent.serverPort())).send(plainMessage());
    QVERIFY2(sent.error().startsWith(prefix), qPrintable(sent.error()));
    // testSmtpLogin meets the same silence and must report it the same way.
    const Result tested = testSmtpLogin(accountFor(silent.serverPort()));
    QVERIFY2(tested.error().startsWith(prefix), qPrintable(tested.error()));
}

void TestSmtpFailures::abortClosesTheConnectionAtOnce()
{
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    // No test timeouts are set here, so abort is the only way to end the wait within the 10-second
    // checks below.
    SmtpClient client(accountFor(silent.serverPort()));
    Result result = Result::success();
    // The usual timeouts: only the abort can end this wait early.
    QThread *sending = QThread::create([&] { result = client.testLogin(); });
    sending->start();
    // Waiting for the connection makes sure the abort hits a client that is already connected, not
    // one still connecting.
    QVERIFY(silent.waitForNewConnection(10000));
    QTcpSocket *peer = silent.nextPendingConnection();
    QVERIFY(peer);

    // abort is called from this thread while the sending thread is blocked waiting for a greeting.
    client.abort();
    // The peer socket must be closed already or close within 10 seconds, proving that abort shut
    // the connection.
    QVERIFY(peer->state() == QAbstractSocket::UnconnectedState || peer->waitForDisconnected(10000));
    // The thread must finish before it is deleted and before result is read.
    QVERIFY(sending->wait(10000));
    delete sending;
    QCOMPARE(result.error(), QStringLiteral("发送已取消"));
}

QTEST_GUILESS_MAIN(TestSmtpFailures)
#include "tst_smtpfailures.moc"
