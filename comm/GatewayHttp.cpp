/*
 * Sends one HTTP or HTTPS GET to the short message gateway through libcurl and returns the body
 * and cookie, or a Chinese error text. get uses a new easy handle per call and sends m_cookie as a
 * Cookie header when it is not empty. It gathers the body and header values into an Exchange
 * through keepBody and keepHeader, and aborts through checkCancelled when the cancel function says
 * so. failureText words transfer failures, and replies of status 400 and above become errors
 * naming the status line.
 */
#include "comm/GatewayHttp.h"

#include "comm/CurlFailures.h"

#include <QUrl>

#include <curl/curl.h>

#include <atomic>
#include <memory>

namespace {

struct Exchange
{
    QByteArray body;
    QByteArray cookie;
    QByteArray statusLine;
};

size_t keepBody(char *data, size_t size, size_t count, void *exchange)
{
    static_cast<Exchange *>(exchange)->body.append(data, qsizetype(size * count));
    // Returning the whole byte count tells libcurl all of it was taken; any other value would
    // abort the transfer.
    return size * count;
}

size_t keepHeader(char *data, size_t size, size_t count, void *exchange)
{
    auto *ex = static_cast<Exchange *>(exchange);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        ex->statusLine = line;
        // A status line opens each response, including an interim one before the final, so a
        // cookie from an earlier response is dropped.
        ex->cookie.clear(); // a new response begins
    } else if (const qsizetype colon = line.indexOf(':');
               colon > 0 &&
               line.left(colon).trimmed().compare("Cookie", Qt::CaseInsensitive) == 0) {
        ex->cookie = line.mid(colon + 1).trimmed();
    }
    return size * count;
}

int checkCancelled(void *cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *isCancelled = static_cast<const std::function<bool()> *>(cancelled);
    // A non-zero return aborts the transfer with a callback error; an empty function means no
    // cancelling.
    return (*isCancelled && (*isCancelled)()) ? 1 : 0;
}

constexpr long ConnectTimeoutSeconds = 30;
constexpr long ReplyTimeoutSeconds = 60;
// Zero means the built-in timeouts; setTimeoutsForTests sets these values, and get reads each one
// once per call.
std::atomic<long> testConnectTimeoutSeconds{0};
std::atomic<long> testReplyTimeoutSeconds{0};

// The cause in Chinese, as the mail sender names it, with libcurl's own words,
// which name the host at most, never the query with the password.
QString failureText(CURL *curl, CURLcode code, const QByteArray &url, const char *curlText)
{
    const QUrl address(QString::fromLatin1(url));
    const QString host = address.host();
    // When the URL has no port, 443 is used for https and 80 otherwise.
    const int port = address.port(address.scheme() == QLatin1String("https") ? 443 : 80);
    curl_off_t connectTime = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime);
    // libcurl's detailed buffer text is preferred; when it is empty, the generic text for the code
    // is used.
    const QString words = QString::fromUtf8(curlText[0] ? curlText : curl_easy_strerror(code));
    const QString cause =
        CurlFailureCause(code, QStringLiteral("短消息网关"), host,
                         QStringLiteral("%1:%2").arg(host).arg(port), connectTime > 0);
    return QStringLiteral("无法访问短消息网关：") +
           (cause.isEmpty() ? words : cause + QStringLiteral("（") + words + QStringLiteral("）"));
}

} // namespace

void GatewayHttp::setTimeoutsForTests(std::chrono::seconds connect, std::chrono::seconds reply)
{
    testConnectTimeoutSeconds = long(connect.count());
    testReplyTimeoutSeconds = long(reply.count());
}

GatewayReply GatewayHttp::get(const QByteArray &url) const
{
    InitialiseCurl();
    GatewayReply reply;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    if (!curl) {
        reply.error = QStringLiteral("无法访问短消息网关：网络组件不能初始化");
        return reply;
    }
    Exchange exchange;
    char errorText[CURL_ERROR_SIZE] = {};
    curl_slist *headers = nullptr;
    if (!m_cookie.isEmpty())
        headers = curl_slist_append(headers, QByteArray("Cookie: " + m_cookie).constData());
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(
        headers, curl_slist_free_all);

    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    // Only http and https are allowed, with no redirects and no connection reuse, so each call is
    // one fresh exchange with this URL.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // A gateway that stops answering must not hold the batch (and the program's
    // exit, which waits for the job under way) for ever.
    const long connectTimeout = testConnectTimeoutSeconds;
    const long replyTimeout = testReplyTimeoutSeconds;
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT,
                     connectTimeout > 0 ? connectTimeout : ConnectTimeoutSeconds);
    // A rate under one byte per second for the reply timeout, 60 s by default, aborts the
    // transfer.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME,
                     replyTimeout > 0 ? replyTimeout : ReplyTimeoutSeconds);
    curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, keepHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
    // Progress reporting must be on for checkCancelled to be called at all.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &m_cancelled);

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        reply.error = failureText(h, code, url, errorText);
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // A status below 400 counts as success; a 3xx reply is not followed, so its own body is
    // returned.
    if (status >= 400) {
        reply.error =
            QStringLiteral("短消息网关返回错误：") + QString::fromLatin1(exchange.statusLine);
        return reply;
    }
    reply.ok = true;
    reply.body = exchange.body;
    reply.cookie = exchange.cookie;
    return reply;
}
