/*
 * Sends one short message per job through SmsGateway. takeNextJob pulls a job from the window and
 * trims its texts, and sendJob rejects jobs that cannot go out before the gateway is called. The
 * gateway's pauses and its cancel check both follow this thread's interruption flag, so a stop
 * cuts a segment pause short.
 */
#include "comm/RasSendShortMessageThread.h"

#include <QDeadlineTimer>

TRasSendShortMessageThread::TRasSendShortMessageThread(QObject *window,
                                                       const SmsGatewayHosts &hosts,
                                                       QObject *parent)
    : SenderWorker(window, {}, parent)
    , m_gateway(hosts, [this](int seconds) { waitSeconds(seconds); })
{
    // The gateway sees a stop through this callback and fails the message as cancelled when it
    // checks before a segment.
    m_gateway.setCancelled([this] { return isInterruptionRequested(); });
}

TRasSendShortMessageThread::~TRasSendShortMessageThread()
{
    stop();
}

bool TRasSendShortMessageThread::canRun() const
{
    return OnNextJob && OnResult;
}

bool TRasSendShortMessageThread::takeNextJob()
{
    TShortMessageJob job;
    if (!OnNextJob(job))
        return false;
    // Trimming turns an all-blank mobile into an empty one, so sendJob fails it with NoMobile
    // rather than sending to blanks.
    for (QString *text : {&job.mobile, &job.signature, &job.content, &job.password, &job.login})
        *text = TrimBlanks(*text);
    m_job = job;
    return true;
}

SendOutcome TRasSendShortMessageThread::sendJob()
{
    // A job that cannot go out fails with its reason; the batch goes on.
    if (!m_job.unusableAccount.isEmpty())
        return {false, m_job.unusableAccount};
    if (m_job.service == ss263)
        return {false, SmsGatewayTexts::NoService};
    if (m_job.mobile.isEmpty())
        return {false, ShortMessageSenderTexts::NoMobile};
    return SendShortMessage();
}

SendOutcome TRasSendShortMessageThread::SendShortMessage()
{
    const ShortMessageOutcome outcome = m_gateway.SendShortMessage(
        {m_job.mobile, m_job.content, m_job.signature, m_job.login, m_job.password, m_job.service});
    return {outcome.sent, outcome.result};
}

void TRasSendShortMessageThread::waitSeconds(int seconds)
{
    // The wait sleeps in slices of at most 50 ms: 2 seconds is about 40 slices, so an interruption
    // ends the wait within one slice. The floor of 1 ms keeps each sleep from being zero.
    const QDeadlineTimer deadline(seconds * 1000);
    while (!deadline.hasExpired() && !isInterruptionRequested())
        msleep(qMin<qint64>(50, qMax<qint64>(1, deadline.remainingTime())));
}
