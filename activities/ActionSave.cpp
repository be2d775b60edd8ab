/*
 * Writes one activity to Action_1. SaveAction reads RedoMode first. A single activity is passed
 * through armedOnce and saved as one row. A repeating one goes to saveMaster, which in one
 * transaction writes the master with FatherID -1, deletes its unfinished occurrences, builds new
 * rows from the expanded recurrence while skipping slots that finished occurrences still hold, and
 * inserts them. The readers report an unconvertible value through SaveFailed and stop the save.
 */
#include "activities/ActionSave.h"

#include "activities/ActionRecurrence.h"
#include "data/ActionRecord.h"

#include "data/DataAccess.h"
#include "data/DataModule.h"
#include "data/QueryFunctions.h"
#include "data/RecordList.h"
#include "data/SaveFunctions.h"

#include "platform/Clock.h"
#include "platform/DateTimeText.h"
#include "platform/SqlTransaction.h"

#include <QSet>

namespace {

const QString ActionTable = QStringLiteral("Action_1");

// Reports the text and column through SaveFailed and returns its result, which the readers return
// whenever conversion fails.
bool notConvertible(const QString &text, const QString &name)
{
    return SaveFailed(QStringLiteral("“%1”不是字段“%2”能接受的值。").arg(text, name));
}

// Surrounding spaces are allowed. On failure *value still receives toInt's 0.
bool readInteger(const QStringList &record, const QString &name, int *value)
{
    const QString text = RecordList::value(record, name);
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok || notConvertible(text, name);
}

bool readDateTime(const QStringList &record, const QString &name, QDateTime *value)
{
    const QString text = RecordList::value(record, name);
    *value = DateTimeText::parse(text);
    return value->isValid() || notConvertible(text, name);
}

// The slot an occurrence takes: its day, and for a daily recurrence its hour too.
qint64 slotOf(const QDateTime &due, bool daily)
{
    // For daily recurrences each hour is its own slot. For example, Julian day 2460000 at 14:xx
    // gives 2460000 * 24 + 14 = 59040014.
    const qint64 day = due.date().toJulianDay();
    return daily ? day * 24 + due.time().hour() : day;
}

// The recurrence settings of a master record. mode is supplied by the caller, not read here.
struct Master
{
    int mode = 0;
    int step = 0;
    int endMode = 0;
    QString mask;
    QString endValue;
    QDateTime beginDate;
    QDateTime doDate;
    QDateTime doTime;
};

// Fails at the first field that does not convert. endValue follows the same rule as the expansion:
// a non-zero end mode takes RedoEndDate, and 0 takes RedoMaxTime.
bool readMaster(const QStringList &record, Master *master)
{
    if (!readInteger(record, QStringLiteral("RedoStep"), &master->step) ||
        !readInteger(record, QStringLiteral("RedoEndMode"), &master->endMode) ||
        !readDateTime(record, QStringLiteral("RedoBeginDate"), &master->beginDate) ||
        !readDateTime(record, QStringLiteral("DoDate"), &master->doDate) ||
        !readDateTime(record, QStringLiteral("DoTime"), &master->doTime))
        return false;
    master->mask = RecordList::value(record, QStringLiteral("RedoCondition")).trimmed();
    master->endValue =
        RecordList::value(record, master->endMode != 0 ? QStringLiteral("RedoEndDate")
                                                       : QStringLiteral("RedoMaxTime"));
    return true;
}

// The occurrence rows of a saved master, copies of its record.
bool buildOccurrences(int masterID, const QStringList &record, const Master &master,
                      QList<QStringList> *rows)
{
    const bool daily = master.mode == rmDaily;

    QStringList keptDates;
    QStringList keptTimes;
    // Runs after saveMaster has deleted the unfinished occurrences in the same transaction, so the
    // slots read here are those of the finished ones that remain.
    if (!LoadColumnLists({&keptDates, &keptTimes},
                         QStringLiteral("SELECT DoDate, DoTime FROM Action_1 WHERE FatherID=?"),
                         {masterID}))
        return false;
    QSet<qint64> taken;
    // The two column lists are paired by index, and pairing stops at the shorter one.
    for (int i = 0; i < keptDates.size() && i < keptTimes.size(); ++i)
        taken.insert(slotOf(ActionDueMoment(keptDates.at(i), keptTimes.at(i)), daily));

    QList<QDateTime> moments = ExpandRecurrenceMoments(
        master.mode, master.step, master.mask, master.beginDate, master.endMode, master.endValue);
    // The master's own due moment always gets an occurrence; an expanded one on its
    // slot would repeat it.
    const QDateTime own = ActionDueMoment(master.doDate, master.doTime);
    const qint64 ownSlot = slotOf(own, daily);
    // The own moment is not exempt from the taken check below, so a kept occurrence on its slot
    // still prevents it from being added.
    moments.removeIf([&](const QDateTime &moment) { return slotOf(moment, daily) == ownSlot; });
    moments.append(own);

    // What the occurrences share is set once; the lines that differ are then
    // replaced in place, found once.
    QStringList shared = record;
    // Each occurrence is a single activity (RedoMode 0) that points back to its master.
    RecordList::setValue(shared, QStringLiteral("RedoMode"), QStringLiteral("0"));
    RecordList::setValue(shared, QStringLiteral("FatherID"), QString::number(masterID));
    // Adds an empty entry for a missing name so that the returned index is always usable in the
    // rows copied from shared.
    const auto lineOf = [&shared](const QString &name) {
        if (!RecordList::contains(shared, name))
            RecordList::setValue(shared, name, QString());
        return RecordList::indexOf(shared, name);
    };
    const int doDateLine = lineOf(QStringLiteral("DoDate"));
    // Only daily occurrences get their own DoTime; the others keep the master's time.
    const int doTimeLine = daily ? lineOf(QStringLiteral("DoTime")) : -1;
    const int firedLine = lineOf(QStringLiteral("CycFinished"));
    const int executedLine = lineOf(QStringLiteral("Autoexecuted"));

    // Read once, so every row is judged against the same moment.
    const QDateTime now = Clock::now();
    const QTime time = DateTimeText::timePart(master.doTime);
    for (const QDateTime &moment : std::as_const(moments)) {
        if (taken.contains(slotOf(moment, daily)))
            continue;
        QStringList row = shared;
        const QString text = DateTimeText::render(moment);
        row[doDateLine] = QStringLiteral("DoDate=") + text;
        if (daily)
            row[doTimeLine] = QStringLiteral("DoTime=") + text;
        // A non-daily moment is a midnight, so its due moment is that day at the master's time. A
        // weekly date with a master time of 09:30 is due at 09:30 that day; if that is before now,
        // both flags are written as 1.
        const QDateTime due = daily ? moment : DateTimeText::combine(moment.date(), time);
        row[firedLine] =
            due < now ? QStringLiteral("CycFinished=1") : QStringLiteral("CycFinished=0");
        row[executedLine] =
            due < now ? QStringLiteral("Autoexecuted=1") : QStringLiteral("Autoexecuted=0");
        rows->append(row);
    }
    return true;
}

// masterID is a copy, so on failure id and record stay as they were passed in. They are replaced
// only after the commit.
bool saveMaster(int &id, QStringList &record, int mode)
{
    QStringList row = record;
    RecordList::setValue(row, QStringLiteral("FatherID"), QStringLiteral("-1"));
    Master master;
    master.mode = mode;
    if (!readMaster(row, &master))
        return false;
    const QSqlDatabase db = DataAccess::database();
    if (!db.isOpen())
        return SaveFailed(DataAccess::lastError());

    // The master write, the delete and the inserts all go through this transaction, and it is
    // committed only after every step succeeds.
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return SaveFailed(transaction.error());
    int masterID = id;
    if (!SaveTableRecord(masterID, row, ActionTable))
        return false;
    // Only occurrences with Finished unset or 0 are removed; finished ones stay, and their slots
    // block new rows.
    if (!ExecuteSQL(
            QStringLiteral("DELETE FROM Action_1 WHERE (FatherID=?) AND (IFNULL(Finished, 0)=0)"),
            {masterID}))
        return false;
    QList<QStringList> occurrences;
    if (!buildOccurrences(masterID, row, master, &occurrences) ||
        !SaveNewTableRecords(ActionTable, occurrences))
        return false;
    if (!transaction.commit())
        return SaveFailed(transaction.error());
    id = masterID;
    record = row;
    return true;
}

// A new row, or one due after now, is armed: its reminder and its automatic
// execution are to come. A stored row already due keeps what has been done.
QStringList armedOnce(int id, const QStringList &record)
{
    // An id below 0 is a new row and is always armed. A stored row is armed only when its due
    // moment lies after now.
    QStringList row = record;
    const bool armed =
        id < 0 || ActionDueMoment(RecordList::value(row, QStringLiteral("DoDate")),
                                  RecordList::value(row, QStringLiteral("DoTime"))) > Clock::now();
    for (const QString &name : {QStringLiteral("CycFinished"), QStringLiteral("Autoexecuted")}) {
        if (armed)
            RecordList::setValue(row, name, QStringLiteral("0"));
        else if (const int line = RecordList::indexOf(row, name); line >= 0)
            row.removeAt(line);
    }
    return row;
}

} // namespace

bool SaveAction(int &id, QStringList &record)
{
    // Every negative id is normalised to -1.
    if (id < 0)
        id = -1;
    int mode = 0;
    // A RedoMode that does not convert fails before anything is written.
    if (!readInteger(record, QStringLiteral("RedoMode"), &mode))
        return false;
    if (mode == rmOnce) {
        QStringList row = armedOnce(id, record);
        if (!SaveTableRecord(id, row, ActionTable))
            return false;
        record = row;
        return true;
    }
    // Any non-zero mode is saved as a master, even one RedoMaskLength does not know. Such a mode,
    // or a mask of the wrong length, expands to nothing, which leaves only the occurrence at the
    // master's own due moment.
    return saveMaster(id, record, mode);
}
