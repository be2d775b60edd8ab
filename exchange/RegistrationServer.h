#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QString>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The port of the registration, both ends; tests move it to a free one.
quint16 RegistrationPort();
void setRegistrationPort(quint16 port); // 0: the standard port 1024

// The reply to an accepted registration.
QString RegistrationReply();

// A registration message as the server takes it: the caption before the first
// TAB, the trimmed path after it. Refused (false): no TAB, more than
// MaxRegistrationBytes, control characters in the caption or the path, bytes
// that are no valid GBK (or UTF-8 after a byte order mark) or a text GBK cannot
// carry.
inline constexpr int MaxRegistrationBytes = 1024;
bool ParseRegistration(const QByteArray &message, QString *caption, QString *path);
// The host named by a share path "\\host\share"; empty when there is none.
QString HostOfSharePath(const QString &path);

// The server side of the registration: listens while it is open, joins the
// pieces of a message until the sender pauses, closes a connection that stays
// silent or lasts too long, and accepts a message only from
// a peer whose address is one of those the host in its path resolves to. All
// events on the thread of the object (the user-interface thread).
class RegistrationServer : public QObject
{
    Q_OBJECT
public:
    explicit RegistrationServer(QObject *parent = nullptr);
    ~RegistrationServer() override;

    bool listen(); // on RegistrationPort(), every address
    void close();
    bool isListening() const;
    QString errorString() const;

    // How long the sender must pause before the pieces count as one message.
    static inline int pauseMilliseconds = 300;
    // A connection that has sent nothing for so long is closed, unless its
    // message waits for the lookup of its host.
    static inline int idleMilliseconds = 10000;
    // A connection is closed this long after its acceptance, whatever it sends:
    // peers that trickle bytes must not hold the slots for ever.
    static inline int overallMilliseconds = 30000;
    // Connections held at once; one more is closed at once, without a reply.
    static constexpr int MaxConnections = 32;

signals:
    // The three texts of the status panel and the sockets layer's error texts.
    void statusText(const QString &text);
    // Emitted before the reply goes out.
    void registered(const QString &caption, const QString &path);

private:
    struct Peer;
    void accept();
    void handleMessage(QTcpSocket *socket, Peer *peer, const QByteArray &message);

    QTcpServer *m_server;
    int m_connections = 0;
};
