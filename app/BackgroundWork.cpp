#include "app/BackgroundWork.h"

#include "app/AutoexecuteWindows.h"
#include "app/LurendThread.h"

#include "data/DataModule.h"
#include "data/DatabaseFiles.h"

#include <QApplication>
#include <QTimer>

namespace {
constexpr int CheckIntervalMilliseconds = 60000;
} // namespace

TBackgroundWork::TBackgroundWork(QObject *userInterface, std::function<bool()> usesClientData)
    : QObject(userInterface)
    , m_usesClientData(std::move(usesClientData))
    , tmrAutocheck(new QTimer(this))
    , m_effects(std::make_unique<TWindowLurendEffects>(userInterface))
{
    m_effects->beep = [] { QApplication::beep(); };
    m_autoexecute = std::make_unique<TAutoexecuteRunner>(
        [] { return std::make_unique<TSenderAutoexecuteWindows>(); }, userInterface);
    tmrAutocheck->setObjectName(QStringLiteral("tmrAutocheck"));
    tmrAutocheck->setInterval(CheckIntervalMilliseconds);
    connect(tmrAutocheck, &QTimer::timeout, this, &TBackgroundWork::checkNow);
    tmrAutocheck->start();
    // A restore or a data-source switch first stops the pass on the old data.
    m_connectionUserKey = ConnectionUsers::add({[this] { stop(); }, {}});
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TBackgroundWork::stop);
}

TBackgroundWork::~TBackgroundWork()
{
    stop();
    ConnectionUsers::remove(m_connectionUserKey);
}

void TBackgroundWork::checkNow()
{
    // A client's reminders fire and its messages go out on that client only.
    if (LurendThreadCount >= 1 || (m_usesClientData && m_usesClientData()))
        return;
    stopLurendThread(); // the previous pass has ended: this frees it
    ++LurendThreadCount;
    const bool open = dmeDatabase && dmeDatabase->ADOConnection1().isOpen();
    m_lurendThread = std::make_unique<TLurendThread>(*m_effects, open, m_autoexecute.get());
    m_lurendThread->start(QThread::LowestPriority);
}

void TBackgroundWork::stopLurendThread()
{
    if (!m_lurendThread)
        return;
    m_lurendThread->requestInterruption();
    m_lurendThread->wait();
    m_lurendThread.reset();
}

void TBackgroundWork::stop()
{
    tmrAutocheck->stop();
    // The pass first: it may start a drain as it ends.
    stopLurendThread();
    if (m_autoexecute)
        m_autoexecute->stop();
}

void TBackgroundWork::resume()
{
    tmrAutocheck->start();
}
