#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// Opens a favourite's address with the program the desktop has for it (browser,
// mail client). An address without a scheme is taken as the browser would take it.
bool OpenWebAddress(const QString &address);
QUrl WebAddressUrl(const QString &address);

// Test seam: replaces the desktop (an empty function restores it).
void SetWebAddressOpener(std::function<bool(const QUrl &)> opener);
