#pragma once

#include "comm/ShortMessageAccount.h"
#include "comm/ShortMessageItem.h"
#include "common/SenderWindow.h"
#include "platform/WindowRef.h"

#include <QList>

// The short-message sender: sends its job list through the default gateway
// account, one job after the other, and records every message sent.
class TfrmRasSendShortMessage : public SenderWindow
{
    Q_OBJECT
public:
    explicit TfrmRasSendShortMessage(QWidget *parent = nullptr);
    ~TfrmRasSendShortMessage() override;

    // Filled by the opener before showing the window, which starts the batch.
    QList<TShortMessageItem> JobList;
    // The account's login; also the user's own mobile number for reminder messages.
    QString Login;

    // Records the job handed out last as a finished activity.
    void RecordSentAction();

protected:
    int jobCount() const override;
    QString taskText(int job) const override;
    QString promptText(int job) const override;
    std::unique_ptr<SenderThread> createWorker() override;

private:
    ShortMessageAccount m_account;
};

inline TWindowRef<TfrmRasSendShortMessage> frmRasSendShortMessage;
