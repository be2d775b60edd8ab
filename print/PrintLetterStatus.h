#pragma once

#include "print/PrintLetterThread.h"

#include "common/SenderWindow.h"
#include "platform/WindowRef.h"

// The stay-on-top window of one print: a row per envelope, the prompt naming the
// envelope under way, the progress in envelopes. Showing starts the print.
class TfrmPrintLetterStatus : public SenderWindow
{
    Q_OBJECT
public:
    explicit TfrmPrintLetterStatus(QWidget *parent = nullptr);
    ~TfrmPrintLetterStatus() override;

    // The job to print, a copy of the opener's; set before showing.
    void SetJob(const PrintLetterJob &job);
    const PrintLetterJob &Job() const { return m_job; }
    int PrintedCount() const { return m_printed; }

    // Reads the layout for the print, on this window's thread; the main
    // connection's settings unless replaced.
    TPrintLetterThread::SettingsLoader LoadSettings;
    // Handed to the print thread: runs on it before each page is drawn.
    std::function<void(int page)> OnPageDrawing;

signals:
    void EnvelopePrinted(int count);
    void PrintEnded();

protected:
    int jobCount() const override { return int(m_job.size()); }
    QString taskText(int job) const override;
    QString promptText(int job) const override;
    std::unique_ptr<SenderThread> createWorker() override;

private:
    void envelopePrinted();
    void jobDone();
    void jobFailed(const QString &error);

    PrintLetterJob m_job;
    int m_printed = 0;
};

// The open status window, if any; forgotten when it is cancelled or closed.
inline TWindowRef<TfrmPrintLetterStatus> frmPrintLetterStatus;

// Prints a job in a status window of its own. A finished earlier window is
// closed; one still printing finishes first, and the new print waits for it.
TfrmPrintLetterStatus *ShowPrintLetterStatus(const PrintLetterJob &job);
