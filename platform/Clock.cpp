#include "Clock.h"

#include <QMutex>

namespace {
QMutex mutex;
std::function<QDateTime()> provider;
} // namespace

namespace Clock {

QDateTime now()
{
    QMutexLocker lock(&mutex);
    QDateTime moment = provider ? provider() : QDateTime::currentDateTime();
    // Stored date-times carry whole seconds.
    return moment.addMSecs(-moment.time().msec());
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
