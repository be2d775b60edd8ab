#pragma once

#include "activities/ActionListQueries.h"

#include "data/BoundQuery.h"
#include "platform/Result.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the month calendar holds apart from its widgets: the grid's dates, its
// texts, its statements, the choice of rows a day cell shows and the data a drag
// carries.

inline constexpr int CalendarColumns = 7;
inline constexpr int CalendarRows = 6;
inline constexpr int CalendarSlots = CalendarColumns * CalendarRows;
// Rows a day cell shows; more are reached through its ">>".
inline constexpr int CalendarCellRows = 3;

// The date of slot 1 to 42 (row by row, Sunday first) of the grid that shows the
// month of date: the first row is the week holding the 1st.
QDate CalendarSlotDate(const QDate &date, int slot);

// "2005 年 3 月(今天：2005年3月14日)".
QString CalendarMonthTitle(const QDate &shown, const QDate &today);
// "我的日历[2005年03月14日]".
QString CalendarWindowCaption(const QDate &selected);
// A cell's caption strip: the day number, five blanks and the lunar label.
QString CalendarCellCaption(const QDate &date, const QString &lunarLabel);
// The date column of a moved row: "2005-03-14".
QString CalendarRowDateText(const QDate &date);

// The rows of the calendar's lists: time, subject, contact, customer, priority,
// content, method name and date, the five state lines and the ID, of the
// activities (never masters) due on the days.
BoundQuery CalendarActionQuery(const TDayRange &days);

// The day of the month of a row's date column as the lists show it (yy-MM-dd or
// yyyy-MM-dd); 0 when the text is no such date.
int CalendarRowDay(QStringView dateText);

// The rows that the cells of a month show: for each day of the month (index 0 is
// the 1st) the indexes of its rows among all rows, in query order: the last three
// of that day's rows, and whether the day has more. rowDays holds each row's day
// of the month in query order (0: none).
struct TCalendarDayRows
{
    QList<int> rows;
    bool more = false;
};
QList<TCalendarDayRows> CalendarMonthRows(const QList<int> &rowDays, int daysInMonth);

// The condition that picks exactly these activities: "(ID=1) OR (ID=2)".
QString CalendarMoveCondition(const QList<int> &ids);
// Moves the activities to the day, their time of day kept; an activity now due
// after now is armed again. The error for the user when the update failed.
Result MoveActionsToDay(const QList<int> &ids, const QDate &day);

// What a drag between the calendar's lists carries: the calendar it started in
// (drops from anywhere else are refused), the list it came from (a slot 1-42, or
// 0 for the day list) and the dragged activities.
struct TCalendarDrag
{
    static constexpr char MimeType[] = "application/x-telmar-calendar-actions";
    static constexpr int DayList = 0;

    QByteArray calendar;
    int source = DayList;
    QList<int> ids;

    QByteArray encode() const;
    // Empty when the data is not a calendar drag.
    static std::optional<TCalendarDrag> decode(const QByteArray &data);
};
