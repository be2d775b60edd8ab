#include "platform/Clock.h"

#include "platform/DateTimeText.h"

#include <QMutex>

namespace {
QMutex mutex;
std::function<QDateTime()> provider;

// The machine's reading of the last whole second asked: the local time asks the
// system's time zone each time (a file status at least), which a run of writes
// stamping every row would pay for every row.
struct Reading
{
    qint64 second = -1; // since the epoch
    QDateTime local;
};
Reading lastReading;

// Stored date-times carry whole seconds.
QDateTime wholeSeconds(const QDateTime &reading)
{
    const QTime time = reading.time();
    return DateTimeText::combine(reading.date(), QTime(time.hour(), time.minute(), time.second()));
}

QDateTime machineNow()
{
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (second != lastReading.second)
        lastReading = {second, wholeSeconds(QDateTime::fromSecsSinceEpoch(second))};
    return lastReading.local;
}
} // namespace

namespace Clock {

QDateTime now()
{
    QMutexLocker lock(&mutex);
    return provider ? wholeSeconds(provider()) : machineNow();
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
