/*
 * Moves activity editor values to and from the Name=Value lists of Action_1 rows, checks them
 * before a save, and supplies the texts of the recurrence page. ActionFormFromRecord starts from
 * NewActionForm and replaces each field whose stored text parses, so a missing or malformed value
 * keeps its default. ActionFormFaults is meant to run before ActionFormRecord, which encodes the
 * warning without checking it again. Lead times are stored as minutes and shown in the largest
 * unit that divides them exactly.
 */
#include "activities/ActionForm.h"

#include "activities/ActionRecurrence.h"

#include "data/QueryFunctions.h"
#include "data/RecordList.h"

#include "platform/DateTimeText.h"

namespace {

constexpr qint64 MinutesPerHour = 60;
constexpr qint64 MinutesPerDay = 1440;

QString field(const QStringList &record, const char *name)
{
    return RecordList::value(record, QString::fromLatin1(name)).trimmed();
}

// Falls back when the text is not an integer, for example an empty or missing column.
int intField(const QStringList &record, const char *name, int fallback)
{
    bool ok = false;
    const int value = field(record, name).toInt(&ok);
    return ok ? value : fallback;
}

QDateTime dateField(const QStringList &record, const char *name, const QDateTime &fallback)
{
    const QDateTime value = DateTimeText::parse(field(record, name));
    return value.isValid() ? value : fallback;
}

QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TLeadTime LeadTimeForDisplay(qint64 minutes)
{
    // The zero checks keep 0 shown in minutes. For example, 2880 gives {2, days}, 120 gives {2,
    // hours} and 90 gives {90, minutes}.
    if (minutes != 0 && minutes % MinutesPerDay == 0)
        return {minutes / MinutesPerDay, luDays};
    if (minutes != 0 && minutes % MinutesPerHour == 0)
        return {minutes / MinutesPerHour, luHours};
    return {minutes, luMinutes};
}

qint64 LeadTimeMinutes(const TLeadTime &lead)
{
    switch (lead.unit) {
    case luHours:
        // For example, {2, luHours} gives 120 minutes; minutes pass through unchanged.
        return lead.number * MinutesPerHour;
    case luDays:
        return lead.number * MinutesPerDay;
    case luMinutes:
        break;
    }
    return lead.number;
}

qint64 EditNumber(const QString &text)
{
    // Digits beyond the ninth are cut off, so "1234567890" reads as 123456789. Text that does not
    // parse, as well as empty text, reads as 0.
    return text.trimmed().left(MaxEditDigits).toLongLong();
}

QString RedoOptionsCaption(int mode)
{
    switch (mode) {
    case rmDaily:
        return QStringLiteral("按“天”执行选项(&O)");
    case rmWeekly:
        return QStringLiteral("按“周”执行选项(&O)");
    case rmMonthly:
        return QStringLiteral("按“月”执行选项(&O)");
    case rmYearly:
        return QStringLiteral("按“年”执行选项(&O)");
    default:
        return {};
    }
}

QString RedoStepText(int mode)
{
    switch (mode) {
    case rmDaily:
        return QStringLiteral("天执行下面选定的几次活动：");
    case rmWeekly:
        return QStringLiteral("周执行下面选定的几次活动：");
    case rmMonthly:
        return QStringLiteral("月执行下面选定的几次活动：");
    case rmYearly:
        return QStringLiteral("年执行下面选定的几次活动：");
    default:
        return {};
    }
}

QStringList RedoMaskItems(int mode)
{
    QStringList items;
    // Gives 24 items for daily, 7 for weekly, 31 for monthly and 366 for yearly, and none for any
    // other mode.
    switch (mode) {
    case rmDaily:
        for (int hour = 0; hour < 24; ++hour)
            items.append(QStringLiteral("%1时").arg(hour));
        break;
    case rmWeekly:
        for (const char *day :
             {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"})
            items.append(QString::fromUtf8(day));
        break;
    case rmMonthly:
        for (int day = 1; day <= 31; ++day)
            items.append(QStringLiteral("第%1日").arg(day));
        break;
    case rmYearly: {
        // Laid out for a leap year, so February 29 has its own place.
        static const int monthDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= monthDays[month - 1]; ++day)
                items.append(QStringLiteral("%1月%2日").arg(month).arg(day));
        }
        break;
    }
    default:
        break;
    }
    return items;
}

TActionForm NewActionForm(const QDateTime &now)
{
    TActionForm form;
    form.doDate = now;
    form.doTime = QTime(0, 0);
    // The flags come from decoding a stored WarningSpace of "0", so a new activity starts with the
    // same flags as a stored row that has no warning.
    form.flags = DecodeWarningSpace(QStringLiteral("0")).flags;
    form.redoBeginDate = now;
    form.redoEndDate = now;
    return form;
}

bool HasControlledTime(const QString &doTimeText)
{
    const QDateTime doTime = DateTimeText::parse(doTimeText.trimmed());
    // An empty, unparsable or zero date-time all mean that no time is set.
    return doTime.isValid() && doTime != DateTimeText::zero();
}

TActionForm ActionFormFromRecord(const QStringList &record, const QDateTime &now)
{
    TActionForm form = NewActionForm(now);
    form.doDate = dateField(record, "DoDate", now);
    form.timeControlled = HasControlledTime(field(record, "DoTime"));
    // The stored time is used only when it is controlled; otherwise midnight is shown.
    form.doTime = form.timeControlled
                      ? DateTimeText::timePart(DateTimeText::parse(field(record, "DoTime")))
                      : QTime(0, 0);

    const TWarningSetting warning = DecodeWarningSpace(field(record, "WarningSpace"));
    const TLeadTime lead = LeadTimeForDisplay(warning.minutes);
    // The warning shows as on only when its minutes are nonzero; the decoded flags are kept either
    // way.
    form.warningOn = warning.minutes != 0;
    form.leadNumber = QString::number(lead.number);
    form.leadUnit = lead.unit;
    form.flags = warning.flags;

    form.importance = intField(record, "Importance", -1);
    form.method = intField(record, "Method", -1);
    form.customer = intField(record, "Customer", NoneID);
    form.corrMan = intField(record, "CorrMan", NoneID);
    form.project = intField(record, "Project", NoneID);
    form.contract = intField(record, "Contract", NoneID);
    form.templateID = intField(record, "Template", -1);
    // Needs the exact text "True", case included.
    form.autoexecute = field(record, "Autoexecute") == QLatin1String("True");
    form.subject = field(record, "Subject");
    form.content = field(record, "Content");

    form.redoMode = intField(record, "RedoMode", rmOnce);
    form.redoStep = field(record, "RedoStep");
    form.redoCondition = field(record, "RedoCondition");
    form.redoBeginDate = dateField(record, "RedoBeginDate", now);
    // Every value other than "0", an empty one included, means the recurrence ends by date. The
    // count is then reset to "1", and a count-ended recurrence gets now as its end date.
    form.endByDate = field(record, "RedoEndMode") != QLatin1String("0");
    if (form.endByDate) {
        form.redoMaxTime = QStringLiteral("1");
        form.redoEndDate = dateField(record, "RedoEndDate", now);
    } else {
        form.redoMaxTime = field(record, "RedoMaxTime");
        form.redoEndDate = now;
    }
    form.finished = field(record, "Finished");
    // An empty Finished column loads as "0".
    if (form.finished.isEmpty())
        form.finished = QStringLiteral("0");
    form.finishedResult = RecordList::storedText(field(record, "FinishedResult"));
    form.fatherID = intField(record, "FatherID", -1);
    return form;
}

QList<TActionFault> ActionFormFaults(const TActionForm &form)
{
    // Every fault is collected, not only the first, in the order the editor handles them.
    QList<TActionFault> faults;
    const auto refuse = [&](const QString &text) { faults.append({TActionFault::Refusal, text}); };
    if (form.importance == NoneID)
        refuse(QStringLiteral("必须为活动指定“优先级”，请重试..."));
    if (form.method == NoneID)
        refuse(QStringLiteral("必须为活动指定“活动方式”，请重试..."));
    // Having neither a customer nor a contact person is allowed only after a Yes.
    if (form.customer == NoneID && form.corrMan == NoneID)
        faults.append(
            {TActionFault::Question,
             QStringLiteral("活动可以不指定“客户”和“联系人”，但是这样将导致活动与系统中任何“"
                            "客户”和“联系人”都没有关系，请确认是否这样做。\r\n\r\n"
                            "确实要不为活动指定“客户”和“联系人”吗?")});
    if (form.subject.trimmed().isEmpty())
        refuse(QStringLiteral("必须为活动指定“主题”，请重试..."));
    if (form.warningOn) {
        qint32 value = 0;
        // The typed number and unit are turned into minutes first; a value the encoding cannot
        // hold, above MaxWarningMinutes, is refused.
        const qint64 minutes = LeadTimeMinutes({EditNumber(form.leadNumber), form.leadUnit});
        if (!EncodeWarningSpaceChecked(form.flags, minutes, value))
            refuse(QStringLiteral("“打开警告，提前”的时间太长，最多只能提前 %1 分钟，请重试...")
                       .arg(MaxWarningMinutes));
    }
    // The recurrence checks apply only to activities that repeat.
    if (form.redoMode != rmOnce) {
        // redoCondition holds one "1" or "0" per mask item, so a condition with no "1" picks no
        // occurrence at all.
        if (!form.redoCondition.contains(QLatin1Char('1')))
            refuse(
                QStringLiteral("没有选择任何循环可执行的条件，这样将导致循环失效，请重试......"));
        // An empty or non-numeric step reads as 0 and is refused.
        if (EditNumber(form.redoStep) < 1)
            refuse(QStringLiteral("循环的间隔“每”必须至少为 1，这样将导致循环失效，请重试......"));
        // Only the dates are compared, so a recurrence that begins and ends on the same day
        // passes.
        if (form.endByDate && form.redoEndDate.date() < form.redoBeginDate.date())
            refuse(QStringLiteral("循环的起始日期大于结束日期，这样将导致循环失效，请重试......"));
        if (!form.endByDate && EditNumber(form.redoMaxTime) <= 0)
            refuse(QStringLiteral("循环的总次数小于一次，这样将导致循环失效，请重试......"));
        // The typed count is stored as it is; only the occurrences made are capped.
        if (!form.endByDate && EditNumber(form.redoMaxTime) > MaxExpandedDates)
            faults.append(
                {TActionFault::Notice,
                 QStringLiteral("循环的总次数超过 %1 次，本次保存只生成前 %1 次循环活动。")
                     .arg(MaxExpandedDates)});
    }
    return faults;
}

QStringList ActionFormRecord(const TActionForm &form)
{
    // Stays 0 when the warning is off. When it is on, ActionFormFaults has already refused any
    // lead time this encoding cannot hold.
    qint32 warningSpace = 0;
    if (form.warningOn)
        EncodeWarningSpaceChecked(form.flags,
                                  LeadTimeMinutes({EditNumber(form.leadNumber), form.leadUnit}),
                                  warningSpace);
    // An uncontrolled time is stored as the zero date-time, which HasControlledTime reads back as
    // false.
    const QDateTime doTime = form.timeControlled
                                 ? DateTimeText::combine(form.doDate.date(), form.doTime)
                                 : DateTimeText::zero();
    const auto render = [](const QDateTime &moment) { return DateTimeText::render(moment); };
    // Normalises the digit edits, so "007" is written as 7 and an empty edit as 0.
    const auto number = [](const QString &text) { return QString::number(EditNumber(text)); };
    return {
        QStringLiteral("DoDate=") + render(form.doDate),
        QStringLiteral("DoTime=") + render(doTime),
        QStringLiteral("WarningSpace=") + QString::number(warningSpace),
        QStringLiteral("Importance=") + QString::number(form.importance),
        QStringLiteral("Customer=") + QString::number(form.customer),
        QStringLiteral("CorrMan=") + QString::number(form.corrMan),
        QStringLiteral("Project=") + QString::number(form.project),
        QStringLiteral("Contract=") + QString::number(form.contract),
        QStringLiteral("Method=") + QString::number(form.method),
        QStringLiteral("Template=") + QString::number(form.templateID),
        QStringLiteral("Autoexecute=") + flag(form.autoexecute),
        QStringLiteral("Subject=") + RecordList::storedText(form.subject),
        QStringLiteral("Content=") + RecordList::storedText(form.content),
        QStringLiteral("RedoMode=") + QString::number(form.redoMode),
        QStringLiteral("RedoStep=") + number(form.redoStep),
        QStringLiteral("RedoCondition=") + form.redoCondition,
        QStringLiteral("RedoBeginDate=") + render(form.redoBeginDate),
        QStringLiteral("RedoEndMode=") + flag(form.endByDate),
        QStringLiteral("RedoMaxTime=") + number(form.redoMaxTime),
        QStringLiteral("RedoEndDate=") + render(form.redoEndDate),
        QStringLiteral("Finished=") + form.finished,
        QStringLiteral("FinishedResult=") + form.finishedResult,
        QStringLiteral("FatherID=") + QString::number(form.fatherID),
        QStringLiteral("CycFinished=0"),
    };
}

bool LoadFollowUpSource(int finishedID, QStringList &record)
{
    // True when the row was read; record then holds the columns a follow-up copies.
    return LoadRecordByID(record,
                          QStringLiteral("SELECT DoTime, Customer, CorrMan, Project, Contract, "
                                         "Importance, WarningSpace, Subject FROM Action_1 "
                                         "WHERE ID=:ID"),
                          finishedID);
}

Result LoadMethodAbilities(int methodID, TMethodAbilities *abilities)
{
    *abilities = {};
    QStringList record;
    if (!LoadRecordByID(record,
                        QStringLiteral("SELECT CanUseTemplate, CanAutoexecute FROM ActionMethod "
                                       "WHERE ID=:ID"),
                        methodID))
        return Result::failure(QStringLiteral("读取活动方式的设置时发生错误：") + LastDataError());
    const auto isTrue = [&](const char *name) {
        // Compared without case, so "True" and "TRUE" both count, while "1" does not.
        return field(record, name).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    };
    *abilities = {isTrue("CanUseTemplate"), isTrue("CanAutoexecute")};
    return Result::success();
}

QStringList ActionMethodRecord(const QString &name, const QString &remark, bool canUseTemplate,
                               bool canAutoexecute)
{
    // The name is trimmed and the remark goes through storedText; both abilities are written as
    // "1" or "0".
    return {QStringLiteral("Name=") + name.trimmed(),
            QStringLiteral("Remark=") + RecordList::storedText(remark),
            QStringLiteral("CanUseTemplate=") + flag(canUseTemplate),
            QStringLiteral("CanAutoexecute=") + flag(canAutoexecute)};
}
