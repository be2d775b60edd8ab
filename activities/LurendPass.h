#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// What a check pass does outside the database. The pass runs on a worker thread;
// the user-interface side implements these calls and runs the window work on its
// own thread while the pass waits. A call returns false when it could not be done
// because the program is stopping (exit, restore, switch): the pass then ends.
class TLurendEffects
{
public:
    virtual ~TLurendEffects() = default;

    // WM_REMINDERFIRED to the side panel: the activity's reminder fired.
    virtual bool reminderFired(int actionId) = 0;
    // WM_AUTOEXECUTESTARTED to the side panel: the activity's execution is queued.
    virtual bool autoexecuteStarted(int actionId) = 0;
    // The reminder sound; returns when it has ended (or at once when stopping).
    virtual bool playSound() = 0;
    // ShowReminder(id, title, body) on the user-interface thread.
    virtual bool showReminder(int actionId, const QString &title, const QString &body) = 0;
};

// Told by the main window when the data behind the panel and the pop-ups was
// replaced (restore, data-source switch): the panel drops its reminder rows and
// open pop-ups keep their text but drop their ID, since the old IDs would name
// another database's activities. Set by the windows side; empty does nothing.
inline std::function<void()> OnReminderDataReplaced;

// The pop-up texts of one activity.
QString ReminderTitle(const QString &subject);
struct TReminderBodyFields
{
    QDateTime doDate, doTime;
    QString methodName, importanceName, content, customerName, corrManName, projectSubject,
        contractSubject;
};
QString ReminderBody(const TReminderBodyFields &fields);
// Content without carriage returns, line feeds and blanks, cut to its first 100
// GBK bytes; a double-byte character that would straddle byte 100 is left out.
QString ReminderContentExcerpt(const QString &content);

// One pass over the open activities at the moment now, on the calling thread's
// connection db. stopRequested (when set) is asked between rows.
Result RunLurendPass(QSqlDatabase db, const QDateTime &now, TLurendEffects &effects,
                     const std::function<bool()> &stopRequested = {});
