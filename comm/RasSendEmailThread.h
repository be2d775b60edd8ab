#pragma once

#include "comm/SenderWorker.h"

#include <QMutex>
#include <QStringList>

class SmtpClient;

// What the window hands out for one e-mail job: the account and the job's
// texts, subject and body already filled for the recipient.
struct TEmailJob
{
    QString serverName;
    QString senderAddress;
    QString login;
    QString password;
    QString address;
    QString subject;
    QString body;
    QStringList attachments;
    QString senderName;
    int port = 0;
};

// Texts of the jobs that cannot be sent, of our own.
namespace EmailSenderTexts {
inline const QString NoServer = QStringLiteral("没有设置发送邮件的服务器（SMTP）");
inline const QString NoAddress = QStringLiteral("收件人地址为空");
inline const QString Sent = QStringLiteral("成功发送电子邮件");
} // namespace EmailSenderTexts

// Trims every text handed out except the sender name, and takes the line breaks
// out of the subject and the sender name, where they would start new header lines.
void PrepareEmailJob(TEmailJob &job);

// The e-mail sender's worker: one SMTP connection per job.
class TRasSendEmailThread : public SenderWorker
{
    Q_OBJECT
public:
    explicit TRasSendEmailThread(QObject *window, QObject *parent = nullptr);
    ~TRasSendEmailThread() override;

    // Runs on the window's thread: fills the next job; false when none is left.
    std::function<bool(TEmailJob &job)> OnNextJob;

    // Sends the job taken last.
    SendOutcome SendOneMail();

protected:
    bool takeNextJob() override;
    SendOutcome sendJob() override;
    bool canRun() const override;
    void interruptJob() override;

private:
    TEmailJob m_job;
    QMutex m_clientMutex;
    SmtpClient *m_client = nullptr; // the connection under way, for interruptJob
};
