#pragma once

#include "comm/EmailItem.h"
#include "common/SenderWindow.h"
#include "data/OptionsSettings.h"
#include "platform/WindowRef.h"

#include <QList>

// The e-mail sender's window: sends its job list over SMTP with the account of
// the first row of EmailAddress, read when the window is created, filling each
// job's subject and body for its recipient just before it goes out, and records
// every message sent as a finished activity.
class TfrmRasSendEmail : public SenderWindow
{
    Q_OBJECT
public:
    explicit TfrmRasSendEmail(QWidget *parent = nullptr);
    ~TfrmRasSendEmail() override;

    QList<TEmailItem> JobList;
    // The sender's own address; also the recipient of reminder e-mails.
    QString UserEmail;

    // Records the job handed out last as a finished activity, in its own
    // transaction; while the worker sends the next job.
    void RecordSentAction();

protected:
    int jobCount() const override;
    QString taskText(int job) const override;
    QString promptText(int job) const override;
    std::unique_ptr<SenderThread> createWorker() override;

private:
    EmailAccountSettings m_account; // its password opened
};

inline TWindowRef<TfrmRasSendEmail> frmRasSendEmail;
