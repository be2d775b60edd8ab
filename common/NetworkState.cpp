/*
 * Walks every network interface, skipping loopback ones and any that are not both up and running.
 * It returns true at the first address that is set, not loopback and not link-local (such as
 * 169.254.x.x or fe80::), and contacts no server.
 */
#include "common/NetworkState.h"

#include <QNetworkInterface>

bool IsInternetConnected()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) ||
            !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (!address.isNull() && !address.isLoopback() && !address.isLinkLocal())
                return true;
        }
    }
    return false;
}
