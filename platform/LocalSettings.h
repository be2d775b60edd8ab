#pragma once

#include <QString>

// Settings of this machine's own installation that belong to no database and no
// shared file: the user's ~/.config/Telmar/Telmar.conf.
namespace LocalSettings {
QString value(const QString &key);
void setValue(const QString &key, const QString &value);
} // namespace LocalSettings
