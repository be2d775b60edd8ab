/*
 * Helpers behind the month calendar that work on values alone. They cover the slot-to-date
 * arithmetic of the 6-by-7 grid, the title and caption texts, and the statement that loads a
 * range's activities. They also choose which rows each day cell shows and give the text form of a
 * drag payload. Only MoveActionsToDay writes to the database.
 */
#include "activities/CalendarMonth.h"

#include "data/QueryFunctions.h"

#include "platform/DateTimeText.h"

#include <QStringList>

namespace {

QString formatDate(const char *format, const QDate &date)
{
    return DateTimeText::formatDateTime(QString::fromUtf8(format), DateTimeText::combine(date));
}

// Sunday 1 to Saturday 7.
int sundayFirstDayOfWeek(const QDate &date)
{
    // Qt numbers Monday 1 to Sunday 7; taking modulo 7 turns Sunday into 0, so Sunday gives 1 and
    // Saturday gives 7.
    return date.dayOfWeek() % 7 + 1;
}

} // namespace

QDate CalendarSlotDate(const QDate &date, int slot)
{
    const QDate first(date.year(), date.month(), 1);
    // Example: March 2005 starts on a Tuesday (3), so slot 1 is 1 March minus 2 days, which is 27
    // February, and slot 42 is 9 April.
    return first.addDays(slot - sundayFirstDayOfWeek(first));
}

QString CalendarMonthTitle(const QDate &shown, const QDate &today)
{
    return formatDate("yyyy\" 年 \"M\" 月(今天：\"", shown) +
           formatDate("yyyy\"年\"M\"月\"d\"日)\"", today);
}

QString CalendarWindowCaption(const QDate &selected)
{
    return QStringLiteral("我的日历[") + formatDate("yyyy\"年\"MM\"月\"dd\"日\"", selected) +
           QLatin1Char(']');
}

QString CalendarCellCaption(const QDate &date, const QString &lunarLabel)
{
    return QString::number(date.day()) + QStringLiteral("     ") + lunarLabel;
}

QString CalendarRowDateText(const QDate &date)
{
    return formatDate("yyyy\"-\"MM\"-\"dd", date);
}

BoundQuery CalendarActionQuery(const TDayRange &days)
{
    const BoundQuery condition = ActionDaysCondition(days);
    // The range condition follows the fixed RedoMode filter, and its bound values pass through as
    // they are.
    return {
        QStringLiteral("SELECT Action_1.DoTime AS DoTime, Action_1.Subject AS Subject, "
                       "CorrMan.Name AS CorrManName, Customer.Name AS CustomerName, "
                       "ActionImportance.Name AS ImportanceName, Action_1.Content AS Content, "
                       "ActionMethod.Name AS MethodName, Action_1.DoDate AS DoDate, "
                       "Action_1.Method AS Method_10, Action_1.Finished AS Finished_10, "
                       "Action_1.DoDate AS DoDate_10, Action_1.DoTime AS DoTime_10, "
                       "Action_1.WarningSpace AS WarningSpace_10, Action_1.ID AS ID FROM Action_1 "
                       "LEFT JOIN CorrMan ON CorrMan.ID=Action_1.CorrMan "
                       "LEFT JOIN Customer ON Customer.ID=Action_1.Customer "
                       "LEFT JOIN ActionImportance ON ActionImportance.ID=Action_1.Importance "
                       "LEFT JOIN ActionMethod ON ActionMethod.ID=Action_1.Method "
                       "WHERE (Action_1.RedoMode=0) AND ") +
            condition.sql,
        condition.boundValues};
}

int CalendarRowDay(QStringView dateText)
{
    const QStringView text = dateText.trimmed();
    const qsizetype dash = text.lastIndexOf(QLatin1Char('-'));
    // The text needs exactly two dashes and exactly two characters after the last one. Example:
    // "05-03-14" gives 14, while "2005-3-4" or "14" give 0.
    if (dash < 0 || text.size() - dash - 1 != 2 || text.count(QLatin1Char('-')) != 2)
        return 0;
    bool ok = false;
    const int day = text.mid(dash + 1).toInt(&ok);
    // A day such as 00 or 32 also gives 0.
    return ok && day >= 1 && day <= 31 ? day : 0;
}

QList<TCalendarDayRows> CalendarMonthRows(const QList<int> &rowDays, int daysInMonth)
{
    QList<TCalendarDayRows> days(qMax(0, daysInMonth));
    // From the last row back, as a cell takes its rows, so the last three stay.
    for (qsizetype row = rowDays.size() - 1; row >= 0; --row) {
        const int day = rowDays.at(row);
        // Rows with day 0 (no date) or a day past the month's end are skipped.
        if (day < 1 || day > daysInMonth)
            continue;
        TCalendarDayRows &cell = days[day - 1];
        // Prepending while walking backwards keeps query order. Example: five rows of the 14th at
        // indexes 2, 4, 6, 8 and 9 give rows 6, 8 and 9, with more set.
        if (cell.rows.size() < CalendarCellRows)
            cell.rows.prepend(int(row));
        else
            cell.more = true;
    }
    return days;
}

QString CalendarMoveCondition(const QList<int> &ids)
{
    QStringList terms;
    terms.reserve(ids.size());
    for (const int id : ids)
        terms.append(QStringLiteral("(ID=%1)").arg(id));
    // An empty id list gives an empty string.
    return terms.join(QStringLiteral(" OR "));
}

Result MoveActionsToDay(const QList<int> &ids, const QDate &day)
{
    if (ids.isEmpty())
        return Result::success();
    if (!UpdateActionDoDate(CalendarMoveCondition(ids), DateTimeText::combine(day)))
        return Result::failure(QStringLiteral("修改活动的日期时发生错误，请重试......\n") +
                               LastDataError());
    return Result::success();
}

QByteArray TCalendarDrag::encode() const
{
    // The layout is calendar;source;id,id,... for example "cal;3;12,15".
    QByteArray data = calendar + ';' + QByteArray::number(source) + ';';
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            data += ',';
        data += QByteArray::number(ids.at(i));
    }
    return data;
}

std::optional<TCalendarDrag> TCalendarDrag::decode(const QByteArray &data)
{
    const QList<QByteArray> parts = data.split(';');
    if (parts.size() != 3 || parts.at(0).isEmpty())
        return std::nullopt;
    TCalendarDrag drag;
    drag.calendar = parts.at(0);
    bool ok = false;
    drag.source = parts.at(1).toInt(&ok);
    // The source must be 0 (the day list) or a slot from 1 to 42.
    if (!ok || drag.source < DayList || drag.source > CalendarSlots)
        return std::nullopt;
    // An empty id part splits into one empty piece, which fails toInt, so a drag with no ids never
    // decodes.
    for (const QByteArray &text : parts.at(2).split(',')) {
        const int id = text.toInt(&ok);
        if (!ok)
            return std::nullopt;
        drag.ids.append(id);
    }
    return drag;
}
