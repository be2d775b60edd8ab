/*
 * Works on the worker side of the e-mail batch. Each job is fetched through OnNextJob, normalised
 * by PrepareEmailJob, checked, and sent over an SmtpClient of its own. SendOneMail publishes that
 * client's pointer under m_clientMutex only while send runs. interruptJob aborts through the same
 * pointer from another thread, so a stop can cut a transfer that is under way.
 */
#include "comm/RasSendEmailThread.h"

#include "comm/MailMessage.h"
#include "comm/SmtpClient.h"

namespace {

QString withoutLineBreaks(QString text)
{
    // Line breaks are removed anywhere in the text, not only at the ends: "a\r\nb" becomes "ab".
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

} // namespace

void PrepareEmailJob(TEmailJob &job)
{
    // Attachments, port and senderName are left untrimmed; the sender name only loses its line
    // breaks below.
    for (QString *text : {&job.serverName, &job.senderAddress, &job.login, &job.password,
                          &job.address, &job.subject, &job.body})
        *text = text->trimmed();
    job.subject = withoutLineBreaks(job.subject);
    job.senderName = withoutLineBreaks(job.senderName);
}

TRasSendEmailThread::TRasSendEmailThread(QObject *window, QObject *parent)
    : SenderWorker(
          window, {QStringLiteral("正在发送电子邮件 ......"), QStringLiteral("发送电子邮件完成！")},
          parent)
{}

TRasSendEmailThread::~TRasSendEmailThread()
{
    stop();
}

bool TRasSendEmailThread::canRun() const
{
    // The worker runs only when both callbacks are set.
    return OnNextJob && OnResult;
}

bool TRasSendEmailThread::takeNextJob()
{
    TEmailJob job;
    if (!OnNextJob(job))
        return false;
    PrepareEmailJob(job);
    m_job = job;
    return true;
}

SendOutcome TRasSendEmailThread::sendJob()
{
    // A job that cannot go out fails with its reason; the batch goes on.
    if (m_job.serverName.isEmpty())
        return {false, EmailSenderTexts::NoServer};
    // The checks run in order, so a job with no server reports NoServer even when its address is
    // also empty.
    if (m_job.address.isEmpty())
        return {false, EmailSenderTexts::NoAddress};
    // A malformed address is refused before any connection is made.
    if (const Result checked = checkMailAddresses(m_job.senderAddress, m_job.address); !checked)
        return {false, checked.error()};
    return SendOneMail();
}

SendOutcome TRasSendEmailThread::SendOneMail()
{
    MailMessage message;
    message.senderName = m_job.senderName;
    message.senderAddress = m_job.senderAddress;
    message.recipient = m_job.address;
    message.subject = m_job.subject;
    message.body = m_job.body;
    message.attachments = m_job.attachments;

    SmtpClient client(SmtpAccount{m_job.serverName, m_job.port, m_job.login, m_job.password});
    // Every SMTP step is forwarded as progress. When the transfer ends, 40 is reported again with
    // the disconnect text, the same position used for the connect step.
    client.setProgressHandler([this](const SmtpProgress &step) {
        progress(step.position(), step.text());
        if (step.event == SmtpEvent::TransferEnds)
            progress(40, QStringLiteral("正在断开与服务器的连接 ......"));
    });
    {
        QMutexLocker lock(&m_clientMutex);
        // The stop check runs under the lock that publishes m_client. So either interruptJob sees
        // the client, or this check sees the request; a stop is never lost in between.
        if (isInterruptionRequested())
            return {false, QString()};
        m_client = &client;
    }
    progress(40, QStringLiteral("正在连接服务器 ......"));
    const Result sent = client.send(message);
    {
        QMutexLocker lock(&m_clientMutex);
        // The pointer is cleared before client goes out of scope, so interruptJob never aborts a
        // destroyed client.
        m_client = nullptr;
    }
    if (!sent)
        return {false, sent.error()};
    return {true, EmailSenderTexts::Sent};
}

void TRasSendEmailThread::interruptJob()
{
    // Holding the lock keeps SendOneMail from clearing m_client and destroying the client while
    // abort runs on it.
    QMutexLocker lock(&m_clientMutex);
    if (m_client)
        m_client->abort();
}
