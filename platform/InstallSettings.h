#pragma once

#include <QString>

// Settings of the installation, kept in Telmar.ini beside the programs
// (section [Database]: Password, UlvexPassword, plain or in the encrypted form of
// SecretStore; section [ShortMessage]: the web short-message gateways' hosts).
namespace InstallSettings {
QString filePath();
QString value(const QString &section, const QString &key, const QString &fallback = {});
QString mainDatabasePassword();
QString ulvexDatabasePassword();

// A gateway host is a host name with an optional port, or an address beginning
// with "https://" or "http://"; a missing or empty value gives the public default.
QString sinaSmsHost();
QString sohuSmsHost();
QString neteaseLoginHost();
QString neteaseSmsHost();
} // namespace InstallSettings
