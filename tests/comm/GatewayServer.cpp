/*
 * Controls a Python loopback gateway script for tests. start launches the script with a log path
 * inside the object's temporary folder and reads the port it prints as its first line. requests
 * re-reads that log, one JSON object per line, into Request values. Request::value pulls one query
 * parameter from the raw target and decodes it, percent first, then GBK.
 */
#include "GatewayServer.h"

#include "platform/GbkText.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Debian's interpreter first: a python3 shim earlier on PATH can take seconds to start.
QString python()
{
    const QString debian = QStringLiteral("/usr/bin/python3");
    return QFile::exists(debian) ? debian : QStringLiteral("python3");
}
} // namespace

QString GatewayServer::Request::value(const QByteArray &key) const
{
    // Without a '?', indexOf gives -1 and mid(0) takes the whole target as the query; "/send?a=1"
    // gives "a=1".
    const QByteArray query = target.mid(target.indexOf('?') + 1);
    for (const QByteArray &pair : query.split('&')) {
        // The first pair with the key wins; pairs without '=' are skipped.
        const qsizetype equals = pair.indexOf('=');
        if (equals >= 0 && pair.left(equals) == key)
            return GbkText::decode(QByteArray::fromPercentEncoding(pair.mid(equals + 1)));
    }
    return {};
}

GatewayServer::~GatewayServer()
{
    // The script is killed rather than asked to stop, with at most 5 s allowed for it to exit.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool GatewayServer::start()
{
    const QString script = QStringLiteral(TELMAR_COMM_TEST_DIR "/sms_gateway_server.py");
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(python(), {script, QStringLiteral("--log"), logPath()});
    if (!m_process.waitForStarted(30000)) {
        m_error = QStringLiteral("python3 did not start: ") + m_process.errorString();
        return false;
    }
    // Waits until a full line is buffered or 30 s pass without data; "40123\n" gives port 40123,
    // while no line gives 0 and start fails.
    while (!m_process.canReadLine() && m_process.waitForReadyRead(30000)) {
    }
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        m_error = QStringLiteral("the gateway server reported no port");
    return m_port > 0;
}

QString GatewayServer::host() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

QList<GatewayServer::Request> GatewayServer::requests() const
{
    QList<Request> requests;
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly))
        return requests;
    for (const QByteArray &line : log.readAll().split('\n')) {
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        // Blank lines, such as the one after the final newline, and lines that are not JSON
        // objects parse to an empty object and are skipped.
        if (entry.isEmpty())
            continue;
        requests.append({entry.value(QLatin1String("target")).toString().toLatin1(),
                         entry.value(QLatin1String("host")).toString(),
                         entry.value(QLatin1String("cookie")).toString(),
                         entry.value(QLatin1String("agent")).toString()});
    }
    return requests;
}

void GatewayServer::clearRequests()
{
    // While the log file is absent, requests() returns an empty list.
    QFile::remove(logPath());
}

QString GatewayServer::logPath() const
{
    return m_dir.filePath(QStringLiteral("requests.log"));
}
