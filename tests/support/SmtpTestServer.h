#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The local SMTP server of tests/comm/smtp_test_server.py (python3-aiosmtpd) on a
// free loopback port, for the life of this object. Each message received is kept
// as its bytes and as the record the script writes (envelope, login, TLS, and the
// message as Python's e-mail parser decodes it).
class SmtpTestServer
{
public:
    struct Options
    {
        QString login = QStringLiteral("telmar");
        QString password = QStringLiteral("secret");
        bool offerAuth = true;
        bool offerAuthLogin = true; // false: AUTH PLAIN only
        bool startTls = false;      // a certificate of a test authority (see authorityFile)
        QStringList refusedRecipients;
        // Refuses at this stage: "greeting", "ehlo", "starttls", "auth", "mail",
        // "rcpt", "data" (the command) or "message" (after it); empty: nowhere.
        QString refuseAt;
        bool heloOnly = false;          // EHLO refused as an old server does, HELO taken
        QString hangUpAt;               // "rcpt": the connection closed there without a reply
        QStringList deferredRecipients; // refused for now: a 4xx reply
        QStringList slowRecipients;     // RCPT answered after half a second
        bool store = true;
    };

    explicit SmtpTestServer(const Options &options);
    SmtpTestServer()
        : SmtpTestServer(Options())
    {}
    ~SmtpTestServer();

    // Starts the server and waits until it accepts connections; false with
    // errorText() when it could not.
    bool start();
    void stop();

    int port() const { return m_port; }
    QString errorText() const { return m_error; }
    // The PEM file of the authority that signed the STARTTLS certificate.
    QString authorityFile() const;

    int receivedCount() const;
    QByteArray receivedBytes(int number) const; // counting from 1
    QJsonObject receivedRecord(int number) const;

private:
    bool makeCertificate();
    bool runOpenssl(const QStringList &arguments);

    Options m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
