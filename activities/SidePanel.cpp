/*
 * Stateless helpers for the side panel. Geometry and slide intervals come from the work area and
 * settings. PanelTriggers decides whether an edge message slides the panel in. The title, query
 * and row builders turn dates and stored activity fields into the panel's texts and SQL. The
 * window passes in everything, including today's date and the current time.
 */
#include "activities/SidePanel.h"

#include "activities/ActionListQueries.h"

#include "platform/DateTimeText.h"

#include <algorithm>

TPanelGeometry PanelGeometry(const QRect &workArea, int panelWidth, int triggerZone)
{
    TPanelGeometry geometry;
    geometry.top = workArea.top();
    geometry.height = workArea.height();
    geometry.width = panelWidth;
    geometry.shownLeft = workArea.left() + workArea.width() - panelWidth;
    // Two pixels past the right edge keep the hidden panel fully off screen.
    geometry.hiddenLeft = workArea.left() + workArea.width() + 2;
    // The pointer has to be right of this x, within triggerZone pixels of the edge, to trigger.
    geometry.triggerX = workArea.left() + workArea.width() - triggerZone;
    return geometry;
}

int PanelSlideInterval(int duration, const TPanelGeometry &geometry, int step)
{
    // The distance is width + 2. A 200 px panel with a step of 20 moves 202 px in 10 steps, so a
    // 300 ms duration gives a 30 ms interval.
    const int steps = std::max(1, (geometry.hiddenLeft - geometry.shownLeft) / std::max(1, step));
    return std::max(1, duration / steps);
}

bool PanelTriggers(int message, int wParam, int x, const TPanelTriggerState &state)
{
    // Every edge message needs the edge WParam, a pointer past triggerX and a hidden panel.
    if (wParam != PanelEdgeWParam || x <= state.triggerX || !state.hidden)
        return false;
    if (message == WM_SHOWPANELDESKTOP)
        return state.desktopChecked;
    // The window message also needs autosuspend turned on in the settings.
    if (message == WM_SHOWPANELWINDOW)
        return state.autosuspend && state.windowChecked;
    return false;
}

QString PanelDayLabel(const QDate &day, const QDate &today)
{
    const QString name = day == today               ? QStringLiteral("今天：")
                         : day == today.addDays(-1) ? QStringLiteral("昨天：")
                         : day == today.addDays(1)  ? QStringLiteral("明天：")
                                                    : QStringLiteral("日期：");
    return name + day.toString(QStringLiteral("MM-dd"));
}

QString PanelTaskTitle(const QDate &day, const QDate &today)
{
    return QStringLiteral("最近的任务（") + PanelDayLabel(day, today) + QStringLiteral("）");
}

QString PanelNoteTitle(const QDate &day, const QDate &today)
{
    return QStringLiteral("我的记事本（") + PanelDayLabel(day, today) + QStringLiteral("）");
}

QString PanelReminderTitle(const QDateTime &now)
{
    return QStringLiteral("今天的提醒（现在：") +
           DateTimeText::formatDateTime(QStringLiteral("mm\"-\"dd hh:nn"), now) +
           QStringLiteral("）");
}

namespace {
BoundQuery panelQuery(const QString &columns, const QString &methodCondition, const QDate &day)
{
    // The range runs from the day before to the day after the given day.
    const BoundQuery days = ActionDaysCondition({day.addDays(-1), day.addDays(1)});
    // Only the day condition carries bound values; the column list and the method condition are
    // fixed text.
    return {QStringLiteral("SELECT ") + columns +
                QStringLiteral(" FROM Action_1 WHERE Action_1.RedoMode=0 AND ") + methodCondition +
                QStringLiteral(" AND ") + days.sql +
                QStringLiteral(" ORDER BY Action_1.DoDate, Action_1.DoTime"),
            days.boundValues};
}

QString rowMoment(const QString &doDate, const QString &doTime)
{
    // Both stored fields are parsed as date-times and shown as [MM-dd HH:mm].
    return QLatin1Char('[') + DateTimeText::parse(doDate).toString(QStringLiteral("MM-dd")) +
           QLatin1Char(' ') + DateTimeText::parse(doTime).toString(QStringLiteral("HH:mm")) +
           QLatin1Char(']');
}
} // namespace

BoundQuery PanelTaskQuery(const QDate &day)
{
    return panelQuery(
        QStringLiteral("Action_1.DoDate AS DoDate, Action_1.DoTime AS DoTime, "
                       "Action_1.Subject AS Subject, Action_1.Method AS Method_10, "
                       "Action_1.Finished AS Finished_10, Action_1.DoDate AS DoDate_10, "
                       "Action_1.DoTime AS DoTime_10, Action_1.WarningSpace AS WarningSpace_10, "
                       "Action_1.ID AS ID"),
        QStringLiteral("Action_1.Method<>7 AND Action_1.Method<>8"), day);
}

BoundQuery PanelNoteQuery(const QDate &day)
{
    return panelQuery(QStringLiteral("Action_1.DoDate AS DoDate, Action_1.Subject AS Subject, "
                                     "Action_1.ID AS ID"),
                      QStringLiteral("Action_1.Method=7"), day);
}

QString ReminderRowText(const QString &subject, const QString &doDate, const QString &doTime)
{
    return rowMoment(doDate, doTime) + subject.trimmed();
}

QString AutoexecuteRowText(const QString &subject, const QString &doDate, const QString &doTime,
                           const QDateTime &now)
{
    // Unlike ReminderRowText, the subject is not trimmed, and the time in parentheses is when the
    // row is made rather than the stored time.
    return rowMoment(doDate, doTime) + subject + QLatin1Char('(') +
           now.toString(QStringLiteral("HH:mm")) + QLatin1Char(')');
}
