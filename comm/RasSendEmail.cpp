/*
 * Runs the e-mail batch window. The SMTP account is loaded once, at construction. Each job reaches
 * the TRasSendEmailThread worker through the fill callback given to wireWorker, which copies the
 * account and fills the item's subject and body templates for its Kind and ID only when that job
 * is handed out. After a job is sent, RecordSentAction hands the database write to afterResult,
 * keyed by the index that currentJob reports.
 */
#include "comm/RasSendEmail.h"

#include "comm/RasSendEmailThread.h"
#include "comm/SentAction.h"
#include "comm/TemplateCommon.h"

TfrmRasSendEmail::TfrmRasSendEmail(QWidget *parent)
    : SenderWindow(QStringLiteral("frmRasSendEmail"), QStringLiteral("发送电子邮件 ......"), true,
                   parent)
{
    // A missing or unreadable row leaves empty texts and port 0: every job then
    // fails with its reason.
    (void)LoadEmailAccount(mainConnection(), &m_account);
    // The fill callback reads this field, not the account, at every job, so a value set later
    // applies to the jobs handed out after it.
    UserEmail = m_account.UserEmail;
}

TfrmRasSendEmail::~TfrmRasSendEmail()
{
    // The worker's fill callback reads JobList and m_account through this, so it must stop before
    // they are destroyed.
    stopWorker();
}

int TfrmRasSendEmail::jobCount() const
{
    return JobList.size();
}

QString TfrmRasSendEmail::taskText(int job) const
{
    return QStringLiteral("发送邮件给 ") + JobList[job].Address + QStringLiteral("（主题：") +
           JobList[job].Subject + QStringLiteral("）");
}

QString TfrmRasSendEmail::promptText(int job) const
{
    // job is zero-based: job 0 of 3 jobs shows as 1/3.
    return QStringLiteral("正在发送第 ") + QString::number(job + 1) + QStringLiteral("/") +
           QString::number(JobList.size()) + QStringLiteral(" 封电子邮件给 ") +
           JobList[job].Address + QStringLiteral("，请稍候 ......");
}

std::unique_ptr<SenderThread> TfrmRasSendEmail::createWorker()
{
    auto worker = std::make_unique<TRasSendEmailThread>(this);
    wireWorker(
        *worker, JobList,
        [this](int index, TEmailJob &out) {
            const TEmailItem &item = JobList[index];
            out.serverName = m_account.SMTPServerName;
            out.senderAddress = UserEmail;
            out.login = m_account.SMTPServerUser;
            out.password = m_account.SMTPServerPassword;
            out.address = item.Address;
            out.subject = FillTemplate(item.Kind, item.ID, item.Subject);
            out.body = FillTemplate(item.Kind, item.ID, item.Body);
            out.attachments = item.Attachments;
            out.senderName = m_account.UserName;
            // The port is stored as text; toInt gives 0 for an empty or non-numeric value.
            out.port = m_account.Port.toInt();
        },
        [this] { RecordSentAction(); });
    return worker;
}

void TfrmRasSendEmail::RecordSentAction()
{
    const int job = currentJob();
    // An index outside JobList, such as a negative one, records nothing.
    if (job < 0 || job >= JobList.size())
        return;
    const TEmailItem &item = JobList[job];
    // The fields are copied into the lambda now, so the deferred write never reads JobList. The
    // subject and body recorded are the item's unfilled templates.
    afterResult([message = SentMessage{item.Kind, item.ID, item.Subject, item.Body, pamEmail,
                                       EmailSenderTexts::Sent}] {
        // A message that went out stays sent when it cannot be recorded.
        (void)::RecordSentAction(mainConnection(), message);
    });
}
