/*
 * Sends one SMTP message, or runs a login test, per call through one blocking libcurl easy
 * transfer. run sets the options and points every callback at a Session on its own stack. The
 * debug callback hands each received line to readReplyLine and each sent line to sentCommandLine,
 * so the session knows the last command, the last refusal and which AUTH the EHLO reply offered.
 * The socket callbacks keep the open descriptors in m_sockets, which abort and a refused STARTTLS
 * shut down to end the transfer. Afterwards a recorded refusal outranks libcurl's error code when
 * the failure text is chosen.
 */
#include "comm/SmtpClient.h"

#include "comm/CurlFailures.h"
#include "comm/MailMessage.h"

#include <QMutex>
#include <QMutexLocker>

#include <curl/curl.h>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// Used when the test seams hold zero: seconds to wait for the connection and for each server
// reply.
constexpr long ConnectTimeoutSeconds = 30;
constexpr long ResponseTimeoutSeconds = 60;

// Shared by every client and set from test code on any thread; run copies the file name under this
// mutex before using it.
QMutex trustedAuthoritiesMutex;
QByteArray trustedAuthoritiesFile;
// Atomic because a test may set them while another thread's run reads them; zero selects the
// constants above.
std::atomic<long> testConnectTimeoutSeconds{0};
std::atomic<long> testResponseTimeoutSeconds{0};

// The command word of a line the client sent ("DATA\r\n" and "MAIL FROM:<a>" alike);
// empty for anything else (such as the base64 lines of AUTH LOGIN, which must not
// be kept).
QByteArray commandOf(const QByteArray &line)
{
    // Only these words become lastCommand; any other line leaves it unchanged. Example: "mail
    // FROM:<a@b>\r\n" trims to "mail FROM:<a@b>", and its word up to the blank, upper-cased, is
    // MAIL.
    static const QList<QByteArray> commands = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL",
                                               "RCPT", "DATA", "QUIT",     "RSET", "NOOP"};
    const QByteArray trimmed = line.trimmed();
    const qsizetype blank = trimmed.indexOf(' ');
    const QByteArray word = (blank < 0 ? trimmed : trimmed.left(blank)).toUpper();
    return commands.contains(word) ? word : QByteArray();
}

} // namespace

int SmtpProgress::position() const
{
    // TransferBegins carries the message size and TransferProgress the bytes sent so far, both
    // clamped to 0..100. A 5000-byte message therefore shows 100 from its first chunk on, and
    // TransferEnds empties the bar again.
    switch (event) {
    case SmtpEvent::Connected:
    case SmtpEvent::Disconnected:
        return 100;
    case SmtpEvent::TransferBegins:
    case SmtpEvent::TransferProgress:
        return int(qBound(qint64(0), bytes, qint64(100))); // larger counts show a full bar
    case SmtpEvent::TransferEnds:
        return 0;
    }
    return 0;
}

QString SmtpProgress::text() const
{
    switch (event) {
    case SmtpEvent::Connected:
        return QStringLiteral("已经连接上服务器！");
    case SmtpEvent::TransferBegins:
        return QStringLiteral("开始发送电子邮件！");
    case SmtpEvent::TransferProgress:
        return QStringLiteral("正在发送电子邮件正文 ......");
    case SmtpEvent::TransferEnds:
        return QStringLiteral("成功发送电子邮件正文！");
    case SmtpEvent::Disconnected:
        return QStringLiteral("与服务器断开连接！");
    }
    return QString();
}

// One connection's state, seen by libcurl's callbacks.
struct SmtpClient::Session
{
    // Set by run before any callback can fire; every callback reaches the abort flag, the socket
    // list and the progress handler through it.
    SmtpClient *client = nullptr;
    // True for testLogin: no envelope, no upload, and smtpRead is never installed.
    bool connectOnly = false;
    QByteArray sender;
    QByteArray recipient;
    QByteArray message;
    // Bytes of message already handed to libcurl; smtpRead continues from here.
    qsizetype sent = 0;

    // Set by the first received line, so Connected is reported once per session, even when that
    // line is a refusal.
    bool connected = false;
    bool transferBegun = false;
    QByteArray lastCommand;
    QByteArray pendingInput; // a reply line not yet complete
    QByteArray replyLines;   // the lines of the reply being read
    QByteArray errorReply;   // the last refusal (4xx, 5xx), lines joined by blanks
    QByteArray errorCommand; // the command it answered
    // Filled from the EHLO reply's AUTH line; refusalText and testLogin use them to tell refused
    // credentials from a server that does not take AUTH LOGIN.
    bool authOffered = false;
    bool authLoginOffered = false;
    bool authAccepted = false;

    bool aborted() const { return client->m_abort; }

    curl_socket_t openSocket(int family, int type, int protocol)
    {
        // The abort check and the append happen under the lock that shutdownSockets holds, so a
        // socket opened after abort is refused rather than missed by the shutdown; CURL_SOCKET_BAD
        // makes libcurl fail the connect.
        QMutexLocker lock(&client->m_socketsMutex);
        if (aborted())
            return CURL_SOCKET_BAD;
        const int socket = ::socket(family, type | SOCK_CLOEXEC, protocol);
        if (socket >= 0)
            client->m_sockets.append(socket);
        return socket;
    }

    void closeSocket(curl_socket_t socket)
    {
        {
            // Removed before close, so shutdownSockets never calls shutdown on a descriptor number
            // the system may already have given to another open.
            QMutexLocker lock(&client->m_socketsMutex);
            client->m_sockets.removeOne(socket);
        }
        ::close(socket);
    }

    void report(SmtpEvent event, qint64 bytes = 0)
    {
        if (client->m_progress)
            client->m_progress(SmtpProgress{event, bytes});
    }

    void readReplyLine(const QByteArray &line)
    {
        if (!connected) {
            connected = true;
            report(SmtpEvent::Connected);
        }
        // A reply line is a three-digit code followed by '-' when more lines follow; a line
        // shorter than four characters counts as the last. Example: "250-AUTH LOGIN" continues,
        // "250 OK" ends the reply.
        const bool last = line.size() < 4 || line[3] != '-';
        if (lastCommand == "EHLO" && line.size() > 4) {
            // "AUTH=LOGIN PLAIN" upper-cases and splits into AUTH, LOGIN, PLAIN, so the '=' form
            // splits like the blank form; LOGIN in any AUTH line of the reply sets
            // authLoginOffered.
            const QList<QByteArray> words = line.mid(4).toUpper().replace('=', ' ').split(' ');
            if (words.first() == "AUTH") {
                authOffered = true;
                authLoginOffered = authLoginOffered || words.contains("LOGIN");
            }
        }
        // Lines of one reply are joined by single blanks, so errorReply holds a multi-line refusal
        // as one line.
        replyLines += (replyLines.isEmpty() ? "" : " ") + line.trimmed();
        if (!last)
            return;
        const QByteArray reply = std::exchange(replyLines, QByteArray());
        // The goodbye that follows a failure says nothing about it.
        if (lastCommand == "QUIT")
            return;
        // Any 4xx or 5xx reply is kept with the command it answered, whatever libcurl does next;
        // refusalText picks its wording from errorCommand.
        if (reply.startsWith('4') || reply.startsWith('5')) {
            errorReply = reply;
            errorCommand = lastCommand;
            // libcurl would go on in the clear, login and message included.
            if (lastCommand == "STARTTLS")
                client->shutdownSockets();
            return;
        }
        // Accepted: an earlier refusal (EHLO answered by HELO) did not end the conversation.
        errorReply.clear();
        errorCommand.clear();
        // 235 is the code for accepted authentication; testLogin relies on this flag to tell a
        // real login from one that never happened.
        if (lastCommand == "AUTH" && reply.startsWith("235"))
            authAccepted = true;
    }

    void sentCommandLine(const QByteArray &line)
    {
        const QByteArray command = commandOf(line);
        if (command.isEmpty())
            return;
        // lastCommand changes only on a recognised command, so the replies to the base64 lines
        // that follow AUTH are still attributed to AUTH.
        lastCommand = command;
        if (command == "EHLO") { // again after STARTTLS: only the last reply counts
            authOffered = false;
            authLoginOffered = false;
        }
    }
};

extern "C" {

static int smtpDebug(CURL *, curl_infotype type, char *data, size_t size, void *context)
{
    auto *session = static_cast<SmtpClient::Session *>(context);
    // Received bytes can stop mid-line or hold several lines; pendingInput keeps the tail until
    // its newline arrives. Example: "250-A\r\n250 B" parses "250-A" and keeps "250 B" waiting.
    if (type == CURLINFO_HEADER_IN) {
        session->pendingInput.append(data, qsizetype(size));
        qsizetype end;
        while ((end = session->pendingInput.indexOf('\n')) >= 0) {
            session->readReplyLine(session->pendingInput.left(end).trimmed());
            session->pendingInput.remove(0, end + 1);
        }
    } else if (type == CURLINFO_HEADER_OUT) {
        // Only the command word is looked at: these lines carry the credentials.
        session->sentCommandLine(QByteArray::fromRawData(data, qsizetype(size)));
    }
    return 0;
}

static size_t smtpRead(char *buffer, size_t size, size_t count, void *context)
{
    auto *session = static_cast<SmtpClient::Session *>(context);
    // CURL_READFUNC_ABORT makes libcurl stop the upload at once.
    if (session->aborted())
        return CURL_READFUNC_ABORT;
    // The first read marks the start of the body, so TransferBegins is reported once, carrying the
    // whole message size.
    if (!session->transferBegun) {
        session->transferBegun = true;
        session->report(SmtpEvent::TransferBegins, session->message.size());
    }
    // Copies as much of the rest of the message as the offered buffer holds. Example: 40000 bytes
    // with a 16384-byte buffer go as 16384, 16384, 7232, then 0, which tells libcurl the body is
    // complete.
    const qsizetype length = qMin(qsizetype(size * count), session->message.size() - session->sent);
    memcpy(buffer, session->message.constData() + session->sent, size_t(length));
    session->sent += length;
    // The final zero-length read reports nothing.
    if (length > 0)
        session->report(SmtpEvent::TransferProgress, session->sent);
    return size_t(length);
}

static int smtpProgress(void *context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // A nonzero return makes libcurl end the transfer, so m_abort is noticed whenever libcurl
    // polls progress, not only through a socket shutdown.
    return static_cast<SmtpClient::Session *>(context)->aborted() ? 1 : 0;
}

static curl_socket_t smtpOpenSocket(void *context, curlsocktype, curl_sockaddr *address)
{
    // Every socket libcurl opens for this transfer passes through the session, so abort can find
    // it.
    return static_cast<SmtpClient::Session *>(context)->openSocket(
        address->family, address->socktype, address->protocol);
}

static int smtpCloseSocket(void *context, curl_socket_t socket)
{
    static_cast<SmtpClient::Session *>(context)->closeSocket(socket);
    return 0;
}

} // extern "C"

// What the server refused, by the command its refusal answered.
static QString refusalText(const SmtpClient::Session &session, const QString &server)
{
    const QByteArray &command = session.errorCommand;
    if (command.isEmpty() || command == "EHLO" || command == "HELO") // the greeting or the client
        return QStringLiteral("发件服务器 %1 拒绝了连接").arg(server);
    if (command == "STARTTLS")
        return QStringLiteral("发件服务器 %1 拒绝了加密连接（STARTTLS）").arg(server);
    // With AUTH refused, a server that offered LOGIN, or offered no AUTH line at all, is taken to
    // have refused the credentials; one offering AUTH without LOGIN is reported as not taking AUTH
    // LOGIN.
    if (command == "AUTH") {
        return session.authLoginOffered || !session.authOffered
                   ? QStringLiteral("发件服务器拒绝了登录帐号或密码")
                   : QStringLiteral("发件服务器不接受 AUTH LOGIN 登录");
    }
    if (command == "MAIL")
        return QStringLiteral("发件服务器拒绝了发件人地址 ") + QString::fromUtf8(session.sender);
    if (command == "RCPT")
        return QStringLiteral("发件服务器拒绝了收件人地址 ") + QString::fromUtf8(session.recipient);
    if (command == "DATA") // the command itself, or the message after it
        return QStringLiteral("发件服务器拒绝了这封邮件");
    return QStringLiteral("与发件服务器 %1 通信失败").arg(server);
}

SmtpClient::SmtpClient(const SmtpAccount &account)
    : m_account(account)
{
    InitialiseCurl();
}

void SmtpClient::setTrustedAuthoritiesForTests(const QString &pemFile)
{
    QMutexLocker lock(&trustedAuthoritiesMutex);
    // Kept as bytes so run can pass constData straight to CURLOPT_CAINFO.
    trustedAuthoritiesFile = pemFile.toLocal8Bit();
}

void SmtpClient::setTimeoutsForTests(std::chrono::seconds connect, std::chrono::seconds reply)
{
    testConnectTimeoutSeconds = long(connect.count());
    testResponseTimeoutSeconds = long(reply.count());
}

void SmtpClient::abort()
{
    // The flag is set before the shutdown, so an openSocket running afterwards refuses; with no
    // run under way the flag waits, and the next run fails at its first socket.
    m_abort = true;
    shutdownSockets();
}

void SmtpClient::shutdownSockets()
{
    // Wakes libcurl's wait at once; the socket itself stays libcurl's to close.
    QMutexLocker lock(&m_socketsMutex);
    for (const int socket : std::as_const(m_sockets))
        ::shutdown(socket, SHUT_RDWR);
}

Result SmtpClient::send(const MailMessage &message)
{
    QByteArray bytes;
    // A message that cannot be written fails before any connection is made.
    if (Result written = writeMailMessage(message, bytes); !written)
        return written;
    return send(message.senderAddress, message.recipient, bytes);
}

Result SmtpClient::send(const QString &sender, const QString &recipient, const QByteArray &message)
{
    // Checked here too: the envelope is written from these whoever the caller is.
    if (Result checked = checkMailAddresses(sender, recipient); !checked)
        return checked;
    Session session;
    // The envelope addresses are bracketed here, which is also how refusalText quotes them.
    session.sender = '<' + sender.toUtf8() + '>';
    session.recipient = '<' + recipient.toUtf8() + '>';
    session.message = message;
    return run(session);
}

Result testSmtpLogin(const SmtpAccount &account)
{
    return SmtpClient(account).testLogin();
}

Result SmtpClient::testLogin()
{
    Session session;
    session.connectOnly = true;
    Result result = run(session);
    // run can succeed without authentication having taken place, so with a login set the test
    // passes only when a 235 reply was seen.
    if (result && !m_account.login.isEmpty() && !session.authAccepted) {
        return Result::failure(session.authOffered
                                   ? QStringLiteral("发件服务器不接受 AUTH LOGIN 登录")
                                   : QStringLiteral("发件服务器不提供登录验证（AUTH）"));
    }
    return result;
}

Result SmtpClient::run(Session &session)
{
    // Must come before any libcurl call, since every callback dereferences client.
    session.client = this;
    const QString host = m_account.host.trimmed();
    if (host.isEmpty())
        return Result::failure(QStringLiteral("没有设置发件服务器"));
    // Port 0 or less means 25; 465 selects smtps below, any other port smtp with STARTTLS tried.
    const int port = m_account.port > 0 ? m_account.port : 25;
    if (port > 65535)
        return Result::failure(QStringLiteral("发件服务器端口无效：%1").arg(port));
    const QString server = QStringLiteral("%1:%2").arg(host).arg(port);

    // The host goes through libcurl's URL parser, which refuses anything but a host name.
    CURLU *url = curl_url();
    const QByteArray hostBytes = host.toUtf8();
    const QByteArray portBytes = QByteArray::number(port);
    // Scheme, host and port are set as separate parts, so the host text cannot be read as any
    // other URL part; a null handle or any refused part gives the invalid-address text.
    const bool urlOk =
        url &&
        curl_url_set(url, CURLUPART_SCHEME, port == 465 ? "smtps" : "smtp", 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_HOST, hostBytes.constData(), 0) == CURLUE_OK &&
        curl_url_set(url, CURLUPART_PORT, portBytes.constData(), 0) == CURLUE_OK;
    if (!urlOk) {
        curl_url_cleanup(url);
        return Result::failure(QStringLiteral("发件服务器地址无效：") + host);
    }

    CURL *curl = curl_easy_init();
    if (!curl) {
        curl_url_cleanup(url);
        return Result::failure(QStringLiteral("无法启动邮件发送"));
    }
    // Zeroed, so an empty first byte after the transfer means libcurl wrote no message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray login = m_account.login.toUtf8();
    const QByteArray password = m_account.password.toUtf8();
    QByteArray authorities;
    {
        QMutexLocker lock(&trustedAuthoritiesMutex);
        // The local copy keeps the pointer given to CURLOPT_CAINFO valid even if the test seam
        // changes the file during the transfer.
        authorities = trustedAuthoritiesFile;
    }

    curl_easy_setopt(curl, CURLOPT_CURLU, url);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // CURLUSESSL_TRY upgrades by STARTTLS when offered and goes on without it otherwise; an
    // offered STARTTLS that is then refused is stopped in readReplyLine.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!authorities.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, authorities.constData());
        // CAPATH cleared so only the test file's authorities are trusted, not a system directory
        // as well.
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
    }
    const long connectTimeout = testConnectTimeoutSeconds;
    const long responseTimeout = testResponseTimeoutSeconds;
    // Example: setTimeoutsForTests(2s, 3s) gives a 2-second connect and a 3-second wait for each
    // reply.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                     connectTimeout > 0 ? connectTimeout : ConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     responseTimeout > 0 ? responseTimeout : ResponseTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    if (!login.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, login.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    // The debug callback reads the server's replies; libcurl then writes nothing itself.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, smtpDebug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &session);
    // Enables the xferinfo callback, through which m_abort is polled.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, smtpProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &session);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, smtpOpenSocket);
    curl_easy_setopt(curl, CURLOPT_OPENSOCKETDATA, &session);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, smtpCloseSocket);
    curl_easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, &session);

    curl_slist *recipients = nullptr;
    if (session.connectOnly) {
        curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
    } else {
        // One recipient per message; the list is freed after the transfer.
        recipients = curl_slist_append(nullptr, session.recipient.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_FROM, session.sender.constData());
        curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(session.message.size()));
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, smtpRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &session);
    }

    // Blocks until the transfer ends; all callbacks above run on this thread meanwhile.
    const CURLcode code = curl_easy_perform(curl);
    // exchange resets the flag, so the next run starts clean while this one still learns it was
    // cancelled.
    const bool aborted = m_abort.exchange(false);
    // Set once the server took the connection, whether or not it ever answered.
    curl_off_t connectTime = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime);
    // A received line also counts as reaching the server, in case the connect time stays zero.
    const bool reached = session.connected || connectTime > 0;
    // TransferEnds only for a body that was both started and accepted.
    if (code == CURLE_OK && session.transferBegun)
        session.report(SmtpEvent::TransferEnds);
    curl_easy_cleanup(curl); // closes a connect-only connection (QUIT)
    curl_slist_free_all(recipients);
    curl_url_cleanup(url);
    // Disconnected pairs with Connected and comes after the connection is closed.
    if (session.connected)
        session.report(SmtpEvent::Disconnected);
    // Success wins even when abort was called late in the transfer.
    if (code == CURLE_OK)
        return Result::success();
    if (aborted)
        return Result::failure(QStringLiteral("发送已取消"));

    // A refusal ended the conversation: it names what was refused, whatever
    // libcurl made of it.
    if (!session.errorReply.isEmpty()) {
        return Result::failure(refusalText(session, server) + QStringLiteral("：") +
                               QString::fromUtf8(session.errorReply));
    }
    QString text = CurlFailureCause(code, QStringLiteral("发件服务器"), host, server, reached);
    // A denied login with no recorded refusal gets the same wording as a refused AUTH.
    if (code == CURLE_LOGIN_DENIED) {
        text = session.authLoginOffered || !session.authOffered
                   ? QStringLiteral("发件服务器拒绝了登录帐号或密码")
                   : QStringLiteral("发件服务器不接受 AUTH LOGIN 登录");
    } else if (text.isEmpty()) {
        text = QStringLiteral("与发件服务器 %1 通信失败").arg(server);
    }
    // libcurl's own words, which never hold the password.
    if (errorBuffer[0])
        text += QStringLiteral("（%1）").arg(QString::fromUtf8(errorBuffer).trimmed());
    return Result::failure(text);
}
