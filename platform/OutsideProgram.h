#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;
class QTimer;

// What became of one run of an outside program.
struct ProgramOutcome
{
    enum class Status { Finished, NotStarted, TimedOut, Cancelled };

    Status status = Status::NotStarted;
    bool crashed = false;
    int exitCode = -1;
    QByteArray output; // standard output, with standard error when the channels are merged
    QByteArray errors; // standard error
    QString startError;

    bool succeeded() const { return status == Status::Finished && !crashed && exitCode == 0; }
};

// Runs an outside program on the event loop of the thread that owns it: QProcess
// driven by its signals, so a slow or stalled program never holds up a window. A
// run that outlasts its bound is killed and ends as TimedOut; cancel() kills it
// at once and ends it as Cancelled. Every started run ends with exactly one
// finished(). Destroying the object kills a run still going, without a signal.
class OutsideProgram : public QObject
{
    Q_OBJECT
public:
    explicit OutsideProgram(QObject *parent = nullptr);
    ~OutsideProgram() override;

    void setTimeout(int milliseconds); // 0: no bound; 30 s unless set
    void setMergedChannels(bool merged);
    void setEnvironment(const QProcessEnvironment &environment);

    // A run already going is cancelled first.
    void start(const QString &program, const QStringList &arguments);
    void cancel();
    bool isRunning() const { return m_process != nullptr; }

signals:
    void finished(const ProgramOutcome &outcome);

private:
    void processFinished(int exitCode, bool crashed);
    void startFailed();
    void end(ProgramOutcome::Status status);
    void release();

    QProcess *m_process = nullptr;
    QTimer *m_bound;
    bool m_merged = false;
    bool m_hasEnvironment = false;
    QProcessEnvironment m_environment;
};

Q_DECLARE_METATYPE(ProgramOutcome)
