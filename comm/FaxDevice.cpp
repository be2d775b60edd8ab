#include "FaxDevice.h"

#include <QDir>
#include <QSettings>

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString DeviceKey = QStringLiteral("Fax/Device");
// This machine's own settings: ~/.config/Telmar/Telmar.conf.
const QString Organization = QStringLiteral("Telmar");
const QString Application = QStringLiteral("Telmar");
} // namespace

QStringList FaxDevice::serialDevices()
{
    QStringList devices;
    const QDir dev(QStringLiteral("/dev"));
    for (const QString &name : dev.entryList(
             {QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
             QDir::System | QDir::Files, QDir::Name))
        devices << dev.filePath(name);
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QString &name : byId.entryList(QDir::System | QDir::Files, QDir::Name))
        devices << byId.filePath(name);
    return devices;
}

QString FaxDevice::stored()
{
    const QSettings settings(Organization, Application);
    return settings.value(DeviceKey).toString().trimmed();
}

void FaxDevice::store(const QString &device)
{
    QSettings settings(Organization, Application);
    settings.setValue(DeviceKey, device.trimmed());
}

bool FaxDevice::canOpen(const QString &device)
{
    if (device.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
