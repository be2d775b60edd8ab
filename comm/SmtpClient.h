#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <functional>

struct MailMessage;

struct SmtpAccount
{
    QString host;
    int port = 25; // 465 means SMTP over TLS; 0 or less means 25
    QString login; // empty: no authentication
    QString password;
};

// What the client reports while it sends one message.
enum class SmtpEvent { Connected, TransferBegins, TransferProgress, TransferEnds, Disconnected };

struct SmtpProgress
{
    SmtpEvent event;
    qint64 bytes = 0; // the message's size (TransferBegins) or the bytes sent so far

    // The sender window's progress bar position (0 to 100) and status text.
    int position() const;
    QString text() const;
};

// Sends messages over SMTP through libcurl, one blocking connection per message:
// "smtps://" on port 465, else "smtp://" upgraded by STARTTLS whenever the
// server offers it; the server's certificate is checked against the system's
// trusted authorities; AUTH LOGIN when a login is set. Error texts are Chinese,
// followed by the server's own reply when there was one. The password is never
// written anywhere.
class SmtpClient
{
public:
    using ProgressHandler = std::function<void(const SmtpProgress &)>;

    explicit SmtpClient(const SmtpAccount &account);

    // Called on the sending thread, between the steps of a send.
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }

    // One message (wire form) from `sender` to `recipient`.
    Result send(const QString &sender, const QString &recipient, const QByteArray &message);
    // Writes the message and sends it.
    Result send(const MailMessage &message);

    // Ends the send under way, or the next one when none runs, as soon as
    // libcurl lets it (any thread); that send fails with "发送已取消".
    void abort() { m_abort = true; }

    // Test seam: trust only the authorities in this PEM file instead of the
    // system's (empty: the system's again).
    static void setTrustedAuthoritiesForTests(const QString &pemFile);

    struct Session; // one connection's state, seen by libcurl's callbacks

private:
    friend Result testSmtpLogin(const SmtpAccount &account);
    Result run(Session &session);

    SmtpAccount m_account;
    ProgressHandler m_progress;
    std::atomic<bool> m_abort{false};
};

// The options dialog's connection test: connects (STARTTLS when offered),
// authenticates when a login is set, and disconnects. With a login set it
// succeeds only when the server really accepted it (a server that offers no
// AUTH fails the test).
Result testSmtpLogin(const SmtpAccount &account);
