/*
 * Runs a batch of short messages from JobList. The window reads the default gateway account once,
 * when it is built, and gives each job a task line and a prompt. Its worker gets each job from
 * JobList plus the account's password, service and unusable reason, with the content's
 * placeholders filled. After each sent job the window records it as a finished activity and
 * ignores whether the record could be written.
 */
#include "comm/RasSendShortMessage.h"

#include "comm/RasSendShortMessageThread.h"
#include "comm/SentAction.h"
#include "comm/TemplateCommon.h"

TfrmRasSendShortMessage::TfrmRasSendShortMessage(QWidget *parent)
    : SenderWindow(QStringLiteral("frmRasSendShortMessage"),
                   QStringLiteral("发送手机短消息 ......"), false, parent)
    , m_account(ReadShortMessageAccount(mainConnection()))
{
    // Login starts as the account's login, but jobs are given Login, not m_account.login, so a
    // value the opener sets before the batch starts is the one sent.
    Login = m_account.login;
}

TfrmRasSendShortMessage::~TfrmRasSendShortMessage()
{
    // The worker's events use the job list: it ends before the list goes.
    stopWorker();
}

int TfrmRasSendShortMessage::jobCount() const
{
    return int(JobList.size());
}

QString TfrmRasSendShortMessage::taskText(int job) const
{
    return QStringLiteral("发送短消息给 ") + JobList[job].Mobile + QStringLiteral("（服务商：") +
           smsServiceLabel(m_account.service) + QStringLiteral("）");
}

QString TfrmRasSendShortMessage::promptText(int job) const
{
    // job is zero-based and the prompt counts from one: job 0 of 3 shows 1/3.
    return QStringLiteral("正在发送第 ") + QString::number(job + 1) + QLatin1Char('/') +
           QString::number(JobList.size()) + QStringLiteral(" 条手机短消息给 ") +
           JobList[job].Mobile + QStringLiteral("，请稍候 ......");
}

std::unique_ptr<SenderThread> TfrmRasSendShortMessage::createWorker()
{
    auto worker =
        std::make_unique<TRasSendShortMessageThread>(this, SmsGatewayHosts::fromInstallSettings());
    wireWorker(
        *worker, JobList,
        [this](int index, TShortMessageJob &job) {
            const TShortMessageItem &item = JobList[index];
            job.mobile = item.Mobile;
            job.login = Login;
            job.password = m_account.password;
            // Only the worker's copy is filled; the item in JobList keeps its placeholders, and
            // that unfilled text is what RecordSentAction stores.
            job.content = FillTemplate(item.Kind, item.ID, item.Content);
            job.signature = item.Signature;
            job.service = m_account.service;
            job.unusableAccount = m_account.unusable;
        },
        [this] { RecordSentAction(); });
    return worker;
}

void TfrmRasSendShortMessage::RecordSentAction()
{
    const int job = currentJob();
    // An index outside JobList records nothing.
    if (job < 0 || job >= JobList.size())
        return;
    const TShortMessageItem &item = JobList[job];
    // A message that went out stays sent when it cannot be recorded.
    (void)::RecordSentAction(mainConnection(),
                             {item.Kind, item.ID,
                              QStringLiteral("自动发送的手机短消息给 ") + item.Mobile,
                              item.Content + QStringLiteral("\r\n") + item.Signature,
                              pamShortMessage, ShortMessageSenderTexts::Sent});
}
