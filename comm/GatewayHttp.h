#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>

// One GET to a web short-message gateway over libcurl: its own connection, closed
// afterwards, no automatic redirects, http and https only, peers verified.
// The URL holds the account's password: it is never logged nor put into a text.
struct GatewayReply
{
    bool ok = false;
    QString error;     // why the request failed, in Chinese (no connection, an HTTP error status)
    QByteArray body;   // the response as it came
    QByteArray cookie; // the value of the response's "Cookie" header line, if any
};

class GatewayHttp
{
public:
    static inline const QByteArray UserAgent =
        QByteArrayLiteral("Mozilla/4.0 (compatible; MSIE 5.01; Windows NT 5.0)");

    // A Cookie header for the following requests; empty sends none.
    void setCookie(const QByteArray &cookie) { m_cookie = cookie; }
    // Asked during a transfer; true ends it (the program is stopping the sender).
    void setCancelled(std::function<bool()> cancelled) { m_cancelled = std::move(cancelled); }
    GatewayReply get(const QByteArray &url) const;

    // Test seam: wait this long for the connection and for the reply to move
    // (zero: the usual 30 and 60 seconds again).
    static void setTimeoutsForTests(std::chrono::seconds connect, std::chrono::seconds reply);

private:
    QByteArray m_cookie;
    std::function<bool()> m_cancelled;
};
