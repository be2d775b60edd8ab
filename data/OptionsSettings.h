#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

// The settings the options dialog edits: the single-row account tables and the
// side-panel keys of SystemSettings. Texts are kept as the fields show them;
// passwords are plain here and protected in the database.

struct EmailAccountSettings // table EmailAddress
{
    QString SMTPServerName;
    QString SMTPServerUser;
    QString SMTPServerPassword;
    QString UserName;
    QString Port;
    QString UserEmail;
};

struct ShortMessageAccountSettings // table ShortMessageSettings, row 1
{
    int ISP = 0;
    QString Login;
    QString Password_1;
    QString Name;
};

struct FaxOptionSettings // table FaxSettings, row 1, as the options page edits it
{
    QString StationID;
    QString Name;
    QString DialPrefix;
    QString DialAttempts;
    QString RetryWait;
    QString ModemInit;
    int FaxClass = 0;
    int FaxVelocity = 0;
};

// SystemSettings rows 1 to 10; the radio settings as their indexes 0 to 2.
struct SidePanelSettings
{
    bool AHAutologin = false;
    bool AHAutohide = false;
    bool AHShowIcon = false;
    bool AHAutosuspend = false;
    bool AHAutosuspendOnlyOnDesktop = false;
    QString AHSuspendedWindowWidth;
    int AHAutosuspendPick = 0;
    int AHAutosuspendMove = 0;
    int AHAutosuspendShow = 0;
    int AHAutosuspendHide = 0;

    // What the program runs with while a row is missing.
    static SidePanelSettings defaults();
};

// Loading reads the first row; a missing row leaves the values as given.
Result LoadEmailAccount(const QSqlDatabase &db, EmailAccountSettings *account);
Result LoadShortMessageAccount(const QSqlDatabase &db, ShortMessageAccountSettings *account);
Result LoadFaxModemSettings(const QSqlDatabase &db, FaxOptionSettings *fax);
Result LoadSidePanelSettings(const QSqlDatabase &db, SidePanelSettings *settings);

// Each save is one step of the dialog's OK. The account tables get their row 1
// when it is missing (the short-message row as the default account), so that the
// senders find what was saved.
Result SaveEmailAccount(const QSqlDatabase &db, const EmailAccountSettings &account);
Result SaveShortMessageAccount(const QSqlDatabase &db, const ShortMessageAccountSettings &account);
Result SaveFaxModemSettings(const QSqlDatabase &db, const FaxOptionSettings &fax);
// Replaces rows 1 to 10 in one transaction: on failure the old rows stay.
Result SaveSidePanelSettings(const QSqlDatabase &db, const SidePanelSettings &settings);
