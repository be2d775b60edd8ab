/*
 * Packs and unpacks an activity's reminder setting and derives its due moment and state icon. The
 * reminder column holds the lead-time minutes in the low 24 bits and one flag in each of bits 31
 * to 28; values below 2^24 are read as older data with pop-up and sound on. The text decoder
 * parses and then hands the number to the numeric decoder, so both read alike. GetActionStatus
 * combines that decoder with ActionDueMoment to pick an icon index.
 */
#include "data/ActionRecord.h"

#include "platform/DateTimeText.h"

#include <limits>

namespace {

// The flags sit above the 24 minute bits; any value at or above OlderDataLimit has some bit above
// the minutes set.
constexpr quint32 PopupBit = 1u << 31;
constexpr quint32 SoundBit = 1u << 30;
constexpr quint32 EmailBit = 1u << 29;
constexpr quint32 ShortMessageBit = 1u << 28;
constexpr quint32 OlderDataLimit = 1u << 24;

// The setting for empty, zero, unparsable and older values: pop-up and sound on, email and short
// message off.
TWarningSetting popupAndSound(int minutes)
{
    TWarningSetting setting;
    setting.flags.popup = true;
    setting.flags.sound = true;
    setting.minutes = minutes;
    return setting;
}

} // namespace

qint32 EncodeWarningSpace(const TWarningFlags &flags, qint32 minutes)
{
    // Zero or negative minutes encode as 0 whatever the flags, so a stored 0 never carries flags.
    if (minutes <= 0)
        return 0;
    // Unsigned arithmetic: bit 31 wraps to the sign bit without overflow.
    quint32 value = quint32(minutes);
    // Example: pop-up and sound with 30 minutes gives 0x1E + 0x80000000 + 0x40000000 = 0xC000001E,
    // returned as the qint32 -1073741794.
    if (flags.popup)
        value += PopupBit;
    if (flags.sound)
        value += SoundBit;
    if (flags.email)
        value += EmailBit;
    if (flags.shortMessage)
        value += ShortMessageBit;
    return qint32(value);
}

bool EncodeWarningSpaceChecked(const TWarningFlags &flags, qint64 minutes, qint32 &value)
{
    // Negative minutes pass this check and are clamped to 0, which encodes as 0.
    if (minutes > MaxWarningMinutes)
        return false;
    value = EncodeWarningSpace(flags, qint32(qMax<qint64>(minutes, 0)));
    return true;
}

TWarningSetting DecodeWarningSpace(const QString &text)
{
    const QString trimmed = text.trimmed();
    // Text that is not a whole number falls back to the same default as blank or "0".
    if (trimmed.isEmpty() || trimmed == QLatin1String("0"))
        return popupAndSound(0);
    bool ok = false;
    const qint64 number = trimmed.toLongLong(&ok);
    return ok ? DecodeWarningSpace(number) : popupAndSound(0);
}

TWarningSetting DecodeWarningSpace(qint64 number)
{
    // Stored signed; an unsigned rendering of the same bits is read alike. Anything
    // else is no reminder setting at all and reads like an empty one.
    if (number < std::numeric_limits<qint32>::min() || number > qint64(0xFFFFFFFF))
        return popupAndSound(0);
    const quint32 v = quint32(number);
    // The minutes are the low 24 bits in both the older and the flagged layout.
    const int minutes = int(v & 0xFFFFFF);
    // Below 2^24 no flag bit can be set, so such a value is read as the older layout with pop-up
    // and sound on, not as no flags.
    if (v < OlderDataLimit)
        return popupAndSound(minutes);
    TWarningSetting setting;
    setting.flags.popup = v & PopupBit;
    setting.flags.sound = v & SoundBit;
    setting.flags.email = v & EmailBit;
    setting.flags.shortMessage = v & ShortMessageBit;
    setting.minutes = minutes;
    return setting;
}

QDateTime ActionDueMoment(const QDateTime &doDate, const QDateTime &doTime)
{
    // The zero date-time's date lies before any real now, so a row without DoDate reads as
    // overdue.
    const QDate date =
        doDate.isValid() ? DateTimeText::datePart(doDate) : DateTimeText::zero().date();
    const QTime time = doTime.isValid() ? DateTimeText::timePart(doTime) : QTime(0, 0);
    return DateTimeText::combine(date, time);
}

namespace {

// Templated over QStringView and QByteArrayView so the text and UTF-8 forms share one parse.
template <class Text> void duePartsOf(Text doDate, Text doTime, QDate *date, QTime *time)
{
    // The parts alone: the reminder pass asks this of every open activity.
    QDate unusedDate;
    // Only the date of DoDate and only the time of DoTime are kept; the other parsed part goes
    // into these scratch values.
    QTime unusedTime;
    if (!DateTimeText::parseParts(doDate, date, &unusedTime))
        *date = DateTimeText::zero().date();
    if (!DateTimeText::parseParts(doTime, &unusedDate, time))
        *time = QTime(0, 0);
}

} // namespace

QDateTime ActionDueMoment(const QString &doDate, const QString &doTime)
{
    QDate date;
    QTime time;
    duePartsOf(QStringView(doDate), QStringView(doTime), &date, &time);
    return DateTimeText::combine(date, time);
}

void ActionDueParts(QByteArrayView doDate, QByteArrayView doTime, QDate *date, QTime *time)
{
    duePartsOf(doDate, doTime, date, time);
}

TActionStateImage GetActionStatus(bool finished, qint32 warningSpace, int method,
                                  const QDateTime &doDate, const QDateTime &doTime,
                                  const QDateTime &now)
{
    // Notebook and reminder methods show their own icon whatever the finished flag or due time.
    if (method == pamNotebook)
        return asiNotebook;
    if (method == pamReminder)
        return asiReminder;
    if (finished)
        return asiFinished;
    const QDateTime due = ActionDueMoment(doDate, doTime);
    if (due < now)
        return asiOverdue;
    // 0xC000001E decodes to 30 minutes here.
    const int lead = DecodeWarningSpace(QString::number(warningSpace)).minutes;
    // Example: due 10:00 with lead 30 and now 9:40 gives 9:30, which is before now, so the icon is
    // inside lead time.
    return due.addSecs(-qint64(lead) * 60) >= now ? asiLater : asiInsideLeadTime;
}
