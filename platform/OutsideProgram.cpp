/*
 * Runs one QProcess at a time. A single-shot timer bounds each run. The process's finished signal,
 * a failure to start, the timer or cancel() each lead to one of three ending paths. Each path
 * gathers a ProgramOutcome, detaches the process through release() and only then emits finished.
 */
#include "platform/OutsideProgram.h"

#include <QProcess>
#include <QTimer>

OutsideProgram::OutsideProgram(QObject *parent)
    : QObject(parent)
    , m_bound(new QTimer(this))
{
    m_bound->setSingleShot(true);
    m_bound->setInterval(30000);
    // Reaching the bound ends the run like cancel(), but with status TimedOut.
    connect(m_bound, &QTimer::timeout, this, [this] { end(ProgramOutcome::Status::TimedOut); });
}

OutsideProgram::~OutsideProgram()
{
    release();
}

void OutsideProgram::setTimeout(int milliseconds)
{
    m_bound->setInterval(milliseconds);
}

void OutsideProgram::setMergedChannels(bool merged)
{
    m_merged = merged;
}

void OutsideProgram::setEnvironment(const QProcessEnvironment &environment)
{
    m_environment = environment;
    m_hasEnvironment = true;
}

void OutsideProgram::start(const QString &program, const QStringList &arguments)
{
    // Ends any earlier run first, so its finished() comes before this run starts.
    cancel();
    // A fresh QProcess per run. release() takes it off this object afterwards.
    m_process = new QProcess(this);
    m_process->setProcessChannelMode(m_merged ? QProcess::MergedChannels
                                              : QProcess::SeparateChannels);
    if (m_hasEnvironment)
        m_process->setProcessEnvironment(m_environment);
    connect(m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                // Any exit other than QProcess::NormalExit is reported as crashed.
                processFinished(exitCode, status != QProcess::NormalExit);
            });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Other errors are left to the finished signal. A failed start emits no finished, so it is
        // handled here.
        if (error == QProcess::FailedToStart)
            startFailed();
    });
    // Nothing is ever written to it: a program that reads its input sees the end at once.
    connect(m_process, &QProcess::started, m_process, &QProcess::closeWriteChannel);
    // Started before the process, so the time to start counts toward the bound. An interval of 0
    // means no timer.
    if (m_bound->interval() > 0)
        m_bound->start();
    m_process->start(program, arguments);
}

void OutsideProgram::cancel()
{
    if (m_process)
        end(ProgramOutcome::Status::Cancelled);
}

// Detaches the process from this object; a running one is killed and reaped
// by its own finished signal, never waited for here.
void OutsideProgram::release()
{
    m_bound->stop();
    QProcess *process = m_process;
    m_process = nullptr;
    if (!process)
        return;
    // From here on, no signal of this process, including the finished signal caused by kill(),
    // reaches processFinished or startFailed.
    process->disconnect(this);
    process->setParent(nullptr);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // The killed process deletes itself once Qt has reaped it, even after this object is gone.
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

void OutsideProgram::processFinished(int exitCode, bool crashed)
{
    ProgramOutcome outcome;
    outcome.status = ProgramOutcome::Status::Finished;
    outcome.exitCode = exitCode;
    outcome.crashed = crashed;
    // Read before release(), which hands the process off and may schedule its deletion.
    outcome.output = m_process->readAllStandardOutput();
    if (!m_merged)
        outcome.errors = m_process->readAllStandardError();
    // Releasing before the emit means a handler sees isRunning() false and may call start() again
    // without cancelling anything.
    release();
    emit finished(outcome);
}

void OutsideProgram::startFailed()
{
    ProgramOutcome outcome;
    // Leaves status at its default, NotStarted; only startError tells why.
    outcome.startError = m_process->errorString();
    release();
    emit finished(outcome);
}

void OutsideProgram::end(ProgramOutcome::Status status)
{
    ProgramOutcome outcome;
    outcome.status = status;
    // Kills any running process before the signal, with no exit code or output in the outcome.
    release();
    emit finished(outcome);
}
