#pragma once

#include "data/ActionRecord.h"

#include "data/SharedTypes.h"

#include "platform/Result.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What the activity editor holds, apart from its widgets: the values of its
// controls, the Name=Value list they save as, the list they load from, and the
// checks before a save. The dialog only moves values between these and its controls.

// The editor's presets for new entries from the tray, side panel and calendar.
enum TActionEntryKind { aekTask = 0, aekReminder = 1, aekNotebook = 2 };

// The items of the lead-time unit combo, in their order.
enum TLeadUnit { luMinutes = 0, luHours = 1, luDays = 2 };

struct TLeadTime
{
    qint64 number = 0;
    TLeadUnit unit = luMinutes;

    friend bool operator==(const TLeadTime &, const TLeadTime &) = default;
};

// The largest unit that divides the minutes exactly, so that saving the shown
// value again stores the same minutes.
TLeadTime LeadTimeForDisplay(qint64 minutes);
qint64 LeadTimeMinutes(const TLeadTime &lead);

// The number in a digits-only edit; an empty edit counts as 0.
qint64 EditNumber(const QString &text);
// The longest number those edits take, so that every entry fits a 64-bit value.
inline constexpr int MaxEditDigits = 9;

// The recurrence page by mode (TRedoMode): the options group's caption, the text
// after the step edit and the check list's items in mask order.
QString RedoOptionsCaption(int mode);
QString RedoStepText(int mode);
QStringList RedoMaskItems(int mode);

// The values of the editor's controls.
struct TActionForm
{
    QDateTime doDate;
    bool timeControlled = false;
    QTime doTime;
    bool warningOn = false;
    QString leadNumber = QStringLiteral("0");
    TLeadUnit leadUnit = luMinutes;
    TWarningFlags flags;
    int importance = -1; // the selected items' IDs; NoneID is "-- 新建 --" / "-- 选择 --"
    int method = -1;
    int customer = NoneID;
    int corrMan = NoneID;
    int project = NoneID;
    int contract = NoneID;
    int templateID = -1;
    bool autoexecute = false;
    QString subject;
    QString content;
    int redoMode = 0;
    QString redoStep = QStringLiteral("1");
    QString redoCondition; // "1"/"0" per check-list item
    QDateTime redoBeginDate;
    bool endByDate = false; // "结束日期：" rather than "最大执行次数："
    QString redoMaxTime = QStringLiteral("1");
    QDateTime redoEndDate;
    QString finished = QStringLiteral("0"); // kept as loaded
    QString finishedResult = QStringLiteral("<NULL>");
    int fatherID = -1;
};

// A new activity's controls at the moment now.
TActionForm NewActionForm(const QDateTime &now);
// The controls for a stored row (a Name=Value list of Action_1); now fills the end
// date of a recurrence that ends by count.
TActionForm ActionFormFromRecord(const QStringList &record, const QDateTime &now);
// True when the stored DoTime carries a controlled time (it is not the zero date-time).
bool HasControlledTime(const QString &doTimeText);

// One reason not to save, in the order the editor checks them. A question lets
// the save go on when answered Yes; a notice is told and the save goes on.
struct TActionFault
{
    enum Kind { Refusal, Question, Notice };
    Kind kind = Refusal;
    QString text;

    friend bool operator==(const TActionFault &, const TActionFault &) = default;
};
QList<TActionFault> ActionFormFaults(const TActionForm &form);

// The Name=Value list SaveAction takes. The form must be free of refusals.
QStringList ActionFormRecord(const TActionForm &form);

// The columns a follow-up takes from the finished activity.
bool LoadFollowUpSource(int finishedID, QStringList &record);

// What a method allows its activities (ActionMethod.CanUseTemplate, CanAutoexecute).
struct TMethodAbilities
{
    bool canUseTemplate = false;
    bool canAutoexecute = false;
};
// Nothing allowed, with the reason, when the method cannot be read.
Result LoadMethodAbilities(int methodID, TMethodAbilities *abilities);

// The Name=Value list of a new activity method.
QStringList ActionMethodRecord(const QString &name, const QString &remark, bool canUseTemplate,
                               bool canAutoexecute);
