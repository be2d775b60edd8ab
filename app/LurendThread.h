#pragma once

#include "activities/LurendPass.h"

#include <QThread>

#include <functional>

class TAutoexecuteRunner;

// The window side of a check pass. The panel messages, the pop-up and the beep
// run on the user-interface thread while the pass waits; the sound plays in the
// worker. Each hook may be empty (that effect is then skipped).
class TWindowLurendEffects : public TLurendEffects
{
public:
    explicit TWindowLurendEffects(QObject *userInterface);

    static constexpr int WM_REMINDERFIRED = 0x1402;
    static constexpr int WM_AUTOEXECUTESTARTED = 0x1403;
    // The side panel's handler: (message, activity ID).
    std::function<void(int message, int actionId)> panelMessage;
    std::function<void(int actionId, const QString &title, const QString &body)> showReminderWindow;
    // The default sound, when the reminder sound cannot be played.
    std::function<void()> beep;

    bool reminderFired(int actionId) override;
    bool autoexecuteStarted(int actionId) override;
    bool playSound() override;
    bool showReminder(int actionId, const QString &title, const QString &body) override;

private:
    bool onUserInterface(std::function<void()> work);

    QObject *m_userInterface;
};

// One check pass on a worker thread of lowest priority, on its own connection of
// cnnCheckThread. A pass that went through every row starts a drain of the queue
// it wrote (when autoexecute is set). Its end lowers LurendThreadCount, however it ends.
class TLurendThread : public QThread
{
    Q_OBJECT
public:
    // mainConnectionOpen: the main connection was open when the pass was started
    // (closed during a restore or a data-source switch: the pass does nothing).
    TLurendThread(TLurendEffects &effects, bool mainConnectionOpen,
                  TAutoexecuteRunner *autoexecute = nullptr, QObject *parent = nullptr);

    // The outcome of the pass, read after it finished.
    const Result &result() const { return m_result; }

protected:
    void run() override;

private:
    TLurendEffects &m_effects;
    bool m_mainConnectionOpen;
    TAutoexecuteRunner *m_autoexecute;
    Result m_result = Result::success();
};
