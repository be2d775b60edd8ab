/*
 * Sums the time each write transaction holds the lock, from began() to committed(), and pauses
 * after the commit that brings the sum to the hold limit, then counts from zero again. Each run
 * copies the file-wide clock and pause when made.
 */
#include "platform/WriteTurns.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

qint64 realClock()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return timer.elapsed();
}

void realPause(int milliseconds)
{
    QThread::msleep(milliseconds);
}

std::function<qint64()> clockOfRuns = realClock;
std::function<void(int)> pauseOfRuns = realPause;

} // namespace

void WriteTurns::setTiming(std::function<qint64()> clock, std::function<void(int)> pause)
{
    clockOfRuns = clock ? std::move(clock) : realClock;
    pauseOfRuns = pause ? std::move(pause) : realPause;
}

WriteTurns::WriteTurns()
    : m_clock(clockOfRuns)
    , m_pause(pauseOfRuns)
{}

void WriteTurns::began()
{
    m_began = m_clock();
}

void WriteTurns::committed()
{
    // Without a began() since the last commit there is nothing to add.
    if (m_began < 0)
        return;
    m_held += m_clock() - m_began;
    m_began = -1;
    if (m_held < HoldMilliseconds)
        return;
    m_held = 0;
    m_pause(TurnMilliseconds);
}
