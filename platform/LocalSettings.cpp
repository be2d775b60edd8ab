/*
 * Reads and writes single text values in the per-user QSettings store named by Organization and
 * Application; each call builds its own QSettings object.
 */
#include "platform/LocalSettings.h"

#include <QSettings>

namespace {
const QString Organization = QStringLiteral("Telmar");
const QString Application = QStringLiteral("Telmar");
} // namespace

namespace LocalSettings {

QString value(const QString &key)
{
    const QSettings settings(Organization, Application);
    return settings.value(key).toString();
}

void setValue(const QString &key, const QString &value)
{
    QSettings settings(Organization, Application);
    settings.setValue(key, value);
    // Writes to disk before returning rather than when the object goes away, so another process
    // reading right after sees the value.
    settings.sync();
}

} // namespace LocalSettings
