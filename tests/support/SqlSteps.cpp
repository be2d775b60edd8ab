#include "support/SqlSteps.h"

#include "data/DataModule.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

namespace {

// Whether the statement ran; the driver's text in error when not.
bool run(const QSqlDatabase &db, const QString &sql, const QVariantList &values, QString *error)
{
    QSqlQuery query(db);
    bool ran = false;
    if (values.isEmpty()) {
        ran = query.exec(sql);
    } else if (query.prepare(sql)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ran = query.exec();
    }
    if (!ran && error)
        *error = query.lastError().text();
    return ran;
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
    const QString message = sql + QLatin1Char(' ') + error;
    QTest::qFail(qPrintable(message), caller.file_name(), int(caller.line()));
    return false;
}

bool exec(const QString &sql, const QVariantList &values, std::source_location caller)
{
    return exec(MainConnection(), sql, values, caller);
}

int count(const QString &sql)
{
    QSqlQuery query(MainConnection());
    return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
}
