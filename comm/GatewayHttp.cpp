#include "comm/GatewayHttp.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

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
    return size * count;
}

size_t keepHeader(char *data, size_t size, size_t count, void *exchange)
{
    auto *ex = static_cast<Exchange *>(exchange);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        ex->statusLine = line;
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
    return (*isCancelled && (*isCancelled)()) ? 1 : 0;
}

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

GatewayReply GatewayHttp::get(const QByteArray &url) const
{
    initialiseCurlOnce();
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
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // A gateway that stops answering must not hold the batch (and the program's
    // exit, which waits for the job under way) for ever.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, UserAgent.constData());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, keepBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, keepHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &exchange);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, checkCancelled);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &m_cancelled);

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        // libcurl's texts name the host at most, never the query with the password.
        const QString reason =
            QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
        reply.error = QStringLiteral("无法访问短消息网关：") + reason;
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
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
