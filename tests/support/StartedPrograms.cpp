/*
 * Points standard error at a pipe so that processes started meanwhile inherit its write end. Later
 * it restores standard error and reads the pipe until end of file, which comes once every process
 * holding that end has exited. giveBack may run more than once; only its first call after
 * construction restores anything. waitForEnded forwards whatever the children wrote back to the
 * real standard error.
 */
#include "StartedPrograms.h"

#include <QDeadlineTimer>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

StartedPrograms::StartedPrograms()
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
    m_savedError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    // Only the copy on standard error reaches the programs started meanwhile.
    if (m_savedError < 0 || dup2(ends[1], STDERR_FILENO) < 0) {
        close(ends[0]);
        m_savedError = -1;
    } else {
        m_read = ends[0];
    }
    // This write end is closed so that descriptor 2 and the children's inherited copies are its
    // only holders; otherwise read would never see end of file.
    close(ends[1]);
}

StartedPrograms::~StartedPrograms()
{
    giveBack();
    if (m_read >= 0)
        close(m_read);
}

void StartedPrograms::giveBack()
{
    if (m_savedError < 0)
        return;
    dup2(m_savedError, STDERR_FILENO);
    close(m_savedError);
    m_savedError = -1;
}

bool StartedPrograms::waitForEnded(int milliseconds)
{
    giveBack();
    if (m_read < 0)
        return false;
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        pollfd readable{m_read, POLLIN, 0};
        // A timer made from a negative time never expires, and remainingTime then gives -1, which
        // poll takes as no limit.
        const int ready = poll(&readable, 1, int(deadline.remainingTime()));
        if (ready == 0)
            return false;
        char text[4096];
        const ssize_t size = ready < 0 ? -1 : read(m_read, text, sizeof text);
        if (size == 0)
            return true; // every holder has ended
        if (size < 0) {
            if (errno != EINTR)
                return false;
            continue;
        }
        // What was written meanwhile still belongs on standard error.
        const ssize_t forwarded = write(STDERR_FILENO, text, size_t(size));
        Q_UNUSED(forwarded);
    }
}
