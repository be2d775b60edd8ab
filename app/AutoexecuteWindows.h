#pragma once

#include "app/AutoexecuteThread.h"
#include "platform/WindowRef.h"

class TfrmRasSendEmail;
class TfrmRasSendShortMessage;

// The sender windows of one drain: a new e-mail and a new short-message window,
// owned by the application (no parent), filled with the drain's jobs and shown
// when they got any; a shown window sends on its own and goes when closed.
// Made on any thread; its steps run on the user-interface thread.
class TSenderAutoexecuteWindows : public TAutoexecuteWindows
{
public:
    void CreateSenderWindows(TReminderAddresses *user) override;
    void ShowSenderWindows(const QList<TAutoexecuteJob> &jobs) override;
    void FreeIdleSenderWindows() override;

private:
    TWindowRef<TfrmRasSendEmail> m_email;
    TWindowRef<TfrmRasSendShortMessage> m_shortMessage;
};
