#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// The process-wide settings read from table SystemSettings, named after their keys.
// All zero or empty until the first successful connection.
struct SystemSettingValues
{
    bool AHAutologin = false;
    bool AHAutohide = false;
    bool AHShowIcon = false;
    bool AHAutosuspend = false;
    bool AHAutosuspendOnlyOnDesktop = false;
    int AHSuspendedWindowWidth = 0;
    int AHAutosuspendPick = 0; // pixels
    int AHAutosuspendMove = 0; // pixels
    int AHAutosuspendShow = 0; // milliseconds
    int AHAutosuspendHide = 0; // milliseconds
    QString AHAutologinPassword;

    static SystemSettingValues defaults();
};

inline SystemSettingValues Settings;

// Reloads Settings from the table. A numeric value that is not a decimal integer
// stops the load there: rows read before keep their values, the rest their defaults.
Result LoadSystemSettings(const QSqlDatabase &db);
Result LoadSystemSettings(); // on the main connection

// Remembers the automatic-login password (encrypted) and switches automatic login on.
Result StoreAutoLogin(const QSqlDatabase &db, const QString &password);
Result StoreAutoLogin(const QString &password);
