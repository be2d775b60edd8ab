#include "comm/RasSendEmail.h"

#include "comm/RasSendEmailThread.h"
#include "comm/SentAction.h"
#include "comm/TemplateCommon.h"

#include "data/ResourceData.h"
#include "platform/SecretStore.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

QSqlDatabase mainConnection()
{
    if (!DataModuleResourceData)
        return QSqlDatabase();
    return DataModuleResourceData->ADOConnection_Main.database();
}

} // namespace

TfrmRasSendEmail::TfrmRasSendEmail(QWidget *parent)
    : SenderWindow(QStringLiteral("frmRasSendEmail"), QStringLiteral("发送电子邮件 ......"), true,
                   parent)
{
    // A missing row leaves empty texts and port 0: every job then fails with its reason.
    QSqlQuery query(mainConnection());
    if (query.exec(QStringLiteral("SELECT SMTPServerName, SMTPServerUser, SMTPServerPassword, "
                                  "UserEmail, UserName, Port FROM EmailAddress ORDER BY ID")) &&
        query.next()) {
        SMTPServerName = query.value(0).toString();
        SMTPServerUser = query.value(1).toString();
        // A value that cannot be opened (another installation's key) gives no password.
        if (!SecretStore::decrypt(query.value(2).toString(), &SMTPServerPassword))
            SMTPServerPassword.clear();
        UserEmail = query.value(3).toString();
        UserName = query.value(4).toString();
        Port = query.value(5).toInt();
    }
}

TfrmRasSendEmail::~TfrmRasSendEmail()
{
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
    return QStringLiteral("正在发送第 ") + QString::number(job + 1) + QStringLiteral("/") +
           QString::number(JobList.size()) + QStringLiteral(" 封电子邮件给 ") +
           JobList[job].Address + QStringLiteral("，请稍候 ......");
}

std::unique_ptr<SenderThread> TfrmRasSendEmail::createWorker()
{
    auto worker = std::make_unique<TRasSendEmailThread>(this);
    worker->OnNextJob = [this](TEmailJob &out) {
        const int job = takeNextJob();
        if (job < 0)
            return false;
        const TEmailItem &item = JobList[job];
        out.serverName = SMTPServerName;
        out.senderAddress = UserEmail;
        out.login = SMTPServerUser;
        out.password = SMTPServerPassword;
        out.address = item.Address;
        out.subject = FillTemplate(item.Kind, item.ID, item.Subject);
        out.body = FillTemplate(item.Kind, item.ID, item.Body);
        out.attachments = item.Attachments;
        out.senderName = UserName;
        out.port = Port;
        return true;
    };
    worker->OnProgress = [this](int position, const QString &text) {
        showProgress(position, text);
    };
    worker->OnResult = [this](bool failed, const QString &text) {
        TEmailItem &item = JobList[currentJob()];
        item.Sent = !failed;
        if (failed)
            item.Result = text;
        else
            RecordSentAction();
        showResult(failed, text);
    };
    return worker;
}

void TfrmRasSendEmail::RecordSentAction()
{
    const int job = currentJob();
    if (job < 0 || job >= JobList.size())
        return;
    const TEmailItem &item = JobList[job];
    afterResult([message = SentMessage{item.Kind, item.ID, item.Subject, item.Body, pamEmail,
                                       EmailSenderTexts::Sent}] {
        // A message that went out stays sent when it cannot be recorded.
        (void)::RecordSentAction(mainConnection(), message);
    });
}
