#pragma once

#include <QString>

// Settings of the installation, kept in Telmar.ini beside the programs
// (section [Database]: Password, UlvexPassword). Values may be plain or in the
// encrypted form of SecretStore.
namespace InstallSettings {
QString filePath();
QString value(const QString &section, const QString &key, const QString &fallback = {});
QString mainDatabasePassword();
QString ulvexDatabasePassword();
} // namespace InstallSettings
