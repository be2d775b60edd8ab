#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <chrono>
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
// trusted authorities; AUTH LOGIN when a login is set. A server that offers
// STARTTLS and then refuses it gets nothing more, the login least of all. Error
// texts are Chinese and name what the server refused (the connection, the
// login, the sender, the recipient, the message), followed by the server's own
// reply. The password is never written anywhere.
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

    // Connects (STARTTLS when offered), authenticates when a login is set, and
    // disconnects; see testSmtpLogin.
    Result testLogin();

    // Ends the send or test under way at once by closing its connection, or the
    // next one when none runs (any thread); that one fails with "发送已取消".
    void abort();

    // Test seams: trust only the authorities in this PEM file instead of the
    // system's (empty: the system's again); wait this long for the connection
    // and for each reply (zero: the usual 30 and 60 seconds again).
    static void setTrustedAuthoritiesForTests(const QString &pemFile);
    static void setTimeoutsForTests(std::chrono::seconds connect, std::chrono::seconds reply);

    struct Session; // one connection's state, seen by libcurl's callbacks

private:
    Result run(Session &session);
    void shutdownSockets();

    SmtpAccount m_account;
    ProgressHandler m_progress;
    std::atomic<bool> m_abort{false};
    QMutex m_socketsMutex;
    QList<int> m_sockets; // open sockets of the connection under way, for abort
};

// The options dialog's connection test: connects (STARTTLS when offered),
// authenticates when a login is set, and disconnects. With a login set it
// succeeds only when the server really accepted it (a server that offers no
// AUTH fails the test).
Result testSmtpLogin(const SmtpAccount &account);
