/*
 * Runs SQL for tests on a given connection or on MainConnection(), all through runQuery, which
 * executes the text directly when there are no values and otherwise prepares it and binds the
 * values by position. The variants differ only in how they report. tryExec returns the outcome
 * alone, and exec records a QTest failure at the caller's source location. count, rowsOf and
 * valueOf turn the result into a number or text, with fixed markers for errors, nulls and missing
 * rows.
 */
#include "support/SqlSteps.h"

#include "data/DataModule.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {

// Prepares and runs the statement, its ? bound to the values in order.
bool runQuery(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    // An empty list skips prepare, so the text runs as it stands.
    if (values.isEmpty())
        return query.exec(sql);
    if (!query.prepare(sql))
        return false;
    for (const QVariant &value : values)
        query.addBindValue(value);
    return query.exec();
}

// Whether the statement ran; the driver's text in error when not.
bool run(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    const bool ran = runQuery(query, sql, values);
    if (!ran && error)
        *error = query.lastError().text();
    return ran;
}

QString shown(const QSqlQuery &query, int column)
{
    // A null shows as "<null>" so that it differs from an empty string in a joined row.
    return query.isNull(column) ? QStringLiteral("<null>") : query.value(column).toString();
}

} // namespace

bool tryExec(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    return run(db, sql, values, nullptr);
}

bool tryExec(const QString &sql, const QVariantList &values)
{
    return tryExec(MainConnection(), sql, values);
}

bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
          std::source_location caller)
{
    QString error;
    if (run(db, sql, values, &error))
        return true;
    // The message leads with the statement itself, then the driver's text, so the failing
    // statement can be picked out.
    const QString message = sql + QLatin1Char(' ') + error;
    // The failure is recorded at the file and line of the default source_location argument, that
    // is where the test called exec, not here.
    QTest::qFail(qPrintable(message), caller.file_name(), int(caller.line()));
    return false;
}

bool exec(const QString &sql, const QVariantList &values, std::source_location caller)
{
    return exec(MainConnection(), sql, values, caller);
}

int count(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    // -1 covers both a statement that fails and one that returns no row. A NULL first value gives
    // 0 through toInt.
    return runQuery(query, sql, values) && query.next() ? query.value(0).toInt() : -1;
}

int count(const QString &sql)
{
    return count(MainConnection(), sql);
}

QStringList rowsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    // A failure yields a single "<error>" entry, which cannot be mistaken for a query that
    // returned no rows (an empty list).
    if (!runQuery(query, sql, values))
        return {QStringLiteral("<error>")};
    QStringList rows;
    while (query.next()) {
        QStringList row;
        for (int column = 0; column < query.record().count(); ++column)
            row.append(shown(query, column));
        // Each row becomes one string: for example, values 1, NULL and 'a' give "1|<null>|a".
        rows.append(row.join(QLatin1Char('|')));
    }
    return rows;
}

QStringList rowsOf(const QString &sql, const QVariantList &values)
{
    return rowsOf(MainConnection(), sql, values);
}

QString valueOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(db);
    if (!runQuery(query, sql, values) || !query.next())
        return QStringLiteral("<none>");
    return shown(query, 0);
}

QString valueOf(const QString &sql, const QVariantList &values)
{
    return valueOf(MainConnection(), sql, values);
}
