#pragma once

#include "data/BoundQuery.h"

#include <QDate>
#include <QDateTime>
#include <QRect>
#include <QString>

// What the side panel computes without a window: its geometry and slide speeds,
// when a message from the screen edge slides it in, and the texts of its lists.

// The messages the panel takes, as event types of the same numbers.
enum TPanelMessage {
    WM_SHOWPANELDESKTOP = 0x401,
    WM_SHOWPANELWINDOW = 0x402,
    WM_RELOADTASKS = 0x1400,
    WM_REMINDERFIRED = 0x1402,
    WM_AUTOEXECUTESTARTED = 0x1403,
    WM_RELOADSETTINGS = 0x1404,
};
// The WParam of the edge messages.
inline constexpr int PanelEdgeWParam = 0x200;
// Every slide-in waits this long first.
inline constexpr int PanelStartDelay = 500;

struct TPanelGeometry
{
    int top = 0;
    int height = 0;
    int width = 0;
    int shownLeft = 0;
    int hiddenLeft = 0;
    int triggerX = 0;
};

TPanelGeometry PanelGeometry(const QRect &workArea, int panelWidth, int triggerZone);
// The timer interval that crosses the distance in whole steps within the duration;
// a panel narrower than one step moves in a single step.
int PanelSlideInterval(int duration, const TPanelGeometry &geometry, int step);

struct TPanelTriggerState
{
    bool autosuspend = false;
    bool desktopChecked = false;
    bool windowChecked = false;
    bool hidden = true;
    int triggerX = 0;
};

// Whether an edge message slides the panel in.
bool PanelTriggers(int message, int wParam, int x, const TPanelTriggerState &state);

// "今天：mm-dd", "昨天：…", "明天：…" or "日期：…".
QString PanelDayLabel(const QDate &day, const QDate &today);
QString PanelTaskTitle(const QDate &day, const QDate &today);
QString PanelNoteTitle(const QDate &day, const QDate &today);
QString PanelReminderTitle(const QDateTime &now);

// The rows of the task list (not notebook entries or reminder-only entries) and of
// the notebook list, from the day before to the day after.
BoundQuery PanelTaskQuery(const QDate &day);
BoundQuery PanelNoteQuery(const QDate &day);

// A fired reminder's row and an automatic execution's row, from the activity's
// stored date and time.
QString ReminderRowText(const QString &subject, const QString &doDate, const QString &doTime);
QString AutoexecuteRowText(const QString &subject, const QString &doDate, const QString &doTime,
                           const QDateTime &now);
