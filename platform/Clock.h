#pragma once

#include <QDateTime>

#include <functional>

// The one source of "now" for the whole program; tests fix it to exact moments.
// "Now" is the machine's local wall-clock reading, carried as a zone-less
// date-time (see DateTimeText) in whole seconds.
namespace Clock {
QDateTime now();
QDate today();
// The provider's readings count by their date and time of day, whatever their zone.
void setNowProvider(std::function<QDateTime()> provider);
void setFixedNow(const QDateTime &moment);
void reset();
} // namespace Clock
