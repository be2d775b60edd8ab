#pragma once

#include "print/PrintLetterStore.h"

#include "platform/SenderThread.h"

#include <QString>

#include <functional>
#include <memory>

class QPrinter;

// Prints a job of envelopes page by page on its own printer. Before each page it
// reports the page's envelopes one by one, so the progress runs ahead of the
// paper by up to one page. A stop requested by the window is seen between pages:
// the page under way is finished and the document ended. Only one print thread
// uses a printer at a time: a later one waits until the earlier has ended.
class TPrintLetterThread : public SenderThread
{
    Q_OBJECT
public:
    using SettingsLoader = std::function<Result(EnvelopeLayout *layout)>;

    TPrintLetterThread(QObject *window, const PrintLetterJob &job,
                       std::unique_ptr<QPrinter> printer, SettingsLoader loadSettings,
                       QObject *parent = nullptr);
    ~TPrintLetterThread() override;

    // Events, set before the thread starts; they run on the window's thread.
    std::function<void()> OnEnvelopePrinted;
    std::function<void()> OnJobDone;
    std::function<void(const QString &error)> OnJobFailed;
    // Runs on the thread itself just before a page is drawn (0-based page).
    std::function<void(int page)> OnPageDrawing;

protected:
    void run() override;

private:
    Result printJob(const EnvelopeLayout &layout);
    bool waitForPrinter();

    PrintLetterJob m_job;
    std::unique_ptr<QPrinter> m_printer;
    SettingsLoader m_loadSettings;
};
