#pragma once

#include "comm/SenderWorker.h"
#include "comm/SmsGateway.h"

// What the window hands out for one short-message job: the account and the job's
// texts, the content already filled for the recipient.
struct TShortMessageJob
{
    QString mobile;
    QString login;
    QString password;
    QString content;
    QString signature;
    TSmsService service = ssSina;
    QString unusableAccount; // why the account cannot send; empty when it can
};

// Texts of the jobs that cannot be sent, of our own.
namespace ShortMessageSenderTexts {
inline const QString NoMobile = QStringLiteral("手机号码为空");
inline const QString Sent = QStringLiteral("成功发送手机短消息");
} // namespace ShortMessageSenderTexts

// The short-message sender's worker: each job goes out segment by segment through
// the account's web gateway, with a pause growing by one second per segment.
class TRasSendShortMessageThread : public SenderWorker
{
    Q_OBJECT
public:
    TRasSendShortMessageThread(QObject *window, const SmsGatewayHosts &hosts,
                               QObject *parent = nullptr);
    ~TRasSendShortMessageThread() override;

    // Runs on the window's thread: fills the next job; false when none is left.
    std::function<bool(TShortMessageJob &job)> OnNextJob;

    // Sends the job taken last.
    SendOutcome SendShortMessage();

protected:
    bool takeNextJob() override;
    SendOutcome sendJob() override;
    bool canRun() const override;

private:
    // The pause before a segment; it ends early when the worker is stopped.
    void waitSeconds(int seconds);

    TShortMessageJob m_job;
    SmsGateway m_gateway;
};
