#pragma once

#include <QDateTime>

#include <functional>

// The one source of "now" for the whole program; tests fix it to exact moments.
namespace Clock {
QDateTime now();
QDate today();
void setNowProvider(std::function<QDateTime()> provider);
void setFixedNow(const QDateTime &moment);
void reset();
} // namespace Clock
