#pragma once

#include "platform/Clock.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The activity row (table Action_1): its packed reminder setting, its state icon
// and the moment it falls due. Every reader and writer of activities goes through
// these, so the rules live in one place.

// Index into the activity icon list of the list views.
enum TActionStateImage {
    asiFinished = 0,
    asiOverdue = 1,
    asiInsideLeadTime = 2,
    asiLater = 3,
    asiNotebook = 4,
    asiReminder = 5
};

// ActionMethod rows with a fixed meaning; rows 1 to 8 cannot be deleted.
enum TPresetActionMethod {
    pamFax = 4,
    pamEmail = 5,
    pamShortMessage = 6,
    pamNotebook = 7,
    pamReminder = 8
};
inline constexpr int LastPresetActionMethod = 8;

// Which reminders fire, in the column's bit order 31, 30, 29, 28.
struct TWarningFlags
{
    bool popup = false;
    bool sound = false;
    bool email = false;
    bool shortMessage = false;

    friend bool operator==(const TWarningFlags &, const TWarningFlags &) = default;
};

struct TWarningSetting
{
    TWarningFlags flags;
    int minutes = 0; // lead time before the due moment

    friend bool operator==(const TWarningSetting &, const TWarningSetting &) = default;
};

// The lead time has 24 bits; anything above spills into the flag bits.
inline constexpr qint64 MaxWarningMinutes = 0xFFFFFF;

// Minutes of 0 or below give 0 (no reminder), the flags dropped. The minutes are
// not masked: callers that take a lead time from the user use the checked entry.
qint32 EncodeWarningSpace(const TWarningFlags &flags, qint32 minutes);

// The checked entry: false (value untouched) when the minutes do not fit 24 bits.
bool EncodeWarningSpaceChecked(const TWarningFlags &flags, qint64 minutes, qint32 &value);

// From the column's value text. "", "0" and values below 2^24 (older data) mean
// pop-up and sound; the minutes are the low 24 bits.
TWarningSetting DecodeWarningSpace(const QString &text);
// The same from the column's whole number.
TWarningSetting DecodeWarningSpace(qint64 number);

// Date part of DoDate plus time of day of DoTime; a zero or missing DoTime means
// midnight. A missing DoDate counts as the zero date-time, so such a row is overdue.
QDateTime ActionDueMoment(const QDateTime &doDate, const QDateTime &doTime);
// The same from the columns' value texts.
QDateTime ActionDueMoment(const QString &doDate, const QString &doTime);
// The same as a date and a time of day, from the columns' UTF-8 texts as SQLite
// hands them out: for a check of many rows that builds no date-time for each.
void ActionDueParts(QByteArrayView doDate, QByteArrayView doTime, QDate *date, QTime *time);

// The state icon of an activity row at the moment now.
TActionStateImage GetActionStatus(bool finished, qint32 warningSpace, int method,
                                  const QDateTime &doDate, const QDateTime &doTime,
                                  const QDateTime &now = Clock::now());
