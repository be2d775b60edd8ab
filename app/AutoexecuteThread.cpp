#include "app/AutoexecuteThread.h"

#include "data/DataModule.h"
#include "data/DatabaseFiles.h"
#include "data/ThreadDataConnection.h"
#include "platform/CallAndWait.h"

#include <QMutexLocker>

namespace {

// Lowers AutoexecuteThreadCount once: when the jobs are handed over, or at the
// latest when the drain ends.
class CountDown
{
public:
    ~CountDown() { lower(); }
    void lower()
    {
        if (!m_lowered)
            --AutoexecuteThreadCount;
        m_lowered = true;
    }

private:
    bool m_lowered = false;
};

} // namespace

TAutoexecuteThread::TAutoexecuteThread(std::unique_ptr<TAutoexecuteWindows> windows,
                                       QObject *userInterface, bool mainConnectionOpen,
                                       QObject *parent)
    : QThread(parent)
    , m_windows(std::move(windows))
    , m_userInterface(userInterface)
    , m_mainConnectionOpen(mainConnectionOpen)
{}

TAutoexecuteThread::~TAutoexecuteThread()
{
    requestInterruption();
    wait();
}

bool TAutoexecuteThread::onUserInterface(std::function<void()> work)
{
    return CallAndWait(m_userInterface, std::move(work));
}

void TAutoexecuteThread::run()
{
    CountDown countDown;
    if (!m_mainConnectionOpen || !dmeDatabase)
        return;
    TReminderAddresses user;
    if (!onUserInterface([this, &user] { m_windows->CreateSenderWindows(&user); }))
        return;
    QList<TAutoexecuteJob> jobs;
    {
        ThreadDataConnection connection(dmeDatabase->cnnAutoexecuteThread);
        Result opened = Result::success();
        const QSqlDatabase db = dmeDatabase->cnnAutoexecuteThread.database(&opened);
        // A queue that cannot be read stays for the next drain; the windows are freed.
        m_result = opened ? DrainDoingAction(db, user, &jobs) : opened;
    }
    if (!onUserInterface([this, &jobs] { m_windows->ShowSenderWindows(jobs); }))
        return;
    countDown.lower();
    onUserInterface([this] { m_windows->FreeIdleSenderWindows(); });
}

TAutoexecuteRunner::TAutoexecuteRunner(WindowsFactory makeWindows, QObject *userInterface)
    : m_makeWindows(std::move(makeWindows))
    , m_userInterface(userInterface)
{
    m_connectionUserKey = ConnectionUsers::add({[this] { stop(); }, {}});
}

TAutoexecuteRunner::~TAutoexecuteRunner()
{
    ConnectionUsers::remove(m_connectionUserKey);
    stop();
}

void TAutoexecuteRunner::start(bool mainConnectionOpen)
{
    QMutexLocker lock(&m_mutex);
    // Drains that ended are freed here; one that still frees its windows is kept.
    std::erase_if(m_threads, [](const auto &thread) { return thread->isFinished(); });
    int running = AutoexecuteThreadCount.load();
    do {
        if (running >= 1)
            return;
    } while (!AutoexecuteThreadCount.compare_exchange_weak(running, running + 1));
    auto thread =
        std::make_unique<TAutoexecuteThread>(m_makeWindows(), m_userInterface, mainConnectionOpen);
    // Stopped and freed on the user-interface thread, whichever thread started it.
    thread->moveToThread(m_userInterface->thread());
    thread->start(QThread::LowestPriority);
    m_threads.push_back(std::move(thread));
}

void TAutoexecuteRunner::stop()
{
    std::vector<std::unique_ptr<TAutoexecuteThread>> threads;
    {
        QMutexLocker lock(&m_mutex);
        threads.swap(m_threads);
    }
    for (const auto &thread : threads)
        thread->requestInterruption();
    for (const auto &thread : threads) {
        thread->wait();
        // A drain stopped before its last step leaves its empty windows behind.
        thread->windows().FreeIdleSenderWindows();
    }
}
