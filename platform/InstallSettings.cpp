/*
 * Reads the installation's settings from Telmar.ini in the program folder. value() loads and
 * parses the file afresh on every call, so each getter sees the file as it is now. When the file
 * cannot be read, the getter gets its fallback.
 */
#include "platform/InstallSettings.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SecretStore.h"

namespace InstallSettings {

namespace {
QString secret(const QString &key)
{
    QString plain;
    // Database passwords are stored encrypted; any failure of SecretStore::decrypt yields an empty
    // string.
    return SecretStore::decrypt(value(QStringLiteral("Database"), key), &plain) ? plain : QString();
}
QString gatewayHost(const QString &key, const QString &fallback)
{
    const QString host = value(QStringLiteral("ShortMessage"), key).trimmed();
    // A key that is absent or holds only blanks gives the built-in default host.
    return host.isEmpty() ? fallback : host;
}
} // namespace

QString filePath()
{
    return ProgramFolder::file(QStringLiteral("Telmar.ini"));
}

QString value(const QString &section, const QString &key, const QString &fallback)
{
    IniFile ini;
    if (!ini.load(filePath()))
        return fallback;
    return ini.value(section, key, fallback);
}

QString mainDatabasePassword()
{
    return secret(QStringLiteral("Password"));
}

QString ulvexDatabasePassword()
{
    return secret(QStringLiteral("UlvexPassword"));
}

QString sinaSmsHost()
{
    return gatewayHost(QStringLiteral("SinaHost"), QStringLiteral("sms.sina.com.cn"));
}

QString sohuSmsHost()
{
    return gatewayHost(QStringLiteral("SohuHost"), QStringLiteral("sms.sohu.com"));
}

QString neteaseLoginHost()
{
    return gatewayHost(QStringLiteral("NeteaseLoginHost"), QStringLiteral("reg.163.com"));
}

QString neteaseSmsHost()
{
    return gatewayHost(QStringLiteral("NeteaseSmsHost"), QStringLiteral("sms.163.com"));
}

} // namespace InstallSettings
