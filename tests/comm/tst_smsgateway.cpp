/*
 * Tests SmsGateway against GatewayServer, a local server started once for the test case and
 * cleared before each test, which records every request it receives. Each send builds a gateway
 * whose four hosts all point at that server and whose wait callback only appends the requested
 * seconds to a list. The tests can therefore compare both the pause sequence and the exact
 * requests. They cover how texts are split into numbered segments, how each service encodes its
 * URL, the login, send and log-out sequence of ss163, how failures are reported, and the error
 * texts for gateways that cannot be reached.
 */
#include "GatewayServer.h"

#include "comm/GatewayHttp.h"
#include "comm/SmsGateway.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Every request of the ss163 sequence must carry exactly this User-Agent.
const QByteArray Msie = QByteArrayLiteral("Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)");

// A text of n characters, Chinese and ASCII mixed, all different along the way.
QString textOf(int n)
{
    // Repeating the pattern and cutting at n makes textOf(m) a prefix of textOf(n) for m < n, so
    // segment expectations can be written as slices such as textOf(116).mid(58).
    static const QString pattern = QStringLiteral("短消息0123456789测试abcdefghij");
    QString text;
    while (text.size() < n)
        text += pattern;
    return text.left(n);
}
// An https server on the port whose certificate signs itself: openssl's own.
bool startSelfSignedServer(QProcess &server, const QTemporaryDir &dir, quint16 port)
{
    // Key and certificate live in the temporary directory, so they are removed along with it.
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    const QString certificate = dir.filePath(QStringLiteral("cert.pem"));
    QProcess make;
    make.start(QStringLiteral("openssl"),
               {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate,
                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                QStringLiteral("/CN=127.0.0.1")});
    // On a timeout or a nonzero exit, openssl's stderr is logged and false makes the caller's
    // QVERIFY fail.
    if (!make.waitForFinished(30000) || make.exitCode() != 0) {
        qWarning("openssl: %s", make.readAllStandardError().constData());
        return false;
    }
    // s_server serves TLS on the given port with that certificate; -www makes it answer each
    // request with a status page.
    server.start(QStringLiteral("openssl"),
                 {QStringLiteral("s_server"), QStringLiteral("-quiet"), QStringLiteral("-www"),
                  QStringLiteral("-accept"), QStringLiteral("127.0.0.1:%1").arg(port),
                  QStringLiteral("-cert"), certificate, QStringLiteral("-key"), key});
    // waitForStarted only means the process launched, so short connect attempts are repeated until
    // the port really accepts.
    return server.waitForStarted() && QTest::qWaitFor([port] {
               QTcpSocket probe;
               probe.connectToHost(QHostAddress::LocalHost, port);
               return probe.waitForConnected(200);
           });
}

} // namespace

class TestSmsGateway : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void segments_data();
    void segments();
    void emptyMessageIsNotSent_data();
    void emptyMessageIsNotSent();
    void requestBytes_data();
    void requestBytes();
    void neteaseSequence();
    void neteaseFailures_data();
    void neteaseFailures();
    void failedSegmentFailsTheMessage_data();
    void failedSegmentFailsTheMessage();
    void requestErrors_data();
    void requestErrors();

private:
    SmsGatewayHosts hosts() const;
    ShortMessageOutcome send(const ShortMessage &message, QList<int> *waits = nullptr) const;

    GatewayServer m_server;
};

void TestSmsGateway::initTestCase()
{
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
}

void TestSmsGateway::init()
{
    m_server.clearRequests();
}

SmsGatewayHosts TestSmsGateway::hosts() const
{
    // All four host slots point at the one local server, so every service's requests are recorded
    // there.
    return {m_server.host(), m_server.host(), m_server.host(), m_server.host()};
}

ShortMessageOutcome TestSmsGateway::send(const ShortMessage &message, QList<int> *waits) const
{
    // The callback never sleeps, so segmented sends run without pausing; it records the seconds
    // only when a list is given.
    SmsGateway gateway(hosts(), [waits](int seconds) {
        if (waits)
            waits->append(seconds);
    });
    return gateway.SendShortMessage(message);
}

void TestSmsGateway::segments_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("segments");
    QTest::addColumn<QList<int>>("waits");

    const QString t200 = textOf(200);
    // Texts of up to 58 characters go out as one unprefixed segment; longer ones are cut into
    // 58-character slices, each prefixed with its number and a dot, so 59 gives "1." plus 58 and
    // "2." plus 1.
    QTest::newRow("58: one, no prefix") << textOf(58) << QStringList{textOf(58)} << QList<int>{0};
    QTest::newRow("59: 58 and 1") << textOf(59)
                                  << QStringList{"1." + textOf(58), "2." + textOf(59).mid(58)}
                                  << QList<int>{0, 1};
    QTest::newRow("117: 58, 58 and 1")
        << textOf(117)
        << QStringList{"1." + textOf(58), "2." + textOf(116).mid(58), "3." + textOf(117).mid(116)}
        << QList<int>{0, 1, 2};
    // The wait before segment k is k-1 seconds: 200 characters split as 58+58+58+26, with waits 0,
    // 1, 2 and 3.
    QTest::newRow("200: four, waits 0 to 3")
        << t200
        << QStringList{"1." + t200.mid(0, 58), "2." + t200.mid(58, 58), "3." + t200.mid(116, 58),
                       "4." + t200.mid(174)}
        << QList<int>{0, 1, 2, 3};
    // \r\n, \r and \n each become one blank, so the two \n in a row give two blanks.
    QTest::newRow("line breaks are blanks")
        << QStringLiteral("一\r\n二\r三\n四\n\n五")
        << QStringList{QStringLiteral("一 二 三 四  五")} << QList<int>{0};
}

void TestSmsGateway::segments()
{
    QFETCH(QString, content);
    QFETCH(QStringList, segments);
    QFETCH(QList<int>, waits);

    QList<int> waited;
    // The fields are, in order: recipient number, content, signature, login, password and service,
    // as requestBytes' expected queries show.
    const ShortMessageOutcome outcome = send({QStringLiteral("13912345678"),
                                              content,
                                              {},
                                              QStringLiteral("13800000000"),
                                              QStringLiteral("pw"),
                                              ssSina},
                                             &waited);
    QVERIFY(outcome.sent);
    QCOMPARE(outcome.result, SmsGatewayTexts::Sent);
    QCOMPARE(waited, waits);

    QStringList received;
    // Each recorded msg parameter is one segment, in the order sent.
    for (const GatewayServer::Request &request : m_server.requests())
        received.append(request.value("msg"));
    QCOMPARE(received, segments);
}

void TestSmsGateway::emptyMessageIsNotSent_data()
{
    QTest::addColumn<int>("service");
    QTest::newRow("sina") << int(ssSina);
    QTest::newRow("sohu") << int(ssSohu);
    QTest::newRow("163") << int(ss163);
}

// Nothing would go out: the message is refused before any request, never reported sent.
void TestSmsGateway::emptyMessageIsNotSent()
{
    QFETCH(int, service);
    const ShortMessageOutcome outcome =
        send({QStringLiteral("13912345678"), QString(), QStringLiteral("老王"),
              QStringLiteral("13800000000"), QStringLiteral("pw"), TSmsService(service)});
    // The content check comes before any service-specific step, so all three services give the
    // same outcome.
    QVERIFY(!outcome.sent);
    QCOMPARE(outcome.result, SmsGatewayTexts::EmptyContent);
    QVERIFY(m_server.requests().isEmpty());
}

void TestSmsGateway::requestBytes_data()
{
    QTest::addColumn<int>("service");
    QTest::addColumn<QString>("signature");
    QTest::addColumn<QList<QByteArray>>("targets"); // without 163's redirection and page requests

    // 你好 世界&a=b to 13912345678, password p+w#?%, Chinese in GBK bytes.
    const QByteArray text = "\xC4\xE3\xBA\xC3%20\xCA\xC0\xBD\xE7%26a%3Db";
    const QByteArray signature = "\xC0\xCF%20\xCD\xF5"; // 老 王
    const QByteArray password = "p%2Bw%23%3F%25";
    // Targets are compared byte for byte: Chinese travels as raw GBK bytes, while reserved
    // characters in the text, signature and password are percent-encoded, so the password and the
    // text's &a=b cannot split the query.
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server.port());
    const QByteArray base = "http://" + host.toLatin1();

    QTest::newRow("sina") << int(ssSina) << QStringLiteral("老 王")
                          << QList<QByteArray>{
                                 "/cgi-bin/sms/sendto.cgi?mobile=13912345678&msg=" + text +
                                 "&sname=" + signature + "&user=13800000000&passwd=" + password};
    QTest::newRow("sohu") << int(ssSohu) << QStringLiteral("老 王")
                          << QList<QByteArray>{
                                 "/message/freesend.php?tonumber=13912345678&message=" + text +
                                 "&username=" + signature +
                                 "&usernumber=13800000000&password=" + password};
    // ss163's login target names the error page and a redirect URL on the local server, with that
    // URL's own path percent-encoded inside it, followed by user name and password.
    const QByteArray login = "/in.jsp?url1=" + base + "/public/usererror_tmp.html&url=" + base +
                             "/service/redirect.php?oldpaths=%2Fservice%2Fsendmsg_pop.php"
                             "&username=13800000000&password=" +
                             password;
    const QByteArray send = "/service/sendmsg_pop.php?send=1&phone=13912345678&message=" + text;
    // With a signature, ss163 appends "-" and the signature to the message; without one, the
    // target ends with the text itself.
    QTest::newRow("163 signed") << int(ss163) << QStringLiteral("老 王")
                                << QList<QByteArray>{login, send + "-" + signature, "/Logout.jsp"};
    QTest::newRow("163 unsigned ends with the text")
        << int(ss163) << QString() << QList<QByteArray>{login, send, "/Logout.jsp"};
}

void TestSmsGateway::requestBytes()
{
    QFETCH(int, service);
    QFETCH(QString, signature);
    QFETCH(QList<QByteArray>, targets);

    const ShortMessageOutcome outcome =
        send({QStringLiteral("13912345678"), QStringLiteral("你好 世界&a=b"), signature,
              QStringLiteral("13800000000"), QStringLiteral("p+w#?%"), TSmsService(service)});
    QVERIFY2(outcome.sent, qPrintable(outcome.result));

    QList<QByteArray> received;
    // Dropping the redirect and the bare page fetch leaves the login, the send with its query and
    // the log-out for ss163, and the single send for the others.
    for (const GatewayServer::Request &request : m_server.requests()) {
        if (request.path() != "/service/redirect.php" &&
            request.target != "/service/sendmsg_pop.php")
            received.append(request.target);
    }
    QCOMPARE(received, targets);
}

void TestSmsGateway::neteaseSequence()
{
    const ShortMessageOutcome outcome =
        send({QStringLiteral("13912345678"), QStringLiteral("明天见"), QStringLiteral("签名"),
              QStringLiteral("u"), QStringLiteral("p"), ss163});
    QVERIFY2(outcome.sent, qPrintable(outcome.result));
    QCOMPARE(outcome.result, SmsGatewayTexts::Sent);

    const QList<GatewayServer::Request> requests = m_server.requests();
    // Five requests: the login, the redirect it names, the page on that host, the send back on the
    // loopback host, and the log-out.
    QCOMPARE(requests.size(), 5);
    const QString loopback = m_server.host();
    // The redirected host name differs from the configured loopback one, so requests 1 and 2 can
    // reach it only by following the page.
    const QString redirected = QStringLiteral("localhost:%1").arg(m_server.port());

    // The login page's "URL=" is followed, then the page on that same host.
    QCOMPARE(requests[0].path(), QByteArray("/in.jsp"));
    QCOMPARE(requests[0].host, loopback);
    QVERIFY(requests[1].target.startsWith(
        "/service/redirect.php?oldpaths=%2Fservice%2Fsendmsg_pop.php&sid="));
    QCOMPARE(requests[1].host, redirected);
    QCOMPARE(requests[2].target, QByteArray("/service/sendmsg_pop.php"));
    QCOMPARE(requests[2].host, redirected);
    QCOMPARE(requests[3].path(), QByteArray("/service/sendmsg_pop.php"));
    QCOMPARE(requests[3].value("message"), QStringLiteral("明天见-签名"));
    QCOMPARE(requests[3].host, loopback);
    QCOMPARE(requests[4].target, QByteArray("/Logout.jsp"));

    // The session travels from the page's "Cookie" line to the send and the log-out.
    const QString session = QStringLiteral("JSESSIONID=") + requests[1].value("sid");
    const QStringList cookies{requests[0].cookie, requests[1].cookie, requests[2].cookie,
                              requests[3].cookie, requests[4].cookie};
    QCOMPARE(cookies, (QStringList{{}, {}, {}, session, session}));
    for (const GatewayServer::Request &request : requests)
        QCOMPARE(request.agent.toLatin1(), Msie);
}

void TestSmsGateway::neteaseFailures_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("sendRequests");
    QTest::addColumn<QList<int>>("waits");

    // A refused login stops before any send and reports LoginRefused after only the first wait of
    // 0.
    QTest::newRow("wrong password")
        << "u"
        << "wrong"
        << "你好" << false << SmsGatewayTexts::LoginRefused << 0 << QList<int>{0};
    QTest::newRow("unknown user") << "nobody"
                                  << "p"
                                  << "你好" << false << SmsGatewayTexts::LoginRefused << 0
                                  << QList<int>{0};
    // 64 characters make two segments; the refused first send puts the server's status line into
    // the result, and the second is never sent.
    QTest::newRow("refused first segment ends the message")
        << "u"
        << "p"
        << "FAIL" + textOf(60) << false
        << QStringLiteral("短消息网关返回错误：HTTP/1.0 500 Internal Server Error") << 1
        << QList<int>{0};
    // This login makes only the log-out fail; both segments went out with waits 0 and 1, so the
    // message still counts as sent.
    QTest::newRow("failed log-out keeps it sent")
        << "logoutfails"
        << "p" << textOf(60) << true << SmsGatewayTexts::Sent << 2 << QList<int>{0, 1};
}

void TestSmsGateway::neteaseFailures()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, content);
    QFETCH(bool, sent);
    QFETCH(QString, result);
    QFETCH(int, sendRequests);
    QFETCH(QList<int>, waits);

    QList<int> waited;
    const ShortMessageOutcome outcome =
        send({QStringLiteral("13912345678"), content, {}, login, password, ss163}, &waited);
    QCOMPARE(outcome.sent, sent);
    QCOMPARE(outcome.result, result);
    QCOMPARE(waited, waits);
    int sends = 0;
    // Only targets starting with the send query count, so the bare page fetches are excluded.
    for (const GatewayServer::Request &request : m_server.requests())
        sends += request.target.startsWith("/service/sendmsg_pop.php?send=1") ? 1 : 0;
    QCOMPARE(sends, sendRequests);
}

void TestSmsGateway::failedSegmentFailsTheMessage_data()
{
    QTest::addColumn<int>("service");
    QTest::newRow("sina") << int(ssSina);
    QTest::newRow("sohu") << int(ssSohu);
}

void TestSmsGateway::failedSegmentFailsTheMessage()
{
    QFETCH(int, service);
    // The gateway refuses the first segment only; the second still goes out.
    const ShortMessageOutcome outcome = send({QStringLiteral("13912345678"),
                                              "FAIL" + textOf(60),
                                              {},
                                              QStringLiteral("u"),
                                              QStringLiteral("p"),
                                              TSmsService(service)});
    // Two requests reached the server, yet the message as a whole is not sent, and the refusal is
    // reported as LoginRefused.
    QVERIFY(!outcome.sent);
    QCOMPARE(outcome.result, SmsGatewayTexts::LoginRefused);
    QCOMPARE(m_server.requests().size(), 2);
}

// A gateway that cannot be reached is named in Chinese as the mail sender names
// its server, followed by libcurl's own words.
void TestSmsGateway::requestErrors_data()
{
    QTest::addColumn<QString>("peer");
    QTest::addColumn<QString>("cause"); // %1: the gateway's host and port
    QTest::newRow("nobody listening") << "closed"
                                      << "无法连接到短消息网关 %1（";
    QTest::newRow("https setting, the gateway speaks plain http")
        << "plain"
        << "无法与短消息网关 %1 建立加密连接（";
    QTest::newRow("certificate no trusted authority signed")
        << "untrusted"
        << "短消息网关 %1 的证书未通过验证，没有发送（";
    QTest::newRow("connection taken, no answer") << "silent"
                                                 << "短消息网关 %1 没有应答（";
}

void TestSmsGateway::requestErrors()
{
    QFETCH(QString, peer);
    QFETCH(QString, cause);

    // The listener never reads or answers; it supplies a free port for the other cases and the
    // unanswered connection for "silent".
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    const quint16 port = silent.serverPort();
    QString address = QStringLiteral("127.0.0.1:%1").arg(port);
    QString host = address;
    QProcess tls;
    QTemporaryDir dir;
    // closed: the port is freed, so nothing listens there.
    if (peer == QLatin1String("closed")) {
        silent.close();
    } else if (peer == QLatin1String("plain")) {
        address = m_server.host();
        host = QStringLiteral("https://") + address;
    } else if (peer == QLatin1String("untrusted")) {
        silent.close();
        host = QStringLiteral("https://") + address;
        QVERIFY(startSelfSignedServer(tls, dir, port));
    } else {
        // silent: both timeouts are cut to one second, so the unanswered request ends quickly.
        GatewayHttp::setTimeoutsForTests(std::chrono::seconds(1), std::chrono::seconds(1));
    }
    // The guard runs on every exit, including a failed QVERIFY: it resets both timeouts to 0 and
    // stops any openssl server, so later tests are unaffected.
    const auto restore = qScopeGuard([&tls] {
        GatewayHttp::setTimeoutsForTests(std::chrono::seconds(0), std::chrono::seconds(0));
        tls.kill();
        tls.waitForFinished();
    });

    // Only the prefix is compared, since the part in parentheses carries libcurl's own wording.
    const QString expected = QStringLiteral("无法访问短消息网关：") + cause.arg(address);
    for (const TSmsService service : {ssSina, ssSohu, ss163}) {
        // No wait callback is given; each service must report the same failure.
        SmsGateway gateway({host, host, host, host}, {});
        const ShortMessageOutcome outcome =
            gateway.SendShortMessage({QStringLiteral("13912345678"),
                                      QStringLiteral("你好"),
                                      {},
                                      QStringLiteral("u"),
                                      QStringLiteral("secret-password"),
                                      service});
        QVERIFY(!outcome.sent);
        QVERIFY2(outcome.result.startsWith(expected), qPrintable(outcome.result));
        // The result must not echo the password, even though the password travels in the request
        // URL.
        QVERIFY(!outcome.result.contains(QLatin1String("secret-password")));
    }
    // The recording server logs no request in any case, including plain, where the connection does
    // reach it.
    QVERIFY(m_server.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestSmsGateway)
#include "tst_smsgateway.moc"
