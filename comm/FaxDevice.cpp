/*
 * Lists candidate serial devices for the fax modem and keeps the chosen one in this machine's
 * local settings under one key. The device name is trimmed both when it is stored and when it is
 * read. canOpen tests whether a device can be opened at this moment.
 */
#include "comm/FaxDevice.h"

#include "platform/LocalSettings.h"

#include <QDir>

#include <fcntl.h>
#include <unistd.h>

namespace {
const QString DeviceKey = QStringLiteral("Fax/Device");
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
    return LocalSettings::value(DeviceKey).trimmed();
}

void FaxDevice::store(const QString &device)
{
    LocalSettings::setValue(DeviceKey, device.trimmed());
}

bool FaxDevice::canOpen(const QString &device)
{
    if (device.isEmpty())
        return false;
    // O_NONBLOCK avoids waiting on the modem's carrier line, and O_NOCTTY keeps the port from
    // becoming the controlling terminal; the descriptor is closed at once.
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
