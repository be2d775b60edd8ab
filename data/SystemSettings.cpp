/*
 * Loads the process-wide Settings from table SystemSettings and writes the automatic-login rows
 * back. LoadSystemSettings resets Settings to defaults() and then lays each row over them through
 * applySetting, which looks the row's name up in a flag table and a number table, turning a stored
 * number into pixels or milliseconds; the password row is decrypted through SecretStore.
 * StoreAutoLogin encrypts the password first and then replaces both automatic-login rows in one
 * transaction. The overloads without a database use the main connection and fail when dmeDatabase
 * is not set.
 */
#include "data/SystemSettings.h"

#include "data/DataModule.h"

#include "platform/SecretStore.h"
#include "platform/SqlTransaction.h"
#include "platform/SqliteDirect.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

// Each number equals what applySetting derives from a stored 0: Pick 0*20+5 = 5, Move (0+1)*10 =
// 10, Show and Hide (0+1)*500 = 500. A missing row therefore acts like a stored 0, except the
// width, which is taken as it stands.
SystemSettingValues SystemSettingValues::defaults()
{
    SystemSettingValues values;
    values.AHAutologin = true;
    values.AHAutohide = true;
    values.AHShowIcon = true;
    values.AHAutosuspend = true;
    values.AHAutosuspendOnlyOnDesktop = false;
    values.AHSuspendedWindowWidth = 250;
    values.AHAutosuspendPick = 5;
    values.AHAutosuspendMove = 10;
    values.AHAutosuspendShow = 500;
    values.AHAutosuspendHide = 500;
    return values;
}

namespace {

// Only the exact text "1" is true, the value being trimmed first; "0", "true", "2" and an empty
// value all give false.
bool flagOf(const QString &value)
{
    return value == QLatin1String("1");
}

// Applies one row; false with the error when a numeric value is no decimal integer.
bool applySetting(SystemSettingValues &s, const QString &name, const QString &value, QString *error)
{
    // Names are compared case-sensitively by a linear search. A name that is in neither table and
    // is not the password is ignored, and the row still counts as applied.
    struct Flag
    {
        const char *name;
        bool SystemSettingValues::*member;
    };
    static const Flag flags[] = {
        {"AHAutologin", &SystemSettingValues::AHAutologin},
        {"AHAutohide", &SystemSettingValues::AHAutohide},
        {"AHShowIcon", &SystemSettingValues::AHShowIcon},
        {"AHAutosuspend", &SystemSettingValues::AHAutosuspend},
        {"AHAutosuspendOnlyOnDesktop", &SystemSettingValues::AHAutosuspendOnlyOnDesktop},
    };
    for (const Flag &flag : flags) {
        if (name == QLatin1String(flag.name)) {
            s.*flag.member = flagOf(value);
            return true;
        }
    }
    struct Number
    {
        const char *name;
        int SystemSettingValues::*member;
        int (*convert)(int);
    };
    // Each entry turns the stored number into the kept unit: Pick 2 gives 2*20+5 = 45 pixels, Move
    // 2 gives (2+1)*10 = 30 pixels, and Show or Hide 1 gives (1+1)*500 = 1000 milliseconds.
    static const Number numbers[] = {
        {"AHSuspendedWindowWidth", &SystemSettingValues::AHSuspendedWindowWidth,
         [](int v) { return v; }},
        {"AHAutosuspendPick", &SystemSettingValues::AHAutosuspendPick,
         [](int v) { return v * 20 + 5; }},
        {"AHAutosuspendMove", &SystemSettingValues::AHAutosuspendMove,
         [](int v) { return (v + 1) * 10; }},
        {"AHAutosuspendShow", &SystemSettingValues::AHAutosuspendShow,
         [](int v) { return (v + 1) * 500; }},
        {"AHAutosuspendHide", &SystemSettingValues::AHAutosuspendHide,
         [](int v) { return (v + 1) * 500; }},
    };
    for (const Number &number : numbers) {
        if (name == QLatin1String(number.name)) {
            bool ok = false;
            // Base 10 only, so "0x10" or "12px" fails. A failure leaves this member untouched and
            // ends the whole load.
            const int v = value.toInt(&ok, 10);
            if (!ok) {
                *error = QStringLiteral("“%1”不是有效的整数值。").arg(value);
                return false;
            }
            s.*number.member = number.convert(v);
            return true;
        }
    }
    if (name == QLatin1String("AHAutologinPassword")) {
        QString plain;
        // A value that does not decrypt leaves the password empty rather than failing the load.
        s.AHAutologinPassword = SecretStore::decrypt(value, &plain) ? plain : QString();
    }
    return true;
}

} // namespace

Result LoadSystemSettings(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT * FROM SystemSettings")))
        return Result::failure(QStringLiteral("无法读取系统设置：") +
                               SqliteDirect::errorText(query.lastError()));
    // The reset comes only after the query has run, so a failed query keeps the previous Settings.
    // A later row with the same name overrides an earlier one.
    Settings = SystemSettingValues::defaults();
    const int nameField = query.record().indexOf(QStringLiteral("Name"));
    const int valueField = query.record().indexOf(QStringLiteral("Value_1"));
    while (query.next()) {
        const QString name = query.value(nameField).toString().trimmed();
        const QString value = query.value(valueField).toString().trimmed();
        QString error;
        if (!applySetting(Settings, name, value, &error))
            return Result::failure(error);
    }
    return Result::success();
}

Result LoadSystemSettings()
{
    return dmeDatabase ? LoadSystemSettings(dmeDatabase->ADOConnection1())
                       : Result::failure(QStringLiteral("数据库没有打开。"));
}

Result StoreAutoLogin(const QSqlDatabase &db, const QString &password)
{
    // This runs before the transaction starts. An empty result means the key could not be read or
    // made, and then the table is not touched.
    const QString protectedPassword = SecretStore::encrypt(password);
    if (protectedPassword.isEmpty())
        return Result::failure(QStringLiteral("无法读取或建立本机的密钥文件。"));
    auto failed = [](const QString &error) {
        return Result::failure(QStringLiteral("无法保存自动登录的口令：") + error);
    };
    SqlTransaction transaction(db);
    if (!transaction.isActive())
        return failed(transaction.error());
    QSqlQuery query(db);
    // Rows 1 and 11 are these two settings; whatever else holds those IDs goes too.
    if (!query.exec(
            QStringLiteral("DELETE FROM SystemSettings WHERE Name IN ('AHAutologinPassword', "
                           "'AHAutologin') OR ID IN (1, 11)")))
        return failed(SqliteDirect::errorText(query.lastError()));
    // The flag row is committed only together with the password row, because every failure returns
    // before commit.
    query.prepare(QStringLiteral("INSERT INTO SystemSettings (ID, Name, Value_1) VALUES (11, "
                                 "'AHAutologinPassword', ?)"));
    query.addBindValue(protectedPassword);
    if (!query.exec())
        return failed(SqliteDirect::errorText(query.lastError()));
    if (!query.exec(QStringLiteral(
            "INSERT INTO SystemSettings (ID, Name, Value_1) VALUES (1, 'AHAutologin', '1')")))
        return failed(SqliteDirect::errorText(query.lastError()));
    if (!transaction.commit())
        return failed(transaction.error());
    return Result::success();
}

Result StoreAutoLogin(const QString &password)
{
    return dmeDatabase ? StoreAutoLogin(dmeDatabase->ADOConnection1(), password)
                       : Result::failure(QStringLiteral("数据库没有打开。"));
}
