/*
 * Gives one drain an e-mail and a short-message window. Creating them reports the user's e-mail
 * and mobile login, and ShowSenderWindows sorts the jobs by channel into each window's JobList and
 * shows the windows that got any. FreeIdleSenderWindows then closes and deletes the windows left
 * without jobs.
 */
#include "app/AutoexecuteWindows.h"

#include "comm/RasSendEmail.h"
#include "comm/RasSendShortMessage.h"

namespace {

void showWithJobs(QWidget *window, bool hasJobs)
{
    // A missing window, or one with no jobs, stays hidden.
    if (!window || !hasJobs)
        return;
    // Clearing minimized or maximized state makes the window appear at its normal size.
    window->setWindowState(Qt::WindowNoState);
    window->show();
}

template <class Window> void freeWithoutJobs(TWindowRef<Window> &window)
{
    // A window holding jobs is left to send on its own; only an empty one is freed.
    if (!window || !window->JobList.isEmpty())
        return;
    // Closed, the window no longer counts as the drain's: it is held here to go now.
    Window *idle = window;
    idle->close();
    delete idle;
}

} // namespace

void TSenderAutoexecuteWindows::CreateSenderWindows(TReminderAddresses *user)
{
    m_shortMessage = new TfrmRasSendShortMessage;
    m_email = new TfrmRasSendEmail;
    user->email = m_email->UserEmail;
    user->mobile = m_shortMessage->Login;
}

void TSenderAutoexecuteWindows::ShowSenderWindows(const QList<TAutoexecuteJob> &jobs)
{
    for (const TAutoexecuteJob &job : jobs) {
        // A job for another channel, or for a window that is missing, is dropped.
        if (job.channel == mcEmail && m_email) {
            TEmailItem item;
            item.ID = job.id;
            item.Kind = job.kind;
            item.Address = job.address;
            item.Subject = job.subject;
            item.Body = job.text;
            m_email->JobList.append(item);
        } else if (job.channel == mcShortMessage && m_shortMessage) {
            TShortMessageItem item;
            item.ID = job.id;
            item.Kind = job.kind;
            item.Mobile = job.address;
            item.Content = job.text;
            m_shortMessage->JobList.append(item);
        }
    }
    showWithJobs(m_shortMessage, m_shortMessage && !m_shortMessage->JobList.isEmpty());
    showWithJobs(m_email, m_email && !m_email->JobList.isEmpty());
}

void TSenderAutoexecuteWindows::FreeIdleSenderWindows()
{
    freeWithoutJobs(m_shortMessage);
    freeWithoutJobs(m_email);
}
