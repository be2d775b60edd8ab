#include "platform/Clock.h"

#include "platform/DateTimeText.h"

#include <QMutex>

namespace {
QMutex mutex;
std::function<QDateTime()> provider;
} // namespace

namespace Clock {

QDateTime now()
{
    QMutexLocker lock(&mutex);
    const QDateTime reading = provider ? provider() : QDateTime::currentDateTime();
    const QTime time = reading.time();
    // Stored date-times carry whole seconds.
    return DateTimeText::combine(reading.date(), QTime(time.hour(), time.minute(), time.second()));
}

QDate today()
{
    return now().date();
}

void setNowProvider(std::function<QDateTime()> newProvider)
{
    QMutexLocker lock(&mutex);
    provider = std::move(newProvider);
}

void setFixedNow(const QDateTime &moment)
{
    setNowProvider([moment] { return moment; });
}

void reset()
{
    setNowProvider({});
}

} // namespace Clock
