#include "InstallSettings.h"

#include "IniFile.h"
#include "ProgramFolder.h"
#include "SecretStore.h"

namespace InstallSettings {

namespace {
QString secret(const QString &key)
{
    QString plain;
    return SecretStore::decrypt(value(QStringLiteral("Database"), key), &plain) ? plain : QString();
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

} // namespace InstallSettings
