/*
 * Sets up libcurl once per process and turns the libcurl failure codes that every protocol shares
 * into a cause for the user, built from the peer's name with its host or address; any other code
 * yields an empty string, so the caller supplies its own text.
 */
#include "comm/CurlFailures.h"

#include <curl/curl.h>

#include <mutex>

void InitialiseCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString CurlFailureCause(int code, const QString &peer, const QString &host, const QString &address,
                         bool reached)
{
    switch (code) {
    case CURLE_URL_MALFORMAT:
        return peer + QStringLiteral("地址无效：") + host;
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("找不到") + peer + u' ' + host;
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("无法连接到") + peer + u' ' + address;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return peer + u' ' + address + QStringLiteral(" 的证书未通过验证，没有发送");
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("无法与") + peer + u' ' + address + QStringLiteral(" 建立加密连接");
    case CURLE_OPERATION_TIMEDOUT:
        // A timeout after the peer took the connection reads as no answer; before that, it reads
        // as a failure to connect.
        return reached ? peer + u' ' + address + QStringLiteral(" 没有应答")
                       : QStringLiteral("无法连接到") + peer + u' ' + address;
    default:
        return {};
    }
}
