#pragma once

#include <QString>
#include <QStringList>

// The fax modem's serial device: a setting of this machine, not of the shared data.
namespace FaxDevice {

// The serial devices present: /dev/ttyS*, ttyUSB*, ttyACM* and /dev/serial/by-id/*.
QStringList serialDevices();

QString stored();
void store(const QString &device);

// True when the device can be opened for reading and writing now.
bool canOpen(const QString &device);

} // namespace FaxDevice
