#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The three web short-message gateways played by sms_gateway_server.py on a
// free loopback port, for as long as the object lives.
class GatewayServer
{
public:
    struct Request
    {
        QByteArray target; // the raw request target, byte for byte
        QString host;
        QString cookie; // empty when the request carried none
        QString agent;

        QByteArray path() const { return target.left(target.indexOf('?')); }
        // A query value as the gateway reads it: percent-decoded, then GBK.
        QString value(const QByteArray &key) const;
    };

    GatewayServer() = default;
    ~GatewayServer();

    bool start(); // false, with the reason in error(), when the server did not come up
    QString error() const { return m_error; }
    QString host() const; // "127.0.0.1:<port>"
    int port() const { return m_port; }

    QList<Request> requests() const;
    void clearRequests();

private:
    QString logPath() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_error;
};
