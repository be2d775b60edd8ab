/*
 * Runs SmtpClient against SmtpTestServer. That is a local server which records each accepted
 * message: the login and password, the envelope, and the message as parsed on its side. The
 * anonymous helpers build an account on the server's port, files in a temporary folder, and a
 * message with long non-ASCII headers. The tests cover a whole send with attachments and progress
 * events, STARTTLS with and without a trusted authority, refused recipients, TLS from the first
 * byte on port 465, and bad passwords. They also cover address and attachment checks that must
 * fail before any connection, abort from inside a progress callback, and the results of
 * testSmtpLogin.
 */
#include "comm/MailMessage.h"
#include "comm/SmtpClient.h"
#include "support/SmtpTestServer.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

class TestSmtpClient : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void messageArrivesAsWritten();
    void startTlsWithCheckedCertificate();
    void refusedRecipientKeepsTheServersReply();
    void deferredRecipientKeepsTheServersReply();
    void port465BeginsWithTls();
    void wrongPasswordSendsNothing();
    void unreadableAttachmentNeverConnects();
    void malformedAddressNeverConnects_data();
    void malformedAddressNeverConnects();
    void abortEndsTheTransfer();
    void loginTest_data();
    void loginTest();
};

namespace {

// Points at the loopback server's own port with the login it expects. The default password is the
// one the server accepts, so passing any other exercises the refusal path.
SmtpAccount accountFor(const SmtpTestServer &server, const QString &password = "secret")
{
    return SmtpAccount{QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("telmar"),
                       password};
}

// Returns the full path of the written file. It returns an empty string when the file cannot be
// opened or fewer than content.size() bytes were written, which callers test with isEmpty.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

// Sender name and subject are long non-ASCII texts, so header encoding must cope with more than a
// short word. The body holds a line with only '.', which must arrive unchanged.
MailMessage chineseMessage(const QStringList &attachments = {})
{
    MailMessage message;
    message.senderName = QStringLiteral("北京泰码科技有限公司销售部王经理");
    message.senderAddress = QStringLiteral("sales@telmar.test");
    message.recipient = QStringLiteral("customer@example.test");
    message.subject =
        QStringLiteral("关于二〇二七年度合作的报价单（请于本周五之前回复确认，谢谢！）");
    message.body = QStringLiteral("张先生：\n\n您好！附件是报价单。\n.\n此致\n敬礼");
    message.attachments = attachments;
    return message;
}

} // namespace

// Runs after every test function and clears any authority file set with
// setTrustedAuthoritiesForTests, so a later test never inherits the trust granted in
// startTlsWithCheckedCertificate.
void TestSmtpClient::cleanup()
{
    SmtpClient::setTrustedAuthoritiesForTests(QString());
}

void TestSmtpClient::messageArrivesAsWritten()
{
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    QTemporaryDir dir;
    QByteArray binary;
    // Byte i is i*7 mod 256; for example i=2 gives 14 and i=37 gives 3. Since 7 and 256 share no
    // factor, the first 256 bytes already hit every value from 0 to 255, including NUL, CR and LF,
    // so the attachment has to travel as true binary.
    for (int i = 0; i < 3000; ++i)
        binary += char(i * 7 % 256);
    const QString offer =
        writeFile(dir, QStringLiteral("二〇二七年度产品报价单（含税价格）最终版本.xls"), binary);
    // A name with a space and double quotes, which a MIME filename parameter cannot carry bare.
    const QString plain = writeFile(dir, QStringLiteral("terms \"2027\".txt"), "Terms\r\n");
    QVERIFY(!offer.isEmpty() && !plain.isEmpty());

    const MailMessage message = chineseMessage({offer, plain});
    QByteArray bytes;
    // The message is serialized once here, so the exact bytes handed to send can later be compared
    // with what the server stored.
    QVERIFY(writeMailMessage(message, bytes));

    QList<SmtpProgress> events;
    SmtpClient client(accountFor(server));
    client.setProgressHandler([&](const SmtpProgress &progress) { events += progress; });
    // This overload takes the envelope addresses and finished bytes, so no second serialization
    // can differ from the copy kept above.
    const Result sent = client.send(message.senderAddress, message.recipient, bytes);
    QVERIFY2(sent, qPrintable(sent.error()));

    QCOMPARE(server.receivedCount(), 1);
    // Records are numbered from 1; the stored bytes must equal the serialized message byte for
    // byte.
    QCOMPARE(server.receivedBytes(1), bytes);
    const QJsonObject record = server.receivedRecord(1);
    QCOMPARE(record["login"].toString(), QStringLiteral("telmar"));
    QCOMPARE(record["password"].toString(), QStringLiteral("secret"));
    QCOMPARE(record["mailFrom"].toString(), message.senderAddress);
    QCOMPARE(record["rcptTos"].toArray(), QJsonArray{message.recipient});
    QVERIFY2(!record.contains("parseError"), qPrintable(record["parseError"].toString()));

    // Decoded by Python's own e-mail parser.
    const QJsonObject decoded = record["message"].toObject();
    QCOMPARE(decoded["subject"].toString(), message.subject);
    QCOMPARE(decoded["fromName"].toString(), message.senderName);
    QCOMPARE(decoded["fromAddress"].toString(), message.senderAddress);
    QCOMPARE(decoded["to"].toString(), message.recipient);
    // Each bare LF of the body is expected back as CRLF, so the written message must use CRLF line
    // ends throughout.
    QCOMPARE(decoded["body"].toString(),
             QString(message.body).replace(QLatin1String("\n"), QLatin1String("\r\n")));
    QCOMPARE(decoded["bodyCharset"].toString(), QStringLiteral("utf-8"));
    const QJsonObject headers = decoded["headers"].toObject();
    // The written headers must ask for high priority and a read receipt sent to the sender's
    // address in angle brackets.
    QCOMPARE(headers["X-Priority"].toString(), QStringLiteral("1"));
    QCOMPARE(headers["Disposition-Notification-To"].toString(),
             QStringLiteral("<sales@telmar.test>"));
    QVERIFY(headers.contains("Date") && headers.contains("Message-ID"));

    const QJsonArray attachments = decoded["attachments"].toArray();
    QCOMPARE(attachments.size(), 2);
    const QList<QPair<QString, QByteArray>> expected = {{QFileInfo(offer).fileName(), binary},
                                                        {QFileInfo(plain).fileName(), "Terms\r\n"}};
    for (int i = 0; i < 2; ++i) {
        const QJsonObject part = attachments[i].toObject();
        QCOMPARE(part["filename"].toString(), expected[i].first);
        // Every filename field the server reports must decode to the same name, including the long
        // non-ASCII one.
        QCOMPARE(part["filename2231"].toString(), expected[i].first);
        QCOMPARE(part["filename2047"].toString(), expected[i].first);
        QCOMPARE(part["name2047"].toString(), expected[i].first);
        // The server returns attachment content as base64 text; decoding it must give back the
        // exact bytes written to disk.
        QCOMPARE(QByteArray::fromBase64(part["content"].toString().toLatin1()), expected[i].second);
    }

    QVERIFY(!events.isEmpty());
    QCOMPARE(events.first().event, SmtpEvent::Connected);
    // The first event must be Connected, and its text is what a user sees.
    QCOMPARE(events.first().text(), QStringLiteral("已经连接上服务器！"));
    QCOMPARE(events.last().event, SmtpEvent::Disconnected);
    const auto begins = std::find_if(events.cbegin(), events.cend(), [](const SmtpProgress &p) {
        return p.event == SmtpEvent::TransferBegins;
    });
    QVERIFY(begins != events.cend());
    // TransferBegins carries the size of the whole message in bytes.
    QCOMPARE(begins->bytes, bytes.size());
    QCOMPARE(begins->position(), 100); // a count above 100 shows a full bar
    // The list must end with a TransferProgress holding the full byte count, then TransferEnds,
    // then Disconnected, so the last progress report always covers the whole message.
    QCOMPARE(events[events.size() - 2].event, SmtpEvent::TransferEnds);
    QCOMPARE(events[events.size() - 3].event, SmtpEvent::TransferProgress);
    QCOMPARE(events[events.size() - 3].bytes, bytes.size());
}

void TestSmtpClient::startTlsWithCheckedCertificate()
{
    SmtpTestServer::Options options;
    options.startTls = true;
    SmtpTestServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    const MailMessage message = chineseMessage();

    // A certificate no trusted authority signed: nothing is sent.
    const Result untrusted = SmtpClient(accountFor(server)).send(message);
    // The failed check must happen before any message data, since the server recorded nothing; the
    // error starts with the host and port.
    QVERIFY(!untrusted);
    QVERIFY2(untrusted.error().startsWith(
                 QStringLiteral("发件服务器 127.0.0.1:%1 的证书未通过验证").arg(server.port())),
             qPrintable(untrusted.error()));
    QCOMPARE(server.receivedCount(), 0);

    // Trusting the server's own authority file lets the same certificate pass; cleanup removes
    // this trust afterwards.
    SmtpClient::setTrustedAuthoritiesForTests(server.authorityFile());
    const Result sent = SmtpClient(accountFor(server)).send(message);
    QVERIFY2(sent, qPrintable(sent.error()));
    QCOMPARE(server.receivedCount(), 1);
    const QJsonObject record = server.receivedRecord(1);
    QVERIFY(record["tls"].toBool());
    QCOMPARE(record["login"].toString(), QStringLiteral("telmar"));
    QCOMPARE(record["message"].toObject()["subject"].toString(), message.subject);
    // testSmtpLogin must also succeed over STARTTLS while the authority is trusted.
    QVERIFY(testSmtpLogin(accountFor(server)));
}

void TestSmtpClient::refusedRecipientKeepsTheServersReply()
{
    SmtpTestServer::Options options;
    options.refusedRecipients = {QStringLiteral("nobody@example.test")};
    SmtpTestServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    MailMessage message = chineseMessage();
    message.recipient = QStringLiteral("nobody@example.test");

    const Result result = SmtpClient(accountFor(server)).send(message);
    QVERIFY(!result);
    // The error joins a fixed prefix, the refused address and the server's full reply, including
    // its code.
    QCOMPARE(result.error(),
             QStringLiteral("发件服务器拒绝了收件人地址 <nobody@example.test>：550 5.1.1 "
                            "<nobody@example.test>: Recipient address rejected: User unknown"));
    QCOMPARE(server.receivedCount(), 0);

    // The next message on a new connection goes through.
    message.recipient = QStringLiteral("customer@example.test");
    QVERIFY(SmtpClient(accountFor(server)).send(message));
    QCOMPARE(server.receivedCount(), 1);
}

// A 4xx reply (refused for now) is a refusal as much as a 5xx one, and keeps its words.
void TestSmtpClient::deferredRecipientKeepsTheServersReply()
{
    SmtpTestServer::Options options;
    options.deferredRecipients = {QStringLiteral("busy@example.test")};
    SmtpTestServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    MailMessage message = chineseMessage();
    message.recipient = QStringLiteral("busy@example.test");
    const Result result = SmtpClient(accountFor(server)).send(message);
    QVERIFY(!result);
    // Only the start and the end are fixed, so the refusal keeps the 450 reply and its text as the
    // server sent them.
    QVERIFY2(result.error().startsWith(QStringLiteral("发件服务器拒绝了收件人地址")),
             qPrintable(result.error()));
    QVERIFY2(result.error().endsWith(
                 QStringLiteral("：450 4.2.1 <busy@example.test>: Mailbox busy, try again later")),
             qPrintable(result.error()));
    QCOMPARE(server.receivedCount(), 0);
}

// On port 465 the client speaks TLS from the first byte (no greeting awaited, no
// STARTTLS): a listener there sees a TLS handshake record first.
void TestSmtpClient::port465BeginsWithTls()
{
    // A raw socket listener is used because only the first bytes the client sends are of interest.
    // SO_REUSEADDR lets a port left in TIME_WAIT by an earlier run be bound again.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    const int yes = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(465);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding a port below 1024 often needs privileges, so a failure here skips the test instead
    // of failing it.
    if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0) {
        ::close(listener);
        QSKIP("the loopback port 465 is taken, or not open to this user");
    }
    QByteArray firstBytes;
    // Waits up to 10 seconds for the client and then up to 3 seconds for data, keeping at most 16
    // bytes. Any other outcome leaves firstBytes empty, which makes the final check fail.
    std::thread server([listener, &firstBytes] {
        pollfd waiting{listener, POLLIN, 0};
        if (::poll(&waiting, 1, 10000) <= 0)
            return;
        const int connection = ::accept(listener, nullptr, nullptr);
        pollfd reading{connection, POLLIN, 0};
        char bytes[16];
        if (::poll(&reading, 1, 3000) > 0) {
            const ssize_t read = ::recv(connection, bytes, sizeof bytes, 0);
            if (read > 0)
                firstBytes = QByteArray(bytes, int(read));
        }
        ::close(connection);
    });
    const Result result =
        SmtpClient(SmtpAccount{QStringLiteral("127.0.0.1"), 465, {}, {}}).send(chineseMessage());
    // Joining before any check makes the thread's write to firstBytes visible here.
    server.join();
    ::close(listener);
    QVERIFY(!result);
    // On failure the message shows the bytes received, in hex.
    QVERIFY2(firstBytes.startsWith('\x16'), firstBytes.toHex().constData());
}

void TestSmtpClient::wrongPasswordSendsNothing()
{
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    const Result result = SmtpClient(accountFor(server, "wrong")).send(chineseMessage());
    QVERIFY(!result);
    // The error names the login failure and keeps the server's 535 reply.
    QVERIFY2(result.error().startsWith(QStringLiteral("发件服务器拒绝了登录帐号或密码：535")),
             qPrintable(result.error()));
    // The error text must not repeat the password that was sent.
    QVERIFY(!result.error().contains(QStringLiteral("wrong")));
    QCOMPARE(server.receivedCount(), 0);
}

void TestSmtpClient::unreadableAttachmentNeverConnects()
{
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    QTemporaryDir dir;
    // The file is never created, so reading it must fail. The handler marks connected on any
    // progress event, and Connected is the first one a connection gives.
    const QString missing = dir.filePath(QStringLiteral("合同.doc"));
    bool connected = false;
    SmtpClient client(accountFor(server));
    client.setProgressHandler([&](const SmtpProgress &) { connected = true; });
    const Result result = client.send(chineseMessage({missing}));
    // The whole error is the fixed prefix followed by the full path of the missing file.
    QCOMPARE(result.error(), QStringLiteral("无法读取附件文件：") + missing);
    QVERIFY(!connected);
}

void TestSmtpClient::malformedAddressNeverConnects_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("error");

    const QString sender = QStringLiteral("sales@telmar.test");
    // The CRLF inside the address would end the RCPT line and start a second command, so the whole
    // string must be refused as invalid.
    const QString injected = QStringLiteral("lina@example.org>\r\nRCPT TO:<all@example.org");
    QTest::newRow("recipient with a command of its own")
        << sender << injected << QStringLiteral("收件人地址无效：") + injected;
    QTest::newRow("recipient not ASCII")
        << sender << "李娜@例子.中国"
        << "收件人地址无效：李娜@例子.中国（地址只能由英文字母、数字和符号组成）";
    // An empty address gives the bare prefix with nothing after it.
    QTest::newRow("empty recipient") << sender << ""
                                     << "收件人地址无效：";
    // A blank inside the sender's address is refused with the sender's own prefix.
    QTest::newRow("sender with a blank") << "sales @telmar.test"
                                         << "lina@example.org"
                                         << "发件邮箱地址无效：sales @telmar.test";
}

// The envelope is checked by the client itself, whatever its caller checked.
void TestSmtpClient::malformedAddressNeverConnects()
{
    QFETCH(QString, sender);
    QFETCH(QString, recipient);
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    bool connected = false;
    SmtpClient client(accountFor(server));
    client.setProgressHandler([&](const SmtpProgress &) { connected = true; });
    // The raw-bytes overload skips message building, so only the envelope addresses can cause the
    // refusal.
    const Result result = client.send(sender, recipient, QByteArray("Subject: x\r\n\r\nbody\r\n"));
    // Compares the error with the row's error column.
    QTEST(result.error(), "error");
    QVERIFY(!connected);
    QCOMPARE(server.receivedCount(), 0);
}

void TestSmtpClient::abortEndsTheTransfer()
{
    SmtpTestServer server;
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    SmtpClient client(accountFor(server));
    QList<SmtpEvent> events;
    // abort is called from inside the progress callback, during the send it is meant to stop,
    // right when the transfer starts.
    client.setProgressHandler([&](const SmtpProgress &progress) {
        events += progress.event;
        if (progress.event == SmtpEvent::TransferBegins)
            client.abort();
    });
    const Result result = client.send(chineseMessage());
    // No message is stored, no TransferEnds is reported, and the connection is still reported
    // closed last.
    QCOMPARE(result.error(), QStringLiteral("发送已取消"));
    QCOMPARE(server.receivedCount(), 0);
    QVERIFY(!events.contains(SmtpEvent::TransferEnds));
    QCOMPARE(events.last(), SmtpEvent::Disconnected);

    // An abort concerns the send it ended.
    client.setProgressHandler({});
    QVERIFY(client.send(chineseMessage()));
    QCOMPARE(server.receivedCount(), 1);
}

void TestSmtpClient::loginTest_data()
{
    QTest::addColumn<QString>("mechanisms"); // AUTH as the server offers it; empty: none
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("port");      // 0: the server's
    QTest::addColumn<QString>("error"); // start of the error text; empty: success

    // Each row sets the AUTH offer, the credentials, whether anything listens, the port, and the
    // expected start of the error.
    QTest::newRow("right password") << "LOGIN PLAIN"
                                    << "telmar"
                                    << "secret" << true << 0 << QString();
    QTest::newRow("wrong password")
        << "LOGIN PLAIN"
        << "telmar"
        << "secreT" << true << 0 << QStringLiteral("发件服务器拒绝了登录帐号或密码：535");
    QTest::newRow("unknown login")
        << "LOGIN PLAIN"
        << "other"
        << "secret" << true << 0 << QStringLiteral("发件服务器拒绝了登录帐号或密码：535");
    // With a login set the client needs AUTH LOGIN, so a server offering only PLAIN is refused
    // even with the right password.
    QTest::newRow("login set, server offers AUTH PLAIN only")
        << "PLAIN"
        << "telmar"
        << "secret" << true << 0 << QStringLiteral("发件服务器不接受 AUTH LOGIN 登录");
    QTest::newRow("login set, server offers no AUTH")
        << ""
        << "telmar"
        << "secret" << true << 0 << QStringLiteral("发件服务器不提供登录验证（AUTH）");
    // With no login the client skips authentication, so a server without AUTH passes.
    QTest::newRow("no login, server offers no AUTH") << ""
                                                     << ""
                                                     << "" << true << 0 << QString();
    QTest::newRow("nothing listens on the port")
        << "LOGIN PLAIN"
        << "telmar"
        << "secret" << false << 0 << QStringLiteral("无法连接到发件服务器 127.0.0.1:");
    // 70000 lies outside the 16-bit port range and is refused by name in the error.
    QTest::newRow("port out of range")
        << "LOGIN PLAIN"
        << "telmar"
        << "secret" << true << 70000 << QStringLiteral("发件服务器端口无效：70000");
}

void TestSmtpClient::loginTest()
{
    QFETCH(QString, mechanisms);
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(bool, reachable);
    QFETCH(int, port);
    QFETCH(QString, error);

    SmtpTestServer::Options options;
    // An empty mechanisms string turns AUTH off. LOGIN is offered only when it is listed, so
    // "PLAIN" gives AUTH without LOGIN.
    options.offerAuth = !mechanisms.isEmpty();
    options.offerAuthLogin = mechanisms.contains(QLatin1String("LOGIN"));
    SmtpTestServer server(options);
    QVERIFY2(server.start(), qPrintable(server.errorText()));
    // The server is stopped only after it has started, so the row uses a port nobody is listening
    // on.
    if (!reachable)
        server.stop();
    const Result result = testSmtpLogin(
        SmtpAccount{QStringLiteral("127.0.0.1"), port ? port : server.port(), login, password});
    if (error.isEmpty()) {
        QVERIFY2(result, qPrintable(result.error()));
    } else {
        QVERIFY(!result);
        QVERIFY2(result.error().startsWith(error), qPrintable(result.error()));
    }
    // A login test never delivers a message in any row.
    QCOMPARE(server.receivedCount(), 0);
}

QTEST_GUILESS_MAIN(TestSmtpClient)
#include "tst_smtpclient.moc"
