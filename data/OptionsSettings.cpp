/*
 * Loads and saves the options dialog's settings: the email and short-message accounts, the fax
 * modem settings, and the side-panel values kept as Name/Value rows in SystemSettings. The account
 * and fax loads read the lowest-ID row and leave the target untouched when the table is empty.
 * Passwords pass through SecretStore, decrypted on load and encrypted on save. Saves check integer
 * and password input before touching the database, then write row 1. The side-panel save rewrites
 * its ten rows inside one transaction. Each database failure returns a Result made of a
 * section-specific prefix followed by the SQLite error text.
 */
#include "data/OptionsSettings.h"

#include "data/SystemSettings.h"

#include "platform/ColumnValues.h"
#include "platform/SecretStore.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

Result databaseError(const QString &what, const QSqlQuery &query)
{
    return Result::failure(what + SqliteDirect::errorText(query.lastError()));
}

// The shown form of a stored password: decrypted, or an older plain value as it
// is. A value this installation cannot open shows as empty.
QString shownPassword(const QString &stored)
{
    QString plain;
    return SecretStore::decrypt(stored, &plain) ? plain : QString();
}

// The stored form of a typed password; an empty one stays empty.
Result protectedPassword(const QString &plain, QString *stored)
{
    if (plain.isEmpty()) {
        *stored = QStringLiteral("");
        return Result::success();
    }
    *stored = SecretStore::encrypt(plain);
    // An empty result for a non-empty password is how encryption reports failure, and it stops the
    // save before anything is written.
    if (stored->isEmpty())
        return Result::failure(QStringLiteral("无法读取或建立本机的密钥文件，密码无法加密保存。"));
    return Result::success();
}

Result integerValue(const QString &text, QVariant *value)
{
    // Validity is decided by ColumnValues; the failure message quotes the rejected text.
    if (!ColumnValues::convert(text, ColumnValues::Kind::Integer, value))
        return Result::failure(QStringLiteral("“%1”不是有效的整数值。").arg(text));
    return Result::success();
}

// A radio index read from its stored text; anything else keeps the current one.
void readIndex(const QString &value, int *index)
{
    bool ok = false;
    // The text is read in base 10 and only 0 to 2 are accepted. For example, "3" or "abc" leaves
    // the index that defaults() already set.
    const int read = value.toInt(&ok, 10);
    if (ok && read >= 0 && read <= 2)
        *index = read;
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

SidePanelSettings SidePanelSettings::defaults()
{
    // The inverse of the conversions LoadSystemSettings applies.
    const SystemSettingValues running = SystemSettingValues::defaults();
    SidePanelSettings settings;
    settings.AHAutologin = running.AHAutologin;
    settings.AHAutohide = running.AHAutohide;
    settings.AHShowIcon = running.AHShowIcon;
    settings.AHAutosuspend = running.AHAutosuspend;
    settings.AHAutosuspendOnlyOnDesktop = running.AHAutosuspendOnlyOnDesktop;
    settings.AHSuspendedWindowWidth = QString::number(running.AHSuspendedWindowWidth);
    // A running pick of 25 gives (25-5)/20 = 1. Integer division rounds values between steps down.
    settings.AHAutosuspendPick = (running.AHAutosuspendPick - 5) / 20;
    // A running move of 20 gives 20/10-1 = 1.
    settings.AHAutosuspendMove = running.AHAutosuspendMove / 10 - 1;
    // Show and hide step by 500, so a running 1000 gives 1000/500-1 = 1.
    settings.AHAutosuspendShow = running.AHAutosuspendShow / 500 - 1;
    settings.AHAutosuspendHide = running.AHAutosuspendHide / 500 - 1;
    return settings;
}

Result LoadEmailAccount(const QSqlDatabase &db, EmailAccountSettings *account)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT SMTPServerName, SMTPServerUser, SMTPServerPassword, "
                                   "UserName, Port, UserEmail FROM EmailAddress ORDER BY ID "
                                   "LIMIT 1")))
        return databaseError(QStringLiteral("无法读取发件服务器设置："), query);
    // With no row, the call still succeeds and the caller's account fields stay as they were.
    if (!query.next())
        return Result::success();
    account->SMTPServerName = ColumnValues::text(query, 0);
    account->SMTPServerUser = ColumnValues::text(query, 1);
    account->SMTPServerPassword = shownPassword(ColumnValues::text(query, 2));
    account->UserName = ColumnValues::text(query, 3);
    account->Port = ColumnValues::text(query, 4);
    account->UserEmail = ColumnValues::text(query, 5);
    return Result::success();
}

Result LoadShortMessageAccount(const QSqlDatabase &db, ShortMessageAccountSettings *account)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT ISP, Login, Password_1, Name FROM "
                                   "ShortMessageSettings ORDER BY ID LIMIT 1")))
        return databaseError(QStringLiteral("无法读取手机短消息设置："), query);
    if (!query.next())
        return Result::success();
    // A NULL or non-numeric ISP becomes 0 through QVariant::toInt.
    account->ISP = query.value(0).toInt();
    account->Login = ColumnValues::text(query, 1);
    account->Password_1 = shownPassword(ColumnValues::text(query, 2));
    account->Name = ColumnValues::text(query, 3);
    return Result::success();
}

Result LoadFaxModemSettings(const QSqlDatabase &db, FaxOptionSettings *fax)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT StationID, Name, DialPrefix, DialAttempts, RetryWait, "
                                   "ModemInit, FaxClass, FaxVelocity FROM FaxSettings ORDER BY "
                                   "ID LIMIT 1")))
        return databaseError(QStringLiteral("无法读取传真设置："), query);
    if (!query.next())
        return Result::success();
    // The station ID, dial fields and modem init string are trimmed; the name is kept exactly as
    // stored.
    fax->StationID = ColumnValues::text(query, 0).trimmed();
    fax->Name = ColumnValues::text(query, 1);
    fax->DialPrefix = ColumnValues::text(query, 2).trimmed();
    fax->DialAttempts = ColumnValues::text(query, 3).trimmed();
    fax->RetryWait = ColumnValues::text(query, 4).trimmed();
    fax->ModemInit = ColumnValues::text(query, 5).trimmed();
    fax->FaxClass = query.value(6).toInt();
    fax->FaxVelocity = query.value(7).toInt();
    return Result::success();
}

Result LoadSidePanelSettings(const QSqlDatabase &db, SidePanelSettings *settings)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT Name, Value_1 FROM SystemSettings")))
        return databaseError(QStringLiteral("无法读取系统设置："), query);
    *settings = SidePanelSettings::defaults();
    // These tables map stored names to members through pointers to members, so one loop serves
    // every setting of the same kind.
    struct Flag
    {
        const char *name;
        bool SidePanelSettings::*member;
    };
    static const Flag flags[] = {
        {"AHAutologin", &SidePanelSettings::AHAutologin},
        {"AHAutohide", &SidePanelSettings::AHAutohide},
        {"AHShowIcon", &SidePanelSettings::AHShowIcon},
        {"AHAutosuspend", &SidePanelSettings::AHAutosuspend},
        {"AHAutosuspendOnlyOnDesktop", &SidePanelSettings::AHAutosuspendOnlyOnDesktop},
    };
    struct Index
    {
        const char *name;
        int SidePanelSettings::*member;
    };
    static const Index indexes[] = {
        {"AHAutosuspendPick", &SidePanelSettings::AHAutosuspendPick},
        {"AHAutosuspendMove", &SidePanelSettings::AHAutosuspendMove},
        {"AHAutosuspendShow", &SidePanelSettings::AHAutosuspendShow},
        {"AHAutosuspendHide", &SidePanelSettings::AHAutosuspendHide},
    };
    // Names that match no table are ignored. If a name appears twice, the row read last wins.
    while (query.next()) {
        const QString name = query.value(0).toString().trimmed();
        const QString value = query.value(1).toString().trimmed();
        for (const Flag &flag : flags) {
            if (name == QLatin1String(flag.name))
                settings->*flag.member = value == QLatin1String("1");
        }
        for (const Index &index : indexes) {
            if (name == QLatin1String(index.name))
                readIndex(value, &(settings->*index.member));
        }
        if (name == QLatin1String("AHSuspendedWindowWidth"))
            settings->AHSuspendedWindowWidth = value;
    }
    return Result::success();
}

Result SaveEmailAccount(const QSqlDatabase &db, const EmailAccountSettings &account)
{
    QVariant port;
    // A port that is not an integer aborts the save before the password is encrypted or any row is
    // written.
    if (const Result converted = integerValue(account.Port, &port); !converted)
        return converted;
    QString password;
    if (const Result protectedOk = protectedPassword(account.SMTPServerPassword, &password);
        !protectedOk)
        return protectedOk;
    const QVariantList values{
        account.SMTPServerName, account.SMTPServerUser, password, account.UserName, port,
        account.UserEmail};
    const QString what = QStringLiteral("无法保存发件服务器设置：");
    QSqlQuery query(db);
    // The UPDATE has no WHERE clause, so it writes every existing row. Row 1 is inserted only when
    // the table was empty.
    query.prepare(QStringLiteral("UPDATE EmailAddress SET SMTPServerName = ?, SMTPServerUser = ?, "
                                 "SMTPServerPassword = ?, UserName = ?, Port = ?, UserEmail = ?"));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return databaseError(what, query);
    if (query.numRowsAffected() > 0)
        return Result::success();
    // Preparing again drops the earlier bindings, so the same six values are bound a second time
    // in the same order.
    query.prepare(QStringLiteral("INSERT INTO EmailAddress (ID, SMTPServerName, SMTPServerUser, "
                                 "SMTPServerPassword, UserName, Port, UserEmail) VALUES (1, ?, ?, "
                                 "?, ?, ?, ?)"));
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        return databaseError(what, query);
    return Result::success();
}

Result SaveShortMessageAccount(const QSqlDatabase &db, const ShortMessageAccountSettings &account)
{
    QString password;
    if (const Result protectedOk = protectedPassword(account.Password_1, &password); !protectedOk)
        return protectedOk;
    QSqlQuery query(db);
    // A missing row 1 is made the default account.
    query.prepare(QStringLiteral(
        "INSERT INTO ShortMessageSettings (ID, ISP, Login, Password_1, Name, \"Default\") "
        "VALUES (1, ?, ?, ?, ?, 1) ON CONFLICT(ID) DO UPDATE SET ISP = excluded.ISP, "
        "Login = excluded.Login, Password_1 = excluded.Password_1, Name = excluded.Name"));
    query.addBindValue(account.ISP);
    query.addBindValue(account.Login);
    query.addBindValue(password);
    query.addBindValue(account.Name);
    if (!query.exec())
        return databaseError(QStringLiteral("无法保存手机短消息设置："), query);
    return Result::success();
}

Result SaveFaxModemSettings(const QSqlDatabase &db, const FaxOptionSettings &fax)
{
    QVariant attempts;
    QVariant wait;
    // Both integer fields are converted before the statement is prepared, so bad input never
    // reaches the table.
    if (const Result converted = integerValue(fax.DialAttempts, &attempts); !converted)
        return converted;
    if (const Result converted = integerValue(fax.RetryWait, &wait); !converted)
        return converted;
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO FaxSettings (ID, StationID, Name, DialPrefix, DialAttempts, RetryWait, "
        "ModemInit, FaxClass, FaxVelocity) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT(ID) DO "
        "UPDATE SET StationID = excluded.StationID, Name = excluded.Name, DialPrefix = "
        "excluded.DialPrefix, DialAttempts = excluded.DialAttempts, RetryWait = "
        "excluded.RetryWait, ModemInit = excluded.ModemInit, FaxClass = excluded.FaxClass, "
        "FaxVelocity = excluded.FaxVelocity"));
    // The bind order must follow the column list in the INSERT.
    for (const QVariant &value : QVariantList{fax.StationID, fax.Name, fax.DialPrefix, attempts,
                                              wait, fax.ModemInit, fax.FaxClass, fax.FaxVelocity})
        query.addBindValue(value);
    if (!query.exec())
        return databaseError(QStringLiteral("无法保存传真设置："), query);
    return Result::success();
}

Result SaveSidePanelSettings(const QSqlDatabase &db, const SidePanelSettings &settings)
{
    // An empty width would stop every later settings load.
    QString width = settings.AHSuspendedWindowWidth.trimmed();
    // Whitespace alone also counts as empty because the text is trimmed first.
    if (width.isEmpty())
        width = QStringLiteral("250");
    // Values and names are parallel arrays: entry i is stored under ID i+1. For example,
    // AHSuspendedWindowWidth at index 5 gets ID 6, so the two arrays must stay in the same order.
    const QString values[] = {
        flagText(settings.AHAutologin),
        flagText(settings.AHAutohide),
        flagText(settings.AHShowIcon),
        flagText(settings.AHAutosuspend),
        flagText(settings.AHAutosuspendOnlyOnDesktop),
        width,
        QString::number(settings.AHAutosuspendPick),
        QString::number(settings.AHAutosuspendMove),
        QString::number(settings.AHAutosuspendShow),
        QString::number(settings.AHAutosuspendHide),
    };
    static const char *const names[] = {
        "AHAutologin",
        "AHAutohide",
        "AHShowIcon",
        "AHAutosuspend",
        "AHAutosuspendOnlyOnDesktop",
        "AHSuspendedWindowWidth",
        "AHAutosuspendPick",
        "AHAutosuspendMove",
        "AHAutosuspendShow",
        "AHAutosuspendHide",
    };
    const QString what = QStringLiteral("无法保存系统设置：");
    // The delete and the ten inserts belong to one transaction; an early return leaves commit()
    // uncalled.
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return Result::failure(what + transaction.error());
    QSqlQuery query(db);
    // Only IDs 1 to 10 are cleared; any rows above that stay untouched.
    if (!query.exec(QStringLiteral("DELETE FROM SystemSettings WHERE ID <= 10")))
        return databaseError(what, query);
    query.prepare(
        QStringLiteral("INSERT INTO SystemSettings (ID, Name, Value_1) VALUES (?, ?, ?)"));
    for (int row = 0; row < 10; ++row) {
        // The three values are bound again for each exec, so every insert gets its own row's ID,
        // name and value.
        query.addBindValue(row + 1);
        query.addBindValue(QString::fromLatin1(names[row]));
        query.addBindValue(values[row]);
        if (!query.exec())
            return databaseError(what, query);
    }
    // A failed commit is reported with the transaction's own error text, not the query's.
    if (!transaction.commit())
        return Result::failure(what + transaction.error());
    return Result::success();
}
