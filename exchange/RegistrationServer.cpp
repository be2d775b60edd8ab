#include "exchange/RegistrationServer.h"

#include "platform/GbkText.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr quint16 StandardPort = 1024;
quint16 port = 0;

bool hasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The list file and the share path keep the text in GBK: it must carry the text,
// and the bytes must be the text's own, not invalid ones the decoder replaced
// or skipped.
bool isCarriedByGbk(const QByteArray &message, const QString &text)
{
    const QByteArray gbk = GbkText::encode(text);
    if (GbkText::decodeMessage(gbk) != text)
        return false;
    return message == gbk || message == QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// The peer's host name by reverse lookup; empty when the lookup fails.
QString hostNameOf(const QHostInfo &info)
{
    if (info.error() != QHostInfo::NoError)
        return {};
    const QString name = info.hostName();
    return QHostAddress(name).isNull() ? name : QString();
}

// The peer's address as IPv4 when it is one, whatever the dual-stack socket reports.
QHostAddress plainAddress(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4) : address;
}

} // namespace

quint16 RegistrationPort()
{
    return port == 0 ? StandardPort : port;
}

void setRegistrationPort(quint16 value)
{
    port = value;
}

QString RegistrationReply()
{
    return QStringLiteral("成功注册，谢谢！");
}

bool ParseRegistration(const QByteArray &message, QString *caption, QString *path)
{
    if (message.size() > MaxRegistrationBytes)
        return false;
    const QString text = GbkText::decodeMessage(message);
    if (!isCarriedByGbk(message, text))
        return false;
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return false;
    *caption = text.left(tab);
    *path = text.mid(tab + 1).trimmed();
    // The list file takes one line per value: a line break would forge entries.
    return !hasControlCharacter(*caption) && !hasControlCharacter(*path);
}

QString HostOfSharePath(const QString &path)
{
    if (!path.startsWith(QLatin1String("\\\\")))
        return {};
    const qsizetype end = path.indexOf(QLatin1Char('\\'), 2);
    return end < 0 ? QString() : path.mid(2, end - 2);
}

// What the server keeps of one connection: the pieces received so far and the
// peer's name for the status texts.
struct RegistrationServer::Peer : QObject
{
    explicit Peer(QTcpSocket *socket)
        : QObject(socket)
        , pause(new QTimer(this))
        , idle(new QTimer(this))
        , overall(new QTimer(this))
    {
        pause->setSingleShot(true);
        idle->setSingleShot(true);
        idle->start(idleMilliseconds);
        overall->setSingleShot(true);
        overall->start(overallMilliseconds);
    }
    QByteArray pending;
    bool overlong = false;
    bool checking = false; // a message waits for its host's lookup
    QString hostName;
    QTimer *pause;
    QTimer *idle;    // runs out when the peer has sent nothing for a while
    QTimer *overall; // runs out a fixed time after the acceptance
};

RegistrationServer::RegistrationServer(QObject *parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &RegistrationServer::accept);
}

RegistrationServer::~RegistrationServer()
{
    close();
}

bool RegistrationServer::listen()
{
    if (m_server->isListening())
        return true;
    return m_server->listen(QHostAddress::Any, RegistrationPort());
}

void RegistrationServer::close()
{
    m_server->close();
}

bool RegistrationServer::isListening() const
{
    return m_server->isListening();
}

QString RegistrationServer::errorString() const
{
    return m_server->errorString();
}

void RegistrationServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        // A flood of connections must not use up the process's file handles.
        if (m_connections >= MaxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_connections;
        connect(socket, &QObject::destroyed, this, [this] { --m_connections; });
        auto *peer = new Peer(socket);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::disconnected, this, [this, peer] {
            emit statusText(QStringLiteral("客户端”") + peer->hostName +
                            QStringLiteral("“已经断开与注册服务器的连接！"));
        });
        connect(socket, &QTcpSocket::errorOccurred, this,
                [this, socket](QAbstractSocket::SocketError error) {
                    if (error != QAbstractSocket::RemoteHostClosedError)
                        emit statusText(socket->errorString());
                });
        connect(peer->idle, &QTimer::timeout, socket, [peer, socket] {
            // A peer waiting for its host's lookup gets its answer first.
            if (peer->checking)
                return;
            socket->abort();
            socket->deleteLater();
        });
        // Even a peer waiting for its lookup goes: a lookup that takes so long
        // would hold the slot for nothing.
        connect(peer->overall, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, peer, [peer, socket] {
            peer->idle->start(idleMilliseconds);
            const QByteArray piece = socket->readAll();
            if (peer->checking)
                return;
            if (!peer->overlong) {
                peer->pending += piece;
                if (peer->pending.size() > MaxRegistrationBytes) {
                    peer->pending.clear();
                    peer->overlong = true;
                }
            }
            peer->pause->start(pauseMilliseconds);
        });
        connect(peer->pause, &QTimer::timeout, this, [this, peer, socket] {
            const QByteArray message = peer->pending;
            const bool overlong = peer->overlong;
            peer->pending.clear();
            peer->overlong = false;
            if (!overlong)
                handleMessage(socket, peer, message);
        });
        QHostInfo::lookupHost(plainAddress(socket->peerAddress()).toString(), peer,
                              [this, peer](const QHostInfo &info) {
                                  peer->hostName = hostNameOf(info);
                                  emit statusText(QStringLiteral("连接到客户端”") + peer->hostName +
                                                  QStringLiteral("“！"));
                                  emit statusText(
                                      QStringLiteral("客户端”") + peer->hostName +
                                      QStringLiteral("“已经连接到注册服务器，正在等待客户端提交注"
                                                     "册请求，请稍候 ......"));
                              });
    }
}

void RegistrationServer::handleMessage(QTcpSocket *socket, Peer *peer, const QByteArray &message)
{
    QString caption;
    QString path;
    if (!ParseRegistration(message, &caption, &path))
        return;
    const QString host = HostOfSharePath(path);
    if (host.isEmpty()) {
        socket->abort();
        return;
    }
    peer->checking = true;
    const QHostAddress from = plainAddress(socket->peerAddress());
    QPointer<QTcpSocket> guarded(socket);
    QHostInfo::lookupHost(
        host, peer, [this, guarded, peer, from, caption, path](const QHostInfo &info) {
            peer->checking = false;
            peer->idle->start(idleMilliseconds);
            if (!guarded)
                return;
            const QList<QHostAddress> addresses = info.addresses();
            const bool named =
                std::any_of(addresses.begin(), addresses.end(), [&](const QHostAddress &a) {
                    return a.isEqual(from, QHostAddress::TolerantConversion);
                });
            if (!named) {
                // Not the host it names: no reply, nothing kept.
                guarded->abort();
                return;
            }
            emit registered(caption, path);
            guarded->write(GbkText::encode(RegistrationReply()));
        });
}
