#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <source_location>

// Statements a test runs on a database, their ? bound to the values in order: on the given
// database, or on the main database of the open data module.

// Whether the statement ran; nothing is recorded. For a test that asserts a failure.
bool tryExec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
bool tryExec(const QString &sql, const QVariantList &values = {});

// A set-up statement that must run: when it does not, the test fails at the caller's line with
// the statement and the driver's text, and false comes back. Through VERIFY_EXEC in a test.
bool exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {},
          std::source_location caller = std::source_location::current());
bool exec(const QString &sql, const QVariantList &values = {},
          std::source_location caller = std::source_location::current());

// The first value of the statement's first row as a number; -1 when the statement does not run
// or returns no row.
int count(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
int count(const QString &sql);

// The rows a query gives, each its values joined by '|', a null as "<null>"; {"<error>"} when
// the statement does not run.
QStringList rowsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
QStringList rowsOf(const QString &sql, const QVariantList &values = {});
// The first value of the first row as text, a null as "<null>"; "<none>" when no row comes.
QString valueOf(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {});
QString valueOf(const QString &sql, const QVariantList &values = {});

// Runs a set-up statement and stops the test when it fails, as QVERIFY does (so only in a
// function that returns nothing).
#define VERIFY_EXEC(...)                                                                           \
    do {                                                                                           \
        if (!exec(__VA_ARGS__))                                                                    \
            return;                                                                                \
    } while (false)
