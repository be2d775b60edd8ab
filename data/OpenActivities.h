#pragma once

#include "data/ActionRecord.h"

#include "platform/Result.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// The open activities as the reminder pass reads them once a minute, straight
// from SQLite on the connection's kept statements: most of them are not due, so
// their names and texts are read only for the due ones.
struct OpenActivityRow
{
    int id = 0;
    QByteArrayView doDate; // the columns' UTF-8 texts, valid during the call
    QByteArrayView doTime;
    TWarningSetting warning;
    qint64 cycFinished = 0;
    bool autoexecute = false;
    bool autoexecuted = false;
};

// What the reminder of a due activity shows and its execution needs.
struct DueActivityDetails
{
    QString subject;
    QString content;
    QString method;
    QString customerName;
    QString corrManName;
    QString methodName;
    QString projectSubject;
    QString contractSubject;
    QString importanceName;
};

// Calls isDue for every open activity in ID order, and onDue with its details
// for each one it takes; the details are read while the open activities are, so
// both see the same rows. An activity deleted meanwhile is left out. The error is
// SQLite's text.
Result ReadOpenActivities(
    const QSqlDatabase &db, const std::function<bool(const OpenActivityRow &)> &isDue,
    const std::function<void(const OpenActivityRow &, const DueActivityDetails &)> &onDue);
