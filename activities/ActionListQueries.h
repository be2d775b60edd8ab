#pragma once

#include "data/ActionRecord.h"

#include "data/BoundQuery.h"
#include "platform/Result.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The activity list's statements and the activity commands that need no window:
// the list, the side panel and the calendar share them.

// The views of the activity list (TfrmAction's view modes).
enum TActionViewMode {
    avmToday = -1,
    avmOverdue = -2,
    avmAll = -3,
    avmSearch = -10,
    avmByTime = 0,
    avmByMethod = 1,
    avmByContactType = 2,
};

// The entries of the by-time selection, as their item data; the last entry,
// "所有活动", keeps NoneID.
enum TActionTimeItem { atiToday = 0, atiTomorrow, atiThisWeek, atiThisMonth, atiCustom };
// The entries of the by-contact-type selection; "所有" keeps NoneID.
enum TActionContactType { actPersonal = 0, actCompany = 1 };

inline const QString AllActionsItemText = QStringLiteral("所有活动");

// Calendar days from first to last, both included.
struct TDayRange
{
    QDate first;
    QDate last;
};

// The texts of the by-time entries before "所有活动", in TActionTimeItem order.
QStringList ActionTimeItemTexts(const QDate &today);
// The days of a by-time entry (not the custom one); the whole calendar for NoneID.
TDayRange ActionTimeItemDays(int item, const QDate &today);

// The rows of the list: subject, due date, contact, customer, priority and content,
// the five state lines and the ID. Contacts, customers and priorities are joined
// outer, so an activity without them is still listed; masters never are.
QString ActionDisplaySQL();

// Rows whose DoDate falls on a day of the range, written as a range between the
// bound day boundaries (the first day, the day after the last), so that the index
// on DoDate serves it. Stored date-times start with their date, "yyyy-MM-dd".
BoundQuery ActionDaysCondition(const TDayRange &days,
                               const QString &field = QStringLiteral("Action_1.DoDate"));

// The filter statement ("SELECT ID FROM Action_1" with or without conditions) of a
// view and its selection (the selection combo's item data); custom is the range of
// the custom time entry. Empty for the search view and unknown views.
BoundQuery ActionViewQuery(int view, int selection, const QDate &today,
                           const TDayRange &custom = {});

// The picker's statement: activities whose subject contains the text, the text
// bound as the pattern "%text%".
BoundQuery ActionSubjectQuery(const QString &text);

QString ActionStatusText(int selected, int total);
QString ActionDeleteQuestion(int count);

// Deletes exactly these rows, in one statement; other rows of their recurrences stay.
bool DeleteActions(const QList<int> &ids);

// Writes the finish state of one row: finished with the result text, or open again
// with an empty result. A row that is gone is a failure too.
Result SetActionFinished(int id, bool finished, const QString &resultText);

// The stored fields of one activity as a Name=Value list (empty when the row is
// gone): every column, or the subject, due date and due time a reminder row shows.
Result LoadActionRecord(int id, QStringList *record);
Result LoadActionReminderFields(int id, QStringList *record);

// The state icon of the row as stored, at the moment now; nullopt when the row
// cannot be read.
std::optional<TActionStateImage> LoadActionState(int id, const QDateTime &now = Clock::now());
