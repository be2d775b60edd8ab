/*
 * Runs one check pass on a worker thread and carries its effects to the windows. Panel messages,
 * pop-ups and the fallback beep are handed to the user-interface object with CallAndWait, while
 * the reminder sound plays in the worker through aplay. The thread opens its own check connection
 * and runs the pass with its interruption flag as the stop test. On success it starts the
 * autoexecute drain.
 */
#include "app/LurendThread.h"

#include "app/AutoexecuteThread.h"

#include "activities/ReminderSound.h"
#include "data/DataModule.h"
#include "data/ThreadDataConnection.h"
#include "platform/CallAndWait.h"
#include "platform/Clock.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// A sound that takes longer is cut off: the pass has further rows to serve.
constexpr int LongestSoundMilliseconds = 30000;
constexpr int StopCheckMilliseconds = 100;

// Plays the file with aplay and waits until it ends; false when it could not be played.
bool playFile(const QString &path)
{
    const QString player = QStandardPaths::findExecutable(QStringLiteral("aplay"));
    if (player.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QProcess process;
    process.start(player, {QStringLiteral("-q"), path});
    if (!process.waitForStarted())
        return false;
    // Waits in 100 ms steps, so an interruption request is seen within one step; after 300 steps
    // the sound is cut off.
    for (int waited = 0; waited < LongestSoundMilliseconds; waited += StopCheckMilliseconds) {
        if (process.waitForFinished(StopCheckMilliseconds))
            return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (QThread::currentThread()->isInterruptionRequested())
            break;
    }
    // A sound cut off by time or by interruption still counts as played.
    process.kill();
    process.waitForFinished();
    return true;
}

struct CountDown
{
    // Decrements on destruction, so every return from run lowers the count.
    ~CountDown() { --LurendThreadCount; }
};

} // namespace

TWindowLurendEffects::TWindowLurendEffects(QObject *userInterface)
    : m_userInterface(userInterface)
{}

bool TWindowLurendEffects::onUserInterface(std::function<void()> work)
{
    return CallAndWait(m_userInterface, std::move(work));
}

bool TWindowLurendEffects::reminderFired(int actionId)
{
    return onUserInterface([this, actionId] {
        if (panelMessage)
            panelMessage(WM_REMINDERFIRED, actionId);
    });
}

bool TWindowLurendEffects::autoexecuteStarted(int actionId)
{
    return onUserInterface([this, actionId] {
        if (panelMessage)
            panelMessage(WM_AUTOEXECUTESTARTED, actionId);
    });
}

bool TWindowLurendEffects::playSound()
{
    // After a played sound, the pass goes on only if no stop was requested; a sound that cannot be
    // played falls back to the beep.
    if (playFile(ReminderSoundPath()))
        return !QThread::currentThread()->isInterruptionRequested();
    return onUserInterface([this] {
        if (beep)
            beep();
    });
}

bool TWindowLurendEffects::showReminder(int actionId, const QString &title, const QString &body)
{
    return onUserInterface([this, actionId, title, body] {
        if (showReminderWindow)
            showReminderWindow(actionId, title, body);
    });
}

TLurendThread::TLurendThread(TLurendEffects &effects, bool mainConnectionOpen,
                             TAutoexecuteRunner *autoexecute, QObject *parent)
    : QThread(parent)
    , m_effects(effects)
    , m_mainConnectionOpen(mainConnectionOpen)
    , m_autoexecute(autoexecute)
{}

void TLurendThread::run()
{
    CountDown countDown;
    // With the connection closed at start, the pass does nothing but still lowers the count.
    if (!m_mainConnectionOpen || !dmeDatabase)
        return;
    ThreadDataConnection connection(dmeDatabase->cnnCheckThread);
    Result opened = Result::success();
    const QSqlDatabase db = dmeDatabase->cnnCheckThread.database(&opened);
    if (!opened) {
        // The failed open becomes the pass's result, and no drain starts.
        m_result = opened;
        return;
    }
    m_result =
        RunLurendPass(db, Clock::now(), m_effects, [this] { return isInterruptionRequested(); });
    // After every pass that went through its rows, whether or not it queued anything.
    if (m_result && !isInterruptionRequested() && m_autoexecute)
        m_autoexecute->start(m_mainConnectionOpen);
}
