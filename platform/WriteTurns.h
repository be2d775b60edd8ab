#pragma once

#include <QtGlobal>

#include <functional>

// A long run of write transactions on a file other users write too (an import's
// batches): once the run has held the write lock for a while, it leaves the lock
// free for a moment after its next commit, long enough for another connection's
// busy wait to look again and take it.
class WriteTurns
{
public:
    static constexpr int HoldMilliseconds = 250;
    static constexpr int TurnMilliseconds = 10;

    // The clock (in milliseconds) and the pause of the runs made from now on; tests
    // give their own, empty ones put the real ones back.
    static void setTiming(std::function<qint64()> clock, std::function<void(int)> pause);

    WriteTurns();

    void began();     // a transaction has taken the write lock
    void committed(); // it ended; the run waits out the others' turn when it is due

private:
    std::function<qint64()> m_clock;
    std::function<void(int)> m_pause;
    qint64 m_began = -1;
    qint64 m_held = 0; // since the last turn
};
