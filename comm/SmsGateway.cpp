/*
 * Sends a short message through one of several web gateways, chosen by the account's service. The
 * content is flattened to one line and split into numbered segments. Each segment goes out as HTTP
 * GET requests whose query values are GBK-encoded, with delimiters percent-escaped. ssSina and the
 * default branch use one request per segment. ss163 logs in, follows a redirection page, reads the
 * send page for its cookie, sends and logs out. TrimBlanks here is also used by the account reader
 * and the worker.
 */
#include "comm/SmsGateway.h"

#include "comm/GatewayHttp.h"

#include "platform/GbkText.h"
#include "platform/InstallSettings.h"

namespace {

// "http://" and the host, or the setting as it is when it names its scheme.
QByteArray gatewayBase(const QString &host)
{
    QString base = host.trimmed();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (!base.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) &&
        !base.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        base.prepend(QLatin1String("http://"));
    return base.toUtf8();
}

// Scheme and authority of an absolute URL ("http://host:port").
QByteArray originOf(const QByteArray &url)
{
    const qsizetype schemeEnd = url.indexOf("://");
    const qsizetype hostStart = schemeEnd < 0 ? 0 : schemeEnd + 3;
    qsizetype hostEnd = hostStart;
    while (hostEnd < url.size() && url[hostEnd] != '/' && url[hostEnd] != '?' &&
           url[hostEnd] != '#')
        ++hostEnd;
    const QByteArray origin = url.left(hostEnd);
    return schemeEnd < 0 ? "http://" + origin : origin;
}

// The address of a gateway's redirection page: after the first "URL=" up to the next '"'.
QByteArray redirectionTarget(const QByteArray &page)
{
    const qsizetype start = page.indexOf("URL=");
    if (start < 0)
        return {};
    const qsizetype valueStart = start + 4;
    // With no closing quote the target runs to the end of the page; a page holding URL=/next"
    // gives "/next".
    qsizetype end = page.indexOf('"', valueStart);
    if (end < 0)
        end = page.size();
    return page.mid(valueStart, end - valueStart).trimmed();
}

QString responseText(const GatewayReply &reply)
{
    return GbkText::decodeMessage(reply.body);
}

ShortMessageOutcome failed(const QString &text)
{
    return {false, text};
}

ShortMessageOutcome sent()
{
    return {true, SmsGatewayTexts::Sent};
}

} // namespace

QStringList SplitShortMessage(const QString &text)
{
    QString flat = text;
    // CRLF is replaced first so it becomes a single space, not two.
    flat.replace(QLatin1String("\r\n"), QLatin1String(" "));
    flat.replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));

    // Characters, not UTF-16 units: a surrogate pair is one character and stays whole.
    QStringList pieces;
    qsizetype start = 0;
    // An empty text gives an empty list, which SendShortMessage reports as EmptyContent.
    while (start < flat.size()) {
        qsizetype end = start;
        // Each segment holds up to ShortMessageSegmentLength characters; a high surrogate at the
        // very end, with no partner, counts as one.
        for (int count = 0; count < ShortMessageSegmentLength && end < flat.size(); ++count)
            end += (flat[end].isHighSurrogate() && end + 1 < flat.size()) ? 2 : 1;
        pieces.append(flat.mid(start, end - start));
        start = end;
    }
    // Only a split message is numbered: three segments become "1.", "2." and "3." followed by
    // their text, and a single segment stays as it is. The prefix is added after splitting, so it
    // is not counted against the segment length.
    if (pieces.size() > 1) {
        for (qsizetype i = 0; i < pieces.size(); ++i)
            pieces[i].prepend(QString::number(i + 1) + QLatin1Char('.'));
    }
    return pieces;
}

QByteArray EscapeSpaces(const QByteArray &url)
{
    QByteArray escaped = url;
    return escaped.replace(" ", "%20");
}

QByteArray EncodeGatewayValue(const QString &value)
{
    static const QByteArray delimiters = QByteArrayLiteral("%&=+#?");
    // GBK trail bytes lie at 0x40 and above, so no byte of a Chinese character is
    // mistaken for a delimiter.
    const QByteArray raw = GbkText::encode(value);
    QByteArray encoded;
    encoded.reserve(raw.size());
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes become %XX in upper-case hex: '&' gives %26 and a tab gives %09. A space (0x20)
        // passes unchanged here and becomes %20 later in EscapeSpaces.
        if (delimiters.contains(c) || byte < 0x20 || byte == 0x7F) {
            encoded.append('%');
            encoded.append(QByteArray::number(byte, 16).rightJustified(2, '0').toUpper());
        } else {
            encoded.append(c);
        }
    }
    return encoded;
}

QString TrimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    // Every code unit up to 0x20 counts as blank, control characters included: a leading 0x01 is
    // removed, while an ideographic space stays.
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

SmsGatewayHosts SmsGatewayHosts::fromInstallSettings()
{
    return {InstallSettings::sinaSmsHost(), InstallSettings::sohuSmsHost(),
            InstallSettings::neteaseLoginHost(), InstallSettings::neteaseSmsHost()};
}

SmsGateway::SmsGateway(SmsGatewayHosts hosts, Wait wait)
    : m_hosts(std::move(hosts))
    , m_wait(std::move(wait))
{}

void SmsGateway::setCancelled(std::function<bool()> cancelled)
{
    m_cancelled = cancelled;
    m_http.setCancelled(std::move(cancelled));
}

ShortMessageOutcome SmsGateway::SendShortMessage(const ShortMessage &message)
{
    if (message.service == ss263)
        return failed(SmsGatewayTexts::NoService);
    const QStringList segments = SplitShortMessage(message.content);
    if (segments.isEmpty()) // nothing would go out: never report that as sent
        return failed(SmsGatewayTexts::EmptyContent);
    // The outcome starts as sent and keeps the first failing segment. Later segments are still
    // sent after a failure, except under ss163, which returns on its first failure.
    ShortMessageOutcome outcome = sent();
    for (qsizetype n = 0; n < segments.size(); ++n) {
        // Before segment n the wait is n seconds: 0 before the first and 1 before the second, so
        // three segments wait 0+1+2 = 3 seconds in all.
        if (m_wait)
            m_wait(int(n));
        // A stop during the wait fails the whole message, even when earlier segments already went
        // out.
        if (isCancelled())
            return failed(SmsGatewayTexts::Cancelled);
        ShortMessageOutcome segment;
        switch (message.service) {
        case ssSina:
            segment = sendSina(message, segments[n]);
            break;
        case ss163:
            segment = send163(message, segments[n]);
            if (!segment.sent)
                return segment;
            break;
        // Every service other than ssSina and ss163 goes to sendSohu; ss263 is turned away above
        // and never gets here.
        default:
            segment = sendSohu(message, segments[n]);
            break;
        }
        if (outcome.sent && !segment.sent)
            outcome = segment;
    }
    return outcome;
}

ShortMessageOutcome SmsGateway::sendSina(const ShortMessage &message, const QString &segment)
{
    const QByteArray url = gatewayBase(m_hosts.sina) +
                           "/cgi-bin/sms/sendto.cgi?mobile=" + EncodeGatewayValue(message.mobile) +
                           "&msg=" + EncodeGatewayValue(segment) +
                           "&sname=" + EncodeGatewayValue(message.signature) +
                           "&user=" + EncodeGatewayValue(message.login) +
                           "&passwd=" + EncodeGatewayValue(message.password);
    const GatewayReply reply = m_http.get(EscapeSpaces(url));
    if (!reply.ok)
        return failed(reply.error);
    // Any reply that arrives counts as sent unless its decoded body holds the one text this
    // gateway uses for a refused login.
    if (responseText(reply).contains(QStringLiteral("手机号／登录密码错误")))
        return failed(SmsGatewayTexts::LoginRefused);
    return sent();
}

ShortMessageOutcome SmsGateway::sendSohu(const ShortMessage &message, const QString &segment)
{
    const QByteArray url = gatewayBase(m_hosts.sohu) +
                           "/message/freesend.php?tonumber=" + EncodeGatewayValue(message.mobile) +
                           "&message=" + EncodeGatewayValue(segment) +
                           "&username=" + EncodeGatewayValue(message.signature) +
                           "&usernumber=" + EncodeGatewayValue(message.login) +
                           "&password=" + EncodeGatewayValue(message.password);
    const GatewayReply reply = m_http.get(EscapeSpaces(url));
    if (!reply.ok)
        return failed(reply.error);
    // As in sendSina, only the one known text in the reply makes the segment fail, here reported
    // as LoginRefused.
    if (responseText(reply).contains(QStringLiteral("对不起，您输入的手机号错误，请重新输入！")))
        return failed(SmsGatewayTexts::LoginRefused);
    return sent();
}

ShortMessageOutcome SmsGateway::send163(const ShortMessage &message, const QString &segment)
{
    const QByteArray loginBase = gatewayBase(m_hosts.neteaseLogin);
    const QByteArray smsBase = gatewayBase(m_hosts.neteaseSms);

    // The value of url carries its own query unescaped: the gateway reads url1,
    // url, username and password.
    const QByteArray login = loginBase + "/in.jsp?url1=" + smsBase +
                             "/public/usererror_tmp.html&url=" + smsBase +
                             "/service/redirect.php?oldpaths=%2Fservice%2Fsendmsg_pop.php" +
                             "&username=" + EncodeGatewayValue(message.login) +
                             "&password=" + EncodeGatewayValue(message.password);
    // send163 runs once per segment, so the full login is repeated for every segment.
    const GatewayReply loginReply = m_http.get(EscapeSpaces(login));
    if (!loginReply.ok)
        return failed(loginReply.error);

    // The login answers with a redirection page, and without its URL= target nothing further can
    // be requested.
    const QByteArray target = redirectionTarget(loginReply.body);
    if (target.isEmpty())
        return failed(SmsGatewayTexts::NoRedirect);
    const QByteArray redirected = EscapeSpaces(target);
    const GatewayReply redirectReply = m_http.get(redirected);
    if (!redirectReply.ok)
        return failed(redirectReply.error);

    const GatewayReply pageReply = m_http.get(originOf(redirected) + "/service/sendmsg_pop.php");
    if (!pageReply.ok)
        return failed(pageReply.error);

    // The replies are searched together, so either of the two texts that mean LoginRefused is
    // caught on any of the three pages.
    const QString answers =
        responseText(loginReply) + responseText(redirectReply) + responseText(pageReply);
    if (answers.contains(QStringLiteral("对不起，您的密码不正确! ")) ||
        answers.contains(QStringLiteral("用户名不正确!")))
        return failed(SmsGatewayTexts::LoginRefused);

    // The cookie must come from the send page read above and be set before the send request that
    // needs it.
    m_http.setCookie(pageReply.cookie);
    QByteArray send =
        smsBase + "/service/sendmsg_pop.php?send=1&phone=" + EncodeGatewayValue(message.mobile) +
        "&message=" + EncodeGatewayValue(segment);
    // The signature joins the message value after a '-': message "hi" with signature "S" sends
    // "hi-S". An empty signature adds nothing.
    if (!message.signature.isEmpty())
        send += "-" + EncodeGatewayValue(message.signature);
    const GatewayReply sendReply = m_http.get(EscapeSpaces(send));
    if (!sendReply.ok)
        return failed(sendReply.error);

    // The message has gone: a failed log-out does not make it unsent.
    m_http.get(EscapeSpaces(loginBase + "/Logout.jsp"));
    return sent();
}
