/*
 * Runs the Python SMTP script with flags built from Options and reads its port from a READY line
 * on standard output. When STARTTLS is asked for, openssl first makes a test authority and a
 * localhost certificate signed by it in the temporary folder. Received messages land as numbered
 * .eml and .json pairs under received, and the accessors read them back. stop, which the
 * destructor also calls, ends the process.
 */
#include "support/SmtpTestServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {

// The Debian package's interpreter first: python3-aiosmtpd belongs to it.
QString python3()
{
    // Searches /usr/bin alone first. An empty result falls back to searching the whole PATH.
    const QString system =
        QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

} // namespace

SmtpTestServer::SmtpTestServer(const Options &options)
    : m_options(options)
{}

SmtpTestServer::~SmtpTestServer()
{
    stop();
}

QString SmtpTestServer::authorityFile() const
{
    return m_dir.filePath(QStringLiteral("authority.pem"));
}

bool SmtpTestServer::runOpenssl(const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QStringLiteral("openssl"), arguments);
    // A time-out, a crash or a nonzero exit each count as failure, and openssl's error output goes
    // into m_error for errorText.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2")
                      .arg(arguments.join(QLatin1Char(' ')),
                           QString::fromLocal8Bit(openssl.readAllStandardError()));
        return false;
    }
    return true;
}

// An authority and a certificate for localhost and 127.0.0.1 signed by it.
bool SmtpTestServer::makeCertificate()
{
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                         "extendedKeyUsage=serverAuth\n") < 0) {
        m_error = QStringLiteral("cannot write server.ext");
        return false;
    }
    extensions.close();
    const QString days = QStringLiteral("2");
    // The three steps run in order and stop at the first failure: a self-signed authority, then a
    // key and request for localhost, then that request signed by the authority with the names from
    // server.ext. Both certificates last two days.
    return runOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                       "-nodes", "-keyout", "authority.key", "-out", "authority.pem", "-days", days,
                       "-subj", "/CN=Telmar Test Authority"}) &&
           runOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost"}) &&
           runOpenssl({"x509", "-req", "-in", "server.csr", "-CA", "authority.pem", "-CAkey",
                       "authority.key", "-CAcreateserial", "-out", "server.pem", "-days", days,
                       "-extfile", "server.ext"});
}

bool SmtpTestServer::start()
{
    // Every file the server and openssl use lives in this folder, so nothing can start without it.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    QStringList arguments{QStringLiteral(TELMAR_SMTP_TEST_SERVER), QStringLiteral("--login"),
                          m_options.login, QStringLiteral("--password"), m_options.password};
    // Without store, no received folder exists and receivedCount gives 0.
    if (m_options.store) {
        QDir(m_dir.path()).mkdir(QStringLiteral("received"));
        arguments << QStringLiteral("--store") << m_dir.filePath(QStringLiteral("received"));
    }
    if (!m_options.offerAuth)
        arguments << QStringLiteral("--no-auth");
    else if (!m_options.offerAuthLogin)
        arguments << QStringLiteral("--no-auth-login");
    if (m_options.startTls) {
        if (!makeCertificate())
            return false;
        arguments << QStringLiteral("--cert") << m_dir.filePath(QStringLiteral("server.pem"))
                  << QStringLiteral("--key") << m_dir.filePath(QStringLiteral("server.key"));
    }
    for (const QString &address : std::as_const(m_options.refusedRecipients))
        arguments << QStringLiteral("--refuse-rcpt") << address;
    if (!m_options.refuseAt.isEmpty())
        arguments << QStringLiteral("--refuse") << m_options.refuseAt;
    if (m_options.heloOnly)
        arguments << QStringLiteral("--helo-only");
    if (!m_options.hangUpAt.isEmpty())
        arguments << QStringLiteral("--hang-up") << m_options.hangUpAt;
    for (const QString &address : std::as_const(m_options.deferredRecipients))
        arguments << QStringLiteral("--defer-rcpt") << address;
    for (const QString &address : std::as_const(m_options.slowRecipients))
        arguments << QStringLiteral("--slow-rcpt") << address;

    const QString interpreter = python3();
    if (interpreter.isEmpty()) {
        m_error = QStringLiteral("python3 not found");
        return false;
    }
    // Into a file: a pipe nobody reads would stop the server once full.
    const QString log = m_dir.filePath(QStringLiteral("server.log"));
    m_process.setStandardErrorFile(log);
    m_process.start(interpreter, arguments);
    QByteArray output;
    // One 20-second deadline covers the whole wait for the first line. The wait ends early if the
    // process exits.
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && !output.contains('\n') &&
           m_process.state() != QProcess::NotRunning) {
        // qMax keeps the wait at 1 ms or more, so the argument is never zero or negative.
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
        output += m_process.readAllStandardOutput();
    }
    // The script announces itself with a line such as "READY 2525". mid(6) skips "READY " and
    // leaves 2525 as the port.
    if (!output.startsWith("READY ")) {
        m_error = QStringLiteral("the SMTP test server did not start: ") +
                  QString::fromLocal8Bit(m_process.readAllStandardError());
        // Stopping here leaves no stray server behind when the line is missing or wrong.
        stop();
        return false;
    }
    m_port = output.mid(6).trimmed().toInt();
    return m_port > 0;
}

void SmtpTestServer::stop()
{
    // Returning early lets the destructor call stop again after an explicit stop.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // SIGTERM first; kill follows only when the process outlives five seconds.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

int SmtpTestServer::receivedCount() const
{
    // Counts .eml files alone, so the .json record next to each message is not counted twice.
    return int(QDir(m_dir.filePath(QStringLiteral("received")))
                   .entryList({QStringLiteral("*.eml")}, QDir::Files)
                   .size());
}

QByteArray SmtpTestServer::receivedBytes(int number) const
{
    // Numbers start at 1. A missing file gives empty bytes.
    QFile file(m_dir.filePath(QStringLiteral("received/%1.eml").arg(number)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonObject SmtpTestServer::receivedRecord(int number) const
{
    QFile file(m_dir.filePath(QStringLiteral("received/%1.json").arg(number)));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    // Unparseable or non-object JSON yields an empty object.
    return QJsonDocument::fromJson(file.readAll()).object();
}
