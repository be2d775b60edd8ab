#pragma once

#include "comm/GatewayHttp.h"
#include "comm/SmsService.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

// Sending one short message through a public web short-message gateway: the text
// is cut into numbered segments, each delivered by plain GET requests.

inline constexpr int ShortMessageSegmentLength = 58;

// Each CR LF, CR and LF becomes one blank; then the text is cut into pieces of at
// most 58 characters. Several pieces are numbered "1.", "2.", ...; one stays as it is.
QStringList SplitShortMessage(const QString &text);

// Every blank of the URL becomes "%20"; nothing else changes.
QByteArray EscapeSpaces(const QByteArray &url);

// A value for a gateway URL: the characters that delimit a query ("%", "&", "=",
// "+", "#", "?") and control characters percent-encoded, everything else as its
// raw GBK bytes (blanks stay blanks until EscapeSpaces).
QByteArray EncodeGatewayValue(const QString &value);

// Trims what Windows' Trim trims: characters up to the blank at both ends.
QString TrimBlanks(const QString &text);

// The hosts of the gateways, each a host name (with an optional port) or an
// address beginning with "https://" or "http://".
struct SmsGatewayHosts
{
    QString sina;
    QString sohu;
    QString neteaseLogin;
    QString neteaseSms;

    static SmsGatewayHosts fromInstallSettings();
};

struct ShortMessage
{
    QString mobile;
    QString content;
    QString signature;
    QString login;
    QString password;
    TSmsService service = ssSina;
};

struct ShortMessageOutcome
{
    bool sent = false;
    QString result;
};

namespace SmsGatewayTexts {
inline const QString Sent = QStringLiteral("短消息发送成功");
inline const QString LoginRefused = QStringLiteral("手机号／登录密码错误");
inline const QString NoRedirect = QStringLiteral("网易短消息网关的登录应答中没有转向地址");
inline const QString EmptyContent = QStringLiteral("短消息内容为空");
inline const QString NoService = QStringLiteral("不能通过 263 短消息服务发送短消息");
inline const QString Cancelled = QStringLiteral("发送已被中止");
} // namespace SmsGatewayTexts

class SmsGateway
{
public:
    // Called with (n - 1) before the n-th segment; the sender waits that many
    // seconds (tests record the calls instead).
    using Wait = std::function<void(int seconds)>;

    SmsGateway(SmsGatewayHosts hosts, Wait wait);

    // Asked between requests and during transfers: true ends the message at once
    // (the program is stopping the sender).
    void setCancelled(std::function<bool()> cancelled);

    // All segments of the message by the service's requests. 新浪 and 搜狐 send
    // every segment, and one failed segment fails the message; with 163 the
    // first failed segment ends it.
    ShortMessageOutcome SendShortMessage(const ShortMessage &message);

private:
    ShortMessageOutcome sendSina(const ShortMessage &message, const QString &segment);
    ShortMessageOutcome sendSohu(const ShortMessage &message, const QString &segment);
    ShortMessageOutcome send163(const ShortMessage &message, const QString &segment);

    SmsGatewayHosts m_hosts;
    bool isCancelled() const { return m_cancelled && m_cancelled(); }

    Wait m_wait;
    std::function<bool()> m_cancelled;
    // One client for the batch: the 163 session's cookie carries on to the
    // requests that follow it.
    GatewayHttp m_http;
};
