/*
 * Reads the open activities for the reminder pass through SQLite's own handle, using two
 * statements leased from the connection's statement cache. The first statement scans the
 * candidates in ID order. Each row is decoded into an OpenActivityRow and passed to the caller's
 * isDue. Only for rows that are due is the second statement reset, bound to the ID and stepped,
 * and its joined names go to onDue with the row. Any bind or step error ends the pass with that
 * statement's error text.
 */
#include "data/OpenActivities.h"

#include "platform/SqliteDirect.h"
#include "platform/StatementCache.h"

namespace {

// An activity is open when it is unfinished and not in redo mode, and it either still has a
// warning to give (cycle not finished, nonzero warning space) or is set to autoexecute and has not
// run yet.
const QString OpenActivitiesSql = QStringLiteral(
    "SELECT a.ID, a.DoDate, a.DoTime, a.WarningSpace, a.CycFinished, a.Autoexecute, "
    "a.Autoexecuted FROM Action_1 a "
    "WHERE a.Finished = 0 AND a.RedoMode = 0 AND "
    "((a.CycFinished = 0 AND a.WarningSpace <> 0) OR (a.Autoexecute <> 0 AND a.Autoexecuted = 0)) "
    "ORDER BY a.ID");

// The LEFT JOINs keep the activity when a linked record is gone: that name comes back NULL instead
// of losing the row. The column order matches the field order readDetails fills.
const QString DueActivitySql = QStringLiteral(
    "SELECT a.Subject, a.Content, a.Method, Customer.Name, CorrMan.Name, ActionMethod.Name, "
    "Project.Subject, Contract.Subject, ActionImportance.Name "
    "FROM Action_1 a "
    "LEFT JOIN Customer ON Customer.ID=a.Customer "
    "LEFT JOIN CorrMan ON CorrMan.ID=a.CorrMan "
    "LEFT JOIN ActionMethod ON ActionMethod.ID=a.Method "
    "LEFT JOIN Project ON Project.ID=a.Project "
    "LEFT JOIN Contract ON Contract.ID=a.Contract "
    "LEFT JOIN ActionImportance ON ActionImportance.ID=a.Importance "
    "WHERE a.ID=?");

// A whole number straight from SQLite; a value of another kind (a text, NULL) as
// the driver gives it.
qint64 wholeNumber(const Statement &row, int column)
{
    // Integers are read directly, without building a QVariant.
    if (row.kind(column) == Statement::Kind::Integer)
        return row.integer(column);
    return row.value(column).toLongLong();
}

bool flag(const Statement &row, int column)
{
    // A non-integer column falls back to QVariant::toBool on the driver's value.
    if (row.kind(column) == Statement::Kind::Integer)
        return row.integer(column) != 0;
    return row.value(column).toBool();
}

// The due check's fields, read as the driver would give them but without making
// texts and values of them.
OpenActivityRow readRow(const Statement &row)
{
    OpenActivityRow activity;
    activity.id = int(wholeNumber(row, 0));
    // These are views into the statement's current row, so they are only good until the scan steps
    // again.
    activity.doDate = row.utf8(1);
    activity.doTime = row.utf8(2);
    activity.warning = row.kind(3) == Statement::Kind::Integer
                           ? DecodeWarningSpace(row.integer(3))
                           : DecodeWarningSpace(row.value(3).toString());
    activity.cycFinished = wholeNumber(row, 4);
    activity.autoexecute = flag(row, 5);
    activity.autoexecuted = flag(row, 6);
    return activity;
}

DueActivityDetails readDetails(const Statement &row)
{
    const auto text = [&row](int column) { return row.value(column).toString(); };
    // Only the method text is trimmed.
    return {text(0), text(1), text(2).trimmed(), text(3), text(4),
            text(5), text(6), text(7),           text(8)};
}

} // namespace

Result ReadOpenActivities(
    const QSqlDatabase &db, const std::function<bool(const OpenActivityRow &)> &isDue,
    const std::function<void(const OpenActivityRow &, const DueActivityDetails &)> &onDue)
{
    sqlite3 *handle = SqliteDirect::handle(db);
    if (!handle)
        return Result::failure(QStringLiteral("数据库不是 SQLite 数据库。"));
    const StatementLease open =
        StatementCache::leaseOn(db.connectionName(), handle, OpenActivitiesSql);
    const StatementLease details =
        StatementCache::leaseOn(db.connectionName(), handle, DueActivitySql);
    // The statements are prepared before the scan, so a bad statement fails the pass before
    // anything is reported.
    if (!open || !details)
        return Result::failure(SqliteDirect::errorText(handle));
    Statement::Step step = Statement::Step::Row;
    while ((step = open->step()) == Statement::Step::Row) {
        const OpenActivityRow row = readRow(*open);
        if (!isDue(row))
            continue;
        // The cached statement still holds the previous activity's binding and position, so it is
        // reset before rebinding.
        details->reset();
        if (details->bindInteger(1, row.id) != Statement::Ok)
            return Result::failure(details->errorText());
        const Statement::Step found = details->step();
        // Done with no row means the activity was deleted after the scan saw it, so it is skipped
        // without error.
        if (found == Statement::Step::Row)
            onDue(row, readDetails(*details));
        else if (found == Statement::Step::Error)
            return Result::failure(details->errorText());
    }
    // The loop only leaves on Done or an error, so anything but Done is the scan's own failure.
    return step == Statement::Step::Done ? Result::success() : Result::failure(open->errorText());
}
