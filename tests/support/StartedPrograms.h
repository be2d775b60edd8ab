#pragma once

// Lends this process's standard error to a pipe while it lives, so that every
// program started meanwhile, and whatever that one starts, holds the pipe open.
// Programs started detached give no other handle to wait on: once every holder
// has ended, a program started by mistake has done all it would do.
class StartedPrograms
{
public:
    StartedPrograms();
    ~StartedPrograms();
    StartedPrograms(const StartedPrograms &) = delete;
    StartedPrograms &operator=(const StartedPrograms &) = delete;

    // Takes the standard error back; programs started from now on hold it as usual.
    void giveBack();
    // Takes it back and waits until every program started meanwhile has ended;
    // false when one still runs after the time, or the pipe could not be made.
    bool waitForEnded(int milliseconds = 10000);

private:
    int m_savedError = -1;
    int m_read = -1;
};
