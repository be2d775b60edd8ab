/*
 * Builds the SQL of the activity lists and performs the activity writes and loads. View filters
 * select IDs from Action_1 as a BoundQuery with its bound values, and their day ranges end before
 * the day after the last. ActionDisplaySQL gives the shown columns for rows whose RedoMode is 0.
 * Texts for captions, the status line and the delete question are made here too.
 */
#include "activities/ActionListQueries.h"

#include "data/DataAccess.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SharedTypes.h"

#include "platform/DateTimeText.h"

#include <QSqlQuery>

namespace {

const QString FilterSelect = QStringLiteral("SELECT ID FROM Action_1");

QString monthDay(const QDate &date)
{
    // For example, March 5 gives "03月05日".
    return DateTimeText::formatDateTime(QStringLiteral("MM\"月\"dd\"日\""),
                                        DateTimeText::combine(date));
}

QDate sundayOf(const QDate &date)
{
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so % 7 gives Sunday 0. A Wednesday steps
    // back 3 days, and a Sunday stays where it is.
    return date.addDays(-(date.dayOfWeek() % 7));
}

BoundQuery withCondition(const BoundQuery &condition)
{
    return {FilterSelect + QStringLiteral(" WHERE ") + condition.sql, condition.boundValues};
}

} // namespace

QStringList ActionTimeItemTexts(const QDate &today)
{
    // The captions take their days from ActionTimeItemDays, so they show exactly the days the
    // filter uses. The texts are in item order: today, tomorrow, week, month, custom.
    const TDayRange week = ActionTimeItemDays(atiThisWeek, today);
    const TDayRange month = ActionTimeItemDays(atiThisMonth, today);
    return {
        QStringLiteral("今天（%1）").arg(monthDay(today)),
        QStringLiteral("明天（%1）").arg(monthDay(today.addDays(1))),
        QStringLiteral("本周（%1 -  %2）").arg(monthDay(week.first), monthDay(week.last)),
        QStringLiteral("本月（%1 -  %2）").arg(monthDay(month.first), monthDay(month.last)),
        QStringLiteral("-- 自定义时间段 --"),
    };
}

TDayRange ActionTimeItemDays(int item, const QDate &today)
{
    switch (item) {
    case atiToday:
        return {today, today};
    case atiTomorrow:
        return {today.addDays(1), today.addDays(1)};
    case atiThisWeek:
        return {sundayOf(today), sundayOf(today).addDays(6)};
    case atiThisMonth: {
        const QDate first(today.year(), today.month(), 1);
        // The day before the next month's first; for February 2024, March 1 minus one day is
        // February 29.
        return {first, first.addMonths(1).addDays(-1)};
    }
    default:
        // "所有活动": from the zero date to now plus 730000 days.
        return {DateTimeText::zero().date(), today.addDays(730000)};
    }
}

QString ActionDisplaySQL()
{
    // The first six columns follow SetActionListColumns and ActionListFormats; the rest come after
    // them. ActionSubjectQuery appends an AND to this WHERE clause.
    return QStringLiteral(
        "SELECT Action_1.Subject AS Subject, Action_1.DoDate AS DoDate, "
        "CorrMan.Name AS CorrManName, Customer.Name AS CustomerName, "
        "ActionImportance.Name AS ImportanceName, Action_1.Content AS Content, "
        "Action_1.Method AS Method_10, Action_1.Finished AS Finished_10, "
        "Action_1.DoDate AS DoDate_10, Action_1.DoTime AS DoTime_10, "
        "Action_1.WarningSpace AS WarningSpace_10, Action_1.ID AS ID FROM Action_1 "
        "LEFT JOIN CorrMan ON CorrMan.ID=Action_1.CorrMan "
        "LEFT JOIN Customer ON Customer.ID=Action_1.Customer "
        "LEFT JOIN ActionImportance ON ActionImportance.ID=Action_1.Importance "
        "WHERE Action_1.RedoMode=0");
}

BoundQuery ActionDaysCondition(const TDayRange &days, const QString &field)
{
    // Half-open on the day after the last. For example, days {Mar 1, Mar 31} give field >= Mar 1
    // AND field < Apr 1, so any time on Mar 31 still counts.
    return {QStringLiteral("((%1>=?) AND (%1<?))").arg(field),
            {DateTimeText::renderDate(days.first), DateTimeText::renderDate(days.last.addDays(1))}};
}

BoundQuery ActionViewQuery(int view, int selection, const QDate &today, const TDayRange &custom)
{
    switch (view) {
    case avmToday:
        return withCondition(ActionDaysCondition({today, today}));
    case avmOverdue:
        // A NULL Finished counts as unfinished, through IFNULL.
        return withCondition(
            {QStringLiteral("(Action_1.DoDate<?) AND (IFNULL(Action_1.Finished, 0)=0)"),
             {DateTimeText::renderDate(today)}});
    case avmAll:
        return {FilterSelect, {}};
    case avmByTime:
        return withCondition(ActionDaysCondition(
            selection == atiCustom ? custom : ActionTimeItemDays(selection, today)));
    case avmByMethod:
        // A NoneID selection gives every row.
        if (selection == NoneID)
            return {FilterSelect, {}};
        return withCondition({QStringLiteral("(Action_1.Method=?)"), {selection}});
    case avmByContactType:
        // Any selection other than personal or company gives every row.
        if (selection != actPersonal && selection != actCompany)
            return {FilterSelect, {}};
        return withCondition(
            {QStringLiteral("(Action_1.CorrMan IN (SELECT ID FROM CorrMan WHERE %1))")
                 .arg(selection == actPersonal ? QStringLiteral("Personal<>0")
                                               : QStringLiteral("Personal=0")),
             {}});
    default:
        // Unknown views give an empty query, which viewFilter treats as a reason to leave the list
        // as it is.
        return {};
    }
}

BoundQuery ActionSubjectQuery(const QString &text)
{
    // The text is bound rather than put into the SQL, and matches anywhere in Subject; any % or _
    // it contains still acts as a LIKE wildcard.
    return {ActionDisplaySQL() + QStringLiteral(" AND (Action_1.Subject LIKE ?)"),
            {QLatin1Char('%') + text + QLatin1Char('%')}};
}

QString ActionStatusText(int selected, int total)
{
    return QStringLiteral("选择了 %1 个活动对象（共 %2 个活动对象）").arg(selected).arg(total);
}

QString ActionDeleteQuestion(int count)
{
    return QStringLiteral("正在删除当前选中的%1条活动信息，如果删除这些数据，它们将永久丢失而无法恢"
                          "复。\r\n\r\n确实要删除这些选中的活动数据吗？")
        .arg(count);
}

bool DeleteActions(const QList<int> &ids)
{
    // An empty list runs nothing and counts as success.
    if (ids.isEmpty())
        return true;
    // One bound list however many rows are selected: a placeholder per ID would
    // fail beyond SQLite's limit of bound values.
    QStringList texts;
    texts.reserve(ids.size());
    for (const int id : ids)
        texts.append(QString::number(id));
    // The IDs are bound as one JSON array, for example "[3,7,12]", which json_each expands into
    // rows.
    return ExecuteSQL(
        QStringLiteral("DELETE FROM Action_1 WHERE ID IN (SELECT value FROM json_each(?))"),
        {QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']')});
}

Result SetActionFinished(int id, bool finished, const QString &resultText)
{
    const QString failed = QStringLiteral("修改活动的完成状态时发生错误，请重试......");
    QSqlQuery *query = DataAccess::sharedQuery();
    if (!query)
        return Result::failure(failed + QLatin1Char('\n') + DataAccess::lastError());
    const bool ran = DataAccess::run(
        *query, QStringLiteral("UPDATE Action_1 SET Finished=?, FinishedResult=? WHERE ID=?"),
        {finished ? 1 : 0, finished ? resultText : QString(), id});
    // The count is read before finish() releases the shared query.
    const int changed = ran ? query->numRowsAffected() : 0;
    query->finish();
    if (!ran)
        return Result::failure(failed + QLatin1Char('\n') + DataAccess::lastError());
    // Zero changed rows means the ID no longer exists, for example after another window has
    // deleted it.
    if (changed != 1)
        return Result::failure(QStringLiteral("这条活动已经不存在，请刷新列表后重试......"));
    return Result::success();
}

namespace {

Result loadAction(const QString &sql, int id, QStringList *record)
{
    if (!LoadRecordByID(*record, sql, id))
        return Result::failure(QStringLiteral("读取活动时发生错误，请重试......") +
                               QLatin1Char('\n') + LastDataError());
    return Result::success();
}

} // namespace

Result LoadActionRecord(int id, QStringList *record)
{
    return loadAction(QStringLiteral("SELECT * FROM Action_1 WHERE Action_1.ID=:ID"), id, record);
}

Result LoadActionReminderFields(int id, QStringList *record)
{
    return loadAction(QStringLiteral("SELECT Subject, DoDate, DoTime FROM Action_1 WHERE ID=:ID"),
                      id, record);
}

std::optional<TActionStateImage> LoadActionState(int id, const QDateTime &now)
{
    QStringList record;
    // A failed read or an empty record gives nullopt.
    if (!LoadRecordByID(record,
                        QStringLiteral("SELECT DoDate, DoTime, Finished, WarningSpace, Method FROM "
                                       "Action_1 WHERE ID=:ID"),
                        id) ||
        record.isEmpty())
        return std::nullopt;
    const auto value = [&record](const char *name) {
        return RecordList::value(record, QLatin1String(name)).trimmed();
    };
    // Finished counts as done when its lowercased text contains "true".
    return GetActionStatus(value("Finished").toLower().contains(QLatin1String("true")),
                           value("WarningSpace").toInt(), value("Method").toInt(),
                           DateTimeText::parse(value("DoDate")),
                           DateTimeText::parse(value("DoTime")), now);
}
